/*
 * Answers whether a group, or a group together with its application code, is accepted in the
 * entity's state and exercise. The group check walks one table, whose first fitting row settles
 * both what an empty group means and which list the group must be in. The pair check goes through
 * one function per state and does not call the group check; each function looks the group up in
 * lists of its own. Both get their lists from one cache that lasts as long as the program. A state
 * without rows or without a function is accepted.
 */
#include "verification/RegrasGrupoAplicacao.h"

#include "verification/RegrasFaixas.h"

#include <QStringList>

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace aplicacao {
namespace {

using regras::ate;
using regras::desde;
using regras::em;
using regras::entre;
using regras::kTodosOsAnos;

// The group lists of the state courts.
constexpr faixas::Nomeado kListas[] = {
    {"PIA", 0,
     "0, 100, 110, 120, 130, 131, 200, 210, 220, 230, 240, 250, 260, 270, 280, 300, 310, 320, "
     "330, 340, 400, 410, 420, 500, 510, 520, 530"},
    {"PIB", 0, "PIA minus {250}"},
    {"PIC", 0,
     "0, 100, 110, 115, 120, 130, 135, 140, 150, 160, 170, 200, 210, 215, 220, 230, 240, 270, "
     "280, 300, 310, 315, 340, 345, 400, 410, 540, 550, 560"},
    {"PID", 0,
     "0, 100, 110, 115, 116, 118-120, 129, 130, 135, 140, 150, 160, 170, 200, 210, 215, 220, "
     "230, 240, 270, 280, 300, 310, 315, 340, 345, 400, 540, 550, 560"},
    {"PIE", 0, "0, 120, 150, 200, 215, 220, 230, 300, 315, 999"},
    {"RRB", 0,
     "100, 110, 115-120, 130, 131, 135, 140, 150, 160, 170, 200, 210, 215, 220, 230, 240, 250, "
     "260, 270, 280, 300, 310, 315, 320, 330, 340, 345, 400, 410, 420, 500, 510, 520, 530, 540, "
     "550, 560"},
    {"RN19", 0,
     "1, 90, 111-117, 120-125, 130, 140, 150-152, 190, 211-215, 220, 230, 240, 250, 290, 311, "
     "312, 390, 410, 420, 430, 510, 520, 530, 540, 610, 620, 630, 910, 920, 930, 940, 950, 971, "
     "972, 979, 980, 990"},
    {"RN20", 0, "RN19 plus 961, 962"},
    {"ES", 0,
     "1, 90, 111-125, 130, 140, 150-152, 190, 211-215, 220, 230, 240, 250, 290, 311, 312, 390, "
     "410, 420, 430, 460, 510, 520, 530, 540, 550, 560, 610, 620, 630, 708, 709, 711, 761, 910, "
     "920, 930, 940, 950, 961, 962, 971, 972, 979, 990"},
    {"MS14", 0,
     "0, 2-17, 19-21, 23-25, 27-29, 31, 32, 36, 37, 49-53, 56, 57, 61, 71-74, 501-505, 515"},
    {"MS19", 0,
     "0, 2-17, 19-21, 23-25, 27-29, 31, 32, 36-38, 49-53, 56, 57, 71, 72, 74-76, 501-505, 515"},
    {"MS20", 0,
     "0, 2-17, 19-21, 23-25, 27-29, 31, 32, 36-38, 49-53, 56, 57, 71, 72, 74-76, 83-87, 111, "
     "121, 211, 212, 310-312, 331-339, 501, 502, 515"},
    {"MS21", 0,
     "0, 2-7, 18, 19, 21, 23-25, 27-29, 31, 32, 36-53, 56, 71, 72, 74-76, 83-87, 111, 121, 211, "
     "212, 310-312, 334-341, 501, 502, 515"},
    {"SP14", 0,
     "0, 100, 110, 111, 120, 121, 130, 131, 200, 210, 211, 220, 221, 230, 231, 240, 241, "
     "250-253, 260-265, 300, 310, 311, 320, 330, 340, 400, 410, 411, 420, 430, 440, 450, 460, "
     "470, 500, 510, 511, 600, 610-612, 620"},
    {"SP15", 0, "SP14 plus 140, 141"},
    {"SP16", 0, "SP15 plus 212, 213"},
    {"SP17", 0, "SP16 plus 266-269, 271-274, 601, 602, 613-618, 621, 622"},
    {"SP18", 0, "SP17 minus {0} plus 301-309, 350, 351, 360, 361"},
    {"SP19", 0,
     "SP18 minus {306} plus 201-207, 232, 233, 242, 243, 275-277, 280-288, 291-299, 700"},
    {"SP20", 0, "SP19 plus 312, 603-606, 800, 900"},
    {"SP21", 0, "SP20 plus 190"},
    {"SP22", 0, "SP21 minus {275-277} plus 112, 313"},
    {"SP23", 0, "SP22 minus {610-618, 620-622} plus 370, 690, 801, 901"},
    {"SP25", 0, "SP23 plus 113, 802, 803"},
    {"GO19", 0, "0, 2-17, 19-21, 23-25, 27-29, 31, 32, 36, 37, 49-53, 56-65, 71-80"},
    {"GO20", 0, "GO19 plus 81"},
    {"GO21", 0, "GO20 plus 82-84"},
    {"GO22", 0, "GO21 plus 85-89, 91-95"},
    {"GO23", 0, "GO22 plus 97"},
    {"MG19", 0, "0-3, 12, 13, 16-19, 22-24, 29, 42-58, 60, 88-93"},
    {"MG20", 0, "0-3, 5-8, 12, 13, 16-19, 22-24, 29, 42-47, 53-62, 88-93"},
    {"MG21", 0, "MG20 plus 30, 63-68"},
    {"MG22", 0, "0-8, 12, 13, 16-24, 29-36, 42-47, 53-93"},
    // Groups of SP that accept a code other than 000 and 0000.
    {"SPB17", 0, "100, 130, 200, 210, 212, 213, 220, 230, 240, 260, 264-269, 300, 400, 500, 600"},
    {"SPB18", 0, "SPB17 plus 301-309"},
    {"SPB19", 0, "SPB18 minus {306} plus 201-207, 232, 233, 242, 243, 280-285, 287, 288, 291-299"},
    {"SPB20", 0, "SPB19 plus 312, 800, 900"},
    {"SPB21", 0, "SPB20 plus 190, 286"},
    {"SPB22", 0, "SPB21 plus 112"},
    {"SPB23", 0, "SPB22 minus {600} plus 370, 801, 901"},
    {"SPB25", 0, "SPB23 plus 113, 802, 803"},
};

// Expands an expression once and keeps it under its text, so a plain list such as "0-9" works as
// well as a name. The reference stays valid because std::map does not move its entries on
// insertion. An empty expression is not an empty set: the reader finds no group and raises
// std::logic_error, so it must be ruled out beforehand. SP25 leads back to SP14 through eleven
// nested names, of the sixteen that expande allows, and each further list built on it adds one.
const faixas::Conjunto& lista(std::string_view expressao)
{
    // std::less<> lets find compare with the string_view directly; a std::string is built only for
    // a new entry.
    static std::map<std::string, faixas::Conjunto, std::less<>> expandidas;
    auto it = expandidas.find(expressao);
    if (it == expandidas.end())
        it = expandidas.emplace(std::string(expressao), faixas::expande(expressao, kListas)).first;
    return it->second;
}

bool entidadeSingular(const regras::Contexto& contexto)
{
    // A context without the callback counts as any other entity; calling an empty std::function
    // would throw.
    return contexto.entidadeSingularMG && contexto.entidadeSingularMG();
}

// What a row answers for an empty group.
enum class Vazio {
    Valido,
    Invalido,
    // The singled-out MG entity is valid, any other invalid.
    EntidadeOuInvalido,
    // The group is converted like any other and fails.
    Converte,
};

enum class Teste {
    // Valid without conversion, so even a text that is not a number passes.
    Sempre,
    // The group is in the row's list.
    Lista,
    // The singled-out MG entity is valid without conversion; else the group is in the list.
    EntidadeOuLista,
    // A group of 500 or more is valid; else it is in the list.
    AcimaDe500OuLista,
};

// One row per state and band of years; the first row of the state that covers the exercise and
// the chart of accounts decides. A state without a row, or a year its rows do not cover, is
// valid.
struct RegraGrupo
{
    std::string_view uf;
    regras::Anos anos;
    Vazio vazio;
    Teste teste;
    // A name from kListas or an expression in the same notation; not read under Teste::Sempre.
    std::string_view lista = {};
    // The group counts as empty when nothing is left of it trimmed.
    bool vazioAparado = false;
    regras::Plano plano = regras::Plano::Qualquer;
};

constexpr Vazio V = Vazio::Valido;
constexpr Vazio I = Vazio::Invalido;
constexpr Vazio C = Vazio::Converte;

// The order matters for RR: the row up to 2013 and the one for the standard chart come first, so
// its two list rows judge only entities with their own chart from 2014 on. RN has rows for 2019
// and 2020 alone, and those of MS and MG end in 2022; outside these years any group is valid. PI,
// RR, SP and GO end in an open band, which must be closed when a later list is added, or it would
// still decide first.
constexpr RegraGrupo kGrupos[] = {
    {"PI", ate(2013), V, Teste::Sempre},
    {"PI", entre(2014, 2015), V, Teste::Lista, "PIA"},
    {"PI", em(2016), V, Teste::Lista, "PIB"},
    {"PI", em(2017), V, Teste::Lista, "PIA"},
    {"PI", em(2018), V, Teste::Lista, "PIC"},
    {"PI", entre(2019, 2021), V, Teste::Lista, "PID"},
    {"PI", desde(2022), V, Teste::Lista, "PIE"},
    {"RR", ate(2013), V, Teste::Sempre},
    {"RR", kTodosOsAnos, V, Teste::Sempre, "", false, regras::Plano::Padrao},
    {"RR", entre(2014, 2021), V, Teste::Lista, "PIA"},
    {"RR", desde(2022), V, Teste::Lista, "RRB"},
    {"RN", em(2019), C, Teste::Lista, "RN19"},
    {"RN", em(2020), C, Teste::Lista, "RN20"},
    {"ES", kTodosOsAnos, I, Teste::Lista, "ES", true},
    {"MS", ate(2013), V, Teste::Sempre},
    {"MS", entre(2014, 2018), I, Teste::Lista, "MS14"},
    {"MS", em(2019), I, Teste::Lista, "MS19"},
    {"MS", em(2020), I, Teste::Lista, "MS20"},
    {"MS", entre(2021, 2022), I, Teste::Lista, "MS21"},
    {"SP", ate(2014), V, Teste::Lista, "SP14"},
    {"SP", em(2015), V, Teste::Lista, "SP15"},
    {"SP", em(2016), V, Teste::Lista, "SP16"},
    {"SP", em(2017), V, Teste::Lista, "SP17"},
    {"SP", em(2018), V, Teste::Lista, "SP18"},
    {"SP", em(2019), V, Teste::Lista, "SP19"},
    {"SP", em(2020), V, Teste::Lista, "SP20"},
    {"SP", em(2021), V, Teste::Lista, "SP21"},
    {"SP", em(2022), V, Teste::Lista, "SP22"},
    {"SP", entre(2023, 2024), V, Teste::Lista, "SP23"},
    {"SP", desde(2025), V, Teste::Lista, "SP25"},
    {"GO", ate(2019), I, Teste::AcimaDe500OuLista, "GO19"},
    {"GO", em(2020), I, Teste::AcimaDe500OuLista, "GO20"},
    {"GO", em(2021), I, Teste::AcimaDe500OuLista, "GO21"},
    {"GO", em(2022), I, Teste::AcimaDe500OuLista, "GO22"},
    {"GO", desde(2023), I, Teste::AcimaDe500OuLista, "GO23"},
    {"RS", kTodosOsAnos, I, Teste::Lista, "0-9"},
    {"MG", ate(2019), Vazio::EntidadeOuInvalido, Teste::EntidadeOuLista, "MG19"},
    {"MG", em(2020), I, Teste::Lista, "MG20"},
    {"MG", em(2021), I, Teste::Lista, "MG21"},
    {"MG", em(2022), I, Teste::Lista, "MG22"},
};

bool avaliaGrupo(const RegraGrupo& r, const regras::Contexto& contexto, const QString& x)
{
    // Without vazioAparado a group of blanks is not empty and goes on to the row's test, where the
    // conversion raises. With it, as for ES, the same group is refused.
    const bool vazio = r.vazioAparado ? regras::apara(x).isEmpty() : x.isEmpty();
    if (vazio) {
        switch (r.vazio) {
        case Vazio::Valido:
            return true;
        case Vazio::Invalido:
            return false;
        case Vazio::EntidadeOuInvalido:
            return entidadeSingular(contexto);
        case Vazio::Converte:
            // Goes on with the empty text, which the conversion at the end turns into
            // text::ConversionError. For RN in 2019 and 2020 an empty group is thus an error, not
            // a refusal.
            break;
        }
    }
    switch (r.teste) {
    case Teste::Sempre:
        return true;
    case Teste::Lista:
        break;
    case Teste::EntidadeOuLista:
        // Asked before the conversion, so the group of this entity may be any text.
        if (entidadeSingular(contexto))
            return true;
        break;
    case Teste::AcimaDe500OuLista: {
        const std::int32_t n = regras::inteiro32(x);
        // For GO, 500 is valid in every exercise, while 97 is valid from 2023 on, when GO23 adds
        // it, and 96 in none.
        return n >= 500 || lista(r.lista).contem(n);
    }
    }
    // The comparison is by number, so 0100 and 100 are alike. The group is not trimmed here, and a
    // trailing blank raises.
    return lista(r.lista).contem(regras::inteiro32(x));
}

// The list of the first row that covers the exercise; empty when none does.
struct ListaDoAno
{
    regras::Anos anos;
    std::string_view lista;
};

// The first band that fits decides. When none does, the result is an empty view, which must not be
// handed to lista().
std::string_view listaDoAno(std::span<const ListaDoAno> listas, regras::Exercicio& ano)
{
    for (const ListaDoAno& l : listas)
        if (ano.cobre(l.anos))
            return l.lista;
    return {};
}

// The groups SP accepts in an application code, and those that accept a code other than zero.
constexpr ListaDoAno kGruposSP[] = {
    {ate(2017), "SP17 minus {0}"},
    {em(2018), "SP18"},
    {em(2019), "SP19"},
    {em(2020), "SP20"},
    {em(2021), "SP21"},
    {em(2022), "SP22"},
    {entre(2023, 2024), "SP23"},
    {desde(2025), "SP25"},
};
// The bands here and in kGruposSP must leave no year open, because aplicacaoSP passes the result
// to lista() without testing it. A list for a new exercise has to be considered in both tables.
constexpr ListaDoAno kGruposComCodigoSP[] = {
    {ate(2017), "SPB17"}, {em(2018), "SPB18"}, {em(2019), "SPB19"},          {em(2020), "SPB20"},
    {em(2021), "SPB21"},  {em(2022), "SPB22"}, {entre(2023, 2024), "SPB23"}, {desde(2025), "SPB25"},
};

// Groups of SP whose codes 1 and 2 (and 3 from 2023 on) stand for themselves, from 2021 on.
constexpr ListaDoAno kCodigosProprioSP[] = {
    {entre(2021, 2022), "1, 2"},
    {desde(2023), "1-3"},
};

bool algumVazio(const QString& grupo, const QString& codigo)
{
    return regras::apara(grupo).isEmpty() || regras::apara(codigo).isEmpty();
}

// The trim is needed because inteiro32 refuses a trailing blank: "100 " reads as 100 only this
// way.
std::int32_t aparado(const QString& x)
{
    return regras::inteiro32(regras::apara(x));
}

// Compared as text: three or four zeros count, while "0" and "00" do not.
bool codigoZero(const QString& codigo)
{
    const QString c = regras::apara(codigo);
    return c == QLatin1String("000") || c == QLatin1String("0000");
}

// An accepted group is enough for a zero code. Any other code needs to be one of the group's own
// codes, or the group must be one that takes other codes. In 2021 group 261 with 002 is valid by
// the own codes 1 and 2; 003 falls through to SPB21, which lacks 261, and is refused. In 2023 the
// own codes reach 3 and 003 is valid.
bool aplicacaoSP(const regras::Contexto& contexto, const QString& grupo, const QString& codigo)
{
    if (algumVazio(grupo, codigo))
        return false;
    regras::Exercicio ano(contexto.mexer);
    const std::int32_t g = aparado(grupo);
    // Exercises up to 2017 share one list here, while the group check has one for each year from
    // 2015: in 2016 group 266 passes here and fails there. Group 0 is not accepted here in any
    // year.
    if (!lista(listaDoAno(kGruposSP, ano)).contem(g))
        return false;
    if (codigoZero(codigo))
        return true;
    const std::string_view proprios = listaDoAno(kCodigosProprioSP, ano);
    const QStringList gruposProprios{"261", "262", "263", "271", "272", "273", "274"};
    // The own codes are empty before 2021, and that test must come first because lista() raises on
    // an empty expression. The group is compared as written, without trimming. The code is
    // converted only for these groups, so for the others it need not be a number.
    if (!proprios.empty() && gruposProprios.contains(grupo) &&
        lista(proprios).contem(regras::inteiro32(codigo)))
        return true;
    // From here on only the group counts; the code has no further influence.
    return lista(listaDoAno(kGruposComCodigoSP, ano)).contem(g);
}

// The codes an ES group needs when the code is not zero; an empty list takes any code.
struct CodigoES
{
    std::string_view grupos;
    std::string_view codigos;
    // Whether a code that converts to 0 is accepted; settled before codigos is looked at.
    bool aceitaZero;
};

// No group stands in two rows, so their order does not matter. Group 111 takes any number, 125 any
// but zero, and 151 only 30 and 70.
constexpr CodigoES kCodigosES[] = {
    {"1, 111-115, 118, 119, 211", "", true},
    {"125, 220, 312, 510, 520", "", false},
    {"151, 152", "30, 70", false},
    {"214, 215", "210", false},
    {"390", "10, 90", false},
    {"920", "10, 20", false},
};

// The exercise plays no part here; the context is a parameter only to fit the signature in
// RegraAplicacao.
bool aplicacaoES(const regras::Contexto&, const QString& grupo, const QString& codigo)
{
    if (algumVazio(grupo, codigo))
        return false;
    const std::int32_t g = aparado(grupo);
    for (const CodigoES& linha : kCodigosES) {
        if (!lista(linha.grupos).contem(g))
            continue;
        const std::int32_t c = aparado(codigo);
        // Zero is judged by value, so "0" and "000" are alike, unlike the text comparison for SP.
        if (c == 0)
            return linha.aceitaZero;
        // The test for an empty list must come first, since lista() would raise on it.
        return linha.codigos.empty() || lista(linha.codigos).contem(c);
    }
    // A group can be valid by itself and still end here: 130 is in the ES list but in no row, so
    // no code goes with it.
    return false;
}

bool aplicacaoRN(const regras::Contexto& contexto, const QString& grupo, const QString& codigo)
{
    if (algumVazio(grupo, codigo))
        return false;
    struct AnoRN
    {
        int ano;
        std::string_view grupos;
        std::string_view codigos;
    };
    // The groups may be a whole expression: 560 is accepted here in 2020, though the group check,
    // which uses RN20 alone, refuses it.
    static constexpr AnoRN kAnos[] = {
        {2019, "RN19", "116, 117, 410, 420"},
        {2020, "RN20 plus 560", "0, 40, 60"},
    };
    // Converted after the test for empty parts, so a year that is not a number raises only when
    // both are filled.
    const int ano = regras::inteiro32(contexto.mexer);
    for (const AnoRN& a : kAnos) {
        if (a.ano != ano)
            continue;
        if (!lista(a.grupos).contem(aparado(grupo)))
            return false;
        // Three zeros are accepted as text in both exercises. Any other spelling, such as "0000",
        // is looked up as a number, and a trailing blank then raises.
        if (regras::apara(codigo) == QLatin1String("000"))
            return true;
        return lista(a.codigos).contem(regras::inteiro32(codigo));
    }
    // In any other exercise a pair with both parts filled is accepted.
    return true;
}

bool aplicacaoRR(const regras::Contexto& contexto, const QString& grupo, const QString& codigo)
{
    // The year is converted first, so one that is not a number raises even when a part is empty.
    // Every exercise but 2022 is refused, where RN accepts the years it has no row for.
    if (regras::inteiro32(contexto.mexer) != 2022 || algumVazio(grupo, codigo))
        return false;
    // The code only has to be filled; its content is not read. The chart of accounts is not asked
    // either, unlike in the group check.
    return lista("RRB").contem(aparado(grupo));
}

struct RegraAplicacao
{
    std::string_view uf;
    // Called only after uf has matched, so the functions do not test the state again.
    bool (*avalia)(const regras::Contexto&, const QString& grupo, const QString& codigo);
};

constexpr RegraAplicacao kAplicacoes[] = {
    {"SP", aplicacaoSP},
    {"ES", aplicacaoES},
    {"RN", aplicacaoRN},
    {"RR", aplicacaoRR},
};

// An exact comparison: "sp" matches no row and is then treated as a state without rules. The
// length is passed along because a string_view need not end in a null character.
bool doEstado(std::string_view uf, const regras::Contexto& contexto)
{
    return contexto.uf == QLatin1String(uf.data(), qsizetype(uf.size()));
}

} // namespace

bool VERIFICA_GRUPO_VINCULO(const regras::Contexto& contexto, const QString& X)
{
    // One Exercicio serves the whole walk, so the year is converted at most once. The state is
    // compared first, so a state without rows does not need a readable year.
    regras::Exercicio ano(contexto.mexer);
    for (const RegraGrupo& r : kGrupos)
        if (doEstado(r.uf, contexto) && regras::cobrePlano(r.plano, contexto) && ano.cobre(r.anos))
            return avaliaGrupo(r, contexto, X);
    return true;
}

bool VALIDA_VINGRUPO(const regras::Contexto& contexto, const QString& VINGRUPO)
{
    // Refuses a blank group before the rows are asked, since some of them, such as those of PI,
    // accept an empty one.
    if (regras::apara(VINGRUPO).isEmpty())
        return false;
    return VERIFICA_GRUPO_VINCULO(contexto, VINGRUPO);
}

bool VALIDA_APLICACAO(const regras::Contexto& contexto, const QString& VINGRUPO,
                      const QString& VINCODIGO)
{
    // The answer of the state's function is final, including a refusal for an exercise it does not
    // know.
    for (const RegraAplicacao& r : kAplicacoes)
        if (doEstado(r.uf, contexto))
            return r.avalia(contexto, VINGRUPO, VINCODIGO);
    return true;
}

} // namespace aplicacao
