#pragma once

#include <QtGlobal>

class QString;

// On the command line the terminal shows the program's own messages. The graphics platform's
// own warnings ("This plugin does not support propagateSizeHints()" without a display, the
// qt.qpa categories) and the library's about the runtime folder ("QStandardPaths:
// XDG_RUNTIME_DIR not set" for root over sudo or a service) tell its user nothing: from this
// call on they are dropped. Every other message, and every critical or fatal one whatever it
// says, goes on to the handler there was.
void calaAvisosDaPlataforma();

// Whether the message is one of the platform's warnings the command line drops.
bool avisoDaPlataforma(QtMsgType tipo, const char* categoria, const QString& texto);
