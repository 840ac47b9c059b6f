// The relation file on the sample exercise, whose revenue codes repeat (one record per source):
// a file exported and imported back restores every record, and the rows of a repeated account
// go to its records in turn.

#include "GeracaoFixture.h"

#include "InstalacaoAmostra.h"
#include "platform/dataset/ClientDataSet.h"
#include "vizid/RelacionamentoContas.h"

#include <QHash>

#include <utility>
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

    // A relation file with the rows given (VIZID code, account), as the export writes it.
    QString arquivoCom(const std::vector<std::pair<QString, QString>>& linhas)
    {
        ds::ClientDataSet arquivo;
        for (const char* nome : {"CONTA_VIZID_2016", "CODIGO"}) {
            ds::FieldDef def;
            def.name = QString::fromLatin1(nome);
            def.size = 30;
            arquivo.fieldDefs().push_back(def);
        }
        arquivo.createDataSet();
        for (const auto& [codigo, conta] : linhas) {
            arquivo.append();
            arquivo.setValue(QStringLiteral("CONTA_VIZID_2016"), codigo);
            arquivo.setValue(QStringLiteral("CODIGO"), conta);
            arquivo.post();
        }
        const QString caminho = root + QStringLiteral("/entrada.xml");
        arquivo.saveToFile(caminho);
        return caminho;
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
                       {QStringLiteral("99999999"), restituicoes}, // refused, its turn is taken
                       {QStringLiteral("19229901"), restituicoes},
                       {QStringLiteral("17199901"), restituicoes}, // a fifth row: no record left
                       {QStringLiteral("19229901"), QStringLiteral("1922.99")}, // a prefix only
                       {QStringLiteral("13210101"), QStringLiteral("1922.99")}, // the same first
                   }));
    EXPECT_EQ(r.aplicadas, 5);
    EXPECT_EQ(r.recusadas, 2);

    QStringList deRestituicoes, deOutras;
    for (const Registro& registro : registros()) {
        if (registro.conta == restituicoes)
            deRestituicoes << registro.codigo;
        else if (registro.conta == outras)
            deOutras << registro.codigo;
    }
    EXPECT_EQ(deRestituicoes, (QStringList{"19220101", "13210101", "", "19229901"}));
    EXPECT_EQ(deOutras, (QStringList{"13210101", "", ""}));
}

} // namespace
