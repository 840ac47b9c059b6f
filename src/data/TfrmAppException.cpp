#include "data/TfrmAppException.h"

#include "data/BaseDados.h"
#include "data/Encerramento.h"
#include "data/TratamentoExcecao.h"
#include "platform/ui/Dialogs.h"

#include <cstdio>

TfrmAppException* frmAppException = nullptr;

namespace {

// Handlers nested deeper than this only write to standard error: a failure that recurs while
// its own box is up cannot pile up boxes without end.
constexpr int kProfundidadeMaxima = 3;

EventoExcecao& evento()
{
    static EventoExcecao instancia;
    return instancia;
}

void escreveErro(const QString& situacao, const QString& mensagem)
{
    std::fprintf(stderr, "%s: %s\n", situacao.toLocal8Bit().constData(),
                 mensagem.toLocal8Bit().constData());
}

// Counts a running handler for the scope.
class Escopo
{
public:
    explicit Escopo(int& contador) : contador_(contador) { ++contador_; }
    ~Escopo() { --contador_; }
    Escopo(const Escopo&) = delete;
    Escopo& operator=(const Escopo&) = delete;

private:
    int& contador_;
};

} // namespace

void TfrmAppException::AppException(std::exception_ptr E)
{
    const Escopo escopo(profundidade_);
    try {
        const Excecao excecao = classificaExcecao(E);
        if (profundidade_ > kProfundidadeMaxima) {
            escreveErro(QStringLiteral("Falha não mostrada"), excecao.mensagem);
            return;
        }
        const Tratamento tratamento = escolheTratamento(excecao);
        if (tratamento.codigoSemTexto)
            escreveErro(QStringLiteral("Erro do banco de dados sem texto próprio (código %1)")
                            .arg(excecao.codigo),
                        excecao.mensagem);
        if (tratamento.mostra)
            ui::messageBox(tratamento.caption, tratamento.texto, tratamento.icon);
        if (tratamento.reconexao != Reconexao::Nenhuma)
            reconecta(tratamento.reconexao);
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (const std::exception& e) {
        escreveErro(QStringLiteral("Falha no tratamento de exceção"), QString::fromUtf8(e.what()));
    } catch (...) {
        escreveErro(QStringLiteral("Falha no tratamento de exceção"), QString());
    }
}

void TfrmAppException::reconecta(Reconexao reconexao)
{
    // A reconnect that fails is reported by a nested handler, which does not reconnect again.
    if (!dm || reconectando_)
        return;
    if (reconexao == Reconexao::ComParametros)
        ui::messageBox(QStringLiteral("Atenção"), parametrosMascarados(dm->Conexao.params()),
                       ui::Icon::Information);
    reconectando_ = true;
    struct Fim
    {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{reconectando_};
    try {
        try {
            dm->Conexao.close();
        } catch (const fb::Error&) {
            // The commit of a lost connection fails; the attachment is dropped all the same.
            dm->Conexao.fb::Connection::close();
        }
        dm->Conexao.open();
    } catch (const ProgramaEncerrado&) {
        throw;
    } catch (...) {
        AppException(std::current_exception());
    }
}

void instalaTratamentoExcecao()
{
    static TfrmAppException instancia;
    frmAppException = &instancia;
    setEventoExcecaoAplicacao([](std::exception_ptr E) { frmAppException->AppException(E); });
}

const EventoExcecao& eventoExcecaoAplicacao()
{
    return evento();
}

void setEventoExcecaoAplicacao(EventoExcecao novo)
{
    evento() = std::move(novo);
}
