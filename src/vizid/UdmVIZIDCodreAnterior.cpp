// Revenue codes of the current revenue classification and the codes of the previous one.

#include "vizid/UdmVIZID.h"

#include <QLatin1StringView>
#include <QStringView>

namespace {

// A key is compared with the start of the code, on the key's own length (the six keys
// 1321.0n.0.1 have 11 characters, the others 14). The first key that matches decides.
//
// Only the codes whose previous code is known are listed; every other code of the current
// classification, like any code that matches no key, comes back unchanged.
struct CodreAnterior
{
    const char* chave;
    const char* anterior;
};

constexpr CodreAnterior kCodresAnteriores[] = {
    {"1112.50.0.1.00", "1118.01.1.1"}, {"1112.50.0.2.00", "1118.01.1.2"},
    {"1112.50.0.3.00", "1118.01.1.3"}, {"1112.50.0.4.00", "1118.01.1.4"},
    {"1112.50.0.5.00", "1118.01.1.5"}, {"1112.50.0.6.00", "1118.01.1.6"},
    {"1112.50.0.7.00", "1118.01.1.7"}, {"1112.50.0.8.00", "1118.01.1.8"},
    {"1113.01.0.1.00", "1113.01.1.1"}, {"1113.02.0.1.00", "1113.01.1.1"},
    {"1113.03.1.1.01", "1113.03.1.1"}, {"1113.03.1.2.00", "1113.01.1.1"},
    {"1121.01.0.1.00", "1128.01.9.0"}, {"1121.01.0.2.00", "1128.01.9.0"},
    {"1321.01.0.1", "1321.00.1.0"},    {"1321.02.0.1", "1321.00.2.0"},
    {"1321.03.0.1", "1321.00.3.0"},    {"1321.04.0.1", "1321.00.4.0"},
    {"1321.05.0.1", "1321.00.5.0"},    {"1321.06.0.1", "1321.00.6.0"},
    {"1714.52.0.1.00", "1718.05.3.1"}, {"1714.52.0.1.01", "1718.05.3.1"},
    {"1714.52.0.1.02", "1718.05.3.1"}, {"1714.52.0.1.03", "1718.05.3.1"},
    {"1714.52.0.1.04", "1718.05.3.1"}, {"1714.52.0.1.05", "1718.05.3.1"},
    {"1714.52.0.1.06", "1718.05.3.1"}, {"1715.50.0.1.00", "1718.09.1.1"},
    {"1715.51.0.1.00", "1718.09.1.1"}, {"1715.52.0.1.00", "1718.09.1.1"},
    {"2429.99.0.1.00", "2428.99.0.0"}, {"7215.02.1.1.00", "7218.03.1.1"},
    {"7215.02.1.2.00", "7218.03.1.2"}, {"9510.00.0.0.00", "9718.01.2.1"},
};

} // namespace

QString TdmVIZID::RETORNA_CODRE_ANTERIOR(const QString& CODRE)
{
    const QStringView codigo(CODRE);
    for (const CodreAnterior& linha : kCodresAnteriores) {
        const QLatin1StringView chave(linha.chave);
        if (codigo.size() >= chave.size() && codigo.left(chave.size()) == chave)
            return QString::fromLatin1(linha.anterior);
    }
    return CODRE;
}
