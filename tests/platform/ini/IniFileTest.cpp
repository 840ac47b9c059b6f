/*
 * Checks reading and editing of INI files at byte level: which line answers a lookup, and that a
 * write changes nothing beyond the key it was asked to set. The fixture puts raw bytes on disk,
 * IniFile reads or rewrites them, and the tests compare the bytes afterwards. Files are
 * Windows-1252 on disk and QString in memory, with section and key names folded for ASCII letters
 * only. The failing writes use bad values, a missing folder, a full disk and a file size limit,
 * and each one that had a file to begin with must leave it intact.
 */
#include "platform/ini/IniFile.h"
#include "support/TempDir.h"
#include "support/TinyDisk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

using ini::IniError;
using ini::IniFile;

namespace {

// One INI file in a folder of its own.
class IniFixture
{
public:
    // Passing create as false gives a folder with no INI file in it, which is different from an
    // empty file.
    explicit IniFixture(const QByteArray& bytes = {}, bool create = true)
        : path_(dir_.filePath(QStringLiteral("TALV.INI")))
    {
        if (create)
            write(bytes);
    }

    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }
    IniFile file() const { return IniFile(path_); }

    void write(const QByteArray& bytes) const { writeTo(path_, bytes); }

    // Static so that tests can place a file in a folder of their own. It returns void because
    // ASSERT needs that, and a failed ASSERT leaves only this function, not the calling test.
    static void writeTo(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray bytes() const
    {
        // A missing file reads as empty here, so a test that cares about the difference has to
        // check for existence itself.
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    // Must stay declared before path_: members are initialized in declaration order, and path_ is
    // computed from this folder.
    testsupport::TempDir dir_;
    QString path_;
};

// Turns the null-terminated UTF-16 literals of the case tables into QString. The tables can then
// hold plain pointers, with nullptr free to mean "absent" where a table needs it.
QString q(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// A suite file with comments, blank lines, odd spacing and Windows-1252 bytes around the keys.
const QByteArray kSuiteFile = "; Configura\xE7\xE3o do sistema\r\n"
                              "\r\n"
                              "[TALV]\r\n"
                              "Ano=2024\r\n"
                              "  Caminho_Base_Dados =  C:\\TALV_8\\Dados\\   \r\n"
                              ";Ano=1999\r\n"
                              "Servidor=\r\n"
                              "\r\n"
                              "\r\n"
                              "[LOGIN]\r\n"
                              "Usuario = ADMIN\r\n"
                              "\r\n"
                              "[analytics]\r\n"
                              "cidade=S\xE3o Paulo\r\n";

// One edit: the bytes before it, the key to set and the complete bytes expected afterwards.
struct EditCase
{
    // Also becomes part of the test's name, so it must be unique and made of ASCII letters and
    // digits.
    const char* name;
    QByteArray original;
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
    QByteArray expected;
};

// Found by GoogleTest when it describes a parameter, which keeps whole files out of the test
// output.
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniFileEdit : public testing::TestWithParam<EditCase>
{
};

TEST_P(IniFileEdit, WritingOneKeyKeepsEveryOtherByte)
{
    const EditCase& c = GetParam();
    IniFixture fixture(c.original);
    // Each call to file() builds a new IniFile, so the read further down cannot depend on anything
    // this object remembers.
    fixture.file().writeString(q(c.section), q(c.key), q(c.value));
    EXPECT_EQ(fixture.bytes(), c.expected);
    EXPECT_EQ(fixture.file().readString(q(c.section), q(c.key)), q(c.value));
}

// A new key goes after the last line of its section that is not blank, and a new section goes at
// the end. Added lines take the file's own line break, and a last line without one receives it
// first: "[A]\nx=1" plus y=2 in B gives "[A]\nx=1\n[B]\ny=2\n". Replacing a value keeps the key's
// spelling and the blanks around it. Octal escapes are used where a letter such as d or a follows,
// since a hexadecimal escape would swallow it.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileEdit,
    testing::Values(
        EditCase{"ReplaceInPlaceKeepingSpelling", kSuiteFile, u"talv", u"caminho_base_dados",
                 u"D:\\Novo\\",
                 "; Configura\xE7\xE3o do sistema\r\n"
                 "\r\n"
                 "[TALV]\r\n"
                 "Ano=2024\r\n"
                 "  Caminho_Base_Dados =  D:\\Novo\\   \r\n"
                 ";Ano=1999\r\n"
                 "Servidor=\r\n"
                 "\r\n"
                 "\r\n"
                 "[LOGIN]\r\n"
                 "Usuario = ADMIN\r\n"
                 "\r\n"
                 "[analytics]\r\n"
                 "cidade=S\xE3o Paulo\r\n"},
        EditCase{"FillAnEmptyValue", kSuiteFile, u"TALV", u"SERVIDOR", u"srv01",
                 QByteArray(kSuiteFile).replace("Servidor=\r\n", "Servidor=srv01\r\n")},
        EditCase{"NewKeyBeforeTheSectionsTrailingBlankLines", kSuiteFile, u"TALV", u"Tipo",
                 u"TERMINAL",
                 QByteArray(kSuiteFile)
                     .replace("Servidor=\r\n\r\n\r\n[LOGIN]",
                              "Servidor=\r\nTipo=TERMINAL\r\n\r\n\r\n[LOGIN]")},
        EditCase{"NewKeyInTheLastSection", kSuiteFile, u"ANALYTICS", u"pais", u"Brasil",
                 kSuiteFile + "pais=Brasil\r\n"},
        EditCase{"NewSectionAtTheEnd", kSuiteFile, u"VIZID", u"EMPRESA", u"01",
                 kSuiteFile + "[VIZID]\r\nEMPRESA=01\r\n"},
        EditCase{"LastLineWithoutLineBreak", "[VIZID]\r\nNOME=A", u"VIZID", u"CAMINHO", u"C:\\",
                 "[VIZID]\r\nNOME=A\r\nCAMINHO=C:\\\r\n"},
        EditCase{"ReplaceOnALastLineWithoutLineBreak", "[VIZID]\r\nNOME=A", u"vizid", u"nome", u"B",
                 "[VIZID]\r\nNOME=B"},
        EditCase{"LineFeedFileGetsLineFeeds", "[A]\nx=1\n\n[B]\ny=2\n", u"A", u"z", u"3",
                 "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        EditCase{"NewSectionInLineFeedFile", "[A]\nx=1", u"B", u"y", u"2", "[A]\nx=1\n[B]\ny=2\n"},
        EditCase{"KeyOfAnEmptySectionGoesUnderItsHeader", "[A]\r\n\r\n[B]\r\n", u"a", u"k", u"v",
                 "[A]\r\nk=v\r\n\r\n[B]\r\n"},
        // An editor's UTF-8 byte-order mark does not hide the first section, and
        // stays where it was.
        EditCase{"ByteOrderMarkBeforeTheFirstSection", "\xEF\xBB\xBF[TALV]\r\nAno=2025\r\n",
                 u"TALV", u"Servidor", u"srv01",
                 "\xEF\xBB\xBF[TALV]\r\nAno=2025\r\nServidor=srv01\r\n"},
        EditCase{"ByteOrderMarkBeforeAKeyOfTheFirstSection", "\xEF\xBB\xBF[TALV]\r\nAno=2025\r\n",
                 u"talv", u"ano", u"2026", "\xEF\xBB\xBF[TALV]\r\nAno=2026\r\n"},
        EditCase{"AccentedValueAsWindows1252", "[VIZID]\r\nNOME=x\r\n", u"VIZID", u"NOME",
                 u"Secretaria de Saúde – Orçamento €",
                 "[VIZID]\r\nNOME=Secretaria de Sa\372de \226 Or\347amento \200\r\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(IniFileRead, SectionsAndKeysIgnoreAsciiCaseAndValuesAreRaw)
{
    // The sample repeats both a key and a section, so it settles which one wins: the first in each
    // case.
    IniFixture fixture("ano=1990\r\n" // before any section: belongs to none
                       "[talv]\r\n"
                       "ANO=2024\r\n"
                       "  Servidor   =   srv01  \t\r\n"
                       "Nome=\"Prefeitura\"\r\n"
                       "Filtro=a=b ; c\r\n"
                       ";Tipo=REDE\r\n"
                       "ano=1999\r\n"
                       "[ A\xC7\xC3O ]\r\n"
                       "Chave=1\r\n"
                       "[TALV]\r\n"
                       "Tipo=LOCAL\r\n");
    struct Case
    {
        const char16_t* section;
        const char16_t* key;
        const char16_t* expected; // nullptr: absent, reads the default
    };
    const Case cases[] = {
        {u"TALV", u"ano", u"2024"},            // first of two keys
        {u"Talv", u"SERVIDOR", u"srv01"},      // blanks around the value trimmed
        {u"TALV", u"Nome", u"\"Prefeitura\""}, // no quote processing
        {u"TALV", u"filtro", u"a=b ; c"},      // no inline comments
        {u"TALV", u"Tipo", nullptr},           // comment line, and the second [TALV] is not read
        {u"AÇÃO", u"chave", u"1"},
        {u"ação", u"chave", nullptr}, // only ASCII letters fold
        {u"LOGIN", u"Usuario", nullptr},
        {u"", u"ano", nullptr},
    };
    // One object serves all the lookups, and being const it shows that reading needs no change to
    // it.
    const IniFile file = fixture.file();
    for (const Case& c : cases) {
        SCOPED_TRACE(q(c.section).toStdString() + "/" + q(c.key).toStdString());
        // This text occurs nowhere in the sample, so receiving it proves that the default was
        // used.
        const QString fallback = QStringLiteral("<padrão>");
        EXPECT_EQ(file.readString(q(c.section), q(c.key), fallback),
                  c.expected ? q(c.expected) : fallback);
        // Existence is checked next to the value, because a default alone cannot tell an absent
        // key from one that holds the same text.
        EXPECT_EQ(file.valueExists(q(c.section), q(c.key)), c.expected != nullptr);
    }
    // Names keep the spelling of the file without the blanks inside the brackets, and the repeated
    // [TALV] is listed once.
    EXPECT_EQ(file.sections(), (QStringList{"talv", q(u"AÇÃO")}));
    // Unlike the section list, the key list keeps duplicates: ANO and ano both appear, in file
    // order. Tipo is missing because it stands only in a comment and in the second [TALV].
    EXPECT_EQ(file.keys(QStringLiteral("TALV")),
              (QStringList{"ANO", "Servidor", "Nome", "Filtro", "ano"}));
    EXPECT_TRUE(file.sectionExists(QStringLiteral("TALV")));
    EXPECT_FALSE(file.sectionExists(QStringLiteral("VIZID")));
    EXPECT_TRUE(file.keys(QStringLiteral("VIZID")).isEmpty());
}

TEST(IniFileRead, IntegersAndBooleansFallBackToTheDefault)
{
    // The values cover plain and padded numbers, trailing letters, an empty value, a number too
    // large for int, a fraction and a letter.
    IniFixture fixture("[N]\r\na=2024\r\nb= -5 \r\nc=12a\r\nd=\r\ne=99999999999\r\nf=1.5\r\n"
                       "t=1\r\nz=0\r\nw=2\r\ns=S\r\n");
    struct Case
    {
        const char16_t* key;
        int integer; // read with default 7
        // Each flag is read with both defaults. Equal results mean the file decided, and different
        // ones mean the default did: w=2 gives true twice, while s=S simply returns whichever
        // default was passed.
        bool flagWhenTrue;
        bool flagWhenFalse;
    };
    // 99999999999 is above the int maximum of 2147483647, so it falls back to 7 and is neither cut
    // nor wrapped. 12a and 1.5 fall back as well, with no use made of their leading digits.
    const Case cases[] = {
        {u"a", 2024, true, true}, {u"b", -5, true, true},      {u"c", 7, true, false},
        {u"d", 7, true, false},   {u"e", 7, true, false},      {u"f", 7, true, false},
        {u"t", 1, true, true},    {u"z", 0, false, false},     {u"w", 2, true, true},
        {u"s", 7, true, false},   {u"absent", 7, true, false},
    };
    const IniFile file = fixture.file();
    for (const Case& c : cases) {
        SCOPED_TRACE(q(c.key).toStdString());
        EXPECT_EQ(file.readInteger(QStringLiteral("n"), q(c.key), 7), c.integer);
        EXPECT_EQ(file.readBool(QStringLiteral("n"), q(c.key), true), c.flagWhenTrue);
        EXPECT_EQ(file.readBool(QStringLiteral("n"), q(c.key), false), c.flagWhenFalse);
    }
}

TEST(IniFileMissing, ReadsDefaultsAndWritingCreatesItWithCrLf)
{
    IniFixture fixture({}, false);
    // The same object is kept through the reads and both writes, so the last read also proves that
    // it sees what it wrote.
    IniFile file = fixture.file();
    EXPECT_EQ(file.readString(QStringLiteral("VIZID"), QStringLiteral("EMPRESA"), "x"), "x");
    EXPECT_EQ(file.readInteger(QStringLiteral("VIZID"), QStringLiteral("EMPRESA"), 3), 3);
    EXPECT_TRUE(file.sections().isEmpty());
    // Reading alone must not create the file.
    EXPECT_FALSE(QFile::exists(fixture.path()));

    // The first write has to create the file, the section and the key, while the second finds the
    // section and only adds a line.
    file.writeString(QStringLiteral("VIZID"), QStringLiteral("EMPRESA"), QStringLiteral("1"));
    file.writeString(QStringLiteral("VIZID"), QStringLiteral("NOME"), q(u"Câmara Municipal"));
    EXPECT_EQ(fixture.bytes(), QByteArray("[VIZID]\r\nEMPRESA=1\r\nNOME=C\xE2mara Municipal\r\n"));
    EXPECT_EQ(file.readString(QStringLiteral("vizid"), QStringLiteral("nome")),
              q(u"Câmara Municipal"));
    // The file is replaced through a temporary file that does not stay behind.
    EXPECT_EQ(QDir(fixture.folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"TALV.INI"});
}

TEST(IniFileWrite, FailuresThrowNamingTheFileAndLeaveItAsItWas)
{
    // Doubles as the expected content after each refused write.
    IniFixture fixture("[VIZID]\r\nNOME=A\r\n");
    struct Case
    {
        const char* what;
        const char16_t* value;
    };
    // Neither value can be stored as a single line of Windows-1252 text. Written as it stands, the
    // second would end the NOME line and add a [TALV] section with Ano=1900.
    const Case cases[] = {
        {"outside Windows-1252", u"Łódź"},
        {"line break", u"A\r\n[TALV]\r\nAno=1900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            fixture.file().writeString(QStringLiteral("VIZID"), QStringLiteral("NOME"), q(c.value));
            ADD_FAILURE() << "no error";
        } catch (const IniError& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(fixture.path()))) << e.what();
        }
        // Checked after every case, so a file that was emptied or half written before the error
        // would be caught.
        EXPECT_EQ(fixture.bytes(), QByteArray("[VIZID]\r\nNOME=A\r\n"));
    }

    // The parent folder does not exist, so the write has no place to create a file.
    IniFile nowhere(fixture.folder() + QStringLiteral("/sem-pasta/VIZIDTALV.INI"));
    try {
        nowhere.writeString(QStringLiteral("VIZID"), QStringLiteral("NOME"), QStringLiteral("A"));
        ADD_FAILURE() << "no error";
    } catch (const IniError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("VIZIDTALV.INI"))) << e.what();
    }
}

TEST(IniFileName, FoundWithoutRegardToCase)
{
    testsupport::TempDir dir;
    // Opening for writing is enough to create an empty file, and the temporary QFile closes it at
    // the end of the statement.
    QFile(dir.filePath(QStringLiteral("talv.ini"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("VIZIDTALV.INI"))).open(QIODevice::WriteOnly);
    struct Case
    {
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"TALV.INI", "talv.ini"},
        {"talv.ini", "talv.ini"},
        {"VizidTalv.ini", "VIZIDTALV.INI"},
        {"SYSTEM.INI", "SYSTEM.INI"}, // none: the name as asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(IniFile::findCaseInsensitive(dir.path(), QString::fromLatin1(c.asked)),
                  dir.filePath(QString::fromLatin1(c.found)));
    }
    // A folder given with a trailing slash must not produce a doubled separator in the result.
    EXPECT_EQ(IniFile::findCaseInsensitive(dir.path() + QLatin1Char('/'), "TALV.INI"),
              dir.filePath(QStringLiteral("talv.ini")));
}

// Writes one key that no longer fits and checks that the failure names the file and its reason
// and that the old file is whole, with no temporary file left behind.
void expectFailedWrite(const QString& folder, const char* reason)
{
    const QString path = folder + QStringLiteral("/VIZIDTALV.INI");
    try {
        // The 4096 characters take one byte each, well beyond the 1024-byte limit that one of the
        // callers sets.
        IniFile(path).writeString(QStringLiteral("VIZID"), QStringLiteral("NOME"),
                                  QString(4096, QLatin1Char('x')));
        ADD_FAILURE() << "the write succeeded";
    } catch (const IniError& e) {
        // The whole message is compared, so the path, the quotes and the translated reason all
        // have to match.
        EXPECT_EQ(e.message(),
                  QStringLiteral("Não foi possível gravar o arquivo de configuração \"%1\": %2")
                      .arg(path, QString::fromUtf8(reason)));
    }
    // Compared byte by byte with the content both callers wrote beforehand, so the two must stay
    // the same.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("[VIZID]\r\nNOME=A\r\n"));
    // Hidden files are listed too, since a temporary file with a leading dot would otherwise go
    // unnoticed.
    EXPECT_FALSE(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(' ').contains(".tmp"));
}

TEST(IniFileWrite, AFullDiskIsSaidAndLeavesTheOldFile)
{
    testsupport::TempDir dir;
    // Declared after dir and therefore destroyed before it, so the disk is done with the folder
    // before the folder goes away.
    TinyDisk disk(dir.path(), "16k");
    // Where the small disk cannot be mounted, the test is skipped with the reason given and not
    // counted as a failure.
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    // Written before the filler, while there is still room for it.
    IniFixture::writeTo(dir.path() + QStringLiteral("/VIZIDTALV.INI"), "[VIZID]\r\nNOME=A\r\n");
    // The rest of the disk taken by another file.
    QFile filler(dir.filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(1024, 'f');
    // Flushing after every block pushes it out of QFile's buffer, so a full disk is noticed at
    // once. The loop ends at the first short write or failed flush.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    expectFailedWrite(dir.path(), "disco cheio");
}

// Runs without privileges: the process's own file size limit makes the write fail.
TEST(IniFileWrite, AnyFailedWriteLeavesTheOldFile)
{
    testsupport::TempDir dir;
    IniFixture::writeTo(dir.path() + QStringLiteral("/VIZIDTALV.INI"), "[VIZID]\r\nNOME=A\r\n");
    rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, which is what lets an
    // unprivileged process raise the soft one again afterwards.
    rlimit small = saved;
    small.rlim_cur = 1024;
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead, so this has to come before the limit is set.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // A failed ASSERT inside the helper returns only from the helper, so the limit and the signal
    // handler are still restored below. Both apply to the whole process and would affect later
    // tests.
    expectFailedWrite(dir.path(), "arquivo grande demais");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

} // namespace
