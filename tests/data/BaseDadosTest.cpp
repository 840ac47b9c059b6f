/*
 * Runs the creation of the two data modules against real database files and a TALV.INI laid out in
 * a scratch folder. Each test installs the files, may damage or change them, and then creates the
 * modules, the code tables' module first and the exercise's module after it. A good installation
 * must connect without a message; an unusable file must show one error box and end the program by
 * exception. Other failures, such as a wrong year or a registry of two entities, must come out as
 * ordinary exceptions and leave the program running.
 */
#include "StartupFixture.h"

#include "common/AppException.h"
#include "data/ConfigPaths.h"
#include "data/Encerramento.h"
#include "data/TfrmAppException.h"
#include "platform/db/Statement.h"
#include "support/QtPrinters.h"

#include <QFileInfo>

#include <functional>

// The verification object is not part of this program yet; the accessor only needs a type.
class TVerificacoesCadastro
{
};

namespace {

TEST_F(StartupTest, ConnectsTheExerciseAndTheCodeTables)
{
    // Empty braces install the complete set: the exercise, the next exercise and the code tables.
    install({});
    start();
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_TRUE(dm->Conexao.connected());
    EXPECT_TRUE(dm->ConexaoPCASP.connected());
    EXPECT_TRUE(dm->Conexao.params().path.endsWith(QLatin1String("/dados/ARQ2025/TALV2025.FDB")));
    EXPECT_EQ(dm->Conexao.params().user, QStringLiteral("MNHAWMO1"));
    ASSERT_TRUE(dm->PCASP_OBJ);
    ASSERT_TRUE(dmPCASP->PCASP_OBJ);
    // Each module has a translation object of its own; sharing one would tie it to a single
    // module's connection.
    EXPECT_NE(dm->PCASP_OBJ, dmPCASP->PCASP_OBJ);
    EXPECT_EQ(dm->PCASP_OBJ->UF_RECEITA(), QStringLiteral("MG"));
    EXPECT_EQ(dm->Cadcli->Exercicio(), QStringLiteral("2025"));
    // With this registry the filter is empty, so a query gets no WHERE from it.
    EXPECT_EQ(dm->Cadcli->FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")), QString());
    EXPECT_TRUE(TCE_MG());
    EXPECT_FALSE(TCE_SP());

    // The next exercise connects when first used.
    EXPECT_FALSE(dm->ConexaoSeg.connected());
    EXPECT_TRUE(dm->ConexaoSeg.open());
    fb::Statement year(dm->ConexaoSeg, QStringLiteral("select MEXER from CADCLI"));
    ASSERT_TRUE(year.fetch());
    EXPECT_EQ(year.value(0).toString(), QStringLiteral("2026"));
}

// The box keeps its text and names, on its next line, the file and what is wrong with it.
TEST_F(StartupTest, UnusableFilesEndTheProgramAfterTheirMessage)
{
    // The carriage return that ends the text puts the file's detail on a line of its own.
    const QString exercise =
        QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r");
    const QString codeTables =
        QStringLiteral("Base de Dados do PCASP (TCE_PCASP.FDB) não encontrada na pasta TABDEF!!! "
                       "O Sistema será finalizado.\r");
    // The assertion inside the lambda leaves only the lambda, so a failed cut is reported and the
    // case goes on.
    const auto cutTo = [](const QString& path, qint64 size) {
        QFile file(path);
        ASSERT_TRUE(file.resize(size)) << path;
    };
    // Each row gives what is installed, what is then spoilt and the exact text expected. A missing
    // file, a file without a usable key and a damaged database are told apart; a database of zero
    // bytes counts as damaged, not as missing, and a blank Ano reads the same as an absent one.
    const struct
    {
        const char* name;
        // In order: the exercise, the next exercise and the code tables.
        Parts parts;
        std::function<void()> spoil; // null: the parts alone
        QString text;                // "{T}" the scratch folder
    } cases[] = {
        {"no exercise database",
         {false, true, true},
         nullptr,
         exercise + "{T}/dados/ARQ2025/TALV2025.FDB: não encontrado"},
        {"no code tables",
         {true, true, false},
         nullptr,
         codeTables + "{T}/dados/TABDEF/TCE_PCASP.FDB: não encontrado"},
        {"no TALV.INI",
         {},
         [&] { QFile::remove(root + "/exe/TALV.INI"); },
         exercise + "{T}/exe/TALV.INI: não encontrado"},
        {"an empty TALV.INI",
         {},
         [&] { writeTalvIni({}); },
         exercise + "{T}/exe/TALV.INI: sem a chave Ano"},
        {"a blank Ano",
         {},
         [&] { writeTalvIni("[TALV]\r\nAno=\r\nCaminho_Base_Dados={T}/dados/\r\n"); },
         exercise + "{T}/exe/TALV.INI: sem a chave Ano"},
        {"a cut exercise database",
         {},
         [&] { cutTo(exercisePath(), QFileInfo(exercisePath()).size() / 2); },
         exercise + "{T}/dados/ARQ2025/TALV2025.FDB: danificado"},
        {"code tables of zero bytes",
         {},
         [&] { cutTo(root + "/dados/TABDEF/TCE_PCASP.FDB", 0); },
         codeTables + "{T}/dados/TABDEF/TCE_PCASP.FDB: danificado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left, so that a part this case does not install is really
        // absent.
        QDir(root + QStringLiteral("/dados")).removeRecursively();
        install(c.parts);
        // Spoiling comes after the installation, which supplies the files to be cut, and before
        // the modules read them.
        if (c.spoil)
            c.spoil();
        dialogs->messages.clear();
        // The code tables' module is created without complaint even when its file is unusable; the
        // failure appears only when Tdm is created.
        modulePCASP = std::make_unique<TdmPCASP>();
        EXPECT_THROW(module = std::make_unique<Tdm>(), ProgramaEncerrado);
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("Erro na Base de Dados"));
        EXPECT_EQ(dialogs->messages[0].icon, ui::Icon::Error);
        // Works on a copy, because replace changes the string in place and the table is constant.
        EXPECT_EQ(dialogs->messages[0].text, QString(c.text).replace(QLatin1String("{T}"), root));
        // The constructor threw before the assignment, so the pointer must still be empty.
        EXPECT_FALSE(module);
    }
}

// A second run, or the suite holding the exercise open, is told as such.
TEST_F(StartupTest, AnExerciseHeldByAnotherProgramIsSaidToBeInUse)
{
    if (OtherProgramHolding::program().isEmpty())
        GTEST_SKIP() << "isql-fb (package firebird3.0-utils) is not installed to hold the database";
    install({});
    // The holder has to have the file open before Tdm tries it, and lives until the end of the
    // test so that the file stays held.
    OtherProgramHolding other(exercisePath());
    ASSERT_TRUE(other.holding()) << other.output();
    modulePCASP = std::make_unique<TdmPCASP>();
    EXPECT_THROW(module = std::make_unique<Tdm>(), ProgramaEncerrado);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será "
                             "finalizado.\r") +
                  exercisePath() + QStringLiteral(": em uso por outro programa"));
}

TEST_F(StartupTest, ATalvIniSavedAsUtf8NamesTheExercise)
{
    install({});
    // The three escapes are separate characters. They form the UTF-8 byte order mark only when
    // each is written as one byte, and the section name must be found right after them.
    writeTalvIni(
        QStringLiteral("\xEF\xBB\xBF[TALV]\r\nAno=2025\r\nCaminho_Base_Dados={T}/dados/\r\n"));
    start();
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(dm->Conexao.params().path, exercisePath());
}

// A year in TALV.INI that is no number, or no year of four digits, reaches the user through the
// global handler as the failure it is, not as a missing database.
TEST_F(StartupTest, AYearThatIsNoFourDigitNumberIsReportedAsSuch)
{
    struct Handler
    {
        // Lets the start-up install the real handler itself; the destructor takes back both the
        // installer and the handler, also when an assertion leaves the test early.
        Handler() { setExceptionHandlerInstaller(&instalaTratamentoExcecao); }
        ~Handler()
        {
            setExceptionHandlerInstaller(nullptr);
            setEventoExcecaoAplicacao(nullptr);
        }
    } handler;
    // "abc" fails at the conversion to a number, while "25" converts and is refused for its
    // length; the two take different message paths.
    const struct
    {
        const char* ano;
        const char* text; // "{T}" the scratch folder
    } cases[] = {
        {"abc", "Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                "permitida! O seguinte Erro Ocorreu:'abc' is not a valid integer value\rChave Ano "
                "da seção TALV de {T}/exe/TALV.INI"},
        {"25", "O seguinte erro ocorreu...\rErro:A chave Ano da seção TALV de {T}/exe/TALV.INI "
               "deve ter um ano de quatro dígitos; encontrado: \"25\"."},
    };
    install({});
    for (const auto& c : cases) {
        writeTalvIni(QStringLiteral("[TALV]\r\nAno=%1\r\nCaminho_Base_Dados={T}/dados/\r\n")
                         .arg(QLatin1String(c.ano)));
        dialogs->messages.clear();
        // Clears the handler left by the previous case, so that the check below proves this
        // start-up installed it before it failed.
        setEventoExcecaoAplicacao(nullptr);
        modulePCASP = std::make_unique<TdmPCASP>();
        try {
            module = std::make_unique<Tdm>();
            // Reaching this line means the constructor accepted the year.
            ADD_FAILURE() << c.ano << " was taken for a year";
        } catch (const ProgramaEncerrado&) {
            ADD_FAILURE() << c.ano << " ended the program";
        } catch (...) {
            // As the main block does with a failure of the start-up.
            ASSERT_TRUE(eventoExcecaoAplicacao()) << c.ano;
            // The handler gets the exception while it is still being handled, since
            // current_exception is null outside a catch block.
            eventoExcecaoAplicacao()(std::current_exception());
        }
        EXPECT_FALSE(module) << c.ano;
        // A failed creation must not leave the global pointer aimed at a module that no longer
        // exists.
        EXPECT_EQ(dm, nullptr) << c.ano;
        ASSERT_EQ(dialogs->messages.size(), 1u) << c.ano;
        EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("Atenção")) << c.ano;
        EXPECT_EQ(dialogs->messages[0].icon, ui::Icon::Information) << c.ano;
        EXPECT_EQ(dialogs->messages[0].text,
                  QString::fromUtf8(c.text).replace(QLatin1String("{T}"), root))
            << c.ano;
    }
}

TEST_F(StartupTest, AMissingNextExerciseIsSilent)
{
    // Leaves out the next exercise alone.
    install({true, false, true});
    start();
    // A failed open answers false instead of throwing or showing a box, so a caller can go on
    // without the next year.
    EXPECT_FALSE(dm->ConexaoSeg.open());
    EXPECT_FALSE(dm->ConexaoSeg.connected());
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(StartupTest, ARegistryOfTwoEntitiesStopsTheCreation)
{
    install({});
    {
        // The inner scope closes this connection before Tdm opens the same file.
        fb::Connection c(testsupport::embedded(exercisePath()));
        c.open();
        fb::Statement(
            c, QStringLiteral(
                   "insert into CADCLI (DB, MEXER, EST, CGC) values (2, '2025', 'MG', '99')"))
            .execute();
    }
    modulePCASP = std::make_unique<TdmPCASP>();
    try {
        module = std::make_unique<Tdm>();
        FAIL() << "the translation object must refuse the registry";
    } catch (const AppException& e) {
        // The start-up must fail with this very message, as an AppException and not as an end of
        // the program.
        EXPECT_EQ(e.message(), kPCASPSemDB);
    }
}

TEST_F(StartupTest, ParametersAndHelpers)
{
    install({});
    start();
    EXPECT_EQ(dm->RETORNA_PARAMETRO(QStringLiteral("VIZID"), QStringLiteral("RESPONSAVEL")),
              QStringLiteral("Maria da Conceição Silva"));
    EXPECT_EQ(dm->RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("HABIL_FONRO")),
              QStringLiteral("N"));
    // A name that is not in the table gives an empty string, not an error.
    EXPECT_EQ(dm->RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("NADA")), QString());
    // Every dot goes, not just the first, and a text without dots comes back unchanged.
    EXPECT_EQ(Tdm::tiraponto(QStringLiteral("1.2.3")), QStringLiteral("123"));
    EXPECT_EQ(Tdm::tiraponto(QStringLiteral("123")), QStringLiteral("123"));
}

TEST_F(StartupTest, TheVerificationObjectIsMadeOnce)
{
    install({});
    start();
    int made = 0;
    VerificacaoArgs seen;
    seen.db = 0; // the factory's call must give -1
    // The factory can be set after start() because the object is made on first use, not with the
    // module.
    Tdm::setVerificacaoFactory([&](const VerificacaoArgs& args) {
        ++made;
        seen = args;
        return std::make_shared<TVerificacoesCadastro>();
    });
    TVerificacoesCadastro* first = dm->clVerificacoesCadastro();
    // The second call must return the kept object; the counter below confirms that the factory did
    // not run again.
    EXPECT_EQ(dm->clVerificacoesCadastro(), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(seen.db, -1);
    EXPECT_TRUE(seen.strConnPCASP.endsWith(QLatin1String("TABDEF/TCE_PCASP.FDB")));
    EXPECT_TRUE(seen.strConn.endsWith(QLatin1String("ARQ2025/TALV2025.FDB")));
    // The factory is static and its lambda refers to locals of this test, so it has to be removed
    // before they go out of scope.
    Tdm::setVerificacaoFactory(nullptr);
}

} // namespace
