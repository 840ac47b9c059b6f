/*
 * Checks the correction that moves continued extra commitments to their current form, working on
 * two database files: the exercise and the one of the year before. The set-up builds a complete
 * chain between them, and each test breaks one link or changes the status before running corrige.
 * Outcomes are read from the returned Resultado, from the object's fields and from the database
 * through a separate connection. A last group tests, without any database, how the previous file's
 * path is derived.
 */
#include "VerificacaoFixture.h"

#include "support/TestDatabases.h"
#include "verification/CorrecaoEmpenhoExtra.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using correcaoextra::Situacao;

// Columns of the production database that the correction reads and the sample schema lacks.
const std::initializer_list<const char*> kColunas = {
    "ALTER TABLE EXTRA ADD EXTRA_ANT INTEGER",
    "ALTER TABLE DESPES ADD VAPAG NUMERIC(15,2) DEFAULT 0",
    "ALTER TABLE DESPES ADD ANULA NUMERIC(15,2) DEFAULT 0",
};

// Two continuations (50001, 50002) on form 7999 whose previous commitments (40001, 40002) sit
// on the extra forms 801 and 802; the current forms 7001 and 7002 continue those extra forms.
class CorrecaoEmpenhoExtraTest : public VerificacaoTest
{
protected:
    // The data forms this chain for 50001: PKEMPE 40001, its previous form 6001, extra form 801,
    // the EXTRA row whose EXTRA_ANT is 801 (form 901), and the current form 7001 that points to
    // 901. The chain for 50002 runs the same way through 40002, 6002, 802 and 902 to 7002.
    void SetUp() override
    {
        VerificacaoTest::SetUp();
        // The columns must exist before the inserts below, which name EXTRA_ANT.
        executa(kColunas);
        // Clearing PKEMPE on the sample's own commitments leaves the two inserted ones as the only
        // continuations, so the expected count of two moves holds.
        executa({"UPDATE DESPES SET PKEMPE = NULL",
                 "INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA, EXTRA_ANT) VALUES (90001, 1, "
                 "1, 901, 801)",
                 "INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA, EXTRA_ANT) VALUES (90002, 1, "
                 "1, 902, 802)",
                 "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA) VALUES (1, "
                 "7001, 1, 'S', '218810101', 901)",
                 "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA) VALUES (1, "
                 "7002, 1, 'S', '218810101', 902)",
                 "INSERT INTO DESPES (PKEMP, DB, FICHA, NEMPG, TPEM, VADEM, PKEMPE) VALUES "
                 "(50001, 1, 7999, 501, 'EX', 100, 40001)",
                 "INSERT INTO DESPES (PKEMP, DB, FICHA, NEMPG, TPEM, VADEM, PKEMPE) VALUES "
                 "(50002, 1, 7999, 502, 'EX', 100, 40002)"});
        // The previous exercise: the exercise's path with the year before in the folder and
        // in the file name.
        anterior = root + QStringLiteral("/dados/ARQ2024/TALV2024.FDB");
        // QFile::copy does not create folders, so the 2024 folder has to be made first. A failed
        // ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(anterior).path()));
        const QString copia =
            testsupport::copyFixture(testsupport::Fixture::Accounting2025, pasta.path());
        ASSERT_TRUE(QFile::copy(copia, anterior));
        executaAnterior(kColunas);
        // Both previous commitments still have something open: 40001 has 100 - 0 - 0 = 100, and
        // 40002 has 100 - 30 - 10 = 60. The partly paid one shows that a payment alone does not
        // block the move.
        executaAnterior({"INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA) VALUES (80001, 1, 1, "
                         "801)",
                         "INSERT INTO EXTRA (PK_EXTRA, DB, EMPRESA, EXTRA) VALUES (80002, 1, 1, "
                         "802)",
                         "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA) "
                         "VALUES (1, 6001, 1, 'S', '218810101', 801)",
                         "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, BALCO, FICHA_EXTRA) "
                         "VALUES (1, 6002, 1, 'S', '218810101', 802)",
                         "INSERT INTO DESPES (PKEMP, DB, FICHA, NEMPG, TPEM, VADEM, VAPAG, ANULA) "
                         "VALUES (40001, 1, 6001, 401, 'EX', 100, 0, 0)",
                         "INSERT INTO DESPES (PKEMP, DB, FICHA, NEMPG, TPEM, VADEM, VAPAG, ANULA) "
                         "VALUES (40002, 1, 6002, 402, 'EX', 100, 30, 10)"});
    }

    // The connection is local to the call, so tests can go on to rename or delete the file or let
    // corrige open it.
    void executaAnterior(std::initializer_list<const char*> sqls)
    {
        fb::Connection conexao(testsupport::embedded(anterior));
        conexao.open();
        for (const char* sql : sqls)
            fb::Statement(conexao, QString::fromUtf8(sql)).execute();
    }

    // Read through an attachment of its own, so only what was committed shows.
    QVariant le(const QString& sql)
    {
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        fb::Statement st(conexao, sql);
        // A query without rows gives a null value, just as a NULL column does, so isNull() alone
        // cannot tell the two apart.
        return st.fetch() ? st.value(0) : QVariant();
    }
    QVariant situacao() { return le(QStringLiteral("SELECT CORR_EXTRA FROM CADCLI")); }
    // A missing row or a NULL form becomes 0 here, which equals none of the forms the tests
    // expect.
    int ficha(int pkemp)
    {
        return le(QStringLiteral("SELECT FICHA FROM DESPES WHERE PKEMP = ") +
                  QString::number(pkemp))
            .toInt();
    }

    // Holds the fresh fixture copy from which the previous exercise's file is made.
    testsupport::ScratchFolder pasta;
    // Path of the previous exercise's file, set in SetUp; tests remove or rename the file through
    // it.
    QString anterior;
};

TEST_F(CorrecaoEmpenhoExtraTest, MovesEveryContinuationAndMarksTheRegistryInOneCommit)
{
    executa({"UPDATE CADCLI SET CORR_EXTRA = NULL"});
    TVerificacoesCadastro& v = cria();
    const correcaoextra::Resultado r = correcaoextra::corrige(v);
    EXPECT_EQ(r.situacao, Situacao::Corrigido);
    EXPECT_EQ(r.movidos, 2);
    EXPECT_TRUE(r.linhas.isEmpty());
    EXPECT_EQ(ficha(50001), 7001);
    EXPECT_EQ(ficha(50002), 7002);
    // Checked in the table and, below, in the object, since corrige updates both.
    EXPECT_EQ(situacao().toString(), QStringLiteral("C"));
    // Refreshed, so a second run in the same life does nothing.
    EXPECT_EQ(v.CORR_EXTRA, QStringLiteral("C"));
    EXPECT_EQ(correcaoextra::corrige(v).situacao, Situacao::NaoExecutada);
}

TEST_F(CorrecaoEmpenhoExtraTest, WithAnEntityNumberTheStatusStatementsCarryIt)
{
    // Built by hand instead of through cria(), so that the entity number can be set in the
    // arguments first. It is 1 because the inserted rows carry DB 1.
    VerificacaoArgs args = argumentos();
    args.db = 1;
    verificacao = std::make_unique<TVerificacoesCadastro>(args);
    EXPECT_EQ(correcaoextra::corrige(*verificacao).situacao, Situacao::Corrigido);
    EXPECT_EQ(situacao().toString(), QStringLiteral("C"));
    EXPECT_EQ(ficha(50001), 7001);
}

// Each case leaves the continuations where they are and clears the status.
struct CasoNadaMovido
{
    // Used as the test's name suffix, so it must be unique and made of letters, digits or
    // underscores. The test body also compares it with JaNaFicha.
    const char* nome;
    const char* sqlAnterior; // on the previous exercise
    const char* sqlAtual;    // on the exercise
};

class NadaMovidoTest : public CorrecaoEmpenhoExtraTest,
                       public testing::WithParamInterface<CasoNadaMovido>
{
};

TEST_P(NadaMovidoTest, LeavesTheCommitmentsAndClearsTheStatus)
{
    const CasoNadaMovido& caso = GetParam();
    // Without 40002 in the previous exercise, 50002 has nothing to continue, so the outcome rests
    // on 50001 and on the change the case makes.
    executaAnterior({caso.sqlAnterior, "DELETE FROM DESPES WHERE PKEMP = 40002"});
    // X is a status that does not stop the run, and starting from a value makes the clearing
    // visible. It is stored before cria(), because the object takes its status from the table when
    // created.
    executa({caso.sqlAtual, "UPDATE CADCLI SET CORR_EXTRA = 'X'"});
    TVerificacoesCadastro& v = cria();
    const correcaoextra::Resultado r = correcaoextra::corrige(v);
    EXPECT_EQ(r.situacao, Situacao::NadaMovido);
    EXPECT_TRUE(r.linhas.isEmpty());
    // In JaNaFicha the commitment was put on 7001 beforehand, so staying where it is means 7001
    // there and 7999 in the other cases.
    EXPECT_EQ(ficha(50001),
              QString::fromLatin1(caso.nome) == QLatin1String("JaNaFicha") ? 7001 : 7999);
    EXPECT_TRUE(situacao().isNull());
    EXPECT_TRUE(v.CORR_EXTRA.isEmpty());
}

// Each case breaks one condition for a move: the previous form is not extra, its account starts
// with 3211 or 3237, nothing is left open (100 paid, or 60 paid + 40 annulled = 100), the value is
// zero, or the commitment is already on the target form. Both statements are run in every case, so
// the side that needs no change gets an update on PKEMP 0, which touches none of the commitments
// under test.
INSTANTIATE_TEST_SUITE_P(
    Controles, NadaMovidoTest,
    testing::Values(
        CasoNadaMovido{"FichaOrcamentaria", "UPDATE DESDIS SET EXTRA = 'N' WHERE FICHA = 6001",
                       "UPDATE DESPES SET HISTORICO = NULL WHERE PKEMP = 0"},
        CasoNadaMovido{"Conta3211", "UPDATE DESDIS SET BALCO = '321110101' WHERE FICHA = 6001",
                       "UPDATE DESPES SET HISTORICO = NULL WHERE PKEMP = 0"},
        CasoNadaMovido{"Conta3237", "UPDATE DESDIS SET BALCO = '323710101' WHERE FICHA = 6001",
                       "UPDATE DESPES SET HISTORICO = NULL WHERE PKEMP = 0"},
        CasoNadaMovido{"TodoPago", "UPDATE DESPES SET VAPAG = 100 WHERE PKEMP = 40001",
                       "UPDATE DESPES SET HISTORICO = NULL WHERE PKEMP = 0"},
        CasoNadaMovido{"PagoEAnulado",
                       "UPDATE DESPES SET VAPAG = 60, ANULA = 40 WHERE PKEMP = 40001",
                       "UPDATE DESPES SET HISTORICO = NULL WHERE PKEMP = 0"},
        CasoNadaMovido{"ValorZero", "UPDATE DESPES SET VADEM = 0 WHERE PKEMP = 40001",
                       "UPDATE DESPES SET HISTORICO = NULL WHERE PKEMP = 0"},
        CasoNadaMovido{"JaNaFicha", "UPDATE DESPES SET HISTORICO = NULL WHERE PKEMP = 0",
                       "UPDATE DESPES SET FICHA = 7001 WHERE PKEMP = 50001"}),
    [](const testing::TestParamInfo<CasoNadaMovido>& info) { return info.param.nome; });

// Years and statuses at which the step does not run: nothing is read or written.
struct CasoNaoExecuta
{
    const char* nome;
    const char* ano;
    // Value placed in the object; the table gets Z instead, or NULL when this is nullptr.
    const char* status; // nullptr: NULL
};

class NaoExecutaTest : public CorrecaoEmpenhoExtraTest,
                       public testing::WithParamInterface<CasoNaoExecuta>
{
};

TEST_P(NaoExecutaTest, TouchesNothing)
{
    const CasoNaoExecuta& caso = GetParam();
    TVerificacoesCadastro& v = cria();
    // The year and the status are overwritten after creation, because cria() fills the object from
    // its own arguments and from the table.
    v.Mexer = QString::fromLatin1(caso.ano);
    executa({caso.status ? "UPDATE CADCLI SET CORR_EXTRA = 'Z'"
                         : "UPDATE CADCLI SET CORR_EXTRA = NULL"});
    // The object says C or V while the table says Z, so a refusal comes from the object's field
    // and not from a new read of the table.
    v.CORR_EXTRA = caso.status ? QString::fromLatin1(caso.status) : QString();
    EXPECT_EQ(correcaoextra::corrige(v).situacao, Situacao::NaoExecutada);
    EXPECT_EQ(ficha(50001), 7999);
    EXPECT_EQ(situacao().isNull(), caso.status == nullptr);
}

// 2011 is refused for its year although the status is NULL; the other two have a valid year and
// are refused for their status.
INSTANTIATE_TEST_SUITE_P(Controles, NaoExecutaTest,
                         testing::Values(CasoNaoExecuta{"Exercicio2011", "2011", nullptr},
                                         CasoNaoExecuta{"StatusC", "2025", "C"},
                                         CasoNaoExecuta{"StatusV", "2025", "V"}),
                         [](const testing::TestParamInfo<CasoNaoExecuta>& info) {
                             return info.param.nome;
                         });

TEST_F(CorrecaoEmpenhoExtraTest, ObjectCreatedWithAStoredStatusDoesNotRun)
{
    // Here the status reaches the object through the table, so the update has to come before
    // cria().
    executa({"UPDATE CADCLI SET CORR_EXTRA = 'V'"});
    TVerificacoesCadastro& v = cria();
    EXPECT_EQ(correcaoextra::corrige(v).situacao, Situacao::NaoExecutada);
    EXPECT_EQ(situacao().toString(), QStringLiteral("V"));
    EXPECT_EQ(ficha(50001), 7999);
}

TEST_F(CorrecaoEmpenhoExtraTest, WithoutThePreviousDatabaseClearsTheStatusWithoutALine)
{
    ASSERT_TRUE(QFile::remove(anterior));
    executa({"UPDATE CADCLI SET CORR_EXTRA = 'X'"});
    const correcaoextra::Resultado r = correcaoextra::corrige(cria());
    // A missing previous file is an outcome of its own, not an error: the status is cleared, but
    // no line is reported.
    EXPECT_EQ(r.situacao, Situacao::SemBaseAnterior);
    EXPECT_TRUE(r.linhas.isEmpty());
    EXPECT_TRUE(situacao().isNull());
    EXPECT_EQ(ficha(50001), 7999);
}

TEST_F(CorrecaoEmpenhoExtraTest, AFailingMoveRollsBackEveryMoveAndLeavesItRetriable)
{
    // The trigger refuses only form 7002, so the move of 50001 to 7001 would succeed by itself.
    // Finding 50001 still on 7999 afterwards shows that both moves share one transaction.
    executa({"CREATE EXCEPTION E_TESTE_FICHA 'ficha recusada'",
             "CREATE TRIGGER T_TESTE_FICHA FOR DESPES ACTIVE BEFORE UPDATE AS BEGIN IF (NEW.FICHA "
             "= 7002) THEN EXCEPTION E_TESTE_FICHA; END"});
    TVerificacoesCadastro& v = cria();
    const correcaoextra::Resultado r = correcaoextra::corrige(v);
    EXPECT_EQ(r.situacao, Situacao::Erro);
    EXPECT_EQ(r.linhas, QStringList{correcaoextra::kErroCorrecao});
    EXPECT_EQ(ficha(50001), 7999);
    EXPECT_EQ(ficha(50002), 7999);
    EXPECT_TRUE(situacao().isNull());
    // Once the cause is gone, the next run moves both.
    executa({"DROP TRIGGER T_TESTE_FICHA"});
    // The same object is used again: the failed run left neither C nor V in it, so the retry is
    // not refused.
    EXPECT_EQ(correcaoextra::corrige(v).situacao, Situacao::Corrigido);
    EXPECT_EQ(ficha(50002), 7002);
}

TEST_F(CorrecaoEmpenhoExtraTest, AYearThatIsNotANumberGivesTheErrorLine)
{
    executa({"UPDATE CADCLI SET CORR_EXTRA = 'X'"});
    TVerificacoesCadastro& v = cria();
    // The year is converted to a number to get the year before; 20x5 does not convert, and that
    // ends in the same error line as a failed move.
    v.Mexer = QStringLiteral("20x5");
    const correcaoextra::Resultado r = correcaoextra::corrige(v);
    EXPECT_EQ(r.linhas, QStringList{correcaoextra::kErroCorrecao});
    EXPECT_TRUE(situacao().isNull());
}

TEST_F(CorrecaoEmpenhoExtraTest, APreviousFileInTheExercisesFolderIsNotThePreviousDatabase)
{
    // ARQ2025/TALV2024.FDB: only the file name carries the year before, so it is not looked at.
    const QString naPastaAtual = root + QStringLiteral("/dados/ARQ2025/TALV2024.FDB");
    // The rename empties the 2024 folder. The year is replaced in folder and file name alike, so
    // the path looked for is ARQ2024/TALV2024.FDB, which no longer exists.
    ASSERT_TRUE(QFile::rename(anterior, naPastaAtual));
    executa({"UPDATE CADCLI SET CORR_EXTRA = 'X'"});
    const correcaoextra::Resultado r = correcaoextra::corrige(cria());
    EXPECT_EQ(r.situacao, Situacao::SemBaseAnterior);
    EXPECT_TRUE(situacao().isNull());
    EXPECT_EQ(ficha(50001), 7999);
}

// The exercise's database path and year, and the previous exercise's path.
struct CasoCaminho
{
    const char* nome;
    const char* caminho;
    const char* ano;
    int anoAnterior;
    const char* esperado;
};

// Derives directly from the gtest class and not from the database fixture, because the path is
// worked out from text alone.
class CaminhoAnteriorTest : public testing::TestWithParam<CasoCaminho>
{
};

TEST_P(CaminhoAnteriorTest, ReplacesEveryOccurrenceOfTheYear)
{
    const CasoCaminho& caso = GetParam();
    EXPECT_EQ(correcaoextra::caminhoAnterior(QString::fromLatin1(caso.caminho),
                                             QString::fromLatin1(caso.ano), caso.anoAnterior),
              QString::fromLatin1(caso.esperado));
}

// Every occurrence counts: T2025_2025.FDB inside ARQ2025 has three. The empty year needs care,
// since QString::replace with an empty search text matches at every position and would scatter
// 2024 through the path; the expected result is the path unchanged.
INSTANTIATE_TEST_SUITE_P(
    Casos, CaminhoAnteriorTest,
    testing::Values(
        // The usual layout: the year in the folder and in the file name.
        CasoCaminho{"PastaEArquivo", "/dados/ARQ2025/TALV2025.FDB", "2025", 2024,
                    "/dados/ARQ2024/TALV2024.FDB"},
        CasoCaminho{"WindowsTresVezes", "C:\\ARQ2025\\T2025_2025.FDB", "2025", 2024,
                    "C:\\ARQ2024\\T2024_2024.FDB"},
        CasoCaminho{"DuasPastasEArquivo", "/srv/2013/ARQ2013/TALV2013.FDB", "2013", 2012,
                    "/srv/2012/ARQ2012/TALV2012.FDB"},
        // The year in one place only.
        CasoCaminho{"SoArquivo", "TALV2025.FDB", "2025", 2024, "TALV2024.FDB"},
        CasoCaminho{"SoPasta", "/dados/ARQ2025/TALV.FDB", "2025", 2024, "/dados/ARQ2024/TALV.FDB"},
        // No year: the same path.
        CasoCaminho{"SemAno", "/dados/TALV.FDB", "2025", 2024, "/dados/TALV.FDB"},
        // An empty year (a registry row without it) matches nowhere: the path stays as it is.
        CasoCaminho{"AnoVazio", "/dados/ARQ2025/TALV2025.FDB", "", 2024,
                    "/dados/ARQ2025/TALV2025.FDB"},
        CasoCaminho{"AnoVazioWindows", "C:\\ARQ2025\\TALV2025.FDB", "", 2024,
                    "C:\\ARQ2025\\TALV2025.FDB"},
        CasoCaminho{"AnoECaminhoVazios", "", "", 2024, ""}),
    [](const testing::TestParamInfo<CasoCaminho>& info) { return info.param.nome; });

} // namespace
