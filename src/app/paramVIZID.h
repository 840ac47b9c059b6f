#pragma once

#include "vizid/ParamVIZIDDados.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QShowEvent;

// The module option dialog "Na Geração..": whether the fonte STN of resources of previous years
// is disregarded. The core stores the choice; the dialog only shows and asks.
class TFrmParamVIZID : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmParamVIZID(QWidget* parent = nullptr);
    ~TFrmParamVIZID() override;

    // How the dialog is shown modally (tests answer without a modal loop).
    using ExecucaoModal = std::function<int(QDialog&)>;
    static void setExecucaoModal(ExecucaoModal execucao);
    // The configuration menu's entry: creates the dialog, shows it modally and frees it.
    static int abre(QWidget* parent);

    void FormShow();
    void chVIZID_FONTEClick();
    void BitBtn1Click();
    void BitBtn2Click();

    QLabel* lblTitulo;
    QGroupBox* GroupBox1;
    QCheckBox* chVIZID_FONTE;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<ParamVIZIDDados> core_;
};
