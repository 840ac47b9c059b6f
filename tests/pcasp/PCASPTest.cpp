/*
 * Checks how the translation service derives its answers from the state, the exercise, the entity
 * number and the contents of the two databases. Tests obtain the service through the fixture's
 * create, which returns the concrete class so that members outside the interface can be examined.
 * Many tests depend on the order of their steps: rows are changed, a column is renamed or a table
 * dropped between creation and question, to show which answers are cached and which need a query.
 * The last test leaves the service aside and works directly on the data class beneath it.
 */
#include "pcasp/PCASP.h"
#include "common/AppException.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include <QFile>

#include "PCASPBancos.h"

#include <gtest/gtest.h>

namespace {

// The translation service over the fixture databases (accounting 2025 of an MG entity and the
// code tables).
class Translation : public BancosPCASP
{
protected:
    // Hides the inherited create to take plain literals and an entity number, where -1 stands for
    // none. The cast gives a null pointer if the factory returns another class, and the tests
    // dereference the result without checking it.
    std::shared_ptr<TPCASP> create(const char* state, const char* year, int db = -1)
    {
        return std::dynamic_pointer_cast<TPCASP>(
            TPCASP::Create(QString::fromLatin1(state), QString::fromLatin1(year), access, db));
    }
};

TEST_F(Translation, RefusesARegistryOfTwoEntitiesWithoutAnEntityNumber)
{
    // The registry is accepted as the fixture delivers it, so the refusal below is due to the
    // second row alone.
    EXPECT_NO_THROW(create("MG", "2025"));
    sql(accounting,
        QStringLiteral("insert into CADCLI (DB, MEXER, EST, CGC) values (2, '2025', 'MG', '1')"));
    // Written as try and catch instead of EXPECT_THROW because the message has to be compared too.
    // FAIL is reached only if no exception came.
    try {
        create("MG", "2025");
        FAIL() << "two tax numbers and entity -1 must be refused";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), kPCASPSemDB);
    }
    // With an entity number the count is not asked and the queries carry the filter.
    const auto second = create("MG", "2025", 2);
    // The row inserted for entity 2 names no PCASP value, so that entity is inactive while entity
    // 1 stays active. The two answers differ, which proves that the flag is read for the entity
    // asked.
    EXPECT_FALSE(second->PCASPAtivo());
    EXPECT_TRUE(create("MG", "2025", 1)->PCASPAtivo());
    // The text brings its own blanks, two in front and one behind, so it can be appended directly
    // to a statement.
    EXPECT_EQ(second->FiltroDB(QStringLiteral("C"), QStringLiteral("AND")),
              QStringLiteral("  AND C.DB = 2 "));
}

TEST_F(Translation, PcaspFlagIsOnlyAnUpperCaseS)
{
    EXPECT_TRUE(create("MG", "2025")->PCASPAtivo());
    // A new service is created after the update, so the test holds no matter when the flag is
    // read.
    sql(accounting, QStringLiteral("update CADCLI set PCASP = 's'"));
    EXPECT_FALSE(create("MG", "2025")->PCASPAtivo());
}

// One state and year with the flags stored for the state, and the standard tables that must
// result.
struct UFCase
{
    const char* state;
    const char* year;
    const char* flags; // UTILIZA_RECEITA/DESPESA/PLANO_PADRAO of the state's row; null: no row
    const char* receita;
    const char* despesa;
    const char* plano;
    // Whether the standard chart of accounts is in use. It cannot be derived from the plano
    // column: SP in 2025 and GO in 2025 both give "SP", the first with false and the second with
    // true.
    bool padrao;
};

class StandardTables : public Translation, public testing::WithParamInterface<UFCase>
{
};

TEST_P(StandardTables, FollowTheRulesOfTheState)
{
    const UFCase& c = GetParam();
    const QString state = QString::fromLatin1(c.state);
    // Removes the fixture's row first, so the flags of the case are the only ones; with null flags
    // the state is left without a row.
    sql(codeTables, QStringLiteral("delete from ESTADOS_PCASP where UF = '%1'").arg(state));
    if (c.flags) {
        // One letter per flag in the order revenue, expense, chart: "SNN" gives S, N and N.
        const QString f = QString::fromLatin1(c.flags);
        // The insert names no columns, so it depends on the column order of ESTADOS_PCASP and must
        // be changed along with that table.
        sql(codeTables,
            QStringLiteral("insert into ESTADOS_PCASP values ('%1', '', '2015', '%2', '%3', '%4')")
                .arg(state, f.mid(0, 1), f.mid(1, 1), f.mid(2, 1)));
    }
    const auto pcasp = create(c.state, c.year);
    EXPECT_EQ(pcasp->UF_RECEITA(), QString::fromLatin1(c.receita));
    EXPECT_EQ(pcasp->UF_DESPESA(), QString::fromLatin1(c.despesa));
    EXPECT_EQ(pcasp->UF_PLANO(), QString::fromLatin1(c.plano));
    EXPECT_EQ(pcasp->UtilizaPlanoPadrao(), c.padrao);
}

// The flags alone do not decide; the year matters as well. PE has the same flags "SNN" in both
// years, yet its chart moves from SP in 2013 to PE in 2014. PI in 2013 gets SP throughout in spite
// of "NNN", while MG with "NNN" keeps its own tables. A state without a row, like CE, also keeps
// its own.
INSTANTIATE_TEST_SUITE_P(Rules, StandardTables,
                         testing::Values(UFCase{"MA", "2019", "NNN", "SP", "SP", "SP", true},
                                         UFCase{"MA", "2020", "SSS", "MA", "MA", "MA", false},
                                         UFCase{"RJ", "2024", "NNN", "SP", "SP", "SP", true},
                                         UFCase{"RJ", "2025", "SSS", "RJ", "RJ", "RJ", false},
                                         UFCase{"PI", "2013", "NNN", "SP", "SP", "SP", true},
                                         UFCase{"PE", "2013", "SNN", "SP", "PE", "SP", true},
                                         UFCase{"PE", "2014", "SNN", "SP", "PE", "PE", false},
                                         UFCase{"SP", "2025", "SSN", "SP", "SP", "SP", false},
                                         UFCase{"GO", "2025", "SSS", "SP", "SP", "SP", true},
                                         UFCase{"MG", "2025", "NNN", "MG", "MG", "MG", false},
                                         UFCase{"CE", "2025", nullptr, "CE", "CE", "CE", false}));

TEST_F(Translation, UtilizaPcaspAsksOnceAndOnlyWhenItMust)
{
    // Sets the first exercise to 2015, so that 2014, 2015 and 2016 lie before, on and after the
    // limit; the limit year itself already counts.
    sql(codeTables,
        QStringLiteral("update ESTADOS_PCASP set EXERC_INICIAL = '2015' where UF in ('GO', 'PA')"));
    EXPECT_FALSE(create("GO", "2014")->UtilizaPcasp());
    EXPECT_TRUE(create("GO", "2015")->UtilizaPcasp());
    EXPECT_TRUE(create("GO", "2016")->UtilizaPcasp());
    sql(codeTables, QStringLiteral("delete from ESTADOS_PCASP where UF = 'GO'"));
    EXPECT_TRUE(create("GO", "2014")->UtilizaPcasp()) << "no row answers true";

    // Both services are created while the table still exists, and only GO is asked before it is
    // dropped. PA therefore has no cached answer and must manage without a query.
    const auto pa = create("PA", "2014");
    const auto go = create("GO", "2016");
    EXPECT_TRUE(go->UtilizaPcasp());
    // From here on a query on this table would raise an error, so a plain answer proves that none
    // was sent.
    sql(codeTables, QStringLiteral("drop table ESTADOS_PCASP"));
    EXPECT_TRUE(pa->UtilizaPcasp()) << "PA 2014 with PCASP answers without a query";
    EXPECT_TRUE(go->UtilizaPcasp()) << "the answer is cached";
}

TEST_F(Translation, AFailedQuestionIsNotCached)
{
    const auto go = create("GO", "2016");
    // Renaming the column makes the query fail while the table and its rows remain, so the fault
    // can be undone by renaming it back.
    sql(codeTables,
        QStringLiteral("alter table ESTADOS_PCASP alter column EXERC_INICIAL to EXERC_ANTIGO"));
    EXPECT_THROW(go->UtilizaPcasp(), fb::Error);
    sql(codeTables,
        QStringLiteral("alter table ESTADOS_PCASP alter column EXERC_ANTIGO to EXERC_INICIAL"));
    // The same service is asked again on purpose. Had the failure left the answer marked as known,
    // the query would not be repeated and the true value would be missed.
    EXPECT_TRUE(go->UtilizaPcasp());
}

// A null version and an empty VERSAO table both count as version 0 and raise no error.
TEST_F(Translation, EventVersion)
{
    EXPECT_EQ(create("MG", "2025")->VersaoEvento(), 2650);
    sql(codeTables, QStringLiteral("update VERSAO set NROVERSAOEVENTO = null"));
    EXPECT_EQ(create("MG", "2025")->VersaoEvento(), 0);
    sql(codeTables, QStringLiteral("delete from VERSAO"));
    EXPECT_EQ(create("MG", "2025")->VersaoEvento(), 0);
}

TEST_F(Translation, RevenueStructureAndLevels)
{
    // Structure and number of levels change independently. TO takes the new structure in 2019 and
    // stays at 11 levels, while MS has it in both years and goes from 8 to 10 in 2021.
    const struct
    {
        const char* state;
        const char* year;
        bool nova;
        int levels;
    } cases[] = {{"TO", "2018", false, 11}, {"TO", "2019", true, 11}, {"MS", "2020", true, 8},
                 {"MS", "2021", true, 10},  {"BA", "2018", true, 10}, {"BA", "2017", false, 7},
                 {"GO", "2018", true, 8},   {"GO", "2019", true, 9},  {"SC", "2017", false, 7},
                 {"AL", "2017", false, 11}, {"SP", "2018", true, 8},  {"MA", "2020", true, 9}};
    for (const auto& c : cases) {
        const auto pcasp = create(c.state, c.year);
        // State and year are printed because all cases run in one test; a failure would otherwise
        // not say which pair was wrong.
        EXPECT_EQ(pcasp->UtilizaNovaEstruturaReceita(), c.nova) << c.state << c.year;
        EXPECT_EQ(pcasp->NivelReceita(), c.levels) << c.state << c.year;
    }
}

TEST_F(Translation, SourceExpressionOfMG)
{
    QFile settings(folder.file(QStringLiteral("vizid.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[VIZID]\r\nCnpjEspecialMG=18.123.456/0001-04\r\n");
    // Closing writes out the buffered text, so the settings are complete when the file is put to
    // use in the next step.
    settings.close();
    ini::Settings::useFile(settings.fileName());

    // The expression depends on the year: group and code joined in 2017, a SUBSTRING form checked
    // at both ends of 2018 to 2022, and three joined columns in 2023.
    EXPECT_TRUE(create("MG", "2017")
                    ->FiltroFonte()
                    .contains(QLatin1String("CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo")));
    EXPECT_TRUE(create("MG", "2018")->FiltroFonte().startsWith(QLatin1String("SUBSTRING(LPAD")));
    EXPECT_TRUE(create("MG", "2022")->FiltroFonte().startsWith(QLatin1String("SUBSTRING(LPAD")));
    EXPECT_EQ(create("MG", "2023")->FiltroFonte(),
              QStringLiteral(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo "));
    // The state is compared with its case, so "mg" gets no expression, just like a state that has
    // none.
    EXPECT_TRUE(create("mg", "2023")->FiltroFonte().isEmpty());
    EXPECT_TRUE(create("SP", "2023")->FiltroFonte().isEmpty());
}

TEST_F(Translation, AssignCopiesTheStateButNotTheNationalList)
{
    const auto source = create("GO", "2025");
    // Asked only to fill the cache before copying, so that the copy can be tested for the answer
    // at the end.
    source->UtilizaPcasp();
    // A null target is allowed: Assign creates the object and hands it back through the reference.
    std::shared_ptr<IPCASP> target;
    source->Assign(target);
    const auto copy = std::dynamic_pointer_cast<TPCASP>(target);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Estado(), source->Estado());
    EXPECT_EQ(copy->Exercicio(), source->Exercicio());
    EXPECT_EQ(copy->UF_PLANO(), source->UF_PLANO());
    EXPECT_EQ(copy->UtilizaPlanoPadrao(), source->UtilizaPlanoPadrao());
    EXPECT_EQ(copy->DB(), source->DB());
    EXPECT_TRUE(copy->CdsNMSC().rows.empty());
    // The cached answer travels too: no query is needed any more.
    sql(codeTables, QStringLiteral("drop table ESTADOS_PCASP"));
    EXPECT_TRUE(copy->UtilizaPcasp());

    // A second implementation of the interface that is no TPCASP and returns only neutral values.
    // It must override every pure virtual function, so a new one in IPCASP has to be added here
    // too or the test no longer compiles.
    class Other : public IPCASP
    {
        int VersaoEvento() override { return 0; }
        bool UtilizaPcasp() override { return false; }
        bool UtilizaPlanoPadrao() const override { return false; }
        QString UF_RECEITA() const override { return {}; }
        QString UF_DESPESA() const override { return {}; }
        QString UF_PLANO() const override { return {}; }
        bool UtilizaNovaEstruturaReceita() const override { return false; }
        int NivelReceita() const override { return 0; }
        bool VersaoEventoMinima(int) override { return false; }
        std::shared_ptr<IPCASPDespesaResult> RetornaPCASPDespesa(const QString&) override
        {
            return {};
        }
        std::shared_ptr<IPCASPReceitaResult> RetornaPCASPReceita(const QString&) override
        {
            return {};
        }
        bool UtilizaPcaspEstadual() override { return false; }
        QString MascaraReceita() const override { return {}; }
        QString MascaraFonteSTN() const override { return {}; }
        int TamanhoSubdesdobro(const QString&) const override { return 0; }
        QString RetornaContaContrapartida(const QString&) override { return {}; }
        QString FiltroFinalidadeCovidEmenda(const QString&, quint8, ControleFinalidade*) override
        {
            return {};
        }
        QString FiltroFinalidadeFonte(const QString&, quint8, ControleFinalidade*) override
        {
            return {};
        }
        QString FiltroFinalidade(const QString&, const QString&, TFinalidadeRecurso,
                                 ControleFinalidade*) override
        {
            return {};
        }
        QVariant CamposContaCorrenteTCE(int, const QString&) const override { return {}; }
        QVariant CamposMSC(int, const QString&) const override { return {}; }
        QVariant CamposMSCFonro(int, const QString&) const override { return {}; }
        std::optional<QVariant> RetornaArquivoAuxiliar(const QString&) override { return {}; }
        QString FiltroRecursoProprio(const QString&) const override { return {}; }
        bool ExisteCatecNacional(const QString&, bool) override { return false; }
        QString FiltroCatec(const QString&, const QString&) override { return {}; }
        bool ExisteMovimentoMes(int, const QString&) override { return false; }
        bool CarregaComplementoFonteSTN(ControleComplemento*, const QString&, const QString&,
                                        const QString&, const QString&, int) const override
        {
            return false;
        }
        bool CarregaComboComplementoFonteSTN(ControleComplemento*, const QString&,
                                             int) const override
        {
            return false;
        }
        ds::DataPacket RetornaCatecNacional() override { return {}; }
        bool VerificaElementoModalidade(const QString&) const override { return false; }
        bool UtilizaPadrao2022() const override { return false; }
        void Assign(std::shared_ptr<IPCASP>&) const override {}
    };
    std::shared_ptr<IPCASP> other = std::make_shared<Other>();
    // An existing target of a foreign class cannot take over the state, so Assign throws instead
    // of replacing the object.
    EXPECT_THROW(source->Assign(other), std::bad_cast);
}

TEST_F(Translation, WithoutConnectionsTheMainDataModulesAnswer)
{
    // The defaults belong to the class, not to an object, and the lambdas refer to this fixture's
    // connections. They are therefore cleared again further down, before the fixture is destroyed.
    TPCASPDataTALV::setDefaultConnections([&] { return &accounting; }, [&] { return &codeTables; });
    // Built without connections of its own, so both queries have to go through the defaults.
    auto fallback = std::make_shared<TPCASPDataTALV>();
    const auto count =
        fallback->ConsultaPrincipal(QStringLiteral("select count(CGC) from cadcli "));
    ASSERT_TRUE(count.has_value());
    ASSERT_EQ(count->rows.size(), 1u);
    EXPECT_EQ(count->fields.size(), 1u);
    // A query that finds nothing still returns a packet with its field and no rows, which keeps it
    // distinct from the missing value returned when there is no connection.
    const auto none =
        fallback->ConsultaPCASP(QStringLiteral("select UF from ESTADOS_PCASP where UF = 'XX'"));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->rows.empty());
    EXPECT_EQ(none->fields.size(), 1u);
    EXPECT_THROW(fallback->ConsultaPCASP(QStringLiteral("select nada from lugar_nenhum")),
                 fb::Error);

    // The object created earlier is used again after the defaults are gone and now returns no
    // value. It thus looks them up at each query and does not keep what it found before; the lack
    // of a connection is reported without an exception.
    TPCASPDataTALV::setDefaultConnections(nullptr, nullptr);
    EXPECT_FALSE(
        fallback->ConsultaPrincipal(QStringLiteral("select 1 from rdb$database")).has_value());
}

} // namespace
