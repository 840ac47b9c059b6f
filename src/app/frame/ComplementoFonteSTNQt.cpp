/*
 * Puts lists of display texts into Qt widgets, either straight into a combo box or through a
 * delegate set on one column of a table. The delegate holds its own list and fills a new combo box
 * from it whenever a cell is edited. That delegate is also where the grid's pick list is stored,
 * so reading the list back means asking the column for its delegate.
 */
#include "app/frame/ComplementoFonteSTNQt.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

void preencheCombo(QComboBox* combo, const QStringList& textos)
{
    combo->clear();
    for (const QString& texto : textos) {
        combo->addItem(texto);
        combo->setItemData(combo->count() - 1, texto, Qt::ToolTipRole);
    }
}

// Edits a cell through a combo box of the column's pick list.
class ListaEscolhaDelegate : public QStyledItemDelegate
{
public:
    ListaEscolhaDelegate(QStringList textos, QObject* parent)
        : QStyledItemDelegate(parent), textos_(std::move(textos))
    {
    }

    const QStringList& textos() const { return textos_; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        preencheCombo(combo, textos_);
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // A cell text that is not in the list gives index -1, which leaves the box with nothing
        // selected.
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList textos_;
};

} // namespace

void CaixaCombinacaoQt::substituiItens(const QStringList& textos)
{
    preencheCombo(combo_, textos);
}

int GradeListaEscolhaQt::quantidadeColunas() const
{
    return static_cast<int>(campos_.size());
}

QString GradeListaEscolhaQt::campoDaColuna(int coluna) const
{
    // A column outside the list gives an empty name rather than an error.
    return campos_.value(coluna);
}

void GradeListaEscolhaQt::defineListaEscolha(int coluna, const QStringList& textos)
{
    // Fetched before the replacement, since the view does not delete a delegate it stops using.
    // The cast below spares a delegate of another kind, and passes over null when the column had
    // none.
    QAbstractItemDelegate* anterior = grade_->itemDelegateForColumn(coluna);
    grade_->setItemDelegateForColumn(coluna, new ListaEscolhaDelegate(textos, grade_));
    if (dynamic_cast<ListaEscolhaDelegate*>(anterior))
        anterior->deleteLater();
}

QStringList GradeListaEscolhaQt::listaEscolha(int coluna) const
{
    const auto* delegate =
        dynamic_cast<const ListaEscolhaDelegate*>(grade_->itemDelegateForColumn(coluna));
    return delegate ? delegate->textos() : QStringList();
}
