// The screen pieces every screen is built from: the screen button takes Enter while it has the
// focus and leaves it to the other controls otherwise; the dialogs' "OK" stays their default
// whenever their content joined them, unless the dialog has none; the list grid shows a cut text
// whole in its tooltip and gives Enter and F2 the screen's meaning; Escape closes a screen its
// own way.

#include "app/frame/BotaoTela.h"
#include "app/frame/BotoesDialogo.h"
#include "app/frame/FechaComEscape.h"
#include "app/frame/GradeLista.h"
#include "app/frame/Rolagem.h"

#include "app/frame/Dica.h"
#include "app/frame/Teclado.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A screen as the relation screens are: a grid that takes Enter itself, a search box, and two
// screen buttons.
struct Tela
{
    QDialog janela;
    QLineEdit* busca = new QLineEdit(&janela);
    GradeLista* grade = new GradeLista(&janela, QStringLiteral("grade"));
    BotaoTela* salvar = new BotaoTela(QStringLiteral("&Salvar"), &janela, QStringLiteral("salvar"));
    BotaoTela* fechar = new BotaoTela(QStringLiteral("&Fechar"), &janela, QStringLiteral("fechar"));
    QStandardItemModel modelo{3, 2};
    int salvos = 0;
    int fechados = 0;

    Tela()
    {
        auto* layout = new QVBoxLayout(&janela);
        layout->addWidget(busca);
        layout->addWidget(grade);
        layout->addWidget(salvar);
        layout->addWidget(fechar);
        grade->setModel(&modelo);
        QObject::connect(salvar, &QPushButton::clicked, [this] { ++salvos; });
        QObject::connect(fechar, &QPushButton::clicked, [this] { ++fechados; });
    }
};

TEST(BotaoTela, EnterPressesTheFocusedButtonOnlyAndLeavesTheOtherControlsTheirEnter)
{
    for (const TeclaEnter& tecla : kTeclasEnter) {
        SCOPED_TRACE(tecla.nome);
        Tela tela;
        mostraAtiva(tela.janela);
        // On the grid and the search box, Enter presses no button: none is the default.
        for (QWidget* w : {static_cast<QWidget*>(tela.grade), static_cast<QWidget*>(tela.busca)}) {
            w->setFocus();
            enter(tela.janela, tecla);
        }
        EXPECT_EQ(tela.salvos + tela.fechados, 0);
        // Reached by Tab, the button Enter is pressed on answers, once.
        tela.grade->setFocus();
        ASSERT_TRUE(tabAte(tela.janela, tela.salvar));
        enter(tela.janela, tecla);
        EXPECT_EQ(tela.salvos, 1);
        EXPECT_EQ(tela.fechados, 0);
        EXPECT_FALSE(tela.salvar->isDefault());
        tab(tela.janela);
        enter(tela.janela, tecla);
        EXPECT_EQ(tela.fechados, 1);
        EXPECT_EQ(tela.salvos, 1);
        // Enter with another key held is not a press; Space presses as always.
        QTest::keyClick(foco(tela.janela), tecla.tecla, tecla.modificadores | Qt::ControlModifier);
        EXPECT_EQ(tela.fechados, 1);
        QTest::keyClick(foco(tela.janela), Qt::Key_Space);
        EXPECT_EQ(tela.fechados, 2);
    }
}

// The content is put into the dialog only after the buttons are made, as a scrolling dialog
// does: "OK" is the default anyway, before and after the focus passed "Cancela".
TEST(BotoesOkCancela, OkIsTheDefaultAlsoWhenTheContentJoinsTheDialogAfter)
{
    for (const TeclaEnter& tecla : kTeclasEnter) {
        SCOPED_TRACE(tecla.nome);
        QDialog janela;
        auto* conteudo = new QWidget;
        auto* texto = new QCheckBox(QStringLiteral("Desconsiderar"), conteudo);
        QPushButton* ok = nullptr;
        QPushButton* cancela = nullptr;
        QHBoxLayout* botoes = botoesOkCancela(janela, ok, cancela);
        QObject::connect(ok, &QPushButton::clicked, &janela, &QDialog::accept);
        QObject::connect(cancela, &QPushButton::clicked, &janela, &QDialog::reject);
        auto* layout = new QVBoxLayout(conteudo);
        layout->addWidget(texto);
        layout->addLayout(botoes);
        colocaEmRolagem(janela, conteudo);
        mostraAtiva(janela);
        texto->setFocus();
        ASSERT_TRUE(tabAte(janela, cancela));
        ASSERT_TRUE(tabAte(janela, texto));
        enter(janela, tecla);
        EXPECT_FALSE(janela.isVisible());
        EXPECT_EQ(janela.result(), QDialog::Accepted);
    }
}

TEST(GradeLista, ACutCellOrHeadingShowsWholeInItsTooltipAndAModelTooltipShowsAsItIs)
{
    QWidget janela;
    auto* grade = new GradeLista(&janela, QStringLiteral("grade"));
    QStandardItemModel modelo(2, 2);
    const QString longo = QStringLiteral("DESPESAS COM PESSOAL E ENCARGOS SOCIAIS DO EXERCÍCIO");
    modelo.setHorizontalHeaderLabels(
        {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO DA DESPESA ORÇAMENTÁRIA")});
    modelo.setItem(0, 0, new QStandardItem(QStringLiteral("1")));
    modelo.setItem(0, 1, new QStandardItem(longo));
    auto* comDica = new QStandardItem(QStringLiteral("9.9"));
    comDica->setToolTip(QStringLiteral("99"));
    modelo.setItem(1, 0, comDica);
    grade->setModel(&modelo);
    grade->horizontalHeader()->setStretchLastSection(false);
    grade->setColumnWidth(0, 80);
    grade->setColumnWidth(1, 60);
    janela.resize(400, 200);
    grade->resize(400, 200);
    mostraAtiva(janela);

    const auto celula = [&](int r, int c) { return dicaDaCelula(*grade, modelo.index(r, c)); };
    EXPECT_EQ(celula(0, 1), longo);
    EXPECT_EQ(celula(0, 0), QString()) << "a text that fits has no tooltip";
    EXPECT_EQ(celula(1, 0), QStringLiteral("99"));
    // A cell the right edge of the grid cuts is cut too.
    grade->setColumnWidth(1, 2000);
    EXPECT_EQ(celula(0, 1), longo);
    grade->setColumnWidth(1, 60);

    QHeaderView& cabecalho = *grade->horizontalHeader();
    EXPECT_EQ(dicaDoTitulo(cabecalho, 1), QStringLiteral("DESCRIÇÃO DA DESPESA ORÇAMENTÁRIA"));
    EXPECT_EQ(dicaDoTitulo(cabecalho, 0), QString());
}

// Where the dialog names no default, Enter in its content presses neither button; the status
// given for the row's left stands there, before the buttons.
TEST(BotoesOkCancela, WithoutADefaultEnterInTheContentPressesNoButton)
{
    for (const TeclaEnter& tecla : kTeclasEnter) {
        SCOPED_TRACE(tecla.nome);
        QDialog janela;
        auto* busca = new QLineEdit(&janela);
        auto* estado = new QLabel(QStringLiteral("3.3.90.30 - Material de Consumo"), &janela);
        QPushButton* ok = nullptr;
        QPushButton* cancela = nullptr;
        QHBoxLayout* botoes = botoesOkCancela(
            janela, ok, cancela, {QStringLiteral("&OK"), QStringLiteral("ok")},
            {QStringLiteral("&Voltar"), QStringLiteral("voltar")}, OkPadrao::Nao, estado);
        int cliques = 0;
        for (QPushButton* b : {ok, cancela})
            QObject::connect(b, &QPushButton::clicked, [&cliques] { ++cliques; });
        auto* layout = new QVBoxLayout(&janela);
        layout->addWidget(busca);
        layout->addLayout(botoes);
        mostraAtiva(janela);
        EXPECT_FALSE(ok->isDefault());
        EXPECT_EQ(botoes->indexOf(estado), 0);
        EXPECT_LT(estado->geometry().right(), ok->geometry().left());
        busca->setFocus();
        enter(janela, tecla);
        EXPECT_EQ(cliques, 0);
        EXPECT_TRUE(janela.isVisible());
        ASSERT_TRUE(tabAte(janela, ok));
        enter(janela, tecla);
        EXPECT_EQ(cliques, 1);
    }
}

// Enter and the keypad's Enter choose on the grid, with any modifier held, and F2 looks up, as
// its screen says; another key does neither. A grid whose screen gives Enter no meaning
// passes it on to the dialog's default.
TEST(GradeLista, EnterChoosesAndF2LooksUpWhereTheScreenSaysSo)
{
    const struct
    {
        const char* nome;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        int escolhas;
        int buscas;
    } casos[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, 1, 0},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, 1, 0},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, 1, 0},
        {"Shift+F2", Qt::Key_F2, Qt::ShiftModifier, 0, 1},
        {"F2", Qt::Key_F2, Qt::NoModifier, 0, 1},
        {"Down", Qt::Key_Down, Qt::NoModifier, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Tela tela;
        int escolhas = 0;
        int buscas = 0;
        tela.grade->setAoEnter([&escolhas] { ++escolhas; });
        tela.grade->setAoF2([&buscas] { ++buscas; });
        mostraAtiva(tela.janela);
        tela.grade->setFocus();
        QTest::keyClick(tela.grade, c.tecla, c.modificadores);
        EXPECT_EQ(escolhas, c.escolhas);
        EXPECT_EQ(buscas, c.buscas);
        EXPECT_EQ(tela.salvos + tela.fechados, 0);
    }
    Tela tela;
    tela.salvar->setDefault(true);
    mostraAtiva(tela.janela);
    tela.grade->setFocus();
    QTest::keyClick(tela.grade, Qt::Key_Return);
    EXPECT_EQ(tela.salvos, 1);
}

// Escape given to a control of the screen runs the screen's way out once, also when that frees
// the screen.
TEST(FechaComEscape, EscapeRunsTheScreensWayOutEvenWhenItFreesTheScreen)
{
    QWidget janela;
    auto* tela = new QWidget(&janela);
    auto* campo = new QLineEdit(tela);
    auto* layout = new QVBoxLayout(&janela);
    layout->addWidget(tela);
    (new QVBoxLayout(tela))->addWidget(campo);
    int saidas = 0;
    fechaComEscape(*tela, [&saidas, tela] {
        ++saidas;
        delete tela;
    });
    mostraAtiva(janela);
    campo->setFocus();
    QPointer<QWidget> vigia = tela;
    QTest::keyClick(campo, Qt::Key_Escape);
    EXPECT_EQ(saidas, 1);
    EXPECT_TRUE(vigia.isNull());
    EXPECT_TRUE(janela.isVisible());
}

} // namespace
