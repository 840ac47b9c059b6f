/*
 * Converts between state abbreviations and TPCASPUF through one table, whose index is the enum's
 * value in both directions.
 */
#include "pcasp/PCASPUF.h"

#include "common/AppException.h"
#include "platform/text/Convert.h"

namespace {

// Must keep the enum's order, since positions are cast: MT is 12 in both.
constexpr const char* kSiglas[kNumeroUFs] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                             "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                             "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

} // namespace

int StrToPCASPUF(const QString& sigla)
{
    // Case is ignored but blanks are not: "sp" gives 25, " SP" gives -1.
    for (int i = 0; i < kNumeroUFs; ++i)
        if (sigla.compare(QLatin1String(kSiglas[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TPCASPUF PCASPUFDeSigla(const QString& sigla)
{
    const int position = StrToPCASPUF(sigla);
    if (position < 0)
        throw AppException(
            QStringLiteral("Estado \"%1\" não é uma unidade da federação válida.").arg(sigla));
    return static_cast<TPCASPUF>(position);
}

QString SiglaPCASPUF(TPCASPUF uf)
{
    // Indexes without a range check, so uf must be a declared enumerator.
    return QString::fromLatin1(kSiglas[static_cast<int>(uf)]);
}

QString SomenteNumeros(const QString& text)
{
    return text::digitsOnly(text);
}
