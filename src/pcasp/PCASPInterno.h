#pragma once

// Readers of the data packets the translation service's queries return; internal to src/pcasp.

#include "common/AppException.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DatabaseError.h"

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace pcasp {

// First column (or the named one) of the first row as text; empty without a row or a value.
inline QString firstText(const std::optional<ds::DataPacket>& packet,
                         const QString& column = QString())
{
    if (!packet || packet->rows.empty())
        return QString();
    size_t index = 0;
    if (!column.isEmpty()) {
        for (index = 0; index < packet->fields.size(); ++index)
            if (packet->fields[index].name.compare(column, Qt::CaseInsensitive) == 0)
                break;
        if (index == packet->fields.size())
            return QString();
    }
    const auto& values = packet->rows.front().values;
    return index < values.size() ? values[index].toString() : QString();
}

// Position of the named column (without regard to case); a packet without it raises the dataset
// layer's field-not-found error, as reading the field of an opened table would.
inline size_t columnIndex(const ds::DataPacket& packet, const QString& column)
{
    for (size_t index = 0; index < packet.fields.size(); ++index)
        if (packet.fields[index].name.compare(column, Qt::CaseInsensitive) == 0)
            return index;
    throw ds::DatabaseError(QStringLiteral("Field '%1' not found").arg(column));
}

// The named column of the row as text: the column must exist; a row beyond the last, or a null,
// reads as empty.
inline QString columnText(const ds::DataPacket& packet, const QString& column, size_t row = 0)
{
    const size_t index = columnIndex(packet, column);
    if (row >= packet.rows.size())
        return QString();
    const auto& values = packet.rows[row].values;
    return index < values.size() ? values[index].toString() : QString();
}

// A table alias written into SQL text: only a plain SQL identifier is accepted, so that no
// caller's text can change what the statement does.
inline const QString& aliasSql(const QString& alias)
{
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!identificador.match(alias).hasMatch())
        throw AppException(QStringLiteral("Apelido de tabela inválido: \"%1\"").arg(alias));
    return alias;
}

} // namespace pcasp
