/*
 * Decides whether an entity falls under a given state audit court and which reporting system
 * applies to its exercise. The parameterless predicates take the registry row through `registro`
 * and pass it to `verificaTCE`, which picks a band from `kCourts` and then compares the state. A
 * match writes the shared `SistemaTCE`, so that string holds the result of the last predicate that
 * succeeded; read it right after a true answer. `UsaPCASP` only tests its flag and leaves
 * `SistemaTCE` alone.
 */
#include "data/UTCE_verifica.h"

#include "data/BaseDados.h"

#include "platform/text/Convert.h"

QString SistemaTCE;

namespace {

// One band of a court: from its first exercise on (0: any), the court's system. A court whose
// rule reads the year lists its bands in ascending order; exercises before the first band answer
// false.
struct CourtBand
{
    TCE court;
    const char* state;
    int fromYear;
    const char* system;
    bool readsYear;
    bool exactCase; // the state compared as stored, not upper-cased
};

// The order of courts is free, but bands of one court must stay ascending because the last fitting
// one wins.
constexpr CourtBand kCourts[] = {
    {TCE::PA, "PA", 0, "ECONTAS", false, false},  {TCE::PR, "PR", 2012, "SIMAM", true, false},
    {TCE::SP, "SP", 2006, "AUDESP", true, false}, {TCE::TO, "TO", 0, "SICAP", false, false},
    {TCE::AL, "AL", 0, "SICAP", true, false},     {TCE::AL, "AL", 2022, "SIAP", true, false},
    {TCE::PE, "PE", 0, "SAGRES", false, false},   {TCE::PI, "PI", 0, "SAGRES", false, false},
    {TCE::SE, "SE", 0, "SAGRES", false, false},   {TCE::GO, "GO", 0, "SAEPC", false, false},
    {TCE::MG, "MG", 0, "SICOM", false, true},     {TCE::MT, "MT", 0, "APLIC", false, false},
    {TCE::RS, "RS", 0, "SIAPC", false, false},    {TCE::RO, "RO", 0, "SIGAP", false, false},
    {TCE::CE, "CE", 0, "SIM", false, false},
};

// Upper-casing that changes only the letters a to z.
QString asciiUpper(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return upper;
}

} // namespace

bool verificaTCE(TCE court, const EntidadeTCE& entity)
{
    if (!entity.hasRow)
        return false;
    const CourtBand* match = nullptr;
    int year = 0;
    bool yearRead = false;
    for (const CourtBand& band : kCourts) {
        if (band.court != court)
            continue;
        // The year is converted only for courts that need it, so a malformed MEXER raises nothing
        // for the others. This comes before the state test, so for PR, SP and AL it raises even
        // when the entity lies in another state.
        if (band.readsYear && !yearRead) {
            year = text::toInt32(entity.mexer);
            yearRead = true;
        }
        // Later bands replace earlier ones: for AL, 2021 stops at SICAP while 2023 passes on to
        // SIAP. PR with 2011 fits no band.
        if (band.fromYear <= year || !band.readsYear)
            match = &band;
    }
    if (!match)
        return false; // the year comes before the court's first band
    const QString state = match->exactCase ? entity.est : asciiUpper(entity.est);
    if (state != QLatin1String(match->state))
        return false;
    SistemaTCE = QString::fromLatin1(match->system);
    return true;
}

bool UsaPCASP(const EntidadeTCE& entity)
{
    // The comparison is exact: a lower-case "s" or a padded value counts as no.
    return entity.hasRow && entity.pcasp == QLatin1String("S");
}

namespace {

EntidadeTCE registro()
{
    // Without a data module the default row has `hasRow` false, so the predicates answer false
    // instead of dereferencing null.
    return dm ? dm->entidadeTCE() : EntidadeTCE{};
}

} // namespace

bool UsaPCASP()
{
    return UsaPCASP(registro());
}
bool TCE_PA()
{
    return verificaTCE(TCE::PA, registro());
}
bool TCE_PR()
{
    return verificaTCE(TCE::PR, registro());
}
bool TCE_SP()
{
    return verificaTCE(TCE::SP, registro());
}
bool TCE_TO()
{
    return verificaTCE(TCE::TO, registro());
}
bool TCE_AL()
{
    return verificaTCE(TCE::AL, registro());
}
bool TCE_PE()
{
    return verificaTCE(TCE::PE, registro());
}
bool TCE_PI()
{
    return verificaTCE(TCE::PI, registro());
}
bool TCE_SE()
{
    return verificaTCE(TCE::SE, registro());
}
bool TCE_GO()
{
    return verificaTCE(TCE::GO, registro());
}
bool TCE_MG()
{
    return verificaTCE(TCE::MG, registro());
}
bool TCE_MT()
{
    return verificaTCE(TCE::MT, registro());
}
bool TCE_RS()
{
    return verificaTCE(TCE::RS, registro());
}
bool TCE_RO()
{
    return verificaTCE(TCE::RO, registro());
}
bool TCE_CE()
{
    return verificaTCE(TCE::CE, registro());
}
