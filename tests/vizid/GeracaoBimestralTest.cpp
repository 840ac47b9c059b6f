// The generation request without any widget: the main window's entry checks, the screen's
// request checks and the run, each ending in a result value.

#include "GeracaoFixture.h"

#include "pastasaida/PastaSaida.h"
#include "platform/os/StopRequest.h"
#include "vizid/ContextoExercicio.h"
#include "vizid/FichasSemFonteSTN.h"
#include "vizid/GeracaoBimestral.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <utility>

using namespace pasta_saida;

namespace {

const QString kSucesso = QStringLiteral("Arquivos Gerados Com Sucesso!");
const QString kNadaSubstituidoTeste =
    QStringLiteral("\rNenhum arquivo da pasta de saída foi substituído.");
constexpr const char* kSemFonte =
    "Existem Fichas de Despesa que não possuem a Fonte STN. Relacione primeiro para continuar.";

QStringList textos(const ResultadoGeracao& resultado)
{
    QStringList lista;
    for (const ui::Message& m : resultado.mensagens)
        lista << m.text;
    return lista;
}

class GeracaoBimestralTest : public GeracaoTest
{
protected:
    // The generation fixture, whose health-fund parameter is set: the entry checks pass.
    void prepara(bool comSeguinte = true)
    {
        instala(comSeguinte);
        gerador = std::make_unique<TdmGeraBimestral>();
    }

    static PedidoGeracao pedido(int bimestre, const QString& caminho)
    {
        PedidoGeracao p;
        p.bimestre = bimestre;
        p.caminho = caminho;
        p.empresa = QStringLiteral("7");
        p.nome = QStringLiteral("Fundo Municipal de Saúde");
        return p;
    }

    // The screen's request (the fixture keeps an expense code outside the code table on
    // purpose, which the main window's entry check would refuse).
    ResultadoGeracao pede(int bimestre, const QString& caminho, ITelaGeracao* tela = nullptr)
    {
        return GeracaoBimestral(*moduloVIZID, *gerador).gera(pedido(bimestre, caminho), tela);
    }

    // The entry checks and the request, as the command line asks them, with every expense
    // code of the exercise in the code table.
    ResultadoGeracao executa(int bimestre, const QString& caminho, ITelaGeracao* tela)
    {
        vizidtest::execute(exercisePath(), {"UPDATE TABCATEC SET CONTA_VIZID_2016 = '3390390000'"
                                            " WHERE CONTA_VIZID_2016 = '3390360000'"});
        return GeracaoBimestral(*moduloVIZID, *gerador).executa(pedido(bimestre, caminho), tela);
    }

    QString seguintePath() const { return root + QStringLiteral("/dados/ARQ2026/TALV2026.FDB"); }
};

// The checks that stop a request before any file is written, each with what the user is told.
struct CasoChecagem
{
    const char* nome;
    std::vector<const char*> exercicio; // statements on the exercise's database first
    std::vector<const char*> seguinte;  // and on the next exercise's
    int bimestre;
    bool pastaExiste;
    DesfechoGeracao desfecho;
    const char* mensagem;

    friend void PrintTo(const CasoChecagem& c, std::ostream* os) { *os << c.nome; }
};

class ChecagensDaGeracao : public GeracaoBimestralTest,
                           public testing::WithParamInterface<CasoChecagem>
{
};

TEST_P(ChecagensDaGeracao, StopWithTheirMessageAndWriteNothing)
{
    const CasoChecagem& c = GetParam();
    prepara();
    for (const char* sql : c.exercicio)
        vizidtest::execute(exercisePath(), {sql});
    for (const char* sql : c.seguinte)
        vizidtest::execute(seguintePath(), {sql});
    const QString pasta = c.pastaExiste ? saida() : saida() + QStringLiteral("/nao-existe");

    TelaGeracaoRegistro tela;
    const ResultadoGeracao resultado = executa(c.bimestre, pasta, &tela);

    EXPECT_EQ(resultado.desfecho, c.desfecho);
    ASSERT_EQ(resultado.mensagens.size(), 1u) << textos(resultado).join(u'|').toStdString();
    EXPECT_EQ(resultado.mensagem(), QString::fromUtf8(c.mensagem));
    EXPECT_FALSE(resultado.gerada());
    EXPECT_TRUE(resultado.arquivos.isEmpty());
    EXPECT_TRUE(QDir(saida()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(tela.linhas.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ChecagensDaGeracao,
    testing::Values(
        CasoChecagem{"HealthExpenseWithoutFonteSTN",
                     {"UPDATE DESDIS SET FONTE_STN = NULL WHERE FUNCAO = '10' AND EXTRA = 'N'"},
                     {},
                     2,
                     true,
                     DesfechoGeracao::SemFonteSTN,
                     kSemFonte},
        CasoChecagem{"HealthExpenseWithAnEmptyFonteSTN",
                     {"UPDATE DESDIS SET FONTE_STN = '' WHERE FICHA = (SELECT MIN(FICHA) FROM "
                      "DESDIS WHERE FUNCAO = '10' AND EXTRA = 'N')"},
                     {},
                     2,
                     true,
                     DesfechoGeracao::SemFonteSTN,
                     kSemFonte},
        CasoChecagem{"HealthExpenseWithABlankFonteSTN",
                     {"UPDATE DESDIS SET FONTE_STN = '   ' WHERE FICHA = (SELECT MIN(FICHA) FROM "
                      "DESDIS WHERE FUNCAO = '10' AND EXTRA = 'N')"},
                     {},
                     2,
                     true,
                     DesfechoGeracao::SemFonteSTN,
                     kSemFonte},
        CasoChecagem{"HealthExpenseWithoutExtraFlagNorFonteSTN",
                     {"UPDATE DESDIS SET EXTRA = NULL, FONTE_STN = NULL WHERE FICHA = (SELECT "
                      "MIN(FICHA) FROM DESDIS WHERE FUNCAO = '10' AND EXTRA = 'N')"},
                     {},
                     2,
                     true,
                     DesfechoGeracao::SemFonteSTN,
                     kSemFonte},
        CasoChecagem{"UnrelatedExpense",
                     {"UPDATE TABCATEC SET CONTA_VIZID_2016 = NULL"},
                     {},
                     2,
                     true,
                     DesfechoGeracao::RelacoesPendentes,
                     "Existe(m) Conta(s) de Despesa sem relacionamento em 2025! Acesse o Menu "
                     "Relacionamento das Tabelas!"},
        CasoChecagem{"HealthFundParameterUnset",
                     {"UPDATE PARAMVIZID SET USA_FUNDO = NULL"},
                     {},
                     2,
                     true,
                     DesfechoGeracao::SemParametroFundo,
                     "Para a geração do arquivo de disponibilidade, escolha se possui entidade de "
                     "saúde ou não! \rMenu -> Configurações -> Configurações de Arquivos "},
        CasoChecagem{"NoBimesterChosen",
                     {},
                     {},
                     0,
                     true,
                     DesfechoGeracao::SemBimestre,
                     "Escolha o Bimestre de Referência !"},
        CasoChecagem{"OutputFolderMissing",
                     {},
                     {},
                     2,
                     false,
                     DesfechoGeracao::PastaInvalida,
                     "Escolha um Diretório Válido para Salvar o Arquivo !"},
        CasoChecagem{"NextExerciseUnrelated",
                     {},
                     {"UPDATE TABCATEC SET CONTA_VIZID_2016 = NULL"},
                     6,
                     true,
                     DesfechoGeracao::RelacoesPendentes,
                     "Existe(m) Conta(s) de Despesa sem relacionamento em 2026! Acesse o Menu "
                     "Relacionamento das Tabelas!"}),
    [](const testing::TestParamInfo<CasoChecagem>& info) { return info.param.nome; });

TEST_F(GeracaoBimestralTest, AMissingFonteSTNSetsTheRelationScreensFilter)
{
    prepara();
    vizidtest::execute(exercisePath(), {"UPDATE DESDIS SET FONTE_STN = NULL WHERE FUNCAO = '10'"});
    dm->FILTRO_TELA_STN.clear();
    EXPECT_EQ(GeracaoBimestral::confereEntrada(*moduloVIZID).desfecho,
              DesfechoGeracao::SemFonteSTN);
    EXPECT_EQ(dm->FILTRO_TELA_STN, kFiltroSemFonteSTN);
}

TEST_F(GeracaoBimestralTest, TheCommandLinesRoadPassesBothChecksAndGenerates)
{
    prepara();
    TelaGeracaoRegistro tela;
    const ResultadoGeracao resultado = executa(2, saida(), &tela);
    EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Gerada) << resultado.mensagem().toStdString();
    EXPECT_EQ(textos(resultado), QStringList{kSucesso});
    EXPECT_FALSE(resultado.arquivos.isEmpty());
}

TEST_F(GeracaoBimestralTest, ASuccessListsItsFilesAndRemembersTheChoices)
{
    prepara();
    TelaGeracaoRegistro tela;
    const ResultadoGeracao resultado = pede(2, saida() + QLatin1Char('/'), &tela);

    ASSERT_EQ(resultado.desfecho, DesfechoGeracao::Gerada) << resultado.mensagem().toStdString();
    EXPECT_TRUE(resultado.gerada());
    EXPECT_EQ(textos(resultado), QStringList{kSucesso});
    QStringList nomes;
    for (const QString& arquivo : resultado.arquivos)
        nomes << QFileInfo(arquivo).fileName();
    nomes.sort();
    EXPECT_EQ(nomes, QDir(saida()).entryList(QDir::Files, QDir::Name));
    EXPECT_GE(nomes.size(), 9);
    comparaComGolden(QStringLiteral("declaracao/bimestre2"));

    const EscolhasGeracao escolhas = leEscolhasGeracao();
    EXPECT_EQ(escolhas.empresa, QStringLiteral("7"));
    EXPECT_EQ(escolhas.nome, QStringLiteral("Fundo Municipal de Saúde"));
    EXPECT_EQ(escolhas.caminho, saida() + QLatin1Char('/'));
}

TEST_F(GeracaoBimestralTest, TheSixthBimesterWithoutTheNextExerciseSaysSoAndGoesOn)
{
    prepara(false);
    const ResultadoGeracao resultado = pede(6, saida());
    EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Gerada);
    EXPECT_EQ(textos(resultado),
              (QStringList{QStringLiteral("Base de 2026 não encontrada. Arquivo será gerado sem a "
                                          "parte de previsão."),
                           kSucesso}));
    EXPECT_FALSE(EXISTE_BASE_SEGUINTE);
}

// A next exercise's database that is there but does not open is no missing database: the sixth
// bimester stops with the file and the cause instead of writing its forecast cells as zeros.
TEST_F(GeracaoBimestralTest, TheSixthBimesterStopsWhenTheNextExerciseIsThereButDamaged)
{
    prepara();
    dm->ConexaoSeg.close();
    QFile seguinte(seguintePath());
    ASSERT_TRUE(seguinte.open(QIODevice::WriteOnly | QIODevice::Truncate));
    seguinte.write(QByteArray(8192, 'x'));
    seguinte.close();

    const ResultadoGeracao resultado = pede(6, saida());
    EXPECT_EQ(resultado.desfecho, DesfechoGeracao::SeguinteInacessivel);
    ASSERT_EQ(resultado.mensagens.size(), 1u) << textos(resultado).join(u'|').toStdString();
    EXPECT_EQ(resultado.mensagem(),
              QStringLiteral("A base de 2026 existe mas não pôde ser aberta. Os arquivos não foram "
                             "gerados.\r") +
                  QFileInfo(seguintePath()).absoluteFilePath() + QStringLiteral(": danificado"));
    EXPECT_TRUE(QDir(saida()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // Bimesters that do not read the next exercise go on.
    EXPECT_EQ(pede(2, saida()).desfecho, DesfechoGeracao::Gerada);
}

TEST_F(GeracaoBimestralTest, TheRequestReadsTheExercisesContextAgain)
{
    prepara();
    publicaContexto({});
    ASSERT_EQ(pede(2, saida()).desfecho, DesfechoGeracao::Gerada);
    EXPECT_EQ(ANO_EXERCICIO, 2025);
    EXPECT_EQ(UF_CLIENTE, QStringLiteral("MG"));
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
    EXPECT_EQ(FILTRO_CODRE, TdmVIZID::RETORNA_FILTRO_CODRE(QStringLiteral("MG")));
}

// A code-table row the run uses without its line number stops the run naming the code and the
// table, and the output folder keeps what it held.
TEST_F(GeracaoBimestralTest, ACodeTableRowWithoutItsLineNumberStopsTheRun)
{
    prepara();
    const QString tabela = root + QStringLiteral("/dados/TABDEF/VIZID_RECEITA_2024.XML");
    QByteArray xml = vizidtest::readAll(tabela);
    ASSERT_TRUE(xml.contains(R"(LINHA="L3" LINHA_NUMERO="3" TAG="#C3")"));
    xml.replace(R"(LINHA="L3" LINHA_NUMERO="3" TAG="#C3")", R"(LINHA="L3" TAG="#C3")");
    QFile arquivo(tabela);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write(xml);
    arquivo.close();
    QFile antigo(saida() + QStringLiteral("/2º_Bimestre_anterior.IMPT"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("1;linha antiga;\r\n");
    antigo.close();

    const ResultadoGeracao resultado = pede(2, saida());
    EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Falhou);
    EXPECT_TRUE(resultado.mensagem().contains(
        QStringLiteral("O código 11125001 da tabela VIZID_RECEITA_2024.XML está sem LINHA_NUMERO")))
        << resultado.mensagem().toStdString();
    EXPECT_TRUE(resultado.mensagem().contains(
        QStringLiteral("Nenhum arquivo da pasta de saída foi substituído.")));
    EXPECT_TRUE(resultado.arquivos.isEmpty());
    EXPECT_EQ(QDir(saida()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("2º_Bimestre_anterior.IMPT")});
}

// What the status list and the gauges showed when the box that ends a run came up.
struct TelaNaMensagem
{
    std::vector<TelaGeracaoRegistro::Linha> linhas;
    int todos = -1;
    int parte = -1;
};

// Answers every box with its first button; the last box that tells nothing was replaced keeps
// what the screen showed then.
class DialogosQueGuardamATela : public ui::Dialogs
{
public:
    explicit DialogosQueGuardamATela(const TelaGeracaoRegistro& tela) : tela_(tela) {}
    ui::Button message(const ui::Message& message) override
    {
        if (message.text.endsWith(QStringLiteral("Nenhum arquivo da pasta de saída foi "
                                                 "substituído.")))
            vista = {tela_.linhas, tela_.progresso(ITelaGeracao::Gauge::Todos),
                     tela_.progresso(ITelaGeracao::Gauge::Parte)};
        return ui::Ok;
    }
    std::optional<TelaNaMensagem> vista;

private:
    const TelaGeracaoRegistro& tela_;
};

// A run that ended without its files in the folder shows none as generated by the time it says
// so: the files it wrote are marked not written, without their date, and the gauges are back at
// zero.
void confereNadaGerado(const std::optional<TelaNaMensagem>& vista)
{
    ASSERT_TRUE(vista.has_value()) << "no box said that nothing was replaced";
    int naoGravados = 0;
    for (const TelaGeracaoRegistro::Linha& linha : vista->linhas) {
        SCOPED_TRACE(linha.titulo.toStdString());
        EXPECT_NE(linha.imagem, static_cast<int>(ITelaGeracao::Estado::Gerado));
        EXPECT_NE(linha.imagem, static_cast<int>(ITelaGeracao::Estado::Preenchendo));
        if (linha.imagem == static_cast<int>(ITelaGeracao::Estado::NaoGravado)) {
            ++naoGravados;
            EXPECT_TRUE(linha.subItens.empty());
        }
    }
    EXPECT_GT(naoGravados, 0) << "the run wrote no file before it failed";
    EXPECT_EQ(vista->todos, 0);
    EXPECT_EQ(vista->parte, 0);
}

// The next exercise's database goes away once the run has begun: its connection cancels itself
// and the run stops, telling the user so and naming the files it left incomplete.
class TelaQueTiraOSeguinte : public TelaGeracaoRegistro
{
public:
    explicit TelaQueTiraOSeguinte(QString caminho) : caminho_(std::move(caminho)) {}

    void adicionaStatus(const QString& titulo) override
    {
        TelaGeracaoRegistro::adicionaStatus(titulo);
        // After the revenue file: the expense loader is the next to read that database.
        if (linhas.size() == 2) {
            dm->ConexaoSeg.close();
            QFile::rename(caminho_, caminho_ + QStringLiteral(".fora"));
        }
    }

private:
    QString caminho_;
};

TEST_F(GeracaoBimestralTest, ARunStoppedByTheNextExercisesCancelSaysSo)
{
    prepara();
    TelaQueTiraOSeguinte tela(seguintePath());
    auto* dialogos = new DialogosQueGuardamATela(tela);
    auto anteriores = ui::setDialogs(std::unique_ptr<ui::Dialogs>(dialogos));
    const ResultadoGeracao resultado = pede(6, saida(), &tela);
    confereNadaGerado(dialogos->vista);
    ui::setDialogs(std::move(anteriores));

    EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Interrompida)
        << textos(resultado).join(QStringLiteral(" | ")).toStdString();
    ASSERT_FALSE(resultado.mensagens.empty());
    const ui::Message& aviso = resultado.mensagens.back();
    EXPECT_TRUE(aviso.text.startsWith(QStringLiteral(
        "A geração dos arquivos foi interrompida: a base de dados do exercício seguinte "
        "(TALV2026.FDB) não pôde ser conectada.")))
        << aviso.text.toStdString();
    EXPECT_EQ(aviso.icon, ui::Icon::Warning);
    // The revenue file was written whole before the stop: it is not told as incomplete (it goes
    // with the run's hidden folder, as the closing sentence says).
    EXPECT_FALSE(aviso.text.contains(QStringLiteral("incomplet"))) << aviso.text.toStdString();
    EXPECT_TRUE(
        aviso.text.endsWith(QStringLiteral("\rNenhum arquivo da pasta de saída foi substituído.")));
    EXPECT_TRUE(resultado.arquivos.isEmpty());
    EXPECT_TRUE(
        QDir(saida()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(textos(resultado).contains(kSucesso));
}

// A stop requested while a file is being written: that file, and no other, is told as left
// incomplete.
TEST_F(GeracaoBimestralTest, AStopWhileAFileIsWrittenNamesThatFileAsIncomplete)
{
    prepara();
    os::StopRequest parada;
    gerador = std::make_unique<TdmGeraBimestral>(
        nullptr, TdmGeraBimestral::Carga::Agrupada, [&](const PassoPasta& passo) {
            if (passo.operacao == OperacaoPasta::Grava &&
                passo.item.endsWith(QLatin1String("/0.IMPT")))
                parada.request(15);
            return 0;
        });
    gerador->parada = &parada;
    const ResultadoGeracao resultado = pede(6, saida());
    EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Interrompida);
    ASSERT_FALSE(resultado.mensagens.empty());
    const QString aviso = resultado.mensagens.back().text;
    EXPECT_TRUE(aviso.contains(QStringLiteral("(sinal 15)"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral(
        "\rO arquivo abaixo ficou incompleto e foi descartado:\r6º_Bimestre_Previsão e Execução "
        "das Receitas Orçamentárias.IMPT\rNenhum arquivo")))
        << aviso.toStdString();
    EXPECT_TRUE(
        QDir(saida()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A run into a folder another generation holds, that cannot be locked, or where an earlier
// run's hidden folder cannot be recovered, is refused before it writes anything, with the
// folder's own warning (never the database error box), nothing replaced.
TEST_F(GeracaoBimestralTest, ARunIntoAFolderItCannotTakeIsRefused)
{
    enum class Causa { Ocupada, NomeDaTravaTomado, DiarioDanificado, DiarioQueEPasta };
    struct Caso
    {
        const char* nome;
        Causa causa;
        const char* inicio; // of the warning, %1 the output folder
        const char* trecho; // a part of it, %1 the output folder; none: the start says all
    };
    const Caso casos[] = {
        {"em uso", Causa::Ocupada,
         "A pasta de saída %1 está em uso: o arquivo de trava oculto .vizid-geracao.trava está "
         "reservado pelo processo ",
         "Os arquivos não foram gerados; gere-os de novo quando ela estiver livre.\rNenhum "
         "arquivo"},
        {"sem trava", Causa::NomeDaTravaTomado,
         "Não foi possível reservar a pasta de saída %1 para a geração: ", nullptr},
        {"diário danificado", Causa::DiarioDanificado,
         "Os arquivos não foram gerados: a pasta de saída %1 guarda a pasta provisória oculta "
         ".vizid-geracao-antiga, que ainda não foi recuperada. Ela não pôde ser conferida: ela "
         "pode guardar arquivos novos e, em \"anteriores\", arquivos anteriores desta pasta de "
         "saída. Foi mantida porque o diário está danificado.",
         "Para gerar os arquivos agora, escolha outra pasta de saída ou confira-a e renomeie-a "
         "aqui mesmo com um nome que não comece com \".vizid-geracao-\".\rNenhum arquivo"},
        {"diário que é uma pasta", Causa::DiarioQueEPasta,
         "Os arquivos não foram gerados: a pasta de saída %1 guarda a pasta provisória oculta "
         ".vizid-geracao-antiga, que ainda não foi recuperada.",
         "Foi mantida porque o diário não é um arquivo."},
    };
    prepara();
    QFile antigo(saida() + QStringLiteral("/2º_Bimestre_anterior.IMPT"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("1;linha antiga;\r\n");
    antigo.close();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::optional<ConjuntoArquivosVIZID> outra;
        const QString oculta = saida() + QStringLiteral("/.vizid-geracao-antiga");
        switch (caso.causa) {
        case Causa::Ocupada:
            outra.emplace(saida());
            break;
        case Causa::NomeDaTravaTomado:
            ASSERT_TRUE(QDir().mkpath(saida() + QStringLiteral("/.vizid-geracao.trava")));
            break;
        case Causa::DiarioDanificado: {
            ASSERT_TRUE(QDir().mkpath(oculta));
            QFile diario(oculta + QStringLiteral("/diario"));
            ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
            diario.write("outra coisa\n");
            break;
        }
        case Causa::DiarioQueEPasta:
            ASSERT_TRUE(QDir().mkpath(oculta + QStringLiteral("/diario")));
            break;
        }
        const QStringList antes =
            QDir(saida()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const ResultadoGeracao resultado = pede(2, saida());
        EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Falhou);
        ASSERT_EQ(resultado.mensagens.size(), 1u) << textos(resultado).join(u'|').toStdString();
        const ui::Message& aviso = resultado.mensagens[0];
        EXPECT_EQ(aviso.icon, ui::Icon::Warning);
        EXPECT_TRUE(aviso.text.startsWith(QString::fromUtf8(caso.inicio).arg(saida())))
            << aviso.text.toStdString();
        if (caso.trecho) {
            EXPECT_TRUE(aviso.text.contains(
                QString::fromUtf8(caso.trecho).replace(QStringLiteral("%1"), saida())))
                << aviso.text.toStdString();
        }
        EXPECT_TRUE(aviso.text.endsWith(
            QStringLiteral("\rNenhum arquivo da pasta de saída foi substituído.")));
        EXPECT_TRUE(resultado.arquivos.isEmpty());
        EXPECT_EQ(QDir(saida()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  antes);
        QDir(oculta).removeRecursively();
        QDir(saida()).rmdir(QStringLiteral(".vizid-geracao.trava"));
    }
}

// The output folder's items, file name -> inode and bytes, hidden ones included: a file
// replaced by one of the same bytes shows too.
std::map<QString, QByteArray> itensDaPasta(const QString& pasta)
{
    std::map<QString, QByteArray> itens;
    for (const QFileInfo& item :
         QDir(pasta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        struct stat info = {};
        ::lstat(QFile::encodeName(item.filePath()).constData(), &info);
        itens[item.fileName()] =
            QByteArray::number(quint64(info.st_ino)) + ':' + vizidtest::readAll(item.filePath());
    }
    return itens;
}

// A write, flush or close of a section file that fails (a full disk, which a network share may
// report only at close) fails the run before any file is replaced: the previous set stays whole.
TEST_F(GeracaoBimestralTest, AFailedWriteFlushOrCloseFailsTheRunAndReplacesNothing)
{
    using Operacao = OperacaoPasta;
    struct Caso
    {
        const char* nome;
        Operacao operacao;
        int vez; // the operation of that kind that fails, counted over the run
    };
    const Caso casos[] = {
        {"write", Operacao::Grava, 40},
        {"flush", Operacao::SincronizaArquivo, 3},
        {"close", Operacao::Fecha, 3},
    };
    prepara();
    ASSERT_EQ(pede(2, saida()).desfecho, DesfechoGeracao::Gerada);
    const std::map<QString, QByteArray> anterior = itensDaPasta(saida());
    ASSERT_GE(anterior.size(), 9u);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        int vezes = 0;
        // Counted over the section files alone, not the journal.
        gerador = std::make_unique<TdmGeraBimestral>(
            nullptr, TdmGeraBimestral::Carga::Agrupada, [&](const PassoPasta& passo) {
                return passo.operacao == caso.operacao &&
                               passo.item.endsWith(QLatin1String(".IMPT")) && ++vezes == caso.vez
                           ? ENOSPC
                           : 0;
            });
        TelaGeracaoRegistro tela;
        auto* dialogos = new DialogosQueGuardamATela(tela);
        auto anteriores = ui::setDialogs(std::unique_ptr<ui::Dialogs>(dialogos));
        const ResultadoGeracao resultado = pede(2, saida(), &tela);
        confereNadaGerado(dialogos->vista);
        ui::setDialogs(std::move(anteriores));
        EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Falhou);
        EXPECT_EQ(vezes, caso.vez) << "the operation was never asked for that often";
        EXPECT_TRUE(resultado.mensagem().contains(QStringLiteral("Não foi possível gravar o "
                                                                 "arquivo ")))
            << resultado.mensagem().toStdString();
        EXPECT_TRUE(resultado.mensagem().contains(
            QStringLiteral(": disco cheio.\rNenhum arquivo da pasta de saída foi substituído.")))
            << resultado.mensagem().toStdString();
        // Each sentence with its full stop, the system's cause's too.
        for (const QString& linha : resultado.mensagem().split(u'\r'))
            EXPECT_TRUE(linha.endsWith(u'.')) << linha.toStdString();
        EXPECT_FALSE(textos(resultado).contains(kSucesso));
        EXPECT_TRUE(resultado.arquivos.isEmpty());
        EXPECT_EQ(itensDaPasta(saida()), anterior);
    }
}

// Answers every box with its first button; before the success box's answer, calls naSucesso.
class DialogosComSucesso : public ui::Dialogs
{
public:
    explicit DialogosComSucesso(std::function<void()> naSucesso) : naSucesso_(std::move(naSucesso))
    {
    }
    ui::Button message(const ui::Message& message) override
    {
        if (message.text == kSucesso && naSucesso_)
            std::exchange(naSucesso_, {})();
        return ui::Ok;
    }

private:
    std::function<void()> naSucesso_;
};

// The folder is free as soon as the files are in place: while the success box (and then the
// reports' preview) is open, another run into the folder is accepted and nothing is left midway
// for a kill to leave to the next start.
TEST_F(GeracaoBimestralTest, TheFolderIsFreeBeforeTheSuccessBox)
{
    prepara();
    bool chamado = false;
    QStringList ocultos;
    std::optional<PastaSaidaRecusada> recusa;
    std::optional<ResultadoGeracao> segunda;
    auto anteriores = ui::setDialogs(std::make_unique<DialogosComSucesso>([&] {
        chamado = true;
        ocultos = QDir(saida()).entryList({QStringLiteral(".vizid-geracao*")},
                                          QDir::AllEntries | QDir::Hidden);
        try {
            ConjuntoArquivosVIZID outra(saida());
            EXPECT_TRUE(outra.recuperacao().vazia()) << outra.recuperacao().mensagem();
        } catch (const PastaSaidaRecusada& e) {
            recusa = e;
        }
        // A whole second run, from the box.
        TdmGeraBimestral outroGerador;
        segunda = GeracaoBimestral(*moduloVIZID, outroGerador).gera(pedido(4, saida()), nullptr);
    }));
    const ResultadoGeracao resultado = pede(2, saida());
    ui::setDialogs(std::move(anteriores));

    EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Gerada) << resultado.mensagem().toStdString();
    ASSERT_TRUE(chamado);
    EXPECT_TRUE(ocultos.isEmpty()) << ocultos.join(u' ').toStdString();
    EXPECT_FALSE(recusa.has_value()) << recusa->message();
    ASSERT_TRUE(segunda.has_value());
    EXPECT_EQ(segunda->desfecho, DesfechoGeracao::Gerada) << segunda->mensagem().toStdString();
    EXPECT_TRUE(QFileInfo::exists(saida() + QStringLiteral("/4º_Bimestre_Disponibilidade de "
                                                           "Caixa.IMPT")));
}

// The run's hidden folders (".vizid-*" folders) in the output folder, by path.
QStringList ocultasEm(const QString& pasta)
{
    QStringList caminhos;
    for (const QFileInfo& item :
         QDir(pasta).entryInfoList({QStringLiteral(".vizid-*")}, QDir::Dirs | QDir::Hidden))
        caminhos << item.filePath();
    return caminhos;
}

// A hidden folder the run leaves is told by its path, and whether a later run removes it is told
// truly: on a success beside the success box (the files are in place), on a failure or a stop in
// the error.
// The output folder's sync answering EIO every time after every file is in place fails the run
// with the old files back, telling the hidden folder it keeps.
TEST_F(GeracaoBimestralTest, AHiddenFolderTheRunLeavesIsNamed)
{
    enum class Falha { Nenhuma, Gravacao, Parada, Sincronizacao };
    struct Caso
    {
        const char* nome;
        Falha falha;
        OperacaoPasta remocao; // the step of the removal the seam refuses, with erro
        int erro;
        const char* destino; // what the text says of the folder; none: no removal text
    };
    const Caso casos[] = {
        {"success, rmdir disk error", Falha::Nenhuma, OperacaoPasta::RemovePasta, EIO,
         "tenta removê-la de novo"},
        {"failed write, rmdir disk error", Falha::Gravacao, OperacaoPasta::RemovePasta, EIO,
         "tenta removê-la de novo"},
        {"stopped by a signal, rmdir disk error", Falha::Parada, OperacaoPasta::RemovePasta, EIO,
         "tenta removê-la de novo"},
        {"output folder's sync after the moves", Falha::Sincronizacao, OperacaoPasta::Movido, 0,
         nullptr},
    };
    prepara();
    ASSERT_EQ(pede(2, saida()).desfecho, DesfechoGeracao::Gerada);
    const qsizetype arquivos = QDir(saida()).entryList(QDir::Files).size();
    ASSERT_GE(arquivos, 9);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        int movidos = 0;
        os::StopRequest parada;
        gerador = std::make_unique<TdmGeraBimestral>(
            nullptr, TdmGeraBimestral::Carga::Agrupada, [&](const PassoPasta& passo) {
                if (passo.operacao == OperacaoPasta::Movido)
                    ++movidos;
                // The removal of the hidden folder itself.
                const bool oculta =
                    QFileInfo(passo.item).fileName().startsWith(QLatin1String(".vizid-geracao-"));
                if (caso.erro && passo.operacao == caso.remocao && oculta)
                    return caso.erro;
                if (caso.falha == Falha::Gravacao && passo.operacao == OperacaoPasta::Grava &&
                    passo.item.endsWith(QLatin1String(".IMPT")))
                    return ENOSPC;
                if (caso.falha == Falha::Parada && passo.operacao == OperacaoPasta::Grava)
                    parada.request(15);
                // Every file in and every old one set aside: the sync that follows.
                if (caso.falha == Falha::Sincronizacao && movidos >= 2 * arquivos &&
                    passo.operacao == OperacaoPasta::SincronizaPasta && passo.item == saida())
                    return EIO;
                return 0;
            });
        gerador->parada = &parada;
        const ResultadoGeracao resultado = pede(2, saida());
        const QStringList ficou = ocultasEm(saida());
        ASSERT_EQ(ficou.size(), 1) << resultado.mensagem().toStdString();
        const QString pasta = ficou[0];
        if (caso.falha == Falha::Nenhuma) {
            EXPECT_EQ(resultado.desfecho, DesfechoGeracao::Gerada);
            EXPECT_TRUE(textos(resultado).contains(kSucesso));
            EXPECT_EQ(resultado.arquivos.size(), arquivos);
            ASSERT_FALSE(resultado.mensagens.empty());
            EXPECT_EQ(resultado.mensagens.back().icon, ui::Icon::Warning);
        } else {
            EXPECT_EQ(resultado.desfecho, caso.falha == Falha::Parada
                                              ? DesfechoGeracao::Interrompida
                                              : DesfechoGeracao::Falhou);
            EXPECT_FALSE(textos(resultado).contains(kSucesso));
            EXPECT_TRUE(resultado.arquivos.isEmpty());
        }
        const QString texto = resultado.mensagem();
        if (caso.destino) {
            EXPECT_TRUE(texto.contains(
                QStringLiteral("A pasta provisória oculta %1 não pôde ser removida (").arg(pasta)))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.destino))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(textoErro(caso.erro))) << texto.toStdString();
        } else {
            EXPECT_TRUE(
                texto.contains(QStringLiteral("a pasta provisória %1 foi mantida").arg(pasta)))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("Os arquivos anteriores voltaram ao seu "
                                                      "lugar")))
                << texto.toStdString();
        }
        if (caso.falha == Falha::Gravacao || caso.falha == Falha::Parada) {
            EXPECT_TRUE(texto.endsWith(kNadaSubstituidoTeste)) << texto.toStdString();
        }
        // Nothing of the output folder waits in it: the next start removes it.
        const RecuperacaoPastaSaida depois = recuperaPastaSaida(saida());
        EXPECT_FALSE(depois.falhou()) << depois.mensagem().toStdString();
        EXPECT_TRUE(ocultasEm(saida()).isEmpty());
    }
}

} // namespace
