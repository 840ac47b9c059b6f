/*
 * Settles, for one state and one exercise, which state's tables serve revenue, expense and the
 * chart of accounts, and answers questions that follow from that choice. Creation stores the
 * inputs, queries the entity registry and then resolves the three tables through a rule list. The
 * revenue level comes from a second rule list that also reads the resolved revenue table, so it
 * depends on that step having run. Whether PCASP is in use is queried on the first request and
 * then remembered. Copying carries these results over without running a query.
 */
#include "pcasp/PCASP.h"

#include "common/AppException.h"
#include "common/FiltroEntidade.h"
#include "pcasp/PCASPInterno.h"
#include "platform/db/SqlText.h"
#include "platform/ini/Settings.h"
#include "platform/text/Convert.h"

#include <typeinfo>

const QString kPCASPSemDB =
    QStringLiteral("Necessário informar o DB no construtor da classe “TPCASP” do Projeto!");

namespace {

// The tax number of the one MG entity whose resource source is read the old way until 2017.
const QString kCnpjEspecialMG = QStringLiteral("CnpjEspecialMG");

using pcasp::firstText;

// Which state's tables apply: the first rule whose state and years match.
enum class Source {
    Column,   // "SP" when the ESTADOS_PCASP flag of the table is "S", else the entity's state
    Standard, // "SP", the standard tables
    Fixed     // the rule's own state
};

// Both year bounds are inclusive. A state without a rule for the exercise, such as PE in 2014,
// falls back to Source::Column for all three tables.
struct UFRule
{
    const char* state;
    int fromYear;
    int toYear;
    Source receita, despesa, plano;
};

constexpr int kSempre = 9999;

constexpr UFRule kUFRules[] = {
    {"MA", 2020, kSempre, Source::Fixed, Source::Fixed, Source::Fixed},
    {"MA", 0, 2019, Source::Standard, Source::Standard, Source::Standard},
    {"RJ", 0, 2024, Source::Standard, Source::Standard, Source::Standard},
    {"RJ", 2025, kSempre, Source::Fixed, Source::Fixed, Source::Fixed},
    {"RR", 0, 2013, Source::Standard, Source::Standard, Source::Standard},
    {"PI", 0, 2013, Source::Standard, Source::Standard, Source::Standard},
    {"PB", 0, 2013, Source::Standard, Source::Standard, Source::Standard},
    {"PE", 0, 2013, Source::Column, Source::Column, Source::Standard},
};

// Levels of the revenue-nature code: the first row that matches gives them.
struct NivelRule
{
    // Must equal the result of UtilizaNovaEstruturaReceita for the row to apply.
    bool novaEstrutura;
    const char* states; // FEstado among them ("|"-separated); null: any
    int fromYear;
    // Tests the resolved revenue table, not the entity's own state, so a state that reads the SP
    // table matches "SP" here.
    const char* ufReceita; // F_UF_RECEITA among them; null: any
    int level;
};

// Order matters: specific rows precede the general row that closes each half. MS in 2020 fails its
// own row, which starts in 2021, and gets 9 if its revenue table is SP, else 8.
constexpr NivelRule kNivelRules[] = {
    {true, "RS|MT|TO|RO|PR|AL", 0, nullptr, 11},
    {true, "BA", 0, nullptr, 10},
    {true, "MS", 2021, nullptr, 10},
    {true, "AC|CE|PA|RN", 0, nullptr, 9},
    {true, nullptr, 2019, "SP|RJ|ES|MA", 9},
    {true, nullptr, 0, nullptr, 8},
    {false, "TO|AL", 0, nullptr, 11},
    {false, "RO|RS", 0, nullptr, 10},
    {false, "PR", 0, nullptr, 9},
    {false, "MT|PA|AC", 0, nullptr, 8},
    {false, nullptr, 0, nullptr, 7},
};

// Compares whole list items, case-sensitively, so part of a state code does not match.
bool among(const char* list, const QString& value)
{
    return !list || QString::fromLatin1(list).split(QLatin1Char('|')).contains(value);
}

} // namespace

std::shared_ptr<IPCASP> TPCASP::Create(const QString& estado, const QString& exercicio,
                                       std::shared_ptr<IPCASPDataAccess> dataAccess, int db)
{
    std::shared_ptr<TPCASP> self(new TPCASP);
    self->FEstado = estado;
    self->FExercicio = exercicio;
    self->FDB = db;
    self->FDataAccess = std::move(dataAccess);
    // Makes the first UtilizaPcasp call run its query.
    self->FCunsultaUtilizaPcasp = true;

    IPCASPDataAccess& data = *self->FDataAccess;
    // A negative number means no entity was given, which is accepted only while the registry
    // counts at most one. With a number of 0 or more the count query is not run.
    if (db < 0 &&
        firstText(data.ConsultaPrincipal(QStringLiteral("select count(CGC) from cadcli ")))
                .toInt() > 1)
        throw AppException(kPCASPSemDB);

    const QString filtro = self->FiltroDB(QString(), QStringLiteral("WHERE"));
    self->FPCASPAtivo =
        firstText(data.ConsultaPrincipal(QStringLiteral("select pcasp from cadcli ") + filtro)) ==
        QLatin1String("S");

    // Only MG gets a source expression; for other states FFiltroFonte stays empty.
    if (estado == QLatin1String("MG")) {
        const QString cgc =
            firstText(data.ConsultaPrincipal(QStringLiteral("select cgc from cadcli ") + filtro),
                      QStringLiteral("CGC"));
        // The constant is the settings key, and the tax number is the value stored under it. An
        // empty setting turns the special case off.
        const QString especial = ini::Settings::value(kCnpjEspecialMG);
        const int year = text::toInt32(exercicio);
        if (!especial.isEmpty() && cgc == especial && year <= 2017)
            self->FFiltroFonte = QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo ");
        else if (year <= 2022)
            self->FFiltroFonte = QStringLiteral(
                "SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 for 1) || "
                "SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, '0') from 2 for 2)");
        else
            self->FFiltroFonte =
                QStringLiteral(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo ");
    }

    // Needs the state, exercise and data access stored above.
    self->CarregaUFPadrao();
    return self;
}

// Leaves the data access null and the pending-query flag false, so UtilizaPcasp answers false
// without a query until Assign fills the object.
std::shared_ptr<TPCASP> TPCASP::CreateVazio()
{
    return std::shared_ptr<TPCASP>(new TPCASP);
}

void TPCASP::CarregaUFPadrao()
{
    const auto flags = FDataAccess->ConsultaPCASP(
        QStringLiteral("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO "
                       "from ESTADOS_PCASP where uf = ") +
        fb::sqlLiteral(FEstado));
    auto flag = [&](const char* column) {
        return firstText(flags, QString::fromLatin1(column)) == QLatin1String("S");
    };

    Source receita = Source::Column, despesa = Source::Column, plano = Source::Column;
    for (const UFRule& rule : kUFRules) {
        if (FEstado != QLatin1String(rule.state))
            continue;
        // Converted only once a state matches, so the exercise of a state without rules is not
        // parsed here.
        const int year = text::toInt32(FExercicio);
        if (year >= rule.fromYear && year <= rule.toYear) {
            receita = rule.receita;
            despesa = rule.despesa;
            plano = rule.plano;
            break;
        }
    }

    const QString sp = QStringLiteral("SP");
    auto resolve = [&](Source source, const char* column) {
        switch (source) {
        case Source::Standard:
            return sp;
        case Source::Fixed:
            return FEstado;
        case Source::Column:
            break;
        }
        return flag(column) ? sp : FEstado;
    };
    F_UF_RECEITA = resolve(receita, "UTILIZA_RECEITA_PADRAO");
    F_UF_DESPESA = resolve(despesa, "UTILIZA_DESPESA_PADRAO");
    F_UF_PLANO = resolve(plano, "UTILIZA_PLANO_PADRAO");
    // Cannot be derived from F_UF_PLANO being "SP": an SP entity whose flag is not "S" also
    // resolves to "SP", yet does not count as using the standard chart.
    FUtilizaPlanoPadrao =
        plano == Source::Standard || (plano == Source::Column && flag("UTILIZA_PLANO_PADRAO"));
}

int TPCASP::VersaoEvento()
{
    return firstText(FDataAccess->ConsultaPCASP(QStringLiteral(
                         "SELECT FIRST 1 COALESCE(NROVERSAOEVENTO,0) VERSAO FROM VERSAO")),
                     QStringLiteral("VERSAO"))
        .toInt();
}

bool TPCASP::ConsultaUtilizaPcasp()
{
    // This case is decided by the registry flag alone, without reading the state's starting
    // exercise.
    if (FExercicio == QLatin1String("2014") && FEstado == QLatin1String("PA") && FPCASPAtivo)
        return true;
    const QString inicial = firstText(FDataAccess->ConsultaPCASP(
        QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = ") +
        fb::sqlLiteral(FEstado)));
    // A text comparison, which orders four-digit years correctly: a start of "2013" covers
    // exercise "2014", while "2015" does not.
    return QString::compare(inicial, FExercicio, Qt::CaseSensitive) <= 0;
}

bool TPCASP::UtilizaPcasp()
{
    if (FCunsultaUtilizaPcasp) {
        FUtilizaPcasp = ConsultaUtilizaPcasp();
        FCunsultaUtilizaPcasp = false;
    }
    return FUtilizaPcasp;
}

bool TPCASP::UtilizaNovaEstruturaReceita() const
{
    const int year = text::toInt32(FExercicio);
    if (year < 2018)
        return false;
    // TO moves to the new structure one year later, so for 2018 it takes the old-structure row and
    // gets level 11.
    return !(FEstado == QLatin1String("TO") && year == 2018);
}

int TPCASP::NivelReceita() const
{
    const bool nova = UtilizaNovaEstruturaReceita();
    const int year = text::toInt32(FExercicio);
    for (const NivelRule& rule : kNivelRules)
        if (rule.novaEstrutura == nova && among(rule.states, FEstado) && year >= rule.fromYear &&
            among(rule.ufReceita, F_UF_RECEITA))
            return rule.level;
    // Each half of the table ends with an unconditional row from year 0, so only a negative year
    // gets here.
    return 7;
}

QString TPCASP::FiltroDB(const QString& alias, const QString& tpFiltro) const
{
    return filtroEntidade(FDB, alias, tpFiltro);
}

// An existing target is filled in place, so other holders of that object see the new state too. A
// target of another class raises std::bad_cast before anything is changed.
void TPCASP::Assign(std::shared_ptr<IPCASP>& target) const
{
    std::shared_ptr<TPCASP> object;
    if (!target) {
        object = CreateVazio();
    } else {
        object = std::dynamic_pointer_cast<TPCASP>(target);
        if (!object)
            throw std::bad_cast();
    }
    object->FDataAccess = FDataAccess;
    object->FPCASPAtivo = FPCASPAtivo;
    object->FExercicio = FExercicio;
    object->FDB = FDB;
    // The national list is not copied; the target drops its own and loads it again when needed.
    object->_CdsNMSC.reset();
    object->FEstado = FEstado;
    object->FFiltroFonte = FFiltroFonte;
    object->FUtilizaPcasp = FUtilizaPcasp;
    object->FUtilizaPlanoPadrao = FUtilizaPlanoPadrao;
    // Copied together with FUtilizaPcasp: if the source has not asked yet, the target runs the
    // query itself on its first call.
    object->FCunsultaUtilizaPcasp = FCunsultaUtilizaPcasp;
    object->F_UF_RECEITA = F_UF_RECEITA;
    object->F_UF_DESPESA = F_UF_DESPESA;
    object->F_UF_PLANO = F_UF_PLANO;
    if (!target)
        target = object;
}
