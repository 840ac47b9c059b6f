#pragma once

#include "platform/text/Convert.h"
#include "verification/RegrasContexto.h"

#include <gtest/gtest.h>

#include <ostream>

// A case of a registry rule: the entity's state and exercise, the code as passed and the
// verdict, where a conversion failure is a verdict of its own.
enum class Veredito { Valido, Invalido, Erro };
constexpr Veredito V = Veredito::Valido;
constexpr Veredito F = Veredito::Invalido;
constexpr Veredito ERRO = Veredito::Erro;

struct CasoRegra
{
    const char* uf;
    const char* ano;
    const char* x;
    Veredito esperado;
    bool planoPadrao = false;
    // Whether the entity is the one MG singles out.
    bool entidadeMG = false;
};

inline void PrintTo(const CasoRegra& c, std::ostream* os)
{
    *os << c.uf << " " << c.ano << " [" << c.x << "]" << (c.planoPadrao ? " plano padrão" : "")
        << (c.entidadeMG ? " entidade MG" : "");
}

// Only the MG rules may ask whether the entity is the singled-out one.
inline regras::Contexto contextoDo(const CasoRegra& c)
{
    return {QString::fromUtf8(c.uf), QString::fromUtf8(c.ano), c.planoPadrao, [c] {
                EXPECT_STREQ(c.uf, "MG") << "entity asked outside MG";
                return c.entidadeMG;
            }};
}

template <typename Regra> Veredito vereditoDe(Regra&& regra)
{
    try {
        return regra() ? V : F;
    } catch (const text::ConversionError&) {
        return ERRO;
    }
}

inline const char* nomeDo(Veredito v)
{
    return v == V ? "válido" : v == F ? "inválido" : "erro de conversão";
}
inline void PrintTo(Veredito v, std::ostream* os)
{
    *os << nomeDo(v);
}
