#pragma once

#include <QString>
#include <QStringList>

class TVerificacoesCadastro;
namespace fb {
class Connection;
}

// The correction of the commitments carried over from the previous exercise on extra-budget
// forms: each continuation is moved to the current form whose extra form continues the one of
// the previous commitment. Column CORR_EXTRA of CADCLI records the outcome ("C": done).
namespace correcaoextra {

enum class Situacao {
    NaoExecutada,    // year before 2012 or status already "C" or "V"
    SemBaseAnterior, // the previous exercise's database did not open; status cleared
    NadaMovido,      // status cleared, so a later run checks again
    Corrigido,       // every continuation moved and status "C", in one commit
    Erro,            // everything rolled back, status cleared, error line added
};

struct Resultado
{
    Situacao situacao = Situacao::NaoExecutada;
    int movidos = 0;
    QStringList linhas; // the report's lines: only the error line
};

extern const QString kErroCorrecao;

// The previous exercise's database path: every occurrence of the year, in the folders and in the
// file name, is replaced by the previous one (ARQ2025/TALV2025.FDB -> ARQ2024/TALV2024.FDB).
QString caminhoAnterior(const QString& caminho, const QString& ano, int anoAnterior);

// Points the previous-exercise connection at the path (its other parameters kept), opens it and
// sets the entity context. False on any failure, with nothing reported.
bool OpenPreviousDatabase(fb::Connection& ConexaoAnt, const QString& Path, int FDB);

// Runs the correction, reading the previous exercise through ConexaoAnt, which is closed at the
// end. Errors are trapped: everything done is rolled back, the status cleared and the error line
// returned; an error while clearing reaches the caller. The object's CORR_EXTRA follows what is
// written.
Resultado corrige(TVerificacoesCadastro& verificacao, fb::Connection& ConexaoAnt);
// The same on a connection of its own with the account of the accounting connection.
Resultado corrige(TVerificacoesCadastro& verificacao);

} // namespace correcaoextra
