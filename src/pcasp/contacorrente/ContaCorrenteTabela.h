#pragma once

#include "pcasp/contacorrente/ContaCorrente.h"

#include <limits>
#include <span>
#include <string_view>

// The rule tables of the current-account key columns: one table per state, one row per type
// and band of exercises, read by one engine.
namespace contacorrente {

// Markers in the text columns of a row.
inline constexpr std::string_view kPadrao = "@padrao";     // the key fields as CONDIA_TCE.<field>
inline constexpr std::string_view kComoS = "@comoS";       // the row's select list
inline constexpr std::string_view kSemAlias = "@semAlias"; // the select list without "AS name"
inline constexpr std::string_view kNenhum = "@nenhum";     // the row does not answer the mode

// Inside a text: the MG resource-source expression, joined in at every call.
inline constexpr std::string_view kFonte = "{FONTE}";

// Exercises from `de` to `ate`, both included.
struct Faixa
{
    int de;
    int ate;
};

inline constexpr Faixa kTodo{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
constexpr Faixa ate(int ano)
{
    return {kTodo.de, ano};
}
constexpr Faixa desde(int ano)
{
    return {ano, kTodo.ate};
}
constexpr Faixa entre(int de, int ate)
{
    return {de, ate};
}

// Where the exercise is compared as text with "2015": that text reads as 2015, any other as 0.
inline constexpr Faixa kExercicio2015{2015, 2015};
inline constexpr Faixa kOutroExercicio{0, 0};

struct Linha
{
    std::string_view tipos;  // "0", "10, 11, 15", "58-61"; "*" for every type
    Faixa exercicio;         // the exercises the row holds for
    std::string_view campos; // mode "A": the key fields in key order, separated by commas
    std::string_view select; // mode "S": a text, kPadrao or kNenhum
    std::string_view grupo;  // mode "G": a text, kComoS, kSemAlias or kNenhum
    std::string_view selectTce = kNenhum; // mode "TCES": a text, kComoS or kNenhum
    std::string_view grupoTce = kNenhum;  // mode "TCEG": a text, kSemAlias (of TCES) or kNenhum
    std::string_view modoExtra = {};      // a further mode answering a list ("AP", "A2")
    std::string_view camposExtra = {};    // its fields
};

enum class LeituraExercicio {
    PorTipo,       // as a whole number, only for a type whose rows differ by exercise
    PorTipoNoModo, // the same, and only in the modes "A", "S" and "G"
    PorModo,       // as a whole number, only where the answer of that mode differs by exercise
    SempreNumero,  // as a whole number at the start of every call
    Texto2015      // compared as text with "2015", never converted
};

struct Tabela
{
    std::span<const Linha> linhas;
    LeituraExercicio leitura = LeituraExercicio::PorTipo;
    std::span<const std::string_view> foraDoPadrao = {}; // key fields the standard list leaves out
    int vazioDesde = kTodo.ate; // from this exercise on every call starts from the empty text
};

// The answer of one table for a call, as CamposContaCorrenteTCE gives it: an invalid QVariant
// where the table assigns nothing.
QVariant responde(const Tabela& tabela, const ContaCorrenteContexto& contexto, int tipo,
                  const QString& modo);
// The same answer stored in `resultado`; where the table assigns nothing it keeps its value.
void atribui(const Tabela& tabela, const ContaCorrenteContexto& contexto, int tipo,
             const QString& modo, QVariant& resultado);

// The key of every state without a builder of its own.
extern const Tabela kTabelaPadrao;

// The builders, one per state with rules of its own (SP and GO share one), each over its state's
// table in a file of its own: the answer for the type and mode goes into the result, which keeps
// its value where the state assigns nothing.
using Construtor = void (*)(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                            QVariant& resultado);
void CamposContaCorrenteAC(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrenteAM(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrenteBA(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrenteMG(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrenteMS(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrenteMT(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrentePA(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrentePB(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrentePE(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrentePI(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrentePR(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrenteRO(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrenteRR(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrenteSE(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado);
void CamposContaCorrenteSPGO(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                             QVariant& resultado);

} // namespace contacorrente
