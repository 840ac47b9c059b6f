/*
 * Turns rule rows into a lookup table and judges one text with it. The constructor expands the
 * sets and binds the special tests once, so avalia only has to find the first row that fits the
 * state, chart and year. It hands that row to aplica, which settles empty and blank text first,
 * then the length, and only then runs the test. Conversion errors pass through to the caller.
 */
#include "verification/RegrasTabelaFonte.h"

#include "platform/text/Convert.h"

#include <stdexcept>
#include <string>

namespace fonterecurso {

namespace {

// Has to agree with the switch in aplica: a test that reads linha.conjunto but is missing here
// would search a set that was never expanded.
bool usaConjunto(Teste teste)
{
    return teste == Teste::Conjunto || teste == Teste::EntidadeOuConjunto ||
           teste == Teste::ZeroOuConjunto;
}

bool entidadeSingular(const regras::Contexto& contexto)
{
    // The callback may be unset, which counts as not singular.
    return contexto.entidadeSingularMG && contexto.entidadeSingularMG();
}

bool comprimentoAceito(const Comprimento& c, const QString& x)
{
    const qsizetype n = (c.aparado ? regras::apara(x) : x).size();
    switch (c.medida) {
    case Comprimento::Exato:
        return n == c.tamanho;
    case Comprimento::NoMinimo:
        return n >= c.tamanho;
    case Comprimento::NoMaximo:
        return n <= c.tamanho;
    case Comprimento::Nenhuma:
        break;
    }
    return true;
}

bool umDosTextos(std::string_view textos, const QString& x)
{
    // Entries are trimmed after the split, so "1, 2" yields "1" and "2"; x is compared as given.
    const QStringList lista = QString::fromLatin1(textos.data(), qsizetype(textos.size()))
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& t : lista)
        if (t.trimmed() == x)
            return true;
    return false;
}

bool estadoNaLista(std::string_view lista, const QString& uf)
{
    return !uf.isEmpty() && QString::fromLatin1(lista.data(), qsizetype(lista.size()))
                                .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                .contains(uf);
}

} // namespace

std::int64_t numero(const QString& x, Conversao conversao)
{
    switch (conversao) {
    case Conversao::Aparada:
        return regras::inteiro32(regras::apara(x));
    case Conversao::Exata64:
        return regras::inteiro64(x);
    case Conversao::Exata:
        break;
    }
    return regras::inteiro32(x);
}

TabelaFonte::TabelaFonte(std::span<const Regra> regras, std::span<const faixas::Nomeado> nomes,
                         std::span<const TesteEspecial> especiais,
                         std::string_view ufsSemLinhaInvalidas)
    : ufsSemLinhaInvalidas_(ufsSemLinhaInvalidas)
{
    for (const Regra& r : regras) {
        // Keeps a pointer to the row, not a copy, so the rows must outlive the table.
        Linha linha{&r, {}, nullptr};
        if (usaConjunto(r.teste))
            linha.conjunto = faixas::expande(r.conjunto, nomes);
        // For this test the conjunto field holds the name of a special test instead of a set.
        if (r.teste == Teste::Especial) {
            for (const TesteEspecial& e : especiais)
                if (e.nome == r.conjunto)
                    linha.especial = &e;
            // Failing here lets aplica use linha.especial without a null check.
            if (!linha.especial)
                throw std::logic_error("teste desconhecido: " + std::string(r.conjunto));
        }
        linhas_.push_back(std::move(linha));
    }
}

bool TabelaFonte::avalia(const regras::Contexto& contexto, const QString& x) const
{
    regras::Exercicio ano(contexto.mexer);
    bool estadoComRegras = false;
    for (const Linha& linha : linhas_) {
        const Regra& r = *linha.regra;
        if (contexto.uf != QLatin1String(r.uf.data(), qsizetype(r.uf.size())))
            continue;
        estadoComRegras = true;
        if (regras::cobrePlano(r.plano, contexto) && ano.cobre(r.anos, r.anoComoTexto))
            return aplica(linha, contexto, ano, x);
    }
    // A state with no rows at all is accepted even if it is on the list; the list only matters
    // when rows exist but none fits.
    return !(estadoComRegras && estadoNaLista(ufsSemLinhaInvalidas_, contexto.uf));
}

bool TabelaFonte::aplica(const Linha& linha, const regras::Contexto& contexto,
                         regras::Exercicio& ano, const QString& x) const
{
    const Regra& r = *linha.regra;
    if (x.isEmpty() || regras::apara(x).isEmpty()) {
        switch (x.isEmpty() ? r.vazio : r.branco) {
        case Celula::Valido:
            return true;
        case Celula::Invalido:
            return false;
        case Celula::EntidadeOuErro:
            if (entidadeSingular(contexto))
                return true;
            break;
        case Celula::Erro:
            break;
        }
        // Called for its exception, so empty text raises the same error as any other text that
        // does not convert.
        numero(x, r.conversao);
        // An empty or blank text never converts; this is not reached.
        throw text::ConversionError::invalidInteger(x);
    }

    // ZeroOuConjunto waits with the length until after conversion, so a zero of any length passes.
    if (r.teste != Teste::ZeroOuConjunto && !comprimentoAceito(r.comprimento, x))
        return r.comprimento.fora;
    switch (r.teste) {
    case Teste::Sempre:
        return true;
    case Teste::Nunca:
        return false;
    case Teste::Conjunto:
        return linha.conjunto.contem(numero(x, r.conversao));
    case Teste::EntidadeOuConjunto:
        // A singular entity passes before conversion, so even text that is not a number raises
        // nothing.
        return entidadeSingular(contexto) || linha.conjunto.contem(numero(x, r.conversao));
    case Teste::Textos:
        return umDosTextos(r.conjunto, x);
    case Teste::TextosAparados:
        return umDosTextos(r.conjunto, regras::apara(x));
    case Teste::ZeroOuConjunto: {
        const std::int64_t n = numero(x, r.conversao);
        if (n == 0)
            return true;
        return comprimentoAceito(r.comprimento, x) && linha.conjunto.contem(n);
    }
    case Teste::Especial:
        break;
    }
    return linha.especial->avalia(contexto, ano, x);
}

} // namespace fonterecurso
