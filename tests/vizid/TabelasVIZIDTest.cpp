// The VIZID code tables as a run and a report load them: a code repeated with another line is
// refused naming the code and the file, and nothing is replaced; an identical repeat changes
// nothing. A missing table's message names the file looked for.

#include "GeracaoFixture.h"

#include "common/AppException.h"
#include "platform/report/Relatorio.h"
#include "vizid/GeracaoBimestral.h"
#include "vizid/RelacionamentoContas.h"
#include "vizid/UdmRelatorios.h"

#include <QDir>
#include <QFile>

#include <map>

namespace {

// The \r inside the text parts its two lines; the test at the end of the file adds another \r and
// the full path to form the third line.
const QString kTabdef = QStringLiteral("Tabdef está desatualizado! Atualize o Modulo \"Definição "
                                       "das Tabelas\"!\rO seguinte erro ocorreu: Arquivo XML não "
                                       "Encontrado");

// A row added to a code table of the generation fixture, next to the row it repeats.
struct CasoRepetido
{
    const char* nome;
    const char* tabela;
    // Searched as raw bytes, so it must match the file's spelling and attribute order exactly; the
    // first match is the row used.
    const char* certa; // the beginning of the right row
    // A whole ROW element, pasted into the XML as it stands.
    const char* repetida;
    bool antes;         // placed before the right row (else after it)
    bool relatorio;     // the conference reports load this table too
    // UTF-8 text. The report's exception must equal it, while the run's message need only contain
    // it.
    const char* recusa; // the refusal's text; none: the repeat changes nothing
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of the struct's raw bytes.
void PrintTo(const CasoRepetido& c, std::ostream* os)
{
    *os << c.nome;
}

// WithParamInterface only adds the parameter. TestWithParam would bring in a second testing::Test
// beside the one GeracaoTest already has.
class TabelaRepetida : public GeracaoTest, public testing::WithParamInterface<CasoRepetido>
{
protected:
    // Runs the second bimester with the same request each time, so that two results differ only
    // through what changed on disk between them. It dereferences moduloVIZID and gerador, so both
    // must be set before the call.
    ResultadoGeracao gera2()
    {
        PedidoGeracao p;
        p.bimestre = 2;
        p.caminho = saida();
        p.empresa = QStringLiteral("7");
        p.nome = QStringLiteral("Fundo Municipal de Saúde");
        TelaGeracaoRegistro tela;
        return GeracaoBimestral(*moduloVIZID, *gerador).gera(p, &tela);
    }

    // Every file of the output folder, hidden ones included, with its bytes.
    std::map<QString, QByteArray> pasta() const
    {
        // Comparing two of these maps shows a file added, removed or rewritten, since both names
        // and contents take part.
        std::map<QString, QByteArray> arquivos;
        const QDir dir(saida());
        for (const QString& nome :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            arquivos[nome] = vizidtest::readAll(dir.filePath(nome));
        return arquivos;
    }

    // Edits the installed table in place, as bytes, so the rest of the file keeps its form. It
    // returns void because the ASSERT macros need that; a failed one ends this helper only, not
    // the test that called it.
    void acrescenta(const CasoRepetido& c)
    {
        const QString caminho = root + QStringLiteral("/dados/TABDEF/") + QLatin1String(c.tabela);
        QByteArray xml = vizidtest::readAll(caminho);
        const qsizetype inicio = xml.indexOf(c.certa);
        ASSERT_GE(inicio, 0) << c.certa;
        // The 2 steps over the "/>" itself: if it starts at byte 120, the new row goes in at byte
        // 122, just after the right row.
        const qsizetype fim = xml.indexOf("/>", inicio) + 2;
        if (c.antes)
            xml.insert(inicio, QByteArray(c.repetida) + "\r\n");
        else
            xml.insert(fim, "\r\n" + QByteArray(c.repetida));
        // The local QFile is closed, and so flushed, when the helper returns; the next run then
        // reads the complete table.
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(xml);
    }
};

// Takes a good run as the baseline, spoils or repeats a row, and runs again over the same folder.
// Both orders of the two rows are tried, because a loader that kept the first or the last row
// would pass in one of them.
TEST_P(TabelaRepetida, IsRefusedForARunAndAReportAndNothingIsReplaced)
{
    const CasoRepetido& c = GetParam();
    instala();
    // The two runs share this module, so the second passes only if the edited table is read again
    // and not kept from the first.
    gerador = std::make_unique<TdmGeraBimestral>();
    ASSERT_EQ(gera2().desfecho, DesfechoGeracao::Gerada);
    const auto anteriores = pasta();
    // With an empty baseline the later folder comparisons would hold without proving anything.
    ASSERT_FALSE(anteriores.empty());
    acrescenta(c);

    const ResultadoGeracao run = gera2();
    rpt::DestinoRegistro impressos;
    // A null text marks the accepted repeats: the second run must succeed, write the same bytes as
    // the first, and leave the report printable.
    if (!c.recusa) {
        EXPECT_EQ(run.desfecho, DesfechoGeracao::Gerada) << run.mensagem().toStdString();
        EXPECT_EQ(pasta(), anteriores);
        TdmRelatorio relatorio(impressos);
        PedidoRelatorio pedido;
        pedido.relatorio = QStringLiteral("Receita");
        pedido.bimestre = 2;
        EXPECT_EQ(pedeRelatorio(relatorio, pedido).desfecho, DesfechoRelatorio::Impresso);
        return;
    }
    const QString recusa = QString::fromUtf8(c.recusa);
    EXPECT_EQ(run.desfecho, DesfechoGeracao::Falhou);
    EXPECT_TRUE(run.mensagem().contains(recusa)) << run.mensagem().toStdString();
    // A refused run lists no files, and the folder check below confirms that the earlier ones were
    // left in place.
    EXPECT_TRUE(run.arquivos.isEmpty());
    EXPECT_EQ(pasta(), anteriores);

    // The complementary table's cases have this flag off, so no refusal is asked of the report
    // there.
    if (c.relatorio) {
        // The refusal is expected from the constructor itself, before a report is requested; the
        // next line is reached only if it does not throw.
        try {
            TdmRelatorio relatorio(impressos);
            ADD_FAILURE() << "the report's tables were taken";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), recusa);
        }
        EXPECT_TRUE(impressos.relatorios.empty());
    }
}

// Stops after the code, so the row is found whatever its other attributes hold.
constexpr const char* kReceitaCerta = R"(<ROW CODIGO="11125001")";
// Keeps the tag #C3 of the right row, but has line L9 and number 9 where that row has L3 and 3.
constexpr const char* kReceitaOutraLinha =
    R"(<ROW CODIGO="11125001" DESCRICAO="IPTU" LINHA="L9" LINHA_NUMERO="9" TAG="#C3"/>)";
constexpr const char* kRecusaReceita =
    "Código 11125001 repetido com linha, número de linha ou tag diferentes na tabela "
    "VIZID_RECEITA_2024.XML. Atualize a tabela.";

// RevenueLineNumberOnly keeps L3 and #C3 and leaves LINHA_NUMERO out, so a missing number alone
// counts as a difference. In the complementary table the code is taken together with its source:
// 19220101 under 631 clashes with the known row, while under 999 it is a new entry. The lambda's
// names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Casos, TabelaRepetida,
    testing::Values(
        CasoRepetido{"RevenueLineBeforeTheRightRow", "VIZID_RECEITA_2024.XML", kReceitaCerta,
                     kReceitaOutraLinha, true, true, kRecusaReceita},
        CasoRepetido{"RevenueLineAfterTheRightRow", "VIZID_RECEITA_2024.XML", kReceitaCerta,
                     kReceitaOutraLinha, false, true, kRecusaReceita},
        CasoRepetido{"RevenueLineNumberOnly", "VIZID_RECEITA_2024.XML", kReceitaCerta,
                     R"(<ROW CODIGO="11125001" DESCRICAO="IPTU" LINHA="L3" TAG="#C3"/>)", true,
                     true, kRecusaReceita},
        CasoRepetido{"ExpenseTagBeforeTheRightRow", "VIZID_DESPESA_2023.XML",
                     R"(<ROW CODIGO="3390300000")",
                     R"(<ROW CODIGO="3390300000" DESCRICAO="Material" LINHA="L5" )"
                     R"(LINHA_NUMERO="5" TAG="#C2"/>)",
                     true, true,
                     "Código 3390300000 repetido com linha, número de linha ou tag diferentes "
                     "na tabela VIZID_DESPESA_2023.XML. Atualize a tabela."},
        CasoRepetido{"ComplementaryCodeAndSourceAfterTheRightRow", "VIZID_RECEITA_IC_2024.XML",
                     R"(<ROW TIPO="Outras" CODIGO="19220101")",
                     R"(<ROW TIPO="Outras" CODIGO="19220101" DESCRICAO="Restituicoes" LINHA="L6" )"
                     R"(LINHA_NUMERO="6" TAG="#C3" FONTE_STN="631"/>)",
                     false, false,
                     "Código 19220101 da fonte 631 repetido com linha, número de linha ou tag "
                     "diferentes na tabela VIZID_RECEITA_IC_2024.XML. Atualize a tabela."},
        // The same line under another description, and a known code under another source.
        CasoRepetido{"IdenticalLineBeforeTheRightRow", "VIZID_RECEITA_2024.XML", kReceitaCerta,
                     R"(<ROW CODIGO="11125001" DESCRICAO="Outro nome" LINHA="L3" )"
                     R"(LINHA_NUMERO="3" TAG="#C3"/>)",
                     true, true, nullptr},
        CasoRepetido{"ComplementaryCodeUnderAnotherSource", "VIZID_RECEITA_IC_2024.XML",
                     R"(<ROW TIPO="Outras" CODIGO="19220101")",
                     R"(<ROW TIPO="Outras" CODIGO="19220101" DESCRICAO="Restituicoes" LINHA="L6" )"
                     R"(LINHA_NUMERO="6" TAG="#C3" FONTE_STN="999"/>)",
                     false, false, nullptr}),
    [](const testing::TestParamInfo<CasoRepetido>& info) { return std::string(info.param.nome); });

// The relation screen's table and the relation check before a run tell which file is missing.
TEST_F(GeracaoTest, AMissingCodeTableIsNamedOnTheMessagesLastLine)
{
    instala();
    const QString pasta = root + QStringLiteral("/dados/TABDEF/");
    ASSERT_TRUE(QFile::remove(pasta + QStringLiteral("VIZID_DESPESA_2023.XML")));

    // Records the messages in place of showing them, so both can be compared after the two calls.
    ui::ScopedRecordingDialogs dialogos;
    RelacionamentoContas despesa(ModoRelacionamento::Despesa);
    EXPECT_FALSE(despesa.carregaTabela());
    // The revenue table is still there, so the check gets past it and stops at the expense table.
    moduloVIZID->ARQUIVO_SIOPE_RECEITA = QStringLiteral("VIZID_RECEITA_2024.XML");
    moduloVIZID->ARQUIVO_SIOPE_DESPESA = QStringLiteral("VIZID_DESPESA_2023.XML");
    // True means that a problem was reported, the opposite sense of carregaTabela above.
    EXPECT_TRUE(moduloVIZID->VERIFICA_RELACIONAMENTOS(QStringLiteral("2025")));

    const QString esperada =
        kTabdef + QStringLiteral("\r") + pasta + QStringLiteral("VIZID_DESPESA_2023.XML");
    // An ASSERT, because the lines below index both messages.
    ASSERT_EQ(dialogos->messages.size(), 2u);
    EXPECT_EQ(dialogos->messages[0].text, esperada);
    EXPECT_EQ(dialogos->messages[1].text, esperada);
}

} // namespace
