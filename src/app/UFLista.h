#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableView;

namespace ds {
class TableModel;
}

// The VIZID code lookup list: the rows of one code table file, searched by code prefix and by a
// word of the description. The caller sets Arquivo, the heading, optionally the code (which
// searches at once) and the status, shows it modally and, when it ends with OK, reads CODIGO
// and TAG of the current row of cdsDados.
class TFLista : public QDialog
{
    Q_OBJECT

public:
    explicit TFLista(QWidget* parent = nullptr);
    ~TFLista() override;

    // Full path of the code table file to list.
    QString Arquivo;

    ds::ClientDataSet cdsDados;

    QLabel* pNome;
    QLineEdit* edCodigo;
    QLineEdit* edPesquisa;
    QPushButton* BitPesquisar;
    QTableView* DBGrid1;
    QLabel* lblStatus;
    QPushButton* btnOK;
    QPushButton* btncancelar;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void BitPesquisarClick();
    void DBGrid1DblClick();
    void recarrega(const std::function<void()>& carga);
    // Shows the dataset's rows again, the grid on its current row.
    void mostraLinhas();

    std::unique_ptr<ds::TableModel> model_;
};
