// Every failure the user is told of (a save the database refuses, a database that cannot be read)
// shows the failure icon, whichever screen tells it; a refused row of the account relations is
// told in a plain box, with its own reason.

#include "GeracaoFixture.h"

#include "platform/db/Statement.h"
#include "vizid/GeracaoBimestral.h"
#include "vizid/ParamVIZIDDados.h"
#include "vizid/RelacionamentoContas.h"
#include "vizid/RelacionamentoFonteSTN.h"

#include <QFile>

#include <ostream>
#include <vector>

namespace {

// Each method here provokes one failure on the installed fixture, checks the outcome value and
// returns the messages meant for the user. The kCasos table pairs a pointer to such a method with
// the expected start of the text and the icon, and the single parameterized test runs the method
// and compares its one message. The methods need instala() first, as they work through dm and
// moduloVIZID. Three of them create the same exception and trigger names, so two of those cannot
// share a database. They are public so that the table, outside the class, can take their
// addresses.
class FalhaTest : public GeracaoTest
{
public:
    void sql(const char* texto) { fb::Statement(dm->Conexao, QString::fromUtf8(texto)).execute(); }

    std::vector<ui::Message> salvaParametros()
    {
        sql("create exception E_RECUSA 'recusado'");
        // Firing on insert and on update refuses the save whether it adds the row or changes an
        // existing one.
        sql("create trigger T_RECUSA for PARAMVIZID before insert or update as"
            " begin exception E_RECUSA; end");
        ParamVIZIDArquivosDados dados(dm->Conexao);
        dados.abre();
        dados.defineEmpresa(QStringLiteral("3"));
        const ResultadoParametros r = dados.salva();
        // EXPECT rather than ASSERT: a fatal assertion returns void, which does not compile in a
        // method that returns a value.
        EXPECT_EQ(r.desfecho, DesfechoParametros::Falhou);
        return r.mensagens;
    }

    std::vector<ui::Message> salvaFonteSTN()
    {
        // Must run before the trigger exists, which would refuse this update as well.
        sql("update DESDIS set FONTE_STN = null");
        sql("create exception E_RECUSA 'recusado'");
        sql("create trigger T_RECUSA for DESDIS before update as begin exception E_RECUSA; end");
        RelacionamentoFonteSTN core{QString()};
        core.abre();
        core.cdsFichas().first();
        EXPECT_FALSE(core.cdsFichas().eof());
        core.escolheFonte(QStringLiteral("1.600"));
        const ResultadoRelacionamento r = core.salva();
        EXPECT_EQ(r.desfecho, DesfechoRelacionamento::Falhou);
        return r.mensagens;
    }

    std::vector<ui::Message> geraSemBaseSeguinte()
    {
        // Closed first, so that the module holds no open connection to the file about to be
        // overwritten.
        dm->ConexaoSeg.close();
        QFile seguinte(root + QStringLiteral("/dados/ARQ2026/TALV2026.FDB"));
        EXPECT_TRUE(seguinte.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file stays in place but its 8192 bytes are no Firebird database, so this is the case
        // of a base that exists and cannot be opened, not of one that is absent.
        seguinte.write(QByteArray(8192, 'x'));
        seguinte.close();
        TdmGeraBimestral gerador;
        PedidoGeracao pedido;
        pedido.bimestre = 6;
        pedido.caminho = saida();
        pedido.empresa = QStringLiteral("7");
        pedido.nome = QStringLiteral("Fundo Municipal de Saúde");
        const ResultadoGeracao r = GeracaoBimestral(*moduloVIZID, gerador).gera(pedido, nullptr);
        EXPECT_EQ(r.desfecho, DesfechoGeracao::SeguinteInacessivel);
        return r.mensagens;
    }

    std::vector<ui::Message> salvaRelacao()
    {
        sql("create exception E_RECUSA 'recusado'");
        sql("create trigger T_RECUSA for TABCATEC before update as begin exception E_RECUSA; end");
        RelacionamentoContas rel(ModoRelacionamento::Despesa);
        rel.abre(ExercicioRelacionamento::Atual);
        TClientDataSet& cds = rel.dados(ExercicioRelacionamento::Atual);
        cds.first();
        EXPECT_FALSE(cds.eof());
        // The trigger fires on update only, so a row has to change for the save to be refused.
        cds.edit();
        cds.setValue(rel.campoCodigo(), QStringLiteral("3390390000"));
        cds.post();
        const ResultadoRelacionamento r = rel.salva(ExercicioRelacionamento::Atual, true);
        EXPECT_EQ(r.desfecho, DesfechoRelacionamento::Falhou);
        return r.mensagens;
    }
};

struct CasoFalha
{
    const char* nome;
    std::vector<ui::Message> (FalhaTest::*conduz)();
    const char* inicio; // how the message begins
    ui::Icon icone;
};

// GoogleTest finds this by argument lookup and shows the case name instead of the bytes of the
// struct.
void PrintTo(const CasoFalha& caso, std::ostream* os)
{
    *os << caso.nome;
}

const CasoFalha kCasos[] = {
    {"ParametrosRecusados", &FalhaTest::salvaParametros,
     "Não foi possível salvar as configurações:", ui::Icon::Warning},
    {"FonteSTNRecusada", &FalhaTest::salvaFonteSTN,
     "As alterações não foram salvas:", ui::Icon::Warning},
    {"BaseSeguinteIlegivel", &FalhaTest::geraSemBaseSeguinte,
     "A base de 2026 existe mas não pôde ser aberta.", ui::Icon::Warning},
    {"RelacaoComLinhaRecusada", &FalhaTest::salvaRelacao, "", ui::Icon::None},
};

// WithParamInterface adds GetParam() without a second testing::Test base, which FalhaTest already
// brings.
class Falhas : public FalhaTest, public ::testing::WithParamInterface<CasoFalha>
{
};

TEST_P(Falhas, TellTheUserWithTheirIcon)
{
    const CasoFalha& caso = GetParam();
    instala();
    const std::vector<ui::Message> mensagens = (this->*caso.conduz)();
    // Fatal, because the checks below index the first message.
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_TRUE(mensagens[0].text.startsWith(QString::fromUtf8(caso.inicio)))
        << mensagens[0].text.toStdString();
    // The first word is the text of the exception raised by the triggers; the second serves the
    // overwritten database.
    EXPECT_TRUE(mensagens[0].text.contains(QStringLiteral("recusado")) ||
                mensagens[0].text.contains(QStringLiteral("danificado")))
        << mensagens[0].text.toStdString();
    EXPECT_EQ(mensagens[0].icon, caso.icone);
    EXPECT_EQ(mensagens[0].buttons, ui::Ok);
}

INSTANTIATE_TEST_SUITE_P(FalhasDoModulo, Falhas, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
