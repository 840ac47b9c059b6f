/*
 * Keeps two settings of the module: the VIZID_FONTE flag of CADCLI and the row of PARAMVIZID. The
 * flag is read and written directly by SQL, with an audit row after the write. The PARAMVIZID row
 * is edited in a dataset with cached updates: escolhe and defineEmpresa put it in edit state, and
 * salva checks, posts, applies and commits it in one go. Yes/no values are stored as "S" and "N"
 * in both places.
 */
#include "vizid/ParamVIZIDDados.h"

#include "data/Helpers.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"

#include <QStringList>

namespace {

QString opcao(bool marcado)
{
    return marcado ? QStringLiteral("S") : QStringLiteral("N");
}

// A closed dataset counts as not being edited, so callers can use this as the single test before
// post or cancel.
bool editando(const ds::DataSet& dados)
{
    return dados.active() &&
           (dados.state() == ds::DataSetState::Edit || dados.state() == ds::DataSetState::Insert);
}

} // namespace

QString mensagemEscolhaEntidade()
{
    return QStringLiteral("Por favor, escolha uma entidade da saúde.");
}

// ---- VIZID_FONTE ---------------------------------------------------------------------------

ParamVIZIDDados::ParamVIZIDDados(fb::Connection& conexao, fb::Connection& conexaoLog)
    : conexao_(conexao), conexaoLog_(conexaoLog)
{
}

bool ParamVIZIDDados::carrega()
{
    fb::Statement st(conexao_, QStringLiteral(" select VIZID_FONTE from cadcli"));
    // A CADCLI without rows reads as not set, like any value other than "S".
    return st.fetch() && st.value(0).toString() == QLatin1String("S");
}

void ParamVIZIDDados::grava(bool desconsidera)
{
    fb::Statement(conexao_, QStringLiteral("UPDATE CADCLI set VIZID_FONTE = ") +
                                fb::sqlLiteral(opcao(desconsidera)))
        .execute();
    gravaLog(conexaoLog_, QStringLiteral("A"), QStringLiteral("CADCLI"),
             QStringLiteral("VIZID_FONTE = ") + opcao(desconsidera));
}

QString ParamVIZIDDados::legenda(bool marcado)
{
    return marcado ? QStringLiteral("Sim") : QStringLiteral("Não");
}

QString ParamVIZIDDados::cor(bool marcado)
{
    return marcado ? QStringLiteral("blue") : QStringLiteral("red");
}

void ParamVIZIDDados::encerra(ds::DataSet& qrCliente, bool cancelado)
{
    if (cancelado && editando(qrCliente))
        qrCliente.cancel();
    qrCliente.close();
}

// ---- PARAMVIZID -----------------------------------------------------------------------------

ParamVIZIDArquivosDados::ParamVIZIDArquivosDados(fb::Connection& conexao)
    : cdsParamVIZID(&conexao), conexao_(conexao)
{
    cdsParamVIZID.setName(QStringLiteral("cdsParamVIZID"));
    // With cached updates a post stays in memory; the database sees the change only when salva
    // applies it.
    cdsParamVIZID.setCachedUpdates(true);
    cdsParamVIZID.setSql(QStringLiteral("select * from PARAMVIZID"));
}

void ParamVIZIDArquivosDados::abre()
{
    // An open dataset is not opened again, so changes still waiting in its cache survive a
    // repeated call.
    if (!cdsParamVIZID.active())
        cdsParamVIZID.open();
    cdsParamVIZID.first();
}

bool ParamVIZIDArquivosDados::usaFundo() const
{
    return cdsParamVIZID.active() && !cdsParamVIZID.isEmpty() &&
           cdsParamVIZID.value(QStringLiteral("USA_FUNDO")).toString() == QLatin1String("S");
}

QVariant ParamVIZIDArquivosDados::codigoEmpresa() const
{
    if (!cdsParamVIZID.active() || cdsParamVIZID.isEmpty())
        return {};
    return cdsParamVIZID.value(QStringLiteral("CODIGO_EMPRESA"));
}

QString ParamVIZIDArquivosDados::nomeEmpresa(const QVariant& empresa)
{
    // An empty number is answered without a query.
    if (empresa.isNull() || empresa.toString().trimmed().isEmpty())
        return {};
    fb::Statement st(conexao_,
                     QStringLiteral("select nome from TABEMPRESA where empresa = :EMPRESA"));
    st.bind(QStringLiteral("EMPRESA"), empresa);
    return st.fetch() ? st.value(0).toString() : QString();
}

void ParamVIZIDArquivosDados::editaOuCria()
{
    abre();
    // An edit already under way is kept, so several choices in a row gather in the same pending
    // record.
    if (editando(cdsParamVIZID))
        return;
    if (cdsParamVIZID.isEmpty()) {
        cdsParamVIZID.append();
        cdsParamVIZID.setValue(QStringLiteral("CODIGO"), 1);
    } else {
        cdsParamVIZID.edit();
    }
}

void ParamVIZIDArquivosDados::escolhe(bool sim)
{
    editaOuCria();
    cdsParamVIZID.setValue(QStringLiteral("USA_FUNDO"), opcao(sim));
    if (!sim)
        cdsParamVIZID.setValue(QStringLiteral("CODIGO_EMPRESA"), QVariant());
}

void ParamVIZIDArquivosDados::defineEmpresa(const QString& empresa)
{
    const QString texto = empresa.trimmed();
    bool numero = false;
    const int valor = texto.toInt(&numero);
    // Text that is not a whole number becomes null, just like an empty one: " 12 " gives 12, "12a"
    // clears the entity.
    const QVariant novo = numero ? QVariant(valor) : QVariant();
    // Entering the number already stored must not put the row in edit state, or leaving the field
    // untouched would create a pending change.
    if (codigoEmpresa() == novo)
        return;
    editaOuCria();
    cdsParamVIZID.setValue(QStringLiteral("CODIGO_EMPRESA"), novo);
}

ResultadoParametros ParamVIZIDArquivosDados::salva()
{
    // Created before the first message is shown, so the result can carry all those of this call.
    const ui::ScopedMessageLog registro;
    ResultadoParametros resultado;
    // Checked before the post, so a refused save leaves the edit open for the user to complete.
    if (usaFundo() && codigoEmpresa().isNull()) {
        MensagemOK(mensagemEscolhaEntidade(), TipoDialogo::Informacao);
        resultado.desfecho = DesfechoParametros::FaltaEntidade;
        resultado.mensagens = registro.messages();
        return resultado;
    }
    if (editando(cdsParamVIZID))
        cdsParamVIZID.post();
    // A transaction already open on the connection is joined, not nested. The commit or rollback
    // below then also decides the fate of earlier work done in it.
    if (!conexao_.inTransaction())
        conexao_.startTransaction();
    int falhas = 0;
    try {
        // Refused rows come back as a count, handled below; an exception takes the catch branch.
        // The transaction may already have ended by then, hence the test before that rollback.
        falhas = cdsParamVIZID.active() ? cdsParamVIZID.applyUpdates(-1) : 0;
    } catch (...) {
        if (conexao_.inTransaction())
            conexao_.rollback();
        throw;
    }
    if (falhas > 0) {
        conexao_.rollback();
        QStringList erros;
        for (const ds::UpdateError& e : cdsParamVIZID.updateErrors())
            erros << e.message;
        resultado.erro = erros.join(QLatin1Char('\n'));
        resultado.desfecho = DesfechoParametros::Falhou;
        // The user learns that nothing was stored.
        MensagemFalha(QStringLiteral("Não foi possível salvar as configurações:\n") +
                      resultado.erro);
    } else {
        conexao_.commit();
        // The cache is settled only after the database commit, so a commit that throws leaves the
        // changes pending for another attempt.
        cdsParamVIZID.commitUpdates();
        MensagemOK(QStringLiteral("Salvo com sucesso!"), TipoDialogo::Informacao);
    }
    resultado.mensagens = registro.messages();
    return resultado;
}

void ParamVIZIDArquivosDados::cancela()
{
    if (editando(cdsParamVIZID))
        cdsParamVIZID.cancel();
}
