// SQL fragments of the matrix of balances (MSC): select, join and group-by parts by kind of
// complementary information and exercise.
#include "pcasp/PCASP.h"

#include "platform/text/Convert.h"

#include <vector>

namespace {

// Columns of the fragments, named by their MSC codes.
enum Coluna {
    // Keys for the expression tables below. Several keys share one output alias, as the four DC
    // columns do, because the same result column is computed differently by type, exercise and
    // variant.
    PO,
    FP,
    DCzero,
    DCgrupo,
    DCanexo,
    FR,
    CF,
    NRdireto,
    NRorigem,
    FS,
    NDstn,
    NDcatec,
    ES,
    AI,
    // Source-detail variant.
    DCconta,
    CO,
    NRcodre,
    NDfonro,
    FSfonro
};

// One column of the fragments. The expressions refer to table aliases: C, D, E and RE come from
// the joins built here, while A, B and X must already be in the query that receives the fragment.
struct Expressao
{
    Coluna coluna;
    const char* expressao;
    const char* alias;
    const char* agrupamento; // the group-by text when it differs from the expression
};

const Expressao kExpressoes[] = {
    {PO, "C.CONTA_MATRIZ", "PO", nullptr},
    {FP,
     "case when (a.balco like '1%' or a.balco like '2%') then (case coalesce(a.isf, "
     "X.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) else null end",
     "FP", nullptr},
    {DCzero, "'0'", "DC", nullptr},
    {DCgrupo,
     "case when B.CONTA_MATRIZ like '21%' THEN '1' when B.CONTA_MATRIZ like '22%' AND "
     "coalesce(a.isf, X.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' else null end",
     "DC", nullptr},
    {DCanexo,
     "case when exists (select first 1 x.balco from stn_sql x where x.ANEXO = 'RGF02' AND "
     "x.ITEM <=19 AND x.BALCO LIKE '2%' AND x.EXERCICIO=(select first 1 cadcli.mexer from "
     "cadcli) and x.balco = a.balco) then null else 1 end",
     "DC", nullptr},
    {FR, "A.FONTE_STN", "FR", nullptr},
    {CF,
     "CASE WHEN CAST(COALESCE(A.COMPFR_STN, '0') AS INTEGER) = 0 THEN NULL ELSE A.COMPFR_STN "
     "END",
     "CF", nullptr},
    {NRdireto, "D.CONTA_MATRIZ", "NR", nullptr},
    {NRorigem, "COALESCE(D.CONTA_MATRIZ, RE.CONTA_MATRIZ)", "NR", nullptr},
    {FS, "E.CONTA_MATRIZ", "FS", nullptr},
    {NDstn, "A.CDCATEC_STN", "ND", nullptr},
    {NDcatec, "SUBSTRING(D.CONTA_MATRIZ FROM 1 FOR 8)", "ND", nullptr},
    {ES, "CASE WHEN A.TIPO_MSC = 'ED' THEN '1' WHEN A.TIPO_MSC = 'SD' THEN '2' END", "ES", nullptr},
    {AI, "A.ANO_DOC", "AI", nullptr},
    {DCconta,
     "case when A.BALCO like '21%' THEN '1' when A.BALCO like '22%' AND coalesce(a.isf, "
     "B.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' else null end",
     "DC", nullptr},
    {CO,
     "CASE   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS varchar(4)) = '' "
     "THEN NULL   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS INTEGER) = 0 "
     "THEN NULL   ELSE SUBSTRING(A.FONRO FROM 5 FOR 4) END",
     "CO", nullptr},
    {NRcodre, "SUBSTRING(A.CODRE FROM 1 FOR 8)", "NR", nullptr},
    {NDfonro, "A.CDCATEC", "ND", nullptr},
    {FSfonro, "A.CDFUNCAO||A.CDSUBFUNCAO", "FS", "A.CDFUNCAO, A.CDSUBFUNCAO"},
};

// In the source-detail variant the power-and-organ, attribute and source columns have their own
// expressions.
const Expressao kExpressoesFonro[] = {
    {PO,
     "CASE WHEN C.TIPO = 1 THEN '10131' WHEN C.TIPO = 2 THEN '20231' WHEN C.TIPO = 8 THEN '10132' "
     "ELSE '10131' END",
     "PO", nullptr},
    {FP,
     "case when (a.balco like '1%' or a.balco like '2%') then (case coalesce(a.isf, "
     "B.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) else null end",
     "FP", nullptr},
    {FR, "SUBSTRING(A.FONRO FROM 1 FOR 4)", "FR", nullptr},
    {AI, "A.ANO_DOC", "AI", nullptr},
};

// The source-detail table is searched first, so its entries override those of the common table and
// the remaining columns are shared. FR, for example, gives SUBSTRING(A.FONRO FROM 1 FOR 4) with
// fonro set and A.FONTE_STN without it, while CO comes from the common table in both cases.
const Expressao& expressao(Coluna coluna, bool fonro)
{
    if (fonro)
        for (const Expressao& e : kExpressoesFonro)
            if (e.coluna == coluna)
                return e;
    for (const Expressao& e : kExpressoes)
        if (e.coluna == coluna)
            return e;
    // Each present key has an entry in the common table, so this line is not reached today. A new
    // key needs its own entry, or the PO expression would silently take its place.
    return kExpressoes[0];
}

// Four of these stand for a fixed join text. JReceita does not: juncaoReceita builds its text from
// the level, the exercise and the state.
enum Juncao { JEmpresa, JFuncao, JCatec, JReceita, JOrigem2 };

const char* const kJuncaoEmpresa = "LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG";
const char* const kJuncaoFuncao =
    "LEFT JOIN TABFUNCAOSUBFUNCAO E ON E.FUNCAO = A.CDFUNCAO AND E.SUBFUNCAO = A.CDSUBFUNCAO";
const char* const kJuncaoCatec = "LEFT JOIN TABCATEC D ON D.CATEC = A.CDCATEC";
// Reads F.CODRE_ORIGEM, so it must follow the join that introduces F, and it makes the alias D
// that the NR expressions use.
const char* const kJuncaoOrigem = "LEFT JOIN RECTAB D ON D.CODRE = F.CODRE_ORIGEM";
// Reads D.CODRE_ORIGEM and so belongs after whichever join makes D.
const char* const kJuncaoOrigem2 = "LEFT JOIN RECTAB RE ON RE.CODRE = D.CODRE_ORIGEM";

// Year bands of the plain variant, compared as text.
enum Faixa : unsigned { F2018 = 1, F2019 = 2, F2021 = 4, FOutra = 8 };
// The bands are bits, so one row of the table can serve several exercises: F2019 | F2021 is 6 and
// matches both 2 and 4.
constexpr unsigned kTodas = F2018 | F2019 | F2021 | FOutra;
constexpr unsigned kAte2021 = F2018 | F2019 | F2021;

// One type of information in one or more year bands. CamposMSC takes the first row that matches,
// so the rows of one type must not share a band.
struct LinhaMSC
{
    int tipo;
    unsigned faixas;
    std::vector<Coluna> selecao;
    std::vector<Coluna> agrupamento; // empty: the selection's columns
    std::vector<Juncao> juncoes;
};

// The DCzero and DCanexo columns are left out of the groupings, which is why types 3 and 8 spell
// theirs out. DCgrupo is grouped like other columns. Type 9 has no 2018 row, in step with the
// upper limit set in CamposMSC. The joins are written in the order in which they depend on each
// other.
const LinhaMSC kLinhasMSC[] = {
    {1, kTodas, {PO}, {}, {JEmpresa}},
    {2, kTodas, {PO, FP}, {}, {JEmpresa}},
    {3, kAte2021, {PO, FP, DCzero}, {PO, FP}, {JEmpresa}},
    {3, FOutra, {PO, FP, DCanexo}, {PO, FP}, {JEmpresa}},
    {4, kAte2021, {PO, FP, FR}, {}, {JEmpresa}},
    {4, FOutra, {PO, FP, FR, CF}, {}, {JEmpresa}},
    {5, kAte2021, {PO, FR}, {}, {JEmpresa}},
    {5, FOutra, {PO, FR, CF}, {}, {JEmpresa}},
    {6, F2018 | F2019, {PO, FR, NRdireto}, {}, {JEmpresa, JReceita}},
    {6, F2021, {PO, FR, CF, NRdireto}, {}, {JEmpresa, JReceita}},
    {6, FOutra, {PO, FR, CF, NRorigem}, {}, {JEmpresa, JReceita, JOrigem2}},
    {7, F2018, {PO, FS, FR, NDcatec}, {}, {JEmpresa, JCatec, JFuncao}},
    {7, F2019, {PO, FS, FR, NDstn, ES}, {}, {JEmpresa, JFuncao}},
    {7, F2021, {PO, FS, FR, CF, NDstn, ES}, {}, {JEmpresa, JFuncao}},
    {7, FOutra, {PO, FS, FR, CF, NDstn}, {}, {JEmpresa, JFuncao}},
    {8, F2018, {PO, FP, DCzero, FR}, {PO, FP, FR}, {JEmpresa}},
    {8, F2019 | F2021, {PO, FP, FR, DCgrupo}, {}, {JEmpresa}},
    {8, FOutra, {PO, FP, FR, DCanexo}, {PO, FP, FR}, {JEmpresa}},
    {9, F2019, {PO, FS, FR, NDstn, ES, AI}, {}, {JEmpresa, JFuncao}},
    {9, F2021, {PO, FS, FR, CF, NDstn, ES, AI}, {}, {JEmpresa, JFuncao}},
    {9, FOutra, {PO, FS, FR, CF, NDstn, AI}, {}, {JEmpresa, JFuncao}},
};

// The source-detail variant, from 2022: key columns, selection and grouping; the columns added
// from 2025 come last.
struct LinhaFonro
{
    int tipo;
    std::vector<const char*> chaves;
    std::vector<Coluna> selecao;
    std::vector<Coluna> agrupamento; // empty: the selection's columns
    std::vector<Coluna> desde2025;
};

// Each type has one row, and the year matters only through the last list. Type 0 carries nothing
// but key columns. Types 2 and 3 gain FR and CO from 2025.
const LinhaFonro kLinhasFonro[] = {
    {0, {"UG", "BALCO"}, {}, {}, {}},
    {1, {"UG", "BALCO"}, {PO}, {}, {}},
    {2, {"UG", "BALCO", "ISF"}, {PO, FP}, {}, {FR, CO}},
    {3, {"UG", "BALCO", "ISF"}, {PO, FP, DCzero}, {PO, FP}, {FR, CO}},
    {4, {"UG", "BALCO", "ISF", "FONRO"}, {PO, FP, FR, CO}, {}, {}},
    {5, {"UG", "BALCO", "FONRO"}, {PO, FR, CO}, {}, {}},
    {6, {"UG", "BALCO", "CODRE", "FONRO"}, {PO, FR, CO, NRcodre}, {}, {}},
    {7,
     {"UG", "BALCO", "CDCATEC", "CDFUNCAO", "CDSUBFUNCAO", "FONRO"},
     {PO, FSfonro, FR, CO, NDfonro},
     {},
     {}},
    {8, {"UG", "BALCO", "ISF", "FONRO"}, {PO, FP, FR, DCconta}, {}, {}},
    {9,
     {"UG", "BALCO", "CDCATEC", "CDFUNCAO", "CDSUBFUNCAO", "FONRO", "ANO_DOC", "NDOC"},
     {PO, FSfonro, FR, CO, NDfonro, AI},
     {},
     {}},
};

// The text starts with a blank and ends with a comma, so the caller must put at least one more
// column after it. For PO alone, the plain variant gives " C.CONTA_MATRIZ PO, ".
QString fragmentoSelecao(const std::vector<Coluna>& colunas, bool fonro)
{
    QStringList partes;
    for (Coluna c : colunas) {
        const Expressao& e = expressao(c, fonro);
        partes << QString::fromLatin1(e.expressao) + QLatin1Char(' ') + QLatin1String(e.alias);
    }
    return QLatin1Char(' ') + partes.join(QStringLiteral(", ")) + QStringLiteral(", ");
}

// The text starts with a comma, so it must follow at least one grouping column of the caller. It
// repeats the expressions rather than their aliases: PO and FR in the plain variant give "
// ,C.CONTA_MATRIZ, A.FONTE_STN ". FSfonro joins two columns in the selection and is grouped by the
// two separately.
QString fragmentoAgrupamento(const std::vector<Coluna>& colunas, bool fonro)
{
    QStringList partes;
    for (Coluna c : colunas) {
        const Expressao& e = expressao(c, fonro);
        partes << QString::fromLatin1(e.agrupamento ? e.agrupamento : e.expressao);
    }
    return QStringLiteral(" ,") + partes.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

// Each join is followed by a blank so that the fragment can be set between other clauses; an empty
// list gives a single blank.
QString fragmentoJuncao(const QStringList& juncoes)
{
    QString texto = QStringLiteral(" ");
    for (const QString& j : juncoes)
        texto += j + QLatin1Char(' ');
    return texto;
}

// The revenue-nature join: its target alias, the lengths of the cuts and the suffix by level.
struct NivelJuncao
{
    int nivel;
    const char* alvo;
    int n;
    int m;
    const char* sufixo;
    bool comOrigem;
};

// Levels 9 to 11 join the revenue table as F and reach D through the origin join. Level 8 has no
// origin join and names its target D directly. Either way D exists for the NR expressions, so alvo
// and comOrigem must be changed together.
constexpr NivelJuncao kNiveisJuncao[] = {
    {11, "F", 14, 14, "00", true},
    {10, "F", 12, 12, "00", true},
    {9, "F", 8, 8, "0000", true},
    {8, "D", 8, 8, "00", false},
};

// The revenue-nature join of type 6 (with the origin join where the level has one); empty when
// the level has no join.
QStringList juncaoReceita(Faixa faixa, int nivel, const QString& ufReceita, const QString& estado)
{
    const NivelJuncao* linha = nullptr;
    for (const NivelJuncao& l : kNiveisJuncao)
        if (l.nivel == nivel)
            linha = &l;
    // A level outside 8 to 11 yields an empty list, which CamposMSC treats as a case of its own.
    if (!linha)
        return {};
    const QString t = QLatin1String(linha->alvo);
    const QString sufixo = QLatin1String(linha->sufixo);

    QStringList juncoes;
    if (faixa == F2018) {
        // A direct join on the revenue number.
        const int corte = nivel == 11 ? 14 : nivel == 10 ? 12 : nivel == 9 ? 10 : 8;
        // At level 10 the code is cut to 12 characters and gets '00', making 14. The alias t fills
        // both %1 places in one call, and the cut fills %2.
        juncoes << QStringLiteral("LEFT JOIN RECTAB %1 ON %1.CODRENUMERO = substring(A.CODRE FROM "
                                  "1 FOR %2)||'00'")
                       .arg(t)
                       .arg(corte);
    } else {
        // The pieces form one CASE expression inside the ON clause: branches for codes starting
        // with 9, then the 999 branch, then ELSE. SQL takes the first branch that holds, and the
        // pieces are joined with blanks at the end.
        QStringList clausulas;
        clausulas << QStringLiteral("LEFT JOIN RECTAB %1 ON %1.CODRENUMERO = CASE").arg(t);
        // At level 8, PB deductions are not rewritten by cutting: the number is looked up in
        // RECORC_DEDUCOES by COD_TCE. This one branch takes the place of both the 97 branch and
        // the general one.
        if (nivel == 8 && ufReceita == QLatin1String("PB")) {
            clausulas << QStringLiteral(
                "WHEN A.CODRE LIKE '9%' AND A.CODRE NOT LIKE '999%' THEN (SELECT FIRST 1 "
                "SUBSTRING(REPLACE(Z.CODRE, '.', '') FROM 1 FOR 8)||'00' FROM RECORC_DEDUCOES Z "
                "WHERE Z.COD_TCE = A.CODRE )");
        } else {
            clausulas << QStringLiteral("WHEN A.CODRE LIKE '97%' THEN replace(A.CODRE, '9', '1') "
                                        "||'%1'")
                             .arg(sufixo);
            // For MS at level 10, from 2020 on, the general deduction branch is split by whether
            // the code has a tenth character, as the two lengths need different padding. The 2018
            // band never gets here.
            const bool divideMS = nivel == 10 && estado == QLatin1String("MS") && faixa != F2019;
            if (divideMS) {
                // Codes of nine characters take the longer padding.
                clausulas << (faixa == FOutra
                                  ? QStringLiteral(
                                        "WHEN (A.CODRE LIKE '9%') and (substring(a.codre from 10 "
                                        "for 1) <> '') AND (A.CODRE NOT LIKE '97%') AND (A.CODRE "
                                        "NOT LIKE '999%') THEN substring(A.CODRE from 2 for 10) "
                                        "||'0000'")
                                  : QStringLiteral(
                                        "WHEN (A.CODRE LIKE '9%') and (substring(a.codre from 10 "
                                        "for 1) <> '') AND (A.CODRE NOT LIKE '97%') AND (A.CODRE "
                                        "NOT LIKE '999%') THEN substring(A.CODRE from 2 for 12) "
                                        "||'00'"));
                // Dropping the leading 9 of a nine-character code leaves eight characters, and six
                // zeros bring it to 14: '917180111' becomes '17180111000000'.
                clausulas << QStringLiteral(
                    "WHEN (A.CODRE LIKE '9%') and (substring(a.codre from 10 for 1) = '') AND "
                    "(A.CODRE NOT LIKE '97%') AND (A.CODRE NOT LIKE '999%') THEN "
                    "substring(A.CODRE from 2 for 12) ||'000000'");
            } else {
                // The cut starts at the second character, which drops the leading 9. At level 8,
                // '917180111' becomes '17180111' and then '1718011100' with the suffix. Codes
                // starting with 97 or 999 are excluded because they have branches of their own.
                clausulas << QStringLiteral("WHEN (A.CODRE LIKE '9%') AND (A.CODRE NOT LIKE "
                                            "'97%') AND (A.CODRE NOT LIKE '999%') THEN "
                                            "substring(A.CODRE from 2 for %1) ||'%2'")
                                 .arg(linha->n)
                                 .arg(sufixo);
            }
        }
        // At level 8 in the FOutra band, outside PB, a 999 code takes the number of its origin
        // revenue through PEGA_NUMERO. In the other cases the whole code is kept with one '0'
        // added.
        if (nivel == 8 && faixa == FOutra && ufReceita != QLatin1String("PB"))
            clausulas << QStringLiteral(
                "WHEN (A.CODRE LIKE '999%') THEN (SELECT (SELECT H.NUMERO FROM "
                "PEGA_NUMERO(Y.CODRE_ORIGEM) H) FROM RECTAB Y WHERE Y.CODRENUMERO = A.CODRE)");
        else
            clausulas << QStringLiteral("WHEN (A.CODRE LIKE '999%') THEN A.CODRE ||'0'");

        int m = linha->m;
        QString sufixoM = sufixo;
        // PA at level 9, outside 2018 and 2019, keeps ten characters and adds two zeros instead of
        // keeping eight and adding four. Both give 12: '1718011102' becomes '171801110200' here
        // and '171801110000' elsewhere.
        if (nivel == 9 && estado == QLatin1String("PA") && faixa != F2019) {
            m = 10;
            sufixoM = QStringLiteral("00");
        }
        QString senao = QStringLiteral("ELSE  substring(A.CODRE from 1 for %1)||'%2' END AND "
                                       "%3.VALIDO = 'S'")
                            .arg(m)
                            .arg(sufixoM, t);
        // Part of the ON clause, not of a WHERE: a revenue without a matrix account fails to join,
        // but the left join still keeps the balance row. In 2019 such a revenue does join.
        if (faixa != F2019)
            senao += QStringLiteral(" AND %1.CONTA_MATRIZ IS NOT NULL").arg(t);
        clausulas << senao;
        juncoes << clausulas.join(QLatin1Char(' '));
    }
    if (linha->comOrigem)
        juncoes << QString::fromLatin1(kJuncaoOrigem);
    return juncoes;
}

// Compares the text itself, without converting it. Whatever is not one of the four years 2018 to
// 2021 falls into FOutra.
Faixa faixaDoExercicio(const QString& exercicio)
{
    if (exercicio == QLatin1String("2018"))
        return F2018;
    if (exercicio == QLatin1String("2019"))
        return F2019;
    if (exercicio == QLatin1String("2020") || exercicio == QLatin1String("2021"))
        return F2021;
    return FOutra;
}

bool parteValida(const QString& parte, bool comChaves)
{
    // The parts are S for the selection, L for the joins and G for the grouping, in upper case. A,
    // the key columns, is accepted only when comChaves is set, as CamposMSCFonro does.
    return parte == QLatin1String("S") || parte == QLatin1String("L") ||
           parte == QLatin1String("G") || (comChaves && parte == QLatin1String("A"));
}

} // namespace

// Three answers must be told apart: an invalid QVariant for a part, type or exercise that is not
// served, an empty text for type 0, which adds nothing to the query, and otherwise the SQL
// fragment.
QVariant TPCASP::CamposMSC(int tipo, const QString& parte) const
{
    const Faixa faixa = faixaDoExercicio(FExercicio);
    const int ultimoTipo = faixa == F2018 ? 8 : 9;
    if (!parteValida(parte, false) || tipo < 0 || tipo > ultimoTipo)
        return QVariant();
    if (tipo == 0)
        return QString();

    for (const LinhaMSC& linha : kLinhasMSC) {
        // The row must fit both the type and the band; for type 6 in 2020, for instance, the F2021
        // row is taken.
        if (linha.tipo != tipo || !(linha.faixas & faixa))
            continue;
        if (parte == QLatin1String("S"))
            return fragmentoSelecao(linha.selecao, false);
        if (parte == QLatin1String("G"))
            return fragmentoAgrupamento(
                linha.agrupamento.empty() ? linha.selecao : linha.agrupamento, false);

        QStringList juncoes;
        for (Juncao j : linha.juncoes) {
            switch (j) {
            case JEmpresa:
                juncoes << QString::fromLatin1(kJuncaoEmpresa);
                break;
            case JFuncao:
                juncoes << QString::fromLatin1(kJuncaoFuncao);
                break;
            case JCatec:
                juncoes << QString::fromLatin1(kJuncaoCatec);
                break;
            case JOrigem2:
                juncoes << QString::fromLatin1(kJuncaoOrigem2);
                break;
            case JReceita: {
                // The level and the revenue state matter for this join alone. An empty answer
                // leaves the function at once, so the joins collected so far are not returned.
                const QStringList receita =
                    juncaoReceita(faixa, NivelReceita(), F_UF_RECEITA, FEstado);
                // Without a revenue join only the origin join of the later exercises remains.
                if (receita.isEmpty())
                    return faixa == FOutra ? fragmentoJuncao({QString::fromLatin1(kJuncaoOrigem2)})
                                           : QVariant();
                juncoes << receita;
                break;
            }
            }
        }
        return fragmentoJuncao(juncoes);
    }
    return QVariant();
}

QVariant TPCASP::CamposMSCFonro(int tipo, const QString& parte) const
{
    // The year is compared as a number here, since the limits 2022 and 2025 are open upwards;
    // CamposMSC compares texts.
    const int ano = text::toInt32(FExercicio);
    if (ano < 2022 || !parteValida(parte, true))
        return QVariant();
    for (const LinhaFonro& linha : kLinhasFonro) {
        if (linha.tipo != tipo)
            continue;
        // The keys come back as a list of column names, not as SQL text. The test stands before
        // the one for type 0 because that type has keys too.
        if (parte == QLatin1String("A")) {
            QStringList chaves;
            for (const char* chave : linha.chaves)
                chaves << QString::fromLatin1(chave);
            return chaves;
        }
        if (tipo == 0)
            return QString();
        // One join is enough for each type: the expressions of this variant read A, B and C, and C
        // is the only one of them made here.
        if (parte == QLatin1String("L"))
            return fragmentoJuncao({QString::fromLatin1(kJuncaoEmpresa)});

        // The lists are copied because the 2025 columns are appended to them, while the table is
        // constant and shared by all calls.
        std::vector<Coluna> selecao = linha.selecao;
        std::vector<Coluna> agrupamento =
            linha.agrupamento.empty() ? linha.selecao : linha.agrupamento;
        // The added columns go into both lists, so what is selected is also grouped. For type 3 in
        // 2025 the selection is PO, FP, DC, FR, CO and the grouping PO, FP, FR, CO.
        if (ano >= 2025)
            for (Coluna c : linha.desde2025) {
                selecao.push_back(c);
                agrupamento.push_back(c);
            }
        // Only S and G get this far, as A and L have already returned.
        return parte == QLatin1String("S") ? fragmentoSelecao(selecao, true)
                                           : fragmentoAgrupamento(agrupamento, true);
    }
    // Reached for a type that has no row, that is, one outside 0 to 9.
    return QVariant();
}
