#pragma once

#include "VizidFixture.h"

#include "data/Helpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/text/Win1252.h"
#include "support/QtPrinters.h"
#include "vizid/ContextoExercicio.h"
#include "vizid/GeraBimestralRegras.h"
#include "vizid/UdmGeraBimestral.h"
#include "vizid/UdmVIZID.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace vizidtest {

// The VIZID code tables of the generation fixture: tests/fixtures/geracao.
inline QString generationTables()
{
    return QDir(codeTableFixtures()).filePath(QStringLiteral("../geracao"));
}

// The golden files of the generation: tests/golden/<case>.
inline QString goldenFolder(const QString& caso)
{
    return QDir(codeTableFixtures()).filePath(QStringLiteral("../../golden/") + caso);
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing file>");
    return file.readAll();
}

// The rows of a dataset in its current order, each its fields' texts as `descreve` gives them,
// joined by "; ".
template <typename Descreve> QStringList linhasDoConjunto(ds::DataSet& dados, Descreve descreve)
{
    QStringList linhas;
    for (dados.first(); !dados.eof(); dados.next()) {
        QStringList campos;
        for (int i = 0; i < dados.fieldCount(); ++i)
            campos << descreve(dados.field(i).value());
        linhas << campos.join(QStringLiteral("; "));
    }
    return linhas;
}

// The file titles of the sections the tests read, as the writers spell them.
namespace titulos {
const QString kReceita = QStringLiteral("Previsão e Execução das Receitas Orçamentárias");
const QString kRemuneracao =
    QStringLiteral("Informações Complementares-Remuneração de depósitos e outras receitas "
                   "vinculadas a saúde por fonte de recursos");
const QString kRAPCancelados = QStringLiteral("Despesa Custeada Restos a Pagar Cancelados");
const QString kRAPNaoCumprido = QStringLiteral("Despesa Custeada Limite Não Cumprido");
const QString kDispCaixa = QStringLiteral("Disponibilidade de Caixa");
const QString kFonteCons =
    QStringLiteral("Despesa por Fonte de Recursos - Executadas em Consórcios Públicos");
const QString kRAPInscritos = QStringLiteral(
    "Restos a Pagar Inscritos no Ano e em Exercícios Anteriores - por Exercício de Inscrição");
const QString kRAPPagos =
    QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição");
const QString kRAPCancelPres = QStringLiteral(
    "Restos a Pagar CanceladosPrescritos Até o Bimestre - por Exercício de Inscrição");
} // namespace titulos

} // namespace vizidtest

// An installation of the generation fixture (exercise 2025 of a small MG municipality and,
// unless left out, its next exercise), started as the main block starts it, with an output
// folder for the declaration files.
class GeracaoTest : public StartupTest
{
protected:
    void instala(bool comSeguinte = true)
    {
        Parts parts;
        parts.generation = true;
        parts.nextExercise = comSeguinte;
        install(parts);
        QDir().mkpath(saida());
        const QDir tabelas(vizidtest::generationTables());
        for (const QString& nome : tabelas.entryList({QStringLiteral("*.XML")}, QDir::Files))
            QFile::copy(tabelas.filePath(nome), root + QStringLiteral("/dados/TABDEF/") + nome);
        start();
        atualizaContextoExercicio();
        moduloVIZID = std::make_unique<TdmVIZID>();
    }

    // A generation of the bimester (1 to 6) into the output folder, as the screen starts it;
    // later runs reuse the data module of the first, as the screen does.
    bool gera(int bimestre, TelaGeracaoRegistro& tela)
    {
        if (!gerador)
            gerador = std::make_unique<TdmGeraBimestral>(nullptr, carga);
        preparaGeracao(*gerador, bimestre, saida(), tela);
        return gerador->CALCULA_ARQUIVO() == TdmGeraBimestral::Fim::Gerada;
    }

    // The fields the screen fills for a run of the bimester of 2025 into the folder.
    static void preparaGeracao(TdmGeraBimestral& run, int bimestre, const QString& pasta,
                               TelaGeracaoRegistro& tela)
    {
        run.tela = &tela;
        run.BIMESTRE_REF = QString::number(bimestre) + QStringLiteral("º_Bimestre_");
        run.CAMINHO_ARQUIVO = pasta + QLatin1Char('/');
        const PeriodoBimestre periodo = periodoDoBimestre(bimestre, 2025);
        run.DATA_INICIAL = periodo.inicial;
        run.DATA_FINAL = periodo.final;
    }

    QString saida() const { return root + QStringLiteral("/saida"); }
    QString arquivo(int bimestre, const QString& titulo) const
    {
        return saida() + QLatin1Char('/') + QString::number(bimestre) +
               QStringLiteral("º_Bimestre_") + titulo + QStringLiteral(".IMPT");
    }
    // The lines of a declaration file, each without its CR LF, decoded from Windows-1252.
    QStringList linhas(const QString& path) const
    {
        QStringList lista;
        const QByteArray bytes = vizidtest::readAll(path);
        for (const QByteArray& linha : bytes.split('\n'))
            if (!linha.isEmpty())
                lista << text::fromWin1252(linha.chopped(linha.endsWith('\r') ? 1 : 0));
        return lista;
    }

    // Compares the files of the output folder (those the name patterns pick) with the golden
    // folder of the case, byte for byte, and the two folders' file lists. VIZID_UPDATE_GOLDEN=1
    // rewrites the golden folder.
    void comparaComGolden(const QString& caso, const QStringList& padroes = {QStringLiteral("*")})
    {
        const QString golden = vizidtest::goldenFolder(caso);
        const QStringList gerados = QDir(saida()).entryList(padroes, QDir::Files, QDir::Name);
        if (qEnvironmentVariableIntValue("VIZID_UPDATE_GOLDEN") == 1) {
            QDir(golden).removeRecursively();
            QDir().mkpath(golden);
            for (const QString& nome : gerados)
                QFile::copy(QDir(saida()).filePath(nome), QDir(golden).filePath(nome));
        }
        EXPECT_EQ(QDir(golden).entryList(QDir::Files, QDir::Name), gerados) << caso.toStdString();
        for (const QString& nome : gerados)
            EXPECT_EQ(vizidtest::readAll(QDir(golden).filePath(nome)),
                      vizidtest::readAll(QDir(saida()).filePath(nome)))
                << caso.toStdString() << ": " << nome.toStdString();
    }

    std::unique_ptr<TdmVIZID> moduloVIZID;
    std::unique_ptr<TdmGeraBimestral> gerador;
    // How the run's loaders read the database.
    TdmGeraBimestral::Carga carga = TdmGeraBimestral::Carga::Agrupada;
};
