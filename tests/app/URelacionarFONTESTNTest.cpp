// The fonte STN picker and the fonte STN relation screen over the samples, and the main
// window's roads to them: the menu entry, the report entry and the generation button.

#include "vizid/VizidFixture.h"

#include "app/UGeraBimestral.h"
#include "app/UPrincipalVIZID.h"
#include "app/URelacionarFONTESTN.h"
#include "app/uFonteSTN.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"
#include "platform/text/EditMask.h"
#include "verification/Verificacoes_Cadastro.h"
#include "vizid/UdmVIZID.h"

#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTableView>

#include <functional>

namespace {

// The codes the grid shows, in order.
QStringList codigosDaGrade(const QTableView& grade)
{
    QStringList codigos;
    for (int r = 0; r < grade.model()->rowCount(); ++r)
        codigos << grade.model()->index(r, 0).data().toString();
    return codigos;
}

void teclaF2(QTableView& grade)
{
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(&grade, &tecla);
}

QColor fundo(const QTableView& grade, int linha, int coluna)
{
    return grade.model()->index(linha, coluna).data(Qt::BackgroundRole).value<QColor>();
}

class FonteSTNTelas : public VizidTest
{
protected:
    void SetUp() override
    {
        VizidTest::SetUp();
        QFile settings(root + QStringLiteral("/vizid.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[VIZID]\r\nValorLancamento=xy\r\n");
        settings.close();
        ini::Settings::useFile(settings.fileName());
        TfrmPrincipalVIZID2025::setAutorizacao([] { return true; });
    }

    void TearDown() override
    {
        window.reset();
        dmVIZID = nullptr;
        vizid.reset();
        TfrmRelacionarFONTESTN::setExecucaoPicker(nullptr);
        TfrmPrincipalVIZID2025::setAutorizacao(nullptr);
        Tdm::setVerificacaoFactory(nullptr);
        VizidTest::TearDown();
    }

    // The start-up as the main block runs it, the statements run on the exercise first.
    void inicia(std::initializer_list<const char*> antes = {})
    {
        installWithCodeTables();
        vizidtest::execute(exercisePath(), antes);
        registraVerificacoesCadastro();
        start();
        vizid = std::make_unique<TdmVIZID>();
        dmVIZID = vizid.get();
    }

    void abreJanela()
    {
        window = std::make_unique<TfrmPrincipalVIZID2025>(
            QStringList{QStringLiteral("vizid"), QStringLiteral("xy")});
        window->show();
    }

    TfrmRelacionarFONTESTN* telaAberta() const
    {
        return qobject_cast<TfrmRelacionarFONTESTN*>(window->activeChild());
    }

    std::unique_ptr<TdmVIZID> vizid;
    std::unique_ptr<TfrmPrincipalVIZID2025> window;
};

TEST_F(FonteSTNTelas, ThePickerListsSearchesAndPaints)
{
    inicia();
    TFrmFonteSTN picker;
    picker.show();
    EXPECT_TRUE(picker.ckValido->isChecked());
    EXPECT_TRUE(picker.pnlegenda->isVisible());
    EXPECT_TRUE(picker.MemoFonteSTN->isVisible());
    EXPECT_EQ(picker.editcodigo->inputMask(), text::qtInputMask(QStringLiteral("9.999;1;")));
    QTableView& grade = *picker.gridpesquisa;
    EXPECT_FALSE(codigosDaGrade(grade).contains(QStringLiteral("1.999")));
    // The codes by kind; the current row yellow.
    const int anterior = static_cast<int>(codigosDaGrade(grade).indexOf(QStringLiteral("2.500")));
    ASSERT_GE(anterior, 0);
    EXPECT_EQ(fundo(grade, anterior, 0), QColor(166, 210, 255));
    EXPECT_EQ(fundo(grade, 0, 0), QColor(255, 255, 0));
    EXPECT_FALSE(picker.MemoFonteSTN->toPlainText().isEmpty());

    picker.ckValido->setChecked(false);
    const int invalida = static_cast<int>(codigosDaGrade(grade).indexOf(QStringLiteral("1.999")));
    ASSERT_GE(invalida, 0);
    EXPECT_EQ(fundo(grade, invalida, 0), QColor(255, 0, 0));
    EXPECT_EQ(grade.model()->index(invalida, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::white));

    // Typing 2 into the masked code edit lists the codes of earlier exercises.
    picker.editcodigo->setText(QStringLiteral("2"));
    picker.BtnlocalizaClick();
    EXPECT_EQ(codigosDaGrade(grade), QStringList{QStringLiteral("2.500")});
    picker.editcodigo->clear();
    picker.Editnome->setText(QStringLiteral("fundeb"));
    picker.BtnlocalizaClick();
    EXPECT_EQ(codigosDaGrade(grade), QStringList{QStringLiteral("1.540")});
    EXPECT_EQ(picker.lista().escolhida(), QStringLiteral("1.540"));
}

// F2 opens the picker only for a record without a fonte; the code chosen is saved to DESDIS.
TEST_F(FonteSTNTelas, TheMenuEntryRelatesAFonteWithF2)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA = 102"});
    abreJanela();
    window->RelacionamentodaFONTSTN1->trigger();
    TfrmRelacionarFONTESTN* tela = telaAberta();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(dm->FILTRO_TELA_STN, QString());
    EXPECT_EQ(tela->StatusBar1->text(), QStringLiteral("8 Registros Encontrados..."));
    QTableView& grade = *tela->DBGrid1;
    // The first column shown; record 102 is the second row and shows its missing code.
    const int fonte = grade.horizontalHeader()->logicalIndex(0);
    EXPECT_EQ(grade.model()->headerData(fonte, Qt::Horizontal).toString(),
              QStringLiteral("FONTE STN [F2]"));
    EXPECT_EQ(fundo(grade, 1, fonte), QColor(255, 128, 128));
    EXPECT_EQ(fundo(grade, 1, grade.horizontalHeader()->logicalIndex(1)), QColor(249, 249, 247));

    int abertos = 0;
    QString escolher = QStringLiteral("1.600");
    TfrmRelacionarFONTESTN::setExecucaoPicker([&](TFrmFonteSTN& picker) {
        ++abertos;
        picker.show();
        const QStringList codigos = codigosDaGrade(*picker.gridpesquisa);
        picker.gridpesquisa->setCurrentIndex(
            picker.gridpesquisa->model()->index(static_cast<int>(codigos.indexOf(escolher)), 0));
        return static_cast<int>(QDialog::Accepted);
    });
    grade.setCurrentIndex(grade.model()->index(0, 0));
    dialogs->messages.clear();
    teclaF2(grade);
    EXPECT_EQ(abertos, 0);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    grade.setCurrentIndex(grade.model()->index(1, 0));
    teclaF2(grade);
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(grade.model()->index(1, fonte).data().toString(), QStringLiteral("1.600"));
    tela->btnOKClick();
    fb::Statement gravada(dm->Conexao,
                          QStringLiteral("select FONTE_STN from DESDIS where FICHA = 102"));
    ASSERT_TRUE(gravada.fetch());
    EXPECT_EQ(gravada.value(0).toString(), QStringLiteral("1.600"));

    // The title orders the records by that column.
    const TClientDataSet& fichas = tela->relacionamento().cdsFichas();
    int dotac = 0;
    while (fichas.field(dotac).name() != QLatin1String("DOTAC"))
        ++dotac;
    tela->DBGrid1TitleClick(dotac);
    EXPECT_EQ(tela->relacionamento().cdsFichas().value(QStringLiteral("FICHA")).toInt(), 108);
    tela->btncancelarClick();
    EXPECT_EQ(window->activeChild(), nullptr);
}

// The generation button opens the screen on the records without a fonte; it stays until they
// have one, and then the button goes on to the generation screen.
TEST_F(FonteSTNTelas, AfterRelatingTheMissingFonteTheGenerationGoesOn)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA = 106"});
    abreJanela();
    window->spGeraBimClick();
    TfrmRelacionarFONTESTN* tela = telaAberta();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->StatusBar1->text(), QStringLiteral("1 Registros Encontrados..."));
    dialogs->messages.clear();
    tela->btncancelarClick();
    ASSERT_EQ(telaAberta(), tela);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith(QStringLiteral("É obrigatório")));

    TfrmRelacionarFONTESTN::setExecucaoPicker([](TFrmFonteSTN& picker) {
        picker.show();
        return static_cast<int>(QDialog::Accepted);
    });
    tela->DBGrid1KeyDown(Qt::Key_F2);
    tela->btnOKClick();
    tela->btncancelarClick();
    EXPECT_EQ(window->activeChild(), nullptr);

    dialogs->messages.clear();
    window->spGeraBimClick();
    EXPECT_NE(qobject_cast<TfrmGerarBimestral*>(window->activeChild()), nullptr)
        << (dialogs->messages.empty() ? std::string() : dialogs->messages[0].text.toStdString());
}

// The report entry, too, sends records without a fonte to the screen instead of the reports.
TEST_F(FonteSTNTelas, TheReportEntryOpensTheFilteredScreen)
{
    inicia({"update DESDIS set FONTE_STN = null where FICHA in (101, 103)"});
    abreJanela();
    window->Relatrios1Click();
    TfrmRelacionarFONTESTN* tela = telaAberta();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->StatusBar1->text(), QStringLiteral("2 Registros Encontrados..."));
    EXPECT_EQ(dm->FILTRO_TELA_STN, kFiltroSemFonteSTN);
}

} // namespace
