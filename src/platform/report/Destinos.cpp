/*
 * Takes a report to where the user wants it: a PDF file, the preview window or a printer. The
 * Destino classes are thin, and the work sits in salvaPdf, exportaPdf and desenha. A report
 * without pages is turned away before a dialog or window opens. The two PDF destinations also keep
 * the paths of the files they wrote.
 */
#include "platform/report/Destinos.h"

#include "platform/report/Desenho.h"
#include "platform/report/ErroRelatorio.h"
#include "platform/report/Paginacao.h"
#include "platform/report/Visualizacao.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

#include <utility>

namespace rpt {

namespace {

QString nomeDoPdf(const Relatorio& relatorio)
{
    return (relatorio.arquivo.isEmpty() ? relatorio.nome : relatorio.arquivo) +
           QStringLiteral(".pdf");
}

} // namespace

QString pastaGravavel(const QStringList& candidatas)
{
    for (const QString& pasta : candidatas) {
        if (pasta.isEmpty())
            continue;
        // The result is not looked at, because the test below settles it: a folder that could not
        // be made, or that takes no files, gives way to the next candidate.
        QDir().mkpath(pasta);
        const QFileInfo info(pasta);
        if (info.isDir() && info.isWritable())
            return info.absoluteFilePath();
    }
    return QDir::tempPath();
}

QString pastaDosPdfs(const QString& preferida)
{
    return pastaGravavel({preferida,
                          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                          QDir::homePath()});
}

QString salvaPdf(const Relatorio& relatorio, const QString& pasta)
{
    if (!detail::temPaginas(relatorio))
        return {};
    QString proposto = QDir(pastaDosPdfs(pasta)).filePath(nomeDoPdf(relatorio));
    // Only the answer No starts another round, with the completed name as the new proposal. Every
    // other outcome returns.
    for (;;) {
        QString arquivo = ui::chooseSaveFile(QStringLiteral("Salvar PDF"), proposto,
                                             QStringLiteral("Arquivos PDF (*.pdf)"));
        if (arquivo.isEmpty())
            return {};
        // "conta" becomes "conta.pdf", while "conta.v2" already has a suffix and is kept as typed.
        if (QFileInfo(arquivo).suffix().isEmpty()) {
            arquivo += QStringLiteral(".pdf");
            // The chooser asked about the name typed, not about the one written.
            if (QFileInfo::exists(arquivo)) {
                const ui::Button resposta = ui::messageBox(
                    QStringLiteral("Salvar PDF"),
                    QStringLiteral("O arquivo %1 já existe.\nDeseja substituí-lo?").arg(arquivo),
                    ui::Icon::Question, ui::Yes | ui::No | ui::Cancel);
                if (resposta == ui::No) { // another name, or a cancel in the chooser
                    proposto = arquivo;
                    continue;
                }
                if (resposta != ui::Yes)
                    return {};
            }
        }
        try {
            exportaPdf(relatorio, arquivo);
        } catch (const ErroRelatorio& e) {
            // The user may choose another place: the report is still there.
            ui::failureBox(QStringLiteral("Atenção"), e.mensagem());
            return {};
        }
        return arquivo;
    }
}

bool imprimeNaImpressora(const Relatorio& relatorio)
{
    if (!detail::temPaginas(relatorio))
        return false;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(relatorio.nome);
    // Set before the dialog, so the setup receives a printer that already has the report's page.
    // desenha sets it again afterwards.
    preparaPagina(relatorio, impressora);
    if (!ui::setupPrinter(QStringLiteral("Imprimir"), impressora))
        return false;
    desenha(relatorio, impressora);
    return true;
}

DestinoPdf::DestinoPdf(QString caminho) : caminho_(std::move(caminho)) {}

void DestinoPdf::imprime(const Relatorio& relatorio)
{
    // exportaPdf would write nothing for such a report, but its path would still be added to the
    // list.
    if (!detail::temPaginas(relatorio))
        return;
    // Looked up for each report: in a folder each gets a file under its own name, while with a
    // file path a later report replaces the one before.
    const QString arquivo =
        QFileInfo(caminho_).isDir() ? QDir(caminho_).filePath(nomeDoPdf(relatorio)) : caminho_;
    exportaPdf(relatorio, arquivo);
    // Reached only when the file was written, since a failure leaves exportaPdf as an exception.
    arquivos.push_back(arquivo);
}

DestinoSalvarPdf::DestinoSalvarPdf(QString pasta) : pasta_(std::move(pasta)) {}

void DestinoSalvarPdf::imprime(const Relatorio& relatorio)
{
    // Empty when there was nothing to print, the user cancelled or the writing failed, and then
    // nothing is listed.
    const QString arquivo = salvaPdf(relatorio, pasta_);
    if (!arquivo.isEmpty())
        arquivos.push_back(arquivo);
}

DestinoVisualizacao::DestinoVisualizacao(QWidget* parent, QString pastaPdf)
    : parent_(parent), pastaPdf_(std::move(pastaPdf))
{
}

void DestinoVisualizacao::imprime(const Relatorio& relatorio)
{
    if (!detail::temPaginas(relatorio))
        return;
    JanelaVisualizacao previa(relatorio, pastaPdf_, parent_);
    previa.exec();
}

DestinoImpressora::DestinoImpressora(QPrinter& impressora) : impressora_(impressora) {}

void DestinoImpressora::imprime(const Relatorio& relatorio)
{
    // No test for pages is needed here, because desenha returns before painting when the layout
    // has none.
    desenha(relatorio, impressora_);
}

} // namespace rpt
