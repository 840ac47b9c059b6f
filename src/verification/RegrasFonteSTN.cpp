/*
 * Builds the codes and complements valid in an exercise from compact text tables, and derives a
 * state's code from its resource-source parts. Table texts become numbers that remember their
 * written width, which are padded again and joined into dotted codes. The numeric set is made from
 * those same texts with the public conversion, so a code converted by it can be looked up
 * directly. The derivation is separate: it cuts the parts by a layout looked up per state and does
 * not compare the result with the valid sets. No results are kept between calls, so each call
 * expands its tables again.
 */
#include "verification/RegrasFonteSTN.h"

#include "platform/text/Convert.h"

#include <algorithm>
#include <vector>

namespace fontestn {

namespace {

// The tables are written as the code lists are published: numbers and ranges ("111-115")
// separated by commas.

// Codes of eight digits (2019 to 2021): every middle part of a row takes every last part of it.
struct LinhaOitoDigitos
{
    int de;
    int ate;
    const char* meios;
    const char* finais;
};

// A row counts from de to ate, both included, and nothing carries over to another band, so a part
// valid in several bands is repeated. In 2019 the row of 410 with 0111 gives 1.410.0111 and
// 2.410.0111.
constexpr LinhaOitoDigitos kOitoDigitos[] = {
    // 2019
    {2019, 2019, "001, 090, 111-115", "0000"},
    {2019, 2019, "116, 117", "0000, 0040, 0060"},
    {2019, 2019, "120-125, 130, 140, 150-152, 190, 211-215, 220, 230, 240, 250, 290, 311, 312, 390",
     "0000"},
    {2019, 2019, "410",
     "0000, 0111, 0121, 0131, 0211-0215, 0221, 0222, 0231, 0232, 0390, 0511, 0611, 0621"},
    {2019, 2019, "420",
     "0000, 0111, 0121, 0131, 0211-0215, 0221, 0223, 0231, 0232, 0390, 0391, 0511, 0611, 0621"},
    {2019, 2019,
     "430, 450, 510, 520, 530, 540, 610, 620, 630, 910, 920, 930, 940, 950, 971, 972, 979, 980, "
     "990",
     "0000"},
    // 2020 and 2021
    {2020, 2021, "001, 090, 111-115", "0000"},
    {2020, 2021, "116, 117", "0000, 0040, 0060"},
    {2020, 2021, "120-125, 130, 140, 150-152, 190, 211-213", "0000"},
    {2020, 2021, "214, 215", "0000, 2100"},
    {2020, 2021,
     "220, 230, 240, 250, 290, 311, 312, 390, 410, 420, 430, 450, 510, 520, 530, 540, 550, 560, "
     "610, 620, 630, 910, 920, 930, 940, 950, 961, 962, 971, 972, 979, 980, 990",
     "0000"},
    // 2021 only
    {2021, 2021, "118, 119, 460", "0000"},
    {2021, 2021, "129", "0000, 0040, 0060"},
};

// Codes of four digits (2022 on): the three-digit parts valid from the year on.
struct LinhaQuatroDigitos
{
    int desde;
    const char* partes;
};

// Rows add up: 2024 takes those of 2022, 2023 and 2024. A later row can therefore add a part but
// not withdraw one.
constexpr LinhaQuatroDigitos kQuatroDigitos[] = {
    {2022, "500, 501, 540-544, 550-553, 569-576, 599-604, 621, 622, 631-636, 659-661, 665, 669, "
           "700-711, 715-718, 749-761, 799-803, 860-862, 869, 880, 898, 899"},
    {2023, "502, 605, 662, 712-714, 719"},
    {2024, "503, 720, 721"},
    {2025, "545, 747, 748, 804"},
    {2026, "722"},
};

constexpr int kPrimeiroAnoQuatroDigitos = 2022;
// Later exercises are lowered to this year before the code tables are read, so a row for 2027 in
// kQuatroDigitos has no effect until this constant is raised too.
constexpr int kUltimaTabela = 2026;

// The first digit: the kind of resources (1 current, 2 earlier exercises, 9 conditioned).
struct Primeiros
{
    int desde;
    const char* digitos;
};
// Here the last row that applies replaces the earlier ones instead of adding to them, so the rows
// must stay in ascending order of year.
constexpr Primeiros kPrimeirosDigitos[] = {{2019, "1, 2"}, {2022, "1, 2, 9"}};

// Complements valid from the year on.
constexpr LinhaQuatroDigitos kComplementos[] = {
    {2020, "1111, 1121-1125, 1131, 1132, 1141, 1151, 2111, 2121-2125, 2131, 2132, 2141, 2151, "
           "3110, 3120"},
    {2022, "1001, 1002, 1070"},
    {2023, "3210, 3220"},
    {2024, "1010, 3101, 3111, 3121, 3201, 3202, 3211, 3221"},
    {2025, "2211, 3130, 3140, 5001"},
    {2026, "2301-2309"},
};

// How the states write the fonte STN and its complement in their resource-source parts.
enum class FormaFonte { GrupoCodigo, GrupoCodigoCurto, UmGrupo, Detalhamento, IdusoGrupo };
// The first two forms read characters 1 to 4 or 5 to 8 of fonRo; Codigo hands back fonCodigo
// unchanged.
enum class FormaComplemento { InicioDetalhamento, FimDetalhamento, Codigo };

struct EstadosFonte
{
    const char* estados;
    FormaFonte forma;
};
// A state in no row uses IdusoGrupo. Each state stands in one row only; if it stood in two, the
// later would win.
constexpr EstadosFonte kFormasFonte[] = {
    {"MT RO", FormaFonte::GrupoCodigo},
    {"RS", FormaFonte::GrupoCodigoCurto},
    {"CE PI BA", FormaFonte::UmGrupo},
    {"SE AL PA", FormaFonte::Detalhamento},
};

struct EstadosComplemento
{
    const char* estados;
    FormaComplemento forma;
};
// Independent of kFormasFonte: MG, MA and PE have a row here and none there. A state in no row
// uses Codigo.
constexpr EstadosComplemento kFormasComplemento[] = {
    {"PI BA MG RO RS MT MA", FormaComplemento::InicioDetalhamento},
    {"CE SE AL PA PE", FormaComplemento::FimDetalhamento},
};

// Splitting at the blanks compares whole entries, so "R" does not match "MT RO". The state must be
// in upper case.
bool estadoNaLista(const char* estados, const QString& uf)
{
    return !uf.isEmpty() &&
           QString::fromLatin1(estados).split(QLatin1Char(' ')).contains(uf, Qt::CaseSensitive);
}

// The numbers of a list such as "0211-0215, 0221", each written with the width of its text.
struct Numero
{
    int valor;
    int largura;
};
std::vector<Numero> numerosDaLista(const char* lista)
{
    std::vector<Numero> numeros;
    for (const QString& item : QString::fromLatin1(lista).split(QLatin1Char(','))) {
        // A single number gives a list of one item that is both first and last, hence a range of
        // one. 0211-0215 gives 211 to 215, all with the width 4 of the first bound.
        const QStringList faixa = item.trimmed().split(QLatin1Char('-'));
        const int de = faixa.first().toInt();
        const int ate = faixa.last().toInt();
        const int largura = static_cast<int>(faixa.first().size());
        for (int n = de; n <= ate; ++n)
            numeros.push_back({n, largura});
    }
    return numeros;
}

// Restores the leading zeros that the number lost: 90 with width 3 gives 090, and 0 with width 4
// gives 0000.
QString comZeros(const Numero& n)
{
    return QStringLiteral("%1").arg(n.valor, n.largura, 10, QLatin1Char('0'));
}

const char* primeirosDigitos(int exercicio)
{
    const char* digitos = "";
    for (const Primeiros& linha : kPrimeirosDigitos)
        if (linha.desde <= exercicio)
            digitos = linha.digitos;
    return digitos;
}

} // namespace

int numeroDoCodigo(const QString& codigo)
{
    // The points go before the conversion, so 1.001.0000 becomes 10010000, which still fits 32
    // bits.
    QString digitos = text::digitsOnly(codigo);
    if (digitos.isEmpty())
        digitos = QStringLiteral("0");
    return text::toInt32(digitos);
}

bool exercicioComCodigos(int exercicio)
{
    return exercicio >= 2019;
}

QStringList codigosValidos(int exercicio)
{
    QStringList codigos;
    if (!exercicioComCodigos(exercicio))
        return codigos;
    const int ano = std::min(exercicio, kUltimaTabela);
    const std::vector<Numero> primeiros = numerosDaLista(primeirosDigitos(ano));
    if (ano < kPrimeiroAnoQuatroDigitos) {
        for (const LinhaOitoDigitos& linha : kOitoDigitos) {
            if (ano < linha.de || ano > linha.ate)
                continue;
            for (const Numero& primeiro : primeiros)
                for (const Numero& meio : numerosDaLista(linha.meios))
                    for (const Numero& fim : numerosDaLista(linha.finais))
                        codigos << comZeros(primeiro) + QLatin1Char('.') + comZeros(meio) +
                                       QLatin1Char('.') + comZeros(fim);
        }
    } else {
        for (const LinhaQuatroDigitos& linha : kQuatroDigitos) {
            if (linha.desde > ano)
                continue;
            for (const Numero& primeiro : primeiros)
                for (const Numero& parte : numerosDaLista(linha.partes))
                    codigos << comZeros(primeiro) + QLatin1Char('.') + comZeros(parte);
        }
    }
    // Rows are appended by year of introduction, so in 2023 1.502 comes after 9.899 until this
    // sort. The codes of one exercise share one width, which makes text order the same as numeric
    // order.
    std::sort(codigos.begin(), codigos.end());
    return codigos;
}

// An empty result before 2019 does not mean that every code is refused; ask exercicioComCodigos
// first.
std::set<int> numerosValidos(int exercicio)
{
    std::set<int> numeros;
    for (const QString& codigo : codigosValidos(exercicio))
        numeros.insert(numeroDoCodigo(codigo));
    return numeros;
}

std::set<int> complementosValidos(int exercicio)
{
    std::set<int> numeros;
    // Rows add up as for the codes: 2022 has the row of 2020 plus 1001, 1002 and 1070. The year is
    // not lowered to kUltimaTabela, so a row for a later year works as soon as it is added.
    for (const LinhaQuatroDigitos& linha : kComplementos)
        if (linha.desde <= exercicio)
            for (const Numero& n : numerosDaLista(linha.partes))
                numeros.insert(n.valor);
    return numeros;
}

// Gives text such as '1.500', '1.501' without the parentheses of the condition. An empty list
// gives an empty text.
QString listaSQL(const QStringList& codigos)
{
    QStringList aspas;
    for (const QString& codigo : codigos)
        aspas << QLatin1Char('\'') + codigo + QLatin1Char('\'');
    return aspas.join(QStringLiteral(", "));
}

QString fonteDasPartes(const QString& uf, const QString& fonIduso, const QString& fonGrupo,
                       const QString& fonCodigo, const QString& fonRo)
{
    FormaFonte forma = FormaFonte::IdusoGrupo;
    for (const EstadosFonte& linha : kFormasFonte)
        if (estadoNaLista(linha.estados, uf))
            forma = linha.forma;
    const QChar ponto = QLatin1Char('.');
    switch (forma) {
    case FormaFonte::GrupoCodigo:
        return fonGrupo + ponto + fonCodigo;
    case FormaFonte::GrupoCodigoCurto:
        // Leaves out the first character of the code and takes the next three: group 1 with code
        // 0500 gives 1.500.
        return fonGrupo + ponto + fonCodigo.mid(1, 3);
    case FormaFonte::UmGrupo:
        return QStringLiteral("1.") + fonGrupo;
    case FormaFonte::Detalhamento:
        // The detail begins with the whole code: 15001070 gives 1.500, and complementoDasPartes
        // reads the remaining 1070 for the same states. A shorter detail gives a shorter code, not
        // an error.
        return fonRo.left(1) + ponto + fonRo.mid(1, 3);
    case FormaFonte::IdusoGrupo:
        break;
    }
    return fonIduso + ponto + fonGrupo;
}

QString complementoDasPartes(const QString& uf, const QString& fonCodigo, const QString& fonRo)
{
    FormaComplemento forma = FormaComplemento::Codigo;
    for (const EstadosComplemento& linha : kFormasComplemento)
        if (estadoNaLista(linha.estados, uf))
            forma = linha.forma;
    switch (forma) {
    case FormaComplemento::InicioDetalhamento:
        return fonRo.mid(0, 4);
    case FormaComplemento::FimDetalhamento:
        // A detail of four characters or fewer has nothing at this position and gives an empty
        // complement.
        return fonRo.mid(4, 4);
    case FormaComplemento::Codigo:
        break;
    }
    return fonCodigo;
}

} // namespace fontestn
