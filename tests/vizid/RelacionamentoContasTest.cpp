/*
 * Drives the relation of accounts to codes against databases set up afresh by the fixture, in its
 * revenue, expense and deduction modes. A test first calls prepara, which seeds rows, builds the
 * object under test and opens the current exercise; it then acts through that object, often on the
 * record the shared dataset stands on. Results are checked in three places: the dataset as the
 * user sees it, the database read over a separate connection, and the outcome and messages each
 * operation returns. Lookups move the dataset's current record, so the order of locating, acting
 * and checking matters.
 */
#include "GeracaoFixture.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "support/TestDatabases.h"
#include "vizid/RelacionamentoContas.h"

#include <QFileInfo>

#include <vector>

namespace {

using Ex = ExercicioRelacionamento;

// Revenue-table rows for the fixture's revenue records (it has none) and a few records more:
// 201 and 202 begin only title rows or nothing, 301 is the parent account of 4 and 5.
const char* const kReceitas[] = {
    "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1112.50.0.1.00', 'IPTU', 'A')",
    "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1112.50.0.1.01', 'IPTU DA', 'A')",
    "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1321.01.0.1.00', 'REMUN', 'A')",
    "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1713.50.0.1.00', 'SUS', 'A')",
    "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1713.50.0.1.01', 'SUS AP', 'A')",
    "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1711.51.1.1.00', 'FPM', 'S')",
    "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1199.00.0.0.00', 'OUTROS', 'A')",
    "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '2000.00.0.0.00', 'CAPITAL', 'A')",
    "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1713', 'SUS GRUPO', 'A')",
    "INSERT INTO RECDIS (DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, FONTE_STN, COMPFR_STN)"
    " VALUES (1, 201, 1, '1199.00.0.0.00', 'N', 0, '1.500', 0)",
    "INSERT INTO RECDIS (DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, FONTE_STN, COMPFR_STN)"
    " VALUES (1, 202, 1, '2000.00.0.0.00', 'N', 0, '1.500', 0)",
    "INSERT INTO RECDIS (DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, FONTE_STN, COMPFR_STN)"
    " VALUES (1, 301, 1, '1713', 'N', 0, '1.500', 0)",
};

// Health-expense categories whose keys reach the last tries: ten digits sharing only "33" with
// a data row, eight digits beginning no code, ten digits beginning no code.
const char* const kDespesas[] = {
    "INSERT INTO TABCATEC (DB, CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO,"
    " TIPO_CAT, VALIDO, EXCLUIDO) VALUES (1, '3300999999', 'NONA', '3', '3', '00', '99', '99',"
    " 'A', 'S', 'N')",
    "INSERT INTO TABCATEC (DB, CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO,"
    " TIPO_CAT, VALIDO, EXCLUIDO) VALUES (1, '9.9.99.99.99', 'OITO', '9', '9', '99', '99', '98',"
    " 'A', 'S', 'N')",
    "INSERT INTO TABCATEC (DB, CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO,"
    " TIPO_CAT, VALIDO, EXCLUIDO) VALUES (1, '5500999999', 'DEZ', '5', '5', '00', '99', '97',"
    " 'A', 'S', 'N')",
    "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO,"
    " MODALIDADE, ELEMENTO, DESDOBRO, TIPO, CREDITO, CODLO, DOTAC, FONTE_STN, COMPFR_STN,"
    " TIPO_MSC) VALUES (1, 7001, 2, 'N', '10', '301', '3300999999', '3', '3', '00', '99', '99',"
    " 'AT', 'OR', '02.02.01', 1.00, '1.500', 1002, 'SD')",
    "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO,"
    " MODALIDADE, ELEMENTO, DESDOBRO, TIPO, CREDITO, CODLO, DOTAC, FONTE_STN, COMPFR_STN,"
    " TIPO_MSC) VALUES (1, 7002, 2, 'N', '10', '301', '9.9.99.99.99', '9', '9', '99', '99', '98',"
    " 'AT', 'OR', '02.02.01', 1.00, '1.500', 1002, 'SD')",
    "INSERT INTO DESDIS (DB, FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, CATEGORIA, GRUPO,"
    " MODALIDADE, ELEMENTO, DESDOBRO, TIPO, CREDITO, CODLO, DOTAC, FONTE_STN, COMPFR_STN,"
    " TIPO_MSC) VALUES (1, 7003, 2, 'N', '10', '301', '5500999999', '5', '5', '00', '99', '97',"
    " 'AT', 'OR', '02.02.01', 1.00, '1.500', 1002, 'SD')",
};

// One expected pair for confere. The account is text even where the key is numeric, since
// valorChave converts it. An empty codigo asks for a record that exists and has no code; a missing
// record fails the comparison.
struct Esperado
{
    const char* conta; // FICHA (revenue) or CATEC (expense)
    const char* codigo;
};

// Keeps only the texts, in order, so one comparison with a list checks wording, order and number
// of messages at once. Icon and caption are dropped and need checks of their own.
QStringList textos(const std::vector<ui::Message>& mensagens)
{
    QStringList lista;
    for (const ui::Message& m : mensagens)
        lista << m.text;
    return lista;
}

} // namespace

// Shared ground for the tests of all modes. The helpers dereference rel, so none of those that
// read the dataset may run before prepara. Those reading a database open their own connection and
// see only what was saved.
class RelacionamentoContasTest : public GeracaoTest
{
protected:
    // Seeding comes before abre because the dataset is a copy taken when it opens: rows removed
    // from the database later still stand in it. A failed ASSERT in here returns from prepara
    // only, and the test body still goes on. Pass false for comTabela where carregaTabela is
    // expected to return false, as in deduction mode.
    void prepara(ModoRelacionamento modo, bool comTabela = true)
    {
        instala();
        for (const char* sql : kReceitas)
            vizidtest::execute(exercisePath(), {sql});
        for (const char* sql : kDespesas)
            vizidtest::execute(exercisePath(), {sql});
        // Two deductions that agree in FICHA and CODRE and differ only in CODRE_REF. They make a
        // save by FICHA alone visible, because it would write both rows.
        vizidtest::execute(exercisePath(),
                           {"INSERT INTO RECORC_DEDUCOES (DB, FICHA, CODRE, CODRE_REF, CONTA_VIZID)"
                            " VALUES (1, 1, '1112.50.0.1.00', '9510.11.1.1', NULL)",
                            "INSERT INTO RECORC_DEDUCOES (DB, FICHA, CODRE, CODRE_REF, CONTA_VIZID)"
                            " VALUES (1, 1, '1112.50.0.1.00', '9510.11.1.2', NULL)"});
        rel = std::make_unique<RelacionamentoContas>(modo);
        rel->abre(Ex::Atual);
        if (comTabela) {
            ASSERT_TRUE(rel->carregaTabela());
        }
    }
    // A column of the rows of a table, read through an attachment of its own, in key order.
    QStringList colunaNoBanco(const QString& banco, const QString& sql)
    {
        // A separate connection sees only committed data, so a change still pending in the dataset
        // or in an open transaction can't pass for a saved one.
        fb::Connection outra(testsupport::embedded(banco));
        outra.open();
        fb::Statement st(outra, sql);
        QStringList valores;
        // Only the first selected column is read. Order comes from the statement itself, so a
        // query that can return several rows needs its own ORDER BY. No row at all gives an empty
        // list, which differs from a list holding one empty text.
        while (st.fetch())
            valores << st.value(0).toString();
        return valores;
    }

    // The live dataset of the current exercise, not a copy. Its current record is the one
    // limpaCampo and escolheCodigo work on, so a locate through this reference picks their target.
    TClientDataSet& cds() { return rel->dados(Ex::Atual); }
    // Serves the revenue and expense modes. Deduction records aren't told apart by either field;
    // their test locates by CODRE_REF directly.
    QString chave() const
    {
        return rel->modo() == ModoRelacionamento::Receita ? QStringLiteral("FICHA")
                                                          : QStringLiteral("CATEC");
    }
    // FICHA is compared as a number, so "301" becomes 301, while CATEC stays text with its dots,
    // as in "3.1.90.11.00" beside the undotted "3300999999".
    QVariant valorChave(const char* conta) const
    {
        return rel->modo() == ModoRelacionamento::Receita
                   ? QVariant(QString::fromLatin1(conta).toInt())
                   : QVariant(QString::fromLatin1(conta));
    }
    // The code the dataset shows for the record.
    QString codigoDe(const char* conta)
    {
        // The lookup moves the current record and doesn't put it back, so a test must locate again
        // before its next action. The marker returned for a missing record equals no expected
        // code, which keeps "not there" apart from "there without a code".
        if (!cds().locate(chave(), {valorChave(conta)}))
            return QStringLiteral("<no record>");
        return cds().value(rel->campoCodigo()).toString();
    }
    // The code stored in the exercise's database, read through an attachment of its own.
    QString codigoNoBanco(int ficha)
    {
        // Reads the revenue table only, so it has no use in the other modes. A cleared code comes
        // back as empty text and a deleted row as the marker.
        fb::Connection outra(testsupport::embedded(exercisePath()));
        outra.open();
        fb::Statement st(outra,
                         QStringLiteral("SELECT CONTA_VIZID_2016 FROM RECDIS WHERE FICHA = :F"));
        st.bind(QStringLiteral("F"), ficha);
        return st.fetchOne() ? st.value(QStringLiteral("CONTA_VIZID_2016")).toString()
                             : QStringLiteral("<no row>");
    }
    // EXPECT rather than ASSERT lets the remaining pairs be checked after a mismatch, and the
    // streamed account tells which one failed. Qt treats null and empty strings as equal, so ""
    // matches a null code too.
    void confere(const std::vector<Esperado>& esperados)
    {
        for (const Esperado& e : esperados)
            EXPECT_EQ(codigoDe(e.conta), QString::fromLatin1(e.codigo)) << e.conta;
    }
    QString arquivoDados(const QString& nome) const { return root + QLatin1Char('/') + nome; }
    // A relation file with the rows given (code, account).
    QString escreveArquivo(const std::vector<std::pair<const char*, const char*>>& linhas)
    {
        // Pairs come code first, account second, and are written unchecked, so a test can put
        // invalid rows into the file. With no pairs the file still exists and has its fields,
        // which is the empty-file case of the import.
        ds::ClientDataSet arquivo;
        for (const char* nome : {"CONTA_VIZID_2016", "CODIGO"}) {
            ds::FieldDef def; // narrower than the exported fields: any width is read
            def.name = QString::fromLatin1(nome);
            def.size = 20;
            arquivo.fieldDefs().push_back(def);
        }
        arquivo.createDataSet();
        for (const auto& [codigo, conta] : linhas) {
            arquivo.append();
            arquivo.setValue(QStringLiteral("CONTA_VIZID_2016"), QString::fromLatin1(codigo));
            arquivo.setValue(QStringLiteral("CODIGO"), QString::fromLatin1(conta));
            arquivo.post();
        }
        // The name is fixed, so a second call in the same test writes to the same path. Import one
        // file before making the next.
        const QString caminho = arquivoDados(QStringLiteral("entrada.xml"));
        arquivo.saveToFile(caminho);
        return caminho;
    }

    // Collects the dialogs shown while a test runs; the wait window test reads them from messages.
    // Declared before rel, it is destroyed after it, so it is still in place while rel is torn
    // down.
    ui::ScopedRecordingDialogs dialogos;
    // Null until prepara builds it. A test may replace it, but must then call abre again, since
    // the datasets belong to the object.
    std::unique_ptr<RelacionamentoContas> rel;
};

TEST_F(RelacionamentoContasTest, CodesAreJudgedByExactCodeAndDataTag)
{
    prepara(ModoRelacionamento::Receita);
    struct Caso
    {
        const char* codigo;
        ValidadeCodigo validade;
    };
    // "1112500" begins a valid code and "11" is a title row, so neither a matching beginning nor
    // mere presence in the table is enough. An empty code has a result of its own and isn't
    // counted as invalid.
    const Caso casos[] = {
        {"11125001", ValidadeCodigo::Valido},   {"1112500199", ValidadeCodigo::Valido},
        {"1112500", ValidadeCodigo::Invalido},  {"11", ValidadeCodigo::Invalido},
        {"99999999", ValidadeCodigo::Invalido}, {"", ValidadeCodigo::Ausente},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(rel->validade(QString::fromLatin1(c.codigo)), c.validade) << c.codigo;
}

TEST_F(RelacionamentoContasTest, AutomaticRevenueRelationTakesTheLowestDataCodeOfTheLongestPrefix)
{
    prepara(ModoRelacionamento::Receita);
    // The fixture's records already carry codes. Clearing them first makes every code found
    // afterwards the work of the automatic relation.
    rel->limpaTodos(Ex::Atual);
    const ResultadoRelacionamento r = rel->relacionaAutomatico(Ex::Atual);
    EXPECT_EQ(r.desfecho, DesfechoRelacionamento::Feito);
    ASSERT_EQ(r.mensagens.size(), 2u);
    EXPECT_EQ(r.mensagens[1].text,
              QStringLiteral("Relacionamento Automático Executado com Sucesso!"));
    // The key is the account without its dots, cut from the right until it begins a data code.
    // 1321.01.0.1.00 gives 1321010100, then 132101010, then 13210101, which is a code. For 201,
    // 1199000000 shrinks to "11", whose lowest data code is 11125001.
    confere({
        {"1", "11125001"},   // begins 11125001 and 1112500199: the lower
        {"2", "11125001"},   // 1112500101 and 111250010 begin nothing
        {"3", "13210101"},   // shortened by two characters
        {"5", "1713500101"}, // the whole key is a code
        {"4", "1713500101"}, // "171350010" begins 1713500101: the longest prefix wins
        {"6", ""},           // TIPO "S" is never related
        {"201", "11125001"}, // "11" and "1" begin title rows first
        {"202", ""},         // nothing begins "2"
        {"301", "17135001"}, // "1713" begins three codes
    });
    EXPECT_TRUE(rel->temAlteracoes(Ex::Atual));
}

TEST_F(RelacionamentoContasTest, AutomaticExpenseRelationStopsAtTheNinthTryAndTheEmptyPrefix)
{
    prepara(ModoRelacionamento::Despesa);
    rel->limpaTodos(Ex::Atual);
    rel->relacionaAutomatico(Ex::Atual);
    // The first try uses the whole key and each later one drops a character, so ten digits leave
    // two at the ninth: 3300999999 ends at "33". Eight digits would leave none, and an empty
    // prefix begins every code, so it must match nothing. 3.1.90.11.00 succeeds at once, as
    // 31901100 begins 3190110000.
    confere({
        {"3.1.90.11.00", "3190110000"},
        {"3300999999", "3390300000"}, // ninth try "33": the title row 3300000000 is passed over
        {"9.9.99.99.99", ""},         // eight digits: the ninth try would be empty
        {"5500999999", ""},           // "55" at the ninth try begins nothing
    });
}

TEST_F(RelacionamentoContasTest, ChosenCodeFillsTheSubAccountsWithoutCodes)
{
    prepara(ModoRelacionamento::Receita);
    ASSERT_TRUE(cds().locate(QStringLiteral("FICHA"), {4}));
    // Record 4 starts with a code, as does its neighbour 5. Clearing only 4 gives the parent 1713
    // one sub-account to fill and one to leave alone.
    rel->limpaCampo(Ex::Atual);
    ASSERT_TRUE(cds().locate(QStringLiteral("FICHA"), {301}));

    const ResultadoRelacionamento titulo = rel->escolheCodigo(Ex::Atual, QStringLiteral("17"), {});
    EXPECT_EQ(titulo.desfecho, DesfechoRelacionamento::Recusado);
    EXPECT_EQ(textos(titulo.mensagens),
              QStringList{QStringLiteral("A Conta Relacionada Não Pode Ser Título!")});
    EXPECT_EQ(titulo.mensagens.at(0).caption, QStringLiteral("Atenção"));
    EXPECT_EQ(codigoDe("301"), QString());

    // The lookup in codigoDe works on the same dataset, and escolheCodigo takes the current
    // record, so the parent is located again explicitly.
    ASSERT_TRUE(cds().locate(QStringLiteral("FICHA"), {301}));
    const ResultadoRelacionamento r =
        rel->escolheCodigo(Ex::Atual, QStringLiteral("17199901"), QStringLiteral("#C3"));
    EXPECT_EQ(r.desfecho, DesfechoRelacionamento::Feito);
    // Must be read before confere, whose lookups move the current record.
    EXPECT_EQ(cds().value(QStringLiteral("FICHA")).toInt(), 301); // back on the record
    // 4 takes the parent's code, 5 keeps its own, and 6 stays untouched because 1711.51.1.1.00
    // doesn't begin with 1713.
    confere({{"301", "17199901"}, {"4", "17199901"}, {"5", "1713500101"}, {"6", "17115111"}});
}

TEST_F(RelacionamentoContasTest, SaveWritesTheCodesByKeyAndTellsTheUser)
{
    prepara(ModoRelacionamento::Receita);
    ASSERT_TRUE(cds().locate(QStringLiteral("FICHA"), {1}));
    rel->limpaCampo(Ex::Atual);
    const ResultadoRelacionamento r = rel->salva(Ex::Atual, true);
    EXPECT_EQ(r.desfecho, DesfechoRelacionamento::Salvo);
    EXPECT_EQ(textos(r.mensagens),
              QStringList{QStringLiteral(
                  "Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]")});
    EXPECT_EQ(codigoNoBanco(1), QString());
    // An untouched neighbour must keep its code, which shows that the update is limited to the key
    // of the changed record.
    EXPECT_EQ(codigoNoBanco(2), QStringLiteral("1112500199"));
    EXPECT_FALSE(rel->temAlteracoes(Ex::Atual));
    EXPECT_TRUE(rel->salva(Ex::Atual, false).mensagens.empty()); // prompted save: no box
}

TEST_F(RelacionamentoContasTest, SaveWithOneFailingRowKeepsTheDatabaseAsItWas)
{
    prepara(ModoRelacionamento::Receita);
    ASSERT_TRUE(cds().locate(QStringLiteral("FICHA"), {1}));
    rel->limpaCampo(Ex::Atual);
    ASSERT_TRUE(cds().locate(QStringLiteral("FICHA"), {301}));
    rel->limpaCampo(Ex::Atual);
    ASSERT_TRUE(cds().locate(QStringLiteral("FICHA"), {301}));
    // The field is set straight in the dataset, without escolheCodigo, so the code checks and the
    // filling of sub-accounts play no part and just this record changes.
    cds().edit();
    cds().setValue(QStringLiteral("CONTA_VIZID_2016"), QStringLiteral("17135001"));
    cds().post();
    // Another user removes the second record before the save.
    vizidtest::execute(exercisePath(), {"DELETE FROM RECDIS WHERE FICHA = 301"});

    const ResultadoRelacionamento r = rel->salva(Ex::Atual, true);
    EXPECT_EQ(r.desfecho, DesfechoRelacionamento::Falhou);
    EXPECT_FALSE(r.erro.isEmpty());
    ASSERT_EQ(r.mensagens.size(), 1u); // the failure's message, no success box
    EXPECT_EQ(r.mensagens[0].text, r.erro);
    // The change to record 1 could be written by itself, yet it must not survive the failure of
    // 301: a save is all or nothing. The dataset keeps both edits pending, so the user's work
    // isn't lost.
    EXPECT_EQ(codigoNoBanco(1), QStringLiteral("11125001"));
    EXPECT_TRUE(rel->temAlteracoes(Ex::Atual));
    EXPECT_EQ(codigoDe("1"), QString());
}

TEST_F(RelacionamentoContasTest, ExportThenImportRestoresTheRelations)
{
    prepara(ModoRelacionamento::Receita);
    const ResultadoRelacionamento exportado =
        rel->exporta(Ex::Atual, arquivoDados(QStringLiteral("relacao")));
    EXPECT_EQ(exportado.arquivo, arquivoDados(QStringLiteral("relacao.xml")));
    EXPECT_EQ(textos(exportado.mensagens), QStringList{QStringLiteral("Exportado Com Sucesso!")});
    const QByteArray xml = vizidtest::readAll(exportado.arquivo);
    // The text of the file is compared directly. Reading it back through the same code would
    // succeed with any format that code agrees on with itself, and other readers of the file
    // depend on these exact fields and attributes.
    EXPECT_TRUE(
        xml.contains(R"(<FIELD attrname="CONTA_VIZID_2016" fieldtype="string" WIDTH="30"/>)"));
    EXPECT_TRUE(
        xml.contains(R"(RowState="4" CONTA_VIZID_2016="11125001" CODIGO="1112.50.0.1.00")"));
    EXPECT_TRUE(xml.contains("CHANGE_LOG="));

    const std::vector<Esperado> antes = {
        {"1", "11125001"}, {"2", "1112500199"}, {"4", "17135001"}, {"5", "1713500101"}};
    // Without this the old codes would still be there and the comparison after the import would
    // prove nothing.
    rel->limpaTodos(Ex::Atual);
    const ResultadoRelacionamento r = rel->importa(Ex::Atual, exportado.arquivo);
    EXPECT_EQ(r.desfecho, DesfechoRelacionamento::Feito);
    confere(antes);
    EXPECT_EQ(r.recusadas, 0);
    EXPECT_GT(r.aplicadas, 0);

    // "relacao" above gained ".xml", while this name already holds the extension, in capitals and
    // not at the end, and is kept as given. An empty name ends with no export and no error.
    EXPECT_EQ(rel->exporta(Ex::Atual, arquivoDados(QStringLiteral("b.XML.bak"))).arquivo,
              arquivoDados(QStringLiteral("b.XML.bak")));
    EXPECT_EQ(rel->exporta(Ex::Atual, QString()).desfecho, DesfechoRelacionamento::Nenhum);
}

// A file that cannot be written is a warning naming it and the system's reason, as a PDF that
// cannot be written is; no success is told.
TEST_F(RelacionamentoContasTest, AnExportThatCannotBeWrittenIsAWarningWithTheReason)
{
    prepara(ModoRelacionamento::Receita);
    // The folder doesn't exist and isn't created by the export, so opening the file fails on any
    // system, whatever the user's rights.
    const QString arquivo = root + QStringLiteral("/sem/pasta/relacao.xml");
    const ResultadoRelacionamento r = rel->exporta(Ex::Atual, arquivo);
    EXPECT_EQ(r.desfecho, DesfechoRelacionamento::NaoGravado);
    ASSERT_EQ(r.mensagens.size(), 1u);
    EXPECT_EQ(r.mensagens[0].icon, ui::Icon::Warning);
    EXPECT_EQ(r.mensagens[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(r.mensagens[0].text,
              QStringLiteral("Não foi possível gravar o arquivo %1: arquivo ou pasta não "
                             "encontrado.")
                  .arg(arquivo));
    EXPECT_EQ(r.erro, r.mensagens[0].text);
    EXPECT_FALSE(QFileInfo::exists(arquivo));
}

TEST_F(RelacionamentoContasTest, ImportRefusesRowsThatAreNoRelation)
{
    prepara(ModoRelacionamento::Receita);
    // A refused row is counted and the import goes on, so the five bad rows ahead of the last one
    // don't stop it. "1112.50" begins the accounts of records 1 and 2, but only record 1 changes,
    // and it loses the code it had.
    const QString arquivo = escreveArquivo({
        {"17199901", ""},        // empty account: would match every record
        {"11", "1112"},          // a title row
        {"99999999", "1112"},    // not in the code table
        {"", "1112"},            // no code
        {"17199901", "1%"},      // compared as text: begins no account
        {"17199901", "1112.50"}, // the first record of the account, overwritten
    });
    const ResultadoRelacionamento r = rel->importa(Ex::Atual, arquivo);
    EXPECT_EQ(r.aplicadas, 1);
    EXPECT_EQ(r.recusadas, 5);
    ASSERT_FALSE(r.mensagens.empty());
    EXPECT_TRUE(
        r.mensagens.back().text.startsWith(QStringLiteral("Arquivo Importado Com Sucesso!")));
    confere({{"1", "17199901"}, {"2", "1112500199"}, {"3", "13210101"}});

    const ResultadoRelacionamento vazio = rel->importa(Ex::Atual, escreveArquivo({}));
    EXPECT_EQ(vazio.desfecho, DesfechoRelacionamento::ArquivoVazio);
    EXPECT_EQ(
        textos(vazio.mensagens),
        QStringList{QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!")});
    // A missing file ends with nothing done, unlike a readable file without rows, which has its
    // own outcome and message.
    EXPECT_EQ(rel->importa(Ex::Atual, arquivoDados(QStringLiteral("nenhum.xml"))).desfecho,
              DesfechoRelacionamento::Nenhum);
}

TEST_F(RelacionamentoContasTest, ExpenseImportFillsOnlyCategoriesWithoutCode)
{
    prepara(ModoRelacionamento::Despesa);
    const ResultadoRelacionamento r =
        rel->importa(Ex::Atual, escreveArquivo({{"3390470000", "3"}}));
    EXPECT_EQ(r.aplicadas, 1);
    confere({{"3.1.90.11.00", "3190110000"}, {"3300999999", "3390470000"}, {"5500999999", ""}});
}

TEST_F(RelacionamentoContasTest, NextExerciseTabSavesIntoTheNextExercisesDatabase)
{
    prepara(ModoRelacionamento::Despesa);
    rel->abre(Ex::Seguinte);
    // With no records, clearing and saving would succeed without touching anything, so the test
    // stops here if the tab opened empty.
    ASSERT_FALSE(rel->dados(Ex::Seguinte).isEmpty());
    rel->limpaTodos(Ex::Seguinte);
    const ResultadoRelacionamento r = rel->salva(Ex::Seguinte, true);
    EXPECT_EQ(r.desfecho, DesfechoRelacionamento::Salvo);
    EXPECT_EQ(
        textos(r.mensagens),
        QStringList{QStringLiteral("Alteração Salva Com Sucesso [Anual - Exercicio Seguinte]")});
    // COALESCE turns a null code into empty text, so the check holds whichever of the two the save
    // writes. The same query then runs on the current exercise's database, where the code must
    // still stand.
    const QString porCategoria = QStringLiteral(
        "SELECT COALESCE(CONTA_VIZID_2016, '') FROM TABCATEC WHERE CATEC = '3.1.90.11.00'");
    EXPECT_EQ(colunaNoBanco(root + QStringLiteral("/dados/ARQ2026/TALV2026.FDB"), porCategoria),
              QStringList{QString()});
    EXPECT_EQ(colunaNoBanco(exercisePath(), porCategoria),
              QStringList{QStringLiteral("3190110000")});
}

TEST_F(RelacionamentoContasTest, DeductionCodesMustBeDeductionsAndSaveByFichaAndReference)
{
    prepara(ModoRelacionamento::Deducao, false);
    EXPECT_FALSE(rel->carregaTabela()); // the fixture has no VIZID_RECEITA_2016.XML
    ASSERT_EQ(cds().recordCount(), 2);
    // Both rows share FICHA 1, so only CODRE_REF can select the second one.
    ASSERT_TRUE(cds().locate(QStringLiteral("CODRE_REF"), {QStringLiteral("9510.11.1.2")}));

    const ResultadoRelacionamento recusado =
        rel->escolheCodigo(Ex::Atual, QStringLiteral("17199901"), QStringLiteral("#C3"));
    EXPECT_EQ(recusado.desfecho, DesfechoRelacionamento::Recusado);
    EXPECT_EQ(textos(recusado.mensagens),
              QStringList{QStringLiteral("A Conta Relacionada Não é um Conta de Dedução!")});
    EXPECT_FALSE(rel->temAlteracoes(Ex::Atual));

    // Accepted although carregaTabela returned false, so telling a deduction code from another
    // doesn't depend on the loaded table.
    EXPECT_EQ(
        rel->escolheCodigo(Ex::Atual, QStringLiteral("49111101"), QStringLiteral("#C3")).desfecho,
        DesfechoRelacionamento::Feito);
    EXPECT_EQ(rel->salva(Ex::Atual, false).desfecho, DesfechoRelacionamento::Salvo);
    // Ordered by CODRE_REF, the row ending in 1.1 comes first and must still be empty; only the
    // chosen 1.2 holds the code.
    EXPECT_EQ(colunaNoBanco(exercisePath(),
                            QStringLiteral("SELECT COALESCE(CONTA_VIZID, '') FROM RECORC_DEDUCOES"
                                           " WHERE FICHA = 1 ORDER BY CODRE_REF")),
              (QStringList{QString(), QStringLiteral("49111101")}));
}

TEST_F(RelacionamentoContasTest, AnExpenseTabShowsEachFailedRowToo)
{
    prepara(ModoRelacionamento::Despesa);
    ASSERT_TRUE(cds().locate(QStringLiteral("CATEC"), {QStringLiteral("3.1.90.11.00")}));
    rel->limpaCampo(Ex::Atual);
    ASSERT_TRUE(cds().locate(QStringLiteral("CATEC"), {QStringLiteral("5500999999")}));
    cds().edit();
    cds().setValue(QStringLiteral("CONTA_VIZID_2016"), QStringLiteral("3390300000"));
    cds().post();
    // The pending change now has no row to update. That must count as a failure and also take back
    // the valid change to 3.1.90.11.00.
    vizidtest::execute(exercisePath(), {"DELETE FROM TABCATEC WHERE CATEC = '5500999999'"});

    const ResultadoRelacionamento r = rel->salva(Ex::Atual, true);
    EXPECT_EQ(r.desfecho, DesfechoRelacionamento::Falhou);
    EXPECT_FALSE(r.erro.isEmpty());
    ASSERT_EQ(r.mensagens.size(), 1u); // the failure's message, no success box
    EXPECT_EQ(r.mensagens[0].text, r.erro);
    EXPECT_TRUE(rel->temAlteracoes(Ex::Atual));
    EXPECT_EQ(colunaNoBanco(exercisePath(), QStringLiteral("SELECT CONTA_VIZID_2016 FROM TABCATEC"
                                                           " WHERE CATEC = '3.1.90.11.00'")),
              QStringList{QStringLiteral("3190110000")});
}

// One report case per mode. The account must not be that of the last record, because the test
// clears that one before printing. The title is read as UTF-8, the account and the printed code as
// Latin-1.
struct CasoRelatorio
{
    ModoRelacionamento modo;
    const char* titulo;
    QStringList colunas;
    const char* conta; // a record with a code
    const char* impresso;
};

// Joins the helpers of the base fixture with GetParam, so the same body runs once for each mode.
class RelatorioRelacionamento : public RelacionamentoContasTest,
                                public testing::WithParamInterface<CasoRelatorio>
{
};

TEST_P(RelatorioRelacionamento, PrintsTheRecordsAsShownThroughTheReportMask)
{
    const CasoRelatorio& c = GetParam();
    prepara(c.modo);
    // A pending edit prints as shown; the current record stays where it was.
    cds().last();
    rel->limpaCampo(Ex::Atual);
    // Printing has to visit every record of the dataset the user is working in. The key is noted
    // here and compared afterwards to show that the current record was restored.
    const QVariant atual = cds().value(chave());

    rpt::DestinoRegistro destino;
    ASSERT_TRUE(rel->imprime(Ex::Atual, destino));
    ASSERT_EQ(destino.relatorios.size(), 1u);
    const rpt::Relatorio& r = destino.relatorios[0];
    EXPECT_EQ(r.titulo, QString::fromUtf8(c.titulo));
    QStringList titulos;
    for (const rpt::Coluna& coluna : r.colunas)
        titulos << coluna.titulo;
    EXPECT_EQ(titulos, c.colunas);
    EXPECT_FALSE(r.cabecalho.entidade.isEmpty());
    ASSERT_EQ(static_cast<int>(r.dados.linhas.size()), cds().recordCount());
    EXPECT_EQ(cds().value(chave()), atual);

    // Both column lists end with account and description, so the second from the end is the
    // account: index 2 of four for revenue, 1 of three for expense. Column 0 is the code.
    const QString campoConta = r.colunas.at(r.colunas.size() - 2).campo;
    QString impresso = QStringLiteral("<none>");
    for (size_t i = 0; i < r.dados.linhas.size(); ++i)
        if (r.dados.valor(i, campoConta).toString() == QString::fromLatin1(c.conta))
            impresso = r.dados.valor(i, r.colunas[0].campo).toString();
    EXPECT_EQ(impresso, QString::fromLatin1(c.impresso));
    // The last line belongs to the record just cleared. Its empty code shows that the report takes
    // unsaved changes from the dataset, since the database still has the old state.
    EXPECT_EQ(r.dados.valor(r.dados.linhas.size() - 1, r.colunas[0].campo).toString(), QString());
}

// The mask groups digits by mode: 11125001 prints as 1112.50.0.1, and 3190110000 as
// 3.1.90.11.00.00.
INSTANTIATE_TEST_SUITE_P(
    Modos, RelatorioRelacionamento,
    testing::Values(CasoRelatorio{ModoRelacionamento::Receita,
                                  "Relacionamento das Tabelas [Receita]",
                                  {"Código Vizid", "Ficha", "Código da Receita",
                                   "Descrição da Receita"},
                                  "1112.50.0.1.00",
                                  "1112.50.0.1"},
                    CasoRelatorio{ModoRelacionamento::Despesa,
                                  "Relacionamento das Tabelas [Despesa]",
                                  {"Código Vizid", "Código da Despesa", "Descrição da Despesa"},
                                  "3.1.90.11.00",
                                  "3.1.90.11.00.00"}));

TEST_F(RelacionamentoContasTest, DeductionModePrintsNoRelationReport)
{
    prepara(ModoRelacionamento::Deducao, false);
    rpt::DestinoRegistro nada;
    // Refusal is told by the return value alone, and the destination must receive no report, not
    // even an empty one.
    EXPECT_FALSE(rel->imprime(Ex::Atual, nada));
    EXPECT_TRUE(nada.relatorios.empty());
}

TEST_F(RelacionamentoContasTest, LongOperationsRunBehindTheWaitWindow)
{
    prepara(ModoRelacionamento::Receita);
    // What the user sees, in order: messages by their text, the wait window as + and -.
    QStringList visto;
    // The counter n lives in the lambda and persists between calls, so each call appends only
    // messages not yet copied. This needs mutable, and the lambda must be used by reference, as a
    // copy would count on its own.
    auto mensagens = [this, &visto, n = size_t{0}]() mutable {
        for (; n < dialogos->messages.size(); ++n)
            visto << dialogos->messages[n].text;
    };
    // Messages are collected before each window change is noted, which puts both kinds of event in
    // one true order. The callback refers to locals of this test, so it may be called only while
    // the body runs.
    rel = std::make_unique<RelacionamentoContas>(ModoRelacionamento::Receita, [&](bool mostra) {
        mensagens();
        visto << (mostra ? QStringLiteral("+") : QStringLiteral("-"));
    });
    rel->abre(Ex::Atual);
    rel->relacionaAutomatico(Ex::Atual);
    rel->limpaTodos(Ex::Atual);
    rel->salva(Ex::Atual, true);
    mensagens();
    // Nine events: notice, +, -, success for the automatic relation; +, - for clearing; +,
    // success, - for the save. The save's box thus appears while the wait window is still up,
    // whereas the automatic relation closes it first. The size is asserted because the checks
    // below index into the list.
    ASSERT_EQ(visto.size(), 9);
    EXPECT_TRUE(visto[0].startsWith(QStringLiteral("Após o Relacionamento Automático")));
    EXPECT_EQ(visto.mid(1, 2), (QStringList{"+", "-"}));
    EXPECT_EQ(visto[3], QStringLiteral("Relacionamento Automático Executado com Sucesso!"));
    EXPECT_EQ(visto.mid(4, 3), (QStringList{"+", "-", "+"}));
    EXPECT_TRUE(visto[7].startsWith(QStringLiteral("Alteração Salva Com Sucesso")));
    EXPECT_EQ(visto[8], QStringLiteral("-"));
}
