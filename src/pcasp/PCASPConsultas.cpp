// Version, translation, flag and mask queries of the translation service.
#include "pcasp/PCASP.h"

#include "pcasp/PCASPInterno.h"
#include "pcasp/contacorrente/ContaCorrente.h"

#include "platform/db/SqlText.h"
#include "platform/text/Convert.h"

#include <algorithm>
#include <climits>

using pcasp::columnText;

namespace {

// Where a stored account filter names the account column of the caller's query.
const QString kMarcadorConta = QStringLiteral("/*CONTA*/");
const QString kColunaConta = QStringLiteral("BALCO");

QString comColunaConta(QString filtro)
{
    // Replaces each occurrence of the marker, in this exact spelling; a filter without it comes
    // back unchanged.
    return filtro.replace(kMarcadorConta, kColunaConta, Qt::CaseSensitive);
}

bool semLinhas(const std::optional<ds::DataPacket>& packet)
{
    // No connection and an empty answer count alike here, which lets the RS fallback run in both
    // cases.
    return !packet || packet->rows.empty();
}

// The states whose own chart of accounts replaces the standard one once PCASP is in use.
constexpr const char* kEstadosPcaspEstadual[] = {"PR", "TO", "RO", "MT", "AL", "RS", "PA"};

// Edit mask of the revenue-nature code by its number of levels.
struct MascaraNivel
{
    int nivel;
    const char* novaEstrutura; // 2018 onwards
    const char* anterior;
};

// MascaraReceita looks the level up here and returns an empty mask for a level outside 7 to 11. At
// level 8 the new structure gives 0000.00.0.0.00 and the earlier one 0000.00.00.00.00.
constexpr MascaraNivel kMascarasReceita[] = {
    {11, R"(0000\.00\.0\.0\.00\.00\.00\.00;1;_)", R"(0000\.00\.00\.00\.00\.00\.00\.00;1;_)"},
    {10, R"(0000\.00\.0\.0\.00\.00\.00;1;_)", R"(0000\.00\.00\.00\.00\.00\.00;1;_)"},
    {9, R"(0000\.00\.0\.0\.00\.00;1;_)", R"(0000\.00\.00\.00\.00\.00;1;_)"},
    {8, R"(0000\.00\.0\.0\.00;1;_)", R"(0000\.00\.00\.00\.00;1;_)"},
    {7, R"(0000\.00\.0\.0\.00;1;_)", R"(0000\.00\.00\.00;1;_)"},
};

// Edit mask of the fonte STN code by exercise: the complement digits exist from 2019 to 2021.
struct MascaraAno
{
    int fromYear;
    int toYear;
    const char* mascara;
};

// The ranges are inclusive and follow each other without gap or overlap, so a year matches exactly
// one row: 2018 gives 9.999, 2019 gives 9.999.9999 and 2022 gives 9.999 again. Keep them
// contiguous when a range is added.
constexpr MascaraAno kMascarasFonteSTN[] = {
    {INT_MIN, 2018, "9.999;1;"},
    {2019, 2021, "9.999.9999;1;"},
    {2022, INT_MAX, "9.999;1;"},
};

} // namespace

bool TPCASP::VersaoEventoMinima(int versao)
{
    // Callers only ask whether they may rely on newer event tables: any failure means no.
    try {
        return VersaoEvento() >= versao;
    } catch (const std::exception&) {
        return false;
    }
}

std::shared_ptr<IPCASPDespesaResult> TPCASP::RetornaPCASPDespesa(const QString& catec)
{
    const TCatec codigo(catec);
    const TPCASPUF uf = PCASPUFDeSigla(FEstado);
    std::optional<ds::DataPacket> linhas = FDataAccess->ConsultaPCASP(
        QStringLiteral("select * from TABCATEC where CATEC = ") +
        fb::sqlLiteral(codigo.ToString(uf, FExercicio)) + QStringLiteral(" and uf = ") +
        fb::sqlLiteral(F_UF_DESPESA) + QStringLiteral(" and ano = ") + fb::sqlLiteral(FExercicio) +
        QStringLiteral(" "));

    auto result = std::make_shared<TPCASPDespesaResult>();
    // RS entities may translate the sub-details they created themselves.
    if (uf == TPCASPUF::UfRS && semLinhas(linhas)) {
        // This lookup uses catec as the caller passed it, not the formatted code of the first
        // query, and runs on the accounting database instead of the code tables.
        linhas = FDataAccess->ConsultaPrincipal(
            QStringLiteral("select * from tabcatec_sub where catecsub = ") + fb::sqlLiteral(catec) +
            QStringLiteral(" and valido = 'S' and importado = 'N' "));
        if (semLinhas(linhas))
            return result;
    }
    // Only a missing packet stops here. A packet without rows goes on and fills the result with
    // empty texts, but its columns must still exist, because columnText raises a database error
    // for an unknown one.
    if (!linhas)
        return result;
    // The two filters may carry the account marker and so pass through comColunaConta; the two
    // accounts below are plain values and are taken as they are.
    result->SetFiltroDebito(comColunaConta(columnText(*linhas, QStringLiteral("EMPENHO_DEBITO"))));
    result->SetFiltroCredito(
        comColunaConta(columnText(*linhas, QStringLiteral("EMPENHO_CREDITO"))));
    result->SetContaDebito(columnText(*linhas, QStringLiteral("CONTA_VARIACAO")));
    result->SetContaCredito(columnText(*linhas, QStringLiteral("CONTA_COMPETEN")));
    return result;
}

std::shared_ptr<IPCASPReceitaResult> TPCASP::RetornaPCASPReceita(const QString& codre)
{
    const TCodre codigo(codre);
    const TPCASPUF uf = PCASPUFDeSigla(FEstado);
    // The dots of the formatted code are removed before the comparison, so codre is matched
    // against a code without separators.
    const std::optional<ds::DataPacket> linhas = FDataAccess->ConsultaPCASP(
        QStringLiteral("select * from tabreceita where codre = ") +
        fb::sqlLiteral(codigo.ToString(uf, FExercicio).remove(QLatin1Char('.'))) +
        QStringLiteral(" and uf = ") + fb::sqlLiteral(F_UF_RECEITA) +
        QStringLiteral(" and ano = ") + fb::sqlLiteral(FExercicio) + QStringLiteral(" "));

    auto result = std::make_shared<TPCASPReceitaResult>();
    // The caller gets a result object even without a connection, never a null pointer; its fields
    // are simply not set.
    if (!linhas)
        return result;
    result->SetFILTRO_BALCO_PATRIM_V(
        comColunaConta(columnText(*linhas, QStringLiteral("FILTRO_VARIACAO"))));
    result->SetFILTRO_BALCO_PATRIM_C(
        comColunaConta(columnText(*linhas, QStringLiteral("FILTRO_COMPETEN"))));
    result->SetCONTA_BALCO_PATRIM_V(columnText(*linhas, QStringLiteral("CONTA_VARIACAO")));
    result->SetCONTA_BALCO_PATRIM_C(columnText(*linhas, QStringLiteral("CONTA_COMPETEN")));
    return result;
}

bool TPCASP::UtilizaPcaspEstadual()
{
    // The state list counts only once PCASP is in use, so this test comes first. The comparison
    // below is exact, so FEstado must hold the state in upper case.
    if (!UtilizaPcasp())
        return false;
    return std::any_of(std::begin(kEstadosPcaspEstadual), std::end(kEstadosPcaspEstadual),
                       [&](const char* estado) { return FEstado == QLatin1String(estado); });
}

QString TPCASP::MascaraReceita() const
{
    const bool nova = UtilizaNovaEstruturaReceita();
    const int nivel = NivelReceita();
    for (const MascaraNivel& row : kMascarasReceita)
        if (row.nivel == nivel)
            return QString::fromLatin1(nova ? row.novaEstrutura : row.anterior);
    return QString();
}

QString TPCASP::MascaraFonteSTN() const
{
    const int year = text::toInt32(FExercicio);
    for (const MascaraAno& row : kMascarasFonteSTN)
        if (year >= row.fromYear && year <= row.toYear)
            return QString::fromLatin1(row.mascara);
    return QString();
}

int TPCASP::TamanhoSubdesdobro(const QString& uf) const
{
    const int position = StrToPCASPUF(uf);
    // A text that names no state gets the suffix of most states, two digits.
    if (position < 0)
        return 2;
    // The position doubles as the enum value, which is why a negative one has to be turned away
    // before the cast. The answer is the length of the state's default suffix.
    return static_cast<int>(SubdesdobroPadrao(static_cast<TPCASPUF>(position)).size());
}

QVariant TPCASP::CamposContaCorrenteTCE(int Tipo, const QString& Modo) const
{
    return ::CamposContaCorrenteTCE(ContaCorrenteContexto{F_UF_PLANO, FExercicio, FFiltroFonte},
                                    Tipo, Modo);
}

QString TPCASP::RetornaContaContrapartida(const QString& conta)
{
    // The debit/credit pairs of carried-over payables come from the previous exercise's event.
    const QString anoAnterior = QString::number(text::toInt32(FExercicio) - 1);
    // For exercise 2023 the rows of 2022 are read. The order by GRUPO matters: the search below
    // takes the row after a debit as its counterpart, so the two rows of a group must lie next to
    // each other.
    const std::optional<ds::DataPacket> linhas = FDataAccess->ConsultaPCASP(
        QStringLiteral("select GRUPO,CONTA,D_C from GRUPO where EVENTO='8.13-22' AND CONTA LIKE "
                       "'2%' AND ANO=") +
        fb::sqlLiteral(anoAnterior) + QStringLiteral(" AND UF = ") + fb::sqlLiteral(F_UF_PLANO) +
        QStringLiteral(" ORDER BY GRUPO"));
    if (!linhas)
        return QString();

    const ds::DataPacket& grupo = *linhas;
    // Resolved once, before the loop. A packet without the CONTA column raises an error here even
    // when it has no rows.
    const size_t colunaConta = pcasp::columnIndex(grupo, QStringLiteral("CONTA"));
    auto contaDa = [&](size_t row) {
        const auto& values = grupo.rows[row].values;
        return colunaConta < values.size() ? values[colunaConta].toString() : QString();
    };
    // The first row with the account decides, and later rows with the same account are not looked
    // at. With the rows A/D and B/C, asking for A returns B, while asking for B returns an empty
    // text because B is not a debit. An account that is not found also gives an empty text.
    for (size_t row = 0; row < grupo.rows.size(); ++row) {
        if (contaDa(row) != conta)
            continue;
        if (columnText(grupo, QStringLiteral("D_C"), row) != QLatin1String("D"))
            return QString();
        // A debit on the last row has no successor: the cursor stays on it.
        return contaDa(std::min(row + 1, grupo.rows.size() - 1));
    }
    return QString();
}
