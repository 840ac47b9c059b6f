/*
 * Decides whether the chart of accounts table CONPLA_TCE is outdated by running small SELECT
 * probes chosen by state and year. VERIFICA_SE_ATUALIZA_PLANO first walks one ordered table of
 * probes, where the first that shows its sign ends the search with true. If none does, a block for
 * the state, with its own tables or constants, gives the final answer. SQL reaches the database
 * through an ExecutorSondas, so the decision logic depends only on whether a row came back and on
 * its value. todasAsSondas returns the distinct SQL texts for callers that need the whole set.
 */
#include "verification/SondaPlanoContas.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <span>
#include <string_view>

namespace sondaplano {
namespace {

using regras::ate;
using regras::desde;
using regras::em;
using regras::entre;
using regras::kTodosOsAnos;

// What a probe of an ending block must show for the chart to be outdated.
enum class Quando {
    // The row found is itself the sign of an old chart, such as an account with an attribute that
    // it should no longer have.
    Encontrado,
    // The row looked for belongs to an up-to-date chart, so its absence is the sign.
    NaoEncontrado,
    // Found, and the value of the row's IDENTIFICADOR_SUP_FINAN is empty when trimmed.
    EncontradoSemIndicador,
};

// A probe of an ending block: the states it concerns (blank-separated; empty for every state),
// its years and whether it belongs to the standard chart of accounts.
struct Sonda
{
    // Split at single blanks, so a list needs exactly one between two states.
    std::string_view ufs;
    regras::Anos anos;
    std::string_view sql;
    Quando quando;
    // Such a probe runs only when the context says that the standard chart is in use; the other
    // probes ignore that setting.
    bool planoPadrao = false;
};

// Used with NaoEncontrado as the first probe, so an empty table counts as outdated for any state
// and year. Probes of the Encontrado kind could not notice this, since they find nothing in an
// empty table.
constexpr std::string_view kPlanoVazio = "SELECT FIRST 1 BALCO FROM CONPLA_TCE";

constexpr Quando E = Quando::Encontrado;
constexpr Quando N = Quando::NaoEncontrado;

// The ending blocks, in the order they run; the first probe that shows its condition answers.
constexpr Sonda kSondas[] = {
    {"", kTodosOsAnos, kPlanoVazio, N},
    {"", entre(2013, 2023),
     "SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE BALCO LIKE '23%' AND USUARIO IS NULL AND TIPO "
     "= 'A' AND IDENTIFICADOR_SUP_FINAN IS NULL ",
     E},
    // One state each.
    {"GO", em(2023), "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '49992000%' AND TIPO = 'A' ",
     E},
    {"AL", em(2022),
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '23%' AND TIPO = 'A' AND "
     "COALESCE(IDENTIFICADOR_SUP_FINAN,'X') <> 'P' ",
     E},
    {"PA", em(2022), "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '21881010200%' AND TIPO = 'A' ",
     E},
    {"SP RJ AP RN", em(2022),
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '35245000%' AND TIPO = 'A' ", E},
    {"SP RJ AP RN", em(2023),
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '113510801%' AND TIPO = 'A' AND "
     "IDENTIFICADOR_SUP_FINAN = 'F' ",
     N},
    {"TO", em(2022),
     "SELECT BALCO FROM CONPLA_TCE WHERE FILTRO_TCE IS NOT NULL  AND BALCO LIKE '7211%'  ", N},
    {"RO", em(2021),
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '113110199000000%' AND ESPECIFIC = '6' ", E},
    {"RO", em(2020),
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '2371101%' AND D_C ='D' AND TIPO='A' ", E},
    {"RO", em(2019),
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '2371101%' AND D_C ='X' AND TIPO='A' ", N},
    {"RO", entre(2016, 2018),
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO = '452230100000000' AND D_C = 'C'", N},
    // The standard chart of accounts.
    {"", em(2021), "select balco from conpla_tce where balco like '4112199%' AND D_C = 'C' ", N,
     true},
    {"", em(2020),
     "select balco from conpla_tce where balco like '114111603%' and IDENTIFICADOR_SUP_FINAN = "
     "'F' ",
     N, true},
    {"", em(2019),
     "select balco from conpla_tce where balco like '812311101%' AND DETALHA_ABERTURA = 'S' ", N,
     true},
    {"", em(2019), "select balco from conpla_tce where balco like '1237501%' AND TIPO = 'A' ", N,
     true},
    {"", em(2018),
     "select balco from conpla_tce where balco like '812311010%' AND TIPO = 'A' AND DETALHA_14 = "
     "'S' ",
     N, true},
    {"", em(2018),
     "select balco from conpla_tce where balco like '23%' and tipo = 'A' and "
     "identificador_sup_finan not in ('P','X') ",
     E, true},
    {"", em(2017), "SELECT balco FROM CONPLA_TCE WHERE BALCO like '431919700%' ", N, true},
    {"", em(2017), "SELECT balco FROM CONPLA_TCE WHERE BALCO like '211110500%' AND TIPO = 'S' ", N,
     true},
    // Per state.
    {"RR", entre(2017, 2018),
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '821120100%' AND TIPO = 'A' ", N},
    {"RR", em(2016),
     "SELECT FIRST 1 balco FROM CONPLA_TCE WHERE BALCO like '622130100%' and especific like "
     "'%(9) Emissão de empenho e   (7)%'",
     E},
    {"RR", em(2015), "SELECT FIRST 1 balco FROM CONPLA_TCE WHERE BALCO like '115611%'", E},
    {"AM", em(2015), "SELECT balco FROM CONPLA_TCE WHERE BALCO = '622920101' ", N},
    {"AM", em(2016), "SELECT balco FROM CONPLA_TCE WHERE BALCO = '638000000' ", E},
    {"MT", em(2016), "SELECT balco FROM CONPLA_TCE WHERE BALCO like '211110152%' ", N},
    {"MT", desde(2017), "SELECT balco FROM CONPLA_TCE WHERE BALCO like '21111010401%' ", N},
    {"MT", em(2017),
     "select first 1 balco, identificador_sup_finan from conpla_tce where tipo = 'A' and balco "
     "like '237%' order by identificador_sup_finan asc ",
     N},
    {"MT", em(2020),
     "select first 1 balco from conpla_tce where tipo = 'A' and balco like '73211%' and "
     "especific like '%(58)%' ",
     N},
    {"MG", em(2019), "SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '312110200%' ", E},
    {"MG", em(2018), "SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '2189198%' ", N},
    {"MG", em(2017), "SELECT balco FROM CONPLA_TCE WHERE BALCO like '2112206%' AND TIPO = 'A' ", N},
    {"MS", entre(2020, 2021),
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '113510801%' AND TIPO = 'A' ", N},
    {"MS", entre(2020, 2021), "SELECT balco FROM CONPLA_TCE WHERE (N2 IS NULL) ", E},
    {"TO", em(2023),
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '72113040001000000%' AND TIPO = 'A' ", E},
    {"PI", em(2015),
     "SELECT balco FROM CONPLA_TCE WHERE BALCO like '5211%' and TIPO = 'A' AND ENCERRA=13", N},
    {"PI", em(2016), "SELECT balco FROM CONPLA_TCE WHERE BALCO like '112110100' ", N},
    {"PI", em(2016), "SELECT A.BALCO FROM CONPLA_TCE A WHERE A.BALCO LIKE '7123109%' ", N},
    {"PI", em(2019),
     "SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '113620101%' AND IDENTIFICADOR_SUP_FINAN = "
     "'X' ",
     N},
    {"PI", em(2020),
     "SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE BALCO like '23%' AND TIPO = 'A' AND "
     "IDENTIFICADOR_SUP_FINAN IS NULL ",
     E},
    {"PE", kTodosOsAnos,
     "SELECT FIRST 1 IDENTIFICADOR_SUP_FINAN FROM CONPLA_TCE WHERE TIPO = 'A' AND BALCO LIKE "
     "'237' ORDER BY IDENTIFICADOR_SUP_FINAN ASCENDING",
     Quando::EncontradoSemIndicador},
    {"PE", em(2016), "SELECT balco FROM CONPLA_TCE WHERE BALCO like '1211503000%' and TIPO = 'A'",
     E},
    {"PA", em(2020),
     "SELECT balco FROM CONPLA_TCE WHERE BALCO LIKE '237%' AND TIPO = 'A' AND "
     "COALESCE(IDENTIFICADOR_SUP_FINAN,'X') <> 'P'  ",
     E},
};

// A setting block of one state: the year's probe sets the answer, True when it finds nothing.
struct SondaDoAno
{
    // The years of a table must not overlap, or the earlier row would hide the later one.
    regras::Anos anos;
    std::string_view sql;
};

// 2017, 2018 and the years after 2023 have no row here, and for them the block answers false
// without running a probe.
constexpr SondaDoAno kRS[] = {
    {ate(2015), "SELECT balco FROM CONPLA_TCE WHERE BALCO like '111111912000000' and tipo = 'S' "},
    {em(2016), "SELECT balco FROM CONPLA_TCE WHERE BALCO like '111110200000000' and tipo = 'S' "},
    {em(2019), "SELECT balco FROM CONPLA_TCE WHERE BALCO = '464010100000000' "},
    {em(2020), "SELECT balco FROM CONPLA_TCE WHERE BALCO = '832310101090000' "},
    {entre(2021, 2023), "SELECT balco FROM CONPLA_TCE WHERE BALCO like '6211%' AND D_C = 'X' "},
};

// The row for 2018 stands before the one for 2016 and 2017; this has no effect because the ranges
// do not overlap. From 2023 on the same account is expected with TIPO 'A' instead of 'S'.
constexpr SondaDoAno kBA[] = {
    {ate(2015), "SELECT balco FROM CONPLA_TCE WHERE BALCO LIKE '451120200%' AND TIPO = 'S'"},
    {em(2018),
     "SELECT balco FROM CONPLA_TCE WHERE TITCO LIKE 'DDR- DISP. DEST. RECURSO UTILIZADA%' AND "
     "BALCO = '8211402000000' "},
    {entre(2016, 2017),
     "SELECT balco FROM CONPLA_TCE WHERE BALCO = '6221100000000' AND TIPO = 'S'"},
    {entre(2019, 2022),
     "SELECT balco FROM CONPLA_TCE WHERE BALCO = '6221100000000' AND TIPO = 'S'"},
    {desde(2023), "SELECT balco FROM CONPLA_TCE WHERE BALCO = '6221100000000' AND TIPO = 'A'"},
};

constexpr std::string_view kPBGrupo = "SELECT FIRST 1 GRUPO FROM CONPLA_TCE WHERE TIPO = 'A'";
// Neither LIKE has a wildcard, so both columns must match the whole text.
constexpr std::string_view kPBAte2015 =
    "SELECT balco FROM CONPLA_TCE WHERE balco like '121210601' and especific like '(5)' ";
constexpr std::string_view kPA2018 =
    "SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE TIPO = 'A' AND BALCO LIKE '8211201%'";
constexpr std::string_view kPA2019 =
    "SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE TIPO = 'A' AND BALCO LIKE '218810101%'";
constexpr std::string_view kPRDesde2016 =
    "SELECT balco FROM CONPLA_TCE WHERE TIPO = 'S' AND BALCO LIKE '33231%' ORDER BY BALCO "
    "ASCENDING";
constexpr std::string_view kPRAte2015 =
    "SELECT balco FROM CONPLA_TCE WHERE BALCO LIKE '85315%' ORDER BY BALCO ASCENDING";
// A COUNT returns a row even when nothing matches, so finding a row says nothing here; the caller
// has to look at the number.
constexpr std::string_view kPRExiste =
    "SELECT COUNT(A.BALCO) AS EXISTE FROM CONPLA_TCE A WHERE A.tipo = 'A'  AND "
    "COALESCE(A.especific, '') = ''  AND A.BALCO IN "
    "('2188101010101000000','1111102000000000000') ";
constexpr std::string_view kPR2015 = "SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '23581%' ";

// Passes the length explicitly, because a string_view need not end in a null character. Decoding
// as UTF-8 matters for the probe whose text contains accented letters.
QString texto(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Compares whole entries after the split, so "RN" matches "SP RJ AP RN" but a part of an entry
// does not. An empty list applies to every state.
bool doEstado(std::string_view ufs, const QString& uf)
{
    return ufs.empty() || texto(ufs).split(QLatin1Char(' ')).contains(uf);
}

// One probe run through the executor.
class Sondador
{
public:
    explicit Sondador(ExecutorSondas& executor) : executor_(executor) {}

    // An empty optional means that no row came back; a row whose value is null still returns a
    // QVariant. The callers rely on this difference.
    std::optional<QVariant> valor(std::string_view sql, const char* coluna = "")
    {
        return executor_.primeiroValor(texto(sql), QString::fromLatin1(coluna));
    }
    // Tests for a row only, so a row with a null value counts as found.
    bool encontra(std::string_view sql) { return valor(sql).has_value(); }

private:
    ExecutorSondas& executor_;
};

// Runs the probe and compares the result with the sign that the table entry expects.
bool mostra(Sondador& s, const Sonda& sonda)
{
    switch (sonda.quando) {
    case Quando::Encontrado:
        return s.encontra(sonda.sql);
    case Quando::NaoEncontrado:
        return !s.encontra(sonda.sql);
    case Quando::EncontradoSemIndicador: {
        const std::optional<QVariant> v = s.valor(sonda.sql, "IDENTIFICADOR_SUP_FINAN");
        // Both parts are needed: without a row there is no indicator to judge and the chart is not
        // called outdated, while a row with a null or blank indicator is the sign.
        return v && v->toString().trimmed().isEmpty();
    }
    }
    // Reached only by a value outside the enumeration, since every named case returns.
    return false;
}

// The first row that covers the year decides, and its probe is the only one run. A missing account
// gives true; a year without a row gives false.
bool naoEncontraNoAno(Sondador& s, std::span<const SondaDoAno> tabela, regras::Exercicio& ano)
{
    for (const SondaDoAno& linha : tabela)
        if (ano.cobre(linha.anos))
            return !s.encontra(linha.sql);
    return false;
}

// Treats a missing row like a null or blank value, unlike EncontradoSemIndicador, where a missing
// row gives the opposite answer.
bool vazio(const std::optional<QVariant>& v)
{
    return !v || v->toString().trimmed().isEmpty();
}

// The setting blocks; each concerns one state, so its answer is final.
bool blocoDoEstado(Sondador& s, const QString& uf, regras::Exercicio& ano)
{
    if (uf == QLatin1String("RS"))
        return naoEncontraNoAno(s, kRS, ano);
    if (uf == QLatin1String("BA"))
        return naoEncontraNoAno(s, kBA, ano);
    if (uf == QLatin1String("PB")) {
        // A missing or blank GRUPO settles the matter for any year, before the year is looked at.
        if (vazio(s.valor(kPBGrupo, "GRUPO")))
            return true;
        // The year is tested first, so from 2016 on the second probe is not run and the answer is
        // false.
        return ano.valor() <= 2015 && !s.encontra(kPBAte2015);
    }
    if (uf == QLatin1String("PA")) {
        // The two years read their probes in opposite senses: in 2018 a missing account means
        // outdated, in 2019 the presence of the account does.
        if (ano.valor() == 2018)
            return vazio(s.valor(kPA2018, "BALCO"));
        if (ano.valor() == 2019)
            return s.encontra(kPA2019);
        return false;
    }
    if (uf == QLatin1String("PR")) {
        // From 2016 on one probe answers, and finding the row means outdated. The steps below
        // therefore deal only with years up to 2015.
        if (ano.valor() >= 2016)
            return s.encontra(kPRDesde2016);
        bool resposta = !s.encontra(kPRAte2015);
        const std::optional<QVariant> existe = s.valor(kPRExiste, "EXISTE");
        // At least one of the two accounts without ESPECIFIC gives true, whatever the first probe
        // said.
        if (existe && existe->toLongLong() >= 1)
            return true;
        // For 2015 this probe replaces the earlier answer. With no '85315%' account, a count of 0
        // and a '23581%' account present, 2014 gives true and 2015 gives false.
        if (ano.valor() == 2015)
            resposta = !s.encontra(kPR2015);
        return resposta;
    }
    return false;
}

// Calls the closing function on every way out of the scope. It holds a reference, so the function
// must outlive it, and the function must not throw, because an exception leaving a destructor ends
// the program.
struct FechaAoSair
{
    const std::function<void()>& fecha;
    ~FechaAoSair()
    {
        // An empty std::function may be passed when there is nothing to close; calling one would
        // throw.
        if (fecha)
            fecha();
    }
};

} // namespace

// Fetches at most one row, so the probes with FIRST 1 and those without it behave alike here.
std::optional<QVariant> ExecutorConexao::primeiroValor(const QString& sql, const QString& coluna)
{
    // The connection is requested from the callable for each probe instead of being kept between
    // them.
    fb::Statement st(conexao_(), sql);
    if (!st.fetch())
        return std::nullopt;
    // Without a column name the first selected column is read. The value is stored before the
    // statement is closed.
    QVariant v = coluna.isEmpty() ? st.value(0) : st.value(coluna);
    st.close();
    return v;
}

bool VERIFICA_SE_ATUALIZA_PLANO(const regras::Contexto& contexto, ExecutorSondas& executor,
                                const std::function<void()>& fechaConexoes)
{
    // Stands before the probes, so the connections are also closed when one of them throws.
    FechaAoSair fecha{fechaConexoes};
    Sondador s(executor);
    regras::Exercicio ano(contexto.mexer);
    for (const Sonda& sonda : kSondas) {
        // State and chart are checked before the year, and none of these tests touches the
        // database.
        if (!doEstado(sonda.ufs, contexto.uf) ||
            (sonda.planoPadrao && !contexto.utilizaPlanoPadrao))
            continue;
        // The probe runs only if its years cover the exercise. For SP in 2023 that leaves three:
        // the empty table, the general one for 2013 to 2023 and the '113510801%' account.
        if (ano.cobre(sonda.anos) && mostra(s, sonda))
            return true;
    }
    return blocoDoEstado(s, contexto.uf, ano);
}

QStringList todasAsSondas()
{
    QStringList sqls;
    for (const Sonda& s : kSondas)
        sqls << texto(s.sql);
    for (const SondaDoAno& s : kRS)
        sqls << texto(s.sql);
    for (const SondaDoAno& s : kBA)
        sqls << texto(s.sql);
    // Single constants are listed by hand, so a new one must be added here as well; the rows of
    // the three tables are picked up by the loops.
    for (std::string_view s :
         {kPBGrupo, kPBAte2015, kPA2018, kPA2019, kPRDesde2016, kPRAte2015, kPRExiste, kPR2015})
        sqls << texto(s);
    // Some rows share their SQL, such as the BA ones for 2016 to 2017 and 2019 to 2022. The first
    // occurrence stays, so the order is kept.
    sqls.removeDuplicates();
    return sqls;
}

} // namespace sondaplano
