/*
 * Turns XML data packets into DataPacket objects and back. Reading decodes the bytes to text, then
 * PacketReader takes the fields, converts each ROW by them and finally applies the change log.
 * Writing builds the rows before the metadata is finished, because the log placed ahead of them
 * needs their numbers. Both directions share the type table, the row state bits and the date
 * formats, so a change to one of these affects both. Problems found in a document are thrown as
 * DatabaseError with the name of the source in front.
 */
#include "platform/dataset/XmlPacket.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Values.h"
#include "platform/os/ArquivoInteiro.h"
#include "platform/os/ErroSistema.h"
#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"
#include "platform/text/Win1252.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

#include <map>
#include <optional>

namespace ds {

namespace {

// One spelling of a field type in a packet. Memo and Blob share the name bin.hex and are told
// apart by the subtype alone.
struct TypeName
{
    FieldType type;
    const char* name;
    const char* subtype; // bin.hex only
};

// First match wins when writing; every row is accepted when reading.
constexpr TypeName kTypeNames[] = {
    {FieldType::String, "string", nullptr},     {FieldType::Integer, "i4", nullptr},
    {FieldType::LargeInt, "i8", nullptr},       {FieldType::Float, "r8", nullptr},
    {FieldType::Fixed, "fixed", nullptr},       {FieldType::Boolean, "boolean", nullptr},
    {FieldType::Date, "date", nullptr},         {FieldType::Time, "time", nullptr},
    {FieldType::DateTime, "dateTime", nullptr}, {FieldType::Memo, "bin.hex", "Text"},
    {FieldType::Blob, "bin.hex", "Binary"},     {FieldType::Integer, "i2", nullptr},
    {FieldType::String, "string.uni", nullptr},
};

// Bits of the RowState attribute; a row without it is unchanged. A modified row takes two ROW
// elements, the old values with 1 followed by the new ones with 8.
constexpr int kRowOriginal = 1;
constexpr int kRowDeleted = 2;
constexpr int kRowInserted = 4;
constexpr int kRowModified = 8;

// Milliseconds follow the seconds with no separator: 13:45:10 and 250 ms is written 13:45:10250.
// The three digits are therefore required when reading.
const char* const kDateFormat = "yyyyMMdd";
const char* const kTimeFormat = "HH:mm:sszzz";
const char* const kDateTimeFormat = "yyyyMMdd'T'HH:mm:sszzz";

DatabaseError fault(const QString& source, const QString& what)
{
    return DatabaseError(QStringLiteral("%1: %2").arg(source, what));
}

// ---- reading ------------------------------------------------------------------------------

enum class Charset { Win1252, Utf8, Latin1, Other };

struct CharsetName
{
    const char* name;
    Charset charset;
};

// Names are in lower case because decodeDocument lowers the declared name before looking it up.
constexpr CharsetName kCharsets[] = {
    {"utf-8", Charset::Utf8},           {"utf8", Charset::Utf8},
    {"windows-1252", Charset::Win1252}, {"cp1252", Charset::Win1252},
    {"iso-8859-1", Charset::Latin1},    {"latin1", Charset::Latin1},
    {"iso8859-1", Charset::Latin1},
};

// Settles the encoding before the XML reader sees the document. A UTF-8 byte order mark decides
// first, then the XML declaration, and a document with neither is taken as Windows-1252.
QString decodeDocument(QByteArray bytes, const QString& source)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    QString declared;
    if (bytes.startsWith(bom)) {
        bytes.remove(0, bom.size());
        declared = QStringLiteral("utf-8");
    } else {
        static const QRegularExpression encoding(
            QStringLiteral(R"(^\s*<\?xml[^>]*?encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"));
        // Latin-1 gives one character per byte and cannot fail, so the declaration can be searched
        // before the encoding is known. Only the first 256 bytes are looked at.
        const auto match = encoding.match(QString::fromLatin1(bytes.left(256)));
        if (match.hasMatch())
            declared = match.captured(1).toLower();
    }
    // serializePacket declares no encoding, so its own output takes this path.
    if (declared.isEmpty())
        return text::fromWin1252(bytes);

    Charset charset = Charset::Other;
    for (const CharsetName& c : kCharsets)
        if (declared == QLatin1String(c.name))
            charset = c.charset;
    if (charset == Charset::Win1252)
        return text::fromWin1252(bytes);
    if (charset == Charset::Latin1)
        return QString::fromLatin1(bytes);
    // A name not in the table goes to Qt's decoder as it stands; one that Qt does not know gives
    // an invalid decoder and is refused below.
    QStringDecoder decoder = charset == Charset::Utf8
                                 ? QStringDecoder(QStringDecoder::Utf8)
                                 : QStringDecoder(declared.toLatin1().constData());
    if (!decoder.isValid())
        throw fault(source, QStringLiteral("codificação não suportada: %1").arg(declared));
    QString text = decoder(bytes);
    // Undecodable bytes would otherwise stay in the text as replacement characters and enter the
    // data unnoticed.
    if (decoder.hasError())
        throw fault(source, QStringLiteral("o texto não está na codificação %1").arg(declared));
    return text;
}

// Looks up a fieldtype and its SUBTYPE without regard to case. For bin.hex the subtype Text gives
// Memo, and any other subtype, or none, gives Blob: Graphics fails on the Memo row and is accepted
// by the last condition on the Blob row. An unknown name gives nullopt.
std::optional<FieldType> typeFromName(const QString& name, const QString& subtype)
{
    for (const TypeName& t : kTypeNames)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0 &&
            (!t.subtype || subtype.compare(QLatin1String(t.subtype), Qt::CaseInsensitive) == 0 ||
             (t.type == FieldType::Blob &&
              subtype.compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0)))
            return t.type;
    return std::nullopt;
}

// Reads an attribute's text in the form that formatValue writes. It is stricter than coerce: a
// blank number is an error rather than null, and a boolean must be TRUE or FALSE. The exceptions
// thrown here reach readValues, which adds the field and the line.
QVariant parseValue(const QString& text, const FieldDef& def)
{
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        return text;
    case FieldType::Integer:
        return static_cast<int>(text::toInt32(text));
    case FieldType::LargeInt:
        return static_cast<qlonglong>(text::toInt64(text));
    case FieldType::Float: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw text::ConversionError::invalidFloat(text);
        return d;
    }
    case FieldType::Fixed:
        // Brings the number to the scale of the field, so 1.5 in a field of two decimals is held
        // as 1.50.
        return QVariant::fromValue(text::Decimal::parse(text).rescaled(def.scale));
    case FieldType::Boolean: {
        const QString t = text.trimmed().toUpper();
        if (t != QLatin1String("TRUE") && t != QLatin1String("FALSE"))
            throw text::ConversionError(QStringLiteral("'%1' is not a valid boolean").arg(text));
        return t == QLatin1String("TRUE");
    }
    case FieldType::Date: {
        const QDate d = QDate::fromString(text, QLatin1String(kDateFormat));
        if (!d.isValid())
            throw text::ConversionError::invalidDate(text);
        return d;
    }
    case FieldType::Time: {
        const QTime t = QTime::fromString(text, QLatin1String(kTimeFormat));
        if (!t.isValid())
            throw text::ConversionError::invalidDate(text);
        return t;
    }
    case FieldType::DateTime: {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(kDateTimeFormat));
        if (!dt.isValid())
            throw text::ConversionError::invalidDate(text);
        return dt;
    }
    case FieldType::Blob:
        // The content is Base64, although the type name in the packet is bin.hex.
        return QByteArray::fromBase64(text.toLatin1());
    }
    return text;
}

// Reads one document in one forward pass. Use an instance for a single read call, since that call
// consumes the XML stream and moves the packet out.
class PacketReader
{
public:
    PacketReader(const QString& document, const QString& source) : xml_(document), source_(source)
    {
    }

    DataPacket read()
    {
        // The call also returns false on malformed XML, so failOrNotPacket reports a parser error
        // first and only then a wrong root element.
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("DATAPACKET"))
            failOrNotPacket();
        bool metadata = false;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("METADATA")) {
                readMetadata();
                metadata = true;
            } else if (xml_.name() == QLatin1String("ROWDATA")) {
                // Row values are converted by the field definitions, so these must be known before
                // the first row.
                if (!metadata)
                    throw fault(source_, QStringLiteral("ROWDATA antes de METADATA"));
                readRows();
            } else {
                xml_.skipCurrentElement();
            }
        }
        // Anything after the root (or a root left open) is a fault too.
        while (!xml_.atEnd())
            xml_.readNext();
        // The loops above simply end on an XML error, as they do at a normal end. Without this
        // check a truncated document could pass as a shorter packet.
        check();
        if (!metadata)
            throw fault(source_, QStringLiteral("o arquivo não é um pacote de dados"));
        // The log is read with the metadata, ahead of the rows, but names rows by number, so it
        // can be resolved only now.
        applyChangeLog();
        return std::move(packet_);
    }

private:
    void check()
    {
        if (xml_.hasError())
            throw fault(source_, QStringLiteral("pacote de dados inválido (linha %1): %2")
                                     .arg(xml_.lineNumber())
                                     .arg(xml_.errorString()));
    }

    [[noreturn]] void failOrNotPacket()
    {
        check();
        throw fault(source_, QStringLiteral("o arquivo não é um pacote de dados"));
    }

    void readMetadata()
    {
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("FIELDS")) {
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == QLatin1String("FIELD"))
                        readField();
                    // readField takes attributes only and leaves the reader on the start tag. This
                    // skip moves past the element and its children, whether or not it was a FIELD.
                    xml_.skipCurrentElement();
                }
            } else if (xml_.name() == QLatin1String("PARAMS")) {
                changeLog_ = xml_.attributes().value(QLatin1String("CHANGE_LOG")).toString();
                xml_.skipCurrentElement();
            } else {
                xml_.skipCurrentElement();
            }
        }
        check();
    }

    void readField()
    {
        const QXmlStreamAttributes a = xml_.attributes();
        FieldDef def;
        def.name = a.value(QLatin1String("attrname")).toString();
        const QString type = a.value(QLatin1String("fieldtype")).toString();
        if (def.name.isEmpty())
            throw fault(source_,
                        QStringLiteral("campo sem nome (linha %1)").arg(xml_.lineNumber()));
        const auto parsed = typeFromName(type, a.value(QLatin1String("SUBTYPE")).toString());
        if (!parsed)
            throw fault(
                source_,
                QStringLiteral("tipo de campo desconhecido \"%1\" (campo %2)").arg(type, def.name));
        def.type = *parsed;
        // A missing or unreadable number gives 0, which coerce treats as no length limit.
        def.size = a.value(QLatin1String("WIDTH")).toInt();
        // The width of string.uni is halved to get the size: a WIDTH of 40 gives 20.
        if (type.compare(QLatin1String("string.uni"), Qt::CaseInsensitive) == 0)
            def.size /= 2;
        def.scale = a.value(QLatin1String("DECIMALS")).toInt();
        def.required = a.value(QLatin1String("required"))
                           .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        def.readOnly = a.value(QLatin1String("readonly"))
                           .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        // The packet's flags are not read, so each field takes part in both updates and key
        // searches.
        def.providerFlags = InUpdate | InWhere;
        packet_.fields.push_back(def);
    }

    void readRows()
    {
        // Old values waiting for the modified row that should come next. They can be placed only
        // once the following ROW is seen.
        std::optional<std::vector<QVariant>> original;
        int originalNumber = 0;
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("ROW")) {
                xml_.skipCurrentElement();
                continue;
            }
            // Counts ROW elements, not resulting rows, because the change log numbers them that
            // way. An original and its modified row use two numbers but give one PacketRow.
            ++rowNumber_;
            const QXmlStreamAttributes a = xml_.attributes();
            const int state = a.value(QLatin1String("RowState")).toInt();
            std::vector<QVariant> values = readValues(a);
            xml_.skipCurrentElement();

            if (state & kRowOriginal) {
                // Two originals in a row mean that the first has no modified row, so it is stored
                // before being replaced.
                flushOriginal(original, originalNumber);
                original = std::move(values);
                originalNumber = rowNumber_;
                continue;
            }
            PacketRow row;
            row.values = std::move(values);
            if (state & kRowModified) {
                row.state = RowState::Modified;
                // A modified row without an original before it takes its own values as the old
                // ones, so original is never left unset for this state.
                row.original = original ? std::move(*original) : row.values;
                original.reset();
            } else {
                flushOriginal(original, originalNumber);
                if (state & kRowInserted) {
                    row.state = RowState::Inserted;
                } else if (state & kRowDeleted) {
                    row.state = RowState::Deleted;
                    // The values of a deleted row are also its old values, which serializePacket
                    // prefers when writing it back.
                    row.original = row.values;
                }
            }
            // Taken before push_back, so the size is the index the row is about to get. For a
            // modified pair only the second number is mapped, the one the log lists first.
            numberToRow_[rowNumber_] = packet_.rows.size();
            packet_.rows.push_back(std::move(row));
        }
        // An original may be the last ROW and would otherwise be lost.
        flushOriginal(original, originalNumber);
        check();
    }

    // An original row that no modified row follows is kept as an unchanged row.
    void flushOriginal(std::optional<std::vector<QVariant>>& original, int number)
    {
        if (!original)
            return;
        numberToRow_[number] = packet_.rows.size();
        packet_.rows.push_back({std::move(*original), {}, RowState::Unmodified, 0});
        original.reset();
    }

    std::vector<QVariant> readValues(const QXmlStreamAttributes& attributes)
    {
        std::vector<QVariant> values(packet_.fields.size());
        for (size_t i = 0; i < packet_.fields.size(); ++i) {
            const FieldDef& def = packet_.fields[i];
            // An absent attribute is null and stays an invalid QVariant, matching writeRow, which
            // leaves nulls out. An attribute that is present but empty is a value, for a String
            // field the empty text.
            if (!attributes.hasAttribute(def.name))
                continue;
            const QString text = attributes.value(def.name).toString();
            try {
                values[i] = parseValue(text, def);
            } catch (const std::exception&) {
                // Replaces the conversion error with one that names the field, the text and the
                // line.
                throw fault(source_, QStringLiteral("valor \"%1\" inválido no campo %2 (linha %3)")
                                         .arg(text, def.name)
                                         .arg(xml_.lineNumber()));
            }
        }
        return values;
    }

    // The log is a flat list of triples: row number, number of its original or 0, and kind. Only
    // the first number is used, since the state already came from RowState. With 3 2 8 4 0 4, row
    // 3 gets order 1 and row 4 gets order 2.
    void applyChangeLog()
    {
        const QStringList numbers = changeLog_.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        quint64 order = 0;
        // The bound drops an incomplete triple at the end.
        for (qsizetype i = 0; i + 2 < numbers.size(); i += 3) {
            const auto it = numberToRow_.find(numbers[i].toInt());
            // Numbers that match no row, and rows that are unchanged, are passed over. Text that
            // is not a number reads as 0, which no row has because counting starts at 1. A row
            // listed twice keeps its later place.
            if (it != numberToRow_.end() && packet_.rows[it->second].state != RowState::Unmodified)
                packet_.rows[it->second].changeOrder = ++order;
        }
        // Changes the log does not list follow in row order.
        for (PacketRow& row : packet_.rows)
            if (row.state != RowState::Unmodified && row.changeOrder == 0)
                row.changeOrder = ++order;
    }

    QXmlStreamReader xml_;
    QString source_;
    DataPacket packet_;
    QString changeLog_;
    int rowNumber_ = 0;
    // From the number of a ROW element to its index in packet_.rows, for applyChangeLog.
    std::map<int, size_t> numberToRow_;
};

// ---- writing ------------------------------------------------------------------------------

void appendEscaped(QByteArray& out, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair has to become one character reference. Written as two, the halves would
        // not be legal XML.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (c) {
        case U'&':
            out += "&amp;";
            continue;
        case U'<':
            out += "&lt;";
            continue;
        case U'>':
            out += "&gt;";
            continue;
        case U'"':
            out += "&quot;";
            continue;
        default:
            break;
        }
        const QString one = QString::fromUcs4(&c, 1);
        // Characters of Windows-1252 go out as single bytes and the others as decimal references,
        // ł as &#322;. Control characters are referenced too, because a parser turns a literal
        // line break in an attribute into a space.
        if (c >= 0x20 && text::isWin1252(one))
            out += text::toWin1252(one);
        else
            out += "&#" + QByteArray::number(static_cast<uint>(c)) + ';';
    }
}

void attribute(QByteArray& out, const char* name, const QString& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
}

const TypeName& typeName(FieldType type)
{
    // Taking the first match means that Integer is written as i4 and String as string, so no
    // written width needs the doubling that string.uni would.
    for (const TypeName& t : kTypeNames)
        if (t.type == type)
            return t;
    return kTypeNames[0];
}

// Counterpart of parseValue; the two must change together. Null must be filtered out before the
// call, as writeRow does, since a null Float would come out as 0.
QString formatValue(const QVariant& value, FieldType type)
{
    switch (type) {
    case FieldType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Fixed:
        return value.value<text::Decimal>().toString();
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Date:
        return value.toDate().toString(QLatin1String(kDateFormat));
    case FieldType::Time:
        return value.toTime().toString(QLatin1String(kTimeFormat));
    case FieldType::DateTime:
        return value.toDateTime().toString(QLatin1String(kDateTimeFormat));
    case FieldType::Blob:
        return QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return value.toString();
    }
}

void writeRow(QByteArray& out, const DataPacket& packet, const std::vector<QVariant>& values,
              int rowState)
{
    out += "<ROW";
    if (rowState != 0)
        attribute(out, "RowState", QString::number(rowState));
    // Values match fields by position, and the shorter of the two lists ends the row.
    for (size_t i = 0; i < packet.fields.size() && i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (!v.isValid() || v.isNull())
            continue;
        const QByteArray name = packet.fields[i].name.toUtf8();
        attribute(out, name.constData(), formatValue(v, packet.fields[i].type));
    }
    out += "/>";
}

} // namespace

DataPacket parsePacket(const QByteArray& bytes, const QString& source)
{
    const QString document = decodeDocument(bytes, source);
    return PacketReader(document, source).read();
}

DataPacket readPacketFile(const QString& path)
{
    // Checked first so that a missing file gets its own message; other failures carry the system's
    // text.
    if (!QFileInfo::exists(path))
        throw DatabaseError(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    QByteArray bytes;
    if (const int erro = os::leArquivo(path, bytes))
        throw DatabaseError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                .arg(path, os::textoErroSistema(erro)));
    // The path serves as the source, so it begins each message about the content.
    return parsePacket(bytes, path);
}

// Builds the whole document in memory. The fields go straight to the output, while rows and log
// are collected in one loop and appended in the order the reader needs, log before rows.
QByteArray serializePacket(const DataPacket& packet)
{
    // No encoding is declared, in line with the Windows-1252 bytes of appendEscaped and the
    // default of decodeDocument.
    QByteArray out = R"(<?xml version="1.0" standalone="yes"?>)";
    out += R"(<DATAPACKET Version="2.0"><METADATA><FIELDS>)";
    for (const FieldDef& def : packet.fields) {
        const TypeName& t = typeName(def.type);
        out += "<FIELD";
        attribute(out, "attrname", def.name);
        attribute(out, "fieldtype", QLatin1String(t.name));
        if (def.type == FieldType::String || def.type == FieldType::Fixed)
            attribute(out, "WIDTH", QString::number(def.size > 0 ? def.size : 18));
        if (def.type == FieldType::Fixed)
            attribute(out, "DECIMALS", QString::number(def.scale));
        if (t.subtype)
            attribute(out, "SUBTYPE", QLatin1String(t.subtype));
        if (def.required)
            attribute(out, "required", QStringLiteral("true"));
        if (def.readOnly)
            attribute(out, "readonly", QStringLiteral("true"));
        out += "/>";
    }
    out += "</FIELDS>";

    QByteArray rows;
    std::vector<std::pair<quint64, QString>> log; // change order, triple
    // Number of the last ROW element written, counted as PacketReader counts them. An unchanged, a
    // modified and an inserted row take the numbers 1, 2 with 3, and 4, and the log entries are 3
    // 2 8 and 4 0 4.
    int number = 0;
    for (const PacketRow& row : packet.rows) {
        switch (row.state) {
        case RowState::Unmodified:
            writeRow(rows, packet, row.values, 0);
            ++number;
            break;
        case RowState::Inserted:
            writeRow(rows, packet, row.values, kRowInserted);
            log.emplace_back(row.changeOrder,
                             QStringLiteral("%1 0 %2").arg(++number).arg(kRowInserted));
            break;
        case RowState::Deleted:
            // The old values identify the deleted row; the current ones stand in when none were
            // kept.
            writeRow(rows, packet, row.original.empty() ? row.values : row.original, kRowDeleted);
            log.emplace_back(row.changeOrder,
                             QStringLiteral("%1 0 %2").arg(++number).arg(kRowDeleted));
            break;
        case RowState::Modified:
            // The original must come directly before its modified row, because readRows pairs them
            // by position.
            writeRow(rows, packet, row.original, kRowOriginal);
            writeRow(rows, packet, row.values, kRowModified);
            number += 2;
            // After the two rows, number is that of the modified one and number - 1 that of its
            // original.
            log.emplace_back(
                row.changeOrder,
                QStringLiteral("%1 %2 %3").arg(number).arg(number - 1).arg(kRowModified));
            break;
        }
    }
    // The log follows the order of the changes, not of the rows. Being stable, the sort leaves
    // entries with equal changeOrder in row order.
    std::stable_sort(log.begin(), log.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out += "<PARAMS";
    // Without changes PARAMS is written with no attribute, which reads back as an empty log.
    if (!log.empty()) {
        QStringList triples;
        for (const auto& entry : log)
            triples << entry.second;
        attribute(out, "CHANGE_LOG", triples.join(QLatin1Char(' ')));
    }
    out += "/></METADATA><ROWDATA>";
    out += rows;
    out += "</ROWDATA></DATAPACKET>\r\n";
    return out;
}

void writePacketFile(const DataPacket& packet, const QString& path)
{
    // The packet is fully serialized before the file operation begins, so an exception while
    // building it leaves the file untouched. A result other than 0 is the error code for the
    // message.
    if (const int erro = os::substituiArquivo(path, serializePacket(packet)))
        throw ErroGravacao(os::textoFalhaGravacao(path, erro));
}

} // namespace ds
