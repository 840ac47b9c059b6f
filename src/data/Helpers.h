#pragma once

#include "platform/ui/Dialogs.h"

#include <QString>
#include <QVariant>

namespace fb {
class Connection;
}
namespace rpt {
struct Relatorio;
class Destino;
} // namespace rpt

// Small routines used across the module.

// The digits "0" to "9" of the text, in order.
QString SomenteDigitos(const QString& text);
QVariant SeVariant(bool flag, const QVariant& first, const QVariant& second);
// A carriage return alone.
QString QuebraLinha();
QString RepeteCaractere(int count, QChar character);
// The last n characters (0 to 255), or the whole text when it is not longer.
QString Direita(const QString& text, int n);
// The value's digits padded with "0" to the width, then its last `width` characters.
QString ZerosEsquerda(qint64 value, int width);
QString TrocaEspacos(const QString& text);
// The executable's version as four numbers joined by ".".
QString VersaoExe();
// The number of days of the month; month 0 and months above 12 give 31.
int UltimoDiaMes(int month, int year);
// Rounded to the decimals from its 18-significant-digit decimal form, halves away from zero.
double Arredonda(double value, int decimals);

enum class TipoDialogo { Aviso, Erro, Informacao, Confirmacao, Personalizado };
// A message box with the standard caption of its type; the answer is ignored.
void Mensagem(const QString& text, TipoDialogo tipo, ui::Buttons buttons);
void MensagemOK(const QString& text, TipoDialogo tipo);
// A failure told to the user (a save, a read or a run that did not go through): the warning
// box's caption, the failure icon and one OK button.
void MensagemFalha(const QString& text);

// The revenue-nature structure of 2018 onwards applies (asked of the main data module's
// translation object).
bool NovaEstruturaReceita();

// The print preset of the reports: preview at 100 % on continuous pages with text search, PDF
// files by the maker's name in PDF/A, a report without rows printed blank; then the report goes
// to its destination (preview, printer or file).
void PreparaImpressao(rpt::Relatorio& relatorio, rpt::Destino& destino);

// Inserts one row into the audit table LOG with the database server's date and time; the
// connection is the one of the query that carries the insert.
void gravaLog(fb::Connection& conexao, const QString& acao, const QString& tipo,
              const QString& codigo);
