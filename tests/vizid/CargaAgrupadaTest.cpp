// The grouped statements of the generation's loaders against the sections' own statements, on
// the generation fixture and on a synthetic exercise: the same rows in the same order with the
// same column types, the same per-source lines, and the same declaration files from a run that
// loads either way.

#include "GeracaoFixture.h"
#include "InstalacaoAmostra.h"

#include "platform/db/Statement.h"
#include "vizid/CargaReceita.h"
#include "vizid/CargaRestosPorFonte.h"
#include "vizid/GeraBimestralSQLDespesa.h"

namespace {

using Carga = TdmGeraBimestral::Carga;

QString descreve(const QVariant& valor)
{
    if (valor.isNull())
        return QStringLiteral("null");
    if (valor.typeId() == qMetaTypeId<text::Decimal>())
        return QStringLiteral("dec:") + valor.value<text::Decimal>().toString();
    return QString::fromLatin1(valor.typeName()) + QLatin1Char(':') + valor.toString();
}

// The columns (name, type, scale) and then every row of the statement, as texts.
QStringList linhasDe(fb::Connection& conexao, const QString& sql)
{
    fb::Statement st(conexao, sql);
    QStringList linhas;
    bool cabecalho = false;
    while (st.fetch()) {
        if (!cabecalho) {
            QStringList colunas;
            for (const fb::Column& c : st.columns())
                colunas << QStringLiteral("%1 %2 %3")
                               .arg(c.name)
                               .arg(static_cast<int>(c.type))
                               .arg(c.scale);
            linhas << colunas.join(QStringLiteral(", "));
            cabecalho = true;
        }
        QStringList campos;
        for (int i = 0; i < static_cast<int>(st.columns().size()); ++i)
            campos << descreve(st.value(i));
        linhas << campos.join(QStringLiteral("; "));
    }
    return linhas;
}

// The rows of a dataset in its current order, as linhasDe gives them (without the columns).
QStringList linhasDe(ds::DataSet& dados)
{
    return vizidtest::linhasDoConjunto(dados, descreve);
}

QStringList texto(const std::vector<restosfonte::Valores>& linhas)
{
    QStringList t;
    for (std::size_t n = 0; n < linhas.size(); ++n) {
        QStringList campos;
        for (const auto& [coluna, valor] : linhas[n])
            campos << coluna + QLatin1Char('=') + valor.toString();
        t << QStringLiteral("%1: ").arg(n + 1) + campos.join(QStringLiteral(" "));
    }
    return t;
}

// A statement of the sections and its grouped form, with the connection they run on.
struct Par
{
    const char* nome;
    QString literal;
    QString agrupada;
    bool seguinte = false;
};

std::vector<Par> pares(const geracaosql::Periodo& p)
{
    return {{"despesa", geracaosql::despesa(p), geracaosql::despesaAgrupada(p)},
            {"restos", geracaosql::restosDespesa(), geracaosql::restosDespesaAgrupada()},
            {"despesa seguinte", geracaosql::despesaSeguinte(p),
             geracaosql::despesaSeguinteAgrupada(p), true}};
}

// Compares both forms of every loader for the bimester; returns how many rows the statements
// gave, so that a caller can see the data was not empty.
qsizetype comparaCargas(int bimestre)
{
    const PeriodoBimestre b = periodoDoBimestre(bimestre, ANO_EXERCICIO);
    const geracaosql::Periodo p = geracaosql::periodo(b.inicial, b.final, ANO_EXERCICIO);
    qsizetype linhas = 0;
    for (const Par& par : pares(p)) {
        fb::Connection& conexao = par.seguinte ? dm->ConexaoSeg : dm->Conexao;
        const QStringList literal = linhasDe(conexao, par.literal);
        EXPECT_EQ(linhasDe(conexao, par.agrupada), literal)
            << par.nome << ", bimestre " << bimestre;
        linhas += literal.size();
    }
    const bool fim = bimestre == 6;
    EXPECT_EQ(texto(restosfonte::inscritos(dm->Conexao, p, fim, FormaCarga::Agrupada)),
              texto(restosfonte::inscritos(dm->Conexao, p, fim, FormaCarga::Literal)))
        << "inscritos, bimestre " << bimestre;
    EXPECT_EQ(texto(restosfonte::pagos(dm->Conexao, p, FormaCarga::Agrupada)),
              texto(restosfonte::pagos(dm->Conexao, p, FormaCarga::Literal)))
        << "pagos, bimestre " << bimestre;
    EXPECT_EQ(texto(restosfonte::canceladosPrescritos(dm->Conexao, p, FormaCarga::Agrupada)),
              texto(restosfonte::canceladosPrescritos(dm->Conexao, p, FormaCarga::Literal)))
        << "cancelados, bimestre " << bimestre;
    return linhas;
}

// The files of a folder by name.
std::map<QString, QByteArray> arquivos(const QString& pasta)
{
    std::map<QString, QByteArray> lidos;
    const QDir dir(pasta);
    for (const QString& nome : dir.entryList(QDir::Files, QDir::Name))
        lidos[nome] = vizidtest::readAll(dir.filePath(nome));
    return lidos;
}

class CargaAgrupadaTest : public GeracaoTest
{
protected:
    // The declaration of the bimester from a run loaded one way, in a folder of its own.
    std::map<QString, QByteArray> declaracao(int bimestre, Carga forma)
    {
        const QString pasta = root + QStringLiteral("/saida-%1-%2").arg(bimestre).arg(int(forma));
        QDir().mkpath(pasta);
        TdmGeraBimestral run(nullptr, forma);
        TelaGeracaoRegistro tela;
        preparaGeracao(run, bimestre, pasta, tela);
        EXPECT_EQ(run.CALCULA_ARQUIVO(), TdmGeraBimestral::Fim::Gerada);
        return arquivos(pasta);
    }

    // Both forms of every loader for the bimester; for the revenue, the rows the loader leaves
    // in its chain against those of the section's statement.
    void comparaTudo(int bimestre, qsizetype minimo)
    {
        EXPECT_GT(comparaCargas(bimestre), minimo) << bimestre;
        const PeriodoBimestre b = periodoDoBimestre(bimestre, ANO_EXERCICIO);
        const QStringList literal = linhasDe(
            dm->Conexao, geracaosql::receita(geracaosql::periodo(b.inicial, b.final, ANO_EXERCICIO),
                                             FILTRO_CODRE));
        ASSERT_FALSE(literal.isEmpty());
        CadeiaConsulta receita(&dm->Conexao, QStringLiteral("Receita"));
        abreReceitaAgrupada(receita, dm->Conexao,
                            geracaosql::periodo(b.inicial, b.final, ANO_EXERCICIO), FILTRO_CODRE);
        EXPECT_EQ(linhasDe(receita.cds), literal.mid(1)) << "receita, bimestre " << bimestre;
    }
};

TEST_F(CargaAgrupadaTest, NaGeracaoDeTeste)
{
    instala();
    for (int bimestre : {2, 6})
        comparaTudo(bimestre, 10);
}

// The sections' own statements give the golden files too.
TEST_F(CargaAgrupadaTest, GeracaoLiteralDaOsArquivosDeReferencia)
{
    carga = Carga::Literal;
    instala();
    TelaGeracaoRegistro tela;
    ASSERT_TRUE(gera(2, tela));
    comparaComGolden(QStringLiteral("declaracao/bimestre2"));
    QDir(saida()).removeRecursively();
    QDir().mkpath(saida());
    ASSERT_TRUE(gera(6, tela));
    comparaComGolden(QStringLiteral("declaracao/bimestre6"));
}

// A synthetic exercise of the sample installation: many records of every kind.
class CargaAgrupadaSinteticaTest : public CargaAgrupadaTest
{
protected:
    void instalaSintetica()
    {
        amostra::instalaAmostra(root, 1);
        start();
        atualizaContextoExercicio();
        moduloVIZID = std::make_unique<TdmVIZID>();
    }
};

TEST_F(CargaAgrupadaSinteticaTest, MesmasLinhas)
{
    instalaSintetica();
    for (int bimestre : {2, 6})
        comparaTudo(bimestre, 100);
}

TEST_F(CargaAgrupadaSinteticaTest, MesmosArquivos)
{
    instalaSintetica();
    for (int bimestre : {3, 6}) {
        const auto agrupada = declaracao(bimestre, Carga::Agrupada);
        const auto literal = declaracao(bimestre, Carga::Literal);
        EXPECT_GT(literal.size(), 20u);
        ASSERT_EQ(agrupada.size(), literal.size()) << bimestre;
        for (const auto& [nome, bytes] : literal)
            EXPECT_EQ(agrupada.at(nome), bytes) << bimestre << ": " << nome.toStdString();
    }
}

} // namespace
