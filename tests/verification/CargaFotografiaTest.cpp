#include "CargaFixture.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <string>

// A check to run by hand, not in the suite: every state and exercise loaded twice on empty code
// tables, every column of every row that the loads write put into one file per state, so that
// two builds can be compared line by line. The folder is named by VIZID_FOTOGRAFIA_CARGAS; each
// row is "table|key|columns", the generators started from zero for every case. With
// VIZID_FOTOGRAFIA_GUARDAS set as well, every exercise of the code tables is also loaded while a
// trigger refuses the codes ending in 5 of one table (then again without it), and after a
// customer deleted the codes ending in 3, also while they are refused: what the guards let run
// after a failure or a removal, and what the texts say of the next load.
namespace {

const char* const kEstados[] = {"CE", "RN", "RR", "PB", "PI", "TO", "SE", "BA", "AL", "SP", "PA",
                                "PE", "MG", "RO", "RS", "GO", "MA", "MT", "MS", "AM", "SC"};

const char* const kTabelas[] = {"FONINDUSO", "FONGRUPO",  "FONCODIGO",    "FONRO",   "VINGRUPO",
                                "VINCODIGO", "FONTE_STN", "OBJETIVO_ODS", "META_ODS"};

class CargaFotografia : public CargaTest, public testing::WithParamInterface<const char*>
{
protected:
    void esvaziaTudo()
    {
        esvaziaTabelas();
        executa({"DELETE FROM FONTE_STN", "DELETE FROM META_ODS", "DELETE FROM OBJETIVO_ODS"});
        for (const char* tabela : kTabelas)
            executa({(std::string("SET GENERATOR GEN_") + tabela + " TO 0").c_str()});
    }

    // Every row of the tables, the key first, in the order of the key.
    void fotografa(QTextStream& saida, const QString& caso)
    {
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        for (const char* tabela : kTabelas) {
            fb::Statement st(
                conexao, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(tabela)));
            while (st.fetch()) {
                QStringList valores;
                for (int i = 0; i < static_cast<int>(st.columns().size()); ++i)
                    valores << (st.value(i).isNull() ? QStringLiteral("<null>")
                                                     : st.value(i).toString());
                saida << caso << '|' << tabela << '|' << valores.join(QLatin1Char('|')) << '\n';
            }
        }
        saida << caso << "|erros|" << verificacao->Erros() << '\n';
        for (const ui::Message& m : dialogos->messages)
            saida << caso << "|caixa|" << m.text << '\n';
        dialogos->messages.clear();
    }

    void carrega(int ano)
    {
        TVerificacoesCadastro& v = entidade(GetParam(), ano);
        if (ano <= 2027)
            v.ATUALIZA_FONTES();
        else
            v.ATUALIZA_FONTE_STN();
        if (ano == 2025)
            v.ATUALIZA_OBJETIVO_META_ODS();
    }

    // A load while a trigger refuses the rows of one table that `condicao` names, then one
    // without it.
    void recusa(QTextStream& saida, int ano, const char* tabela, const QString& condicao,
                const QString& caso)
    {
        executa({(std::string("CREATE OR ALTER TRIGGER TG_RECUSA FOR ") + tabela +
                  " ACTIVE BEFORE INSERT OR UPDATE POSITION 10 AS BEGIN IF (" +
                  condicao.toStdString() + ") THEN EXCEPTION E_RECUSA; END")
                     .c_str()});
        const QString nome = QStringLiteral("%1 %2 %3 %4")
                                 .arg(QLatin1String(GetParam()))
                                 .arg(ano)
                                 .arg(caso, QLatin1String(tabela));
        carrega(ano);
        fotografa(saida, nome);
        executa({"DROP TRIGGER TG_RECUSA"});
        carrega(ano);
        fotografa(saida, nome + QStringLiteral(" depois"));
    }

    // What a customer deleted: the codes ending in 3.
    void apagaFinais3()
    {
        executa({"DELETE FROM FONGRUPO WHERE FONGRUPO LIKE '%3'",
                 "DELETE FROM FONCODIGO WHERE FONCODIGO LIKE '%3'",
                 "DELETE FROM FONRO WHERE MOD(FONRO, 10) = 3",
                 "DELETE FROM VINCODIGO WHERE VINGRUPO LIKE '%3' OR VINCODIGO LIKE '%3'",
                 "DELETE FROM VINGRUPO WHERE VINGRUPO NOT IN (SELECT VINGRUPO FROM VINCODIGO)"});
    }
};

// A table and the condition on NEW that refuses its codes ending in the digit %1.
struct Recusada
{
    const char* tabela;
    const char* condicao;
};

const Recusada kRecusadas[] = {
    {"FONINDUSO", "MOD(NEW.FONINDUSO, 10) = %1 OR NEW.FONINDUSO = 9"},
    {"FONGRUPO", "NEW.FONGRUPO LIKE '%%1'"},
    {"FONCODIGO", "NEW.FONCODIGO LIKE '%%1'"},
    {"FONRO", "MOD(NEW.FONRO, 10) = %1"},
    {"VINGRUPO", "NEW.VINGRUPO LIKE '%%1'"},
    {"VINCODIGO", "NEW.VINCODIGO LIKE '%%1'"},
};

TEST_P(CargaFotografia, EveryExerciseLoadedTwiceOnEmptyTables)
{
    const QString pasta = qEnvironmentVariable("VIZID_FOTOGRAFIA_CARGAS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "a check run by hand: VIZID_FOTOGRAFIA_CARGAS names the folder to write";
    QFile arquivo(QDir(pasta).filePath(QLatin1String(GetParam()) + QStringLiteral(".txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream saida(&arquivo);
    const bool guardas = !qEnvironmentVariableIsEmpty("VIZID_FOTOGRAFIA_GUARDAS");
    if (guardas)
        executa({"CREATE OR ALTER EXCEPTION E_RECUSA 'linha recusada'"});
    for (int ano = 2013; ano <= 2031; ++ano) {
        esvaziaTudo();
        for (int carga = 1; carga <= 2; ++carga) {
            carrega(ano);
            fotografa(saida, QStringLiteral("%1 %2 carga %3").arg(GetParam()).arg(ano).arg(carga));
        }
        if (!guardas || ano > 2027)
            continue;
        for (const Recusada& r : kRecusadas) {
            esvaziaTudo();
            recusa(saida, ano, r.tabela, QString::fromLatin1(r.condicao).arg(5),
                   QStringLiteral("recusa"));
        }
        apagaFinais3();
        carrega(ano);
        fotografa(saida, QStringLiteral("%1 %2 cliente").arg(GetParam()).arg(ano));
        // The customer's deletes again, the codes deleted refused: the guards find the codes
        // that mark their lists kept.
        for (const Recusada& r : kRecusadas) {
            apagaFinais3();
            recusa(saida, ano, r.tabela, QString::fromLatin1(r.condicao).arg(3),
                   QStringLiteral("cliente recusa"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CargaFotografia, CargaFotografia, testing::ValuesIn(kEstados),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
