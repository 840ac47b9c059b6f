#pragma once

#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/dataset/Provider.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QShowEvent;
class QTableView;

namespace ds {
class TableModel;
}

// The entity lookup: the units of TABEMPRESA by name. Callers show it modally and, when it ends
// with OK on a current record, read EMPRESA and NOME of cdsLocEmpresa.
class TFrmPesquisaEmpresa : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmPesquisaEmpresa(QWidget* parent = nullptr);
    ~TFrmPesquisaEmpresa() override;

    TFDQuery sqlLocEmpresa;
    ds::Provider dspLocEmpresa{sqlLocEmpresa};
    TClientDataSet cdsLocEmpresa;

    QTableView* gridpesquisa;
    QPushButton* btnOk;
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int ShowColumns();

    std::unique_ptr<ds::TableModel> model_;
};
