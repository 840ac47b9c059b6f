#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPrinter;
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

    // "Imprimir": fills the report header from the entity registry and shows the report.
    void BitBtn1Click();
    // "Sair".
    void BitBtn2Click();

    // Draws the report on the printer: the header on every page, then the memo's text in
    // Courier New 10, wrapped at any character, empty lines kept. An empty memo gives one page
    // with the header alone.
    void imprimeRelatorio(QPrinter& printer) const;

    // How the report reaches the user: by default a print preview, whose printer starts with
    // PDF output; tests replace it. An empty function restores the preview.
    using Previa = std::function<void(TFrmErros&)>;
    static void setPrevia(Previa previa);

    TEvGradient* EvGradient1;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // Report header, filled by "Imprimir".
    QString lblNome;
    QString lblEndereco;
    QString lblCGC;
    QString lblExercicio;
};

// The error list in use; none once it is destroyed.
extern TFrmErros* FrmErros;
