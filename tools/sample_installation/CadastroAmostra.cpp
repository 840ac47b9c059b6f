// The registry of the sample entity and the code tables both of its exercises share.

#include "CatalogoAmostra.h"
#include "PartesAmostra.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QSet>

#include <algorithm>

namespace amostra::partes {

namespace {

// Loads what must exist before the sample's records: the entity with its units, settings, laws and
// user, then the code lists for sources, subfunctions, expense categories and revenue. The entry
// point, cadastro, runs one loader per subject inside the caller's transaction and does not
// commit. Loaders open an Insercao on a table with the names split by colunas and pass values in
// that same order, so a column and its value must be moved together. The helpers at the end cut
// codes into parts, pad complements, clamp dates and derive repeatable amounts from a seed.
struct ConfiguracaoAmostra
{
    const char* modulo;
    const char* parametro;
    const char* descricao;
    const char* valor;
    const char* tipo;
    // Accepted values separated by semicolons; null for the free-text setting.
    const char* validos;
};

constexpr ConfiguracaoAmostra kConfiguracoes[] = {
    {"CONTAS", "HABIL_FONRO", "Habilita a fonte de recurso detalhada", "N", "S/N", "S;N"},
    {"CONTAS", "RECEITA_DETALHE", "Saldo do desconto pelo detalhamento da ficha de receita", "S",
     "S/N/ME", "S;N;ME"},
    {"CONTAS", "CTA_PAG_DESCO", "Conta de pagamento do desconto", "S", "S/N", "S;N"},
    {"VIZID", "RESPONSAVEL", "Responsável pelo envio da declaração", "Ana Beatriz Moreira", "TEXTO",
     nullptr},
};

struct UnidadeAmostra
{
    int empresa;
    const char* nome;
    const char* codAudesp;
    int tipo;
    const char* contaMatriz;
};

constexpr UnidadeAmostra kUnidades[] = {
    {kPrefeitura, "PREFEITURA MUNICIPAL DE SERRA DO CEDRO", "1001", 1, "10131"},
    {kFundoSaude, "FUNDO MUNICIPAL DE SAÚDE DE SERRA DO CEDRO", "1002", 1, "10131"},
    {3, "CÂMARA MUNICIPAL DE SERRA DO CEDRO", "2001", 2, "20231"},
};

struct LeiAmostra
{
    const char* tipo;
    const char* lei;
};

constexpr LeiAmostra kLeis[] = {
    {"PPA", "Lei nº 2.410, de 19/12/2021"},
    {"LDO", "Lei nº 2.655, de 10/07/2024"},
    {"LOA", "Lei nº 2.690, de 17/12/2024"},
};

// For statements without parameters; it runs in the caller's transaction and hands back no result.
void comandoFixo(fb::Transaction& transacao, const QString& sql)
{
    fb::Statement comando(transacao, sql);
    comando.execute();
}

// The year reaches only the MEXER column of CADCLI, as text. The PPA cycle, the laws and the
// opening dates are fixed, so they stay the same whichever exercise is loaded.
void entidade(fb::Transaction& tr, int ano)
{
    Insercao cadcli(tr, "CADCLI",
                    colunas("DB, MEXER, EST, CGC, CLNT1, ENDERE, CID, CIDADE_IBGE, EMPRESA, "
                            "PCASP, SEMXML, CARREGA_XML, CICLO_PPA, CONTROLE_RESERVA, ORDCRE, "
                            "ORCAMENTO, BLOQBANCO, VIZID_FONTE"));
    cadcli({kEntidade, QString::number(ano), QStringLiteral("MG"),
            QStringLiteral("18.765.432/0001-10"),
            QStringLiteral("PREFEITURA MUNICIPAL DE SERRA DO CEDRO"),
            QStringLiteral("Rua Direita, 250 - Centro"), QStringLiteral("Serra do Cedro"),
            QStringLiteral("3199902"), kPrefeitura, QStringLiteral("S"), QStringLiteral("N"),
            QStringLiteral("N"), 2022, QStringLiteral("N"), QStringLiteral("N"),
            QStringLiteral("IMPLANTADO"), QStringLiteral("N"), QStringLiteral("N")});

    // Multi-entity structure, recent enough for the chart-of-accounts checks.
    Insercao(tr, "VERSAO", colunas("NROSCRIPT"))({18650});

    Insercao config(tr, "CONFIG_TALV",
                    colunas("DB, MODULO, PARAMETRO, DESCRICAO, VALOR, TIPO, VALORESVALIDOS"));
    for (const ConfiguracaoAmostra& c : kConfiguracoes)
        config({kEntidade, texto(c.modulo), texto(c.parametro), texto(c.descricao), texto(c.valor),
                texto(c.tipo), texto(c.validos)});

    Insercao unidade(tr, "TABEMPRESA",
                     colunas("DB, EMPRESA, NOME, CODAUDESP, TIPO, CONTA_MATRIZ, ABERTURA_DIARIO, "
                             "DATA_INICIO"));
    for (const UnidadeAmostra& u : kUnidades)
        unidade({kEntidade, u.empresa, texto(u.nome), texto(u.codAudesp), u.tipo,
                 texto(u.contaMatriz), QStringLiteral("S"), QDate(2001, 1, 1)});

    Insercao lei(tr, "AUTORCAM", colunas("DB, TIPOLEI, LEI"));
    for (const LeiAmostra& l : kLeis)
        lei({kEntidade, texto(l.tipo), texto(l.lei)});

    Insercao usuario(tr, "SENHA", colunas("DB, LOGIN, NOME, CPF"));
    usuario({kEntidade, QStringLiteral("ADMIN"), QStringLiteral("ADMINISTRADOR"), QVariant()});

    // The health fund is a separate unit: the cash availability is the fund's.
    Insercao(tr, "PARAMVIZID",
             colunas("CODIGO, CODIGO_EMPRESA, USA_FUNDO"))({1, kFundoSaude, QStringLiteral("S")});
}

// Writes the whole source and, separately, the lists its parts refer to: the digit before the dot
// (FONINDUSO), the three digits after it (FONGRUPO) and the complement (FONCODIGO). The account
// details of caixa split their sources the same way, so a new source or complement needs its parts
// listed here too.
void fontes(fb::Transaction& tr)
{
    Insercao fonte(tr, "FONTE_STN", colunas("DB, FONTE_STN, NOME"));
    for (const NomeFonte& f : kNomesFontes)
        fonte({kEntidade, texto(f.fonte), texto(f.nome)});

    Insercao uso(tr, "FONINDUSO", colunas("DB, FONINDUSO, DESCRICAO"));
    uso({kEntidade, QStringLiteral("1"), QStringLiteral("Recursos do Exercício Corrente")});
    uso({kEntidade, QStringLiteral("2"), QStringLiteral("Recursos de Exercícios Anteriores")});

    Insercao grupo(tr, "FONGRUPO", colunas("DB, FONGRUPO, FONGRUPODESC"));
    QSet<QString> grupos;
    for (const NomeFonte& f : kNomesFontes) {
        const QString g = QString::fromLatin1(f.fonte).mid(2, 3);
        // Sources that differ only in the first digit share a group: 1.600 and 2.600 both give
        // 600. The first one in the list names the group, so the order of kNomesFontes matters.
        if (!grupos.contains(g)) {
            grupos.insert(g);
            grupo({kEntidade, g, texto(f.nome).toString().left(250)});
        }
    }

    // The codes have the four-digit form complementoTexto produces, so complement 0 is found as
    // 0000.
    Insercao codigo(tr, "FONCODIGO", colunas("DB, FONCODIGO, TIPO, FONCODIGODESC, VINCULADO"));
    codigo({kEntidade, QStringLiteral("0000"), QStringLiteral("P"),
            QStringLiteral("Sem complemento"), QStringLiteral("N")});
    codigo({kEntidade, QStringLiteral("1002"), QStringLiteral("P"),
            QStringLiteral("Ações e Serviços Públicos de Saúde"), QStringLiteral("S")});
    codigo({kEntidade, QStringLiteral("1001"), QStringLiteral("P"),
            QStringLiteral("Manutenção e Desenvolvimento do Ensino"), QStringLiteral("S")});
}

void funcional(fb::Transaction& tr)
{
    Insercao subfuncao(tr, "TABSUBFUNCAO", colunas("DB, SUBFUNCAO, NOME"));
    Insercao par(tr, "TABFUNCAOSUBFUNCAO", colunas("DB, FUNCAO, SUBFUNCAO, CONTA_MATRIZ"));
    for (const SubfuncaoAmostra& s : kSubfuncoes) {
        subfuncao({kEntidade, texto(s.subfuncao), texto(s.nome)});
        // The matrix account is function and subfunction joined: 10 and 301 give 10301.
        par({kEntidade, QStringLiteral("10"), texto(s.subfuncao),
             QStringLiteral("10") + QString::fromLatin1(s.subfuncao)});
    }
    subfuncao({kEntidade, QStringLiteral("361"), QStringLiteral("Ensino Fundamental")});
    par({kEntidade, QStringLiteral("12"), QStringLiteral("361"), QStringLiteral("12361")});
}

void categorias(fb::Transaction& tr)
{
    Insercao categoria(tr, "TABCATEC",
                       colunas("DB, CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, "
                               "TIPO_CAT, VALIDO, EXCLUIDO, CONTA_VIZID_2016"));
    // A null VIZID code decides two columns at once: the category is typed S instead of A, and its
    // CONTA_VIZID_2016 comes from that same null.
    auto insere = [&](const char* catec, const char* nome, const char* vizid) {
        const PartesCategoria p = partesCategoria(catec);
        categoria({kEntidade, texto(catec), texto(nome), p.categoria, p.grupo, p.modalidade,
                   p.elemento, p.desdobro, vizid ? QStringLiteral("A") : QStringLiteral("S"),
                   QStringLiteral("S"), QStringLiteral("N"), texto(vizid)});
    };
    for (const CategoriaAmostra& c : kCategoriasSinteticas)
        insere(c.catec, c.nome, c.vizid);
    for (const CategoriaAmostra& c : kCategorias)
        insere(c.catec, c.nome, c.vizid);
    for (const CategoriaAmostra& c : kDetalhes)
        insere(c.catec, c.nome, c.vizid);
    // These rows have a type of their own, but go through the same insertion; their cancelados
    // flag is not stored here.
    for (const ModalidadeAmostra& m : kModalidades)
        insere(m.catec, m.nome, m.vizid);
    insere(kCategoriaEducacao.catec, kCategoriaEducacao.nome, kCategoriaEducacao.vizid);
}

void codigosReceita(fb::Transaction& tr)
{
    Insercao codigo(tr, "RECTAB", colunas("DB, CODRE, NOMRE, TIPO, VALIDO"));
    auto insere = [&](const char* codre, const char* nome, const char* tipo) {
        codigo({kEntidade, texto(codre), texto(nome), texto(tipo), QStringLiteral("S")});
    };
    insere("1000.00.0.0.00", "RECEITAS CORRENTES", "S");
    insere("2000.00.0.0.00", "RECEITAS DE CAPITAL", "S");
    insere("9000.00.0.0.00", "DEDUÇÕES DA RECEITA", "S");
    // kReceitas has one row per record, not per code: 1321.01.0.1.00 appears once for each of
    // twelve sources. Only the first occurrence is inserted, so its name is the one the code
    // keeps.
    QSet<QString> vistos;
    for (const ReceitaAmostra& r : kReceitas) {
        if (vistos.contains(QString::fromLatin1(r.codre)))
            continue;
        vistos.insert(QString::fromLatin1(r.codre));
        insere(r.codre, r.nome, "A");
    }
    // Deductions skip the duplicate check, so each code in kDeducoes has to be unique and absent
    // from kReceitas.
    for (const DeducaoAmostra& d : kDeducoes)
        insere(d.codre, d.nome, "A");
    insere("2188.01.1.1.00", "Consignações - INSS", "A");
}

} // namespace

// The separator is a comma followed by one space. Where a list is broken over several literals,
// the space before the closing quote is needed; without it two names would stay joined as one
// column.
QStringList colunas(const char* lista)
{
    return QString::fromLatin1(lista).split(QStringLiteral(", "));
}

// The session setting comes first because it has to be in force before the first insert. The
// caller owns the transaction and decides whether all of this is kept.
void cadastro(fb::Transaction& transacao, int ano)
{
    // Loading the sample is not an action of a user: no audit rows.
    comandoFixo(transacao, QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'N')"));
    entidade(transacao, ano);
    fontes(transacao);
    funcional(transacao);
    categorias(transacao);
    codigosReceita(transacao);
}

// Dots go before the cut, so the eight characters are all digits: 1112.50.0.1.00 becomes
// 1112500100 and then 11125001.
QString vizidReceita(const char* codre)
{
    return QString::fromLatin1(codre).remove(QLatin1Char('.')).left(8);
}

PartesCategoria partesCategoria(const char* catec)
{
    const QStringList p = QString::fromLatin1(catec).split(QLatin1Char('.'));
    // value() yields an empty string for a part that is not there, so a shorter code such as
    // 3.3.90 leaves element and detail empty instead of reading past the list.
    return {p.value(0), p.value(1), p.value(2), p.value(3), p.value(4)};
}

// Pads with zeros to four digits: 0 becomes 0000, while 1002 is unchanged.
QString complementoTexto(int complemento)
{
    return QStringLiteral("%1").arg(complemento, 4, 10, QLatin1Char('0'));
}

// The SplitMix64 mixing step. It keeps no state, so a seed gives the same number on every run, and
// neighbouring seeds give unrelated ones. The sums and products rely on unsigned 64-bit
// wraparound, so the type must stay unsigned.
std::uint64_t mistura(std::uint64_t valor)
{
    valor += 0x9e3779b97f4a7c15ULL;
    valor = (valor ^ (valor >> 30)) * 0xbf58476d1ce4e5b9ULL;
    valor = (valor ^ (valor >> 27)) * 0x94d049bb133111ebULL;
    return valor ^ (valor >> 31);
}

// Moves the base by a whole percentage picked by the seed. With 4000000 and 30 the result lies
// between 2800000 and 5200000. The percentage must not be negative, and base times percentage has
// to fit in 64 bits.
std::int64_t varia(std::int64_t base, std::uint64_t semente, int percentual)
{
    // Counts both ends and zero: 30 gives 61 possible values, which the subtraction shifts to -30
    // through 30.
    const std::int64_t faixa = 2 * percentual + 1;
    const std::int64_t desvio = static_cast<std::int64_t>(mistura(semente) % faixa) - percentual;
    // The division drops fractions, and the lower bound of 1 keeps small bases from turning into a
    // zero amount.
    return std::max<std::int64_t>(1, base + base * desvio / 100);
}

// Days beyond the month fall back to its last day, so 31 in February 2025 gives the 28th, and days
// below 1 become the 1st. The month itself is not clamped and must be 1 to 12.
QDate dia(int ano, int mes, int diaDoMes)
{
    const QDate primeiro(ano, mes, 1);
    return QDate(ano, mes, std::clamp(diaDoMes, 1, primeiro.daysInMonth()));
}

} // namespace amostra::partes
