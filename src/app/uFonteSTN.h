#pragma once

#include "app/frame/InterceptTForm.h"
#include "vizid/ListaFonteSTN.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace ds {
class TableModel;
}

// The fonte STN picker: the rows of FONTE_STN with their validity for the exercise, searched by
// code and by a word of the name. The caller shows it modally and, when it ends with OK, reads
// the chosen code (FONTE_STN of the current row of CDSFonteSTN).
class TFrmFonteSTN : public TForm
{
    Q_OBJECT

    ListaFonteSTN lista_;

public:
    // The validity comes from the verification object given, by default the main data
    // module's.
    explicit TFrmFonteSTN(QWidget* parent = nullptr, TVerificacoesCadastro* verificacao = nullptr);
    ~TFrmFonteSTN() override;

    ListaFonteSTN& lista() { return lista_; }
    TClientDataSet& CDSFonteSTN;

    void BtnlocalizaClick();
    void ckValidoClick();

    QLabel* PnTitulo;
    QGroupBox* RzPanel2;
    QLineEdit* editcodigo;
    QLineEdit* Editnome;
    QPushButton* Btnlocaliza;
    QCheckBox* ckValido;
    QTableView* gridpesquisa;
    QPlainTextEdit* MemoFonteSTN;
    QWidget* pnlegenda;
    QPushButton* BtnOk;
    QPushButton* btncancel;

protected:
    void FormShow() override;

private:
    // Shows the dataset's rows again, the grid on its current row.
    void mostraLinhas();
    void mostraFuncao();

    std::unique_ptr<ds::TableModel> model_;
};
