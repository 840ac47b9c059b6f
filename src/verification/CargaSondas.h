#pragma once

#include "data/TClientDataSet.h"
#include "platform/text/Convert.h"
#include "verification/Carga.h"

#include <QStringList>

// A pass over the stored codes that several state sections share.

namespace carga {

// Rewrites every stored source group as a whole number zero-padded to at least `digitos`
// digits (1: no padding; "01" becomes "1"), with kind "1" where it has none, and saves the pass
// at once. A group that is no number fails the whole pass.
inline void normalizaGrupos(Carga& c, int digitos)
{
    c.abre(QStringLiteral("select * from fongrupo"), QString(), true);
    TClientDataSet& grupos = c.trabalho();
    try {
        for (grupos.first(); !grupos.eof(); grupos.next()) {
            grupos.edit();
            const int grupo = text::toInt32(grupos.value(QStringLiteral("FONGRUPO")).toString());
            grupos.setValue(QStringLiteral("FONGRUPO"),
                            QStringLiteral("%1").arg(grupo, digitos, 10, QLatin1Char('0')));
            if (grupos.value(QStringLiteral("FONTIPO")).toString().isEmpty())
                grupos.setValue(QStringLiteral("FONTIPO"), QStringLiteral("1"));
            grupos.post();
        }
    } catch (const std::exception&) {
        if (grupos.state() != ds::DataSetState::Browse)
            grupos.cancel();
        grupos.cancelUpdates();
        throw;
    }
    c.salvaPassagem(grupos);
}

} // namespace carga
