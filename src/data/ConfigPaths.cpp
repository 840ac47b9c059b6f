/*
 * Turns short path codes into folders and database paths, and tests whether the databases and the
 * ini file behind them can be used. A lookup first finds the ini folder, then reads section TALV
 * into one set of keys, picks the server or the local rule table by whether a server is named, and
 * expands the pattern of the first rule that matches. Expansion works on the keys after their
 * defaults and cuts are in place, and some rules create folders before the answer is returned. The
 * database and ini checks build on the same lookup and turn failures into words for the user. The
 * one state kept between calls is the exception handler installer, which a lookup runs if it is
 * set.
 */
#include "data/ConfigPaths.h"

#include "data/InstallationSettings.h"
#include "platform/db/Connection.h"
#include "platform/ini/IniFile.h"
#include "platform/os/ErroSistema.h"
#include "platform/text/Convert.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kIniFile = QStringLiteral("TALV.INI");
const QString kSection = QStringLiteral("TALV");
const QLatin1Char kLocal('/');

// The function object lives inside the function, so it is built on first use and can be set from
// code that runs before this file's own globals are initialised.
std::function<void()>& exceptionHandlerInstaller()
{
    static std::function<void()> installer;
    return installer;
}

// An empty text would become "/", the root folder, which is why baseFolder and iniFolder test
// their configured texts for emptiness before calling this.
QString withSeparator(QString folder)
{
    if (!folder.endsWith(kLocal))
        folder += kLocal;
    return folder;
}

// The executable's folder, or the folder the installation names for the ini file.
QString baseFolder()
{
    const QString configured = installation::iniFolder().trimmed();
    if (!configured.isEmpty())
        return withSeparator(configured);
    // Qt knows the application's folder only once the application object exists. Before that the
    // Linux link /proc/self/exe gives the full path, and section(0, -2) drops its last part:
    // "/opt/talv/app" gives "/opt/talv".
    if (QCoreApplication::instance())
        return withSeparator(QCoreApplication::applicationDirPath());
    return withSeparator(
        QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(kLocal, 0, -2));
}

QString iniPath(const QString& folder)
{
    return ini::IniFile::findCaseInsensitive(folder, kIniFile);
}

// The text up to and including the first "TALV_8", written in that case.
QString cut(const QString& folder)
{
    // "/srv/talv_8/dados/" gives "/srv/TALV_8", with no separator at the end, while a folder
    // without the mark comes back whole and may end with one. Patterns that start with a cut
    // therefore go on with {+L}, which adds the separator just when it is missing.
    const qsizetype at = folder.indexOf(QLatin1String("TALV_8"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return folder;
    return folder.left(at) + QStringLiteral("TALV_8");
}

void createFolder(const QString& folder)
{
    // mkpath also succeeds when the folder already exists, so the rules that create folders can be
    // resolved again and again.
    if (!QDir().mkpath(folder))
        throw ConfigError(QStringLiteral("Não é possível criar o diretório: ") + folder);
}

// --- path codes ---------------------------------------------------------------------------

enum class Match { Whole, FirstTwo, FirstThree };
enum class Photos { Any, Folder, File }; // "BF"/"BKF": folder of the photo database or its file

// A pattern's tokens: {NAME} inserts a key of the ini file (after its defaults), cutNAME its cut;
// {A} the exercise, {A-n}/{A+n} the exercise minus/plus the code's number suffix, {A-d} minus the
// code's second character, {A-1} the exercise before; {S} the server separator, {L} the local
// one; {+S}/{+L} the separator unless the text so far ends with it.
struct PathRule
{
    const char* code;
    Match match;
    const char* pattern;
    // Applied to the expanded pattern itself, so in the server table it is set just on paths below
    // the Diretorio_Servidor keys, which this machine reaches as folders, and not on "server:path"
    // texts.
    bool create = false;
    const char* createFirst = nullptr; // a folder created before this one is answered
    Photos photos = Photos::Any;
};

// The photo codes "BF" and "BKF" appear twice, and photosMatch lets exactly one of each pair
// through; no other code fits two rules. Patterns append "ARQ" or "FOTOS" straight to a key, so
// the ini values must end with their own separator. With Servidor "srv", Caminho_Base_Dados
// "/talv/", SO_Servidor "LINUX" and year 2024, "B" gives "srv:/talv/ARQ2024/".
constexpr PathRule kServerRules[] = {
    {"D", Match::Whole, "{Diretorio_Servidor}ARQ{A}{L}"},
    {"DF", Match::Whole, "{Diretorio_Servidor_FOTOS}FOTOS{L}"},
    {"B", Match::Whole, "{Servidor}:{Caminho_Base_Dados}ARQ{A}{S}"},
    {"BF", Match::Whole, "{ServidorFOTOS}:{Caminho_Base_Fotos}FOTOS{S}TALVFOTOS.FDB", false,
     nullptr, Photos::Folder},
    {"BF", Match::Whole, "{ServidorFOTOS}:{Caminho_Base_Fotos}", false, nullptr, Photos::File},
    {"DA", Match::FirstTwo, "{Diretorio_Servidor}ARQ{A-n}{L}"},
    {"DS", Match::FirstTwo, "{Diretorio_Servidor}ARQ{A+n}{L}"},
    {"BA", Match::FirstTwo, "{Servidor}:{Caminho_Base_Dados}ARQ{A-n}{S}"},
    {"BP", Match::FirstTwo, "{Servidor}:{Caminho_Base_Dados}ARQ{A+n}{S}"},
    {"BS", Match::FirstTwo, "{Servidor}:{Caminho_Base_Dados}ARQ{A+n}{S}"},
    {"B2A", Match::FirstThree, "{Servidor}:{Caminho_Base_Dados}ARQ{A-d}{S}"},
    {"B3A", Match::FirstThree, "{Servidor}:{Caminho_Base_Dados}ARQ{A-d}{S}"},
    {"B4A", Match::FirstThree, "{Servidor}:{Caminho_Base_Dados}ARQ{A-d}{S}"},
    {"B5A", Match::FirstThree, "{Servidor}:{Caminho_Base_Dados}ARQ{A-d}{S}"},
    {"TD", Match::Whole, "{cutDiretorio_Servidor_TABDEF}{+L}TABDEF{L}", true},
    {"TB", Match::Whole, "{ServidorTABDEF}:{Caminho_Base_Dados_TABDEF}{+S}TABDEF{S}"},
    {"BK", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{S}"},
    {"BKF", Match::Whole, "{Caminho_Base_Fotos}FOTOS{S}TALVFOTOS.FDB", false, nullptr,
     Photos::Folder},
    {"BKF", Match::Whole, "{Caminho_Base_Fotos}", false, nullptr, Photos::File},
    {"BKA", Match::Whole, "{Caminho_Base_Dados}ARQ{A-1}{S}"},
    {"BKT", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{S}TEMP{S}"},
    {"BKAD", Match::Whole, "{Diretorio_Servidor}ARQ{A}{L}BCK{L}", true},
    {"BKAB", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{S}BCK{S}", false,
     "{Diretorio_Servidor}ARQ{A}{L}BCK{L}"},
    {"AP", Match::Whole, "{Diretorio_Servidor}"},
    {"TPD", Match::Whole, "{Diretorio_Servidor}ARQ{A}{L}TEMP{L}", true},
    {"TPB", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{S}TEMP{S}", false,
     "{Diretorio_Servidor}ARQ{A}{L}TEMP{L}"},
    {"DE", Match::Whole, "{Diretorio_Servidor}ARQ{A}{L}EXPORTA{L}", true},
    {"DI", Match::Whole, "{Diretorio_Servidor}ARQ{A}{L}IMPORTA{L}", true},
    {"RTM", Match::Whole, "{Diretorio_Servidor}RTM{L}", true},
    {"EXE", Match::Whole, "{cutDiretorio_Servidor}{+L}"},
};

// Local mode: the databases are files of this machine. The next exercise's codes follow the
// server table so that the sixth bimester finds its database.
constexpr PathRule kLocalRules[] = {
    {"B", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{L}"},
    {"D", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{L}"},
    {"BK", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{L}"},
    {"BA", Match::FirstTwo, "{Caminho_Base_Dados}ARQ{A-n}{L}"},
    {"DA", Match::FirstTwo, "{Caminho_Base_Dados}ARQ{A-n}{L}"},
    {"BS", Match::FirstTwo, "{Caminho_Base_Dados}ARQ{A+n}{L}"},
    {"DS", Match::FirstTwo, "{Caminho_Base_Dados}ARQ{A+n}{L}"},
    {"BP", Match::FirstTwo, "{Caminho_Base_Dados}ARQ{A+n}{L}"},
    {"B2A", Match::FirstThree, "{Caminho_Base_Dados}ARQ{A-d}{L}"},
    {"B3A", Match::FirstThree, "{Caminho_Base_Dados}ARQ{A-d}{L}"},
    {"B4A", Match::FirstThree, "{Caminho_Base_Dados}ARQ{A-d}{L}"},
    {"AP", Match::Whole, "{Caminho_Base_Dados}"},
    {"BKAD", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{L}BCK{L}", true},
    {"BKAB", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{L}BCK{L}", true},
    {"TPB", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{L}TEMP{L}", true},
    {"TPD", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{L}TEMP{L}", true},
    {"DE", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{L}EXPORTA{L}", true},
    {"DI", Match::Whole, "{Caminho_Base_Dados}ARQ{A}{L}IMPORTA{L}", true},
    {"RTM", Match::Whole, "{Caminho_Base_Dados}RTM{L}", true},
    {"EXE", Match::Whole, "{cutCaminho_Base_Dados}{+L}"},
};
// The answer for a code that no local rule takes, so its empty code is never compared. "TD" and
// "TB" end here: with Caminho_Base_Dados "/srv/TALV_8/dados/" they give "/srv/TALV_8/TABDEF/".
constexpr PathRule kLocalOther{"", Match::Whole, "{cutCaminho_Base_Dados}{+L}TABDEF{L}"};

// The keys of section TALV with their defaults applied.
struct TalvKeys
{
    // Holds each key under its ini name, plus the "cut" entries readKeys adds. A pattern token
    // that is not in here expands to nothing, without an error.
    QHash<QString, QString> values;
    QString serverSeparator;
    int year = 0;
    QString file;
};

// The steps depend on their order: raw values first, then the check of the year, then the
// defaults, and the cuts last, because Diretorio_Servidor_TABDEF may have got its value from a
// default. A year that cannot be used ends the read with an exception, so callers never see
// half-filled keys.
TalvKeys readKeys()
{
    TalvKeys keys;
    // This lookup has side effects: it can install the exception handler and, in terminal mode,
    // create the user's private copy of the ini file.
    keys.file = iniPath(getCaminhoIni(kIniFile));
    const ini::IniFile file(keys.file);
    auto read = [&](const char* key) {
        const QString name = QString::fromLatin1(key);
        keys.values.insert(name, file.readString(kSection, name));
    };
    for (const char* key :
         {"Ano", "Servidor", "ServidorFOTOS", "ServidorTABDEF", "SO_Servidor", "Caminho_Base_Dados",
          "Caminho_Base_Fotos", "Diretorio_Servidor", "Caminho_Base_Dados_TABDEF",
          "Diretorio_Servidor_TABDEF", "Diretorio_Servidor_FOTOS"})
        read(key);
    QHash<QString, QString>& v = keys.values;

    // A year that is no whole number is a conversion error; a number that is not a year of
    // four digits would name the folders of another exercise.
    const QString year = v.value(QStringLiteral("Ano"));
    try {
        keys.year = text::toInt32(year);
    } catch (const text::ConversionError& e) {
        // The conversion's own words first; on the next line, where the value was read.
        throw text::ConversionError(
            e.message() + QStringLiteral("\rChave Ano da seção TALV de %1").arg(keys.file));
    }
    // "24" converts to a number but would name the folder ARQ24, and "0024" has four characters
    // but is below 1000, so both are refused. Spaces around the year are allowed.
    const QString digits = year.trimmed();
    const bool fourDigits = digits.size() == 4 && keys.year >= 1000 &&
                            std::all_of(digits.begin(), digits.end(), [](QChar c) {
                                // Compared with the ASCII range because QChar::isDigit also
                                // accepts the digits of other scripts.
                                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                            });
    if (!fourDigits)
        throw ConfigError(QStringLiteral("A chave Ano da seção TALV de %1 deve ter um ano de "
                                         "quatro dígitos; encontrado: \"%2\".")
                              .arg(keys.file, year));

    // With blankIsEmpty a value of spaces counts as missing and takes the fallback; without it
    // just an empty value does.
    auto defaultTo = [&](const char* key, const QString& fallback, bool blankIsEmpty) {
        const QString name = QString::fromLatin1(key);
        const QString value = v.value(name);
        if (value.isEmpty() || (blankIsEmpty && value.trimmed().isEmpty()))
            v.insert(name, fallback);
    };
    defaultTo("ServidorTABDEF", v.value(QStringLiteral("Servidor")), false);
    // The fallback is the cut folder, because the TABDEF database lies beside the exercise folders
    // and not below one path of data: "/srv/TALV_8/dados/" gives "/srv/TALV_8", and the pattern of
    // "TB" adds the separator.
    defaultTo("Caminho_Base_Dados_TABDEF", cut(v.value(QStringLiteral("Caminho_Base_Dados"))),
              false);
    defaultTo("Diretorio_Servidor_TABDEF", v.value(QStringLiteral("Diretorio_Servidor")), true);
    defaultTo("Diretorio_Servidor_FOTOS", v.value(QStringLiteral("Diretorio_Servidor")), true);
    for (const char* key :
         {"Caminho_Base_Dados", "Diretorio_Servidor", "Diretorio_Servidor_TABDEF"})
        v.insert(QStringLiteral("cut") + QString::fromLatin1(key),
                 cut(v.value(QString::fromLatin1(key))));

    const QString os = v.value(QStringLiteral("SO_Servidor"));
    // Just the exact text "LINUX" selects the slash. A missing key or another spelling gives the
    // backslash.
    keys.serverSeparator =
        os == QLatin1String("LINUX") ? QStringLiteral("/") : QStringLiteral("\\");
    return keys;
}

// The comparison is case-sensitive, so the code must arrive in upper case, as getCaminhoBanco
// passes it. A FirstTwo rule "DA" takes "DA", "DA3" and "DA12", and the rest of the code is left
// for suffixNumber.
bool matches(const PathRule& rule, const QString& code)
{
    const QString ruleCode = QString::fromLatin1(rule.code);
    switch (rule.match) {
    case Match::FirstTwo:
        return code.left(2) == ruleCode;
    case Match::FirstThree:
        return code.left(3) == ruleCode;
    case Match::Whole:
        break;
    }
    return code == ruleCode;
}

// The ini key may hold either a folder or the full path of the photo database, and an ending of
// "fdb" in any case tells them apart. An empty key counts as a folder.
bool photosMatch(Photos photos, const TalvKeys& keys)
{
    if (photos == Photos::Any)
        return true;
    const QString path =
        keys.values.value(QStringLiteral("Caminho_Base_Fotos")).trimmed().toUpper();
    const bool isFile = QFileInfo(path).suffix() == QLatin1String("FDB");
    return (photos == Photos::File) == isFile;
}

// The number after a two-letter code ("DA3" is 3); 1 when there is none.
int suffixNumber(const QString& code)
{
    // "DA12" gives 12, as everything after the second letter is read. A rest that is not a number
    // raises the conversion error.
    return code.size() > 2 ? text::toInt32(code.mid(2)) : 1;
}

// Copies plain characters and replaces each token in one pass from left to right. For code "DA3",
// year 2024 and Diretorio_Servidor "/srv/talv/", "{Diretorio_Servidor}ARQ{A-n}{L}" gives
// "/srv/talv/ARQ2021/". Inserted values are not expanded again.
QString expand(const char* pattern, const TalvKeys& keys, const QString& code)
{
    QString out;
    const QString text = QString::fromLatin1(pattern);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('{')) {
            out += text[i++];
            continue;
        }
        // Every "{" in a pattern needs its "}". Without one, end would be -1, i would go back to 0
        // and the loop would never finish.
        const qsizetype end = text.indexOf(QLatin1Char('}'), i);
        const QString token = text.mid(i + 1, end - i - 1);
        i = end + 1;
        if (token == QLatin1String("A"))
            out += QString::number(keys.year);
        else if (token == QLatin1String("A-n"))
            out += QString::number(keys.year - suffixNumber(code));
        else if (token == QLatin1String("A+n"))
            out += QString::number(keys.year + suffixNumber(code));
        else if (token == QLatin1String("A-d"))
            out += QString::number(keys.year - code.mid(1, 1).toInt());
        else if (token == QLatin1String("A-1"))
            out += QString::number(keys.year - 1);
        else if (token == QLatin1String("S"))
            out += keys.serverSeparator;
        else if (token == QLatin1String("L"))
            out += kLocal;
        else if (token == QLatin1String("+S")) {
            // The test looks at the text built so far, so it also sees a separator that came from
            // an ini value.
            if (!out.endsWith(keys.serverSeparator))
                out += keys.serverSeparator;
        } else if (token == QLatin1String("+L")) {
            if (!out.endsWith(kLocal))
                out += kLocal;
        } else
            out += keys.values.value(token);
    }
    return out;
}

// The folder of createFirst is made even though the answer is a different text. "BKAB" in server
// mode returns the backup folder as the server sees it, but creates it through Diretorio_Servidor,
// the way this machine reaches it. A folder that cannot be made throws, and no path is returned.
QString resolve(const PathRule& rule, const TalvKeys& keys, const QString& code)
{
    if (rule.createFirst)
        createFolder(expand(rule.createFirst, keys, code));
    const QString path = expand(rule.pattern, keys, code);
    if (rule.create)
        createFolder(path);
    return path;
}

} // namespace

// A later call replaces the earlier installer, and an empty function turns the installation off,
// since iniFolder tests for one before calling it.
void setExceptionHandlerInstaller(std::function<void()> installer)
{
    exceptionHandlerInstaller() = std::move(installer);
}

QString getNomeExe()
{
    const QString path = QCoreApplication::instance()
                             ? QCoreApplication::applicationFilePath()
                             : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Everything after the last dot counts as the extension, on Linux too: "TALV.exe" gives
    // "talv", and a program named "talv.v2" also gives "talv".
    QString name = QFileInfo(path).fileName().toLower();
    const QString extension = QFileInfo(name).suffix();
    if (!extension.isEmpty())
        name.remove(QLatin1Char('.') + extension);
    return name.trimmed();
}

QString GetEnvVarValue(const QString& name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

namespace {

// Whether a lookup of the ini folder installs the exception handler, and whether the install-folder
// key of terminal mode names the private copy's subfolder.
struct IniLookup
{
    bool installsHandler;
    bool readsInstallKey;
};

// The ini file beside the program decides whether terminal mode applies; the private copy is used
// just then. Each step that fails on the way falls back to the base folder, so callers get a
// folder in every case and need no error path.
QString iniFolder(const QString& fileName, bool copy, IniLookup lookup)
{
    // This runs on every lookup that asks for it, not just the first, so the installer must stand
    // repeated calls. The excluded module never runs it.
    if (lookup.installsHandler && getNomeExe() != installation::excludedModule() &&
        exceptionHandlerInstaller())
        exceptionHandlerInstaller()();

    const QString base = baseFolder();
    // Read from the base folder and not from the private copy, so a user's own file cannot switch
    // terminal mode on or off.
    const ini::IniFile suite(iniPath(base));
    const bool terminal =
        suite.readString(kSection, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N"))
            .trimmed() == QLatin1String("S");
    if (!terminal)
        return base;
    const bool installFolder =
        lookup.readsInstallKey &&
        suite.readString(kSection,
                         QStringLiteral("TERMINAL_SERVICES_INSTALL_QUORVANE_CIDADE_TALV_EXES"),
                         QStringLiteral("N"))
                .trimmed() == QLatin1String("S");

    // The user's configuration folder takes the place of the application-data folder.
    const QString userRoot =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).trimmed();
    if (userRoot.isEmpty())
        return base;
    QString folder = withSeparator(userRoot) + QStringLiteral("Quorvane/");
    const QString domain = GetEnvVarValue(QStringLiteral("USERDOMAIN")).trimmed().toUpper();
    const QString maker = installation::makerDomain().trimmed().toUpper();
    // An unset USERDOMAIN also reads as empty, so without the test for an empty maker the two
    // would count as equal.
    if ((!maker.isEmpty() && domain == maker) || installFolder) {
        // The base ends with a separator, so the last part is empty, the one before is the
        // program's folder and the third from the end is its parent. "/srv/Cidade Azul/TALV/" adds
        // "Cidade_Azul/", which keeps the copies of several installations apart. Directly below
        // the root, as with "/opt/", that part is empty and nothing is added.
        const QStringList parts =
            QString(base).replace(QLatin1Char(' '), QLatin1Char('_')).trimmed().split(kLocal);
        if (parts.size() > 2 && !parts[parts.size() - 3].trimmed().isEmpty())
            folder += parts[parts.size() - 3] + kLocal;
    }
    folder += QStringLiteral("TALV_8/");

    const QString copyPath = ini::IniFile::findCaseInsensitive(folder, fileName);
    // With copy set, an existing private file still goes through here, but just the folder is
    // ensured, because the copy step is skipped for a file that exists.
    if (!QFileInfo::exists(copyPath) || copy) {
        if (!QDir().mkpath(folder))
            return base;
        // An existing copy is never overwritten.
        if (!QFileInfo::exists(copyPath) &&
            !QFile::copy(ini::IniFile::findCaseInsensitive(base, fileName), folder + fileName))
            return base;
    }
    // The name is looked up again because copyPath was found before the copy was made.
    return QFileInfo::exists(ini::IniFile::findCaseInsensitive(folder, fileName)) ? folder : base;
}

} // namespace

QString getCaminhoIni(const QString& fileName, bool copy)
{
    return iniFolder(fileName, copy, {true, true});
}

QString getCaminhoIniLog(const QString& fileName)
{
    return iniFolder(fileName, false, {false, false});
}

// Terminal mode plays no part here: the answer is the base folder even for a user who works on a
// private copy.
QString getPastaIni()
{
    return baseFolder();
}

// The keys are read and checked before the code is compared, so a bad year throws even for a code
// such as "AP", whose path has no year in it. Depending on the rule, asking for a path can also
// create folders.
QString getCaminhoBanco(const QString& code)
{
    const TalvKeys keys = readKeys();
    const QString upper = code.toUpper();
    const bool server = !keys.values.value(QStringLiteral("Servidor")).isEmpty();
    if (server) {
        for (const PathRule& rule : kServerRules)
            if (matches(rule, upper) && photosMatch(rule.photos, keys))
                return resolve(rule, keys, upper);
        return QString();
    }
    // No local rule depends on the photo key, so photosMatch is not needed here.
    for (const PathRule& rule : kLocalRules)
        if (matches(rule, upper))
            return resolve(rule, keys, upper);
    return resolve(kLocalOther, keys, upper);
}

namespace {

// The words of each cause, one wording for every file.
struct CauseText
{
    fb::OpenFailure failure;
    const char* text;
};

// OpenFailure::Other has no entry on purpose of the callers: causeText then gives an empty text,
// which causeOf takes as a sign to look further and checkTalvIni as "no failure so far".
constexpr CauseText kCauses[] = {
    {fb::OpenFailure::Missing, "não encontrado"},
    {fb::OpenFailure::InUse, "em uso por outro programa"},
    {fb::OpenFailure::Damaged, "danificado"},
    {fb::OpenFailure::NoAccess, "sem permissão de acesso"},
};

QString causeText(fb::OpenFailure failure)
{
    for (const CauseText& cause : kCauses)
        if (cause.failure == failure)
            return QString::fromUtf8(cause.text);
    return QString();
}

// Goes from the most precise cause to the most general: the fixed wording, then the system error,
// then the engine's first line. The result is never empty, which matters because
// DatabaseCheck::ok() judges by the cause alone.
QString causeOf(const fb::Error& error)
{
    const QString text = causeText(fb::openFailure(error));
    if (!text.isEmpty())
        return text;
    // A system error the engine met on the file, in Portuguese.
    if (const auto& sistema = error.osError(); sistema && !sistema->windows && sistema->code != 0)
        return QStringLiteral("não foi possível abrir (%1)")
            .arg(os::textoErroSistema(static_cast<int>(sistema->code)));
    // Anything else (the network, the login) in the engine's own first line.
    return QStringLiteral("não foi possível abrir (%1)")
        .arg(error.message().section(QLatin1Char('\n'), 0, 0).trimmed());
}

} // namespace

QString DatabaseCheck::description() const
{
    return file + QStringLiteral(": ") + cause;
}

// The first "D" of the code becomes "B", which turns a folder code into its database code: "D"
// gives "B", "DA3" gives "BA3" and "TPD" gives "TPB". Just a capital "D" is replaced.
DatabaseCheck checkDatabase(const QString& fileName, const QString& code)
{
    QString serverCode = code;
    const qsizetype d = serverCode.indexOf(QLatin1Char('D'));
    if (d >= 0)
        serverCode[d] = QLatin1Char('B');
    // A path the lookup cannot build (a bad year, a folder it cannot create) reaches the
    // caller; only a database that does not open is a cause.
    fb::ConnectionParams params;
    // The file name is appended as it is, so the code must be one whose path ends with a
    // separator.
    params.path = getCaminhoBanco(serverCode) + fileName;
    params.user = installation::databaseUser();
    params.password = installation::databasePassword();
    params.role = QStringLiteral("RoleName");
    DatabaseCheck check;
    check.file = params.path;
    fb::Connection connection(params);
    // A database that opens is closed at once and leaves the cause empty, which is what ok()
    // reports. The error is kept whole beside its wording, so callers can still examine it.
    try {
        connection.open();
        connection.close();
    } catch (const fb::Error& e) {
        check.cause = causeOf(e);
        check.failure = fb::openFailure(e);
        check.error = e;
    }
    return check;
}

bool testaConexaoBanco(const QString& fileName, const QString& code)
{
    return checkDatabase(fileName, code).ok();
}

DatabaseCheck checkTalvIni()
{
    DatabaseCheck check;
    check.file = iniPath(getCaminhoIni(kIniFile));
    QFile file(check.file);
    // isFile is false for a folder of that name as well, so such a folder is reported as missing.
    if (!QFileInfo(check.file).isFile())
        check.failure = fb::OpenFailure::Missing;
    else if (!file.open(QIODevice::ReadOnly))
        check.failure = fb::OpenFailure::NoAccess;
    // When the file could be opened, failure still has its default Other, the cause comes out
    // empty, and just then is the key Ano looked for. A missing key sets the cause but leaves
    // failure at Other, so missing() stays false.
    check.cause = causeText(check.failure);
    if (check.cause.isEmpty() &&
        ini::IniFile(check.file).readString(kSection, QStringLiteral("Ano")).isEmpty())
        check.cause = QStringLiteral("sem a chave Ano");
    return check;
}
