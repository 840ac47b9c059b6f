/*
 * Repairs the form number of commitments that continue one from the previous exercise. corrige
 * derives the previous database's path from the current one and opens it; movimentos then compares
 * both databases in memory and lists the rows to change, and the updates run in a single
 * transaction together with the status. The status lives twice, in CADCLI and in the object's
 * CORR_EXTRA, and the object is changed only after the database write has succeeded. When there is
 * nothing to move, or on failure, the status is cleared on the connection itself, after the
 * transaction has ended.
 */
#include "verification/CorrecaoEmpenhoExtra.h"

#include "common/FiltroEntidade.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Convert.h"
#include "verification/Verificacoes_Cadastro.h"

#include <map>
#include <stdexcept>
#include <vector>

namespace correcaoextra {

// Const objects are local to their source file by default; the extern declaration in the included
// header is what makes this one visible to others.
const QString kErroCorrecao =
    QStringLiteral("*** ERRO ao efetuar a conferência dos empenhos extras ***");

namespace {

// Also bounds the databases looked for: the oldest one ever opened is that of 2011.
constexpr int kPrimeiroAno = 2012;

// Commitments of the previous exercise on extra-budget forms (accounts other than 3237 and
// 3211) with a positive amount and an open balance, with the number of their extra form.
const QString kAnteriores = QStringLiteral(
    "select a.pkemp, a.nempg, a.tpem, c.extra as ficha from despes a "
    "inner join desdis b on b.ficha = a.ficha and b.db=a.db "
    "inner join extra c on c.extra = b.ficha_extra and c.empresa=b.empresa and c.db=b.db "
    "where b.extra = 'S' and substring(b.balco from 1 for 4) not in ('3237', '3211') "
    "and a.vadem > 0 and cast(a.vadem as numeric(14,2)) - (cast(a.vapag as numeric(14,2)) + "
    "cast(a.anula as numeric(14,2))) <> 0 ");

// Each current form with the previous exercise's number of its extra form.
const QString kFormasAtuais =
    QStringLiteral("select a.ficha, b.extra_ant from desdis a "
                   "inner join extra b on b.extra = a.ficha_extra and b.empresa=a.empresa and "
                   "a.db=b.db ");

const QString kContinuacoes =
    QStringLiteral("SELECT PKEMP, PKEMPE, FICHA FROM DESPES WHERE PKEMPE IS NOT NULL ");

// " WHERE [DB = n AND ]condition": the entity's registry rows that meet the condition.
QString condicaoCadastro(int fdb, const QString& condicao)
{
    // An empty filter means the condition must bring its own WHERE. Otherwise the filter supplies
    // it, and must end in a space for the AND that follows: " WHERE DB = 3 " gives " WHERE DB = 3
    // AND corr_extra is not null".
    const QString filtro = filtroEntidade(fdb, QString(), QStringLiteral("WHERE"));
    return filtro.isEmpty() ? QStringLiteral(" WHERE ") + condicao
                            : filtro + QStringLiteral("AND ") + condicao;
}

// Clears the status on its own transaction, so the next run checks again.
void limpaSituacao(TVerificacoesCadastro& verificacao, const QString& condicao)
{
    // Runs outside the correction's transaction, so that one must have ended first: its own
    // pending update of the same CADCLI rows would conflict with this one. If the statement
    // throws, the object's CORR_EXTRA keeps its old value.
    fb::Statement(verificacao.conexao(),
                  QStringLiteral("update cadcli set corr_extra = NULL ") + condicao)
        .execute();
    verificacao.CORR_EXTRA.clear();
}

struct Movimento
{
    // The current commitment to update, and the form it must receive.
    qint64 pkemp;
    qint64 ficha;
};

// The continuations whose form differs from the one that continues their previous commitment's
// extra form; the first match of each lookup is used.
std::vector<Movimento> movimentos(fb::Transaction& transacao, fb::Connection& anterior, int fdb)
{
    // Example of the whole lookup: current commitment 900 has PKEMPE 50 and form 7. Previous
    // commitment 50 was on extra form 12, and the current extra form with EXTRA_ANT 12 belongs to
    // form 31. As 7 is not 31, the result is {900, 31}.
    std::map<qint64, qint64> extraDoAnterior; // previous PKEMP -> its extra form
    fb::Statement ant(
        anterior, kAnteriores + filtroEntidade(fdb, QStringLiteral("b"), QStringLiteral("AND")) +
                      QStringLiteral("order by a.pkemp "));
    // Loaded in full because the two databases cannot be joined in one query. emplace ignores a
    // key that is already there, which is what keeps the first match.
    while (ant.fetch())
        if (!ant.isNull(QStringLiteral("PKEMP")) && !ant.isNull(QStringLiteral("FICHA")))
            extraDoAnterior.emplace(ant.value(QStringLiteral("PKEMP")).toLongLong(),
                                    ant.value(QStringLiteral("FICHA")).toLongLong());

    std::map<qint64, qint64> formaDoExtraAnterior; // previous extra form -> current form
    fb::Statement aux(transacao, kFormasAtuais + filtroEntidade(fdb, QStringLiteral("a"),
                                                                QStringLiteral("where")));
    while (aux.fetch())
        if (!aux.isNull(QStringLiteral("EXTRA_ANT")) && !aux.isNull(QStringLiteral("FICHA")))
            formaDoExtraAnterior.emplace(aux.value(QStringLiteral("EXTRA_ANT")).toLongLong(),
                                         aux.value(QStringLiteral("FICHA")).toLongLong());

    std::vector<Movimento> resultado;
    fb::Statement atuais(transacao, kContinuacoes +
                                        filtroEntidade(fdb, QString(), QStringLiteral("AND")) +
                                        QStringLiteral("ORDER BY PKEMP"));
    while (atuais.fetch()) {
        const auto extra =
            extraDoAnterior.find(atuais.value(QStringLiteral("PKEMPE")).toLongLong());
        // A continuation whose previous commitment did not meet the conditions of kAnteriores, or
        // whose extra form has no successor, is left as it is.
        if (extra == extraDoAnterior.end())
            continue;
        const auto forma = formaDoExtraAnterior.find(extra->second);
        if (forma == formaDoExtraAnterior.end())
            continue;
        const QVariant atual = atuais.value(QStringLiteral("FICHA"));
        // A commitment without a form counts as different and gets one. Those already on the right
        // form are left out, so an empty list means there is nothing to correct.
        if (atual.isNull() || atual.toLongLong() != forma->second)
            resultado.push_back(
                {atuais.value(QStringLiteral("PKEMP")).toLongLong(), forma->second});
    }
    return resultado;
}

} // namespace

QString caminhoAnterior(const QString& caminho, const QString& ano, int anoAnterior)
{
    QString resultado = caminho;
    // Replacing an empty string would insert the new year around every character of the path.
    if (!ano.isEmpty())
        resultado.replace(ano, QString::number(anoAnterior), Qt::CaseSensitive);
    return resultado;
}

bool OpenPreviousDatabase(fb::Connection& ConexaoAnt, const QString& Path, int FDB)
{
    try {
        // Closed before the new path is set, so the connection cannot stay attached to an earlier
        // database. Working on a copy of the parameters keeps the account and other settings.
        ConexaoAnt.close();
        fb::ConnectionParams params = ConexaoAnt.params();
        params.path = Path;
        ConexaoAnt.setParams(params);
        if (!ConexaoAnt.open())
            return false;
        // The context belongs to the attachment, so it has to be set again after each open and
        // before the first query.
        fb::Statement(ConexaoAnt, QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :DB);"))
            .bind(QStringLiteral("DB"), QString::number(FDB))
            .execute();
        return true;
    } catch (const std::exception&) {
        ConexaoAnt.close();
        return false;
    }
}

Resultado corrige(TVerificacoesCadastro& verificacao, fb::Connection& ConexaoAnt)
{
    Resultado resultado;
    const int fdb = verificacao.FDB;
    // The previous database is only read; it is closed however the step ends.
    struct Fecha
    {
        fb::Connection& conexao;
        ~Fecha() { conexao.close(); }
    } fecha{ConexaoAnt};

    try {
        const int ano = text::toInt32(verificacao.Mexer);
        // Leaves with the default NaoExecutada and touches neither database nor status.
        if (ano < kPrimeiroAno || verificacao.CORR_EXTRA == QLatin1String("C") ||
            verificacao.CORR_EXTRA == QLatin1String("V"))
            return resultado;

        fb::Connection& conexao = verificacao.conexao();
        const QString caminho = caminhoAnterior(conexao.params().path, verificacao.Mexer, ano - 1);
        if (!OpenPreviousDatabase(ConexaoAnt, caminho, fdb)) {
            limpaSituacao(verificacao,
                          condicaoCadastro(fdb, QStringLiteral("corr_extra is not null")));
            resultado.situacao = Situacao::SemBaseAnterior;
            return resultado;
        }

        // The moves and the status "C" are saved together or not at all.
        fb::Transaction transacao(conexao);
        const std::vector<Movimento> lista = movimentos(transacao, ConexaoAnt, fdb);
        if (lista.empty()) {
            // Ends the transaction used for reading before the status is written on the
            // connection.
            transacao.rollback();
            limpaSituacao(verificacao,
                          condicaoCadastro(fdb, QStringLiteral("corr_extra is not null")));
            resultado.situacao = Situacao::NadaMovido;
            return resultado;
        }
        for (const Movimento& m : lista) {
            fb::Statement update(transacao, QStringLiteral("UPDATE DESPES SET FICHA = :FICHA "
                                                           "WHERE PKEMP = :PKEMP"));
            update.bind(QStringLiteral("FICHA"), m.ficha)
                .bind(QStringLiteral("PKEMP"), m.pkemp)
                .execute();
            // PKEMP must identify exactly one row. Any other count throws, which undoes the moves
            // already made in this run as well.
            if (update.affectedRows() != 1)
                throw std::runtime_error("commitment not updated");
        }
        // The coalesce lets rows with a null status match too, since null <> 'C' is not true in
        // SQL.
        fb::Statement(transacao,
                      QStringLiteral("update cadcli set corr_extra = 'C' ") +
                          condicaoCadastro(fdb, QStringLiteral("coalesce(corr_extra,'')<>'C'")))
            .execute();
        transacao.commit();
        // Set only after the commit, so the object never reports "C" for work that was not saved.
        verificacao.CORR_EXTRA = QStringLiteral("C");
        resultado.situacao = Situacao::Corrigido;
        resultado.movidos = static_cast<int>(lista.size());
        return resultado;
    } catch (const std::exception&) {
        // The transaction has rolled back on leaving its scope.
        limpaSituacao(verificacao, filtroEntidade(fdb, QString(), QStringLiteral("WHERE")));
        resultado.situacao = Situacao::Erro;
        resultado.linhas.append(kErroCorrecao);
        return resultado;
    }
}

Resultado corrige(TVerificacoesCadastro& verificacao)
{
    // Runs before the try of the other overload, so a failure to get the accounting connection is
    // not trapped. The path is cleared so the new connection never carries the current database's;
    // OpenPreviousDatabase fills it in.
    fb::ConnectionParams params = verificacao.conexao().params();
    params.path.clear();
    fb::Connection anterior(params);
    return corrige(verificacao, anterior);
}

} // namespace correcaoextra
