#pragma once

#include "vizid/GeracaoBimestral.h"
#include "vizid/TelaGeracao.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class AvisosRecuperacao;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTreeWidget;
class QTreeWidgetItem;
class TdmGeraBimestral;
class TdmVIZID;
class TEvGauge;
class TEvGradient;
class TfrmAguardeVista;

// The screen of the bimonthly generation: the user picks the bimester and the output folder
// (both remembered in VIZIDTALV.INI of the year's data folder) and starts the run of its own
// TdmGeraBimestral, whose progress the screen shows in its status list, label and two gauges.
// While a run goes the screen cannot be closed and the main window's menu, buttons and closing
// are blocked; windows are still painted when the run updates the status list. The checks and
// the run are GeracaoBimestral's; the screen only shows and asks. It sends no page view.
class TfrmGerarBimestral : public QDialog, public ITelaGeracao
{
    Q_OBJECT

public:
    // The new screen becomes frmGerarBimestral. Closing it frees it.
    // The reports printed after a run go to the destination given, or to the preview over this
    // screen.
    // Its runs tell no recovery of the output folder that avisadas already told.
    explicit TfrmGerarBimestral(QWidget* parent = nullptr, rpt::Destino* relatorios = nullptr,
                                AvisosRecuperacao* avisadas = nullptr);
    ~TfrmGerarBimestral() override;

    // CONDICAO "2" adds a status line ARQ in state 2 and shows it; "3" marks the current line
    // with state 3; any other adds QuantasLin, today's date and Erros to the current line and
    // gives it the state CONDICAO (a number). Throws std::logic_error when no line was added.
    void ESCREVE_ESTATUS(const QString& ARQ, const QString& CONDICAO, int QuantasLin, int Erros);
    // TIPO "P" appends a problem block with MSG to Memo1, "S" a solution block; any other TIPO
    // appends nothing.
    void ESCREVE_ERRO(const QString& MSG, const QString& TIPO);

    void btnAbrirClick();
    void btnEntidadeClick();
    void edEmpresaExit();
    void CheckRelClick();
    // The generation request: checks, remembered choices, period, run.
    void btnGeraArqClick();
    // The same request with the given fields, as the button asks it from the controls.
    ResultadoGeracao gera(const PedidoGeracao& pedido);
    void btnVisualizarClick();

    bool emExecucao() const { return emExecucao_; }
    TdmGeraBimestral& dmGera() { return *_dmGera; }

    // The state image of a status line: 2 being filled, 1 written, 3 flagged.
    static int estadoDaLinha(const QTreeWidgetItem& linha);

    // How the screen runs its modal windows (entity lookup, error list): by default their own
    // modal loop; tests replace it. An empty function restores the default.
    using ExecucaoModal = std::function<int(QDialog&)>;
    static void setExecucaoModal(ExecucaoModal execucao);

    TEvGradient* pTitulo;
    QComboBox* cboReferencia;
    QGroupBox* grpCaminho;
    QLineEdit* edCaminho;
    QPushButton* btnAbrir;
    QGroupBox* grpEntidade;
    QLineEdit* edEmpresa;
    QPushButton* btnEntidade;
    QLabel* lblNome;
    QLabel* Label1;
    QCheckBox* chReceitas;
    QCheckBox* chDespesas;
    QCheckBox* CheckRel;
    QLabel* lblStatus;
    QTreeWidget* lstStatus;
    QWidget* Panel9;
    TEvGauge* GParte;
    TEvGauge* GTodos;
    QPushButton* btnGeraArq;
    QPushButton* btnVisualizar;
    QPlainTextEdit* Memo1;

    // The current status line; none before the first line of a run.
    QTreeWidgetItem* ilst = nullptr;

protected:
    // Reads the remembered choices of VIZIDTALV.INI.
    void FormShow();
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ITelaGeracao: the run drives the screen's controls.
    void limpaStatus() override;
    void mostraControle(Controle controle, bool visivel) override;
    void adicionaStatus(const QString& titulo) override;
    void imagemStatus(int imagem) override;
    void descartaGerados() override;
    void subItemStatus(const QString& texto) override;
    void textoGerando(const QString& texto) override;
    int progresso(Gauge gauge) const override;
    void setProgresso(Gauge gauge, int valor) override;
    void setMaximo(Gauge gauge, int valor) override;
    void abreAguarde() override;
    void fechaAguarde() override;
    void processaMensagens() override;

    TEvGauge* medidor(Gauge gauge) const;
    QTreeWidgetItem& linhaAtual() const;

    std::unique_ptr<rpt::Destino> visualizacao_;
    std::unique_ptr<TdmVIZID> FDmVIZID;
    std::unique_ptr<TdmGeraBimestral> _dmGera;
    std::unique_ptr<TfrmAguardeVista> aguarde_;
    bool emExecucao_ = false;
};

// The generation screen in use; none once it is destroyed.
extern TfrmGerarBimestral* frmGerarBimestral;
