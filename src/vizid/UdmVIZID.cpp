/*
 * Holds the context that the declaration shares and the code helpers built around it. The unit
 * globals start empty and have to be filled before anything reads them: the fonte STN map changes
 * its answer with the exercise and the next exercise's database. The other conversions work on
 * their arguments and constant tables alone, so they need no instance. Code tables take a separate
 * path: the loader opens the file, has its repeated codes checked, and only then orders the table
 * for lookups.
 */
#include "vizid/UdmVIZID.h"

#include "common/AppException.h"
#include "data/ConfigPaths.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Convert.h"

#include <QHash>
#include <QStringList>

#include <span>

TdmVIZID* dmVIZID = nullptr;
int ANO_EXERCICIO = 0;
QString UF_CLIENTE;
bool EXISTE_BASE_SEGUINTE = false;
QString FILTRO_CODRE;

namespace {

// Revenue codes each state's audit court treats as deductions; a state not listed leaves out
// the FUNDEB deduction alone.
struct PrefixosDeducao
{
    // States separated by single spaces, compared as whole words. A state belongs in one row only,
    // because the first row that lists it decides.
    const char* estados;
    // Code starts separated by single spaces. Their length matters: "91" covers every code that
    // begins so, while "9110" covers just that narrower group.
    const char* prefixos;
};

constexpr PrefixosDeducao kPrefixosDeducao[] = {
    {"RS", "9110 9210 9310 9510 9610 9810 9910"},
    {"RN RO PE SE", "9110 9210 9310 9510 9610 9810"},
    {"CE", "9110 9210 9310 9510 9810 9910"},
    {"MG MS", "91 92 93 95 96 98 99"},
    {"PR", "91 92 93 95 98 99"},
    {"BA", "91 92 93 96 97 98 99"},
    {"GO", "91 93 95 96"},
    {"MT", "91 93 95 99"},
    {"PA SP", "91 92 93 95 99"},
};
constexpr const char* kPrefixosOutros = "9510";

// Sources of the classification from 2022 on and the source with detail that stood for each
// before.
struct FonteAnterior
{
    int nova;
    // Written with its dot, since it is appended to the group as it stands. Two new sources may
    // share one previous source (755 and 756 both give 930.0000), so the map cannot be reversed.
    const char* anterior;
};

constexpr FonteAnterior kFontesAnteriores[] = {
    {500, "001.0000"}, {501, "090.0000"}, {540, "112.0000"}, {541, "114.0000"}, {542, "118.0000"},
    {550, "120.0000"}, {551, "121.0000"}, {552, "122.0000"}, {553, "123.0000"}, {569, "124.0000"},
    {572, "125.0000"}, {573, "140.0000"}, {574, "130.0000"}, {599, "150.0000"}, {600, "214.0000"},
    {601, "215.0000"}, {602, "214.2100"}, {603, "215.2100"}, {621, "213.0000"}, {622, "212.0000"},
    {633, "220.0000"}, {634, "230.0000"}, {635, "240.0000"}, {659, "250.0000"}, {660, "311.0000"},
    {665, "312.0000"}, {669, "390.0000"}, {700, "510.0000"}, {701, "520.0000"}, {704, "530.0000"},
    {705, "540.0000"}, {706, "550.0000"}, {707, "560.0000"}, {749, "940.0000"}, {750, "610.0000"},
    {751, "620.0000"}, {752, "630.0000"}, {753, "950.0000"}, {754, "920.0000"}, {755, "930.0000"},
    {756, "930.0000"}, {757, "961.0000"}, {758, "962.0000"}, {800, "410.0000"}, {801, "420.0000"},
    {802, "430.0000"}, {803, "460.0000"}, {860, "971.0000"}, {861, "972.0000"}, {869, "979.0000"},
    {880, "910.0000"}, {898, "980.0000"}, {899, "990.0000"},
};

// Where each piece of a dotted code starts and how long it is, in the undotted code.
struct Trecho
{
    int inicio;
    int tamanho;
};

// Example: "17145201" is cut into 1, 7, 1, 4, 52, 0 and 1 and shown as "1.7.1.4.52.0.1".
constexpr Trecho kTrechosReceita[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 1}, {7, 1}};
constexpr Trecho kTrechosDespesa[] = {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 2}};

// Dots are removed before cutting because the positions count undotted characters; a code that is
// already dotted therefore comes out the same. A short code keeps all its separators, as a piece
// past the end is empty: "17" as revenue gives "1.7.....". Characters after the last piece are
// dropped.
QString pontua(const QString& valor, std::span<const Trecho> trechos)
{
    QString limpo = valor;
    limpo.replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('.'));
    QStringList pedacos;
    for (const Trecho& t : trechos)
        pedacos << limpo.mid(t.inicio, t.tamanho);
    return pedacos.join(QLatin1Char('.'));
}

// The comparison is case-sensitive, so "rs" or an empty state falls through to the default.
const char* prefixosDoEstado(const QString& uf)
{
    for (const PrefixosDeducao& linha : kPrefixosDeducao)
        if (QString::fromLatin1(linha.estados).split(QLatin1Char(' ')).contains(uf))
            return linha.prefixos;
    return kPrefixosOutros;
}

// A field of the code tables.
ds::FieldDef campo(const char* nome, ds::FieldType tipo, int tamanho)
{
    ds::FieldDef def;
    def.name = QString::fromLatin1(nome);
    def.type = tipo;
    def.size = tamanho;
    return def;
}

// The lookups take the first row of a code (of a code and source in the complementary
// information table): a code repeated with another line would let the row order decide what is
// declared, so such a table is refused; identical repeats are harmless.
void recusaCodigosRepetidos(TClientDataSet& tabela)
{
    const QString codigo = QStringLiteral("CODIGO");
    const QString fonte = QStringLiteral("FONTE_STN");
    const bool porFonte = tabela.findField(fonte) != nullptr;
    QHash<QString, QStringList> vistos;
    for (tabela.first(); !tabela.eof(); tabela.next()) {
        QString chave = tabela.value(codigo).toString();
        // The separator keeps code and source apart: without it, code "12" with source "3" and
        // code "1" with source "23" would share one key.
        if (porFonte)
            chave += QChar(u'\x1f') + tabela.value(fonte).toString();
        QStringList linha;
        for (const char* campo : {"LINHA", "LINHA_NUMERO", "TAG"})
            linha << tabela.value(QString::fromLatin1(campo)).toString();
        const auto visto = vistos.constFind(chave);
        if (visto == vistos.cend()) {
            vistos.insert(chave, linha);
            continue;
        }
        if (*visto == linha)
            continue;
        // The name is built before the table closes because it reads the current row.
        const QString nome =
            porFonte ? QStringLiteral("%1 da fonte %2")
                           .arg(tabela.value(codigo).toString(), tabela.value(fonte).toString())
                     : tabela.value(codigo).toString();
        tabela.close(); // no lookup reads a refused table
        throw AppException(QStringLiteral("Código %1 repetido com linha, número de linha ou tag "
                                          "diferentes na tabela %2. Atualize a tabela.")
                               .arg(nome, tabela.name()));
    }
}

} // namespace

TdmVIZID::TdmVIZID()
{
    cdsXML.setName(QStringLiteral("cdsXML"));
    cdsXML.addField(campo("CODIGO", ds::FieldType::String, 30));
    cdsXML.addField(campo("DESCRICAO", ds::FieldType::String, 255));
    cdsXML.addField(campo("LINHA", ds::FieldType::String, 5));
    cdsXML.addField(campo("LINHA_NUMERO", ds::FieldType::Integer, 0));
    cdsXML.addField(campo("TAG", ds::FieldType::String, 3));
    qrAux_Atual.setName(QStringLiteral("qrAux_Atual"));
    qrAux_Atual.setCachedUpdates(true);
}

TdmVIZID::~TdmVIZID()
{
    // Only the instance that the global points at clears it, so destroying a private instance does
    // not take the start-up one away from its users.
    if (dmVIZID == this)
        dmVIZID = nullptr;
}

// A code is kept only if it differs from all the prefixes, hence the tests joined with "and". Each
// test cuts the code to its own prefix's length: a state outside the table gives
// "(SUBstring(R.CODRE FROM 1 For 4) <> '9510') ". The outer parentheses and the trailing blank let
// the caller append more SQL. The query must name its revenue table R.
QString TdmVIZID::RETORNA_FILTRO_CODRE(const QString& uf)
{
    const QStringList prefixos = QString::fromLatin1(prefixosDoEstado(uf)).split(QLatin1Char(' '));
    QStringList testes;
    for (const QString& p : prefixos)
        testes << QStringLiteral("(SUBstring(R.CODRE FROM 1 For %1) <> '%2')").arg(p.size()).arg(p);
    if (testes.size() == 1)
        return testes.first() + QLatin1Char(' ');
    return QLatin1Char('(') + testes.join(QStringLiteral(" and  ")) + QStringLiteral(") ");
}

QString TdmVIZID::RETORNA_RECEITA(const QString& VALOR)
{
    return pontua(VALOR, kTrechosReceita);
}

QString TdmVIZID::RETORNA_DESPESA(const QString& VALOR)
{
    return pontua(VALOR, kTrechosDespesa);
}

QString TdmVIZID::RETORNA_FONTE_STN_ANTERIOR(const QString& FONTE_STN)
{
    // The sixth bimester of 2021 declares in the previous classification while the budget of
    // 2022 already carries the new one.
    if (ANO_EXERCICIO != 2021 || !EXISTE_BASE_SEGUINTE)
        return FONTE_STN;
    // Two characters of group, then three of source: "1.500" splits into "1." and "500" and
    // becomes "1.001.0000".
    const QString grupo = FONTE_STN.left(2);
    const QString fonte = FONTE_STN.mid(2, 3).trimmed();
    // A blank source takes a number that no row has, so it ends in the empty text instead of a
    // conversion error.
    const int numero = fonte.isEmpty() ? 99999 : text::toInt32(fonte);
    for (const FonteAnterior& linha : kFontesAnteriores)
        if (linha.nova == numero)
            return grupo + QLatin1String(linha.anterior);
    return QString();
}

QString mensagemTabelaAusente(const QString& caminho)
{
    return QStringLiteral("Tabdef está desatualizado! Atualize o Modulo \"Definição das "
                          "Tabelas\"!\rO seguinte erro ocorreu: Arquivo XML não Encontrado\r") +
           caminho;
}

// The order of steps matters. The name is set before the check because the refusal message quotes
// it, and the final move to the first row is needed because the check leaves the table at its end.
// When the check throws, the new order is not applied.
void carregaTabelaVIZID(TClientDataSet& tabela, const QString& arquivo, const QString& ordem)
{
    const QString caminho =
        ini::IniFile::findCaseInsensitive(getCaminhoBanco(QStringLiteral("TD")), arquivo);
    tabela.close();
    tabela.setName(arquivo); // the table's messages name its file
    tabela.loadFromFile(caminho);
    recusaCodigosRepetidos(tabela);
    tabela.setIndexFieldNames(ordem);
    tabela.first();
}
