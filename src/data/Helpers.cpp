/*
 * Gathers shared routines for text, dates, rounding, message boxes, the print preset and the row
 * of the LOG table. The text routines build on one another: ZerosEsquerda pads through
 * RepeteCaractere and cuts through Direita. Message boxes with a type find caption and icon in one
 * table. gravaLog alone writes to a database, drawing on the server's clock, an INI file and the
 * global entity filter.
 */
#include "data/Helpers.h"

#include "data/BaseDados.h"
#include "data/ConfigPaths.h"
#include "data/InstallationSettings.h"
#include "platform/db/Statement.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Relatorio.h"
#include "platform/text/Convert.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

QString SomenteDigitos(const QString& text)
{
    return text::digitsOnly(text);
}

// Both values are evaluated before the call, unlike with the ?: operator, so neither may rely on
// the flag having been tested first.
QVariant SeVariant(bool flag, const QVariant& first, const QVariant& second)
{
    return flag ? first : second;
}

QString QuebraLinha()
{
    return QStringLiteral("\r");
}

QString RepeteCaractere(int count, QChar character)
{
    return count > 0 ? QString(count, character) : QString();
}

QString Direita(const QString& text, int n)
{
    // QString::right returns the whole text for a negative count, so n is raised to 0 and the
    // result is empty instead.
    return text.size() <= n ? text : text.right(std::max(n, 0));
}

QString ZerosEsquerda(qint64 value, int width)
{
    const QString digits = QString::number(value);
    // Value 7 at width 3 gives "007"; 12345 at width 3 needs no padding and is cut to "345".
    const QString padded =
        RepeteCaractere(width - static_cast<int>(digits.size()), QLatin1Char('0')) + digits;
    return Direita(padded, width);
}

QString TrocaEspacos(const QString& text)
{
    return QString(text).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString VersaoExe()
{
    // The version the build gives the application; a missing part counts as 0.
    const QString version =
        QCoreApplication::instance() ? QCoreApplication::applicationVersion() : QString();
    QStringList parts = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    QStringList numbers;
    for (int i = 0; i < 4; ++i)
        numbers << QString::number(i < parts.size() ? parts[i].toUInt() & 0xffff : 0);
    return numbers.join(QLatin1Char('.'));
}

int UltimoDiaMes(int month, int year)
{
    // The day before the first day of the next month.
    const QDate next = month >= 12  ? QDate(year + 1, 1, 1)
                       : month <= 0 ? QDate(year, 1, 1)
                                    : QDate(year, month + 1, 1);
    // Leap years need no rule of their own: month 2 of 2024 steps back from 1 March to the 29th.
    return next.addDays(-1).day();
}

double Arredonda(double value, int decimals)
{
    const QString rounded = text::formatFixed(value, decimals, QLatin1Char('.'));
    bool ok = false;
    const double back = rounded.toDouble(&ok);
    if (!ok)
        throw text::ConversionError::invalidFloat(rounded);
    return back;
}

namespace {

struct Dialogo
{
    TipoDialogo tipo;
    const char* caption;
    ui::Icon icon;
};

constexpr Dialogo kDialogos[] = {
    {TipoDialogo::Aviso, "Aviso", ui::Icon::Warning},
    {TipoDialogo::Erro, "Erro", ui::Icon::Error},
    {TipoDialogo::Informacao, "Informação", ui::Icon::Information},
    {TipoDialogo::Confirmacao, "Confirmação", ui::Icon::Question},
    {TipoDialogo::Personalizado, "", ui::Icon::None},
};

// The action words of the audit table.
struct AcaoLog
{
    const char* codigo;
    const char* palavra;
};

// The trailing space of the first three words reaches the ACAO column, since gravaLog binds the
// word untrimmed.
constexpr AcaoLog kAcoesLog[] = {
    {"I", "INCLUIU "}, {"A", "ALTEROU "}, {"E", "EXCLUIU "},
    {"X", "ESTORNOU"}, {"P", "PAGOU"},    {"AN", "ANULOU"},
};

} // namespace

void Mensagem(const QString& text, TipoDialogo tipo, ui::Buttons buttons)
{
    // Rows are matched by type, not by position, so their order is free; a type without a row
    // would show no box.
    for (const Dialogo& d : kDialogos)
        if (d.tipo == tipo) {
            ui::messageBox(QString::fromUtf8(d.caption), text, d.icon, buttons);
            return;
        }
}

void MensagemOK(const QString& text, TipoDialogo tipo)
{
    Mensagem(text, tipo, ui::Ok);
}

void MensagemFalha(const QString& text)
{
    ui::failureBox(QStringLiteral("Aviso"), text);
}

bool NovaEstruturaReceita()
{
    // The answer is false as long as the main data module or its PCASP_OBJ does not exist.
    return dm && dm->PCASP_OBJ && dm->PCASP_OBJ->UtilizaNovaEstruturaReceita();
}

void gravaLog(fb::Connection& conexao, const QString& acao, const QString& tipo,
              const QString& codigo)
{
    // RDB$DATABASE holds exactly one row, so a single fetch is enough. Taking day and time in one
    // statement keeps them consistent around midnight.
    fb::Statement agora(
        conexao, QStringLiteral("SELECT CURRENT_TIME HORA,CURRENT_DATE DIA FROM RDB$DATABASE"));
    agora.fetch();
    const QVariant hora = agora.value(QStringLiteral("HORA"));
    const QVariant dia = agora.value(QStringLiteral("DIA"));

    const QString folder = getCaminhoIni(QStringLiteral("TALV.INI"));
    const QString usuario =
        ini::IniFile(ini::IniFile::findCaseInsensitive(folder, QStringLiteral("TALV.INI")))
            .readString(QStringLiteral("LOGIN"), QStringLiteral("Usuario"),
                        QStringLiteral("ADMIN"));
    // The code must match exactly, upper case included; an unknown one leaves the word empty and
    // the row is still inserted.
    QString palavra;
    for (const AcaoLog& a : kAcoesLog)
        if (acao == QLatin1String(a.codigo))
            palavra = QString::fromLatin1(a.palavra);

    const QString filtro = filtroDBGlobal(QString(), QStringLiteral("AND"));
    const bool comDB = !filtro.isEmpty();
    fb::Statement insert(
        conexao, comDB
                     ? QStringLiteral(
                           "INSERT INTO LOG (PK_LOG,DB,USUARIO,DATA,HORA,ACAO,TIPO,CODIGO) VALUES "
                           "(-1,:DB,:USUARIO,:DATA,:HORA,:ACAO,:TIPO,:CODIGO) ")
                     : QStringLiteral("INSERT INTO LOG (USUARIO,DATA,HORA,ACAO,TIPO,CODIGO) VALUES "
                                      "(:USUARIO,:DATA,:HORA,:ACAO,:TIPO,:CODIGO) "));
    // The entity is cut out of the filter text: up to ten characters after the first "=", trimmed.
    // A filter ending in "DB = 12" yields "12".
    if (comDB)
        insert.bind("DB", filtro.mid(filtro.indexOf(QLatin1Char('=')) + 1, 10).trimmed());
    insert.bind("USUARIO", usuario.left(40))
        .bind("DATA", dia)
        .bind("HORA", hora)
        .bind("ACAO", palavra)
        .bind("TIPO", tipo.left(50))
        .bind("CODIGO", codigo.left(40))
        .execute();
}

void PreparaImpressao(rpt::Relatorio& relatorio, rpt::Destino& destino)
{
    rpt::Apresentacao& a = relatorio.apresentacao;
    a.paginasContinuas = true;
    a.zoom = 100;
    a.pesquisaTexto = true;
    a.autor = installation::reportAuthor();
    a.pdfA = true;
    a.imprimeEmBranco = true;
    destino.imprime(relatorio);
}
