#include "platform/report/Destinos.h"

#include "platform/report/Desenho.h"
#include "platform/report/Paginacao.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>

#include <utility>

namespace rpt {

DestinoPdf::DestinoPdf(QString caminho) : caminho_(std::move(caminho)) {}

void DestinoPdf::imprime(const Relatorio& relatorio)
{
    if (!detail::temPaginas(relatorio))
        return;
    const QString arquivo = QFileInfo(caminho_).isDir()
                                ? QDir(caminho_).filePath(relatorio.nome + QStringLiteral(".pdf"))
                                : caminho_;
    exportaPdf(relatorio, arquivo);
    arquivos.push_back(arquivo);
}

DestinoVisualizacao::DestinoVisualizacao(QWidget* parent) : parent_(parent) {}

void DestinoVisualizacao::imprime(const Relatorio& relatorio)
{
    if (!detail::temPaginas(relatorio))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4),
        relatorio.orientacao == Orientacao::Paisagem ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait,
        QMarginsF(relatorio.margem, relatorio.margem, relatorio.margem, relatorio.margem),
        QPageLayout::Millimeter));
    // Saving from the preview offers a PDF under the user's documents folder.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setDocName(relatorio.nome);
    if (relatorio.apresentacao.pdfA)
        printer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    printer.setOutputFileName(
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(relatorio.nome + QStringLiteral(".pdf")));

    QPrintPreviewDialog previa(&printer, parent_);
    previa.setWindowTitle(relatorio.titulo);
    QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, &previa,
                     [&relatorio](QPrinter* destino) { desenha(relatorio, *destino); });
    if (auto* vista = previa.findChild<QPrintPreviewWidget*>()) {
        vista->setViewMode(relatorio.apresentacao.paginasContinuas
                               ? QPrintPreviewWidget::SinglePageView
                               : QPrintPreviewWidget::FacingPagesView);
        vista->setZoomFactor(relatorio.apresentacao.zoom / 100.0);
    }
    previa.exec();
}

DestinoImpressora::DestinoImpressora(QPrinter& impressora) : impressora_(impressora) {}

void DestinoImpressora::imprime(const Relatorio& relatorio)
{
    desenha(relatorio, impressora_);
}

} // namespace rpt
