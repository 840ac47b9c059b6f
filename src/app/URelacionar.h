#pragma once

#include "vizid/RelacionamentoContas.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class TFLista;
class TfrmAguardeVista;

namespace rpt {
class Destino;
}

namespace ds {
class TableModel;
}

// The account relation screen: the records of one kind (revenue, expense or deduction) of the
// current and the next exercise with their VIZID codes. The opener picks the mode by the active
// page of RzPageControlTipo; every decision is the core's, the screen only shows and asks.
class TFRelacionar : public QDialog
{
    Q_OBJECT

public:
    // The relation report goes to `relatorios`; without one, to the preview over the screen.
    explicit TFRelacionar(QWidget* parent = nullptr, rpt::Destino* relatorios = nullptr);
    ~TFRelacionar() override;

    // How the opener shows the screen modally, and how the screen shows the code list (tests
    // answer without a modal loop).
    using ExecucaoModal = std::function<int(TFRelacionar&)>;
    static void setExecucaoModal(ExecucaoModal execucao);
    static int executa(TFRelacionar& janela);
    using ExecucaoLista = std::function<int(TFLista&)>;
    static void setExecucaoLista(ExecucaoLista execucao);

    // The file chosen for export and import; an empty text when the choice is cancelled.
    std::function<QString()> arquivoExportar;
    std::function<QString()> arquivoImportar;

    ModoRelacionamento modo() const;
    ExercicioRelacionamento exercicioAtivo() const;
    // The core; it exists once the screen was shown.
    RelacionamentoContas& relacionamento() { return *core_; }
    QTableView* grade(ExercicioRelacionamento exercicio) const;

    void FormShow();
    void TeclaF2();
    void LimparaCampo1Click();
    void LimparTodosVIZID1Click();
    void BitRelacionarClick();
    void btnOKClick();
    void btncancelarClick();
    // Closing by any road (Escape, the close box, "&Fechar") asks about pending edits first.
    void reject() override;
    void BntImprimirClick();
    void BntExportarClick();
    void BntImportarClick();

    QLabel* lblTitulo;
    QTabWidget* RzPageControlTipo;
    QWidget* TabSheetReceita;
    QWidget* TabSheetDespesa;
    QWidget* TabSheetDeduz;
    QTabWidget* RzPageControlR;
    QTabWidget* RzPageControlD;
    QTabWidget* RzPageControlA;
    QTableView* DBGridR_BIM;
    QTableView* DBGrid1;
    QTableView* DBGridD_BIM;
    QTableView* DBGridD_ANU;
    QTableView* DBGridDEDUZ;
    QTableView* DBGridDEDUZ_ANU;
    QLabel* StatusBar1;
    QPushButton* btnOK;
    QPushButton* btncancelar;
    QPushButton* BntImprimir;
    QPushButton* BntExportar;
    QPushButton* BntImportar;
    QPushButton* BitRelacionar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* exercicios() const;
    void trocaExercicio(int entrada);
    // Asks whether to save the exercise's pending edits and saves them silently on Yes; false
    // when that save failed (its edits stay).
    bool perguntaPendentes(ExercicioRelacionamento exercicio);
    // The active tab's grid takes the keys, on its first row when none is current, unless they are
    // on the exercises' bar.
    void focaGrade();
    void abreExercicio(ExercicioRelacionamento exercicio);
    void mostra(ExercicioRelacionamento exercicio);
    void atualiza();

    void espera(bool mostra);

    std::unique_ptr<RelacionamentoContas> core_;
    rpt::Destino* relatorios_;
    std::unique_ptr<rpt::Destino> visualizacao_;
    std::unique_ptr<TfrmAguardeVista> aguarde_;
    int esperas_ = 0;
    std::unique_ptr<ds::TableModel> modelos_[2];
    int exercicioAnterior_ = 0;
    bool mostrado_ = false;
};
