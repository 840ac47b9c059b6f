#pragma once

#include "vizid/GeracaoBimestral.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class AvisosRecuperacao;
class QAction;
class QLabel;
class QMdiArea;
class QPushButton;
class QWidget;
class TFRelacionar;
class TdmVIZID;

// The main window: an MDI parent with the menu, the generation button, the exit button and the
// status bar. Creating it authorizes the module with the suite's main module; showing it checks
// the launch argument and fills captions and the state's menu entries.
class TfrmPrincipalVIZID2025 : public QMainWindow
{
    Q_OBJECT

public:
    // Throws ProgramaEncerrado when the authorization is refused (its message was shown). The
    // generation screens it opens tell no recovery of an output folder that avisadas already
    // told (the start's).
    explicit TfrmPrincipalVIZID2025(const QStringList& arguments, QWidget* parent = nullptr,
                                    AvisosRecuperacao* avisadas = nullptr);
    ~TfrmPrincipalVIZID2025() override;

    // Opens a feature as the single MDI child, with the wait window while it is created.
    void ABRE(const std::function<QWidget*()>& create);
    QWidget* activeChild() const;

    // The first show's checks and captions; false when the program must end.
    bool FormShow();
    bool encerrado() const { return encerrado_; }

    QMdiArea* mdi;
    QWidget* Panel1;
    QPushButton* btnFechar;
    QPushButton* spGeraBim;
    QWidget* PCenter;
    QLabel* StatusBar1[4];
    QAction* Relacionamentoda1;
    QAction* RelacionamentodaReceitadeDeduoAdmDireta1;
    QAction* RelacionamentodaDespesaAdmDireta1;
    QAction* RelacionamentodaFONTSTN1;
    QAction* Relatrios1;
    QAction* parametros;
    QAction* ConfiguraesdosArquivos1;
    QAction* ParmetroFONTESTN1;

    // The module authorization run on creation; tests replace it.
    using Autorizacao = std::function<bool()>;
    static void setAutorizacao(Autorizacao autorizacao);

    // The generation entry: the checks of the main task, then the generation screen.
    void spGeraBimClick();
    // The entry's checks alone, with what they showed.
    ResultadoGeracao confereGeracao();
    void btnFecharClick();
    // The report entry: the fonte STN check, then the report choice.
    void Relatrios1Click();
    // The account relation entries: the relation screen in its mode, shown modally.
    void Relacionamentoda1Click();
    void RelacionamentodaReceitadeDeduoAdmDireta1Click();
    void RelacionamentodaDespesaAdmDireta1Click();
    // The fonte STN relation screen over every health expense record.
    void RelacionamentodaFONTSTN1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    AvisosRecuperacao* avisadas_;
    // Closes the child window; false when it refused (pending edits the user keeps, a run).
    bool closeActiveChild();
    // The fonte STN relation screen as the child window, with the filter FILTRO_TELA_STN holds
    // now, which the screen keeps for its whole life.
    void abreRelacionamentoFonteSTN();
    void abreRelacionamento(const QString& titulo, QWidget* TFRelacionar::*pagina, bool botoes);

    QStringList arguments_;
    std::unique_ptr<TdmVIZID> FDmVIZID;
    bool shown_ = false;
    bool encerrado_ = false;
};

extern TfrmPrincipalVIZID2025* frmPrincipalVIZID2025;
