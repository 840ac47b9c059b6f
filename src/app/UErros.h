#pragma once

#include "platform/report/Relatorio.h"

#include <QDialog>
#include <QString>

#include <memory>

class QPlainTextEdit;
class QPushButton;
class TEvGradient;

// The error list of the export: a memo of problem and solution blocks and its printed report,
// whose header names the entity and the exercise on every page. It sends no page view.
class TFrmErros : public QDialog
{
    Q_OBJECT

public:
    // The new window becomes FrmErros.
    explicit TFrmErros(QWidget* parent = nullptr);
    ~TFrmErros() override;

    // "Imprimir": fills the report header from the entity registry and hands the report to
    // its destination.
    void BitBtn1Click();
    // "Sair".
    void BitBtn2Click();

    // The report of the memo: the entity's header on every page, then the memo's text wrapped
    // at any character, empty lines kept. An empty memo gives one page with the header alone.
    rpt::Relatorio relatorio() const;

    // Where "Imprimir" sends the report; by default the print preview over this window. The
    // window does not own the destination given; null restores the preview.
    void setDestino(rpt::Destino* destino);

    TEvGradient* EvGradient1;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // Report header, filled by "Imprimir".
    QString lblNome;
    QString lblEndereco;
    QString lblCGC;
    QString lblExercicio;

private:
    std::unique_ptr<rpt::Destino> previa_;
    rpt::Destino* destino_ = nullptr;
    QString mexer_;
};

// The error list in use; none once it is destroyed.
extern TFrmErros* FrmErros;
