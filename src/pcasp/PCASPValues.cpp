#include "pcasp/PCASPValues.h"

#include "platform/text/Convert.h"

#include <QStringList>

#include <stdexcept>

namespace {

// Default sub-detail suffix, in the order of TPCASPUF.
constexpr const char* kSubdesdobroPadrao[kNumeroUFs] = {
    "00",       // AC
    "00000000", // AL
    "00",       // AM
    "00",       // AP
    "00",       // BA
    "00",       // CE
    "00",       // DF
    "00",       // ES
    "00",       // GO
    "00",       // MA
    "00",       // MG
    "00",       // MS
    "0000",     // MT
    "0000",     // PA
    "00",       // PB
    "00",       // PE
    "00",       // PI
    "0000",     // PR
    "00",       // RJ
    "00",       // RN
    "000000",   // RO
    "00",       // RR
    "000000",   // RS
    "00",       // SC
    "00",       // SE
    "00",       // SP
    "00000000", // TO
};

// Digits kept of the undotted revenue code: before 2018, 2018, 2019-2020, 2021 on.
struct CodreCut
{
    int bands[4];
};

constexpr CodreCut kCodreCuts[kNumeroUFs] = {
    {{8, 10, 10, 10}},  // AC
    {{16, 14, 14, 14}}, // AL
    {{8, 8, 8, 8}},     // AM
    {{8, 8, 8, 8}},     // AP
    {{8, 12, 12, 12}},  // BA
    {{8, 10, 10, 10}},  // CE
    {{8, 8, 8, 8}},     // DF
    {{8, 8, 8, 8}},     // ES
    {{8, 8, 8, 8}},     // GO
    {{8, 8, 8, 10}},    // MA
    {{8, 8, 8, 8}},     // MG
    {{8, 8, 8, 12}},    // MS
    {{10, 14, 14, 14}}, // MT
    {{10, 10, 10, 10}}, // PA
    {{8, 8, 8, 8}},     // PB
    {{8, 8, 8, 8}},     // PE
    {{8, 8, 8, 8}},     // PI
    {{12, 14, 14, 14}}, // PR
    {{8, 8, 10, 10}},   // RJ
    {{8, 10, 10, 10}},  // RN
    {{14, 14, 14, 14}}, // RO
    {{8, 8, 8, 8}},     // RR
    {{14, 14, 14, 14}}, // RS
    {{8, 8, 8, 8}},     // SC
    {{8, 8, 8, 8}},     // SE
    {{8, 8, 10, 10}},   // SP
    {{16, 16, 16, 16}}, // TO
};

int bandOf(int year)
{
    if (year >= 2021)
        return 3;
    if (year >= 2019)
        return 2;
    if (year == 2018)
        return 1;
    return 0;
}

// Splits at the dots the way the platform's non-strict delimited text does: blanks also split,
// blanks around a part are dropped, a double quote starts a quoted part.
QStringList splitCode(const QString& value)
{
    QStringList parts;
    const qsizetype n = value.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && value[i] <= QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString part;
        if (value[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (value[i] == QLatin1Char('"')) {
                    if (i + 1 < n && value[i + 1] == QLatin1Char('"')) {
                        part += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += value[i++];
            }
        }
        while (i < n && value[i] > QLatin1Char(' ') && value[i] != QLatin1Char('.'))
            part += value[i++];
        parts << part;
        skipBlanks();
        if (i < n && value[i] == QLatin1Char('.')) {
            ++i;
            skipBlanks();
            if (i == n)
                parts << QString(); // a final dot leaves an empty part
        }
    }
    return parts;
}

} // namespace

TCatec::TCatec(const QString& value)
{
    if (value.isEmpty())
        return;
    const QStringList parts = splitCode(value);
    if (parts.isEmpty())
        throw std::out_of_range("List index out of bounds (0)");
    QString* targets[] = {&Categoria, &Grupo, &Modalidade, &Elemento, &Desdobro};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i < 5)
            *targets[i] = parts[i];
        else
            Subdesdobro += parts[i];
    }
}

QString TCatec::ToString() const
{
    QString code = Categoria + QLatin1Char('.') + Grupo + QLatin1Char('.') + Modalidade +
                   QLatin1Char('.') + Elemento;
    if (!Desdobro.isEmpty())
        code += QLatin1Char('.') + Desdobro;
    if (!Subdesdobro.isEmpty())
        code += QLatin1Char('.') + Subdesdobro;
    return code;
}

QString TCatec::ToString(TPCASPUF uf, const QString& /*exercicio*/) const
{
    return Categoria + Grupo + Modalidade + Elemento + Desdobro +
           (Subdesdobro.isEmpty() ? SubdesdobroPadrao(uf) : Subdesdobro);
}

QString SubdesdobroPadrao(TPCASPUF uf)
{
    return QString::fromLatin1(kSubdesdobroPadrao[static_cast<int>(uf)]);
}

QString TCodre::ToString(TPCASPUF uf, const QString& exercicio) const
{
    const int band = bandOf(text::toInt32(exercicio));
    const int length = kCodreCuts[static_cast<int>(uf)].bands[band];
    return QString(Codre).remove(QLatin1Char('.')).left(length);
}
