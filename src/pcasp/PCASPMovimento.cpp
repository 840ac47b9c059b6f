// Movement probes and national tables of the translation service.
#include "pcasp/PCASP.h"
#include "pcasp/PCASPInterno.h"

#include "platform/db/SqlText.h"
#include "platform/text/Convert.h"

#include <algorithm>

namespace {

// The unit condition of a probe, on the probe's own alias; empty without a unit.
QString filtroEmpresa(const QString& empresa, const char* alias)
{
    // A unit of nothing but blanks counts as no unit; a real one goes into the condition as
    // received, untrimmed.
    if (empresa.trimmed().isEmpty())
        return QString();
    // The text begins with "and" without a leading blank, so what precedes it must end in a blank
    // or a closing parenthesis. The trailing blank lets a further clause follow, as in the ledger
    // probe.
    return QStringLiteral("and %1.empresa  = ").arg(QLatin1String(alias)) +
           fb::sqlLiteral(empresa) + QLatin1Char(' ');
}

// A query that returned no packet and one that found no rows both read as "no movement".
bool temLinha(const std::optional<ds::DataPacket>& packet)
{
    return packet && !packet->rows.empty();
}

// The states whose chart of accounts follows the 2022 standard.
constexpr const char* kPadrao2022[] = {"AL", "CE", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                       "PB", "PI", "PR", "RJ", "RO", "RR", "RS", "SP", "TO"};

} // namespace

bool TPCASP::ExisteMovimentoMes(int mes, const QString& empresa)
{
    // 13 and 14 are closing periods without movement of their own; other numbers are no month.
    if (mes < 0 || mes > 12)
        return false;

    // Serves month 0 as the reference day for the unit's dates and the ledger probe as an
    // exclusive lower bound, so ledger entries dated 1 January do not make January a month with
    // movement.
    const QString primeiroDia = fb::sqlLiteral(QStringLiteral("01.01.") + FExercicio);
    // Month 0 is the opening: it looks for a unit in tabempresa instead of entries. A null date
    // leaves its side of the period open, and a null abertura_diario counts as 'S'.
    if (mes == 0)
        return temLinha(FDataAccess->ConsultaPrincipal(
            QStringLiteral("select first 1 a.empresa from tabempresa a where "
                           "coalesce(a.abertura_diario, 'S') = 'S'  and (cast(a.data_ext as date) "
                           ">= ") +
            primeiroDia +
            QStringLiteral(" or a.data_ext is null) and (cast(a.data_inicio as date) <= ") +
            primeiroDia + QStringLiteral(" or a.data_inicio is null)") +
            filtroEmpresa(empresa, "a")));

    // Two digits with a leading zero, so month 3 becomes 03.
    const QString doMes = fb::sqlLiteral(QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')));
    // The five texts are built before the first one runs. The unit condition goes on alias c in
    // the ledger probe and on b in the others, so a changed join must keep those aliases.
    const QString sondas[] = {
        // Ledger entries after 1 January with a debit or a credit.
        QStringLiteral("select first 1 a.reg from ordcai a inner join descon_detalhe b on b.conta "
                       "= a.conta and b.contad = a.contad inner join descon c on c.conta = a.conta "
                       "where a.dtlan > ") +
            primeiroDia + QLatin1Char(' ') + filtroEmpresa(empresa, "c") +
            QStringLiteral("and (cast(a.debit as numeric(14,2)) > 0  or cast(a.credi as "
                           "numeric(14,2)) > 0) and extract(month from a.dtlan) = ") +
            doMes,
        // Budget commitments.
        QStringLiteral("select first 1 a.pkemp from despes a inner join desdis b on b.ficha = "
                       "a.ficha where b.extra = 'N' and cast(a.vadem as numeric(14,2)) > 0 and "
                       "extract(month from a.datae) = ") +
            doMes + QLatin1Char(' ') + filtroEmpresa(empresa, "b"),
        // Liquidations.
        QStringLiteral("select first 1 v.pkemp from viewliq v inner join despes a on a.pkemp = "
                       "v.pkemp inner join desdis b on b.ficha = a.ficha where b.extra = 'N' and "
                       "cast(v.vadem as numeric(14,2)) > 0 and extract(month from v.datae) = ") +
            doMes + QLatin1Char(' ') + filtroEmpresa(empresa, "b"),
        // Expense entries.
        QStringLiteral("select first 1 a.nlanc from desald a inner join desdis b on b.ficha = "
                       "a.ficha where b.extra = 'N' and cast(a.valor as numeric(14,2)) > 0 and "
                       "extract(month from a.dtlan) = ") +
            doMes + QLatin1Char(' ') + filtroEmpresa(empresa, "b"),
        // Revenue entries.
        QStringLiteral("select first 1 a.nlanc from recalp a inner join recdis b on b.ficha = "
                       "a.ficha where b.extra = 'N' and cast(a.valor as numeric(14,2)) > 0 and "
                       "extract(month from a.dtlan) = ") +
            doMes + QLatin1Char(' ') + filtroEmpresa(empresa, "b"),
    };
    // One hit is enough: the search stops at the first probe with a row, and a month without
    // movement costs five queries.
    return std::any_of(std::begin(sondas), std::end(sondas), [&](const QString& sonda) {
        return temLinha(FDataAccess->ConsultaPrincipal(sonda));
    });
}

ds::DataPacket TPCASP::RetornaCatecNacional()
{
    // Queries the database on each call, unlike CarregaCatecNacional, which keeps its list. A
    // failed query comes back as an empty packet, so the caller cannot tell it from a year without
    // rows.
    std::optional<ds::DataPacket> lista = FDataAccess->ConsultaPCASP(
        QStringLiteral("select CATEC,DESCRICAO,TIPO FROM TABCATEC WHERE UF = 'ZZ' AND ANO = ") +
        fb::sqlLiteral(FExercicio) + QLatin1Char(' '));
    return lista ? std::move(*lista) : ds::DataPacket{};
}

bool TPCASP::VerificaElementoModalidade(const QString& catec) const
{
    // The positions below count from the undotted code: 3.3.90.30.01 becomes 33903001, with
    // modality 90 and element 30, and is accepted.
    const QString codigo = QString(catec).remove(QLatin1Char('.'));
    const QString modalidade = codigo.mid(2, 2);
    const QString elemento = codigo.mid(4, 2);
    // Element 32 counts just for MT from 2020 on. With modality 71 it falls through to the last
    // test, which refuses it because the element is not 30.
    if (elemento == QLatin1String("32") && modalidade != QLatin1String("71"))
        return FEstado == QLatin1String("MT") && text::toInt32(FExercicio) >= 2020;
    return elemento == QLatin1String("30") && modalidade != QLatin1String("71") &&
           modalidade != QLatin1String("50");
}

bool TPCASP::UtilizaPadrao2022() const
{
    // The year is tested first, so before 2022 the state does not matter. The state compared below
    // is F_UF_PLANO, not FEstado.
    if (text::toInt32(FExercicio) < 2022)
        return false;
    return std::any_of(std::begin(kPadrao2022), std::end(kPadrao2022),
                       [&](const char* uf) { return F_UF_PLANO == QLatin1String(uf); });
}
