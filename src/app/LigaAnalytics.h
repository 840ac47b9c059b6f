#pragma once

namespace analytics {
struct ScreenInfo;
}

// Gives the analytics client what it takes from the program: the ini folder, the version, the
// registry's city and state, the user and the primary screen.
void ligaAnalytics();

// Size and colour depth of the primary screen; zeros without one.
analytics::ScreenInfo telaPrincipal();
