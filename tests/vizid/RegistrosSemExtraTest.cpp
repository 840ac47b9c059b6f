// A record without its EXTRA flag is budgetary wherever the system reads it: with every 'N' flag
// of the generation fixture cleared, the declaration (either load) is still the golden one, and
// the conference reports, the relation lists, the fonte STN screen and the entry checks show
// what they showed with the flags set.

#include "GeracaoFixture.h"

#include "platform/report/Relatorio.h"
#include "vizid/FichasSemFonteSTN.h"
#include "vizid/RelacionamentoContas.h"
#include "vizid/RelacionamentoFonteSTN.h"
#include "vizid/UdmRelatorios.h"

#include <map>

namespace {

using Carga = TdmGeraBimestral::Carga;

QString descreve(const QVariant& valor)
{
    return valor.isNull() ? QStringLiteral("null") : valor.toString();
}

QStringList linhasDe(ds::DataSet& dados)
{
    return vizidtest::linhasDoConjunto(dados, descreve);
}

QStringList linhasDe(const rpt::Dados& dados)
{
    QStringList linhas;
    for (const QVariantList& linha : dados.linhas) {
        QStringList campos;
        for (const QVariant& valor : linha)
            campos << descreve(valor);
        linhas << campos.join(QStringLiteral("; "));
    }
    return linhas;
}

class RegistrosSemExtraTest : public GeracaoTest
{
protected:
    // Clears the EXTRA flag of every budgetary record of both exercises.
    void limpaFlags()
    {
        for (const QString& banco : {exercisePath(), seguintePath()})
            vizidtest::execute(banco, {"UPDATE DESDIS SET EXTRA = NULL WHERE EXTRA = 'N'",
                                       "UPDATE RECDIS SET EXTRA = NULL WHERE EXTRA = 'N'"});
    }

    QString seguintePath() const { return root + QStringLiteral("/dados/ARQ2026/TALV2026.FDB"); }

    // What each reader other than the declaration shows of the exercise.
    std::map<QString, QStringList> leituras()
    {
        std::map<QString, QStringList> lidas;
        rpt::DestinoRegistro destino;
        TdmRelatorio relatorios(destino);
        for (const char* relatorio : {"Receita", "Despesa"})
            for (int bimestre : {2, 6}) {
                PedidoRelatorio pedido;
                pedido.relatorio = QString::fromLatin1(relatorio);
                pedido.bimestre = bimestre;
                const QString nome = QStringLiteral("%1 %2").arg(pedido.relatorio).arg(bimestre);
                EXPECT_EQ(pedeRelatorio(relatorios, pedido).desfecho, DesfechoRelatorio::Impresso)
                    << nome.toStdString();
                lidas[nome] = destino.relatorios.empty()
                                  ? QStringList()
                                  : linhasDe(destino.relatorios.back().dados);
            }
        const struct
        {
            ModoRelacionamento modo;
            const char* nome;
        } modos[] = {{ModoRelacionamento::Receita, "receita"},
                     {ModoRelacionamento::Despesa, "despesa"},
                     {ModoRelacionamento::Deducao, "dedução"}};
        for (const auto& m : modos)
            for (ExercicioRelacionamento ex :
                 {ExercicioRelacionamento::Atual, ExercicioRelacionamento::Seguinte}) {
                RelacionamentoContas relacao(m.modo);
                relacao.abre(ex);
                lidas[QStringLiteral("relação de %1 %2")
                          .arg(QString::fromUtf8(m.nome))
                          .arg(ex == ExercicioRelacionamento::Atual ? 2025 : 2026)] =
                    linhasDe(relacao.dados(ex));
            }
        RelacionamentoFonteSTN fontes{QString()};
        fontes.abre();
        lidas[QStringLiteral("fonte STN")] = linhasDe(fontes.cdsFichas());
        return lidas;
    }
};

TEST_F(RegistrosSemExtraTest, EveryReaderTakesThemAsBudgetary)
{
    instala();
    // Revenue codes of the revenue table, which the revenue relation lists, and a deduction.
    for (const QString& banco : {exercisePath(), seguintePath()})
        vizidtest::execute(banco, {"INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, "
                                   "'1321.01.0.1.00', 'REMUN', 'A')",
                                   "INSERT INTO RECTAB (DB, CODRE, NOMRE, TIPO) VALUES (1, "
                                   "'1112.50.0.1.00', 'IPTU', 'A')"});
    vizidtest::execute(exercisePath(),
                       {"INSERT INTO RECORC_DEDUCOES (DB, FICHA, CODRE, CODRE_REF, CONTA_VIZID)"
                        " VALUES (1, 1, '1112.50.0.1.00', '9510.11.1.1', NULL)"});
    const std::map<QString, QStringList> comFlag = leituras();
    for (const auto& [leitor, linhas] : comFlag)
        if (leitor != QStringLiteral("relação de dedução 2026")) {
            EXPECT_FALSE(linhas.isEmpty()) << leitor.toStdString();
        }
    limpaFlags();

    for (Carga forma : {Carga::Agrupada, Carga::Literal})
        for (int bimestre : {2, 6}) {
            QDir(saida()).removeRecursively();
            QDir().mkpath(saida());
            TdmGeraBimestral run(nullptr, forma);
            TelaGeracaoRegistro tela;
            preparaGeracao(run, bimestre, saida(), tela);
            ASSERT_EQ(run.CALCULA_ARQUIVO(), TdmGeraBimestral::Fim::Gerada)
                << bimestre << " " << int(forma);
            comparaComGolden(QStringLiteral("declaracao/bimestre%1").arg(bimestre));
        }

    const std::map<QString, QStringList> semFlag = leituras();
    for (const auto& [leitor, linhas] : comFlag)
        EXPECT_EQ(semFlag.at(leitor), linhas) << leitor.toStdString();

    // Records without their flag nor their fonte are counted by the entry checks and listed,
    // every one, by the fonte STN screen they send the user to.
    vizidtest::execute(exercisePath(),
                       {"UPDATE DESDIS SET FONTE_STN = NULL WHERE FICHA IN (3001, 3006)"});
    EXPECT_EQ(fichasSemFonteSTN(), 2);
    RelacionamentoFonteSTN fontes(kFiltroSemFonteSTN);
    fontes.abre();
    EXPECT_EQ(fontes.cdsFichas().recordCount(), 2);
    EXPECT_EQ(confereRelatorios().desfecho, DesfechoRelatorio::SemFonteSTN);
}

} // namespace
