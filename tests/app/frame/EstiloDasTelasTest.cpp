// The keyboard's rules the program's style gives every screen: a window shows its focus from the
// moment it opens, every button shows the focus, the default one too, and the menu bar shows the
// entry the keys are on.

#include "app/frame/BotaoTela.h"
#include "app/frame/BotoesDialogo.h"
#include "app/frame/Teclado.h"
#include "support/FocoVisivel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A dialog whose first control is the one a case makes, with the "OK" and "Cancela" row under
// it, "OK" the default.
struct Dialogo
{
    QDialog janela;
    QWidget* primeiro;
    QPushButton* ok = nullptr;
    QPushButton* cancela = nullptr;

    explicit Dialogo(const std::function<QWidget*(QWidget*)>& faz) : primeiro(faz(&janela))
    {
        primeiro->setObjectName(QStringLiteral("primeiro"));
        auto* layout = new QVBoxLayout(&janela);
        layout->addWidget(primeiro);
        layout->addLayout(botoesOkCancela(janela, ok, cancela));
    }
};

struct PrimeiroControle
{
    const char* nome;
    std::function<QWidget*(QWidget*)> faz;
    // A dialog whose first control is a button gives the focus to its default one.
    bool focoNoPadrao = false;
};

const PrimeiroControle kPrimeiros[] = {
    {"radio button", [](QWidget* p) { return new QRadioButton(QStringLiteral("Sim"), p); }},
    {"check box", [](QWidget* p) { return new QCheckBox(QStringLiteral("Sim"), p); }},
    {"combo box",
     [](QWidget* p) {
         auto* caixa = new QComboBox(p);
         caixa->addItems({QStringLiteral("1º Bimestre"), QStringLiteral("2º Bimestre")});
         caixa->setCurrentIndex(-1);
         return caixa;
     }},
    {"button", [](QWidget* p) { return new BotaoTela(QStringLiteral("..."), p, QString()); }, true},
};

TEST(EstiloDasTelas, AWindowShowsItsFocusFromTheMomentItOpens)
{
    for (const PrimeiroControle& caso : kPrimeiros) {
        SCOPED_TRACE(caso.nome);
        Dialogo dialogo(caso.faz);
        mostraAtiva(dialogo.janela);
        QWidget& focado = caso.focoNoPadrao ? *dialogo.ok : *dialogo.primeiro;
        confereFocoAoAbrir(dialogo.janela, focado, *dialogo.cancela);
        // Shown again, it still does.
        dialogo.janela.hide();
        mostraAtiva(dialogo.janela);
        focado.setFocus();
        confereQueOFocoAparece(focado, *dialogo.cancela);
    }
}

// The default "OK" looks the same focused and not in the style's own drawing; "Cancela" shows
// the focus there. Both show it, from the first moment and after Tab.
TEST(EstiloDasTelas, EveryButtonShowsTheFocusTheDefaultOneToo)
{
    Dialogo dialogo(kPrimeiros[0].faz);
    mostraAtiva(dialogo.janela);
    ASSERT_TRUE(dialogo.ok->isDefault());
    ASSERT_FALSE(dialogo.cancela->isDefault());
    for (QPushButton* botao : {dialogo.ok, dialogo.cancela}) {
        SCOPED_TRACE(botao->objectName().toStdString());
        botao->setFocus();
        confereQueOFocoAparece(*botao, *dialogo.primeiro);
        ASSERT_TRUE(tabAte(dialogo.janela, botao));
        confereQueOFocoAparece(*botao, *dialogo.primeiro);
    }
}

// Alt alone puts the bar's first entry under the keys: the entry shows it as it shows the menu
// the mouse opened, and Alt once more leaves it as it was.
TEST(EstiloDasTelas, TheMenuBarShowsTheEntryTheKeysAreOn)
{
    QMainWindow janela;
    QMenuBar& barra = *janela.menuBar();
    barra.addMenu(QStringLiteral("&Relacionamento das Tabelas"))
        ->addAction(QStringLiteral("Relacionamento da Receita Adm Direta"));
    barra.addAction(QStringLiteral("R&elatório"));
    auto* campo = new QCheckBox(QStringLiteral("Sim"), &janela);
    janela.setCentralWidget(campo);
    mostraAtiva(janela);
    campo->setFocus();
    const QImage antes = pintado(barra);
    QTest::keyClick(campo, Qt::Key_Alt);
    ASSERT_NE(barra.activeAction(), nullptr);
    EXPECT_NE(pintado(barra), antes);
    QTest::keyClick(&barra, Qt::Key_Alt);
    ASSERT_EQ(barra.activeAction(), nullptr);
    EXPECT_EQ(pintado(barra), antes);
}

} // namespace
