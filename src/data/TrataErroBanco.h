#pragma once

#include <QString>

// Turns the text of a database error that a save or a generation run caught into one or more
// message boxes: the suite's own constraints (payment-discount details, cancelled values,
// foreign and primary keys), required and unknown fields, and the maintenance lock of the
// database, which it reads with a short-lived connection of its own. Every test that matches
// shows its box; when none did, a general one closes. Raises nothing and always answers true.
bool trataErroBanco(const QString& Texto);
