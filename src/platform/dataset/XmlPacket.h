#pragma once

// XML data packets, the file form of a client dataset:
//
//   <?xml version="1.0" standalone="yes"?>
//   <DATAPACKET Version="2.0">
//     <METADATA>
//       <FIELDS><FIELD attrname="CODIGO" fieldtype="string" WIDTH="30"/> ...</FIELDS>
//       <PARAMS CHANGE_LOG="1 0 4"/>
//     </METADATA>
//     <ROWDATA><ROW RowState="4" CODIGO="..."/> ...</ROWDATA>
//   </DATAPACKET>
//
// Field types: "string" (WIDTH characters), "i4", "i8", "r8", "fixed" (WIDTH digits, DECIMALS),
// "boolean" (TRUE/FALSE), "date" (yyyymmdd), "time" (hh:mm:sszzz), "dateTime"
// (yyyymmddThh:mm:sszzz), "bin.hex" with SUBTYPE "Text" (a text) or "Binary" (base 64); read
// also: "i2" as i4, "string.uni" (WIDTH in bytes, two a character). A FIELD may say
// required="true" and readonly="true".
//
// Each field of a row is an attribute named after it; a missing attribute is null, an empty one
// an empty text. RowState tells a row of the change log: 4 inserted, 2 deleted, 1 the original
// values of a modified row, followed by the row with its new values, 8. CHANGE_LOG lists the
// changes in their order as triples: row number in ROWDATA (1-based), the row number of its
// original (0 when none) and its RowState.
//
// Without an encoding declaration the bytes are Windows-1252; a declared encoding is honoured.
// Written packets have no declaration: their bytes are Windows-1252, with any other character as
// a character reference.

#include "platform/dataset/DataPacket.h"

#include <QByteArray>
#include <QString>

namespace ds {

// Reads a whole packet; any fault throws DatabaseError naming the source and nothing is kept.
DataPacket parsePacket(const QByteArray& bytes, const QString& source);
DataPacket readPacketFile(const QString& path);

QByteArray serializePacket(const DataPacket& packet);
// Replaces the file as a whole (written aside, then renamed).
void writePacketFile(const DataPacket& packet, const QString& path);

} // namespace ds
