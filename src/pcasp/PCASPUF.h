#pragma once

#include <QString>

// The 27 federative units in alphabetical order of their abbreviations; every per-state table of
// the translation service has 27 entries in this order.
enum class TPCASPUF {
    UfAC,
    UfAL,
    UfAM,
    UfAP,
    UfBA,
    UfCE,
    UfDF,
    UfES,
    UfGO,
    UfMA,
    UfMG,
    UfMS,
    UfMT,
    UfPA,
    UfPB,
    UfPE,
    UfPI,
    UfPR,
    UfRJ,
    UfRN,
    UfRO,
    UfRR,
    UfRS,
    UfSC,
    UfSE,
    UfSP,
    UfTO
};

constexpr int kNumeroUFs = 27;

// The position (0 to 26) of the abbreviation, without regard to case; -1 when it is none.
int StrToPCASPUF(const QString& sigla);
// The unit of the abbreviation; a text that is none of the 27 is refused with a clear error.
TPCASPUF PCASPUFDeSigla(const QString& sigla);
QString SiglaPCASPUF(TPCASPUF uf);
// The characters '0' to '9' of the text, in order.
QString SomenteNumeros(const QString& text);
