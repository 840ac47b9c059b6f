/*
 * Asks the running main module whether this module may open, and shows a warning when it may not.
 * `liberaModulo` creates a `TfrmQVMModulo`, whose constructor sets the cipher key;
 * `MODULO_LIBERADO` then sends the record from `request` and hands the answer to `WMCopyData`.
 * That method deciphers the fixed-layout reply into `session_`, whose flags carry the verdict
 * back. `request` must run before `WMCopyData`, since the reply's echo is checked against the
 * `secondText_` it stores.
 */
#include "data/uQVMModulo.h"

#include "data/BaseDados.h"

#include "data/uQVMModuloSettings.h"
#include "platform/os/MainModuleChannel.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>

namespace {

const QString kCaption = QStringLiteral("Atenção");
const QString kOnlyFromMainModule = QStringLiteral(
    "Este Módulo só poderá ser aberto pelo Módulo Principal!!!\rOperação Cancelada!!!");
const QString kNotLoggedIn =
    QStringLiteral("Entre com o Usuário e Senha no Módulo Principal!!!\rOperação Cancelada!!!");
const QString kUpdateMainModule = QStringLiteral(
    "Efetue a atualização do Módulo Principal para a Versão 8.21.14.418 ou superior!!!");
const QString kNoPermission = QStringLiteral("Usuário não tem permissão para abrir o Módulo!!!");

constexpr qsizetype kRequestText = 100; // characters of each request field
constexpr std::chrono::milliseconds kDefaultReplyWait{5000};

// The reply's fields once deciphered.
struct Reply
{
    QString login, firstIdentity, userName, secondIdentity, userCode, thirdIdentity;
    QString echo, status, permission, entity, userId;
};

// Each field is a length byte and its characters; `kept` characters of the deciphered text count.
struct ReplyField
{
    qsizetype offset;
    qsizetype size;
    qsizetype kept;
    QString Reply::*value;
};

// Each offset is the previous offset plus its size, for example 121 + 101 = 222, with one gap from
// 758 to 859. Changing a size means moving every later offset.
constexpr ReplyField kReplyFields[] = {
    {0, 121, 120, &Reply::login},
    {121, 101, 100, &Reply::firstIdentity},
    {222, 121, 120, &Reply::userName},
    {343, 101, 100, &Reply::secondIdentity},
    {444, 101, 3, &Reply::userCode},
    {545, 101, 100, &Reply::thirdIdentity},
    {646, 101, 100, &Reply::echo},
    {747, 11, 10, &Reply::status},
    // 758: 101 bytes the module does not read
    {859, 31, 30, &Reply::permission},
    {890, 12, 11, &Reply::entity},
    {902, 101, 100, &Reply::userId},
};
// Ties the end of the last field to the reply size. `WMCopyData` refuses blocks of another size,
// so the reads in `shortString` stay inside the block.
static_assert(902 + 101 == TfrmQVMModulo::kReplySize);

void warn(const QString& text)
{
    ui::messageBox(kCaption, text, ui::Icon::Warning);
}

// Upper case for the letters a to z only.
QString upperAscii(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(char16_t(c.unicode() - u'a' + u'A'));
    return text;
}

QString executableFileName()
{
    // `applicationFilePath` needs an application object; before one exists, the name comes from
    // the process's own link under /proc.
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
}

std::chrono::milliseconds replyWait()
{
    bool ok = false;
    const int ms = qvm::setting(qvm::Setting::ReplyWaitMs).trimmed().toInt(&ok);
    // An empty, non-numeric, zero or negative setting falls back to 5000 ms; " 250 " gives 250 ms.
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : kDefaultReplyWait;
}

// A short string: length byte, the characters, zeros up to 100 characters.
void appendShortString(QByteArray& record, const QString& text)
{
    // The text must have at most 100 characters, which `request` ensures by cutting it; a longer
    // one would shift the fields behind it. Three characters give the byte 3, the characters and
    // 97 zeros, 101 bytes in all.
    const QByteArray bytes = text.toLatin1();
    record.append(char(bytes.size()));
    record.append(bytes);
    record.append(kRequestText - bytes.size(), '\0');
}

// A reply field's characters; a length byte beyond the field stops at the field's end.
QString shortString(const QByteArray& block, const ReplyField& field)
{
    // The cast to `uchar` keeps length bytes above 127 from turning negative. In the 11-byte
    // status field, a length byte of 200 is cut to 10.
    const qsizetype length = std::min<qsizetype>(uchar(block.at(field.offset)), field.size - 1);
    return QString::fromLatin1(block.constData() + field.offset + 1, length);
}

} // namespace

// The sum runs from 100000000000 to 999999999999, so the handle always has twelve digits, and each
// object draws its own.
TfrmQVMModulo::TfrmQVMModulo()
    : handle_(QString::number(100000000000ULL +
                              QRandomGenerator::system()->bounded(quint64(900000000000ULL))))
{
    CripAutentica.setKey(qvm::setting(qvm::Setting::CipherKey));
}

// Looks the name up in a setting of the form "name=code;name=code", ignoring ASCII case and outer
// spaces. The first match wins, entries without a name are skipped, and an unlisted name yields
// "0".
QString TfrmQVMModulo::RETORNA_MODULO(const QString& fileName)
{
    const QString wanted = upperAscii(fileName.trimmed());
    const QStringList entries =
        qvm::setting(qvm::Setting::ModuleTable).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0 && upperAscii(entry.left(equals).trimmed()) == wanted)
            return entry.mid(equals + 1).trimmed();
    }
    return QStringLiteral("0");
}

QByteArray TfrmQVMModulo::request()
{
    const QString authentication = qvm::setting(qvm::Setting::Authentication);
    // The ciphered text is stored as cut, so `WMCopyData` compares the echo with what was really
    // sent.
    secondText_ = CripAutentica.TextToCriptoHex(authentication + handle_).left(kRequestText);
    QByteArray record;
    record.reserve(kRequestSize);
    appendShortString(record, CripAutentica.TextToCriptoHex(handle_).left(kRequestText));
    appendShortString(record, secondText_);
    appendShortString(
        record,
        CripAutentica.TextToCriptoHex(RETORNA_MODULO(executableFileName())).left(kRequestText));
    return record;
}

bool TfrmQVMModulo::MODULO_LIBERADO()
{
    try {
        // Cleared first so that an earlier call's answer cannot count for this one.
        session_.replyReceived = false;
        session_.permitted = false;

        os::MainModuleChannel channel(qvm::setting(qvm::Setting::MainModuleClass));
        if (channel.state() != os::MainModuleChannel::State::Connected) {
            session_.authorized = false;
            warn(kOnlyFromMainModule);
            // Counts as answered so that the update notice below is not shown; `authorized` being
            // false still ends the call with the no-permission box and a false result.
            session_.replyReceived = true;
        } else if (const std::optional<QByteArray> reply =
                       channel.exchange(request(), kReplySize, replyWait())) {
            WMCopyData(*reply);
        }

        // Reached with the flag still false when the exchange returned nothing or the block had
        // the wrong size.
        if (!session_.replyReceived) {
            warn(kUpdateMainModule);
            return false;
        }
        // Both flags are needed. After a failed echo or an "F" status, `WMCopyData` has already
        // shown its own box, so this is the second one.
        if (!session_.authorized || !session_.permitted) {
            warn(kNoPermission);
            return false;
        }
        return true;
    } catch (const std::exception&) {
        // Standard exceptions from the settings, the cipher or the channel end here as a refusal,
        // so the caller sees only false.
        warn(kOnlyFromMainModule);
        return false;
    }
}

void TfrmQVMModulo::WMCopyData(const QByteArray& block)
{
    // Leaves `replyReceived` false, so `MODULO_LIBERADO` treats a block of another size like no
    // reply.
    if (block.size() != kReplySize)
        return;
    session_.replyReceived = true;

    Reply reply;
    for (const ReplyField& field : kReplyFields)
        reply.*field.value =
            CripAutentica.CriptoHexToText(shortString(block, field)).left(field.kept);

    // Without a request sent there is nothing the echo could match.
    const bool echoMatches =
        !secondText_.isEmpty() && CripAutentica.CriptoHexToText(secondText_) == reply.echo;
    if (!echoMatches) {
        session_.authorized = false;
        warn(kOnlyFromMainModule);
    } else if (reply.status == QLatin1String("F")) {
        session_.authorized = false;
        warn(kNotLoggedIn);
    } else {
        session_.authorized = true;
    }

    // The fields are copied even when the echo or the status was refused, so they mean something
    // only after `MODULO_LIBERADO` has returned true.
    session_.login = reply.login;
    session_.firstIdentity = reply.firstIdentity;
    session_.userName = reply.userName;
    session_.secondIdentity = reply.secondIdentity;
    session_.userCode = reply.userCode;
    session_.thirdIdentity = reply.thirdIdentity;
    session_.entity = reply.entity;
    session_.userId = reply.userId;
    // Only an exact "T" permits; an empty or lower-case value refuses.
    session_.permitted = reply.permission == QLatin1String("T");
    session_.statusFlag = reply.status == QLatin1String("T");
}

bool liberaModulo()
{
    TfrmQVMModulo modulo;
    if (!modulo.MODULO_LIBERADO())
        return false;
    // `modulo` and its session end with this function, so the user name is copied out here. After
    // a refusal `usuarioNome` keeps its former value.
    sessao::usuarioNome = modulo.session().userName;
    return true;
}
