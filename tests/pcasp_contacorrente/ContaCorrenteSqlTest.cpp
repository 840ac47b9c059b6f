// Every select list and key text prepares against the current-account tables it names.
#include "pcasp_contacorrente/ContaCorrenteTestSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace contacorrentetest;

// The columns of CONDIA_TCE that the keys and texts read; codes are text, the source numbers
// and the document year are numbers as in the accounting database.
constexpr const char* kColunasCondia[] = {
    "AD_PERIODO",
    "AGENCIA",
    "ANO_CONTRATO",
    "ANO_CONTR_GESTAO",
    "ANO_CONV",
    "ATO_ANO",
    "ATO_DATA",
    "BALCO",
    "BALCOC",
    "BANCO",
    "CA_COMPLETO",
    "CDACAO",
    "CDCATEC",
    "CDFUNCAO",
    "CDPROGRAMA",
    "CDPROJATIV",
    "CDSUBFUNCAO",
    "CHAPA_PAT",
    "CODCONTRIBUICAO",
    "CODDIVIDA_FUNDADA",
    "CODIF",
    "CODLO",
    "CODRE",
    "COMPFR_STN",
    "CONTA",
    "CONTA_TIPO",
    "CONTA_XML",
    "CONTRATO",
    "CONTRATO_ADIT",
    "CONTRATO_ADIT_ANO",
    "CONTRATO_PNCP",
    "CONTRATO_TIPO",
    "CONTRATO_XML",
    "CONTR_GESTAO",
    "CONVENIO",
    "CONVENIO_ADIT",
    "CONVENIO_ADIT_ANO",
    "CONVENIO_TIPO",
    "DATAE",
    "DATA_XML",
    "DECRETO",
    "DECRETO_DATA",
    "DECRETO_TIPOALT",
    "DESALD",
    "DIVIDA",
    "DIVIDACONSOLIDADA",
    "DIVIDA_ANO",
    "DOC_FIN",
    "DOC_FIN_TIPO",
    "DTREF",
    "DVAGENCIA",
    "DVCONTA_XML",
    "ESTORNO",
    "EVTCE",
    "EXERC_COMPET",
    "FONCODIGO",
    "FONGRUPO",
    "FORN_IDENT",
    "FORN_TIPO",
    "GRUPO",
    "GRUPO_DES",
    "GRUPO_PAT",
    "HISTOTCE",
    "IE",
    "ISF",
    "LICIT",
    "MES",
    "NATCONTRAPARTIDA",
    "NATUREZA",
    "NDOC",
    "NDOCA",
    "NDOC_TIPO",
    "NUMCONTRATO",
    "NUMCONV",
    "NUMEROATO",
    "NUMLIC",
    "NUMLIQ",
    "OBRA_ANO",
    "OBRA_NUMERO",
    "ORDPGSEQ",
    "ORGAOCONCESSOR",
    "ORGAORECEBEDOR",
    "ORGAO_TIPO",
    "ORIGEM",
    "PKEMP",
    "PROCESSO",
    "REGIMEDESPESA",
    "SUBDESDOBRO",
    "TIPO",
    "TIPOATO",
    "TIPO_ALTERACAO_LOA",
    "TIPO_MOV",
    "TIPO_MSC",
    "TIPO_RECURSO",
    "TPEM_NDOC",
    "UE",
    "UG",
    "UO",
    "VENCIMENTO",
    "VINCODIGO",
    "VINGRUPO",
};
// These become INTEGER and the columns above VARCHAR(30). A name present in both lists would be
// declared twice, and the engine would refuse the table.
constexpr const char* kColunasNumericas[] = {"FONRO", "FONINDUSO", "ANO_DOC", "FICHA_DES"};

// The tables beside CONDIA_TCE that the texts name, and the supplier-number procedure.
constexpr const char* kOutrosObjetos[] = {
    "CREATE TABLE CONPLA_TCE (BALCO VARCHAR(20), IDENTIFICADOR_SUP_FINAN VARCHAR(1))",
    "CREATE TABLE DESFOR (CODIF INTEGER, NOME VARCHAR(60), AUDESP_NUMERO VARCHAR(20), "
    "AUDESP_TIPO VARCHAR(20))",
    "CREATE TABLE VINCODIGO (VINCODIGO VARCHAR(20), VINCODIGO_TCE VARCHAR(20))",
    "CREATE TABLE TABUNIDADE (CODLO VARCHAR(20), CODTCE VARCHAR(20))",
    "CREATE TABLE CADCLI (MEXER INTEGER)",
    "CREATE TABLE DESCON (CONTA VARCHAR(20), BANCO VARCHAR(20), AGENCIA VARCHAR(20))",
    "CREATE TABLE DESCON_DETALHE (CONTA VARCHAR(20), BALCO_TCE VARCHAR(20))",
    "CREATE TABLE RECORC_DEDUCOES (CODRE VARCHAR(20), COD_TCE VARCHAR(20))",
    "CREATE TABLE RECDIS (CODRE VARCHAR(20), COD_TCE VARCHAR(20))",
    "CREATE TABLE RECTAB (CODRE VARCHAR(20), CODRENUMERO VARCHAR(20), NOMRE VARCHAR(60))",
    "CREATE TABLE DF_CONTR (CONTRATO VARCHAR(20), AUDESP_NUMERO VARCHAR(20), CODTIP VARCHAR(20), "
    "NOME VARCHAR(60))",
    "CREATE TABLE DF_CONC (CONVENIO VARCHAR(20), NOME VARCHAR(60))",
    "CREATE TABLE FONGRUPO (FONGRUPO VARCHAR(20), FONGRUPOTCE VARCHAR(20))",
    "CREATE PROCEDURE PEGA_NUMERO (TEXTO VARCHAR(20)) RETURNS (NUMERO VARCHAR(20)) AS "
    "BEGIN NUMERO = TEXTO; SUSPEND; END",
};

// The FROM clause every text is tried with: each table a text names, under its own name.
constexpr const char* kOrigem =
    " FROM CONDIA_TCE JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO"
    " LEFT JOIN VINCODIGO ON VINCODIGO.VINCODIGO = CONDIA_TCE.VINCODIGO"
    " LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = CONDIA_TCE.CODLO"
    " LEFT JOIN DESCON ON DESCON.CONTA = CONDIA_TCE.CONTA"
    " LEFT JOIN DESCON_DETALHE ON DESCON_DETALHE.CONTA = CONDIA_TCE.CONTA"
    " LEFT JOIN DESFOR ON DESFOR.CODIF = CONDIA_TCE.CODIF"
    " LEFT JOIN DF_CONTR ON DF_CONTR.CONTRATO = CONDIA_TCE.CONTRATO"
    " LEFT JOIN DF_CONC ON DF_CONC.CONVENIO = CONDIA_TCE.CONVENIO"
    " LEFT JOIN RECTAB ON RECTAB.CODRE = CONDIA_TCE.CODRE"
    " LEFT JOIN FONGRUPO ON FONGRUPO.FONGRUPO = CONDIA_TCE.FONGRUPO";

// The MG resource-source expression the service sets, by exercise.
QString fonteMG(const char* exercicio)
{
    // Up to 2022 the source is cut from two padded codes: foncodigo 1 becomes 01 and gives 1,
    // vingrupo 5 becomes 005 and gives 05, so the result is 105. An empty code turns into null and
    // makes the whole expression null. From 2023 three columns are simply joined.
    return QString::fromLatin1(exercicio).toInt() <= 2022
               ? QStringLiteral("SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 "
                                "for 1) || SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, "
                                "'0') from 2 for 2)")
               : QStringLiteral(
                     " CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo ");
}

// The exercises that take each table's bands, by chart.
const std::map<std::string, std::vector<const char*>>& exerciciosPorEstado()
{
    // The test tries just the charts and years listed here, so a new chart or a new band of years
    // needs an entry or its texts go untested.
    static const std::map<std::string, std::vector<const char*>> mapa = {
        {"SP", {"2013", "2014", "2017", "2018", "2019", "2020", "2021", "2025"}},
        {"PA", {"2025"}},
        {"PR", {"2025"}},
        {"AC", {"2025"}},
        {"MT", {"2015", "2016"}},
        {"SE", {"2025"}},
        {"MS", {"2023", "2024"}},
        {"BA", {"2013", "2014", "2015", "2016"}},
        {"RS", {"2025"}},
        {"MG", {"2017", "2020", "2021", "2023", "2024", "2025"}},
        {"PB", {"2016", "2017", "2021", "2022"}},
        {"PE", {"2014", "2017", "2018", "2021"}},
        {"AM", {"2024", "2025"}},
        {"RO", {"2016", "2017", "2021", "2024", "2025"}},
        {"PI", {"2015", "2016", "2021", "2022", "2023"}},
        {"RR", {"2018", "2019"}},
    };
    return mapa;
}

// One database serves all the tests of the suite, which is enough because they only prepare
// queries and never change data.
class TextosPreparam : public testing::Test
{
protected:
    // Runs once, before the first test. The tables must be in place by then, since the engine
    // looks up table and column names while it prepares a query.
    static void SetUpTestSuite()
    {
        // The folder comes first because the database file is created inside it.
        pasta = new testsupport::ScratchFolder;
        conexao = new fb::Connection;
        conexao->setParams(testsupport::embedded(
            testsupport::createEmptyDatabase(pasta->path(), QStringLiteral("CC.FDB"))));
        conexao->open();
        QStringList colunas;
        for (const char* coluna : kColunasCondia)
            colunas << QString::fromLatin1(coluna) + QStringLiteral(" VARCHAR(30)");
        for (const char* coluna : kColunasNumericas)
            colunas << QString::fromLatin1(coluna) + QStringLiteral(" INTEGER");
        // The table is built from the two column lists, so a text that reads a further column
        // needs that column added to one of them.
        executa(QStringLiteral("CREATE TABLE CONDIA_TCE (") + colunas.join(QStringLiteral(", ")) +
                QStringLiteral(")"));
        for (const char* objeto : kOutrosObjetos)
            executa(QString::fromLatin1(objeto));
    }

    static void TearDownTestSuite()
    {
        // Reverse order of creation: the connection is to a database inside the folder and must
        // not outlive it.
        delete conexao;
        delete pasta;
    }

    // Catches nothing, unlike prepara, so a refused definition surfaces during the setup and not
    // later as a series of failed texts.
    static void executa(const QString& sql)
    {
        fb::Statement(*conexao, sql, fb::Statement::Raw).execute();
    }

    // Prepares the query; the failure text when the engine refuses it.
    static std::string prepara(const QString& sql)
    {
        try {
            // Building the statement is what prepares it; it is never executed, so empty tables
            // are enough. An empty result means success, and the callers compare with that.
            fb::Statement st(*conexao, sql, fb::Statement::Raw);
            return {};
        } catch (const fb::Error& e) {
            return QString::fromUtf8(e.what()).toStdString();
        }
    }

    // Static because GoogleTest calls the suite's setup and teardown without a fixture object;
    // inline lets them be defined here.
    static inline testsupport::ScratchFolder* pasta = nullptr;
    static inline fb::Connection* conexao = nullptr;
};

// Key texts that keep a column alias as their texts are written (PE type 0 ends with " AS ISF ",
// PI type 2 from 2023 reads "END AS CONTA_TIPO"): they prepare as a select list, not in a
// grouping.
bool chaveComAlias(const std::string& uf, const char* exercicio, int tipo)
{
    // The PE exception holds for every exercise, the PI one from 2023 on: PI type 2 in 2022 is
    // still tried in a grouping. A key text that gains or loses an alias must be reflected here.
    return (uf == "PE" && tipo == 0) ||
           (uf == "PI" && tipo == 2 && QString::fromLatin1(exercicio).toInt() >= 2023);
}

TEST_F(TextosPreparam, SelectListsAndKeyTexts)
{
    // The select lists go into a select list; the key texts and group lists into a grouping.
    constexpr const char* kSelects[] = {"S", "TCES"};
    constexpr const char* kGrupos[] = {"G", "TCEG"};
    // Counts the texts really tried. Combinations without a text are skipped, so without this
    // count the test would pass even if campos returned nothing at all.
    int preparados = 0;
    for (const auto& [uf, exercicios] : exerciciosPorEstado())
        for (const char* exercicio : exercicios) {
            // Only MG is given a source expression, the one that fits the exercise; the other
            // charts get a null text.
            const QString fonte = uf == "MG" ? fonteMG(exercicio) : QString();
            // Both ends of the range are included. Not every type has a text in every chart, and
            // the lambda below deals with the gaps.
            for (int tipo = kMenorTipo; tipo <= kMaiorTipo; ++tipo) {
                const auto texto = [&](const char* modo) {
                    const QVariant v = campos(uf.c_str(), exercicio, tipo, modo, fonte);
                    // An answer that is not text is turned into an empty one, so the loops need a
                    // single check to skip it.
                    return v.typeId() == QMetaType::QString ? v.toString() : QString();
                };
                // Labels a failure with its combination, such as "PE 2021 type 0 ", to which the
                // mode and the text itself are added.
                const std::string onde =
                    uf + " " + exercicio + " type " + std::to_string(tipo) + " ";
                for (const char* modo : kSelects)
                    if (const QString t = texto(modo); !t.isEmpty()) {
                        // The text stands alone between SELECT and the common FROM clause, so a
                        // refusal comes from the text and not from its surroundings.
                        EXPECT_EQ(prepara(QStringLiteral("SELECT ") + t + QLatin1String(kOrigem)),
                                  "")
                            << onde << modo << " " << t.toStdString();
                        ++preparados;
                    }
                for (const char* modo : kGrupos)
                    if (const QString t = texto(modo); !t.isEmpty()) {
                        // COUNT(*) is the sole selected item, so no column can be refused for
                        // missing from the grouping. Texts with an alias go into a select list
                        // instead, because AS is not allowed in GROUP BY; their columns are still
                        // checked.
                        const QString sql =
                            chaveComAlias(uf, exercicio, tipo)
                                ? QStringLiteral("SELECT ") + t + QLatin1String(kOrigem)
                                : QStringLiteral("SELECT COUNT(*)") + QLatin1String(kOrigem) +
                                      QStringLiteral(" GROUP BY ") + t;
                        // EXPECT and not ASSERT, so one refused text does not hide those after it
                        // and a single run reports them all.
                        EXPECT_EQ(prepara(sql), "") << onde << modo << " " << t.toStdString();
                        ++preparados;
                    }
            }
        }
    // Zero would mean that no query was prepared and that the loops above proved nothing.
    EXPECT_GT(preparados, 0);
}

// The counterpart of the test above: it shows that preparing alone is enough to catch a wrong
// column. If the engine accepted this query, the empty results expected there would mean nothing.
TEST_F(TextosPreparam, AMisspelledColumnIsRefused)
{
    // Uses the same FROM clause as the real texts, so the unknown column is the one difference
    // that can cause the refusal.
    EXPECT_NE(prepara(QStringLiteral("SELECT CONDIA_TCE.NAO_EXISTE") + QLatin1String(kOrigem)), "");
}

} // namespace
