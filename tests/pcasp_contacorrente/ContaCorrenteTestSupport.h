#pragma once

#include "pcasp/contacorrente/ContaCorrente.h"

#include <QStringList>

#include <set>
#include <string>

namespace contacorrentetest {

inline QVariant campos(const char* uf, const char* exercicio, int tipo, const char* modo,
                       const QString& fonte = {})
{
    const ContaCorrenteContexto contexto{QString::fromLatin1(uf), QString::fromLatin1(exercicio),
                                         fonte};
    return CamposContaCorrenteTCE(contexto, tipo, QString::fromLatin1(modo));
}

// An answer as a case row writes it: "<nada>" when unassigned, a list in brackets, a text as is.
inline std::string mostra(const QVariant& valor)
{
    if (!valor.isValid())
        return "<nada>";
    if (valor.typeId() == QMetaType::QStringList)
        return ("[" + valor.toStringList().join(QStringLiteral(", ")) + "]").toStdString();
    return valor.toString().toStdString();
}

// The type numbers a test probes: every number a table could know and a few around them.
inline constexpr int kMenorTipo = -3;
inline constexpr int kMaiorTipo = 130;

// "0-15, 17, 18" as a set; "*" is every probed number.
inline std::set<int> tipos(const char* faixas)
{
    std::set<int> resultado;
    for (const QString& item : QString::fromLatin1(faixas).split(QLatin1Char(','))) {
        const QString parte = item.trimmed();
        if (parte.isEmpty())
            continue;
        if (parte == QLatin1String("*")) {
            for (int t = kMenorTipo; t <= kMaiorTipo; ++t)
                resultado.insert(t);
            continue;
        }
        const QStringList limites = parte.split(QLatin1Char('-'));
        const int de = limites.front().toInt();
        const int ate = limites.back().toInt();
        for (int t = de; t <= ate; ++t)
            resultado.insert(t);
    }
    return resultado;
}

} // namespace contacorrentetest
