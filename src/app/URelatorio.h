#pragma once

#include "vizid/UdmRelatorios.h"
#include "vizid/UdmVIZID.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace rpt {
class Destino;
}

// The report choice: the bimester of reference and the report (revenue or expense), printed
// through the conference reports' data module. The screen only asks; the request is the core's.
class TfrmRelatorio : public QDialog
{
public:
    // "&Imprimir" sends the report to `destino`, or to the preview over this window; "Salvar
    // PDF" to `destinoPdf`, or to a PDF file the user names in the documents folder.
    explicit TfrmRelatorio(QWidget* parent = nullptr, rpt::Destino* destino = nullptr,
                           rpt::Destino* destinoPdf = nullptr);
    ~TfrmRelatorio() override;

    // How the main window shows the screen modally (tests answer without a modal loop).
    using ExecucaoModal = std::function<int(TfrmRelatorio&)>;
    static void setExecucaoModal(ExecucaoModal execucao);
    static int executa(TfrmRelatorio& janela);

    void BtnImprimirClick();
    void BtnSalvarPdfClick();
    const ResultadoRelatorio& ultimoResultado() const { return resultado_; }

    QComboBox* cbBimestre;
    QRadioButton* rbReceita;
    QRadioButton* rbDespesa;
    QPushButton* BtnImprimir;
    QPushButton* BtnSalvarPdf;
    QPushButton* BtnFechar;

private:
    class DestinoDoBotao;
    void pede(rpt::Destino& destino);

    std::unique_ptr<rpt::Destino> visualizacao_;
    std::unique_ptr<rpt::Destino> salvarPdf_;
    std::unique_ptr<DestinoDoBotao> destino_;
    rpt::Destino* impressao_ = nullptr;
    rpt::Destino* pdf_ = nullptr;
    std::unique_ptr<TdmVIZID> FDmVIZID;
    std::unique_ptr<TdmRelatorio> FDmRelatorio;
    ResultadoRelatorio resultado_;
};
