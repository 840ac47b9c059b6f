/*
 * Turns a text of numbers, ranges, groups and set names into an ascending set of whole numbers. A
 * recursive-descent reader keeps one position in the text, and each grammar level calls the next
 * tighter one: plus and minus, then comma lists, then combinations with |, then a single group.
 * Each level hands back its values with a digit width, which | needs to place one group behind
 * another. A name is expanded by a nested reader over its own text. Values stay sorted and unique
 * at every level, because subtraction and lookup depend on it.
 */
#include "verification/RegrasFaixas.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace faixas {

namespace {

// Each year's set builds on the one before, so a change to S2022 also reaches S2026. The declared
// width makes a name usable after |: with width 3, {1}|S2022 starts at 1 * 1000 + 500 = 1500.
constexpr Nomeado kComuns[] = {
    {"S2022", 3,
     "500-501, 540-544, 550-553, 569-576, 599-604, 621-622, 631-636, 659-661, 665, 669, 700-711, "
     "715-718, 749-761, 799-803, 860-862, 869, 880, 898-899"},
    {"S2023", 3, "S2022 plus 502, 605, 662, 712-714, 719"},
    {"S2024", 3, "S2023 plus 503, 720-721"},
    {"S2025", 3, "S2024 plus 545, 747-748, 804"},
    {"S2026", 3, "S2025 plus 722"},
    {"K2022", 4,
     "1001-1002, 1070, 1111, 1121-1125, 1131-1132, 1141, 1151, 2111, 2121-2125, 2131-2132, "
     "2141, 2151, 3110, 3120"},
    {"K2023", 4, "K2022 plus 3210, 3220"},
    {"K2024", 4, "K2023 plus 1010, 3101, 3111, 3121, 3201-3202, 3211, 3221"},
    {"K2025", 4, "K2024 plus 2211, 3130, 3140, 5001"},
};

// A table never needs more; a larger set is a mistyped range.
constexpr std::size_t kMaximo = 1'000'000;
// Named sets refer to each other; deeper than this is a cycle.
constexpr int kProfundidade = 16;

// Values with the width they have as a group (0 when they differ or do not matter).
struct Parcial
{
    std::vector<std::int64_t> valores;
    int largura = 0;
};

void normaliza(std::vector<std::int64_t>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// The width survives only when both sides agree: 001 joined with 090 keeps 3, while 1 joined with
// 10 drops to 0 and can no longer stand after a |.
Parcial uniao(Parcial a, const Parcial& b)
{
    a.valores.insert(a.valores.end(), b.valores.begin(), b.valores.end());
    normaliza(a.valores);
    a.largura = a.largura == b.largura ? a.largura : 0;
    return a;
}

// std::set_difference needs both inputs sorted. The result stays sorted and keeps the width of the
// left side, whatever the right one has.
Parcial diferenca(const Parcial& a, const Parcial& b)
{
    Parcial r;
    std::set_difference(a.valores.begin(), a.valores.end(), b.valores.begin(), b.valores.end(),
                        std::back_inserter(r.valores));
    r.largura = a.largura;
    return r;
}

class Leitor
{
public:
    Leitor(std::string_view texto, std::span<const Nomeado> nomes, int profundidade)
        : texto_(texto), nomes_(nomes), profundidade_(profundidade)
    {
        // A name that refers to itself opens one more reader at each level, so the seventeenth
        // nested one raises here instead of recursing without end.
        if (profundidade_ > kProfundidade)
            falha("conjuntos nomeados em ciclo");
    }

    Parcial tudo()
    {
        Parcial r = expressao();
        pulaBrancos();
        // Leftover text, as in "1 2", is a fault of the table and must not pass as a shorter list.
        if (pos_ != texto_.size())
            falha("texto a mais");
        return r;
    }

private:
    [[noreturn]] void falha(const char* motivo) const
    {
        throw std::logic_error(std::string("lista de faixas inválida (") + motivo + ") em \"" +
                               std::string(texto_) + "\" na posição " + std::to_string(pos_));
    }

    void pulaBrancos()
    {
        while (pos_ < texto_.size() && texto_[pos_] == ' ')
            ++pos_;
    }

    // Skips blanks first, so pos_ stands on the returned character and a caller can step over it
    // with ++pos_. The end of the text reads as a null character, which matches no token.
    char atual()
    {
        pulaBrancos();
        return pos_ < texto_.size() ? texto_[pos_] : '\0';
    }

    static bool letra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool digito(char c) { return c >= '0' && c <= '9'; }

    std::string_view palavra()
    {
        pulaBrancos();
        const std::size_t inicio = pos_;
        // The hyphen belongs to a name, so CE-19 is read whole. Ranges are not affected: they
        // begin with a digit and go through numero().
        while (pos_ < texto_.size() &&
               (letra(texto_[pos_]) || digito(texto_[pos_]) || texto_[pos_] == '-'))
            ++pos_;
        return texto_.substr(inicio, pos_ - inicio);
    }

    bool palavraChave(std::string_view chave)
    {
        pulaBrancos();
        if (texto_.substr(pos_, chave.size()) != chave)
            return false;
        // The word must end here, otherwise a name such as plusA would be split into an operator
        // and a rest. On failure pos_ still stands before the word.
        const std::size_t fim = pos_ + chave.size();
        if (fim < texto_.size() && (letra(texto_[fim]) || digito(texto_[fim])))
            return false;
        pos_ = fim;
        return true;
    }

    // operand { ("plus" | "minus") operand }
    Parcial expressao()
    {
        // Both operators have the same rank and apply in written order: SF minus {601-604} plus
        // {245-246} removes first, then adds. An operand takes a whole comma list, so in "S2022
        // plus 502, 605" both numbers are added.
        Parcial r = operando();
        for (;;) {
            if (palavraChave("plus"))
                r = uniao(std::move(r), operando());
            else if (palavraChave("minus"))
                r = diferenca(r, operando());
            else
                return r;
        }
    }

    // composite { ("," | ";") composite }
    Parcial operando()
    {
        Parcial r = composto();
        while (atual() == ',' || atual() == ';') {
            ++pos_;
            r = uniao(std::move(r), composto());
        }
        return r;
    }

    // group { "|" group }
    Parcial composto()
    {
        Parcial r = grupo();
        while (atual() == '|') {
            ++pos_;
            const Parcial g = grupo();
            if (g.largura <= 0)
                falha("grupo sem largura fixa");
            // The factor shifts the left value by the width of the right group: 1 before 540 gives
            // 1 * 1000 + 540 = 1540, and 1540 before 1070 gives 1540 * 10000 + 1070 = 15401070.
            std::int64_t fator = 1;
            for (int i = 0; i < g.largura; ++i)
                fator *= 10;
            if (r.valores.size() * g.valores.size() > kMaximo)
                falha("combinações demais");
            Parcial c;
            for (std::int64_t v : r.valores)
                for (std::int64_t n : g.valores)
                    c.valores.push_back(v * fator + n);
            normaliza(c.valores);
            // The first group may lack a fixed width, since it is never shifted into; the
            // combination then has none either.
            c.largura = r.largura > 0 ? r.largura + g.largura : 0;
            r = std::move(c);
        }
        return r;
    }

    // "{" expression "}" | name | number [ "-" number ]
    Parcial grupo()
    {
        const char c = atual();
        if (c == '{') {
            ++pos_;
            Parcial r = expressao();
            if (atual() != '}')
                falha("falta }");
            ++pos_;
            return r;
        }
        if (letra(c))
            return nomeado(palavra());
        if (digito(c))
            return faixa();
        falha("esperado número, nome ou {");
    }

    Parcial nomeado(std::string_view nome)
    {
        if (nome == "plus" || nome == "minus")
            falha("operador sem operando");
        // The caller's names are searched first and so can replace a shared one. The width comes
        // from the table, not from the expanded values, so a name declared with 0 cannot follow a
        // |.
        for (std::span<const Nomeado> tabela : {nomes_, conjuntosComuns()})
            for (const Nomeado& n : tabela)
                if (n.nome == nome)
                    return {Leitor(n.expressao, nomes_, profundidade_ + 1).tudo().valores,
                            n.largura};
        falha("nome desconhecido");
    }

    std::string_view numero()
    {
        pulaBrancos();
        const std::size_t inicio = pos_;
        while (pos_ < texto_.size() && digito(texto_[pos_]))
            ++pos_;
        // Eighteen digits fit a 64-bit integer, so valor() needs no overflow check.
        if (pos_ == inicio || pos_ - inicio > 18)
            falha("número esperado");
        return texto_.substr(inicio, pos_ - inicio);
    }

    static std::int64_t valor(std::string_view digitos)
    {
        std::int64_t v = 0;
        for (char c : digitos)
            v = v * 10 + (c - '0');
        return v;
    }

    Parcial faixa()
    {
        const std::string_view de = numero();
        std::string_view ate = de;
        if (atual() == '-') {
            ++pos_;
            ate = numero();
        }
        const std::int64_t a = valor(de);
        const std::int64_t b = valor(ate);
        if (b < a || static_cast<std::size_t>(b - a) >= kMaximo)
            falha("faixa invertida ou grande demais");
        Parcial r;
        for (std::int64_t n = a; n <= b; ++n)
            r.valores.push_back(n);
        // 05-10 has width 2, but 5-10 has no single width and gets 0.
        r.largura = de.size() == ate.size() ? static_cast<int>(de.size()) : 0;
        return r;
    }

    std::string_view texto_;
    std::span<const Nomeado> nomes_;
    int profundidade_;
    std::size_t pos_ = 0;
};

} // namespace

Conjunto::Conjunto(std::vector<std::int64_t> valores) : valores_(std::move(valores))
{
    // The binary search in contem and the comparison of two sets rely on this order.
    normaliza(valores_);
}

bool Conjunto::contem(std::int64_t n) const
{
    return std::binary_search(valores_.begin(), valores_.end(), n);
}

std::span<const Nomeado> conjuntosComuns()
{
    return kComuns;
}

// Nothing is cached: each call reads the text and the names in it again, so a caller that asks
// often should keep the result.
Conjunto expande(std::string_view expressao, std::span<const Nomeado> nomes)
{
    return Conjunto(Leitor(expressao, nomes, 0).tudo().valores);
}

} // namespace faixas
