#include "app/GeracaoPorComando.h"

#include "app/UGeraBimestral.h"
#include "app/UPrincipalVIZID.h"
#include "platform/text/Win1252.h"
#include "platform/ui/Dialogs.h"
#include "vizid/UdmGeraBimestral.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <cstdio>

namespace {

const QString kSucesso = QStringLiteral("Arquivos Gerados Com Sucesso!");

// The terminal's message boxes, remembering whether the run reported its success.
class MensagensDoTerminal : public ui::ConsoleDialogs
{
public:
    ui::Button message(const ui::Message& message) override
    {
        if (message.text == kSucesso)
            sucesso = true;
        return ConsoleDialogs::message(message);
    }

    bool sucesso = false;
};

MensagensDoTerminal* mensagens = nullptr;

void imprimeArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    QByteArray conteudo;
    if (arquivo.open(QIODevice::ReadOnly))
        conteudo = arquivo.readAll();
    const QList<QByteArray> linhas = conteudo.split('\n');
    const int total = static_cast<int>(conteudo.count('\n'));
    std::printf("%s (%d %s)\n", qUtf8Printable(QFileInfo(caminho).fileName()), total,
                total == 1 ? "linha" : "linhas");
    if (total > 0)
        std::printf("    %s\n", qUtf8Printable(text::fromWin1252(linhas.first().trimmed())));
}

} // namespace

std::optional<PedidoGeracao> pedidoDosArgumentos(const QStringList& argumentos, QString& erro)
{
    const qsizetype gerar = argumentos.indexOf(QStringLiteral("--gerar"));
    if (gerar < 0)
        return std::nullopt;
    PedidoGeracao pedido;
    bool numero = false;
    pedido.bimestre = argumentos.value(gerar + 1).toInt(&numero);
    const qsizetype saida = argumentos.indexOf(QStringLiteral("--saida"));
    if (saida >= 0)
        pedido.saida = argumentos.value(saida + 1);
    if (!numero || pedido.bimestre < 1 || pedido.bimestre > 6)
        erro = QStringLiteral("Informe o bimestre (1 a 6) depois de --gerar.");
    else if (pedido.saida.isEmpty())
        erro = QStringLiteral("Informe a pasta dos arquivos depois de --saida.");
    return pedido;
}

void instalaMensagensDoTerminal()
{
    auto dialogos = std::make_unique<MensagensDoTerminal>();
    mensagens = dialogos.get();
    ui::setDialogs(std::move(dialogos));
}

int executaGeracao(TfrmPrincipalVIZID2025& principal, const PedidoGeracao& pedido)
{
    principal.spGeraBimClick();
    if (!frmGerarBimestral)
        return 1; // the checks before the screen refused, and said why
    TfrmGerarBimestral& tela = *frmGerarBimestral;
    tela.cboReferencia->setCurrentIndex(pedido.bimestre - 1);
    tela.edCaminho->setText(pedido.saida);
    tela.btnGeraArqClick();
    for (const QString& caminho : tela.dmGera().arquivosGerados())
        imprimeArquivo(caminho);
    std::fflush(stdout);
    return mensagens && mensagens->sucesso ? 0 : 1;
}
