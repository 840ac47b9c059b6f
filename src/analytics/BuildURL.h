#pragma once

#include "analytics/ParamList.h"

#include <QString>

namespace analytics {

// The address of a hit: URL, then "?" and the lines joined by "&" when there are any. Each name
// and each value is percent-encoded (UTF-8) on its own, so that no value can add or change a
// parameter; a few characters that mean nothing inside a value (",", ":", "/" and the like)
// stay as they are.
QString BuildURL(const QString& URL, const ParamList& Params);

} // namespace analytics
