// The relation file on the sample exercise, whose revenue codes repeat (one record per source):
// a file exported and imported back restores every record, also past a record without code,
// as revenue rows name their record's FICHA. A row's kind decides its record, whatever its place
// in the file: its FICHA's record, else a free record of exactly its account, else a free record
// below it, the closer (longer) account first; accounts match whatever their case. Expense rows
// that fill no category count refused.

#include "GeracaoFixture.h"

#include "InstalacaoAmostra.h"
#include "platform/dataset/ClientDataSet.h"
#include "vizid/RelacionamentoContas.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using Ex = ExercicioRelacionamento;

// A record of the tab as the grid lists it: its own code and its VIZID code.
struct Registro
{
    QString conta;
    QString codigo;

    bool operator==(const Registro&) const = default;
    friend void PrintTo(const Registro& r, std::ostream* os)
    {
        *os << r.conta.toStdString() << " -> " << r.codigo.toStdString();
    }
};

// A row of a relation file: VIZID code, account and, in files that have it, FICHA.
struct Linha
{
    QString codigo;
    QString conta;
    std::optional<int> ficha = std::nullopt;
};

class RelacionamentoArquivoTest : public GeracaoTest
{
protected:
    void prepara(ModoRelacionamento modo)
    {
        amostra::instalaAmostra(root, 1);
        start();
        atualizaContextoExercicio();
        rel = std::make_unique<RelacionamentoContas>(modo);
        rel->abre(Ex::Atual);
    }

    std::vector<Registro> registros()
    {
        std::vector<Registro> lista;
        TClientDataSet& cds = rel->dados(Ex::Atual);
        for (cds.first(); !cds.eof(); cds.next())
            lista.push_back({cds.value(rel->campoConta()).toString(),
                             cds.value(rel->campoCodigo()).toString()});
        cds.first();
        return lista;
    }

    // The revenue tab's codes by FICHA.
    std::map<int, QString> codigosPorFicha()
    {
        std::map<int, QString> codigos;
        TClientDataSet& cds = rel->dados(Ex::Atual);
        for (cds.first(); !cds.eof(); cds.next())
            codigos[cds.value(QStringLiteral("FICHA")).toInt()] =
                cds.value(rel->campoCodigo()).toString();
        cds.first();
        return codigos;
    }

    // The codes of the tab's records that have one, by the record's place in the tab (a FICHA
    // may be listed twice).
    std::map<size_t, QString> codigosPorLugar()
    {
        std::map<size_t, QString> codigos;
        const std::vector<Registro> lista = registros();
        for (size_t i = 0; i < lista.size(); ++i)
            if (!lista[i].codigo.isEmpty())
                codigos[i] = lista[i].codigo;
        return codigos;
    }

    // The FICHA of the tab's records of the account, in the tab's order.
    std::vector<int> fichasDe(const QString& conta)
    {
        std::vector<int> fichas;
        TClientDataSet& cds = rel->dados(Ex::Atual);
        for (cds.first(); !cds.eof(); cds.next())
            if (cds.value(rel->campoConta()).toString() == conta)
                fichas.push_back(cds.value(QStringLiteral("FICHA")).toInt());
        cds.first();
        return fichas;
    }

    void poeCodigo(int ficha, const QString& codigo)
    {
        TClientDataSet& cds = rel->dados(Ex::Atual);
        ASSERT_TRUE(cds.locate(QStringLiteral("FICHA"), {ficha}));
        cds.edit();
        cds.setValue(rel->campoCodigo(), codigo.isEmpty() ? QVariant() : QVariant(codigo));
        cds.post();
    }

    // A relation file with the rows given (VIZID code, account), as the export writes it; with
    // comFicha also the FICHA field, filled where a row gives one.
    QString arquivoCom(const std::vector<Linha>& linhas, bool comFicha = false)
    {
        ds::ClientDataSet arquivo;
        for (const char* nome : {"CONTA_VIZID_2016", "CODIGO"}) {
            ds::FieldDef def;
            def.name = QString::fromLatin1(nome);
            def.size = 30;
            arquivo.fieldDefs().push_back(def);
        }
        if (comFicha) {
            ds::FieldDef def;
            def.name = QStringLiteral("FICHA");
            def.type = ds::FieldType::Integer;
            arquivo.fieldDefs().push_back(def);
        }
        arquivo.createDataSet();
        for (const Linha& linha : linhas) {
            arquivo.append();
            arquivo.setValue(QStringLiteral("CONTA_VIZID_2016"), linha.codigo);
            arquivo.setValue(QStringLiteral("CODIGO"), linha.conta);
            if (comFicha && linha.ficha)
                arquivo.setValue(QStringLiteral("FICHA"), *linha.ficha);
            arquivo.post();
        }
        const QString caminho = root + QStringLiteral("/entrada.xml");
        arquivo.saveToFile(caminho);
        return caminho;
    }

    // Imports the rows and checks the counts, as the result and the box tell them.
    void importaEConta(const std::vector<Linha>& linhas, bool comFicha, int aplicadas)
    {
        const ResultadoRelacionamento r = rel->importa(Ex::Atual, arquivoCom(linhas, comFicha));
        const int recusadas = static_cast<int>(linhas.size()) - aplicadas;
        EXPECT_EQ(r.aplicadas, aplicadas);
        EXPECT_EQ(r.recusadas, recusadas);
        ASSERT_FALSE(r.mensagens.empty());
        EXPECT_EQ(r.mensagens.back().text,
                  QStringLiteral("Arquivo Importado Com Sucesso!\rContas aplicadas: %1\rContas "
                                 "recusadas: %2")
                      .arg(aplicadas)
                      .arg(recusadas));
    }

    // The sample with accounts that have letters, which another case matches only where the
    // import ignores case: two records of 1922.99.0.1.AB (FICHA 9901, 9902) and one of
    // 1922.99.0.1.AC (9903); and two records of 1922.98.0.1.AD of two entities that share the
    // FICHA 9904.
    void preparaComLetras()
    {
        amostra::instalaAmostra(root, 1);
        start();
        vizidtest::execute(
            exercisePath(),
            {"INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1922.99.0.1.AB', 'AB', 'A')",
             "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1922.99.0.1.AC', 'AC', 'A')",
             "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, '1922.98.0.1.AD', 'AD', 'A')",
             "INSERT INTO RECDIS (DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, FONTE_STN, COMPFR_STN)"
             " VALUES (1, 9901, 1, '1922.99.0.1.AB', 'N', 0, '1.500', 0)",
             "INSERT INTO RECDIS (DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, FONTE_STN, COMPFR_STN)"
             " VALUES (1, 9902, 1, '1922.99.0.1.AB', 'N', 0, '1.500', 0)",
             "INSERT INTO RECDIS (DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, FONTE_STN, COMPFR_STN)"
             " VALUES (1, 9903, 1, '1922.99.0.1.AC', 'N', 0, '1.500', 0)",
             "INSERT INTO RECDIS (DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, FONTE_STN, COMPFR_STN)"
             " VALUES (1, 9904, 1, '1922.98.0.1.AD', 'N', 0, '1.500', 0)",
             "INSERT INTO RECDIS (DB, FICHA, EMPRESA, CODRE, EXTRA, ORCADA, FONTE_STN, COMPFR_STN)"
             " VALUES (2, 9904, 1, '1922.98.0.1.AD', 'N', 0, '1.500', 0)"});
        atualizaContextoExercicio();
        rel = std::make_unique<RelacionamentoContas>(ModoRelacionamento::Receita);
        rel->abre(Ex::Atual);
    }

    // Clears the tab and imports the rows, a FICHA of 1 to n naming the record fichas[n-1], -1
    // the record `outra` and 0 no record; then checks the counts, as the box tells them, and the
    // codes the records of `fichas` hold afterwards.
    void importaEConfere(std::vector<Linha> linhas, bool comFicha, const std::vector<int>& fichas,
                         const char* const* esperado, int aplicadas, int outra = 0)
    {
        rel->limpaTodos(Ex::Atual);
        for (Linha& linha : linhas)
            if (linha.ficha)
                linha.ficha = *linha.ficha > 0   ? fichas.at(*linha.ficha - 1)
                              : *linha.ficha < 0 ? outra
                                                 : 99999;
        importaEConta(linhas, comFicha, aplicadas);
        const std::map<int, QString> codigos = codigosPorFicha();
        for (size_t i = 0; i < fichas.size(); ++i)
            EXPECT_EQ(codigos.at(fichas[i]), QString::fromLatin1(esperado[i])) << fichas[i];
    }

    std::unique_ptr<RelacionamentoContas> rel;
};

} // namespace

void PrintTo(ModoRelacionamento modo, std::ostream* os)
{
    *os << (modo == ModoRelacionamento::Receita ? "Receita" : "Despesa");
}

namespace {

class IdaEVolta : public RelacionamentoArquivoTest,
                  public testing::WithParamInterface<ModoRelacionamento>
{
};

TEST_P(IdaEVolta, ExportClearAllImportRestoresEveryRecord)
{
    prepara(GetParam());
    const std::vector<Registro> antes = registros();
    ASSERT_GT(antes.size(), 10u);
    int comCodigo = 0;
    QHash<QString, int> porConta;
    for (const Registro& r : antes) {
        comCodigo += r.codigo.isEmpty() ? 0 : 1;
        ++porConta[r.conta];
    }
    if (GetParam() == ModoRelacionamento::Receita) {
        ASSERT_EQ(antes.size(), 55u);
        ASSERT_EQ(porConta.value(QStringLiteral("1321.01.0.1.00")), 12); // one per source
    }

    const ResultadoRelacionamento exportado =
        rel->exporta(Ex::Atual, root + QStringLiteral("/relacao.xml"));
    ASSERT_EQ(exportado.desfecho, DesfechoRelacionamento::Feito);
    // Only revenue rows name their record; an expense file keeps the two fields alone.
    EXPECT_EQ(vizidtest::readAll(exportado.arquivo).contains(R"(attrname="FICHA")"),
              GetParam() == ModoRelacionamento::Receita);
    rel->limpaTodos(Ex::Atual);
    for (const Registro& r : registros())
        ASSERT_TRUE(r.codigo.isEmpty()) << r.conta.toStdString();

    const ResultadoRelacionamento r = rel->importa(Ex::Atual, exportado.arquivo);
    EXPECT_EQ(r.desfecho, DesfechoRelacionamento::Feito);
    EXPECT_EQ(registros(), antes);
    EXPECT_EQ(r.aplicadas, comCodigo);
    EXPECT_EQ(r.recusadas, 0);
    ASSERT_FALSE(r.mensagens.empty());
    EXPECT_EQ(r.mensagens.back().text,
              QStringLiteral("Arquivo Importado Com Sucesso!\rContas aplicadas: %1\rContas "
                             "recusadas: 0")
                  .arg(comCodigo));
}

INSTANTIATE_TEST_SUITE_P(Modos, IdaEVolta,
                         testing::Values(ModoRelacionamento::Receita, ModoRelacionamento::Despesa),
                         [](const testing::TestParamInfo<ModoRelacionamento>& info) {
                             return info.param == ModoRelacionamento::Receita ? "Receita"
                                                                              : "Despesa";
                         });

// Expense rows fill the categories below them that have no code; a row that fills none changed
// nothing and is counted refused, so the box does not overstate the import.
struct CasoDespesa
{
    const char* nome;
    int repeticoes;  // how many times the file has the row of the category
    bool outraConta; // the file also has a row of an account that begins no category
    int aplicadas;
};

TEST_F(RelacionamentoArquivoTest, ExpenseRowsThatFillNoCategoryAreRefused)
{
    prepara(ModoRelacionamento::Despesa);
    const std::vector<Registro> antes = registros();
    const auto comCodigo = std::find_if(antes.begin(), antes.end(),
                                        [](const Registro& r) { return !r.codigo.isEmpty(); });
    ASSERT_NE(comCodigo, antes.end());
    const Registro categoria = *comCodigo;
    const QString semCategoria = QStringLiteral("0.0.00");
    for (const Registro& r : antes)
        ASSERT_FALSE(r.conta.startsWith(semCategoria)) << r.conta.toStdString();

    const CasoDespesa casos[] = {
        {"the row of a category", 1, false, 1},
        {"the same row twice", 2, false, 1},
        {"an account that begins no category", 0, true, 0},
    };
    for (const CasoDespesa& c : casos) {
        SCOPED_TRACE(c.nome);
        rel->limpaTodos(Ex::Atual);
        std::vector<Linha> linhas(static_cast<size_t>(c.repeticoes),
                                  Linha{categoria.codigo, categoria.conta});
        if (c.outraConta)
            linhas.push_back({categoria.codigo, semCategoria});
        importaEConta(linhas, false, c.aplicadas);
        for (const Registro& r : registros())
            EXPECT_EQ(r.codigo, c.repeticoes > 0 && r.conta.startsWith(categoria.conta)
                                    ? categoria.codigo
                                    : QString())
                << r.conta.toStdString();
    }
}

// The sample has four records of 1922.01.0.1.00 and three of 1922.99.0.1.00.
TEST_F(RelacionamentoArquivoTest, RowsOfARepeatedAccountGoToItsRecordsInTurn)
{
    prepara(ModoRelacionamento::Receita);
    const QString restituicoes = QStringLiteral("1922.01.0.1.00");
    const QString outras = QStringLiteral("1922.99.0.1.00");
    rel->limpaTodos(Ex::Atual);
    const ResultadoRelacionamento r = rel->importa(
        Ex::Atual, arquivoCom({
                       {QStringLiteral("19220101"), restituicoes},
                       {QStringLiteral("13210101"), QStringLiteral("1922.01.0.1.00").toLower()},
                       {QStringLiteral("99999999"), restituicoes}, // not in the table: no record
                       {QStringLiteral("19229901"), restituicoes},
                       {QStringLiteral("17199901"), restituicoes},
                       {QStringLiteral("19220101"), restituicoes}, // a fifth row: no record left
                       {QStringLiteral("19229901"), QStringLiteral("1922.99")}, // a prefix only
                       {QStringLiteral("13210101"), QStringLiteral("1922.99")}, // the next one
                   }));
    EXPECT_EQ(r.aplicadas, 6);
    EXPECT_EQ(r.recusadas, 2);

    QStringList deRestituicoes, deOutras;
    for (const Registro& registro : registros()) {
        if (registro.conta == restituicoes)
            deRestituicoes << registro.codigo;
        else if (registro.conta == outras)
            deOutras << registro.codigo;
    }
    EXPECT_EQ(deRestituicoes, (QStringList{"19220101", "13210101", "19229901", "17199901"}));
    EXPECT_EQ(deOutras, (QStringList{"19229901", "13210101", ""}));
}

// The first of the three records of 1922.99.0.1.00 has no code: the export names each row's
// record, so the codes of the other two do not move up to it.
TEST_F(RelacionamentoArquivoTest, ARecordWithoutCodeBeforeOthersOfItsAccountStaysWithout)
{
    prepara(ModoRelacionamento::Receita);
    const std::vector<int> fichas = fichasDe(QStringLiteral("1922.99.0.1.00"));
    ASSERT_EQ(fichas.size(), 3u);
    poeCodigo(fichas[0], QString());
    poeCodigo(fichas[1], QStringLiteral("19229901"));
    poeCodigo(fichas[2], QStringLiteral("13210101"));
    const std::map<int, QString> antes = codigosPorFicha();
    int comCodigo = 0;
    for (const auto& [ficha, codigo] : antes)
        comCodigo += codigo.isEmpty() ? 0 : 1;

    const ResultadoRelacionamento exportado =
        rel->exporta(Ex::Atual, root + QStringLiteral("/relacao.xml"));
    const QByteArray xml = vizidtest::readAll(exportado.arquivo);
    EXPECT_TRUE(xml.contains(R"(<FIELD attrname="CONTA_VIZID_2016" fieldtype="string" WIDTH="30"/>)"
                             R"(<FIELD attrname="CODIGO" fieldtype="string" WIDTH="30"/>)"
                             R"(<FIELD attrname="FICHA" fieldtype="i4"/>)"))
        << xml.left(600).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral(R"(CONTA_VIZID_2016="13210101" CODIGO="1922.99.0.1.00")"
                                            R"( FICHA="%1")")
                                 .arg(fichas[2])
                                 .toLatin1()));
    rel->limpaTodos(Ex::Atual);

    const ResultadoRelacionamento r = rel->importa(Ex::Atual, exportado.arquivo);
    EXPECT_EQ(codigosPorFicha(), antes);
    EXPECT_EQ(r.aplicadas, comCodigo);
    EXPECT_EQ(r.recusadas, 0);
}

// Accounts with letters matched in another case (see preparaComLetras).
struct CasoCaixa
{
    const char* nome;
    bool comFicha;
    std::vector<Linha> linhas; // a FICHA of 1 to 3 names the added records in order, 0 none
    const char* esperado[3];   // the codes of the added records afterwards
    int aplicadas;
};

TEST_F(RelacionamentoArquivoTest, AccountsInAnotherCaseStillMatchAndCount)
{
    preparaComLetras();
    std::vector<int> fichas = fichasDe(QStringLiteral("1922.99.0.1.AB"));
    ASSERT_EQ(fichas.size(), 2u);
    fichas.push_back(9903);

    const QString a = QStringLiteral("13210101");
    const QString b = QStringLiteral("19229901");
    const CasoCaixa casos[] = {
        {"rows of the account in turn",
         false,
         {{a, QStringLiteral("1922.99.0.1.ab")}, {b, QStringLiteral("1922.99.0.1.Ab")}},
         {"13210101", "19229901", ""},
         2},
        {"the record of the FICHA",
         true,
         {{a, QStringLiteral("1922.99.0.1.ab"), 2}},
         {"", "13210101", ""},
         1},
        {"a FICHA of another account or of no record: in turn",
         true,
         {{a, QStringLiteral("1922.99.0.1.ab"), 3}, {b, QStringLiteral("1922.99.0.1.aB"), 0}},
         {"13210101", "19229901", ""},
         2},
        {"an account that only begins records",
         false,
         {{a, QStringLiteral("1922.99.0.1.a")}},
         {"13210101", "", ""},
         1},
    };
    for (const CasoCaixa& c : casos) {
        SCOPED_TRACE(c.nome);
        importaEConfere(c.linhas, c.comFicha, fichas, c.esperado, c.aplicadas);
    }
}

// Three records of 1922.99.0.1.00 and a file whose rows of it are placed by FICHA or fall back:
// a fallback row goes only to a record no FICHA row of the file takes, and a row that finds no
// free record is refused (also a second row naming the same FICHA), so every code lands on its
// own record or is counted refused.
struct CasoFicha
{
    const char* nome;
    // A FICHA of 1 to 3 names the account's records in order, -1 a record of another account,
    // 0 no record.
    std::vector<Linha> linhas;
    const char* esperado[3]; // the codes of the account's records afterwards
    int aplicadas;
};

TEST_F(RelacionamentoArquivoTest, AFallbackRowNeverTakesARecordAFichaRowOfTheFilePlaces)
{
    prepara(ModoRelacionamento::Receita);
    const QString conta = QStringLiteral("1922.99.0.1.00");
    const std::vector<int> fichas = fichasDe(conta);
    ASSERT_EQ(fichas.size(), 3u);
    const int deOutraConta = fichasDe(QStringLiteral("1922.01.0.1.00")).at(0);

    const QString a = QStringLiteral("13210101");
    const QString b = QStringLiteral("19229901");
    const QString c = QStringLiteral("19220101");
    const auto l = [&](const QString& codigo, std::optional<int> ficha) {
        return Linha{codigo, conta, ficha};
    };
    const CasoFicha casos[] = {
        {"the FICHA row, then a FICHA of no record",
         {l(a, 2), l(b, 0)},
         {"19229901", "13210101", ""},
         2},
        {"a FICHA of no record, then the FICHA row",
         {l(b, 0), l(a, 2)},
         {"19229901", "13210101", ""},
         2},
        {"the FICHA row, then a FICHA of another account",
         {l(a, 2), l(b, -1)},
         {"19229901", "13210101", ""},
         2},
        {"a FICHA of another account, then the FICHA row",
         {l(b, -1), l(a, 2)},
         {"19229901", "13210101", ""},
         2},
        {"the FICHA row, then a row without FICHA",
         {l(a, 1), l(b, std::nullopt)},
         {"13210101", "19229901", ""},
         2},
        {"a row without FICHA, then the FICHA row",
         {l(b, std::nullopt), l(a, 1)},
         {"13210101", "19229901", ""},
         2},
        {"a fallback row beyond the free records is refused",
         {l(b, std::nullopt), l(a, 2), l(c, 0), l(a, std::nullopt)},
         {"19229901", "13210101", "19220101"},
         3},
        {"a second row naming a record finds it taken",
         {l(a, 2), l(b, 2)},
         {"", "13210101", ""},
         1},
    };
    for (const CasoFicha& caso : casos) {
        SCOPED_TRACE(caso.nome);
        importaEConfere(caso.linhas, true, fichas, caso.esperado, caso.aplicadas, deOutraConta);
        EXPECT_TRUE(codigosPorFicha().at(deOutraConta).isEmpty());
    }
}

// The n-th record (from 1) of an account, in the tab's order.
struct Ref
{
    const char* conta;
    int n;
};

struct LinhaOrdem
{
    const char* codigo;
    const char* conta;
    std::optional<Ref> ficha = std::nullopt; // the record whose FICHA the row names
};

// Rows of different kinds, imported in every order: each order gives the same records and the
// same counts. The records not named in `esperado` have no code afterwards.
struct CasoOrdem
{
    const char* nome;
    std::vector<LinhaOrdem> linhas;
    std::vector<std::pair<Ref, const char*>> esperado;
    int aplicadas;
};

TEST_F(RelacionamentoArquivoTest, EveryOrderOfTheRowsGivesTheSameRecords)
{
    preparaComLetras();
    const char* const restituicoes = "1922.01.0.1.00"; // four records
    const char* const ab = "1922.99.0.1.AB";           // two records
    const char* const ac = "1922.99.0.1.AC";           // one record
    const char* const ad = "1922.98.0.1.AD";           // two records of one FICHA
    const std::vector<Registro> aba = registros();
    const auto lugar = [&](const Ref& ref) {
        int n = 0;
        for (size_t i = 0; i < aba.size(); ++i)
            if (aba[i].conta == QLatin1String(ref.conta) && ++n == ref.n)
                return i;
        ADD_FAILURE() << "no record " << ref.n << " of " << ref.conta;
        return aba.size();
    };
    const auto ficha = [&](const Ref& ref) {
        return fichasDe(QString::fromLatin1(ref.conta)).at(static_cast<size_t>(ref.n - 1));
    };
    const CasoOrdem casos[] = {
        {"a FICHA row and rows of two accounts that both begin its records: the longer first",
         {{"13210101", restituicoes, Ref{restituicoes, 2}},
          {"19220101", "1922.01"},
          {"19229901", "1922.01.0.1"}},
         {{{restituicoes, 1}, "19229901"},
          {{restituicoes, 2}, "13210101"},
          {{restituicoes, 3}, "19220101"}},
         3},
        {"of two accounts that begin the one free record, the shorter is refused",
         {{"13210101", restituicoes, Ref{restituicoes, 1}},
          {"19229901", restituicoes, Ref{restituicoes, 2}},
          {"17199901", restituicoes, Ref{restituicoes, 3}},
          {"19220101", "1922.01"},
          {"11125001", "1922.01.0.1"}},
         {{{restituicoes, 1}, "13210101"},
          {{restituicoes, 2}, "19229901"},
          {{restituicoes, 3}, "17199901"},
          {{restituicoes, 4}, "11125001"}},
         4},
        {"a FICHA listed twice: each of its records takes one row",
         {{"13210101", ad, Ref{ad, 1}}, {"19229901", ad}},
         {{{ad, 1}, "13210101"}, {{ad, 2}, "19229901"}},
         2},
        {"an exact row and a row of an account above its records",
         {{"19220101", restituicoes}, {"13210101", "1922.01"}},
         {{{restituicoes, 1}, "19220101"}, {{restituicoes, 2}, "13210101"}},
         2},
        {"a FICHA row, an exact row and a prefix row",
         {{"13210101", restituicoes, Ref{restituicoes, 2}},
          {"19220101", restituicoes},
          {"19229901", "1922.01"}},
         {{{restituicoes, 1}, "19220101"},
          {{restituicoes, 2}, "13210101"},
          {{restituicoes, 3}, "19229901"}},
         3},
        {"a row above a record and a row of the record's own account",
         {{"13210101", "1922.99.0.1.a"}, {"19229901", ab}},
         {{{ab, 1}, "19229901"}, {{ab, 2}, "13210101"}},
         2},
        {"a FICHA of another account: an exact row, then a prefix row below it",
         {{"13210101", ab, Ref{ac, 1}}, {"19229901", "1922.99.0.1.a"}},
         {{{ab, 1}, "13210101"}, {{ab, 2}, "19229901"}},
         2},
        {"an exact row whose only record a FICHA row takes is refused",
         {{"13210101", "1922.99.0.1.ac", Ref{ac, 1}}, {"19229901", ac}},
         {{{ac, 1}, "13210101"}},
         1},
        {"a prefix row whose records are all taken is refused",
         {{"13210101", ab, Ref{ab, 1}},
          {"19229901", ab, Ref{ab, 2}},
          {"19220101", "1922.99.0.1.ac"},
          {"17199901", "1922.99.0.1.a"}},
         {{{ab, 1}, "13210101"}, {{ab, 2}, "19229901"}, {{ac, 1}, "19220101"}},
         3},
        {"a row of no valid code takes no record",
         {{"99999999", ab}, {"19229901", "1922.99.0.1.ab"}},
         {{{ab, 1}, "19229901"}},
         1},
    };
    for (const CasoOrdem& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::map<size_t, QString> esperado;
        for (const auto& [ref, codigo] : caso.esperado)
            esperado[lugar(ref)] = QString::fromLatin1(codigo);
        std::vector<Linha> linhas;
        for (const LinhaOrdem& l : caso.linhas)
            linhas.push_back({QString::fromLatin1(l.codigo), QString::fromLatin1(l.conta),
                              l.ficha ? std::optional<int>(ficha(*l.ficha)) : std::nullopt});

        std::vector<size_t> ordem(linhas.size());
        std::iota(ordem.begin(), ordem.end(), size_t{0});
        do {
            std::string nomeOrdem;
            std::vector<Linha> naOrdem;
            for (size_t i : ordem) {
                nomeOrdem += std::to_string(i);
                naOrdem.push_back(linhas[i]);
            }
            SCOPED_TRACE("rows in the order " + nomeOrdem);
            rel->limpaTodos(Ex::Atual);
            importaEConta(naOrdem, true, caso.aplicadas);
            EXPECT_EQ(codigosPorLugar(), esperado);
        } while (std::next_permutation(ordem.begin(), ordem.end()));
    }
}

} // namespace
