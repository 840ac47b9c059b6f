/*
 * Converts between Qt variants and the binary messages that Firebird exchanges with a statement.
 * On the way in, shapeOf chooses a wire type from each value, and InputMessage::build turns those
 * choices into message metadata and then fills the buffer. On the way out, describe maps output
 * metadata to columns and readValue decodes one field of a fetched buffer. Blob fields hold only
 * an id in the message, so their content travels separately through writeBlob and readBlob, which
 * need the attachment and a running transaction.
 */
#include "platform/db/Values.h"

#include "platform/db/Engine.h"
#include "platform/text/Decimal.h"
#include "platform/text/Win1252.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>

namespace fb::detail {

namespace {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUnicodeFss = 3;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kBlobSegment = 32 * 1024;

// The widest a character can be in the set, used to turn a byte length into characters: 40 bytes
// of UTF-8 column give 10. Other sets count as one byte a character.
unsigned bytesPerChar(unsigned charset)
{
    switch (charset) {
    case kCharsetUtf8:
        return 4;
    case kCharsetUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

// Text without a character set carries no hint of its encoding and is read as Windows-1252; any
// other set is taken to arrive as UTF-8.
QString decodeText(const char* bytes, qsizetype length, unsigned charset)
{
    if (charset == kCharsetNone)
        return text::fromWin1252(QByteArrayView(bytes, length));
    return QString::fromUtf8(bytes, length);
}

// Creates the blob in the given transaction and returns the id to place in the message. The
// statement that uses the id should run in that same transaction.
ISC_QUAD writeBlob(Firebird::ThrowStatusWrapper* status, Firebird::IAttachment* attachment,
                   Firebird::ITransaction* transaction, const QByteArray& bytes)
{
    ISC_QUAD id{};
    Firebird::IBlob* blob = attachment->createBlob(status, transaction, &id, 0, nullptr);
    try {
        // Content goes out in pieces of at most 32768 bytes: 70000 bytes make 32768, 32768 and
        // 4464. Empty content skips the loop and leaves an empty blob, not a NULL.
        for (qsizetype at = 0; at < bytes.size(); at += kBlobSegment) {
            const auto chunk =
                static_cast<unsigned>(std::min<qsizetype>(kBlobSegment, bytes.size() - at));
            blob->putSegment(status, chunk, bytes.constData() + at);
        }
        blob->close(status);
    } catch (...) {
        // A successful close gives up the interface, so it is released by hand only when something
        // threw before that.
        blob->release();
        throw;
    }
    return id;
}

QByteArray readBlob(Firebird::ThrowStatusWrapper* status, Firebird::IAttachment* attachment,
                    Firebird::ITransaction* transaction, ISC_QUAD id)
{
    QByteArray bytes;
    Firebird::IBlob* blob = attachment->openBlob(status, transaction, &id, 0, nullptr);
    try {
        char segment[kBlobSegment];
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(status, sizeof segment, segment, &got);
            // Only "no data" ends the loop. A segment longer than the buffer comes back in parts
            // with another result code, and each part is appended just the same.
            if (result == Firebird::IStatus::RESULT_NO_DATA)
                break;
            bytes.append(segment, got);
        }
        blob->close(status);
    } catch (...) {
        blob->release();
        throw;
    }
    return bytes;
}

ISC_DATE encodeDate(QDate date)
{
    return util()->encodeDate(static_cast<unsigned>(date.year()),
                              static_cast<unsigned>(date.month()),
                              static_cast<unsigned>(date.day()));
}

// The engine counts time in ten-thousandths of a second, hence the factor: 250 ms is passed as
// 2500.
ISC_TIME encodeTime(QTime time)
{
    return util()->encodeTime(
        static_cast<unsigned>(time.hour()), static_cast<unsigned>(time.minute()),
        static_cast<unsigned>(time.second()), static_cast<unsigned>(time.msec() * 10));
}

QDate decodeDate(ISC_DATE value)
{
    unsigned year = 0, month = 0, day = 0;
    util()->decodeDate(value, &year, &month, &day);
    return QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

QTime decodeTime(ISC_TIME value)
{
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    util()->decodeTime(value, &hours, &minutes, &seconds, &fractions);
    // Digits finer than a millisecond are cut off, not rounded: 2509 ten-thousandths become 250
    // ms.
    return QTime(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds),
                 static_cast<int>(fractions / 10));
}

// The wire form chosen for one bound value.
struct Shape
{
    Shape(unsigned type, unsigned length, int scale = 0, unsigned charset = 0,
          QByteArray bytes = {})
        : type(type), length(length), scale(scale), charset(charset), bytes(std::move(bytes))
    {
    }
    unsigned type;
    unsigned length;
    int scale;
    unsigned charset;
    QByteArray bytes; // text or blob content
};

// The value's own type decides the wire form and the engine converts it to the declared type. The
// declaration matters in two cases: a null keeps the declared type and length, and text or bytes
// meant for a blob are sent as one.
Shape shapeOf(const QVariant& value, unsigned declaredType, unsigned declaredLength)
{
    const bool toBlob = declaredType == SQL_BLOB;
    if (value.isNull())
        return {declaredType, declaredLength};
    const int id = value.typeId();
    if (id == qMetaTypeId<text::Decimal>()) {
        const auto d = value.value<text::Decimal>();
        // The engine's scale is a negative power of ten: 12.34 is sent as the integer 1234 with
        // scale -2, so no digit passes through floating point.
        return {SQL_INT64, 8, -d.scale()};
    }
    switch (id) {
    case QMetaType::Bool:
        return {SQL_BOOLEAN, 1};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return {SQL_INT64, 8};
    case QMetaType::Double:
    case QMetaType::Float:
        return {SQL_DOUBLE, 8};
    case QMetaType::QDate:
        return {SQL_TYPE_DATE, 4};
    case QMetaType::QTime:
        return {SQL_TYPE_TIME, 4};
    case QMetaType::QDateTime:
        return {SQL_TIMESTAMP, 8};
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        if (toBlob)
            return {SQL_BLOB, 8, 0, 0, bytes};
        // The length is that of this value, not of the target column. An empty value still
        // declares one byte of room, while its length prefix says 0.
        return {SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(bytes.size(), 1)), 0,
                kCharsetOctets, bytes};
    }
    // Strings land here, and so does any type not listed above, by way of its string form.
    default: {
        const QByteArray bytes = value.toString().toUtf8();
        if (toBlob)
            return {SQL_BLOB, 8, 0, kCharsetUtf8, bytes};
        return {SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(bytes.size(), 1)), 0,
                kCharsetUtf8, bytes};
    }
    }
}

// Copying bytes avoids casting the buffer to a T pointer, which would break the aliasing rules and
// might be misaligned; get does the same for reading.
template <class T> void put(unsigned char* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

template <class T> T get(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

InputMessage::~InputMessage()
{
    release(metadata_);
}

// Works in two passes, because field offsets are known only once the final metadata exists: the
// first fixes each parameter's type and length, the second writes the values. The transaction is
// needed for blob parameters, whose content is written during the second pass.
void InputMessage::build(Firebird::ThrowStatusWrapper* status, Firebird::IAttachment* attachment,
                         Firebird::ITransaction* transaction, Firebird::IMessageMetadata* declared,
                         const std::vector<QVariant>& values)
{
    // Drops the result of an earlier build, so the object can be used again.
    release(metadata_);
    buffer_.clear();
    const unsigned count = declared->getCount(status);
    if (count != values.size())
        throw Error(QStringLiteral("A instrução espera %1 parâmetros e recebeu %2.")
                        .arg(count)
                        .arg(values.size()));
    // Without parameters there is no message: metadata_ and the buffer stay empty.
    if (count == 0)
        return;

    std::vector<Shape> shapes;
    // The builder starts as a copy of the declared layout, so parameters that are not overridden
    // below keep their declared form.
    Firebird::IMetadataBuilder* builder = declared->getBuilder(status);
    try {
        for (unsigned i = 0; i < count; ++i) {
            const unsigned declaredType = declared->getType(status, i);
            Shape shape = shapeOf(values[i], declaredType, declared->getLength(status, i));
            // Nulls and blobs keep the declaration: a null has no value to take a type from, and a
            // blob parameter is already declared as one.
            if (!values[i].isNull() && shape.type != SQL_BLOB) {
                builder->setType(status, i, shape.type);
                builder->setLength(status, i, shape.length);
                builder->setScale(status, i, shape.scale);
                if (shape.type == SQL_VARYING)
                    builder->setCharSet(status, i, shape.charset);
            }
            // Kept for the second pass, which needs the type and the already encoded bytes.
            shapes.push_back(std::move(shape));
        }
        metadata_ = builder->getMetadata(status);
    } catch (...) {
        builder->release();
        throw;
    }
    builder->release();

    buffer_.assign(metadata_->getMessageLength(status), 0);
    for (unsigned i = 0; i < count; ++i) {
        unsigned char* at = buffer_.data() + metadata_->getOffset(status, i);
        // The null flag is a separate short in the message: -1 marks NULL, 0 a value. For a NULL
        // the data area is left zeroed.
        put<ISC_SHORT>(buffer_.data() + metadata_->getNullOffset(status, i),
                       values[i].isNull() ? -1 : 0);
        if (values[i].isNull())
            continue;
        const QVariant& value = values[i];
        const Shape& shape = shapes[i];
        switch (shape.type) {
        case SQL_INT64:
            if (value.typeId() == qMetaTypeId<text::Decimal>())
                put<ISC_INT64>(at, value.value<text::Decimal>().units());
            else
                put<ISC_INT64>(at, value.toLongLong());
            break;
        case SQL_DOUBLE:
            put<double>(at, value.toDouble());
            break;
        case SQL_BOOLEAN:
            put<FB_BOOLEAN>(at, value.toBool() ? FB_TRUE : FB_FALSE);
            break;
        case SQL_TYPE_DATE:
            put<ISC_DATE>(at, encodeDate(value.toDate()));
            break;
        case SQL_TYPE_TIME:
            put<ISC_TIME>(at, encodeTime(value.toTime()));
            break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = value.toDateTime();
            put<ISC_TIMESTAMP>(at, ISC_TIMESTAMP{encodeDate(dt.date()), encodeTime(dt.time())});
            break;
        }
        case SQL_VARYING:
            // A varying field is a two-byte length followed by the bytes, so "abc" takes 5 bytes,
            // the first two holding 3.
            put<ISC_USHORT>(at, static_cast<ISC_USHORT>(shape.bytes.size()));
            std::memcpy(at + sizeof(ISC_USHORT), shape.bytes.constData(),
                        static_cast<size_t>(shape.bytes.size()));
            break;
        case SQL_BLOB:
            // Only the id of the freshly written blob goes into the message.
            put<ISC_QUAD>(at, writeBlob(status, attachment, transaction, shape.bytes));
            break;
        default:
            break;
        }
    }
}

// Turns the select list into columns in the engine's order, so an index here is also the field
// index that readValue takes. An unknown type throws, which makes preparing the statement fail
// instead of a later fetch.
std::vector<Column> describe(Firebird::ThrowStatusWrapper* status,
                             Firebird::IMessageMetadata* metadata)
{
    std::vector<Column> columns;
    const unsigned count = metadata->getCount(status);
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        c.name = QString::fromUtf8(metadata->getAlias(status, i));
        c.field = QString::fromUtf8(metadata->getField(status, i));
        c.relation = QString::fromUtf8(metadata->getRelation(status, i));
        // A column without a label falls back to its field name; when both are missing the name
        // stays empty and only the position identifies it.
        if (c.name.isEmpty())
            c.name = c.field;
        c.nullable = metadata->isNullable(status, i);
        const unsigned type = metadata->getType(status, i);
        const unsigned length = metadata->getLength(status, i);
        const int scale = metadata->getScale(status, i);
        const unsigned charset = metadata->getCharSet(status, i);
        // Bytes by default; the text case below replaces this with a count of characters.
        c.size = static_cast<int>(length);
        switch (type) {
        case SQL_TEXT:
        case SQL_VARYING:
            c.type = charset == kCharsetOctets ? FieldType::Octets
                     : type == SQL_TEXT        ? FieldType::Char
                                               : FieldType::VarChar;
            // A CHAR(10) in UTF-8 is reported as 40 bytes and becomes 10.
            c.size = static_cast<int>(length / bytesPerChar(charset));
            break;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Scaled numbers are stored as integers with a negative scale, so a NUMERIC with two
            // decimals arrives with scale -2 and is shown as Numeric with scale 2. The storage
            // width matters only when there is no scale.
            c.type = scale < 0           ? FieldType::Numeric
                     : type == SQL_SHORT ? FieldType::SmallInt
                     : type == SQL_LONG  ? FieldType::Integer
                                         : FieldType::BigInt;
            c.scale = -scale;
            break;
        case SQL_FLOAT:
            c.type = FieldType::Float;
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.type = FieldType::Double;
            break;
        case SQL_TYPE_DATE:
            c.type = FieldType::Date;
            break;
        case SQL_TYPE_TIME:
            c.type = FieldType::Time;
            break;
        case SQL_TIMESTAMP:
            c.type = FieldType::Timestamp;
            break;
        case SQL_BOOLEAN:
            c.type = FieldType::Boolean;
            break;
        case SQL_BLOB:
            // Subtype 1 is the engine's text blob; other subtypes are handled as raw bytes.
            c.type =
                metadata->getSubType(status, i) == 1 ? FieldType::TextBlob : FieldType::BinaryBlob;
            break;
        default:
            throw Error(
                QStringLiteral("Tipo de coluna %1 não suportado (%2).").arg(type).arg(c.name));
        }
        columns.push_back(std::move(c));
    }
    return columns;
}

// Decodes one field using the same metadata the buffer was fetched with, as the offsets come from
// it. The result owns its data, so it stays valid when the buffer is reused for the next row.
QVariant readValue(Firebird::ThrowStatusWrapper* status, Firebird::IAttachment* attachment,
                   Firebird::ITransaction* transaction, Firebird::IMessageMetadata* metadata,
                   unsigned index, const unsigned char* buffer)
{
    // Tested before the data is touched: a NULL gives an invalid QVariant, whatever the column
    // type.
    if (get<ISC_SHORT>(buffer + metadata->getNullOffset(status, index)) != 0)
        return QVariant();
    const unsigned char* at = buffer + metadata->getOffset(status, index);
    const unsigned type = metadata->getType(status, index);
    const int scale = metadata->getScale(status, index);
    const unsigned charset = metadata->getCharSet(status, index);
    switch (type) {
    case SQL_TEXT: {
        const auto length = static_cast<qsizetype>(metadata->getLength(status, index));
        const char* bytes = reinterpret_cast<const char*>(at);
        // Binary data is returned at full length, since a trailing 0x20 may be part of the value.
        if (charset == kCharsetOctets)
            return QByteArray(bytes, length);
        // CHAR values come padded (to four bytes a character in UTF8): drop the padding.
        qsizetype end = length;
        while (end > 0 && bytes[end - 1] == ' ')
            --end;
        return decodeText(bytes, end, charset);
    }
    case SQL_VARYING: {
        // The actual length is in the prefix; the metadata gives only the maximum.
        const auto length = static_cast<qsizetype>(get<ISC_USHORT>(at));
        const char* bytes = reinterpret_cast<const char*>(at + sizeof(ISC_USHORT));
        if (charset == kCharsetOctets)
            return QByteArray(bytes, length);
        return decodeText(bytes, length, charset);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 units = type == SQL_SHORT  ? get<ISC_SHORT>(at)
                             : type == SQL_LONG ? get<ISC_LONG>(at)
                                                : get<ISC_INT64>(at);
        // Undoes the scaling exactly: units 1234 with scale -2 become a Decimal of 1234 with 2
        // decimals. Unscaled values keep an int or a 64-bit integer according to their width.
        if (scale < 0)
            return QVariant::fromValue(text::Decimal(units, -scale));
        if (type == SQL_INT64)
            return QVariant(static_cast<qlonglong>(units));
        return QVariant(static_cast<int>(units));
    }
    case SQL_FLOAT:
        return QVariant(static_cast<double>(get<float>(at)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QVariant(get<double>(at));
    case SQL_TYPE_DATE:
        return QVariant(decodeDate(get<ISC_DATE>(at)));
    case SQL_TYPE_TIME:
        return QVariant(decodeTime(get<ISC_TIME>(at)));
    case SQL_TIMESTAMP: {
        const auto ts = get<ISC_TIMESTAMP>(at);
        return QVariant(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
    }
    case SQL_BOOLEAN:
        return QVariant(get<FB_BOOLEAN>(at) != FB_FALSE);
    case SQL_BLOB: {
        // The buffer holds just the id, so the content is fetched here, whole, while the
        // transaction is still open.
        const QByteArray bytes = readBlob(status, attachment, transaction, get<ISC_QUAD>(at));
        if (metadata->getSubType(status, index) == 1)
            return decodeText(bytes.constData(), bytes.size(), charset);
        return bytes;
    }
    default:
        throw Error(QStringLiteral("Tipo de coluna %1 não suportado.").arg(type));
    }
}

} // namespace fb::detail
