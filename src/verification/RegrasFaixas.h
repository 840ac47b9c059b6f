#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Sets of whole numbers written as the code lists of the state courts are published:
//
//   0-5, 9                          the numbers 0 to 5 and 9 ("," and ";" both join)
//   {1, 2}|{540-542}|{0000, 1070}   every combination of the groups, read as one decimal number;
//                                   each group has the width of its written digits
//   S2024 minus {503}               a named set, changed by "plus" and "minus" (left to right)
//   {1, 2, 9}|S2025                 a named set as a group, with the width it is defined with
//
// A text that does not follow the notation is a fault of the table that holds it and raises
// std::logic_error.
namespace faixas {

class Conjunto
{
public:
    Conjunto() = default;
    explicit Conjunto(std::vector<std::int64_t> valores);

    bool contem(std::int64_t n) const;
    std::size_t tamanho() const { return valores_.size(); }
    // In ascending order, without repetitions.
    const std::vector<std::int64_t>& valores() const { return valores_; }

    friend bool operator==(const Conjunto&, const Conjunto&) = default;

private:
    std::vector<std::int64_t> valores_;
};

// A set that other lists name; `largura` is the number of digits it takes as a group.
struct Nomeado
{
    std::string_view nome;
    int largura;
    std::string_view expressao;
};

// The sets that the rules of several states share: S2022 to S2026 (three-digit sources of the
// national treasury, valid from that year on) and K2022 to K2025 (four-digit complements).
std::span<const Nomeado> conjuntosComuns();

// Expands the notation. Names are looked up in `nomes`, then among the shared sets.
Conjunto expande(std::string_view expressao, std::span<const Nomeado> nomes = {});

} // namespace faixas
