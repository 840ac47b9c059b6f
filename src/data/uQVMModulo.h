#pragma once

#include "components/ECripto.h"

#include <QByteArray>
#include <QString>

// What the last reply of the main module said. Nothing outside the authorization relies on it.
struct ModuleSession
{
    QString login;
    QString firstIdentity;
    QString userName;
    QString secondIdentity;
    QString userCode;
    QString thirdIdentity;
    QString entity;
    QString userId;
    bool statusFlag = false; // the status was "T"
    bool replyReceived = false;
    bool authorized = false;
    bool permitted = false;
};

// The authorization of this module by the suite's main module. It sends one request over the
// main module's channel, reads the reply, and answers whether the module may run; every refusal
// has shown its message by then. It needs no window: the main window creates it, asks once and
// frees it.
class TfrmQVMModulo
{
public:
    static constexpr qsizetype kRequestSize = 303; // three short strings of 100 characters
    static constexpr qsizetype kReplySize = 1003;

    // Draws the text that stands for this window's handle: random decimal digits.
    TfrmQVMModulo();

    bool MODULO_LIBERADO();
    // Processes one reply block of the main module; a block of another size is ignored.
    void WMCopyData(const QByteArray& block);
    // The module number the request carries for an executable's file name ("0" for a name the
    // installation's module table does not hold).
    static QString RETORNA_MODULO(const QString& fileName);

    const ModuleSession& session() const { return session_; }

    TEvCriptografa CripAutentica;

private:
    QByteArray request();

    QString handle_;
    QString secondText_; // the request's second text as sent, in cipher form
    ModuleSession session_;
};

// Runs the handshake once; when the module may run, the main data module's session user name
// becomes the name the main module gave (the main window's status bar shows it).
bool liberaModulo();
