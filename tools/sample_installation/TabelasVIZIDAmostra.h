#pragma once

#include <QString>

namespace amostra {

// Writes into the folder the VIZID code tables the generation reads, with every code the sample
// relates its records to: "VIZID_RECEITA_2024.XML" (revenue codes), "VIZID_RECEITA_IC_2024.XML"
// (the health revenues of the complementary information, per code and source) and
// "VIZID_DESPESA_2023.XML" (expense codes).
void escreveTabelasVIZID(const QString& pasta);

} // namespace amostra
