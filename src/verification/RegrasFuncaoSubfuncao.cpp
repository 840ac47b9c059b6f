/*
 * Judges function and subfunction codes by two tables, each row standing for a state, a band of
 * years and a chart of accounts. On first use a table expands its sets and is then kept; a call
 * reduces the code to its digits and lets the first fitting row decide. Rows of a state come
 * before the general ones, which take over where the state's rows do not fit. The year is
 * converted only when a row with bounds is reached, so the row order also decides whether a bad
 * year raises.
 */
#include "verification/RegrasFuncaoSubfuncao.h"

#include "platform/text/Convert.h"

#include <string_view>
#include <vector>

namespace funcional {

namespace {

using regras::ate;
using regras::desde;
using regras::entre;
using regras::kTodosOsAnos;
using regras::Plano;

// A row of a state (empty: every state without rows of its own) for a band of years. An empty
// set means every code.
struct Regra
{
    std::string_view uf;
    regras::Anos anos;
    Plano plano;
    std::string_view conjunto;
};

// A change here reaches each row that names SF. Codes are compared as numbers, so 31 also stands
// for 031.
constexpr faixas::Nomeado kNomes[] = {
    {"SF", 3,
     "31-32, 61-62, 91-92, 121-131, 151-153, 181-183, 211-212, 241-244, 271-274, 301-306, "
     "331-334, 361-368, 391-392, 421-423, 451-453, 481-482, 511-512, 541-545, 571-573, 601-609, "
     "631-632, 661-665, 691-695, 721-722, 751-754, 781-785, 811-813, 841-847, 997, 999"},
};

// RR judges by its own chart of accounts only from 2014 on.
constexpr Regra kFuncoes[] = {
    {"RR", kTodosOsAnos, Plano::Padrao, ""},
    {"RR", ate(2013), Plano::Qualquer, ""},
    {"MT", kTodosOsAnos, Plano::Qualquer, "1-28, 77, 99"},
    {"", kTodosOsAnos, Plano::Qualquer, "1-28, 99"},
};

// The bands of each state named here join without a gap, so the general rows serve only the other
// states. They must stay last, because they fit any state. For SP, 604 is valid in 2024, when only
// 601-603 are taken out, and invalid from 2025 on.
constexpr Regra kSubfuncoes[] = {
    {"CE", ate(2024), Plano::Qualquer, "SF minus {601-604}"},
    {"CE", desde(2025), Plano::Qualquer, "SF minus {601-604} plus {245-246}"},
    {"GO", ate(2024), Plano::Qualquer, "SF"},
    {"GO", desde(2025), Plano::Qualquer, "SF plus {245-246}"},
    {"MG", ate(2019), Plano::Qualquer, "SF"},
    {"MG", entre(2020, 2024), Plano::Qualquer, "SF minus {368, 601-604}"},
    {"MG", desde(2025), Plano::Qualquer, "SF minus {368, 601-604} plus {245-246}"},
    {"MS", ate(2019), Plano::Qualquer, "SF minus {603-604}"},
    {"MS", entre(2020, 2024), Plano::Qualquer, "SF minus {601-604}"},
    {"MS", desde(2025), Plano::Qualquer, "SF minus {603-604} plus {245-246}"},
    {"MT", ate(2015), Plano::Qualquer, "SF minus {608-609, 847} plus {779}"},
    {"MT", entre(2016, 2024), Plano::Qualquer, "SF minus {368, 847} plus {779}"},
    {"MT", desde(2025), Plano::Qualquer, "SF minus {368, 847} plus {245-246, 779}"},
    {"PA", ate(2017), Plano::Qualquer, "SF minus {847, 997}"},
    {"PA", entre(2018, 2024), Plano::Qualquer, "SF minus {601-604}"},
    {"PA", desde(2025), Plano::Qualquer, "SF minus {601-604} plus {245-246}"},
    {"PE", ate(2013), Plano::Qualquer, "SF minus {608-609, 847}"},
    {"PE", entre(2014, 2024), Plano::Qualquer, "SF minus {601-604, 847}"},
    {"PE", desde(2025), Plano::Qualquer, "SF minus {601-604, 847} plus {245-246}"},
    {"PI", ate(2013), Plano::Qualquer, "SF minus {602-603}"},
    {"PI", entre(2014, 2024), Plano::Qualquer, "SF minus {601-604}"},
    {"PI", desde(2025), Plano::Qualquer, "SF minus {601-604} plus {245-246}"},
    {"RJ", ate(2014), Plano::Qualquer, "SF minus {847}"},
    {"RJ", entre(2015, 2024), Plano::Qualquer, "SF minus {601-604, 847}"},
    {"RJ", desde(2025), Plano::Qualquer, "SF minus {601-604, 847} plus {245-246}"},
    {"RR", ate(2013), Plano::Qualquer, "SF"},
    {"RR", desde(2014), Plano::Padrao, ""},
    {"RR", entre(2014, 2024), Plano::Proprio, "SF minus {601-604, 847}"},
    {"RR", desde(2025), Plano::Proprio, "SF minus {601-604, 847} plus {245-246}"},
    {"SP", ate(2022), Plano::Qualquer, "SF"},
    {"SP", entre(2023, 2024), Plano::Qualquer, "SF minus {601-603}"},
    {"SP", desde(2025), Plano::Qualquer, "SF minus {601-604} plus {245-246}"},
    {"", ate(2013), Plano::Qualquer, "SF"},
    {"", entre(2014, 2024), Plano::Qualquer, "SF minus {601-604}"},
    {"", desde(2025), Plano::Qualquer, "SF minus {601-604} plus {245-246}"},
};

// Pairs each row with its expanded set. It keeps pointers to the rows, so their array must outlive
// the table, as the constexpr arrays above do.
class Tabela
{
public:
    explicit Tabela(std::span<const Regra> regras)
    {
        // A set that breaks the notation raises std::logic_error here, on the first call that
        // needs the table. A row without a set gets an empty Conjunto, which avalia does not
        // consult.
        for (const Regra& r : regras)
            linhas_.push_back({&r, r.conjunto.empty() ? faixas::Conjunto()
                                                      : faixas::expande(r.conjunto, kNomes)});
    }

    // The first row of the state, else of every state, that covers the year and the chart.
    // `convertePrimeiro` converts the code before any row, also for a row of every code.
    bool avalia(const regras::Contexto& contexto, regras::Exercicio& ano, const QString& x,
                bool convertePrimeiro) const
    {
        const QString digitos = text::digitsOnly(x);
        if (digitos.isEmpty())
            return false;
        // Only the exception matters and the value is dropped: a code too large for 32 bits raises
        // even where the row takes every code.
        if (convertePrimeiro)
            regras::inteiro32(digitos);
        for (const Linha& linha : linhas_) {
            const Regra& r = *linha.regra;
            if (!r.uf.empty() && contexto.uf != QLatin1String(r.uf.data(), qsizetype(r.uf.size())))
                continue;
            // The chart is asked before the year, since cobre may have to convert the year and can
            // raise.
            if (!regras::cobrePlano(r.plano, contexto) || !ano.cobre(r.anos))
                continue;
            // This answer is final: a code missing from the state's set is not tried against the
            // general rows.
            return r.conjunto.empty() || linha.conjunto.contem(regras::inteiro32(digitos));
        }
        // Not reached with the two tables here, whose general rows cover every year.
        return false;
    }

private:
    struct Linha
    {
        const Regra* regra;
        faixas::Conjunto conjunto;
    };
    std::vector<Linha> linhas_;
};

} // namespace

bool funcaoValida(const regras::Contexto& contexto, const QString& x)
{
    // Built once and shared by later calls, while the Exercicio is made anew because its year
    // belongs to one context.
    static const Tabela tabela(kFuncoes);
    regras::Exercicio ano(contexto.mexer);
    return tabela.avalia(contexto, ano, x, false);
}

bool subfuncaoValida(const regras::Contexto& contexto, const QString& x, const QString& ano)
{
    static const Tabela tabela(kSubfuncoes);
    // Only the year is replaced; state and chart of accounts still come from the context.
    regras::Exercicio exercicio(ano.isEmpty() ? contexto.mexer : ano);
    return tabela.avalia(contexto, exercicio, x, true);
}

std::span<const faixas::Nomeado> listasDeSubfuncao()
{
    return kNomes;
}

} // namespace funcional
