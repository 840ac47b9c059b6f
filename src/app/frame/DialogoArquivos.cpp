#include "app/frame/DialogoArquivos.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

const QLocale& brasil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// The kinds Qt names itself, not through its translations.
class TiposEmPortugues : public QFileIconProvider
{
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Unidade");
        if (info.isDir())
            return QStringLiteral("Pasta");
        if (!info.isFile() && info.isSymLink())
            return QStringLiteral("Atalho");
        // A file's kind comes from the MIME database in the application's language.
        return QFileIconProvider::type(info);
    }
};

// The columns the file model writes in the system's locale: sizes and dates. A name, kind or
// date cut by its column shows whole in its tooltip, and so does a cut heading.
class ColunasEmPortugues : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ToolTipRole)
            role = Qt::DisplayRole;
        const auto* arquivos = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !arquivos)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex origem = mapToSource(index);
        switch (index.column()) {
        case 1:
            if (arquivos->isDir(origem))
                return QString();
            return brasil().formattedDataSize(arquivos->size(origem));
        case 3:
            return brasil().toString(arquivos->lastModified(origem),
                                     QStringLiteral("dd/MM/yyyy HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::ToolTipRole && orientation == Qt::Horizontal)
            role = Qt::DisplayRole;
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

std::unique_ptr<QFileDialog> dialogoArquivos(QWidget* parent, EscolhaArquivo escolha,
                                             const QString& titulo, const QString& inicio,
                                             const QString& filtro)
{
    auto dialogo = std::make_unique<QFileDialog>(parent, titulo, inicio, filtro);
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setLocale(brasil());
    // The dialog does not own its icon provider, and the model's reading thread may still ask it
    // while the dialog goes: one stateless provider serves every dialog.
    static TiposEmPortugues tipos;
    dialogo->setIconProvider(&tipos);
    dialogo->setProxyModel(new ColunasEmPortugues(dialogo.get()));
    switch (escolha) {
    case EscolhaArquivo::Pasta:
        dialogo->setFileMode(QFileDialog::Directory);
        dialogo->setOption(QFileDialog::ShowDirsOnly);
        break;
    case EscolhaArquivo::Gravar:
        dialogo->setAcceptMode(QFileDialog::AcceptSave);
        dialogo->setFileMode(QFileDialog::AnyFile);
        break;
    case EscolhaArquivo::Abrir:
        dialogo->setFileMode(QFileDialog::ExistingFile);
        break;
    }
    return dialogo;
}

QString escolheArquivo(QWidget* parent, EscolhaArquivo escolha, const QString& titulo,
                       const QString& inicio, const QString& filtro)
{
    const std::unique_ptr<QFileDialog> dialogo =
        dialogoArquivos(parent, escolha, titulo, inicio, filtro);
    if (dialogo->exec() != QDialog::Accepted || dialogo->selectedFiles().isEmpty())
        return QString();
    return dialogo->selectedFiles().constFirst();
}
