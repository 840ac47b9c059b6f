/*
 * Derives two SICOM codes from an application group through constant tables, and finds the sources
 * linked to a revenue code by querying TABRECEITA_FONTE. For the links, the code's digits are cut
 * to a prefix that depends on the state, and the rows of that prefix, year and state come back as
 * one comma-separated string. The validation and the SQL filter both call that query and split its
 * string again, so a change to the prefix or the format reaches both. Finding no link means no
 * restriction: the validation accepts and the filter is empty.
 */
#include "verification/VinculoReceitaFonte.h"

#include "data/Helpers.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"
#include "verification/RegrasFaixas.h"

#include <QRegularExpression>
#include <QSet>

#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vinculo {
namespace {

// The derivation of the first row whose groups hold the value; an empty result is none.
struct Derivacao
{
    // Single numbers and inclusive ranges as text, expanded at each lookup.
    std::string_view grupos;
    std::string_view resultado;
};

// Row order decides: the first row holding the number wins, so the catch-all "0-93" must stay
// last. Group 29 gives "3"; group 3 is in no earlier row and gives "4"; group 10 stops at the row
// with the empty result and never reaches "4".
constexpr Derivacao kFoniduso[] = {
    {"0, 70", "0"},
    {"2, 12, 21, 23, 32, 48-55, 59, 76-80, 88", "1"},
    {"1, 6, 7, 13, 18-20, 22, 43-47, 66, 67, 71-75, 89", "2"},
    {"29, 42, 56", "3"},
    {"9-11, 14, 15, 25-28, 37-41", ""},
    {"0-93", "4"},
};

// Splits the groups of kFoniduso more finely: the first digit of each result here is the result
// there. Group 55 gives "12" here and "1" there. Move a group in both tables or the pair stops
// agreeing.
constexpr Derivacao kFongrupo[] = {
    {"0, 70", "00"},
    {"2", "10"},
    {"21, 32, 48-54, 59", "11"},
    {"55", "12"},
    {"23, 76-78", "13"},
    {"12, 79, 80, 88", "14"},
    {"1", "20"},
    {"18, 19, 66, 67", "21"},
    {"43-47", "22"},
    {"6", "23"},
    {"22, 71-73", "24"},
    {"7, 13, 20, 74, 75, 89", "25"},
    {"29", "30"},
    {"56", "31"},
    {"42", "32"},
    {"9-11, 14, 15, 25-28, 37-41", ""},
    {"0-93", "40"},
};

QString deriva(std::span<const Derivacao> tabela, const regras::Contexto& contexto,
               const QString& vingrupo)
{
    // The year and the blank test come before the group is converted, because the conversion
    // raises an error on text that is no number. With year 2023 a group "abc" gives an empty
    // result; with 2022 it raises.
    if (regras::inteiro32(contexto.mexer) > 2022 || regras::apara(vingrupo).isEmpty())
        return {};
    const std::int32_t n = regras::inteiro32(vingrupo);
    for (const Derivacao& d : tabela)
        if (faixas::expande(d.grupos).contem(n))
            return QString::fromLatin1(d.resultado.data(), qsizetype(d.resultado.size()));
    // Below 0 or above 93.
    return {};
}

// A context that does not supply the function counts as not singular, so MG then keeps its links.
bool entidadeSingular(const regras::Contexto& contexto)
{
    return contexto.entidadeSingularMG && contexto.entidadeSingularMG();
}

// The leading digits of the revenue code that its links are filed under; empty where the state
// keeps no links.
QString prefixo(const regras::Contexto& contexto, const QString& digitos)
{
    // Codes beginning with 9 are cut two digits later in MG and one later in GO, except those
    // beginning with 999, which are cut like the rest.
    const bool longo =
        digitos.startsWith(QLatin1Char('9')) && !digitos.startsWith(QLatin1String("999"));
    // For example, 1718012110 is cut to 17180121 and 951718012110 to 9517180121. A code shorter
    // than the cut is kept whole and so matches more rows.
    if (contexto.uf == QLatin1String("MG") && !entidadeSingular(contexto))
        return digitos.left(longo ? 10 : 8);
    if (contexto.uf == QLatin1String("GO"))
        return digitos.left(longo ? 8 : 7);
    return {};
}

// GO has no check by VINGRUPO: the validation then accepts and the filter stays empty, both
// without a query.
bool fonteGOPorGrupo(const regras::Contexto& contexto, const QString& campoFonteRetorno)
{
    return contexto.uf == QLatin1String("GO") &&
           campoFonteRetorno.trimmed().toUpper() == QLatin1String("VINGRUPO");
}

// A column name cannot be bound as a parameter and has to go into the SQL text, so only letters,
// digits, _ and $ pass, with at most one dot for the alias. The expression is built once and
// reused.
const QRegularExpression& identificador()
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*(\\.[A-Za-z][A-Za-z0-9_$]*)?$"));
    return re;
}

// The column as TABRECEITA_FONTE names it; a name that is not one of its columns is refused.
QString colunaDaTabela(fb::Connection& conexao, const QString& nome)
{
    // Upper case because the catalog query below compares with the name as stored, and Firebird
    // stores unquoted names in upper case.
    const QString coluna = nome.trimmed().toUpper();
    if (identificador().match(coluna).hasMatch() && !coluna.contains(QLatin1Char('.'))) {
        fb::Statement st(conexao, QStringLiteral("select 1 from RDB$RELATION_FIELDS"
                                                 " where RDB$RELATION_NAME = 'TABRECEITA_FONTE'"
                                                 " and trim(RDB$FIELD_NAME) = :COLUNA"));
        st.bind(QStringLiteral("COLUNA"), coluna);
        const bool existe = st.fetch();
        st.close();
        if (existe)
            return coluna;
    }
    throw std::invalid_argument(
        QStringLiteral("Coluna inválida para TABRECEITA_FONTE: %1").arg(nome).toStdString());
}

// Closes the connections when the scope ends, by return or by exception. It keeps only a
// reference, so the access must outlive it, and the closing function must not throw, as an
// exception leaving this destructor ends the program.
struct FechaAoSair
{
    const Acesso& acesso;
    ~FechaAoSair()
    {
        if (acesso.fechaConexoes)
            acesso.fechaConexoes();
    }
};

// The linked values split at every comma, each trimmed.
QStringList elementos(const QString& lista)
{
    // Empty parts are kept, and a value that itself holds a comma becomes several elements:
    // "100,101" counts as two.
    QStringList partes = lista.split(QLatin1Char(','));
    for (QString& p : partes)
        p = p.trimmed();
    return partes;
}

} // namespace

QString RetornaFoniduso_SICOMMG(const regras::Contexto& contexto, const QString& VINGRUPO)
{
    return deriva(kFoniduso, contexto, VINGRUPO);
}

QString RetornaFongrupo_SICOMMG(const regras::Contexto& contexto, const QString& VINGRUPO)
{
    return deriva(kFongrupo, contexto, VINGRUPO);
}

// The query functions below do not test these year limits themselves, so the caller has to ask
// here first.
bool UtilizaVinculoReceitaFonte(const regras::Contexto& contexto)
{
    if (contexto.uf == QLatin1String("MG"))
        return regras::inteiro32(contexto.mexer) < 2023 && !entidadeSingular(contexto);
    if (contexto.uf == QLatin1String("GO"))
        return regras::inteiro32(contexto.mexer) < 2024;
    return false;
}

QString RetornaFiltroVincReceita(const regras::Contexto& contexto, const Acesso& acesso,
                                 const QString& Codre, const QString& CampoSQL,
                                 const QString& CampoFonteRetorno, const QStringList* Filtros)
{
    // Dots in the code do not matter. An empty prefix ends the call before any connection is asked
    // for.
    const QString inicio = prefixo(contexto, SomenteDigitos(Codre));
    if (inicio.trimmed().isEmpty())
        return {};

    // Only GO narrows the links by the FRG and FRC filters.
    QString filtro;
    std::vector<QString> valores;
    if (contexto.uf == QLatin1String("GO") && Filtros) {
        for (const QString& linha : *Filtros) {
            // The name must be exactly FRG or FRC, with no blanks or lower case. A line without
            // "=" has no value and is skipped; after the first "=", further ones belong to the
            // value.
            const qsizetype igual = linha.indexOf(QLatin1Char('='));
            const QString nome = igual < 0 ? linha : linha.left(igual);
            const QString valor = igual < 0 ? QString() : linha.mid(igual + 1);
            if (valor.trimmed().isEmpty() ||
                (nome != QLatin1String("FRG") && nome != QLatin1String("FRC")))
                continue;
            // Numbered by the count before the value is added, so marker Fn belongs to valores[n]
            // in the binding loop. FRG=1 and FRC=05 give F0 = "1%" and F1 = "05%".
            const QString marcador = QStringLiteral("F%1").arg(valores.size());
            // The pattern may be longer than the column it is matched with.
            const QString padrao = valor + QLatin1Char('%');
            filtro += QStringLiteral(" AND (%1 LIKE CAST(:%2 AS VARCHAR(%3))) ")
                          .arg(nome, marcador)
                          .arg(padrao.size());
            valores.push_back(padrao);
        }
    }

    // Declared before the connection is requested, so a failure there also closes, and before the
    // statement, so the statement is destroyed first and the connections are closed after it.
    FechaAoSair fecha{acesso};
    fb::Connection& conexao = acesso.conexaoPCASP();
    const QString campoSQL = colunaDaTabela(conexao, CampoSQL);
    const QString campoRetorno = colunaDaTabela(conexao, CampoFonteRetorno);
    const QString colunas =
        campoSQL == campoRetorno ? campoSQL : campoSQL + QStringLiteral(", ") + campoRetorno;
    // Sorting by columns outside the select list can repeat a value; repetitions are dropped
    // below, keeping the first.
    fb::Statement st(
        conexao,
        QStringLiteral("select distinct %1 from TABRECEITA_FONTE"
                       " where (replace(CODRE, '.', '') like CAST(:PREFIXO AS VARCHAR(32)))"
                       " and EXERCICIO = :EXERCICIO and UF = :UF"
                       " and FONTE_ORIGEM <> 'S' %2"
                       "order by EXERCICIO, UF, CODRE, FRG, FRC, VINGRUPO")
            .arg(colunas, filtro));
    // The query strips the dots from CODRE, so digits are compared with digits.
    st.bind(QStringLiteral("PREFIXO"), inicio + QLatin1Char('%'));
    st.bind(QStringLiteral("EXERCICIO"), regras::inteiro32(contexto.mexer));
    st.bind(QStringLiteral("UF"), contexto.uf);
    for (std::size_t i = 0; i < valores.size(); ++i)
        st.bind(QStringLiteral("F%1").arg(i), valores[i]);
    QStringList vinculados;
    QSet<QString> vistos;
    while (st.fetch()) {
        const QString valor = st.value(campoRetorno).toString();
        if (valor.trimmed().isEmpty() || vistos.contains(valor))
            continue;
        vistos.insert(valor);
        vinculados << valor;
    }
    st.close();
    return vinculados.join(QStringLiteral(", "));
}

bool ValidaVinculoReceitaFonte(const regras::Contexto& contexto, const Acesso& acesso,
                               const QString& Codre, const QString& Fonte,
                               const QString& CampoFonteRetorno, const QStringList* Filtros)
{
    if (fonteGOPorGrupo(contexto, CampoFonteRetorno))
        return true;
    if (Codre.trimmed().isEmpty() || Fonte.trimmed().isEmpty() ||
        CampoFonteRetorno.trimmed().isEmpty())
        return true;
    const QString lista = RetornaFiltroVincReceita(contexto, acesso, Codre, CampoFonteRetorno,
                                                   CampoFonteRetorno, Filtros);
    if (lista.trimmed().isEmpty())
        return true;
    const QString fonte = Fonte.trimmed();
    // A prefix test: the linked value "1.00" becomes "100" and accepts source 100000 but not
    // 101000. The source is only trimmed, so it has to come without dots.
    for (const QString& elemento : elementos(lista))
        if (fonte.startsWith(SomenteDigitos(elemento)))
            return true;
    return false;
}

QString MontaFiltroVinculoReceitaFonte(const regras::Contexto& contexto, const Acesso& acesso,
                                       const QString& CampoSQL, const QString& Codre,
                                       const QString& CampoFonteRetorno, const QStringList* Filtros)
{
    if (fonteGOPorGrupo(contexto, CampoFonteRetorno))
        return {};
    if (CampoSQL.trimmed().isEmpty() || Codre.trimmed().isEmpty() ||
        CampoFonteRetorno.trimmed().isEmpty())
        return {};
    const QString campo = CampoSQL.trimmed();
    // Tested before the query, so a bad name fails without touching the database.
    if (!identificador().match(campo).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("Coluna inválida no filtro: %1").arg(CampoSQL).toStdString());
    // The return column goes in twice on purpose: CampoSQL belongs to the caller's own query and
    // need not exist in TABRECEITA_FONTE.
    const QString lista = RetornaFiltroVincReceita(contexto, acesso, Codre, CampoFonteRetorno,
                                                   CampoFonteRetorno, Filtros);
    if (lista.trimmed().isEmpty())
        return {};
    QString resultado;
    // For F.FONTE and the links "1.00, 1.01" this builds " AND ((F.FONTE LIKE '100%') OR (F.FONTE
    // LIKE '101%')) ". An element without digits is left out, since its pattern would be a bare
    // "%" and match every text.
    for (const QString& elemento : elementos(lista)) {
        const QString digitos = SomenteDigitos(elemento);
        if (digitos.isEmpty())
            continue;
        resultado += resultado.isEmpty() ? QStringLiteral(" AND (") : QStringLiteral(" OR ");
        resultado += QStringLiteral("(%1 LIKE %2)").arg(campo, fb::sqlLiteral(digitos + '%'));
    }
    if (!resultado.isEmpty())
        resultado += QStringLiteral(") ");
    return resultado;
}

} // namespace vinculo
