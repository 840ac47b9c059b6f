// The sample installation as a new user finds it: the output folder the generation screen opens
// with is there, and the first generation from the screen runs into it.

#include "vizid/GeracaoFixture.h"

#include "InstalacaoAmostra.h"
#include "vizid/GeracaoBimestral.h"

#include <QDir>
#include <QFileInfo>

namespace {

class InstalacaoAmostraTest : public GeracaoTest
{
};

TEST_F(InstalacaoAmostraTest, TheFirstGenerationFromTheScreenWritesIntoItsRememberedFolder)
{
    const amostra::Instalacao instalacao = amostra::instalaAmostra(root, 1);
    start();
    atualizaContextoExercicio();
    moduloVIZID = std::make_unique<TdmVIZID>();
    gerador = std::make_unique<TdmGeraBimestral>();

    // What the screen fills its fields with when it opens.
    const EscolhasGeracao escolhas = leEscolhasGeracao();
    ASSERT_FALSE(escolhas.caminho.isEmpty());
    EXPECT_TRUE(escolhas.caminho.endsWith(QDir::separator())) << escolhas.caminho.toStdString();
    EXPECT_TRUE(QFileInfo(escolhas.caminho).isDir()) << escolhas.caminho.toStdString();
    EXPECT_EQ(QFileInfo(escolhas.caminho).canonicalFilePath(),
              QFileInfo(instalacao.pastaDeclaracao).canonicalFilePath());
    EXPECT_TRUE(
        QDir(instalacao.pastaDeclaracao).canonicalPath().startsWith(QDir(root).canonicalPath()));

    // The main window's entry, then the screen's request with its fields as they stand.
    PedidoGeracao pedido;
    pedido.bimestre = 2;
    pedido.caminho = escolhas.caminho;
    pedido.empresa = escolhas.empresa;
    pedido.nome = escolhas.nome;
    TelaGeracaoRegistro tela;
    const ResultadoGeracao resultado =
        GeracaoBimestral(*moduloVIZID, *gerador).executa(pedido, &tela);

    QStringList textos;
    for (const ui::Message& m : resultado.mensagens)
        textos << m.text;
    EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Gerada) << textos.join(u'|').toStdString();
    EXPECT_FALSE(
        textos.contains(QStringLiteral("Escolha um Diretório Válido para Salvar o Arquivo !")));
    ASSERT_FALSE(resultado.arquivos.isEmpty());
    for (const QString& arquivo : resultado.arquivos) {
        EXPECT_TRUE(arquivo.startsWith(escolhas.caminho + QStringLiteral("2º_Bimestre_")))
            << arquivo.toStdString();
        EXPECT_TRUE(QFileInfo(arquivo).isFile()) << arquivo.toStdString();
    }
    EXPECT_EQ(QDir(instalacao.pastaDeclaracao).entryList(QDir::Files).size(),
              resultado.arquivos.size());
    // The request remembered the folder as it found it.
    EXPECT_EQ(leEscolhasGeracao().caminho, escolhas.caminho);
}

} // namespace
