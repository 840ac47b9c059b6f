/*
 * Decides whether a rule covers an exercise and a plan, and converts or trims text for such rules.
 * Exercicio holds the year as text and converts it through inteiro32 only when a comparison needs
 * the number.
 */
#include "verification/RegrasContexto.h"

#include "platform/text/Convert.h"

namespace regras {

namespace {

bool branco(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The shared converter skips blanks at both ends; the conversion these rules follow accepts
// them only in front.
void recusaBrancoFinal(const QString& texto)
{
    if (!texto.isEmpty() && branco(texto.back()))
        throw text::ConversionError::invalidInteger(texto);
}

} // namespace

int Exercicio::valor()
{
    // A conversion that throws stores nothing, so the next call tries again.
    if (!valor_)
        valor_ = inteiro32(mexer_);
    return *valor_;
}

bool Exercicio::cobre(Anos anos, bool comoTexto)
{
    // Fully open ranges return before any conversion, so even non-numeric text is covered.
    if (anos.de == kSempreAntes && anos.ate == kSempreDepois)
        return true;
    // Compares character by character without converting: "999" ranks above "2022".
    if (comoTexto)
        return (anos.de == kSempreAntes || mexer_ >= QString::number(anos.de)) &&
               (anos.ate == kSempreDepois || mexer_ <= QString::number(anos.ate));
    const int ano = valor();
    return anos.de <= ano && ano <= anos.ate;
}

bool cobrePlano(Plano plano, const Contexto& contexto)
{
    switch (plano) {
    case Plano::Padrao:
        return contexto.utilizaPlanoPadrao;
    case Plano::Proprio:
        return !contexto.utilizaPlanoPadrao;
    case Plano::Qualquer:
        break;
    }
    return true;
}

std::int32_t inteiro32(const QString& texto)
{
    recusaBrancoFinal(texto);
    return text::toInt32(texto);
}

std::int64_t inteiro64(const QString& texto)
{
    recusaBrancoFinal(texto);
    return text::toInt64(texto);
}

QString apara(const QString& texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    // Control characters up to U+0020 go too; all-blank text ends with inicio == fim, giving an
    // empty result.
    while (inicio < fim && texto[inicio].unicode() <= u' ')
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

} // namespace regras
