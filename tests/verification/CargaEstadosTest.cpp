#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <string>

// The whole load for every state court and the exercises its section distinguishes, one after
// another on one database (each state's own tests count the rows of a first and a second run):
// no run fails, whatever the states before it left in the tables.
namespace {

const struct
{
    const char* uf;
    std::initializer_list<int> anos;
} kEstados[] = {
    {"CE", {2019, 2020, 2022, 2023}},
    {"RN", {2019, 2020, 2021, 2022, 2023, 2024, 2025}},
    {"RR", {2018, 2019, 2021, 2022, 2023, 2025}},
    {"PB", {2018, 2020, 2022, 2023, 2024}},
    {"PI", {2014, 2018, 2019, 2020, 2021, 2022, 2023, 2024, 2025, 2026}},
    {"TO", {2022, 2023, 2025}},
    {"SE", {2020, 2021, 2022, 2023}},
    {"BA", {2020, 2023}},
    {"AL", {2022}},
    {"SP", {2021, 2023, 2025}},
    {"PA", {2018, 2020, 2021, 2022, 2023, 2025}},
    {"PE", {2021}},
    {"MG", {2019, 2020, 2021, 2022, 2023}},
    {"RO", {2022, 2023, 2024}},
    {"RS", {2023, 2024}},
    {"GO", {2021, 2022}},
    {"MA", {2018, 2019, 2020, 2021, 2022, 2023, 2024}},
    {"MT", {2018, 2019, 2020, 2023, 2024}},
    {"MS", {2019, 2020, 2021, 2022, 2023, 2025}},
    {"AM", {2025}},
};

const char* const kTabelas[] = {"FONINDUSO", "FONGRUPO", "FONCODIGO",
                                "FONRO",     "VINGRUPO", "VINCODIGO"};

class CargaEstados : public CargaTest
{
protected:
    void carrega(const char* uf, int ano)
    {
        TVerificacoesCadastro& v = entidade(uf, ano);
        dialogos->messages.clear();
        v.ATUALIZA_FONTES();
        const std::string caso = std::string(uf) + " " + std::to_string(ano);
        EXPECT_TRUE(v.Erros().isEmpty()) << caso << ": " << v.Erros().toStdString();
        for (const ui::Message& m : dialogos->messages)
            EXPECT_NE(m.icon, ui::Icon::Error) << caso << ": " << m.text.toStdString();
        verificacao.reset();
    }
};

TEST_F(CargaEstados, EveryStateAndExerciseLoadsOneAfterAnotherWithoutError)
{
    esvaziaTabelas();
    for (const auto& estado : kEstados)
        for (int ano : estado.anos)
            carrega(estado.uf, ano);
    // Every state's tables are there (PE and AM find their guards' codes from other states).
    for (const char* tabela : kTabelas)
        EXPECT_GT(conta(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)), 0)
            << tabela;
    EXPECT_EQ(outrasConexoes(), 0);
}

// A block that writes into its probe's empty result, on a database that holds one of its codes
// already under a key that keeps the codes unique: the held row stays as it is, every other
// code of the list is stored once, and nothing fails.
struct Acrescimo
{
    const char* nome;
    const char* uf;
    int ano;
    const char* arquivo;
    const char* lista;
    const char* tabela;
    const char* colunas; // the code's columns, in the row's order
    const char* guardado;
    const char* textoGuardado; // the held row's text after the load
};

class CargaEstadosAcrescimo : public CargaTest, public testing::WithParamInterface<Acrescimo>
{
};

TEST_P(CargaEstadosAcrescimo, CodesAlreadyHeldAreNotOfferedAgain)
{
    const Acrescimo& a = GetParam();
    esvaziaTabelas();
    const QString tabela = QLatin1String(a.tabela);
    const QStringList colunas = QString::fromLatin1(a.colunas).split(QLatin1Char(','));
    const std::string unico =
        std::string("CREATE UNIQUE INDEX UQ_ACRESCIMO ON ") + a.tabela + " (" + a.colunas + ")";
    executa({unico.c_str(), a.guardado});
    TVerificacoesCadastro& v = entidade(a.uf, a.ano);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    // Every stored code, its columns joined by "|" (FONRO by its numeric value).
    const bool numerica = tabela == QLatin1String("FONRO");
    const QStringList guardados =
        coluna(QStringLiteral("SELECT %1 FROM %2")
                   .arg(colunas.join(QStringLiteral(" || '|' || ")), tabela));
    int codigos = 0;
    for (const carga::Linha& l : carga::listas(QLatin1String(a.arquivo))[QLatin1String(a.lista)]) {
        if (!l.vale(a.ano))
            continue;
        QStringList chave;
        for (int i = 0; i < colunas.size(); ++i)
            chave << (numerica ? QString::number(l.campo(i).toLongLong()) : l.campo(i));
        const QString codigo = chave.join(QLatin1Char('|'));
        EXPECT_EQ(guardados.count(codigo), 1) << codigo.toStdString();
        ++codigos;
    }
    EXPECT_GT(codigos, 1);
    EXPECT_EQ(texto(QString::fromUtf8(a.textoGuardado)), QStringLiteral("guardado"));
}

INSTANTIATE_TEST_SUITE_P(
    CargaEstados, CargaEstadosAcrescimo,
    testing::Values(
        Acrescimo{"CE2019", "CE", 2019, "fontes_ce", "2019.FONRO", "FONRO", "FONRO",
                  "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (1090000000, 'guardado')",
                  "SELECT DESCRICAO FROM FONRO WHERE FONRO = 1090000000"},
        Acrescimo{"CE2021", "CE", 2021, "fontes_ce", "-2021.FONRO", "FONRO", "FONRO",
                  "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (1001000000, 'guardado')",
                  "SELECT DESCRICAO FROM FONRO WHERE FONRO = 1001000000"},
        Acrescimo{"CE2022", "CE", 2022, "fontes_ce", "2022.FONRO", "FONRO", "FONRO",
                  "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (1500100100, 'guardado')",
                  "SELECT DESCRICAO FROM FONRO WHERE FONRO = 1500100100"},
        Acrescimo{"CE2023", "CE", 2023, "fontes_ce", "2023+.FONRO", "FONRO", "FONRO",
                  "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (1500100100, 'guardado')",
                  "SELECT DESCRICAO FROM FONRO WHERE FONRO = 1500100100"},
        Acrescimo{"RN2019", "RN", 2019, "fontes_rn", "2019.VINCODIGO", "VINCODIGO",
                  "VINGRUPO,VINCODIGO",
                  "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('116', "
                  "'060', 'guardado')",
                  "SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = "
                  "'060'"},
        Acrescimo{"PI2020Usos", "PI", 2020, "fontes_pi", "2020.FONINDUSO", "FONINDUSO", "FONINDUSO",
                  "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('1', 'guardado')",
                  "SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '1'"},
        Acrescimo{"PI2020Grupos", "PI", 2020, "fontes_pi", "2020.FONGRUPO", "FONGRUPO", "FONGRUPO",
                  "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('001', 'guardado')",
                  "SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '001'"},
        Acrescimo{"PI2021Usos", "PI", 2021, "fontes_pi", "2021.FONINDUSO", "FONINDUSO", "FONINDUSO",
                  "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('1', 'guardado')",
                  "SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '1'"},
        Acrescimo{"PI2021Grupos", "PI", 2021, "fontes_pi", "2021.FONGRUPO", "FONGRUPO", "FONGRUPO",
                  "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('001', 'guardado')",
                  "SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '001'"}),
    cargateste::NomeDoCaso{});

// A row that a trigger refuses, in a state section whose probe guards one block or several: the
// row is left out and named, every other row of the section is stored but the code that the
// probe looks for, and once the trigger is gone the next load writes what was missing, so the
// tables end as a load on empty tables leaves them.
struct Recusa
{
    const char* nome;
    const char* uf;
    int ano;
    const char* tabela;
    const char* recusada; // the condition on NEW that the trigger refuses
    const char* linha;    // the refused row as the error text names it
    int faltam;           // rows missing after the refused load: it and the probe's code
    // The text says the next load tries again: the list has a code that marks it as loaded,
    // kept back while a row is missing.
    bool novaTentativa = true;
    // A load that runs again changes no stored row. Not so where purges run before the lists
    // or the earlier names are copied: the rows no record uses are deleted and written again,
    // and the rows the first load made take their name as the earlier one.
    bool mesmasLinhas = true;
    // The table whose count guards the list, where a count guards it, and what it counts as the
    // text names it.
    const char* tabelaContada = "";
    const char* contados = "linhas";
};

// The trigger that refuses the case's row on every insert and update, until it is dropped.
std::string gatilhoDeRecusa(const Recusa& r)
{
    return std::string("CREATE TRIGGER TG_RECUSA FOR ") + r.tabela +
           " ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS BEGIN IF (" + r.recusada +
           ") THEN EXCEPTION E_RECUSA; END";
}

class CargaEstadosRecusa : public CargaTest, public testing::WithParamInterface<Recusa>
{
};

int soma(const cargateste::Tabelas& t)
{
    return t.foninduso + t.fongrupo + t.foncodigo + t.fonro + t.vingrupo + t.vincodigo;
}

TEST_P(CargaEstadosRecusa, OtherRowsStoredAndTheNextLoadStoresTheMissingOne)
{
    const Recusa& r = GetParam();
    esvaziaTabelas();
    carregaSemAvisos(r.uf, r.ano);
    const cargateste::Tabelas limpa = tabelas();

    esvaziaTabelas();
    executa({"CREATE EXCEPTION E_RECUSA 'linha recusada'", gatilhoDeRecusa(r).c_str()});
    TVerificacoesCadastro& v = entidade(r.uf, r.ano);
    v.ATUALIZA_FONTES();
    const QString erros = v.Erros();
    EXPECT_TRUE(erros.startsWith(QStringLiteral("Erro :"))) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("linha recusada"))) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("\rLinha não gravada: ") + cargateste::u(r.linha)))
        << erros.toStdString();
    EXPECT_EQ(soma(limpa) - soma(tabelas()), r.faltam) << ::testing::PrintToString(tabelas());
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();

    executa({"DROP TRIGGER TG_RECUSA"});
    carregaSemAvisos(r.uf, r.ano);
    EXPECT_EQ(tabelas(), limpa);
}

const Recusa kRecusas[] = {
    Recusa{"RN2023", "RN", 2023, "FONINDUSO", "NEW.FONINDUSO = '9'", "FONINDUSO = 9", 2},
    Recusa{"RN2025", "RN", 2025, "FONINDUSO", "NEW.FONINDUSO = '9'", "FONINDUSO = 9", 2},
    Recusa{"RR2022", "RR", 2022, "FONINDUSO", "NEW.FONINDUSO = '9'", "FONINDUSO = 9", 2},
    Recusa{"RR2023", "RR", 2023, "FONINDUSO", "NEW.FONINDUSO = '9'", "FONINDUSO = 9", 2},
    Recusa{"AM2025", "AM", 2025, "FONRO", "NEW.FONRO = 0", "FONRO = 0", 2},
    Recusa{"MA2023", "MA", 2023, "FONINDUSO", "NEW.FONINDUSO = '1'", "FONINDUSO = 1", 2},
    Recusa{"MT2019", "MT", 2019, "FONINDUSO", "NEW.FONINDUSO = '1'", "FONINDUSO = 1", 2},
    Recusa{"MS2023", "MS", 2023, "FONINDUSO", "NEW.FONINDUSO = '1'", "FONINDUSO = 1", 2},
    // The earlier names are copied again when the block runs again.
    Recusa{"SP2023", "SP", 2023, "FONGRUPO", "NEW.FONGRUPO = '01'", "FONGRUPO = 01", 3, true,
           false},
    // A block of its own under its probe, which appends into the probe's empty result.
    Recusa{"CE2022", "CE", 2022, "FONRO", "NEW.FONRO = 2899000002", "FONRO = 2899000002", 2},
    // Reloaded tables under one probe of four codes, the application groups after them.
    Recusa{"MG2025", "MG", 2025, "FONCODIGO", "NEW.FONCODIGO = '030'", "FONCODIGO = 030", 2},
    Recusa{"PB2023", "PB", 2023, "FONCODIGO", "NEW.FONCODIGO = '3210'", "FONCODIGO = 3210", 2},
    // A block of its own list's probe code, written after the other rows.
    Recusa{"RO2025Detalhe", "RO", 2025, "FONRO", "NEW.FONRO = 1002", "FONRO = 1002", 2},
    // Probes of several codes: one of them waits for the other rows.
    Recusa{"MS2020Codigo", "MS", 2020, "FONCODIGO", "NEW.FONCODIGO = '65'", "FONCODIGO = 65", 2},
    Recusa{"MS2020Grupo", "MS", 2020, "VINGRUPO", "NEW.VINGRUPO = '083'", "VINGRUPO = 083", 3},
    // The probed groups keep their places: the refusal of 038 withdraws 075 and 076, each with
    // its default code.
    Recusa{"MS2019Grupo", "MS", 2019, "VINGRUPO", "NEW.VINGRUPO = '038'", "VINGRUPO = 038", 6},
    // Either group marks the pair as loaded: the refusal of one withdraws the other.
    Recusa{"MS2019Fonte", "MS", 2019, "FONGRUPO", "NEW.FONGRUPO = '1'", "FONGRUPO = 1", 2},
    Recusa{"MS2019Fonte2", "MS", 2019, "FONGRUPO", "NEW.FONGRUPO = '2'", "FONGRUPO = 2", 2},
};

INSTANTIATE_TEST_SUITE_P(CargaEstados, CargaEstadosRecusa, testing::ValuesIn(kRecusas),
                         cargateste::NomeDoCaso{});

// A row that the database refuses on every load, in a section whose guarded work runs again
// while the row is missing, on records that use no code, so the purges delete every code. Each
// load names the row and says only that the next load tries again; the second leaves as many
// rows as the first (where nothing is purged, the very rows the first stored); once the cause
// is gone the next load completes.
class CargaEstadosRecusaDuradoura : public CargaTest, public testing::WithParamInterface<Recusa>
{
};

TEST_P(CargaEstadosRecusaDuradoura, ARepeatedLoadChangesNoStoredRow)
{
    const Recusa& r = GetParam();
    // A load without a failure; PI tells it in an information box.
    const auto carregaInteira = [&] {
        TVerificacoesCadastro& v = entidade(r.uf, r.ano);
        v.ATUALIZA_FONTES();
        EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
        for (const ui::Message& m : dialogos->messages)
            EXPECT_NE(m.icon, ui::Icon::Error) << m.text.toStdString();
        dialogos->messages.clear();
    };
    esvaziaTabelas();
    esvaziaRegistros();
    carregaInteira();
    const cargateste::Tabelas limpa = tabelas();

    esvaziaTabelas();
    executa({"CREATE EXCEPTION E_RECUSA 'linha recusada'", gatilhoDeRecusa(r).c_str()});
    std::map<QString, QString> antes;
    cargateste::Tabelas contadas;
    for (int carga = 1; carga <= 2; ++carga) {
        TVerificacoesCadastro& v = entidade(r.uf, r.ano);
        v.ATUALIZA_FONTES();
        const QString erros = v.Erros();
        EXPECT_TRUE(
            erros.contains(QStringLiteral("\rLinha não gravada: ") + cargateste::u(r.linha)))
            << "carga " << carga << ": " << erros.toStdString();
        EXPECT_EQ(erros.contains(QStringLiteral(
                      "\rA próxima carga tenta gravar de novo as linhas que faltam")),
                  r.novaTentativa)
            << "carga " << carga << ": " << erros.toStdString();
        EXPECT_FALSE(erros.contains(QStringLiteral("próxima carga grava"))) << erros.toStdString();
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        if (carga == 1) {
            antes = fotografia();
            contadas = tabelas();
        } else {
            EXPECT_EQ(tabelas(), contadas);
            if (r.mesmasLinhas) {
                EXPECT_EQ(fotografia(), antes);
            }
        }
    }

    executa({"DROP TRIGGER TG_RECUSA"});
    carregaInteira();
    EXPECT_EQ(tabelas(), limpa);
}

const Recusa kRecusasComPurgaOuCopia[] = {
    // The earlier names are copied again: the rows the first load made take theirs.
    {"SP2023Grupo300", "SP", 2023, "VINGRUPO", "NEW.VINGRUPO = '300'", "VINGRUPO = 300", 0, true,
     false},
    {"SP2021Grupo300", "SP", 2021, "VINGRUPO", "NEW.VINGRUPO = '300'", "VINGRUPO = 300", 0, true,
     false},
    // Purges before the lists: they take the rows the first load stored, and the lists write
    // them again; up to 2019 group 060, written before them, stays.
    {"MG2019", "MG", 2019, "VINGRUPO", "NEW.VINGRUPO = '093'", "VINGRUPO = 093", 0, true, false},
    {"MG2022", "MG", 2022, "VINGRUPO", "NEW.VINGRUPO = '093'", "VINGRUPO = 093", 0, true, false},
    // The code its probe counts is none of the list's: the branch runs on every load, and the
    // count says so.
    {"RO2023", "RO", 2023, "FONCODIGO", "NEW.FONCODIGO = '541'", "FONCODIGO = 541", 0, true, false},
    {"MA2018", "MA", 2018, "FONGRUPO", "NEW.FONGRUPO = '2'", "FONGRUPO = 2", 0, true, false},
    {"PI2018", "PI", 2018, "VINGRUPO", "NEW.VINGRUPO = '130'", "VINGRUPO = 130", 0, true, false},
};

INSTANTIATE_TEST_SUITE_P(CargaEstados, CargaEstadosRecusaDuradoura, testing::ValuesIn(kRecusas),
                         cargateste::NomeDoCaso{});
INSTANTIATE_TEST_SUITE_P(CargaEstadosPurgas, CargaEstadosRecusaDuradoura,
                         testing::ValuesIn(kRecusasComPurgaOuCopia), cargateste::NomeDoCaso{});

// The lists that a count of a whole table guards run only while it counts 0: PE 2021 and PA 2018
// (FONRO), MT before 2019 (FONRO, after the purges) and PI 2014 (the default application codes).
// A load that refuses a row names it and says that later loads do not write the list, since its
// table now holds rows, and so it is: once the cause is gone, the next load changes no row of
// the code tables, shows no box and records nothing.
class CargaEstadosContada : public CargaTest, public testing::WithParamInterface<Recusa>
{
protected:
    // A clean load's count of source groups, then the code tables emptied again.
    int gruposDeUmaCargaLimpa(const Recusa& r)
    {
        esvaziaTabelas();
        entidade(r.uf, r.ano).ATUALIZA_FONTES();
        dialogos->messages.clear();
        const int grupos = linhasDe("FONGRUPO");
        esvaziaTabelas();
        return grupos;
    }

    // One more load, which changes nothing.
    void nadaMuda(const Recusa& r)
    {
        const std::map<QString, QString> antes = fotografia();
        TVerificacoesCadastro& v = entidade(r.uf, r.ano);
        v.ATUALIZA_FONTES();
        EXPECT_EQ(fotografia(), antes);
        EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    }
};

TEST_P(CargaEstadosContada, ARefusedRowIsNamedOnceAndStaysMissing)
{
    const Recusa& r = GetParam();
    const int grupos = gruposDeUmaCargaLimpa(r);
    executa({"CREATE EXCEPTION E_RECUSA 'linha recusada'", gatilhoDeRecusa(r).c_str()});
    TVerificacoesCadastro& v = entidade(r.uf, r.ano);
    v.ATUALIZA_FONTES();
    const QString erros = v.Erros();
    const QString linha = cargateste::u(r.linha);
    EXPECT_TRUE(erros.startsWith(QStringLiteral("Erro :"))) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("\rLinha não gravada: ") + linha))
        << erros.toStdString();
    EXPECT_TRUE(
        erros.endsWith(QStringLiteral("\rAs próximas cargas não gravam esta lista, porque a "
                                      "tabela %1 já tem %2: fica faltando a linha %3, "
                                      "que pode ser incluída à mão.")
                           .arg(QLatin1String(r.tabelaContada), cargateste::u(r.contados), linha)))
        << erros.toStdString();
    EXPECT_FALSE(erros.contains(QStringLiteral("próxima carga tenta"))) << erros.toStdString();
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();

    executa({"DROP TRIGGER TG_RECUSA"});
    nadaMuda(r);
    // No group is written beside its normalised form.
    EXPECT_LE(linhasDe("FONGRUPO"), grupos);
}

const Recusa kContadas[] = {
    {"PE2021", "PE", 2021, "FONRO", "NEW.FONRO = 90", "FONRO = 90", 0, false, true, "FONRO"},
    {"PA2018", "PA", 2018, "FONRO", "NEW.FONRO = 1111", "FONRO = 1111", 0, false, true, "FONRO"},
    {"MT2018Detalhe", "MT", 2018, "FONRO", "NEW.FONRO = 2000", "FONRO = 2000", 0, false, true,
     "FONRO"},
    {"MT2018Uso", "MT", 2018, "FONINDUSO", "NEW.FONINDUSO = '1'", "FONINDUSO = 1", 0, false, true,
     "FONRO"},
    {"MT2015Grupo", "MT", 2015, "FONGRUPO", "NEW.FONGRUPO = '3'", "FONGRUPO = 3", 0, false, true,
     "FONRO"},
    // The count takes only the default application codes.
    {"PI2014Grupo", "PI", 2014, "VINGRUPO", "NEW.VINGRUPO = '130'", "VINGRUPO = 130", 0, false,
     true, "VINCODIGO", "códigos padrão (PADRAO = 'S')"},
    {"PI2014Fonte", "PI", 2014, "FONGRUPO", "NEW.FONGRUPO = '005'", "FONGRUPO = 005", 0, false,
     true, "VINCODIGO", "códigos padrão (PADRAO = 'S')"},
};

INSTANTIATE_TEST_SUITE_P(CargaEstados, CargaEstadosContada, testing::ValuesIn(kContadas),
                         cargateste::NomeDoCaso{});

// A customer's tables after a clean load: every text changed and one row deleted. The next load
// writes only what its guards run again: the rows of every other table stay as the customer left
// them (MT's groups are not normalised and written again beside their normalised forms), and a
// marker the guards look for is written again.
struct Cliente
{
    const char* nome;
    const char* uf;
    int ano;
    const char* apaga;      // the customer's delete
    const char* mudam = ""; // the tables that the blocks run again write, separated by spaces
    const char* volta = ""; // a count of the deleted marker's rows, 1 after the load
};

class CargaEstadosCliente : public CargaTest, public testing::WithParamInterface<Cliente>
{
};

TEST_P(CargaEstadosCliente, ACustomersTableKeepsItsRows)
{
    const Cliente& k = GetParam();
    esvaziaTabelas();
    entidade(k.uf, k.ano).ATUALIZA_FONTES();
    dialogos->messages.clear();
    const int grupos = linhasDe("FONGRUPO");
    executa({"UPDATE FONINDUSO SET DESCRICAO = 'do cliente'",
             "UPDATE FONGRUPO SET FONGRUPODESC = 'do cliente'",
             "UPDATE FONCODIGO SET FONCODIGODESC = 'do cliente'",
             "UPDATE FONRO SET DESCRICAO = 'do cliente'",
             "UPDATE VINGRUPO SET VINGRUPONOME = 'do cliente'",
             "UPDATE VINCODIGO SET VINCODIGONOME = 'do cliente'", k.apaga});
    const std::map<QString, QString> antes = fotografia();
    TVerificacoesCadastro& v = entidade(k.uf, k.ano);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    const QStringList mudam = QString::fromLatin1(k.mudam).split(u' ', Qt::SkipEmptyParts);
    if (mudam.isEmpty()) {
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    }
    const auto livre = [&](const QString& chave) {
        return mudam.contains(chave.section(QLatin1Char(':'), 0, 0));
    };
    const std::map<QString, QString> depois = fotografia();
    for (const auto& [chave, linha] : antes) {
        if (livre(chave))
            continue;
        const auto agora = depois.find(chave);
        EXPECT_TRUE(agora != depois.end() && agora->second == linha)
            << chave.toStdString() << ": " << linha.toStdString();
    }
    for (const auto& [chave, linha] : depois) {
        if (!livre(chave)) {
            EXPECT_TRUE(antes.count(chave)) << chave.toStdString() << ": " << linha.toStdString();
        }
    }
    if (*k.volta) {
        EXPECT_EQ(conta(QLatin1String(k.volta)), 1) << k.volta;
    }
    if (!mudam.contains(QStringLiteral("FONGRUPO")) &&
        !QLatin1String(k.apaga).contains(QLatin1String("FROM FONGRUPO"))) {
        EXPECT_EQ(linhasDe("FONGRUPO"), grupos);
    }
}

// The first row of a table, or the first whose code is not the one given.
#define PRIMEIRA(T) "DELETE FROM " T " WHERE PK_" T " = (SELECT MIN(PK_" T ") FROM " T ")"
#define PRIMEIRA_SEM(T, C)                                                                         \
    "DELETE FROM " T " WHERE PK_" T " = (SELECT MIN(PK_" T ") FROM " T " WHERE " T " NOT IN (" C   \
    "))"

const Cliente kClientes[] = {
    // The lists that a count of a whole table guards: the table holds rows, nothing runs.
    {"PE2021", "PE", 2021, PRIMEIRA("FONRO")},
    {"PA2018", "PA", 2018, PRIMEIRA("FONRO")},
    {"MT2018", "MT", 2018, PRIMEIRA("FONRO")},
    {"MT2015", "MT", 2015, PRIMEIRA("FONRO")},
    {"PI2014", "PI", 2014, PRIMEIRA("VINCODIGO")},
    // A code that no probe looks for: nothing runs.
    {"MT2025Codigo", "MT", 2025, PRIMEIRA("FONCODIGO")},
    {"PA2023Detalhe", "PA", 2023, PRIMEIRA_SEM("FONRO", "16050000")},
    {"PI2018Grupo", "PI", 2018, PRIMEIRA_SEM("FONGRUPO", "'960'")},
    {"PI2020Detalhe", "PI", 2020, PRIMEIRA_SEM("FONRO", "9130")},
    {"RO2025Codigo", "RO", 2025, PRIMEIRA_SEM("FONCODIGO", "'747'")},
    {"MS2025Grupo", "MS", 2025, PRIMEIRA_SEM("FONGRUPO", "'747'")},
    {"MG2022Grupo", "MG", 2022, PRIMEIRA_SEM("VINGRUPO", "'034'")},
    {"MG2025Codigo", "MG", 2025, PRIMEIRA_SEM("FONCODIGO", "'030', '059'")},
    {"RN2025Grupo", "RN", 2025, PRIMEIRA_SEM("FONGRUPO", "'804'")},
    {"RR2025Detalhe", "RR", 2025, PRIMEIRA("FONRO")},
    {"RR2022Detalhe", "RR", 2022, PRIMEIRA("FONRO")},
    {"PB2025Detalhe", "PB", 2025, PRIMEIRA("FONRO")},
    {"PB2023Detalhe", "PB", 2023, PRIMEIRA("FONRO")},
    {"AM2025Detalhe", "AM", 2025, PRIMEIRA("FONRO")},
    {"GO2022Codigo", "GO", 2022, PRIMEIRA_SEM("FONCODIGO", "'95'")},
    {"CE2023Detalhe", "CE", 2023, PRIMEIRA_SEM("FONRO", "1502000000")},
    // The identifiers of use are written on every load.
    {"RN2020Grupo", "RN", 2020, PRIMEIRA_SEM("VINGRUPO", "'560'"), "FONINDUSO"},
    {"SP2023Grupo", "SP", 2023, PRIMEIRA_SEM("FONGRUPO", "'690', '601'")},
    {"MA2024Grupo", "MA", 2024, PRIMEIRA_SEM("FONGRUPO", "'721'")},
    // Either group marks the pair: the other keeps the block from running. The probe of code 54
    // asks for its text, which the customer changed: that list runs again.
    {"MS2019Fonte", "MS", 2019, "DELETE FROM FONGRUPO WHERE FONGRUPO = '1'", "FONCODIGO"},
    {"MS2019Grupo", "MS", 2019, "DELETE FROM VINGRUPO WHERE VINGRUPO = '002'", "FONCODIGO"},
    // Detail 3030 is none of the list's: the details are written on every load.
    {"BA2024Grupo", "BA", 2024, PRIMEIRA_SEM("FONGRUPO", "'605', '704', '721'"), "FONRO"},
    // The marker a probe looks for: the blocks under it run again, and only they.
    {"MT2025Marca", "MT", 2025, "DELETE FROM FONRO WHERE FONRO = 702",
     "FONINDUSO FONGRUPO FONCODIGO FONRO", "SELECT COUNT(*) FROM FONRO WHERE FONRO = 702"},
    {"PA2023Marca", "PA", 2023, "DELETE FROM FONRO WHERE FONRO = 16050000", "FONRO",
     "SELECT COUNT(*) FROM FONRO WHERE FONRO = 16050000"},
    {"PI2018Marca", "PI", 2018, "DELETE FROM FONGRUPO WHERE FONGRUPO = '960'",
     "FONGRUPO VINGRUPO VINCODIGO", "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '960'"},
    {"PI2020Grupo", "PI", 2020, "DELETE FROM FONGRUPO WHERE FONGRUPO = '550'", "FONGRUPO",
     "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '550'"},
    {"RO2025Marca", "RO", 2025, "DELETE FROM FONCODIGO WHERE FONCODIGO = '747'",
     "FONINDUSO FONGRUPO FONCODIGO", "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '747'"},
    {"RO2025Detalhe", "RO", 2025, "DELETE FROM FONRO WHERE FONRO = 3130", "FONRO",
     "SELECT COUNT(*) FROM FONRO WHERE FONRO = 3130"},
    {"MS2025Marca", "MS", 2025, "DELETE FROM FONGRUPO WHERE FONGRUPO = '747'", "FONINDUSO FONGRUPO",
     "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '747'"},
    {"MS2025Codigo", "MS", 2025, "DELETE FROM FONCODIGO WHERE FONCODIGO = '3130'", "FONCODIGO",
     "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '3130'"},
    {"MS2019Marca", "MS", 2019, "DELETE FROM VINGRUPO WHERE VINGRUPO = '075'",
     "FONCODIGO VINGRUPO VINCODIGO", "SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '075'"},
    {"MS2020Codigo", "MS", 2020, "DELETE FROM FONCODIGO WHERE FONCODIGO = '65'", "FONCODIGO",
     "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '65'"},
    {"RN2025Marca", "RN", 2025, "DELETE FROM FONGRUPO WHERE FONGRUPO = '804'", "FONINDUSO FONGRUPO",
     "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '804'"},
    {"RN2025Codigo", "RN", 2025, "DELETE FROM FONCODIGO WHERE FONCODIGO = '2211'", "FONCODIGO",
     "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '2211'"},
    {"RR2025Marca", "RR", 2025, "DELETE FROM FONGRUPO WHERE FONGRUPO = '747'", "FONINDUSO FONGRUPO",
     "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '747'"},
    {"RR2025Codigo", "RR", 2025, "DELETE FROM FONCODIGO WHERE FONCODIGO = '3140'",
     "FONCODIGO FONRO VINGRUPO VINCODIGO",
     "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '3140'"},
    {"PB2025Marca", "PB", 2025, "DELETE FROM FONGRUPO WHERE FONGRUPO = '721'", "FONINDUSO FONGRUPO",
     "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '721'"},
    {"PB2025Codigo", "PB", 2025, "DELETE FROM FONCODIGO WHERE FONCODIGO = '3130'",
     "FONCODIGO FONRO VINGRUPO VINCODIGO",
     "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '3130'"},
    {"AM2025Marca", "AM", 2025, "DELETE FROM FONGRUPO WHERE FONGRUPO = '804'", "FONINDUSO FONGRUPO",
     "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '804'"},
    {"AM2025Codigo", "AM", 2025, "DELETE FROM FONCODIGO WHERE FONCODIGO = '3130'",
     "FONCODIGO FONRO", "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '3130'"},
    {"BA2024Marca", "BA", 2024, "DELETE FROM FONGRUPO WHERE FONGRUPO = '704'", "FONGRUPO FONRO",
     "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '704'"},
    {"BA2024Codigo", "BA", 2024, "DELETE FROM FONCODIGO WHERE FONCODIGO = '55'", "FONCODIGO FONRO",
     "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '55'"},
    {"GO2022Marca", "GO", 2022, "DELETE FROM FONCODIGO WHERE FONCODIGO = '95'",
     "FONGRUPO FONCODIGO VINGRUPO VINCODIGO",
     "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '95'"},
    {"RN2020Marca", "RN", 2020, "DELETE FROM VINGRUPO WHERE VINGRUPO = '560'",
     "FONINDUSO VINGRUPO VINCODIGO", "SELECT COUNT(*) FROM VINGRUPO WHERE VINGRUPO = '560'"},
    {"MA2024Marca", "MA", 2024, "DELETE FROM FONGRUPO WHERE FONGRUPO = '721'", "FONINDUSO FONGRUPO",
     "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '721'"},
};

#undef PRIMEIRA_SEM
#undef PRIMEIRA

INSTANTIATE_TEST_SUITE_P(CargaEstados, CargaEstadosCliente, testing::ValuesIn(kClientes),
                         cargateste::NomeDoCaso{});

// A probe that carries the entity filter looks at the entity's rows only: another entity's row of
// the marker keeps nothing from being written for this one. The marker is then written with the
// list's text, as a row of its own or, where the reload takes every entity's rows, over the other
// entity's row.
struct OutraEntidade
{
    const char* nome;
    const char* uf;
    int ano;
    const char* daOutra; // the marker, as another entity's row
    const char* escrito; // a count of the marker's rows with the list's text, 1 after the load
};

class CargaEstadosOutraEntidade : public CargaTest,
                                  public testing::WithParamInterface<OutraEntidade>
{
};

TEST_P(CargaEstadosOutraEntidade, AnotherEntitysMarkerKeepsNothingBack)
{
    const OutraEntidade& o = GetParam();
    esvaziaTabelas();
    executa({o.daOutra});
    TVerificacoesCadastro& v = entidadeUm(o.uf, o.ano);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    EXPECT_EQ(conta(QLatin1String(o.escrito)), 1) << o.escrito;
}

#define GRUPO_DA_OUTRA(G)                                                                          \
    "INSERT INTO FONGRUPO (DB, FONGRUPO, FONGRUPODESC) VALUES (2, '" G "', 'outra')"
#define GRUPO_DA_LISTA(G)                                                                          \
    "SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '" G "' AND FONGRUPODESC <> 'outra'"
#define CODIGO_DA_OUTRA(C)                                                                         \
    "INSERT INTO FONCODIGO (DB, FONCODIGO, FONCODIGODESC) VALUES (2, '" C "', 'outra')"
#define CODIGO_DA_LISTA(C)                                                                         \
    "SELECT COUNT(*) FROM FONCODIGO WHERE FONCODIGO = '" C "' AND FONCODIGODESC <> 'outra'"

const OutraEntidade kOutrasEntidades[] = {
    {"RN2025Grupo", "RN", 2025, GRUPO_DA_OUTRA("804"), GRUPO_DA_LISTA("804")},
    {"RN2025Codigo", "RN", 2025, CODIGO_DA_OUTRA("2211"), CODIGO_DA_LISTA("2211")},
    {"RR2025Grupo", "RR", 2025, GRUPO_DA_OUTRA("747"), GRUPO_DA_LISTA("747")},
    {"RR2025Codigo", "RR", 2025, CODIGO_DA_OUTRA("3140"), CODIGO_DA_LISTA("3140")},
    {"PB2025Grupo", "PB", 2025, GRUPO_DA_OUTRA("721"), GRUPO_DA_LISTA("721")},
    {"PB2025Codigo", "PB", 2025, CODIGO_DA_OUTRA("3130"), CODIGO_DA_LISTA("3130")},
    {"AM2025Grupo", "AM", 2025, GRUPO_DA_OUTRA("804"), GRUPO_DA_LISTA("804")},
    {"AM2025Codigo", "AM", 2025, CODIGO_DA_OUTRA("3130"), CODIGO_DA_LISTA("3130")},
    {"MS2025Codigo", "MS", 2025, CODIGO_DA_OUTRA("3130"), CODIGO_DA_LISTA("3130")},
    {"RO2025Detalhe", "RO", 2025,
     "INSERT INTO FONRO (DB, FONRO, DESCRICAO) VALUES (2, 3130, 'outra')",
     "SELECT COUNT(*) FROM FONRO WHERE FONRO = 3130 AND DESCRICAO <> 'outra'"},
};

#undef CODIGO_DA_LISTA
#undef CODIGO_DA_OUTRA
#undef GRUPO_DA_LISTA
#undef GRUPO_DA_OUTRA

INSTANTIATE_TEST_SUITE_P(CargaEstados, CargaEstadosOutraEntidade,
                         testing::ValuesIn(kOutrasEntidades), cargateste::NomeDoCaso{});

// A chain of probes of the state's own guards the lists. The customer removed a marker of the
// chain and another code of the list, so the lists run again, and the other code is refused: the
// sentinel, kept back, is in the table already, so once the marker is written again the chain
// finds every row and the next load leaves the lists alone, as the text says, naming the table
// of the chain's last probe, asked once every probe before it found its row.
struct Encadeada
{
    const char* nome;
    const char* uf;
    int ano;
    const char* apaga;    // the customer's delete
    const char* tabela;   // the table of the refused row
    const char* recusada; // the condition on NEW that the trigger refuses
    const char* linha;    // the refused row as the error text names it
    const char* decide;   // the table of the chain's last probe
};

class CargaEstadosEncadeada : public CargaTest, public testing::WithParamInterface<Encadeada>
{
};

TEST_P(CargaEstadosEncadeada, TheTextSaysTheChainKeepsTheNextLoadOut)
{
    const Encadeada& e = GetParam();
    esvaziaTabelas();
    carregaSemAvisos(e.uf, e.ano);
    const std::string gatilho = std::string("CREATE TRIGGER TG_RECUSA FOR ") + e.tabela +
                                " ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS BEGIN IF (" +
                                e.recusada + ") THEN EXCEPTION E_RECUSA; END";
    executa({e.apaga, "CREATE EXCEPTION E_RECUSA 'linha recusada'", gatilho.c_str()});
    TVerificacoesCadastro& v = entidade(e.uf, e.ano);
    v.ATUALIZA_FONTES();
    const QString erros = v.Erros();
    const QString linha = cargateste::u(e.linha);
    EXPECT_TRUE(erros.contains(QStringLiteral("\rLinha não gravada: ") + linha))
        << erros.toStdString();
    EXPECT_TRUE(
        erros.endsWith(QStringLiteral("\rAs próximas cargas não gravam esta lista, porque a "
                                      "tabela %1 já tem as linhas que a marcam como "
                                      "gravada: fica faltando a linha %2, que pode ser "
                                      "incluída à mão.")
                           .arg(QLatin1String(e.decide), linha)))
        << erros.toStdString();

    executa({"DROP TRIGGER TG_RECUSA"});
    const std::map<QString, QString> antes = fotografia();
    carregaSemAvisos(e.uf, e.ano);
    EXPECT_EQ(fotografia(), antes);
}

const Encadeada kEncadeadas[] = {
    {"BA2024", "BA", 2024, "DELETE FROM FONGRUPO WHERE FONGRUPO IN ('704', '500')", "FONGRUPO",
     "NEW.FONGRUPO = '500'", "FONGRUPO = 500", "FONGRUPO"},
    {"MT2023", "MT", 2023, "DELETE FROM FONCODIGO WHERE FONCODIGO IN ('501', '500')", "FONCODIGO",
     "NEW.FONCODIGO = '500'", "FONCODIGO = 500", "FONCODIGO"},
    // The first probe looks for a detail, the last for a source code: the group that the
    // customer removed is written again and the chain finds every row.
    {"MG2025", "MG", 2025, "DELETE FROM FONGRUPO WHERE FONGRUPO IN ('503', '500')", "FONGRUPO",
     "NEW.FONGRUPO = '500'", "FONGRUPO = 500", "FONCODIGO"},
    // The groups go into the empty result of the first VAAT probe, only those the table lacks.
    {"PI2021", "PI", 2021, "DELETE FROM FONGRUPO WHERE FONGRUPO IN ('118', '130')", "FONGRUPO",
     "NEW.FONGRUPO = '130'", "FONGRUPO = 130", "FONGRUPO"},
};

INSTANTIATE_TEST_SUITE_P(CargaEstados, CargaEstadosEncadeada, testing::ValuesIn(kEncadeadas),
                         cargateste::NomeDoCaso{});

// The purge before a normalisation of the group codes: an unused group whose code is the
// normalised form of a used one is deleted first, so the used row alone takes the code and the
// list's text, and no code is stored twice.
struct GrupoNormalizado
{
    const char* nome;
    const char* uf;
    int ano;
    const char* semUso; // the unused group
    const char* usado;  // the group a record uses, stored under key 900001
    const char* uso;    // the record that uses it
    const char* forma;  // both codes' normalised form
};

class CargaEstadosGrupoNormalizado : public CargaTest,
                                     public testing::WithParamInterface<GrupoNormalizado>
{
};

TEST_P(CargaEstadosGrupoNormalizado, TheUnusedGroupGoesBeforeTheNormalisation)
{
    const GrupoNormalizado& g = GetParam();
    esvaziaTabelas();
    esvaziaRegistros();
    const std::string semUso =
        std::string("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('") + g.semUso +
        "', 'sem uso')";
    const std::string usado =
        std::string(
            "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (900001, '") +
        g.usado + "', 'usado')";
    executa({semUso.c_str(), usado.c_str(), g.uso});
    TVerificacoesCadastro& v = entidade(g.uf, g.ano);
    v.ATUALIZA_FONTES();
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    for (const ui::Message& m : dialogos->messages)
        EXPECT_NE(m.icon, ui::Icon::Error) << m.text.toStdString();
    const QString forma = QLatin1String(g.forma);
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT PK_FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '%1'").arg(forma)),
        QStringList{QStringLiteral("900001")});
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPODESC = 'sem uso'")),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    CargaEstados, CargaEstadosGrupoNormalizado,
    testing::Values(
        GrupoNormalizado{"MG2021", "MG", 2021, "10", "010",
                         "INSERT INTO DESDIS (PK_DESDIS, FICHA, FONINDUSO, FONGRUPO, FONCODIGO) "
                         "VALUES (1, 1, 0, '010', '01')",
                         "10"},
        GrupoNormalizado{"MG2019", "MG", 2019, "10", "010",
                         "INSERT INTO DESDIS (PK_DESDIS, FICHA, FONINDUSO, FONGRUPO, FONCODIGO) "
                         "VALUES (1, 1, 0, '010', '01')",
                         "10"},
        GrupoNormalizado{"MA2018", "MA", 2018, "1", "01",
                         "INSERT INTO PPA_ACOES (FONGRUPO) VALUES ('01')", "1"},
        GrupoNormalizado{"PI2018", "PI", 2018, "001", "1",
                         "INSERT INTO PPA_ACOES (FONGRUPO) VALUES ('1')", "001"}),
    cargateste::NomeDoCaso{});

} // namespace
