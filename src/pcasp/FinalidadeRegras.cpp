/*
 * Builds the SQL conditions that pick out the rows of one resource purpose, for given table
 * aliases, an exercise and, for COVID-19, a state. Three entry points, each with its own purpose
 * numbers, search constant tables of texts and year bands. A condition is either a ready text or
 * is assembled from a model, a source test and an optional education level. It stays written over
 * placeholders until the last step puts in the aliases, so a piece must be inserted before the
 * placeholders it carries are replaced. An empty result means that the arguments select no
 * condition. No state is kept between calls.
 */
#include "pcasp/FinalidadeRegras.h"

#include "platform/text/Convert.h"

#include <limits>
#include <span>

namespace filtrofinalidade {

namespace {

// Open ends for the year bands. As both ends of a band are included, a table running from kDesde
// to kSempre without gaps has a row for every int.
constexpr int kDesde = std::numeric_limits<int>::min();
constexpr int kSempre = std::numeric_limits<int>::max();

// The exercises a row applies to, both ends included.
struct Faixa
{
    int de;
    int ate;
    bool contem(int ano) const { return de <= ano && ano <= ate; }
};

using Padroes = std::span<const char* const>;

// The texts below are written over placeholders: {A} the alias of the current rows, {P} that of
// the previous exercise's rows; in the generated forms also {X} the form's own alias and {K} its
// functional-programmatic code column.

// A previous-exercise row counts only under the current row's account; without current rows in
// the query that test cannot be made and is left out.
const QString kTesteConta = QStringLiteral("{A}.BALCO LIKE '3211%'");
// A neutral test rather than an empty text: the account test is followed by AND in the forms, so
// something valid must stay in its place.
const QString kSemTesteConta = QStringLiteral("1 = 1");

// How a generated form reads its row.
struct Forma
{
    // Itself a placeholder, {A} or {P}: gera puts it in for {X}, and comApelidos later turns it
    // into the real alias.
    const char* x;
    const char* k;
    // Carries its own trailing " AND ", because the models write {CONTA} directly against the next
    // piece; an empty text then leaves no stray operator.
    const char* conta;     // the account test, for the previous exercise's rows
    const char* funcao12;  // the expense is of function 12 (education)
    const char* subfuncao; // the subfunction of the expense
};

// Current rows have separate function and subfunction columns and need no account test.
constexpr Forma kFormaAtual{"{A}", "CFPRO", "", "{X}.FUNCAO = '12'", "{X}.SUBFUNCAO"};
// Previous rows are read from the code column alone. SUBSTRING counts from 1, so '12.361.0001'
// gives '361' for the subfunction. The account test names {A}, not {X}, since the account belongs
// to the current row.
constexpr Forma kFormaAnterior{"{P}", "CFPRO_ANT", "{A}.BALCO LIKE '3211%' AND ",
                               "{X}.CFPRO_ANT LIKE '12%'", "SUBSTRING({X}.CFPRO_ANT FROM 4 FOR 3)"};

// Education level of the education and Fundeb purposes: the code alone (diretos), or the code
// together with the level of the row.
struct TesteNivel
{
    // May be empty; textoNivel then leaves out this half of the test.
    Padroes diretos;
    // Needs at least one pattern: textoNivel does not test for an empty list, and would write
    // empty parentheses.
    Padroes codigos;
    // Operator and value together, put straight after the TIPO_TALV column, so that a level can
    // use IN as well as =.
    const char* tipoTalv;
};

// Shared by both infant levels, so only TIPO_TALV separates them: a '12.365' row with 'CR' passes
// kCreche, with 'PE' kPreEscola, and with another level neither.
constexpr const char* kCodigosInfantil[] = {"12.365%", "12.367%", "12.368%", "12.122%", "12.272%"};
// These count as fundamental whatever the row's TIPO_TALV is, even when it is null.
constexpr const char* kDiretosFundamental[] = {"12.361%", "12.366%"};
// All four codes are also in kCodigosInfantil; the level of the row decides which purpose gets it.
constexpr const char* kCodigosFundamental[] = {"12.367%", "12.368%", "12.122%", "12.272%"};

constexpr TesteNivel kCreche{{}, kCodigosInfantil, "IN ('CR')"};
constexpr TesteNivel kPreEscola{{}, kCodigosInfantil, "IN ('PE')"};
constexpr TesteNivel kFundamental{kDiretosFundamental, kCodigosFundamental, "= 'EF'"};

// One year band of a generated condition: the model joins the pieces ({CONTA}, {NIVEL}, {FONTE},
// {F12}, {SUB}); the source test is (requisito AND (FONTE_STN LIKE any of fontes OR alternativa)
// AND complemento), each part optional but the patterns.
struct FaixaRegra
{
    // The bands of one table must not overlap, as naFaixa takes the first match, and must leave no
    // gap, as a year without a band gives no condition.
    Faixa faixa;
    const char* modelo;
    // Needs at least one pattern, since textoFonte always writes this list inside parentheses. In
    // LIKE, "_" stands for exactly one character and "%" for any run, even an empty one.
    Padroes fontes;
    // Joined by OR inside the same parentheses as the patterns, so requisito and complemento bind
    // it too.
    const char* alternativa = nullptr;
    // Rows are initialised by position: one with a complemento but no alternativa has to write
    // nullptr for the latter.
    const char* complemento = nullptr;
    const char* requisito = nullptr;
};

// The outer parentheses keep the AND chain whole when the current and previous forms are joined by
// OR.
constexpr const char* kModeloEnsino = "({CONTA}{NIVEL} AND {FONTE})";
// For the coarse purposes, which test the source alone: no level, function or account test.
constexpr const char* kModeloFonte = "{FONTE}";

// Used as an alternativa: a '_.001' source counts only when the row is also marked 'ED'; a null
// TIPO_MSC does not pass.
constexpr const char* kEducacaoMSC = "({X}.FONTE_STN LIKE '_.001%' AND {X}.TIPO_MSC = 'ED')";

constexpr const char* kFontes111[] = {"_.111%"};
// Fixes the first digit: '1.111' passes and '2.111' does not, while '_.111%' takes both.
constexpr const char* kFontes111Tesouro[] = {"1.111%"};
constexpr const char* kFontesLivres2022[] = {"_.500%", "_.502%", "_.503%"};
// Sources 116 and 117 are split by their next group: '0060' belongs here and '0040' to
// kFontesFundebOutros, so the longer patterns must not be shortened to '_.116%'.
constexpr const char* kFontesFundebProf[] = {"_.112%", "_.114%", "_.116.0060%", "_.117.0060%"};
// The list up to 2020 plus 118 and the '0060' part of 129; kFontesFundebOutros2021 takes 119 and
// the '0040' part.
constexpr const char* kFontesFundebProf2021[] = {"_.112%",      "_.114%", "_.116.0060%",
                                                 "_.117.0060%", "_.118%", "_.129.0060%"};
constexpr const char* kFontesFundebOutros[] = {"_.113%", "_.115%", "_.116.0040%", "_.117.0040%"};
constexpr const char* kFontesFundebOutros2021[] = {"_.113%",      "_.115%", "_.116.0040%",
                                                   "_.117.0040%", "_.119%", "_.129.0040%"};
// Matches any source whose digits after the dot begin with 54, such as '1.540' or '2.542'. Both
// Fundeb groups use it, so from 2022 only the complement tells professionals from other expenses.
constexpr const char* kFontesFundeb2022[] = {"_.54%"};

// Education from own resources (purposes 0 to 2).
constexpr FaixaRegra kEnsinoProprios[] = {
    {{kDesde, 2019}, kModeloEnsino, kFontes111, kEducacaoMSC},
    {{2020, 2021}, kModeloEnsino, kFontes111Tesouro, kEducacaoMSC},
    {{2022, kSempre},
     kModeloEnsino,
     kFontesLivres2022,
     nullptr,
     "COALESCE({X}.COMPFR_STN,0) = 1001"},
};

// Fundeb, professionals of basic education (purposes 4 to 6).
constexpr FaixaRegra kFundebProf[] = {
    {{kDesde, 2020}, kModeloEnsino, kFontesFundebProf},
    {{2021, 2021}, kModeloEnsino, kFontesFundebProf2021},
    {{2022, kSempre},
     kModeloEnsino,
     kFontesFundeb2022,
     nullptr,
     "COALESCE({X}.COMPFR_STN,0) = 1070"},
};

// Fundeb, other expenses of the infant levels (purposes 7 and 8).
constexpr FaixaRegra kFundebOutrosInfantil[] = {
    {{kDesde, 2020}, kModeloEnsino, kFontesFundebOutros},
    {{2021, 2021}, kModeloEnsino, kFontesFundebOutros2021},
    {{2022, kSempre}, kModeloEnsino, kFontesFundeb2022, nullptr, "COALESCE({X}.COMPFR_STN,0) = 0"},
};

// Fundeb, other expenses of the fundamental level (purpose 9).
constexpr FaixaRegra kFundebOutrosFundamental[] = {
    {{kDesde, 2020}, kModeloEnsino, kFontesFundebOutros},
    {{2021, 2021}, kModeloEnsino, kFontesFundebOutros2021},
    {{2022, kSempre},
     kModeloEnsino,
     kFontesFundeb2022,
     nullptr,
     "COALESCE({X}.COMPFR_STN,0) <> 1070"},
};

// Vinculated education (purpose 3).
constexpr const char* kFontesVinculadas[] = {"_.120%", "_.121%", "_.122%", "_.272%",
                                             "_.123%", "_.124%", "_.125%", "_.130%",
                                             "_.140%", "_.150%", "_.190%"};
// The free sources 500, 502 and 503 are not listed; kEnsinoVinculado adds them as an alternativa,
// because they count only without a complement.
constexpr const char* kFontesVinculadas2022[] = {"_.550%", "_.551%", "_.552%", "_.553%", "_.569%",
                                                 "_.570%", "_.571%", "_.572%", "_.573%", "_.574%",
                                                 "_.575%", "_.576%", "_.599%"};

// The second branch takes education expenses on source 1.111 outside the listed subfunctions:
// '362' passes there, '361' does not. It writes its source out, because {FONTE} stands for the
// vinculated list.
constexpr const char* kModeloVinculado2020 =
    "(({CONTA}{F12} AND {FONTE})"
    " OR ({F12} AND {SUB} NOT IN ('361','365','366','367','368','122','272')"
    " AND {X}.FONTE_STN LIKE '1.111%')"
    " OR ({X}.FONTE_STN LIKE '1.001%' AND {X}.TIPO_MSC = 'ED'))";
// Only the first branch looks at the source. Subfunction '365' with level 'CR' needs a source that
// passes {FONTE}, but '362' counts with any source, and so does '122' when the level is 'EM', 'ES'
// or 'EP'.
constexpr const char* kModeloVinculado2021 =
    "(({F12} AND {SUB} IN ('365','367','368','122','272','306')"
    " AND {X}.TIPO_TALV IN ('CR','PE','EF') AND {FONTE})"
    " OR ({F12} AND {SUB} IN ('362','363','364'))"
    " OR ({F12} AND {SUB} IN ('122','272','306') AND {X}.TIPO_TALV IN ('EM','ES','EP')))";

// From 2022 the complement separates this from own resources: a current row '12.365', level 'CR',
// source '1.500' goes to purpose 0 with complement 1001, and here with complement 0 or null.
constexpr FaixaRegra kEnsinoVinculado[] = {
    {{kDesde, 2019}, "({CONTA}{F12} AND {FONTE})", kFontesVinculadas},
    {{2020, 2020}, kModeloVinculado2020, kFontesVinculadas},
    {{2021, 2021},
     kModeloVinculado2021,
     kFontesVinculadas,
     "({X}.FONTE_STN LIKE '_.001%' AND COALESCE({X}.TIPO_MSC,'N') = 'N')"},
    {{2022, kSempre},
     kModeloVinculado2021,
     kFontesVinculadas2022,
     "(({X}.FONTE_STN LIKE '_.500%' OR {X}.FONTE_STN LIKE '_.502%'"
     " OR {X}.FONTE_STN LIKE '_.503%') AND COALESCE({X}.COMPFR_STN,0) = 0)"},
};

// The generated purposes of FiltroFinalidade.
struct RegraGerada
{
    // Purpose number as condicaoFinalidade receives it, equal to the ordinal in
    // TFinalidadeRecurso.
    int finalidade;
    // Null where the models have no {NIVEL}, as for purpose 3, whose models test the level
    // themselves or not at all.
    const TesteNivel* nivel;
    std::span<const FaixaRegra> faixas;
};

// Each purpose's bands together cover every year, so forma finds a text for any exercise. Keep
// that when adding a band: an empty form would leave a bare OR in the joined condition.
constexpr RegraGerada kRegrasGeradas[] = {
    {0, &kCreche, kEnsinoProprios},
    {1, &kPreEscola, kEnsinoProprios},
    {2, &kFundamental, kEnsinoProprios},
    {3, nullptr, kEnsinoVinculado},
    {4, &kCreche, kFundebProf},
    {5, &kPreEscola, kFundebProf},
    {6, &kFundamental, kFundebProf},
    {7, &kCreche, kFundebOutrosInfantil},
    {8, &kPreEscola, kFundebOutrosInfantil},
    {9, &kFundamental, kFundebOutrosFundamental},
};

// Purposes whose forms are fixed texts, by year band.
struct FormaExata
{
    int finalidade;
    Faixa faixa;
    // May also be null, as for purpose 2 from 2022: forma then goes on to the generated current
    // form.
    const char* atual;
    const char* anterior; // null: the generated previous form
};

// Searched before the generated rules, so a row here overrides them for its years. Purposes 11 to
// 13 have no generated rule, and their bands must therefore cover every year by themselves. In a
// previous form, {A} may appear only in the account test, spelled exactly as kTesteConta, because
// comApelidos finds it by a case-sensitive text match.
constexpr FormaExata kFormasExatas[] = {
    // Health from own resources.
    {11,
     {kDesde, 2019},
     " ({A}.funcao = '10' and ({A}.fonte_stn like '_.211%' or ({A}.fonte_stn like "
     "'_.001%' and {A}.tipo_msc = 'SD'))) ",
     " ({A}.BALCO LIKE '3211%' AND {P}.CFPRO_ANT LIKE '10%' and ({P}.fonte_stn like "
     "'_.211%' or ({P}.fonte_stn like '_.001%' and {P}.tipo_msc = 'SD'))) "},
    {11,
     {2020, 2021},
     " ({A}.funcao = '10' and ({A}.fonte_stn like '1.211%' or ({A}.fonte_stn like "
     "'1.001%' and {A}.tipo_msc = 'SD') )) ",
     " ({A}.BALCO LIKE '3211%' AND {P}.CFPRO_ANT LIKE '10%' and ({P}.fonte_stn like "
     "'1.211%' or ({P}.fonte_stn like '1.001%' and {P}.tipo_msc = 'SD') )) "},
    {11,
     {2022, kSempre},
     " ({A}.funcao = '10' and ((({A}.fonte_stn like '1.500%') or ({A}.fonte_stn "
     "like '1.502%') or ({A}.fonte_stn like '1.503%')) AND "
     "COALESCE({A}.COMPFR_STN,0) = 1002  )) ",
     " ({A}.BALCO LIKE '3211%' AND {P}.CFPRO_ANT LIKE '10%' and ((({P}.fonte_stn "
     "like '1.500%') or ({P}.fonte_stn like '1.502%')  or ({P}.fonte_stn like "
     "'1.503%')) AND COALESCE({P}.COMPFR_STN,0) = 1002 )) "},
    // Vinculated health.
    {12,
     {kDesde, 2019},
     " ({A}.funcao = '10' and (({A}.fonte_stn like '_.212%') or ({A}.fonte_stn like "
     "'_.213%') or ({A}.fonte_stn like '_.214%') or      ({A}.fonte_stn like "
     "'_.215%') or ({A}.fonte_stn like '_.220%') or ({A}.fonte_stn like '_.230%') "
     "or      ({A}.fonte_stn like '_.240%') or ({A}.fonte_stn like '_.250%') or "
     "({A}.fonte_stn like '_.290%'))) ",
     " ({A}.BALCO LIKE '3211%' AND {P}.cfpro_ant like '10%' and (({P}.fonte_stn "
     "like '_.212%') or ({P}.fonte_stn like '_.213%') or ({P}.fonte_stn like "
     "'_.214%') or      ({P}.fonte_stn like '_.215%') or ({P}.fonte_stn like "
     "'_.220%') or ({P}.fonte_stn like '_.230%') or      ({P}.fonte_stn like "
     "'_.240%') or ({P}.fonte_stn like '_.250%') or ({P}.fonte_stn like '_.290%') "
     ")) "},
    {12,
     {2020, 2021},
     " ({A}.funcao = '10' and (({A}.fonte_stn like '_.212%') or ({A}.fonte_stn like "
     "'_.213%') or ({A}.fonte_stn like '_.214%') or      ({A}.fonte_stn like "
     "'_.215%') or ({A}.fonte_stn like '_.220%') or ({A}.fonte_stn like '_.230%') "
     "or      ({A}.fonte_stn like '_.240%') or ({A}.fonte_stn like '_.250%') or "
     "({A}.fonte_stn like '_.290%') or      ({A}.fonte_stn like '_.001%' and "
     "coalesce({A}.tipo_msc, 'N') = 'N') or      ({A}.fonte_stn like '2.211%') or   "
     "   ({A}.fonte_stn like '_.560%') or      ({A}.fonte_stn like '2.001%' and "
     "coalesce({A}.tipo_msc, 'N') = 'SD') )) ",
     " ({A}.BALCO LIKE '3211%' AND {P}.cfpro_ant like '10%' and (({P}.fonte_stn "
     "like '_.212%') or ({P}.fonte_stn like '_.213%') or ({P}.fonte_stn like "
     "'_.214%') or      ({P}.fonte_stn like '_.215%') or ({P}.fonte_stn like "
     "'_.220%') or ({P}.fonte_stn like '_.230%') or      ({P}.fonte_stn like "
     "'_.240%') or ({P}.fonte_stn like '_.250%') or ({P}.fonte_stn like '_.290%') "
     "OR      ({P}.fonte_stn like '_.001%' and coalesce({P}.tipo_msc, 'N') = 'N') "
     "or      ({P}.fonte_stn like '2.211%') or      ({P}.fonte_stn like '2.001%' "
     "and coalesce({P}.tipo_msc, 'N') = 'SD') )) "},
    {12,
     {2022, kSempre},
     " ({A}.funcao = '10' and (({A}.fonte_stn like '_.600%') or ({A}.fonte_stn like "
     "'_.601%') or ({A}.fonte_stn like '_.602%') or      ({A}.fonte_stn like "
     "'_.603%') or ({A}.fonte_stn like '_.621%') or ({A}.fonte_stn like '_.622%') "
     "or      ({A}.fonte_stn like '_.631%') or ({A}.fonte_stn like '_.632%') or "
     "({A}.fonte_stn like '_.633%') or      ({A}.fonte_stn like '_.634%') or "
     "({A}.fonte_stn like '_.635%') or ({A}.fonte_stn like '_.636%') or      "
     "({A}.fonte_stn like '_.659%') or ({A}.fonte_stn like '_.707%') or      "
     "({A}.fonte_stn like '_.604%')      or ((({A}.fonte_stn like '_.500%') OR "
     "({A}.fonte_stn like '_.502%')) and coalesce({A}.COMPFR_STN, 0) = 0 )     or "
     "((({A}.fonte_stn like '2.500%') OR ({A}.fonte_stn like '2.502%')) and "
     "coalesce({A}.COMPFR_STN, 0) = 1002 )    ) ) ",
     " ({A}.BALCO LIKE '3211%' AND {P}.cfpro_ant like '10%' and (({P}.fonte_stn "
     "like '_.600%') or ({P}.fonte_stn like '_.601%') or ({P}.fonte_stn like "
     "'_.602%') or      ({P}.fonte_stn like '_.603%') or ({P}.fonte_stn like "
     "'_.621%') or ({P}.fonte_stn like '_.622%') or      ({P}.fonte_stn like "
     "'_.631%') or ({P}.fonte_stn like '_.632%') or ({P}.fonte_stn like '_.633%') "
     "OR      ({P}.fonte_stn like '_.634%') or ({P}.fonte_stn like '_.635%') or "
     "({P}.fonte_stn like '_.636%') OR      ({P}.fonte_stn like '_.659%') or "
     "({P}.fonte_stn like '_.707%') or      ({P}.fonte_stn like '_.604%')      or "
     "((({P}.fonte_stn like '_.500%') OR ({P}.fonte_stn like '_.502%') OR "
     "({P}.fonte_stn like '_.503%')) and coalesce({P}.COMPFR_STN, 0) = 0 )     or "
     "((({P}.fonte_stn like '2.500%') OR ({P}.fonte_stn like '_.502%') OR "
     "({P}.fonte_stn like '_.503%')) and coalesce({P}.COMPFR_STN, 0) = 1002 ))) "},
    // Free resources.
    {13,
     {kDesde, 2021},
     " ({A}.FUNCAO IS NOT NULL and ({A}.fonte_stn like '_.001%' OR {A}.fonte_stn "
     "like '_.090%' OR {A}.fonte_stn like '_.910%') and coalesce({A}.tipo_msc, 'N') "
     "= 'N') ",
     " ({A}.BALCO LIKE '3211%' and ({P}.fonte_stn like '_.001%' OR {P}.fonte_stn "
     "like '_.090%' OR {P}.fonte_stn like '_.910%') and coalesce({P}.tipo_msc, 'N') "
     "= 'N') "},
    {13,
     {2022, kSempre},
     " ({A}.FUNCAO IS NOT NULL and ({A}.fonte_stn like '_.50_%' OR {A}.fonte_stn "
     "like '_.880%') and coalesce({A}.compfr_stn, '0') =  '0') ",
     " ({A}.BALCO LIKE '3211%' and ({P}.fonte_stn like '_.50_%' OR {P}.fonte_stn "
     "like '_.880%') and coalesce({P}.compfr_stn, '0') = '0') "},
    // Fundamental education from own resources: the previous form of 2022 on joins the account
    // test to the fundamental codes alone.
    {2,
     {2022, kSempre},
     nullptr,
     "((({A}.BALCO LIKE '3211%') AND ({P}.CFPRO_ANT LIKE '12.361%' OR {P}.CFPRO_ANT "
     "LIKE '12.366%') OR (({P}.CFPRO_ANT LIKE '12.367%' or {P}.CFPRO_ANT LIKE "
     "'12.368%' or {P}.CFPRO_ANT LIKE '12.122%' or {P}.CFPRO_ANT LIKE '12.272%') "
     "and {P}.TIPO_TALV = 'EF'))) AND ((({P}.FONTE_STN LIKE '_.500%') OR "
     "({P}.FONTE_STN LIKE '_.502%') OR ({P}.FONTE_STN LIKE '_.503%')) AND "
     "COALESCE({P}.COMPFR_STN,0) = 1001 ) "},
};

// Parliamentary amendments: the same in every exercise.
struct FormaFixa
{
    int finalidade;
    const char* atual;
    // Null in kEmendas, whose reader uses the current form alone. forma does not test it for null,
    // so the rows of kFormasFixas must fill it.
    const char* anterior;
};

// Found by purpose number alone, before any year is looked at.
constexpr FormaFixa kFormasFixas[] = {
    {14, " ({A}.FUNCAO IS NOT NULL and {A}.compfr_stn = '3110') ",
     " ({A}.BALCO LIKE '3211%' and {P}.compfr_stn = '3110') "},
    {15, " ({A}.FUNCAO IS NOT NULL and {A}.compfr_stn = '3120') ",
     " ({A}.BALCO LIKE '3211%' and {P}.compfr_stn = '3120') "},
};

// Kept out of forma and its tables, because this purpose depends on the state and not on the
// exercise.
constexpr int kCovid19 = 10;

// COVID-19 of FiltroFinalidade by state, in every exercise; the last row is any other state.
struct FormaCovid
{
    const char* estado; // null: any other state
    const char* atual;
    // Reads {P} only, so it stays valid when the query has no current rows.
    const char* anterior;
    // Chosen only when both aliases are given. It is one test over both rows, where coalesce takes
    // the previous row's FONRO and falls back to the current one, and so replaces the usual join
    // of two forms by OR.
    const char* ambas; // null: the previous form alone
};

// The row with the null state has to stay last: doEstado stops at it for any state, and a row
// after it would never be reached.
constexpr FormaCovid kFormasCovid[] = {
    {"MT",
     "(({A}.FONRO IN (72000,73000,74000,75000,76000)) OR ({A}.FONRO IN "
     "(77000,80000) and exists (select first 1 xf.fonro from fonro xf where "
     "xf.fonro = {A}.FONRO and xf.filtropadrao = 'COVID19')) )",
     "(({P}.FONRO IN (72000,73000,74000,75000,76000))  or ({P}.FONRO IN "
     "(77000,80000) and exists(select first 1 xf.fonro from fonro xf where xf.fonro "
     "= {P}.FONRO and xf.filtropadrao = 'COVID19')) OR (exists(select zX.evgrupo "
     "from evcodigo zX where zX.evgrupo = {P}.evgrupo and zX.evcodigo = "
     "{P}.evcodigo and upper(zX.filtropadrao) = 'COVID19'))) ",
     "((coalesce({P}.FONRO,{A}.FONRO) IN (72000,73000,74000,75000,76000)) or "
     "(coalesce({P}.FONRO,{A}.FONRO) IN (77000,80000) and exists(select first 1 "
     "xf.fonro from fonro xf where xf.fonro = coalesce({P}.FONRO,{A}.FONRO) and "
     "xf.filtropadrao = 'COVID19')))"},
    {"RS", "({A}.FONRO IN (3140,3150,3160) )", "({P}.FONRO IN (3140,3150,3160) )",
     "((coalesce({P}.FONRO,{A}.FONRO) IN (3140,3150,3160)) or (exists(select "
     "z.evgrupo from evcodigo z where z.evgrupo = {P}.evgrupo and z.evcodigo = "
     "{P}.evcodigo and upper(z.filtropadrao) = 'COVID19' and upper(z.filtropadrao) "
     "= 'COVID19')) )"},
    {"SP",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo "
     "and z.vincodigo = {A}.vincodigo and upper(filtropadrao) = 'COVID19')) OR "
     "({A}.vingrupo = '312')) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {P}.vingrupo "
     "and z.vincodigo = {P}.vincodigo and upper(filtropadrao) = 'COVID19')) OR "
     "({P}.vingrupo = '312') OR (exists (select z.evgrupo from evcodigo z where "
     "z.evgrupo = {P}.evgrupo and z.evcodigo = {P}.evcodigo and "
     "upper(z.filtropadrao) = 'COVID19'))) ",
     nullptr},
    {"RN",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo "
     "and z.vincodigo = {A}.vincodigo and upper(filtropadrao) = 'COVID19')) OR "
     "({A}.FONCODIGO = '919')) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {P}.vingrupo "
     "and z.vincodigo = {P}.vincodigo and upper(filtropadrao) = 'COVID19')) OR "
     "({P}.foncodigo = '919') or (exists (select z.evgrupo from evcodigo z where "
     "z.evgrupo = {P}.evgrupo and z.evcodigo = {P}.evcodigo and "
     "upper(z.filtropadrao) = 'COVID19'))) ",
     nullptr},
    {nullptr,
     " (exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo "
     "and z.vincodigo = {A}.vincodigo and upper(filtropadrao) = 'COVID19')) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {P}.vingrupo "
     "and z.vincodigo = {P}.vincodigo and upper(filtropadrao) = 'COVID19')) or "
     "(exists (select z.evgrupo from evcodigo z where z.evgrupo = {P}.evgrupo and "
     "z.evcodigo = {P}.evcodigo and upper(z.filtropadrao) = 'COVID19'))) ",
     nullptr},
};

// COVID-19 of FiltroFinalidadeFonte and FiltroFinalidadeCovidEmenda by state; the last row is
// any other state. Sources 77000 and 80000 of MT count without the test on FONRO here.
struct CovidFonte
{
    const char* estado; // null: any other state
    // Written over {A} only; covid supplies no previous alias.
    const char* condicao;
};

// Separate from kFormasCovid, so a change to a state's sources in one table does not reach the
// other. Here too the null state comes last.
constexpr CovidFonte kCovidFonte[] = {
    {"MT", "({A}.FONRO in (72000,73000,74000,75000,76000,77000,80000))"},
    {"RS", "({A}.FONRO in (3140,3150,3160))"},
    {"SP", "((exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo "
           "and z.vincodigo = {A}.vincodigo and upper(filtropadrao) = 'COVID19')) OR "
           "({A}.VINGRUPO = '312'))"},
    {"RN", "((exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo "
           "and z.vincodigo = {A}.vincodigo and upper(filtropadrao) = 'COVID19')) OR "
           "({A}.FONCODIGO = '919'))"},
    {nullptr, "(exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo "
              "and z.vincodigo = {A}.vincodigo and upper(filtropadrao) = 'COVID19'))"},
};

// From 2022 the COVID-19 sources of the national table count as well; {C} is the state's test.
struct EnvoltorioCovid
{
    Faixa faixa;
    // {C} sits in its own parentheses in the later band, so the state's test stays one operand
    // whatever operators it holds.
    const char* modelo;
};

// The two bands must go on covering every year: covid uses the row found without a null test.
constexpr EnvoltorioCovid kEnvoltoriosCovid[] = {
    {{kDesde, 2021}, "{C}"},
    {{2022, kSempre}, "(({C}) OR {A}.FONTE_STN LIKE '_.602%' OR {A}.FONTE_STN LIKE '_.603%' )"},
};

// The coarse purposes of FiltroFinalidadeFonte but COVID-19 (4), over the current rows.
constexpr const char* kFontesVinculadasFonte[] = {"_.120%", "_.121%", "_.122%", "_.123%", "_.124%",
                                                  "_.125%", "_.130%", "_.140%", "_.150%", "_.190%"};
// A list of its own: kFontesVinculadas2022 also holds '_.575%' and '_.576%', and an edit to one
// does not reach the other.
constexpr const char* kFontesVinculadasFonte2022[] = {"_.550%", "_.551%", "_.552%", "_.553%",
                                                      "_.569%", "_.570%", "_.571%", "_.572%",
                                                      "_.574%", "_.573%", "_.599%"};
constexpr const char* kFontes211[] = {"_.211%"};
// From 2020 only '1.211' counts as own health resources; '2.211' moves to
// kFontesSaudeVinculada2020.
constexpr const char* kFontes211Tesouro[] = {"1.211%"};
constexpr const char* kFontesSaude2022[] = {"1.500%", "1.502%", "1.503%"};
constexpr const char* kFontesSaudeVinculada[] = {"_.212%", "_.213%", "_.214%", "_.215%", "_.220%",
                                                 "_.230%", "_.240%", "_.250%", "_.290%"};
constexpr const char* kFontesSaudeVinculada2020[] = {"_.212%", "_.213%", "_.214%", "_.215%",
                                                     "_.220%", "_.230%", "_.240%", "_.250%",
                                                     "_.290%", "2.211%", "_.560%"};
constexpr const char* kFontesSaudeVinculada2022[] = {"_.622%", "_.621%", "_.600%", "_.601%",
                                                     "_.631%", "_.632%", "_.633%", "_.634%",
                                                     "_.635%", "_.659%", "_.707%"};
constexpr const char* kFontesNaoVinculadas[] = {"_.001%", "_.090%", "_.910%"};
// The second underscore demands a character after "50", so '1.500' and '2.502' pass, while a code
// ending at '1.50' would not.
constexpr const char* kFontesNaoVinculadas2022[] = {"_.50_%", "_.880%"};

// From 2022 the source alone is not enough: a row on '1.500' with a null or different complement
// is left out.
constexpr FaixaRegra kFonteEnsinoProprios[] = {
    {{kDesde, 2021}, kModeloFonte, kFontes111, kEducacaoMSC},
    {{2022, kSempre}, kModeloFonte, kFontesLivres2022, nullptr, "{X}.COMPFR_STN = '1001'"},
};
constexpr FaixaRegra kFonteEnsinoVinculado[] = {
    {{kDesde, 2021}, kModeloFonte, kFontesVinculadasFonte},
    {{2022, kSempre}, kModeloFonte, kFontesVinculadasFonte2022},
};
constexpr FaixaRegra kFonteFundebMagisterio[] = {
    {{kDesde, 2020}, kModeloFonte, kFontesFundebProf},
    {{2021, 2021}, kModeloFonte, kFontesFundebProf2021},
    {{2022, kSempre}, kModeloFonte, kFontesFundeb2022, nullptr, "{X}.COMPFR_STN = '1070'"},
};
// COALESCE matters here: a null compared by <> is not true in SQL, so rows without a complement
// would be lost. Read as 0, they count as other expenses, and only 1070 is left to
// kFonteFundebMagisterio.
constexpr FaixaRegra kFonteFundebOutros[] = {
    {{kDesde, 2020}, kModeloFonte, kFontesFundebOutros},
    {{2021, 2021}, kModeloFonte, kFontesFundebOutros2021},
    {{2022, kSempre},
     kModeloFonte,
     kFontesFundeb2022,
     nullptr,
     "COALESCE({X}.COMPFR_STN,0) <> 1070"},
};
// From 2020 the first digit must be 1 in every test. The rows that begin with 2 are taken up by
// kFonteSaudeVinculada.
constexpr FaixaRegra kFonteSaudeProprios[] = {
    {{kDesde, 2019},
     kModeloFonte,
     kFontes211,
     "({X}.FONTE_STN LIKE '_.001%' AND {X}.TIPO_MSC = 'SD')"},
    {{2020, 2021},
     kModeloFonte,
     kFontes211Tesouro,
     "({X}.FONTE_STN LIKE '1.001%' AND {X}.TIPO_MSC = 'SD')"},
    {{2022, kSempre}, kModeloFonte, kFontesSaude2022, nullptr, "COALESCE({X}.COMPFR_STN,0) = 1002"},
};
// The alternativas mirror kFonteSaudeProprios: in 2021 '1.001' marked 'SD' is own health and
// '2.001' marked 'SD' comes here; from 2022 the same holds for '1.500' and '2.500' with complement
// 1002.
constexpr FaixaRegra kFonteSaudeVinculada[] = {
    {{kDesde, 2019}, kModeloFonte, kFontesSaudeVinculada},
    {{2020, 2021},
     kModeloFonte,
     kFontesSaudeVinculada2020,
     "({X}.FONTE_STN LIKE '2.001%' AND COALESCE({X}.TIPO_MSC,'N') = 'SD')"},
    {{2022, kSempre},
     kModeloFonte,
     kFontesSaudeVinculada2022,
     "(({X}.FONTE_STN LIKE '2.500%' OR {X}.FONTE_STN LIKE '2.502%'"
     " OR {X}.FONTE_STN LIKE '2.503%') AND COALESCE({X}.COMPFR_STN,'0') = '1002')"},
};
// The requisito stands outside the OR of the sources, so it applies to each of them. A null mark
// or complement is read as 'N' or '0' and therefore counts as free.
constexpr FaixaRegra kFonteNaoVinculado[] = {
    {{kDesde, 2021},
     kModeloFonte,
     kFontesNaoVinculadas,
     nullptr,
     "COALESCE({X}.TIPO_MSC,'N') = 'N'",
     "{X}.CONTA IS NOT NULL"},
    {{2022, kSempre},
     kModeloFonte,
     kFontesNaoVinculadas2022,
     nullptr,
     "COALESCE({X}.COMPFR_STN,'0') = '0'",
     "{X}.CONTA IS NOT NULL"},
};

// In the numbering of condicaoFonte, which is not that of TFinalidadeRecurso: COVID-19 is 4 here
// and 10 in condicaoFinalidade.
constexpr int kCovidFonteFinalidade = 4;

struct RegraFonte
{
    // Number in the coarse list of condicaoFonte, not an ordinal of TFinalidadeRecurso.
    int finalidade;
    std::span<const FaixaRegra> faixas;
};

// Number 4 is absent because condicaoFonte sends it to covid before it searches this table.
constexpr RegraFonte kRegrasFonte[] = {
    {0, kFonteEnsinoProprios}, {1, kFonteEnsinoVinculado}, {2, kFonteFundebMagisterio},
    {3, kFonteFundebOutros},   {5, kFonteSaudeProprios},   {6, kFonteSaudeVinculada},
    {7, kFonteNaoVinculado},
};

// The amendments of FiltroFinalidadeCovidEmenda.
constexpr FormaFixa kEmendas[] = {
    {1, " ({A}.compfr_stn = '3110') ", nullptr},
    {2, " ({A}.compfr_stn = '3120') ", nullptr},
};

// A third numbering, that of condicaoCovidEmenda: 0 is COVID-19, and 1 and 2 are the amendments of
// kEmendas.
constexpr int kCovidEmendaCovid = 0;

QString txt(const char* texto)
{
    return QString::fromUtf8(texto);
}

int ano(const QString& exercicio)
{
    return text::toInt32(exercicio);
}

// Returns the first row whose band holds the year, or null when none does. The pointer leads into
// the table passed in, so the table must outlive its use; the callers here pass constants.
template <typename Linha> const Linha* naFaixa(std::span<const Linha> linhas, int ano)
{
    for (const Linha& linha : linhas)
        if (linha.faixa.contem(ano))
            return &linha;
    return nullptr;
}

// Column LIKE any of the patterns.
QString algumPadrao(const QString& coluna, Padroes padroes)
{
    QStringList testes;
    for (const char* padrao : padroes)
        testes << coluna + QStringLiteral(" LIKE '") + txt(padrao) + QLatin1Char('\'');
    // No parentheses are added: each caller must wrap the result before joining it with AND, which
    // binds tighter than OR.
    return testes.join(QStringLiteral(" OR "));
}

// For kFundamental this gives: (code LIKE '12.361%' OR code LIKE '12.366%' OR ((code LIKE
// '12.367%' OR ...) AND TIPO_TALV = 'EF')). The infant levels have only the part in the inner
// parentheses.
QString textoNivel(const TesteNivel& nivel)
{
    QString texto = QStringLiteral("(");
    // With an empty list the text would otherwise begin with a bare OR.
    if (!nivel.diretos.empty())
        texto += algumPadrao(QStringLiteral("{X}.{K}"), nivel.diretos) + QStringLiteral(" OR ");
    return texto + QStringLiteral("((") + algumPadrao(QStringLiteral("{X}.{K}"), nivel.codigos) +
           QStringLiteral(") AND {X}.TIPO_TALV ") + txt(nivel.tipoTalv) + QStringLiteral("))");
}

// For free resources from 2022 it gives, shortened: (CONTA IS NOT NULL AND (FONTE_STN LIKE
// '_.50_%' OR FONTE_STN LIKE '_.880%') AND COALESCE(COMPFR_STN,'0') = '0').
QString textoFonte(const FaixaRegra& regra)
{
    QString texto = QStringLiteral("(");
    if (regra.requisito)
        texto += txt(regra.requisito) + QStringLiteral(" AND ");
    texto += QStringLiteral("(") + algumPadrao(QStringLiteral("{X}.FONTE_STN"), regra.fontes);
    if (regra.alternativa)
        texto += QStringLiteral(" OR ") + txt(regra.alternativa);
    // Closes the OR group before the complement is added; otherwise the complement would bind to
    // the last alternative only.
    texto += QLatin1Char(')');
    if (regra.complemento)
        texto += QStringLiteral(" AND ") + txt(regra.complemento);
    return texto + QLatin1Char(')');
}

// Fills a band's model for the current or the previous rows. The result still holds {A} or {P},
// which comApelidos replaces. A placeholder that the model lacks is simply not found, so one
// routine serves all models.
QString gera(const FaixaRegra& regra, const TesteNivel* nivel, const Forma& forma)
{
    QString texto = txt(regra.modelo);
    texto.replace(QLatin1String("{CONTA}"), txt(forma.conta));
    // A null level puts in an empty text, which is right only for models without {NIVEL}.
    texto.replace(QLatin1String("{NIVEL}"), nivel ? textoNivel(*nivel) : QString());
    texto.replace(QLatin1String("{FONTE}"), textoFonte(regra));
    texto.replace(QLatin1String("{F12}"), txt(forma.funcao12));
    texto.replace(QLatin1String("{SUB}"), txt(forma.subfuncao));
    // Must come after the pieces above, as the level, source, function and subfunction texts bring
    // {X} with them. The replacement covers every occurrence.
    texto.replace(QLatin1String("{X}"), txt(forma.x));
    // {K} comes in with the level text, so it too has to wait until {NIVEL} is filled.
    texto.replace(QLatin1String("{K}"), txt(forma.k));
    return texto;
}

// Puts the aliases in place of {A} and {P}.
QString comApelidos(QString texto, const QString& alias, const QString& aliasAnterior)
{
    // Must run before {A} is replaced, or kTesteConta would no longer match. With only the
    // previous alias "p", purpose 14 becomes (1 = 1 and p.compfr_stn = '3110').
    if (alias.isEmpty())
        texto.replace(kTesteConta, kSemTesteConta);
    texto.replace(QLatin1String("{A}"), alias);
    texto.replace(QLatin1String("{P}"), aliasAnterior);
    return texto;
}

// One form of a purpose of FiltroFinalidade but COVID-19, over {A} and {P}.
QString forma(int finalidade, bool anterior, const QString& exercicio)
{
    // Looked up in three steps, the most specific first: texts fixed for every year, texts fixed
    // for a band, then generated ones.
    for (const FormaFixa& fixa : kFormasFixas)
        if (fixa.finalidade == finalidade)
            return txt(anterior ? fixa.anterior : fixa.atual);

    const int year = ano(exercicio);
    for (const FormaExata& exata : kFormasExatas) {
        // A purpose has one row per band, so both number and year must fit.
        if (exata.finalidade != finalidade || !exata.faixa.contem(year))
            continue;
        const char* texto = anterior ? exata.anterior : exata.atual;
        // A null text is no result but a sign to use the generated rule: for purpose 2 in 2023 the
        // previous form returns here, while the current form is built below.
        if (texto)
            return txt(texto);
    }
    for (const RegraGerada& regra : kRegrasGeradas)
        if (regra.finalidade == finalidade)
            if (const FaixaRegra* faixa = naFaixa(regra.faixas, year))
                return gera(*faixa, regra.nivel, anterior ? kFormaAnterior : kFormaAtual);
    // Reached for numbers in none of the tables, such as COVID-19, which condicaoFinalidade
    // handles before it calls this.
    return QString();
}

// Finds the row of a state by exact, case-sensitive comparison. The null state is tested first, so
// it matches at once and is never compared as text.
template <typename Linha>
const Linha& doEstado(std::span<const Linha> linhas, const QString& estado)
{
    for (const Linha& linha : linhas)
        if (!linha.estado || estado == QLatin1String(linha.estado))
            return linha;
    // Used only if a table has no row with a null state; the table must not be empty.
    return linhas.back();
}

// Shared by condicaoFonte and condicaoCovidEmenda. For "RS", alias "d" and 2023 it gives
// (((d.FONRO in (3140,3150,3160))) OR d.FONTE_STN LIKE '_.602%' OR d.FONTE_STN LIKE '_.603%' );
// for 2021, only the test on FONRO.
QString covid(const QString& alias, const QString& estado, const QString& exercicio)
{
    const CovidFonte& porEstado = doEstado(std::span<const CovidFonte>(kCovidFonte), estado);
    const EnvoltorioCovid* envoltorio =
        naFaixa(std::span<const EnvoltorioCovid>(kEnvoltoriosCovid), ano(exercicio));
    QString texto = txt(envoltorio->modelo);
    // The state's test brings in {A}, so it has to be in place before comApelidos runs.
    texto.replace(QLatin1String("{C}"), txt(porEstado.condicao));
    return comApelidos(texto, alias, QString());
}

} // namespace

// An empty alias means that the query lacks those rows. With both aliases the result is a bare
// "current OR previous" without outer parentheses, so a caller that adds further tests by AND must
// wrap it.
QString condicaoFinalidade(int finalidade, const QString& alias, const QString& aliasAnterior,
                           const QString& estado, const QString& exercicio)
{
    // The upper limit leaves out the two modes, 16 and 17, which have no condition of their own.
    if (finalidade < 0 || finalidade > 15 || (alias.isEmpty() && aliasAnterior.isEmpty()))
        return QString();

    if (finalidade == kCovid19) {
        const FormaCovid& f = doEstado(std::span<const FormaCovid>(kFormasCovid), estado);
        // Without previous rows the current form is used. With both aliases, "RS" gets its
        // combined form, but "SP" has none and gets the previous form alone.
        const char* texto = aliasAnterior.isEmpty()       ? f.atual
                            : alias.isEmpty() || !f.ambas ? f.anterior
                                                          : f.ambas;
        return comApelidos(txt(texto), alias, aliasAnterior);
    }

    // Each alias given adds one form. The aliases go in after the join, because a previous form
    // can refer to the current row through {A}.
    QStringList formas;
    if (!alias.isEmpty())
        formas << forma(finalidade, false, exercicio);
    if (!aliasAnterior.isEmpty())
        formas << forma(finalidade, true, exercicio);
    return comApelidos(formas.join(QStringLiteral(" OR ")), alias, aliasAnterior);
}

// Covers current rows only, so no form here uses {P} or the account test. A number outside 0 to 7
// gives an empty text.
QString condicaoFonte(int finalidade, const QString& alias, const QString& estado,
                      const QString& exercicio)
{
    if (alias.isEmpty())
        return QString();
    if (finalidade == kCovidFonteFinalidade)
        return covid(alias, estado, exercicio);
    for (const RegraFonte& regra : kRegrasFonte)
        if (regra.finalidade == finalidade)
            if (const FaixaRegra* faixa = naFaixa(regra.faixas, ano(exercicio)))
                return comApelidos(gera(*faixa, nullptr, kFormaAtual), alias, QString());
    return QString();
}

// Only COVID-19 uses the state and the exercise; the amendments ignore both. A number other than
// 0, 1 or 2, or an empty alias, gives an empty text.
QString condicaoCovidEmenda(int finalidade, const QString& alias, const QString& estado,
                            const QString& exercicio)
{
    if (alias.isEmpty())
        return QString();
    if (finalidade == kCovidEmendaCovid)
        return covid(alias, estado, exercicio);
    for (const FormaFixa& emenda : kEmendas)
        if (emenda.finalidade == finalidade)
            return comApelidos(txt(emenda.atual), alias, QString());
    return QString();
}

} // namespace filtrofinalidade
