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
    // Reports go to the destination given, or to the preview over this window.
    explicit TfrmRelatorio(QWidget* parent = nullptr, rpt::Destino* destino = nullptr);
    ~TfrmRelatorio() override;

    // How the main window shows the screen modally (tests answer without a modal loop).
    using ExecucaoModal = std::function<int(TfrmRelatorio&)>;
    static void setExecucaoModal(ExecucaoModal execucao);
    static int executa(TfrmRelatorio& janela);

    void BtnImprimirClick();
    const ResultadoRelatorio& ultimoResultado() const { return resultado_; }

    QComboBox* cbBimestre;
    QRadioButton* rbReceita;
    QRadioButton* rbDespesa;
    QPushButton* BtnImprimir;
    QPushButton* BtnFechar;

private:
    std::unique_ptr<rpt::Destino> visualizacao_;
    std::unique_ptr<TdmVIZID> FDmVIZID;
    std::unique_ptr<TdmRelatorio> FDmRelatorio;
    ResultadoRelatorio resultado_;
};
