// The relation file round trip on the relation screen over the sample exercise: export, "Limpar
// Todos [VIZID]", import and save through the screen's own buttons and menu give back every
// record's code, also where the sample repeats a revenue code (one record per source) and the
// first record of such a code has none.

#include "vizid/GeracaoFixture.h"

#include "InstalacaoAmostra.h"
#include "app/URelacionar.h"
#include "platform/db/Statement.h"

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

namespace {

using Ex = ExercicioRelacionamento;

struct CasoIdaEVolta
{
    const char* nome;
    ModoRelacionamento modo;
    const char* banco; // every record's code as the database holds it, in a fixed order
    int registros;     // the records the screen lists
    // A changed sample: the statements run before the screen opens and leave the first record
    // of the account semCodigo without a code.
    const char* semCodigo = nullptr;
    std::vector<const char*> preparo = {};
};

void PrintTo(const CasoIdaEVolta& c, std::ostream* os)
{
    *os << c.nome;
}

// Each grid row as the screen shows it: the record's own code and its VIZID code as stored.
QStringList linhasDaGrade(const QTableView& grade)
{
    const QAbstractItemModel& m = *grade.model();
    int conta = -1;
    for (int c = 0; c < m.columnCount(); ++c)
        if (m.headerData(c, Qt::Horizontal).toString() == QStringLiteral("CÓDIGO"))
            conta = c;
    QStringList linhas;
    for (int r = 0; r < m.rowCount(); ++r)
        linhas << m.index(r, conta).data().toString() + QStringLiteral(" -> ") +
                      m.index(r, 0).data(Qt::EditRole).toString();
    return linhas;
}

class RelacionarArquivo : public GeracaoTest, public testing::WithParamInterface<CasoIdaEVolta>
{
protected:
    QStringList noBanco(const char* sql)
    {
        fb::Statement st(dm->Conexao, QString::fromLatin1(sql));
        QStringList linhas;
        while (st.fetch())
            linhas << st.value(0).toString() + QStringLiteral(" -> ") + st.value(1).toString();
        return linhas;
    }
};

TEST_P(RelacionarArquivo, ExportClearAllImportAndSaveRestoreEveryRecord)
{
    const CasoIdaEVolta& c = GetParam();
    amostra::instalaAmostra(root, 1);
    start();
    atualizaContextoExercicio();
    for (const char* sql : c.preparo)
        vizidtest::execute(exercisePath(), {sql});
    const QStringList bancoAntes = noBanco(c.banco);

    TFRelacionar tela;
    tela.RzPageControlTipo->setCurrentWidget(
        c.modo == ModoRelacionamento::Receita ? tela.TabSheetReceita : tela.TabSheetDespesa);
    tela.FormShow();
    QTableView& grade = *tela.grade(Ex::Atual);
    const QStringList antes = linhasDaGrade(grade);
    ASSERT_EQ(antes.size(), c.registros);
    const int semCodigo =
        static_cast<int>(antes.filter(QRegularExpression(QStringLiteral(" -> $"))).size());
    if (c.semCodigo) {
        const QString conta = QString::fromLatin1(c.semCodigo) + QStringLiteral(" -> ");
        const QStringList daConta = antes.filter(conta);
        ASSERT_GE(daConta.size(), 3);
        ASSERT_EQ(daConta.first(), conta);
        ASSERT_EQ(semCodigo, 1);
        for (qsizetype i = 1; i < daConta.size(); ++i)
            ASSERT_NE(daConta[i], conta);
    } else {
        ASSERT_EQ(semCodigo, 0);
    }

    const QString arquivo = root + QStringLiteral("/relacao.xml");
    tela.arquivoExportar = [&] { return arquivo; };
    tela.arquivoImportar = [&] { return arquivo; };
    tela.BntExportar->click();
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().text, QStringLiteral("Exportado Com Sucesso!"));

    QAction* limpaTodos = tela.findChild<QAction*>(QStringLiteral("LimparTodosVIZID1"));
    ASSERT_NE(limpaTodos, nullptr);
    ASSERT_TRUE(grade.actions().contains(limpaTodos));
    limpaTodos->trigger();
    for (const QString& linha : linhasDaGrade(grade))
        ASSERT_TRUE(linha.endsWith(QStringLiteral(" -> "))) << linha.toStdString();

    tela.BntImportar->click();
    EXPECT_EQ(linhasDaGrade(grade), antes);
    EXPECT_EQ(dialogs->messages.back().text,
              QStringLiteral("Arquivo Importado Com Sucesso!\rContas aplicadas: %1\rContas "
                             "recusadas: 0")
                  .arg(c.registros - semCodigo));

    tela.btnOK->click();
    EXPECT_FALSE(tela.relacionamento().temAlteracoes(Ex::Atual));
    EXPECT_EQ(noBanco(c.banco), bancoAntes);
}

INSTANTIATE_TEST_SUITE_P(
    Modos, RelacionarArquivo,
    testing::Values(
        CasoIdaEVolta{"Receita", ModoRelacionamento::Receita,
                      "SELECT FICHA, COALESCE(CONTA_VIZID_2016, '') FROM RECDIS ORDER BY FICHA",
                      55},
        CasoIdaEVolta{"Despesa", ModoRelacionamento::Despesa,
                      "SELECT CATEC, COALESCE(CONTA_VIZID_2016, '') FROM TABCATEC ORDER BY CATEC",
                      23},
        CasoIdaEVolta{"ReceitaPrimeiraSemCodigo",
                      ModoRelacionamento::Receita,
                      "SELECT FICHA, COALESCE(CONTA_VIZID_2016, '') FROM RECDIS ORDER BY FICHA",
                      55,
                      "1922.99.0.1.00",
                      {"UPDATE RECDIS SET CONTA_VIZID_2016 = NULL WHERE FICHA ="
                       " (SELECT MIN(FICHA) FROM RECDIS WHERE CODRE = '1922.99.0.1.00')",
                       "UPDATE RECDIS SET CONTA_VIZID_2016 = '13210101' WHERE FICHA ="
                       " (SELECT MAX(FICHA) FROM RECDIS WHERE CODRE = '1922.99.0.1.00')"}}),
    [](const testing::TestParamInfo<CasoIdaEVolta>& info) { return std::string(info.param.nome); });

} // namespace
