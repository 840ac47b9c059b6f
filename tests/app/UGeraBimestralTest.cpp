// The generation screen and the error list on the generation fixture.

#include "vizid/GeracaoFixture.h"

#include "analytics/AnalyticsHooks.h"
#include "app/LigaAnalytics.h"
#include "app/RecuperacoesAvisadas.h"
#include "app/UErros.h"
#include "app/UGeraBimestral.h"
#include "app/UPrincipalVIZID.h"
#include "app/frame/AtivacaoDaJanela.h"
#include "app/frame/PageViewRecorder.h"
#include "app/frame/Teclado.h"
#include "app/paramVIZIDArquivos.h"
#include "components/EGauge.h"
#include "pastasaida/PastaSaida.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/Settings.h"
#include "platform/report/Destinos.h"
#include "support/FocoVisivel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <stdexcept>
#include <utility>

using namespace pasta_saida;

namespace {

const QString kReceita = QStringLiteral("Previsão e Execução das Receitas Orçamentárias");
const QString kRemuneracao =
    QStringLiteral("Informações Complementares-Remuneração de depósitos e outras receitas "
                   "vinculadas a saúde por fonte de recursos");
const QString kSucesso = QStringLiteral("Arquivos Gerados Com Sucesso!");
const QString kPastaInvalida =
    QStringLiteral("Escolha um Diretório Válido para Salvar o Arquivo !");

QString hoje()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

QStringList textos(const std::vector<ui::Message>& messages)
{
    QStringList result;
    for (const ui::Message& m : messages)
        result << m.text;
    return result;
}

// The generation screen over the generation fixture, opened as the main window would open it.
class GenerationScreen : public GeracaoTest
{
protected:
    void TearDown() override
    {
        TfrmGerarBimestral::setExecucaoModal(nullptr);
        delete tela.data();
        dmVIZID = nullptr;
        GeracaoTest::TearDown();
    }

    void abre(bool comSeguinte = true)
    {
        instala(comSeguinte);
        dmVIZID = moduloVIZID.get();
        novaTela();
    }

    void novaTela()
    {
        tela = new TfrmGerarBimestral;
        tela->show();
        QCoreApplication::processEvents();
    }

    // Closes the screen as the user does; closing frees it.
    void fechaTela()
    {
        tela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString iniPath() const { return root + QStringLiteral("/dados/ARQ2025/VIZIDTALV.INI"); }

    void pede(int bimestre, const QString& pasta)
    {
        tela->cboReferencia->setCurrentIndex(bimestre - 1);
        tela->edCaminho->setText(pasta);
        tela->btnGeraArq->click();
    }

    // The main window of the installed exercise, whose generation button opens the screen (tela);
    // avisadas: what the start told. The fixture keeps an expense code outside its code table on
    // purpose; the main window's relation check needs it related to a listed one.
    std::unique_ptr<TfrmPrincipalVIZID2025> abrePeloPrincipal(AvisosRecuperacao* avisadas = nullptr)
    {
        vizidtest::useLaunchSettings(root);
        TfrmPrincipalVIZID2025::setAutorizacao([] { return true; });
        auto principal = std::make_unique<TfrmPrincipalVIZID2025>(
            QStringList{QStringLiteral("vizid"), QStringLiteral("xy")}, nullptr, avisadas);
        principal->show();
        QCoreApplication::processEvents();
        vizidtest::execute(exercisePath(), {"UPDATE TABCATEC SET CONTA_VIZID_2016 = '3390390000'"
                                            " WHERE CONTA_VIZID_2016 = '3390360000'"});
        principal->spGeraBimClick();
        TfrmPrincipalVIZID2025::setAutorizacao(nullptr);
        tela = frmGerarBimestral;
        return principal;
    }

    QPointer<TfrmGerarBimestral> tela;
};

TEST(PeriodoDoBimestre, RunsFromNewYearToTheLastDayOfTheBimester)
{
    const struct
    {
        int bimestre, ano;
        const char* final;
    } cases[] = {{1, 2024, "29.02.2024"}, {1, 2025, "28.02.2025"}, {2, 2025, "30.04.2025"},
                 {4, 2025, "31.08.2025"}, {5, 2025, "31.10.2025"}, {6, 2024, "31.12.2024"}};
    for (const auto& c : cases) {
        const PeriodoBimestre periodo = periodoDoBimestre(c.bimestre, c.ano);
        EXPECT_EQ(periodo.inicial, QStringLiteral("01.01.%1").arg(c.ano)) << c.final;
        EXPECT_EQ(periodo.final, QString::fromLatin1(c.final));
    }
}

// Only the windows built on the form interposer send page views; the generation screen and the
// error list are not among them.
TEST_F(GenerationScreen, NeitherTheScreenNorTheErrorListSendsAPageView)
{
    PageViewRecorder pageViews;
    abre();
    TFrmErros erros;
    erros.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pageViews.views.empty());
}

TEST(AnalyticsHooks, TheHitsCarryThePrimaryScreen)
{
    ligaAnalytics();
    const analytics::ScreenInfo tela = analytics::hooks().screen();
    const QScreen* primaria = QGuiApplication::primaryScreen();
    ASSERT_NE(primaria, nullptr);
    EXPECT_GT(tela.width, 0);
    EXPECT_GT(tela.height, 0);
    EXPECT_GT(tela.colorDepth, 0);
    EXPECT_EQ(tela.width, primaria->size().width());
    EXPECT_EQ(tela.height, primaria->size().height());
    EXPECT_EQ(tela.colorDepth, primaria->depth());
}

TEST_F(GenerationScreen, RemembersItsChoicesInTheYearsIniFile)
{
    abre();
    EXPECT_TRUE(tela->edCaminho->text().isEmpty());
    tela->edEmpresa->setText(QStringLiteral("2"));
    tela->lblNome->setText(QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"));
    const QString pasta = root + QStringLiteral("/ainda-nao-existe/");
    pede(2, pasta);

    const ini::IniFile ini(iniPath());
    EXPECT_EQ(ini.readString(QStringLiteral("VIZID"), QStringLiteral("EMPRESA")),
              QStringLiteral("2"));
    EXPECT_EQ(ini.readString(QStringLiteral("VIZID"), QStringLiteral("NOME")),
              QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"));
    EXPECT_EQ(ini.readString(QStringLiteral("VIZID"), QStringLiteral("CAMINHO")), pasta);

    fechaTela();
    EXPECT_TRUE(tela.isNull());
    EXPECT_EQ(frmGerarBimestral, nullptr);
    novaTela();
    EXPECT_EQ(tela->edEmpresa->text(), QStringLiteral("2"));
    EXPECT_EQ(tela->lblNome->text(), QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"));
    EXPECT_EQ(tela->edCaminho->text(), pasta);
    EXPECT_EQ(tela->cboReferencia->currentIndex(), -1);
}

TEST_F(GenerationScreen, ARequestWithoutBimesterOrFolderStopsWithItsMessage)
{
    abre();
    QFile arquivo(root + QStringLiteral("/um-arquivo"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const struct
    {
        int bimestre; // 0: none chosen
        QString pasta;
        QString mensagem;
        bool iniGravado;
    } cases[] = {
        {0, saida(), QStringLiteral("Escolha o Bimestre de Referência !"), false},
        {3, root + QStringLiteral("/nao-existe/"), kPastaInvalida, true},
        {3, root + QStringLiteral("/nao-existe"), kPastaInvalida, true},
        {3, arquivo.fileName(), kPastaInvalida, true},
        {3, QString(), kPastaInvalida, true},
    };
    for (const auto& c : cases) {
        QFile::remove(iniPath());
        dialogs->messages.clear();
        pede(c.bimestre, c.pasta);
        ASSERT_EQ(dialogs->messages.size(), 1u) << c.pasta;
        EXPECT_EQ(dialogs->messages[0].text, c.mensagem) << c.pasta;
        EXPECT_EQ(dialogs->messages[0].icon, ui::Icon::Information);
        if (c.bimestre == 0) {
            EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("Atenção"));
        }
        EXPECT_EQ(QFile::exists(iniPath()), c.iniGravado) << c.pasta;
        EXPECT_EQ(tela->lstStatus->topLevelItemCount(), 0);
        EXPECT_TRUE(tela->dmGera().arquivosGerados().isEmpty());
    }
}

// The screen opens with the focus shown on the bimester box. No key and no turn of the wheel
// changes the bimester, on the closed box nor in its open list; the mouse chooses it. Escape
// closes the open list, and on the closed box it still reaches the screen.
TEST_F(GenerationScreen, TheBimesterIsChosenWithTheMouseOnly)
{
    abre();
    QComboBox& caixa = *tela->cboReferencia;
    mostraAtiva(*tela);
    confereFocoAoAbrir(*tela, caixa, *tela->edCaminho);
    QAbstractItemView& lista = *caixa.view();
    struct Caso
    {
        const char* nome;
        int antes;
        Qt::Key key;
        Qt::KeyboardModifiers modificadores;
    };
    const Caso casos[] = {
        {"seta para baixo sem escolha", -1, Qt::Key_Down, Qt::NoModifier},
        {"seta para baixo", 1, Qt::Key_Down, Qt::NoModifier},
        {"seta para cima", 3, Qt::Key_Up, Qt::NoModifier},
        {"PageDown", 1, Qt::Key_PageDown, Qt::NoModifier},
        {"End", 0, Qt::Key_End, Qt::NoModifier},
        {"Home", 4, Qt::Key_Home, Qt::NoModifier},
        {"digita 4", -1, Qt::Key_4, Qt::NoModifier},
        {"digita 6", 2, Qt::Key_6, Qt::NoModifier},
        {"F4", 1, Qt::Key_F4, Qt::NoModifier},
        {"Alt+Down", 1, Qt::Key_Down, Qt::AltModifier},
        {"espaço", 1, Qt::Key_Space, Qt::NoModifier},
    };
    for (const Caso& c : casos) {
        caixa.setCurrentIndex(c.antes);
        caixa.setFocus();
        QTest::keyClick(&caixa, c.key, c.modificadores);
        EXPECT_EQ(caixa.currentIndex(), c.antes) << c.nome;
        EXPECT_FALSE(lista.isVisible()) << c.nome;
    }
    for (const int giro : {-120, 120}) {
        caixa.setCurrentIndex(2);
        const QPointF centro = QRectF(caixa.rect()).center();
        QWheelEvent roda(centro, caixa.mapToGlobal(centro), QPoint(), QPoint(0, giro), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&caixa, &roda);
        EXPECT_EQ(caixa.currentIndex(), 2) << giro;
    }

    // The mouse opens the list; keys in it neither move nor choose.
    caixa.setCurrentIndex(1);
    QTest::mouseClick(&caixa, Qt::LeftButton);
    ASSERT_TRUE(lista.isVisible());
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_5, Qt::Key_Return, Qt::Key_F4}) {
        QTest::keyClick(&lista, key);
        EXPECT_EQ(lista.currentIndex().row(), 1) << key;
        EXPECT_TRUE(lista.isVisible()) << key;
    }
    EXPECT_EQ(caixa.currentIndex(), 1);
    // The release of the press that opened the list is no choice, until the pointer leaves that
    // press. The pointer goes to a row, as a user's does, and a click there chooses it; no wait
    // for the box's own timer, which a loaded machine may serve late.
    const QPoint linha = lista.visualRect(lista.model()->index(4, 0)).center();
    QMouseEvent movimento(QEvent::MouseMove, QPointF(linha),
                          QPointF(lista.viewport()->mapToGlobal(linha)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(lista.viewport(), &movimento);
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, Qt::NoModifier, linha);
    EXPECT_FALSE(lista.isVisible());
    EXPECT_EQ(caixa.currentIndex(), 4);

    QTest::mouseClick(&caixa, Qt::LeftButton);
    ASSERT_TRUE(lista.isVisible());
    QTest::keyClick(&lista, Qt::Key_Escape);
    EXPECT_FALSE(lista.isVisible());
    EXPECT_EQ(caixa.currentIndex(), 4);
    ASSERT_TRUE(tela);

    QTest::keyClick(&caixa, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tela);
}

void escape(QWidget& tela)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&tela, &press);
}

// The main window opens the screen from its generation button; a run for the second bimester
// writes the files, fills the status list and the gauges, and while it goes neither the screen
// nor the main window closes and the main window's menu and buttons are off.
TEST_F(GenerationScreen, TheGenerationButtonOpensTheScreenAndARunFillsIt)
{
    instala();
    auto principal = abrePeloPrincipal();
    ASSERT_TRUE(textos(dialogs->messages).isEmpty()) << textos(dialogs->messages).join(u'|');
    ASSERT_NE(frmGerarBimestral, nullptr);
    EXPECT_EQ(principal->activeChild(), tela.data());
    EXPECT_TRUE(tela->isVisible());

    struct
    {
        bool visto = false, menu = true, fechar = true, gerar = true, geraArq = true;
    } durante;
    QTimer::singleShot(0, principal.get(), [&] {
        if (durante.visto)
            return;
        durante.visto = true;
        escape(*tela);
        principal->close();
        tela->close();
        principal->mdi->currentSubWindow()->close();
        durante.menu = principal->menuBar()->isEnabled();
        durante.fechar = principal->btnFechar->isEnabled();
        durante.gerar = principal->spGeraBim->isEnabled();
        durante.geraArq = tela->btnGeraArq->isEnabled();
    });
    // Typed without its separator: the folder itself.
    pede(2, saida());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(durante.visto);
    EXPECT_FALSE(durante.menu);
    EXPECT_FALSE(durante.fechar);
    EXPECT_FALSE(durante.gerar);
    EXPECT_FALSE(durante.geraArq);
    ASSERT_FALSE(tela.isNull());
    EXPECT_TRUE(principal->isVisible());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(principal->menuBar()->isEnabled());
    EXPECT_TRUE(principal->btnFechar->isEnabled());
    EXPECT_TRUE(tela->btnGeraArq->isEnabled());
    EXPECT_FALSE(tela->emExecucao());

    ASSERT_EQ(textos(dialogs->messages), QStringList{kSucesso});
    for (const QString& nome : {kReceita, kRemuneracao}) {
        const QString arquivo = QStringLiteral("2º_Bimestre_") + nome + QStringLiteral(".IMPT");
        EXPECT_EQ(
            vizidtest::readAll(QDir(saida()).filePath(arquivo)),
            vizidtest::readAll(QDir(vizidtest::goldenFolder(QStringLiteral("receitas/bimestre2")))
                                   .filePath(arquivo)))
            << nome;
    }
    const QStringList& arquivos = tela->dmGera().arquivosGerados();
    ASSERT_FALSE(arquivos.isEmpty());
    for (const QString& arquivo : arquivos)
        EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(QStringLiteral("2º_Bimestre_")))
            << arquivo;

    QTreeWidget& lista = *tela->lstStatus;
    ASSERT_GE(lista.topLevelItemCount(), 10);
    EXPECT_EQ(lista.topLevelItem(0)->text(0), kReceita + QLatin1Char(' '));
    EXPECT_EQ(lista.topLevelItem(1)->text(0), kRemuneracao + QLatin1Char(' '));
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
        const QTreeWidgetItem& linha = *lista.topLevelItem(i);
        EXPECT_EQ(TfrmGerarBimestral::estadoDaLinha(linha), 1) << linha.text(0);
        EXPECT_EQ(linha.text(1), hoje()) << linha.text(0);
        // Every file name is readable, whole in its tooltip where the column cuts it; the date
        // stays whole in sight.
        EXPECT_EQ(linha.toolTip(0), linha.text(0));
        EXPECT_EQ(linha.toolTip(1), linha.text(1));
        const QRect data = lista.visualRect(lista.model()->index(i, 1));
        EXPECT_GE(data.left(), 0) << linha.text(0);
        EXPECT_LE(data.right(), lista.viewport()->width() - 1) << linha.text(0);
        EXPECT_GE(data.width(), lista.fontMetrics().horizontalAdvance(linha.text(1)))
            << linha.text(0);
    }
    EXPECT_EQ(tela->ilst, lista.topLevelItem(lista.topLevelItemCount() - 1));
    EXPECT_EQ(tela->lblStatus->text(), tela->ilst->text(0));
    EXPECT_EQ(tela->GTodos->MaxValue(), 24);
    EXPECT_EQ(tela->GTodos->Progress(), 24);

    // A second run starts from an empty list.
    const int linhas = lista.topLevelItemCount();
    dialogs->messages.clear();
    pede(2, saida() + QLatin1Char('/'));
    EXPECT_EQ(textos(dialogs->messages), QStringList{kSucesso});
    EXPECT_EQ(lista.topLevelItemCount(), linhas);

    // A run refused at once leaves nothing of the earlier one in sight.
    dialogs->messages.clear();
    pede(2, root + QStringLiteral("/nao-existe/"));
    EXPECT_EQ(textos(dialogs->messages), QStringList{kPastaInvalida});
    EXPECT_EQ(lista.topLevelItemCount(), 0);
    EXPECT_EQ(tela->GTodos->Progress(), 0);
    EXPECT_EQ(tela->GParte->Progress(), 0);
    EXPECT_TRUE(tela->lblStatus->text().isEmpty());

    // Escape closes the screen once no run goes, as Sair does.
    escape(*tela);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    EXPECT_EQ(principal->activeChild(), nullptr);

    principal->spGeraBimClick();
    tela = frmGerarBimestral;
    ASSERT_FALSE(tela.isNull());
    principal->btnFecharClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tela.isNull());
    principal.reset();
}

// A window of the application shown earlier (before the screen opened, or while it was open) stays
// open beside the main window, which the user comes back to; the screen (the generation screen,
// or a modal dialog of the menu) then closes: the main window, not that window, gets the
// activation back, its focus on one of its controls, where Alt reaches the menu; the window stays
// open.
TEST_F(GenerationScreen, AWindowShownEarlierLeavesTheActivationToTheMainWindowAsTheScreenCloses)
{
    instala();
    const struct
    {
        const char* nome;
        bool antesDaTela; // the window is shown before the screen opens; else while it is open
        bool modal;       // the screen is the modal file parameters dialog
    } casos[] = {{"the generation screen, the window shown before it opened", true, false},
                 {"the generation screen, the window shown while it was open", false, false},
                 {"a modal dialog, the window shown before it opened", true, true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QWidget anterior;
        new QLineEdit(&anterior);
        const auto mostra = [&anterior] {
            anterior.show();
            return QTest::qWaitForWindowActive(&anterior);
        };
        if (caso.antesDaTela) {
            ASSERT_TRUE(mostra());
        }
        auto principal = abrePeloPrincipal();
        ASSERT_FALSE(tela.isNull());
        if (!caso.antesDaTela) {
            ASSERT_TRUE(mostra());
        }
        principal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
        EXPECT_EQ(principal->activeChild(), tela.data());
        tela->edCaminho->setFocus();

        if (caso.modal) {
            bool abriu = false;
            TFrmParamVIZIDArquivos::setExecucaoModal([&abriu](QDialog& dialogo) {
                QTimer::singleShot(0, &dialogo, [&abriu, &dialogo] {
                    abriu = QTest::qWaitForWindowActive(&dialogo);
                    dialogo.reject();
                });
                return dialogo.exec();
            });
            principal->ConfiguraesdosArquivos1->trigger();
            TFrmParamVIZIDArquivos::setExecucaoModal(nullptr);
            EXPECT_TRUE(abriu);
        } else {
            escape(*tela);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(tela.isNull());
            EXPECT_EQ(principal->activeChild(), nullptr);
        }
        EXPECT_TRUE(ficaAtiva(*principal));
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->window(), principal.get());
        EXPECT_TRUE(altChegaAoMenu(*principal));
        EXPECT_TRUE(anterior.isVisible());
    }
}

// How the screen of the runs gets what the start told: made with it, or opened by the main
// window made with it.
enum class AberturaDaTela { ComAvisadas, PelaJanelaPrincipal };

class ScreenOfTheStart : public GenerationScreen, public testing::WithParamInterface<AberturaDaTela>
{
protected:
    RecuperacoesAvisadas avisadas; // what the start told
};

// A run of the screen into the folder whose recovery the start told, finding the same (a hidden
// folder that cannot be recovered), tells its refusal alone.
TEST_P(ScreenOfTheStart, DoesNotTellAgainARecoveryTheStartTold)
{
    instala();
    dmVIZID = moduloVIZID.get();
    const QString oculta = saida() + QStringLiteral("/.vizid-geracao-antiga");
    ASSERT_TRUE(QDir().mkpath(oculta));
    QFile diario(oculta + QStringLiteral("/diario"));
    ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
    diario.write("outra coisa\n");
    diario.close();
    const RecuperacaoPastaSaida recuperacao = recuperaPastaSaida(saida());
    ASSERT_FALSE(avisadas.aviso(recuperacao).isEmpty());

    std::unique_ptr<TfrmPrincipalVIZID2025> principal;
    if (GetParam() == AberturaDaTela::ComAvisadas) {
        tela = new TfrmGerarBimestral(nullptr, nullptr, &avisadas);
        tela->show();
    } else {
        principal = abrePeloPrincipal(&avisadas);
    }
    QCoreApplication::processEvents();
    ASSERT_FALSE(tela.isNull());
    ASSERT_TRUE(dialogs->messages.empty()) << textos(dialogs->messages).join(u'|');

    pede(2, saida());
    ASSERT_EQ(dialogs->messages.size(), 1u) << textos(dialogs->messages).join(u'|');
    const QString& texto = dialogs->messages[0].text;
    EXPECT_FALSE(texto.contains(recuperacao.mensagem())) << texto;
    EXPECT_TRUE(texto.contains(QFileInfo(oculta).fileName())) << texto;
    EXPECT_TRUE(QFileInfo::exists(oculta));
    principal.reset();
}

INSTANTIATE_TEST_SUITE_P(Aberturas, ScreenOfTheStart,
                         testing::Values(AberturaDaTela::ComAvisadas,
                                         AberturaDaTela::PelaJanelaPrincipal),
                         [](const testing::TestParamInfo<AberturaDaTela>& caso) {
                             return caso.param == AberturaDaTela::ComAvisadas
                                        ? "ComAvisadas"
                                        : "PelaJanelaPrincipal";
                         });

TEST_F(GenerationScreen, TheSixthBimesterWithoutTheNextExerciseStillWritesTheFiles)
{
    abre(false);
    pede(6, saida());
    const QStringList mensagens = textos(dialogs->messages);
    ASSERT_EQ(mensagens,
              (QStringList{QStringLiteral("Base de 2026 não encontrada. Arquivo será gerado sem a "
                                          "parte de previsão."),
                           kSucesso}));
    EXPECT_EQ(dmVIZID->ARQUIVO_SIOPE_DESPESA, QStringLiteral("VIZID_DESPESA_2023.XML"));
    EXPECT_EQ(dmVIZID->ARQUIVO_SIOPE_RECEITA, QStringLiteral("VIZID_RECEITA_2024.XML"));
    const QString receita = QStringLiteral("6º_Bimestre_") + kReceita + QStringLiteral(".IMPT");
    EXPECT_EQ(vizidtest::readAll(QDir(saida()).filePath(receita)),
              vizidtest::readAll(
                  QDir(vizidtest::goldenFolder(QStringLiteral("receitas/bimestre6-sem-seguinte")))
                      .filePath(receita)));
    EXPECT_EQ(tela->dmGera().DATA_FINAL, QStringLiteral("31.12.2025"));
    EXPECT_EQ(tela->dmGera().BIMESTRE_REF, QStringLiteral("6º_Bimestre_"));
}

TEST_F(GenerationScreen, StatusLinesFollowTheirCondition)
{
    abre();
    EXPECT_THROW(tela->ESCREVE_ESTATUS(QStringLiteral("A"), QStringLiteral("1"), 0, 0),
                 std::logic_error);
    tela->ESCREVE_ESTATUS(QStringLiteral("A"), QStringLiteral("2"), 0, 0);
    tela->ESCREVE_ESTATUS(QString(), QStringLiteral("1"), 12, 3);
    tela->ESCREVE_ESTATUS(QStringLiteral("B"), QStringLiteral("2"), 0, 0);
    EXPECT_EQ(TfrmGerarBimestral::estadoDaLinha(*tela->ilst), 2);
    tela->ESCREVE_ESTATUS(QString(), QStringLiteral("3"), 0, 0);

    QTreeWidget& lista = *tela->lstStatus;
    ASSERT_EQ(lista.topLevelItemCount(), 2);
    const QTreeWidgetItem& a = *lista.topLevelItem(0);
    EXPECT_EQ(TfrmGerarBimestral::estadoDaLinha(a), 1);
    ASSERT_EQ(a.columnCount(), 4);
    EXPECT_EQ(
        (QStringList{a.text(0), a.text(1), a.text(2), a.text(3)}),
        (QStringList{QStringLiteral("A"), QStringLiteral("12"), hoje(), QStringLiteral("3")}));
    EXPECT_EQ(TfrmGerarBimestral::estadoDaLinha(*lista.topLevelItem(1)), 3);
    EXPECT_EQ(tela->ilst, lista.topLevelItem(1));

    // A run that failed: the generated line is marked not written and loses its columns, which
    // say so in words, as its tooltip does (the disc alone says nothing while the legend is
    // hidden); the line with incorrect data keeps its mark, and the gauges are back at zero.
    ITelaGeracao& comoTela = *tela;
    comoTela.setMaximo(ITelaGeracao::Gauge::Todos, 24);
    comoTela.setProgresso(ITelaGeracao::Gauge::Todos, 24);
    comoTela.setProgresso(ITelaGeracao::Gauge::Parte, 1);
    comoTela.descartaGerados();
    const QString naoGravado = QStringLiteral("Não gravado");
    EXPECT_EQ(TfrmGerarBimestral::estadoDaLinha(a), 4);
    EXPECT_EQ((QStringList{a.text(0), a.text(1), a.text(2), a.text(3)}),
              (QStringList{QStringLiteral("A"), naoGravado, QString(), QString()}));
    EXPECT_EQ(a.toolTip(0), QStringLiteral("A\n") + naoGravado);
    EXPECT_EQ(a.toolTip(1), naoGravado);
    EXPECT_EQ(a.toolTip(2), QString());
    EXPECT_EQ(TfrmGerarBimestral::estadoDaLinha(*lista.topLevelItem(1)), 3);
    EXPECT_FALSE(lista.topLevelItem(1)->toolTip(0).contains(naoGravado));
    EXPECT_EQ(tela->GTodos->Progress(), 0);
    EXPECT_EQ(tela->GParte->Progress(), 0);
}

// Tab goes round the screen's controls and leaves the file list; the arrows move in the list.
TEST_F(GenerationScreen, TabLeavesTheFileList)
{
    abre();
    for (const char* arquivo : {"A", "B", "C"})
        tela->ESCREVE_ESTATUS(QString::fromLatin1(arquivo), QStringLiteral("2"), 0, 0);
    mostraAtiva(*tela);
    std::vector<QWidget*> paradas;
    confereRodadas(*tela, &paradas);
    for (QWidget* w :
         std::initializer_list<QWidget*>{tela->cboReferencia, tela->edCaminho, tela->CheckRel,
                                         tela->lstStatus, tela->btnGeraArq})
        EXPECT_EQ(std::count(paradas.begin(), paradas.end(), w), 1)
            << w->objectName().toStdString();
    confereOrdemDeLeitura(*tela);
    // The entity's row, hidden at design time, takes its place when shown.
    tela->grpEntidade->show();
    tela->btnVisualizar->show();
    QCoreApplication::processEvents();
    confereOrdemDeLeitura(*tela);
}

// The file list shows where the focus is while it is still empty, and once it lists files.
TEST_F(GenerationScreen, TheFileListShowsTheFocusEmptyOrNot)
{
    abre();
    mostraAtiva(*tela);
    ASSERT_EQ(tela->lstStatus->topLevelItemCount(), 0);
    confereMarcaDoFoco(*tela->lstStatus, *tela->edCaminho);
    tela->ESCREVE_ESTATUS(QStringLiteral("A"), QStringLiteral("2"), 0, 0);
    confereMarcaDoFoco(*tela->lstStatus, *tela->edCaminho);
}

// No button of the screen is the default: Enter on a control that is not a button (the bimester
// box, the folder, the check box, the file list) presses none; on a button it presses that one.
TEST_F(GenerationScreen, EnterPressesOnlyTheFocusedButton)
{
    abre();
    tela->ESCREVE_ESTATUS(QStringLiteral("A"), QStringLiteral("2"), 0, 0);
    mostraAtiva(*tela);
    for (QPushButton* botao : tela->findChildren<QPushButton*>())
        EXPECT_FALSE(botao->isDefault() || botao->autoDefault()) << nomeDoControle(botao);
    tela->cboReferencia->setFocus();
    ASSERT_TRUE(tabAte(*tela, tela->btnGeraArq));
    enter(*tela, kTeclasEnter[0]);
    // The request without a bimester stops at once with its message.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("Escolha o Bimestre de Referência !"));
    confereEnterForaDosBotoes(*tela, nullptr);
}

// The error list reads top to bottom, and Enter in its memo presses neither of its buttons.
TEST_F(GenerationScreen, TheErrorListIsReadInOrderAndEnterInTheMemoPressesNoButton)
{
    TFrmErros erros;
    erros.Memo1->setPlainText(QStringLiteral("PROBLEMA"));
    mostraAtiva(erros);
    confereOrdemDeLeitura(erros);
    confereEnterForaDosBotoes(erros, nullptr);
    EXPECT_TRUE(erros.isVisible());
}

// On a narrow screen the file name gives way: the date of every line stays whole within the
// list, and a name the column cuts shows whole in its tooltip.
TEST_F(GenerationScreen, TheDateStaysInSightOnANarrowScreen)
{
    abre();
    const QString despesa = QStringLiteral("Demonstrativo das Despesas com Ações e Serviços "
                                           "Públicos de Saúde por Subfunção e Fonte - 301");
    ITelaGeracao& linhas = *tela;
    for (const QString& nome : {kReceita, kRemuneracao, despesa}) {
        linhas.adicionaStatus(nome);
        linhas.subItemStatus(hoje());
    }
    QTreeWidget& lista = *tela->lstStatus;
    for (const int largura : {1280, 1024, 800}) {
        tela->resize(largura, 600);
        QCoreApplication::processEvents();
        for (int i = 0; i < lista.topLevelItemCount(); ++i) {
            const QTreeWidgetItem& linha = *lista.topLevelItem(i);
            const QRect data = lista.visualRect(lista.model()->index(i, 1));
            EXPECT_GE(data.left(), 0) << largura;
            EXPECT_LE(data.right(), lista.viewport()->width() - 1) << largura;
            EXPECT_GE(data.width(), lista.fontMetrics().horizontalAdvance(linha.text(1)))
                << largura;
            EXPECT_EQ(linha.toolTip(0), linha.text(0));
        }
    }
}

TEST_F(GenerationScreen, ErrorEntriesOfOtherKindsLeaveTheMemoAlone)
{
    abre();
    tela->ESCREVE_ERRO(QStringLiteral("Conta sem código"), QStringLiteral("P"));
    tela->ESCREVE_ERRO(QStringLiteral("Relacione a conta"), QStringLiteral("S"));
    const QString preenchido = tela->Memo1->toPlainText();
    for (const char* tipo : {"X", "p", "", "PS"})
        tela->ESCREVE_ERRO(QStringLiteral("ignorada"), QString::fromLatin1(tipo));
    EXPECT_EQ(tela->Memo1->toPlainText(), preenchido);
    EXPECT_EQ(
        preenchido,
        QStringLiteral("====================== PROBLEMA ===================================\n"
                       "Conta sem código\n"
                       "SOLUCAO: ----------------------------------------------------------\n"
                       "Relacione a conta\n"
                       "-------------------------------------------------------------------\n"));
}

TEST_F(GenerationScreen, PrintingTheReportsLocksTheExportBoxes)
{
    abre();
    tela->chReceitas->setChecked(false);
    tela->CheckRel->setChecked(true);
    for (QCheckBox* exporta : {tela->chReceitas, tela->chDespesas}) {
        EXPECT_TRUE(exporta->isChecked()) << exporta->objectName();
        EXPECT_FALSE(exporta->isEnabled()) << exporta->objectName();
    }
    tela->CheckRel->setChecked(false);
    for (QCheckBox* exporta : {tela->chReceitas, tela->chDespesas})
        EXPECT_TRUE(exporta->isEnabled()) << exporta->objectName();
}

TEST_F(GenerationScreen, TheFolderChooserEndsTheFolderWithTheSeparator)
{
    abre();
    tela->edCaminho->setText(QStringLiteral("/antes/"));
    tela->btnAbrir->click(); // cancelled
    EXPECT_EQ(tela->edCaminho->text(), QStringLiteral("/antes/"));
    dialogs->folderAnswers = {saida()};
    tela->btnAbrir->click();
    EXPECT_EQ(tela->edCaminho->text(), saida() + QLatin1Char('/'));
    ASSERT_EQ(dialogs->folderRequests.size(), 2u);
    EXPECT_EQ(dialogs->folderRequests[0].title, QStringLiteral("Selecione o Diretório"));
    EXPECT_EQ(dialogs->folderRequests[0].start, QStringLiteral("/antes/"));
}

// The error list shows a copy of the screen's memo; its report carries the entity's header on
// every page and the memo's lines.
TEST_F(GenerationScreen, TheErrorListShowsAndPrintsTheMemo)
{
    abre();
    for (int i = 1; i <= 150; ++i)
        tela->ESCREVE_ERRO(QStringLiteral("Linha %1 do problema").arg(i), QStringLiteral("P"));
    const QString pdf = root + QStringLiteral("/erros.pdf");
    rpt::DestinoPdf destino(pdf);
    QString copia;
    TfrmGerarBimestral::setExecucaoModal([&](QDialog& janela) {
        auto& erros = dynamic_cast<TFrmErros&>(janela);
        copia = erros.Memo1->toPlainText();
        EXPECT_EQ(erros.windowTitle(), QStringLiteral("Relatório de Inconsistência"));
        erros.setDestino(&destino);
        erros.BitBtn1->click();
        EXPECT_EQ(erros.lblExercicio, QStringLiteral("Exercício: 2025"));
        return int(QDialog::Rejected);
    });
    tela->btnVisualizar->click();
    EXPECT_EQ(copia, tela->Memo1->toPlainText());
    EXPECT_EQ(FrmErros, nullptr);

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const qsizetype paginas = texto.count(QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
    ASSERT_GE(paginas, 2) << texto;
    EXPECT_EQ(texto.count(QStringLiteral("Exercício: 2025")), paginas);
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de %1").arg(paginas))) << texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas))) << texto;
    for (const char* linha : {"Linha 1 do problema", "Linha 150 do problema"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(linha))) << linha;
}

} // namespace
