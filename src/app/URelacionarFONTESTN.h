#pragma once

#include "vizid/RelacionamentoFonteSTN.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;
class TFrmFonteSTN;
class TfrmAguardeVista;

namespace ds {
class TableModel;
}

// The fonte STN relation screen: the health expense records with their classification; F2
// gives a record without a fonte STN the one chosen in the picker, and the edits are saved
// together. The main window opens it as its child window; what it decides is the core's.
class TfrmRelacionarFONTESTN : public QWidget
{
    Q_OBJECT

public:
    // `filtro`: FILTRO_TELA_STN as the main window opens the screen; the screen keeps it.
    explicit TfrmRelacionarFONTESTN(const QString& filtro, QWidget* parent = nullptr);
    ~TfrmRelacionarFONTESTN() override;

    // How the picker is shown modally (tests answer without a modal loop).
    using ExecucaoPicker = std::function<int(TFrmFonteSTN&)>;
    static void setExecucaoPicker(ExecucaoPicker execucao);

    RelacionamentoFonteSTN& relacionamento() { return *core_; }

    void FormShow();
    void DBGrid1KeyDown(int tecla);
    void DBGrid1TitleClick(int coluna);
    void btnOKClick();
    void btncancelarClick();

    QLabel* lblTitulo;
    QTableView* DBGrid1;
    QLabel* StatusBar1;
    QPushButton* btnOK;
    QPushButton* btncancelar;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SELECIONA_FONTE_STN();
    void mostra();
    void atualiza();
    void espera(bool mostra);
    // The grid takes the keys, on its first row when none is current.
    void focaGrade();
    // Runs the close rule given once; true when the screen may close.
    bool podeFechar(ResultadoRelacionamento (RelacionamentoFonteSTN::*regra)());

    std::unique_ptr<RelacionamentoFonteSTN> core_;
    std::unique_ptr<ds::TableModel> model_;
    std::unique_ptr<TfrmAguardeVista> aguarde_;
    int esperas_ = 0;
    bool mostrado_ = false;
    bool liberada_ = false; // the close rules passed: the screen is closing
};
