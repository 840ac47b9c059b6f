#pragma once

#include "vizid/ParamVIZIDDados.h"

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QWidget;

// The files' configuration dialog "Na Geração..": whether the entity has a separate health
// entity and which one. Edits stay in the core's cached row until "OK".
class TFrmParamVIZIDArquivos : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmParamVIZIDArquivos(QWidget* parent = nullptr);
    ~TFrmParamVIZIDArquivos() override;

    // How the dialog and the entity lookup are shown modally (tests answer without a modal
    // loop).
    using ExecucaoModal = std::function<int(QDialog&)>;
    static void setExecucaoModal(ExecucaoModal execucao);
    // The configuration menu's entry: creates the dialog, shows it modally and frees it.
    static int abre(QWidget* parent);

    ParamVIZIDArquivosDados& dados() { return *core_; }
    // The outcome of the last "OK".
    const ResultadoParametros& ultimoResultado() const { return resultado_; }

    void FormShow();
    void DBRadioGroup2Change(bool sim);
    void editempresaExit();
    void SpeedButton4Click();
    void BitBtn1Click();
    void BitBtn2Click();

    QLabel* lblTitulo;
    QGroupBox* DBRadioGroup2;
    QRadioButton* rbSim;
    QRadioButton* rbNao;
    QWidget* PAINELEMPRESA;
    QLabel* lblEntidade;
    QLineEdit* editempresa;
    QPushButton* SpeedButton4;
    QLabel* LABELEMPRESA;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mostraEmpresa(const QString& nome);

    std::unique_ptr<ParamVIZIDArquivosDados> core_;
    ResultadoParametros resultado_;
    bool mostrado_ = false;
};
