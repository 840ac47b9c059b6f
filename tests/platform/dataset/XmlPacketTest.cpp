/*
 * Checks how datasets are saved to and loaded from XML data packets: values of many field types,
 * nulls, the change log, character encoding, and the errors for files that cannot be used. Some
 * tests write a packet and read it back or compare its bytes; others load the hand-written
 * kCodeTable or an altered copy of it. Files live in a scratch folder owned by the fixture. A
 * table with declared fields accepts a packet only if each of them is there with the expected type
 * and width, and a failed load must leave the earlier rows in place.
 */
#include "platform/dataset/XmlPacket.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Values.h"
#include "platform/text/Decimal.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include "FieldDefs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using ds::FieldType;

// A fatal assertion needs a function that returns void, and it leaves only this function, so the
// test goes on after a failure here. The file is closed when it goes out of scope, so the bytes
// are on disk when the caller reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns a value, so it can only use the non-fatal check; a file that does not open gives an
// empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A VIZID-style code table: the five declared fields.
void declareCodeTable(ds::ClientDataSet& table)
{
    // Names, types and widths match those in kCodeTable, because loading compares them. The
    // packet's sixth field, FONTE_STN, is left out on purpose of the binding tests.
    table.addField(def("CODIGO", FieldType::String, 30));
    table.addField(def("DESCRICAO", FieldType::String, 255));
    table.addField(def("LINHA", FieldType::String, 5));
    table.addField(def("LINHA_NUMERO", FieldType::Integer));
    table.addField(def("TAG", FieldType::String, 3));
}

// The accented letters are single Windows-1252 bytes and no encoding is declared. The "d" and "e"
// after \xFA are escaped too, because a hex escape takes in every hex digit that follows it.
const QByteArray kCodeTable =
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>"
    "<FIELD attrname=\"LINHA\" fieldtype=\"string\" WIDTH=\"5\"/>"
    "<FIELD attrname=\"LINHA_NUMERO\" fieldtype=\"i4\"/>"
    "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"3\"/>"
    "<FIELD attrname=\"FONTE_STN\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "</FIELDS><PARAMS/></METADATA><ROWDATA>"
    "<ROW CODIGO=\"11120000\" DESCRICAO=\"Impostos Municipais \xE0 Sa\xFA\x64\x65 \x80\" "
    "LINHA=\"#1\" LINHA_NUMERO=\"1\" TAG=\"R1\" FONTE_STN=\"1.500\"/>"
    "<ROW CODIGO=\"11000000\" DESCRICAO=\"Receitas\" LINHA=\"N\" LINHA_NUMERO=\"0\" TAG=\"\"/>"
    "</ROWDATA></DATAPACKET>";

class Packets : public testing::Test
{
protected:
    testsupport::ScratchFolder folder;
};

TEST_F(Packets, AWrittenPacketReadsBackEveryValue)
{
    ds::ClientDataSet source;
    source.fieldDefs() = {def("TEXTO", FieldType::String, 60),   def("INTEIRO", FieldType::Integer),
                          def("GRANDE", FieldType::LargeInt),    def("REAL", FieldType::Float),
                          def("VALOR", FieldType::Fixed, 18, 2), def("FLAG", FieldType::Boolean),
                          def("DIA", FieldType::Date),           def("HORA", FieldType::Time),
                          def("MOMENTO", FieldType::DateTime),   def("MEMO", FieldType::Memo),
                          def("BINARIO", FieldType::Blob)};
    source.createDataSet();
    // The first row holds values that are easily damaged: a character outside Windows-1252, markup
    // characters, line breaks, milliseconds, binary zeros, and 9007199254740993, which a double
    // cannot represent. The second holds zeros and empty texts, the third only nulls, so that
    // zero, empty and null must stay apart.
    const std::vector<QVariantList> rows = {
        {QStringLiteral("São Paulo – € <&> \"aspas\" 中"), -2147483647, Q_INT64_C(9007199254740993),
         0.1, QVariant::fromValue(text::Decimal(-123456789, 2)), true, QDate(2024, 2, 29),
         QTime(23, 59, 58, 7), QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1, 250)),
         QStringLiteral("linha 1\r\nlinha 2\ttab"), QByteArray("\x00\x01\xFF", 3)},
        {QString(), 0, 0, -1e-300, QVariant::fromValue(text::Decimal(0, 2)), false, QVariant(),
         QVariant(), QVariant(), QString(), QByteArray()},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (const QVariantList& row : rows) {
        source.append();
        for (int i = 0; i < row.size(); ++i)
            source.field(i).setValue(row[i]);
        source.post();
    }
    // Merging first leaves the edit below as the only entry in the change log.
    source.mergeChangeLog();
    source.first();
    source.edit();
    source.setValue("INTEIRO", 7); // the change log travels too
    source.post();

    const QString path = folder.file(QStringLiteral("todos.xml"));
    source.saveToFile(path);
    ds::ClientDataSet copy;
    copy.loadFromFile(path);

    ASSERT_EQ(copy.recordCount(), 3);
    ASSERT_EQ(copy.fieldCount(), source.fieldCount());
    source.first();
    copy.first();
    // The copy is compared with the source dataset and not with rows, since the first row's
    // INTEIRO has changed to 7 meanwhile. Both cursors advance together and rows only gives the
    // count.
    for (size_t r = 0; r < rows.size(); ++r, source.next(), copy.next())
        for (int i = 0; i < source.fieldCount(); ++i) {
            const QVariant want = source.field(i).value();
            const QVariant got = copy.field(i).value();
            // Null is checked separately, so an empty value that came back as null is reported as
            // just that.
            EXPECT_EQ(got.isNull(), want.isNull()) << "row " << r << ' ' << i;
            EXPECT_TRUE(ds::sameValue(got, want))
                << "row " << r << ' ' << source.field(i).name().toStdString() << ": "
                << got.toString().toStdString() << " != " << want.toString().toStdString();
        }
    copy.first();
    // The loaded row still knows that it was modified and what it held before.
    EXPECT_EQ(copy.updateStatus(), ds::RowState::Modified);
    EXPECT_EQ(copy.oldValue("INTEIRO"), QVariant(-2147483647));
    EXPECT_EQ(copy.changeCount(), 1);
    EXPECT_EQ(copy.fieldByName("VALOR").scale(), 2);
    EXPECT_EQ(copy.fieldByName("TEXTO").size(), 60);

    // No declaration: Windows-1252 bytes, other characters as references.
    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>"));
    // In Windows-1252 \xE3 is ã, \x96 the en dash and \x80 the euro sign. The Chinese character
    // has no code there, so it is written by its decimal code point, 20013.
    EXPECT_TRUE(bytes.contains("S\xE3o Paulo \x96 \x80 &lt;&amp;&gt; &quot;aspas&quot; &#20013;"));
    // An XML parser turns plain line breaks and tabs inside an attribute into spaces; written as
    // references they survive the reading.
    EXPECT_TRUE(bytes.contains("linha 1&#13;&#10;linha 2&#9;tab"));
}

TEST_F(Packets, PendingInsertionsAreWrittenWithTheirChangeLog)
{
    // The trailing underscore is needed because export is a C++ keyword.
    ds::ClientDataSet export_;
    export_.fieldDefs() = {def("CONTA_VIZID_2016", FieldType::String, 30),
                           def("CODIGO", FieldType::String, 30)};
    export_.createDataSet();
    for (const char* code : {"1.1", "1.2"}) {
        export_.append();
        export_.setValue("CONTA_VIZID_2016", "11120000");
        export_.setValue("CODIGO", code);
        export_.post();
    }
    const QString path = folder.file(QStringLiteral("relacao.xml"));
    // No mergeChangeLog() comes before the save, so both rows are written as pending insertions.
    export_.saveToFile(path);
    // The whole file is compared, so attribute order and the closing line break count as well.
    // Each inserted row adds three numbers to CHANGE_LOG, starting with its row number and ending
    // with the 4 that is also its RowState.
    EXPECT_EQ(readFile(path),
              QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
                         "<METADATA><FIELDS>"
                         "<FIELD attrname=\"CONTA_VIZID_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
                         "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                         "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 0 4\"/></METADATA><ROWDATA>"
                         "<ROW RowState=\"4\" CONTA_VIZID_2016=\"11120000\" CODIGO=\"1.1\"/>"
                         "<ROW RowState=\"4\" CONTA_VIZID_2016=\"11120000\" CODIGO=\"1.2\"/>"
                         "</ROWDATA></DATAPACKET>\r\n"));
}

TEST_F(Packets, DeclaredFieldsBindByNameAndTextWithoutDeclarationIsWindows1252)
{
    const QString path = folder.file(QStringLiteral("VIZID_RECEITA_2024.XML"));
    writeFile(path, kCodeTable);
    ds::ClientDataSet table;
    declareCodeTable(table);
    table.loadFromFile(path);
    // FONTE_STN is in the packet but not declared, and it is passed over without an error.
    EXPECT_EQ(table.fieldCount(), 5) << "only the declared fields are seen";
    table.setIndexFieldNames(QStringLiteral("CODIGO"));
    table.first();
    // The file lists 11120000 first; the index puts 11000000 before it.
    EXPECT_EQ(table.value("CODIGO").toString(), QStringLiteral("11000000"));
    EXPECT_EQ(table.value("TAG").toString(), QString());
    // TAG="" in the packet is an empty text, whereas a missing attribute stands for null.
    EXPECT_FALSE(table.fieldByName("TAG").isNull());
    table.next();
    EXPECT_EQ(table.value("DESCRICAO").toString(), QStringLiteral("Impostos Municipais à Saúde €"));
    EXPECT_EQ(table.value("LINHA_NUMERO"), QVariant(1));
}

TEST_F(Packets, ADeclaredEncodingIsHonoured)
{
    const QString path = folder.file(QStringLiteral("utf8.xml"));
    writeFile(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                   "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/>"
                                   "</FIELDS><PARAMS/></METADATA><ROWDATA>"
                                   "<ROW NOME=\"Ação € 中\"/></ROWDATA></DATAPACKET>")
                        .toUtf8());
    ds::ClientDataSet table;
    table.loadFromFile(path);
    // No first() is needed: loading leaves the cursor on the first row.
    EXPECT_EQ(table.value("NOME").toString(), QStringLiteral("Ação € 中"));
}

// A file that cannot be read or written is refused with the system's reason in Portuguese, also
// under a locale whose own texts are English.
TEST_F(Packets, AFileTheSystemRefusesIsSaidInPortuguese)
{
    // Copied into a string because the next setlocale() call may overwrite the text the returned
    // pointer refers to.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    writeFile(folder.file(QStringLiteral("ARQUIVO")), kCodeTable);
    // The path treats an ordinary file as a folder, so it cannot be opened whatever rights the
    // user has.
    const QString dentroDeArquivo = folder.file(QStringLiteral("ARQUIVO/EXPORTA.XML"));
    ds::ClientDataSet table;
    declareCodeTable(table);
    table.loadFromFile(folder.file(QStringLiteral("ARQUIVO")));
    try {
        table.saveToFile(dentroDeArquivo);
        // FAIL() would return at once and leave the process in the "C" locale; ADD_FAILURE()
        // records the error and lets the test reach the line that restores it.
        ADD_FAILURE() << "the write succeeded";
    } catch (const ds::DatabaseError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Não foi possível gravar o arquivo %1: não é uma pasta.")
                      .arg(dentroDeArquivo));
    }
    try {
        table.loadFromFile(folder.path());
        ADD_FAILURE() << "a folder was read";
    } catch (const ds::DatabaseError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Não foi possível ler o arquivo %1: é uma pasta").arg(folder.path()));
    }
    std::setlocale(LC_ALL, locale.c_str());
    // Neither the failed save nor the failed load touched the two rows read at the start.
    EXPECT_EQ(table.recordCount(), 2);
}

// One unusable file and the part of the error message that identifies its fault. The label is also
// used as the test name.
struct BadFile
{
    const char* label;
    QByteArray content;   // empty: no file at all
    const char* expected; // after "<path>"
};

void PrintTo(const BadFile& c, std::ostream* os)
{
    *os << c.label;
}

class BadFiles : public Packets, public testing::WithParamInterface<BadFile>
{
};

TEST_P(BadFiles, AreRefusedNamingTheFileAndLoadNothing)
{
    const QString path = folder.file(QStringLiteral("TABELA.XML"));
    // For the empty content nothing is written, so the path leads to no file.
    if (!GetParam().content.isEmpty())
        writeFile(path, GetParam().content);
    ds::ClientDataSet table;
    declareCodeTable(table);
    // A good packet is loaded first, so the table has rows to lose if a failed load clears it too
    // early.
    const QString good = folder.file(QStringLiteral("BOA.XML"));
    writeFile(good, kCodeTable);
    table.loadFromFile(good);
    try {
        table.loadFromFile(path);
        FAIL() << "the file must be refused";
    } catch (const ds::DatabaseError& e) {
        // The message must name the file as well as the fault, since a user may be loading
        // several.
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().expected)))
            << e.message().toStdString();
    }
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.recordCount(), 2) << "the table keeps what it held";
}

// Works on a copy, so kCodeTable stays intact for the other cases. If the searched text does not
// occur, the packet comes back unchanged and valid, and the case fails because it loads.
QByteArray replaced(const QByteArray& from, const QByteArray& to)
{
    return QByteArray(kCodeTable).replace(from, to);
}

// Cutting 40 bytes removes both closing tags, 23 bytes long, and the end of the last row, so the
// XML is not well formed. OtherWidth declares 4 where the table expects 5; its search text
// includes the field type so that LINHA_NUMERO is not hit. NotAPacket is well-formed XML with a
// different root element.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadFiles,
    testing::Values(
        BadFile{"Missing", QByteArray(), "Arquivo não encontrado"},
        BadFile{"Truncated", kCodeTable.left(kCodeTable.size() - 40), "pacote de dados inválido"},
        BadFile{"MissingField",
                replaced("<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"3\"/>", ""),
                "Field 'TAG' not found"},
        BadFile{"OtherWidth",
                replaced("\"LINHA\" fieldtype=\"string\" WIDTH=\"5\"",
                         "\"LINHA\" fieldtype=\"string\" WIDTH=\"4\""),
                "Field 'LINHA' is not of the expected type"},
        BadFile{"BadNumber", replaced("LINHA_NUMERO=\"1\"", "LINHA_NUMERO=\"um\""),
                "valor \"um\" inválido no campo LINHA_NUMERO"},
        BadFile{"NotAPacket", QByteArray("<?xml version=\"1.0\"?><TABELA/>"),
                "não é um pacote de dados"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
