// The file and folder choosers in Portuguese whatever the process's locale (the tests also run
// under an English one), their cut texts whole in their tooltips.

#include "app/frame/DialogoArquivos.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTreeView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

// The row of an entry of the shown folder, -1 while the model has not read it.
int linha(const QTreeView& arvore, const QString& nome)
{
    // Rows are counted under the view's root index, the folder on show, and matched by the
    // displayed name in column 0.
    const QAbstractItemModel& modelo = *arvore.model();
    for (int r = 0; r < modelo.rowCount(arvore.rootIndex()); ++r)
        if (modelo.index(r, 0, arvore.rootIndex()).data().toString() == nome)
            return r;
    // An entry that the dialog filters out gives -1 as well, which the folder chooser's check
    // relies on.
    return -1;
}

QString celula(const QTreeView& arvore, int r, int c)
{
    // A row of -1 makes an invalid index, so the result is an empty text rather than a failure.
    return arvore.model()->index(r, c, arvore.rootIndex()).data().toString();
}

class DialogoArquivos : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QFile arquivo(dir.filePath(QStringLiteral("RELACAO.xml")));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        // The header's 21 bytes and 1478 spaces make 1499 bytes; 1499 / 1024 = 1.463..., the "1,46
        // KiB" expected in the size column.
        arquivo.write(QByteArray("<?xml version=\"1.0\"?>") + QByteArray(1478, ' '));
        arquivo.close();
        for (const char* nome : {"sub", "RELACAO.xml"}) {
            // Access and modification time are both set, and only after the file is closed, since
            // a later write would move the modification time again.
            const utimbuf tempos{quando.toSecsSinceEpoch(), quando.toSecsSinceEpoch()};
            ASSERT_EQ(
                ::utime(QFile::encodeName(dir.filePath(QLatin1String(nome))).constData(), &tempos),
                0);
        }
    }

    testsupport::TempDir dir;
    // Built as local time and turned into epoch seconds for the file system, so the dialog shows
    // 14:05 again in whatever time zone the test runs.
    const QDateTime quando{QDate(2026, 12, 17), QTime(14, 5)};
};

TEST_F(DialogoArquivos, TypesSizesAndDatesArePortuguese)
{
    for (EscolhaArquivo escolha :
         {EscolhaArquivo::Gravar, EscolhaArquivo::Abrir, EscolhaArquivo::Pasta}) {
        SCOPED_TRACE(static_cast<int>(escolha));
        const auto dialogo =
            dialogoArquivos(nullptr, escolha, QStringLiteral("Exportar Arquivos de Relacionamento"),
                            dir.path(), QStringLiteral("Arquivos de Exportação (*.xml)"));
        // The widgets looked up by object name below exist only in Qt's own dialog, not in a
        // native one.
        EXPECT_TRUE(dialogo->testOption(QFileDialog::DontUseNativeDialog));
        // The tree view with the four columns is the one used in detail mode; the list mode has no
        // size, type or date to read.
        dialogo->setViewMode(QFileDialog::Detail);
        dialogo->show();
        const auto* arvore = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(arvore, nullptr);
        const bool comArquivos = escolha != EscolhaArquivo::Pasta;
        // The model reads the folder on a thread of its own.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The folder chooser never lists the file, so waiting for it there would run into
                // the time limit.
                return linha(*arvore, QStringLiteral("sub")) >= 0 &&
                       (!comArquivos || linha(*arvore, QStringLiteral("RELACAO.xml")) >= 0);
            },
            30000));
        const QAbstractItemModel& modelo = *arvore->model();
        QStringList titulos;
        for (int c = 0; c < 4; ++c)
            titulos << modelo.headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos, (QStringList{"Nome", "Tamanho", "Tipo", "Data de modificação"}));
        // The dialog opens with its columns narrower than their texts: each heading and each
        // entry's text shows whole in its tooltip.
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(modelo.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(),
                      titulos.at(c));
            for (int r = 0; r < modelo.rowCount(arvore->rootIndex()); ++r) {
                const QModelIndex entrada = modelo.index(r, c, arvore->rootIndex());
                // Compared as variants, not as strings, so a cell without a text must also agree
                // with its tooltip.
                EXPECT_EQ(entrada.data(Qt::ToolTipRole), entrada.data(Qt::DisplayRole));
            }
        }
        // Rows are looked up by name because their order depends on the dialog's sorting.
        const int sub = linha(*arvore, QStringLiteral("sub"));
        EXPECT_EQ(celula(*arvore, sub, 2), QStringLiteral("Pasta"));
        EXPECT_EQ(celula(*arvore, sub, 3), QStringLiteral("17/12/2026 14:05"));
        if (comArquivos) {
            const int xml = linha(*arvore, QStringLiteral("RELACAO.xml"));
            EXPECT_EQ(celula(*arvore, xml, 1), QStringLiteral("1,46 KiB"));
            EXPECT_EQ(celula(*arvore, xml, 2), QStringLiteral("Documento XML"));
            EXPECT_EQ(celula(*arvore, xml, 3), QStringLiteral("17/12/2026 14:05"));
        } else {
            // By now "sub" has been read, so the -1 is not just a folder that is still empty.
            EXPECT_LT(linha(*arvore, QStringLiteral("RELACAO.xml")), 0) << "folders only";
        }
        const auto* procurar = dialogo->findChild<QLabel*>(QStringLiteral("lookInLabel"));
        ASSERT_NE(procurar, nullptr);
        // "Look in:" is Qt's untranslated label; the check asks only that it was replaced, not by
        // which wording.
        EXPECT_NE(procurar->text(), QStringLiteral("Look in:"));
    }
}

} // namespace
