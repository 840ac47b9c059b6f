// Auxiliary files, own-resource filters and the national expense-nature list.
#include "pcasp/PCASP.h"
#include "pcasp/PCASPInterno.h"

#include "platform/db/SqlText.h"
#include "platform/text/Convert.h"

namespace {

// The condition on the caller's resource-source table that selects the entity's own resources;
// %1 is the table's alias.
struct RecursoProprio
{
    // Abbreviations separated by single blanks, the form naLista splits.
    const char* estados;
    // A bare condition without a leading "and"; the alias replaces each %1, which may occur
    // several times, as in the GO row.
    const char* condicao;
};

// A state stands in at most one row, and one without a row gets no condition. The columns are cast
// to integer, so 0, 00 and 000 in the lists are the same number.
constexpr RecursoProprio kRecursosProprios[] = {
    {"BA", " ( CAST(%1.FONCODIGO AS INTEGER) IN (0,01) ) "},
    {"CE", " ( CAST(%1.FONCODIGO AS INTEGER) IN (1) ) "},
    {"GO", " ((CAST(%1.FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR  (CAST(%1.FONCODIGO AS "
           "INTEGER) IN (90,91,92,93) AND %1.VINGRUPO IN ('024','028','032'))) "},
    {"MT MS", " ( CAST(%1.FONCODIGO AS INTEGER) IN (0,1) ) "},
    {"PA", " ( CAST(%1.FONGRUPO AS INTEGER) IN (1,3) ) "},
    {"PI RR", " ( CAST(%1.FONGRUPO AS INTEGER) IN (1,901) ) "},
    {"SP", " ( CAST(%1.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "},
    {"RS", " ( CAST(%1.FONCODIGO AS INTEGER) IN (0001,0020) ) "},
    {"MG", " ( CAST(%1.VINGRUPO AS INTEGER) IN (000,001) ) "},
    {"AM", " ( CAST(%1.FONCODIGO AS INTEGER) IN (010) ) "},
    {"AP MA RO", " ( CAST(%1.FONCODIGO AS INTEGER) IN (00,01) ) "},
    {"RN", " ( CAST(%1.FONCODIGO AS INTEGER) IN (00,000) ) "},
    {"PB", " ( CAST(%1.FONCODIGO AS INTEGER) IN (00,001,111) ) "},
    {"RJ", " ( CAST(%1.FONCODIGO AS INTEGER) IN (0,00,11) ) "},
    {"TO", " ( CAST(%1.FONCODIGO AS INTEGER) IN (00) ) "},
};

// From 2021 some expense tables have no national row for these codes: the filter also takes
// the codes of the widened modalities.
struct Alargamento
{
    // Matched against F_UF_DESPESA, not FEstado.
    const char* estados;
    int digitos; // how much of the comparison code is compared
    // Entries must have exactly as many digits as digitos, since whole entries are compared.
    const char* codigos;
    const char* alternativas;
};

// With 6 digits, AL widens for 33200155, which is cut to 332001; RR compares 8 digits and so
// widens for 33200101 but not for 33200155.
constexpr Alargamento kAlargamentos[] = {
    {"AC AM CE PB RN RS RO", 8, "33200101 33200301",
     " OR (TABCATEC.CATEC LIKE '339098%') OR (TABCATEC.CATEC LIKE '339198%')"},
    {"AL", 6, "332001 332003",
     " OR (TABCATEC.CATEC LIKE '339098%') OR (TABCATEC.CATEC LIKE '339198%')"},
    {"RR", 8, "33200101", " OR (TABCATEC.CATEC LIKE '339098%') OR (TABCATEC.CATEC LIKE '339198%')"},
    {"SP", 8, "33909398", " OR (TABCATEC.CATEC LIKE '339098%')"},
};

// Compares whole entries with regard to case: "MT" is in "MT MS", "M" and "mt" are not.
bool naLista(const char* lista, const QString& valor)
{
    return QString::fromLatin1(lista).split(QLatin1Char(' ')).contains(valor);
}

// Category, group, modality, element and detail of an expense-nature code.
struct PartesCatec
{
    QString c, g, m, e, d;
};

PartesCatec partes(const QString& catec)
{
    // 3.3.90.39.01 gives 3, 3, 90, 39 and 01. Digits after the eighth are dropped, and a shorter
    // code leaves its last parts empty.
    const QString codigo = QString(catec).remove(QLatin1Char('.'));
    return PartesCatec{codigo.mid(0, 1), codigo.mid(1, 1), codigo.mid(2, 2), codigo.mid(4, 2),
                       codigo.mid(6, 2)};
}

// A row of the national list, read through the cache's column positions.
class ListaNacional
{
public:
    // Keeps a reference, so the packet must outlive this object and keep its columns in place.
    explicit ListaNacional(const ds::DataPacket& lista) : lista_(lista)
    {
        // The order of the names is the contract with existe, which pairs its i-th value with the
        // i-th column here.
        for (const char* nome : {"C", "G", "M", "E", "D", "TIPO"})
            colunas_.push_back(pcasp::columnIndex(lista, QString::fromLatin1(nome)));
    }

    QString campo(const ds::PacketRow& linha, size_t qual) const
    {
        // A column position beyond the row's values reads as empty text instead of failing.
        const size_t coluna = colunas_[qual];
        return coluna < linha.values.size() ? linha.values[coluna].toString() : QString();
    }

    // Whether a row has the first n of C, G, M, E, D, TIPO equal to the values.
    bool existe(const QStringList& valores) const
    {
        // A linear scan over the list. An empty value matches only an empty column; it is not a
        // wildcard.
        for (const ds::PacketRow& linha : lista_.rows) {
            bool igual = true;
            for (qsizetype i = 0; igual && i < valores.size(); ++i)
                igual = campo(linha, static_cast<size_t>(i)) == valores[i];
            if (igual)
                return true;
        }
        return false;
    }

private:
    const ds::DataPacket& lista_;
    std::vector<size_t> colunas_;
};

QString condicaoCatec(const QString& prefixo)
{
    // The prefix 339039 gives LIKE '339039%', which takes the code itself and whatever lies below
    // it.
    return QStringLiteral(" TABCATEC.CATEC LIKE ") + fb::sqlLiteral(prefixo + QLatin1Char('%')) +
           QLatin1Char(' ');
}

} // namespace

const ds::DataPacket& TPCASP::CdsNMSC() const
{
    // Lets the accessor return a reference before the list is loaded; it does not trigger the load
    // itself.
    static const ds::DataPacket vazia;
    return _CdsNMSC ? *_CdsNMSC : vazia;
}

const ds::DataPacket& TPCASP::CarregaCatecNacional()
{
    // Loads once, for the FExercicio of that first call. A failed query is stored as an empty list
    // too, so later calls here do not ask again.
    if (!_CdsNMSC) {
        std::optional<ds::DataPacket> lista = FDataAccess->ConsultaPCASP(
            QStringLiteral("select categoria c, grupo g, modalidade m, elemento e, desdobro d, "
                           "tipo from tabcatec where uf = 'ZZ' and ano = ") +
            fb::sqlLiteral(FExercicio) + QLatin1Char(' '));
        _CdsNMSC = lista ? std::move(*lista) : ds::DataPacket{};
    }
    return *_CdsNMSC;
}

std::optional<QVariant> TPCASP::RetornaArquivoAuxiliar(const QString& nomeArquivo)
{
    // The name is put in upper case, so it finds rows whose nomearq is stored that way.
    const std::optional<ds::DataPacket> arquivo = FDataAccess->ConsultaPCASP(
        QStringLiteral("select codigo,dados from arq_aux where nomearq = ") +
        fb::sqlLiteral(nomeArquivo.toUpper()));
    // No value means a failed query or no such file; a file whose row lacks the DADOS column gives
    // an invalid QVariant instead.
    if (!arquivo || arquivo->rows.empty())
        return std::nullopt;
    const size_t coluna = pcasp::columnIndex(*arquivo, QStringLiteral("DADOS"));
    const auto& valores = arquivo->rows.front().values;
    return coluna < valores.size() ? valores[coluna] : QVariant();
}

QString TPCASP::FiltroRecursoProprio(const QString& alias) const
{
    // The first row naming FEstado wins. An empty result means the state has no rule, so the
    // caller must cope with a missing condition.
    for (const RecursoProprio& regra : kRecursosProprios)
        if (naLista(regra.estados, FEstado))
            return QString::fromLatin1(regra.condicao).arg(pcasp::aliasSql(alias));
    return QString();
}

bool TPCASP::ExisteCatecNacional(const QString& catec, bool somenteAnalitico)
{
    const ds::DataPacket& cache = CarregaCatecNacional();
    if (cache.rows.empty())
        return false;
    const ListaNacional lista(cache);
    const PartesCatec p = partes(catec);
    // The order must stay that of the first five columns of ListaNacional; the type appended below
    // becomes the sixth.
    const QStringList chave{p.c, p.g, p.m, p.e, p.d};
    if (somenteAnalitico)
        return lista.existe(chave + QStringList{QStringLiteral("A")});
    // Without the analytic restriction either type will do, but a row of another type still does
    // not count.
    return lista.existe(chave + QStringList{QStringLiteral("S")}) ||
           lista.existe(chave + QStringList{QStringLiteral("A")});
}

QString TPCASP::FiltroCatec(const QString& catec, const QString& detalhe)
{
    const ds::DataPacket& cache = CarregaCatecNacional();
    // An empty list gives an empty text, which restricts nothing, whereas an unknown code in a
    // loaded list gets a condition that matches nothing.
    if (cache.rows.empty())
        return QString();
    const ListaNacional lista(cache);

    PartesCatec p = partes(catec);
    // Built before the GO exchange below, so it keeps the original group. A given detail replaces
    // the code's own: 3.3.20.01.05 with detail 01 compares as 33200101.
    const QString comparacao = detalhe.trimmed().isEmpty() ? QString(catec).remove(QLatin1Char('.'))
                                                           : p.c + p.g + p.m + p.e + detalhe;
    // GO keeps these modalities of current expense under the personnel group of the list.
    if (FEstado == QLatin1String("GO")) {
        // Only the group changes: 339094 is looked up as 319094, and 319034 as 339034.
        const QString cgme = p.c + p.g + p.m + p.e;
        if (cgme == QLatin1String("339094") || cgme == QLatin1String("339001") ||
            cgme == QLatin1String("339003"))
            p.g = QStringLiteral("1");
        else if (cgme == QLatin1String("319034"))
            p.g = QStringLiteral("3");
    }

    // The longest prefix of the code that the national list knows.
    QString resultado;
    // For 3.3.90.39.01 the filter is 339039% if the list has that element, else 3390%, 33% or 3%;
    // the detail is not used. Rows of either type count. Category 7 without rows of its own falls
    // back to 99999999 if the list has that code.
    if (lista.existe({p.c, p.g, p.m, p.e}))
        resultado = condicaoCatec(p.c + p.g + p.m + p.e);
    else if (lista.existe({p.c, p.g, p.m}))
        resultado = condicaoCatec(p.c + p.g + p.m);
    else if (lista.existe({p.c, p.g}))
        resultado = condicaoCatec(p.c + p.g);
    else if (lista.existe({p.c}))
        resultado = condicaoCatec(p.c);
    else if (p.c == QLatin1String("7") &&
             lista.existe({QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("99"),
                           QStringLiteral("99"), QStringLiteral("99")}))
        resultado = condicaoCatec(QStringLiteral("99999999"));
    else
        resultado = condicaoCatec(QStringLiteral("-1")); // matches no code

    if (text::toInt32(FExercicio) >= 2021)
        for (const Alargamento& a : kAlargamentos)
            if (naLista(a.estados, F_UF_DESPESA) &&
                naLista(a.codigos, comparacao.left(a.digitos))) {
                // The outer parentheses keep the OR alternatives together when the caller joins
                // the filter to other conditions with "and".
                resultado = QStringLiteral(" ((") + resultado + QLatin1Char(')') +
                            QString::fromLatin1(a.alternativas) + QStringLiteral(") ");
                // At most one widening applies, so the order of the table decides if a state is
                // ever given two matching rows.
                break;
            }
    return resultado;
}
