#pragma once

#include <QString>

namespace text {

// The edit mask of the platform's masked edit ("mask;saveLiterals;blank": "0" a required digit,
// "9" an optional digit, "\" makes the next character a literal) as a QLineEdit input mask ("9"
// required, "0" optional, "\" escapes). Literals that Qt reads as mask characters are escaped; the
// blank character follows a ';' when the mask gives one, else Qt's default blank applies. The
// save-literals flag has no counterpart: the caller decides what to keep of the edited text.
// Any other character of the platform mask is taken as a literal.
QString qtInputMask(const QString& editMask);

// A stored value shown through an edit mask, as a masked field displays it: with save-literals
// "0" the value's characters fill the digit positions ("0", "9") in order, the literals come in
// between and positions past the value's end show the blank character ("_" unless the mask
// gives one); characters past the last position are not shown. A mask that saves its literals
// shows the value as stored, and so does an empty mask.
QString formataMascara(const QString& editMask, const QString& valor);

} // namespace text
