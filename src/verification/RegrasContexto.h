#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

// What the registry rules read of the entity, and the conversions they share. The rules are
// pure: they take this context and the code to judge, and answer a verdict or raise
// text::ConversionError.
namespace regras {

struct Contexto
{
    // State of the entity, two upper-case letters.
    QString uf;
    // Exercise year as the registry holds it; converted only by the rules that need the year.
    QString mexer;
    // Whether the state uses the standard chart of accounts.
    bool utilizaPlanoPadrao = false;
    // The one MG entity that several rules let through; asked only where a rule needs it, since
    // answering may read the year.
    std::function<bool()> entidadeSingularMG;
};

// The years a row covers; the bounds that stand for "every earlier" and "every later" year are
// the extremes of int.
struct Anos
{
    int de;
    int ate;
};
constexpr int kSempreAntes = std::numeric_limits<int>::min();
constexpr int kSempreDepois = std::numeric_limits<int>::max();
constexpr Anos kTodosOsAnos{kSempreAntes, kSempreDepois};
constexpr Anos ate(int ano)
{
    return {kSempreAntes, ano};
}
constexpr Anos desde(int ano)
{
    return {ano, kSempreDepois};
}
constexpr Anos em(int ano)
{
    return {ano, ano};
}
constexpr Anos entre(int de, int ate)
{
    return {de, ate};
}

// Rows that apply only with or only without the standard chart of accounts.
enum class Plano { Qualquer, Padrao, Proprio };

// The exercise year of the context, converted on first need and kept.
class Exercicio
{
public:
    explicit Exercicio(const QString& mexer) : mexer_(mexer) {}

    int valor();
    // Whether the row covers the year. A row of every year reads nothing; `comoTexto` compares
    // the year's text with the bounds written as four digits.
    bool cobre(Anos anos, bool comoTexto = false);

private:
    QString mexer_;
    std::optional<int> valor_;
};

bool cobrePlano(Plano plano, const Contexto& contexto);

// The platform's text-to-integer conversion: leading blanks are skipped, then an optional sign
// and decimal digits; anything else (a trailing blank too) or a value out of range raises
// text::ConversionError.
std::int32_t inteiro32(const QString& texto);
std::int64_t inteiro64(const QString& texto);

// The text without the blanks and control characters around it.
QString apara(const QString& texto);

} // namespace regras
