#pragma once

#include "platform/ui/Dialogs.h"

#include <QString>

#include <exception>
#include <stdexcept>

namespace fb {
struct ConnectionParams;
}

// The Firebird failure of the database components whose code alone chooses the text
// (`trataErroIB`). Nothing in this module's stack raises it today: the database layer raises
// fb::Error, which takes the data-access layer's route.
class EIBInterBaseError : public std::runtime_error
{
public:
    EIBInterBaseError(long IBErrorCode, const QString& Message)
        : std::runtime_error(Message.toStdString()), code_(IBErrorCode), message_(Message)
    {
    }
    long IBErrorCode() const { return code_; }
    const QString& Message() const { return message_; }

private:
    long code_;
    QString message_;
};

// The choice the global exception handler makes: from a failure's class, its Firebird error code
// and the words of its message to one fixed Portuguese text, its caption and icon, and whether
// the accounting connection is reopened afterwards. Nothing here shows or connects anything.

// The kinds of failure the handler tells apart.
enum class ClasseExcecao {
    Ignorada,    // ds::Abort, fb::Cancelled: a cancellation, never reported
    InterBase,   // EIBInterBaseError: its error code chooses the text
    AcessoDados, // fb::Error, with or without a Firebird error code
    Dataset,     // ds::DatabaseError of the in-memory datasets and their providers
    Conversao,   // text::ConversionError
    Outra,       // any other failure
};

struct Excecao
{
    ClasseExcecao classe = ClasseExcecao::Outra;
    long codigo = 0; // the Firebird error code, when there is one; only InterBase reads it
    QString mensagem;
};

// The class, code and message of a failure. ProgramaEncerrado is no failure: it is rethrown.
Excecao classificaExcecao(std::exception_ptr falha);

// What follows the message box.
enum class Reconexao {
    Nenhuma,
    Direta,        // close the accounting connection and open it again
    ComParametros, // first show its parameters (user name and password masked), then the same
};

struct Tratamento
{
    bool mostra = false; // false: no box at all
    QString caption;
    QString texto;
    ui::Icon icon = ui::Icon::Information;
    Reconexao reconexao = Reconexao::Nenhuma;
    // An InterBase code without a text of its own: nothing is shown, the failure only goes to
    // standard error.
    bool codigoSemTexto = false;
};

Tratamento escolheTratamento(const Excecao& excecao);

// The text of a Firebird error code; a code without one shows nothing.
Tratamento trataErroIB(long codigo, const QString& mensagem);

// The connection's parameters, one name=value line each, as the reconnect shows them: the user
// name and the password (whatever it is, also an empty one) never appear, only "***********".
QString parametrosMascarados(const fb::ConnectionParams& params);
