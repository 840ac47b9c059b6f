#pragma once

#include "platform/report/Relatorio.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace rpt {

// The report on the screen: its pages at the report's zoom, one below the other (or side by
// side), under a tool bar that prints it (Ctrl+P) and saves it as PDF (Ctrl+S) first, then goes
// through the pages and zooms; "Fechar" stands at the bar's right, outside it, so a narrow window
// never folds it away. The printer setup and the file name are asked through the dialogs of
// platform/ui. Sized to the screen it opens on.
class JanelaVisualizacao : public QDialog
{
    Q_OBJECT

public:
    // `pastaPdf`: the folder saving as PDF proposes (pastaDosPdfs of it).
    JanelaVisualizacao(const Relatorio& relatorio, QString pastaPdf, QWidget* parent = nullptr);
    ~JanelaVisualizacao() override;

    void imprime();
    void salvaPdf();

    QToolBar* barra;
    QPrintPreviewWidget* vista;
    QAction* acaoImprimir;
    QAction* acaoSalvarPdf;
    QAction* acaoPrimeira;
    QAction* acaoAnterior;
    QAction* acaoProxima;
    QAction* acaoUltima;
    QAction* acaoReduzir;
    QAction* acaoAmpliar;
    QAction* acaoLargura;
    QAction* acaoPaginaInteira;
    QAction* acaoFechar;
    QToolButton* btnFechar; // acaoFechar's button
    QSpinBox* edPagina;
    QLabel* lblPaginas;

private:
    // Shows the page (kept within the report) and puts its number in the page box.
    void vaiPara(int pagina);
    // The page box and the page count as the preview stands.
    void atualizaPaginas();

    const Relatorio& relatorio_;
    QString pastaPdf_;
    std::unique_ptr<QPrinter> tela_; // lends the preview its pages; never printed on
};

} // namespace rpt
