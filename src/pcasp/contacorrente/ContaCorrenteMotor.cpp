// The engine that answers a call from one state's table.
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

#include "platform/text/Convert.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <optional>
#include <utility>
#include <vector>

namespace contacorrente {
namespace {

// Names the part of a row that a mode reads. Nenhum yields an invalid QVariant in valorBruto, so
// an unknown mode gets no value from the row.
enum class Campo { Nenhum, Campos, Select, Grupo, SelectTce, GrupoTce, Extra };

// Trims spaces only, and returns a view into the caller's text, not a copy.
std::string_view aparado(std::string_view texto)
{
    while (!texto.empty() && texto.front() == ' ')
        texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ')
        texto.remove_suffix(1);
    return texto;
}

// from_chars skips no leading blanks and leaves valor at 0 when no digit comes first, so list
// items must arrive trimmed.
int numero(std::string_view texto)
{
    int valor = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return valor;
}

// Whether the type list of a row ("0", "10, 11, 15", "58-61", "*") names the type.
bool temTipo(std::string_view tipos, int tipo)
{
    while (!tipos.empty()) {
        const auto virgula = tipos.find(',');
        const std::string_view item = aparado(tipos.substr(0, virgula));
        // The npos test ends the loop: virgula + 1 would wrap to 0 and hand back the same list
        // forever.
        tipos = virgula == std::string_view::npos ? std::string_view{} : tipos.substr(virgula + 1);
        if (item == "*")
            return true;
        // Both ends of a range count: "58-61" splits at the dash and takes 58, 59, 60 and 61.
        const auto traco = item.find('-');
        if (traco == std::string_view::npos
                ? numero(item) == tipo
                : numero(item.substr(0, traco)) <= tipo && tipo <= numero(item.substr(traco + 1)))
            return true;
    }
    return false;
}

bool contem(Faixa faixa, int ano)
{
    return faixa.de <= ano && ano <= faixa.ate;
}

QString texto(std::string_view valor)
{
    return QString::fromUtf8(valor.data(), static_cast<qsizetype>(valor.size()));
}

QStringList lista(std::string_view campos)
{
    QStringList nomes;
    // Empty parts are kept, so a list ending in "FORN_IDENT, , " yields two empty names after
    // FORN_IDENT.
    for (const QString& nome : texto(campos).split(QLatin1Char(',')))
        nomes << nome.trimmed();
    return nomes;
}

// "CONDIA_TCE.UG, CONDIA_TCE.BALCO, ..." from the key fields, less those the state leaves out.
QString padrao(const Tabela& tabela, std::string_view campos)
{
    QStringList colunas;
    for (const QString& nome : lista(campos)) {
        bool fora = false;
        // With EVTCE and HISTOTCE in foraDoPadrao, "UG, BALCO, EVTCE, HISTOTCE" becomes
        // "CONDIA_TCE.UG, CONDIA_TCE.BALCO".
        for (std::string_view omitido : tabela.foraDoPadrao)
            fora = fora || nome == texto(omitido);
        if (!fora)
            colunas << QStringLiteral("CONDIA_TCE.") + nome;
    }
    return colunas.join(QStringLiteral(", "));
}

// A select list made a grouping list: every alias (the word AS and the name behind it) removed.
QVariant semAlias(const QVariant& select)
{
    // An invalid select must stay invalid: toString would turn it into a valid empty text, which
    // atribui would write over the caller's value.
    if (!select.isValid())
        return {};
    // The match is case-sensitive, so only a capital AS is removed: "X AS ISF " becomes "X ".
    static const QRegularExpression alias(QStringLiteral("\\s+AS\\s+[A-Za-z_][A-Za-z0-9_]*"));
    return select.toString().remove(alias);
}

QVariant textoOuNada(std::string_view valor)
{
    return valor == kNenhum ? QVariant() : QVariant(texto(valor));
}

QVariant select(const Tabela& tabela, const Linha& linha)
{
    return linha.select == kPadrao ? QVariant(padrao(tabela, linha.campos))
                                   : textoOuNada(linha.select);
}

QVariant selectTce(const Tabela& tabela, const Linha& linha)
{
    // kComoS follows the select of the same row, including its kPadrao form.
    return linha.selectTce == kComoS ? select(tabela, linha) : textoOuNada(linha.selectTce);
}

QVariant valorBruto(const Tabela& tabela, const Linha& linha, Campo campo)
{
    switch (campo) {
    case Campo::Campos:
        return lista(linha.campos);
    case Campo::Extra:
        return lista(linha.camposExtra);
    case Campo::Select:
        return select(tabela, linha);
    case Campo::Grupo:
        // kComoS keeps the aliases of the select list, while kSemAlias strips them.
        if (linha.grupo == kComoS)
            return select(tabela, linha);
        if (linha.grupo == kSemAlias)
            return semAlias(select(tabela, linha));
        return textoOuNada(linha.grupo);
    case Campo::SelectTce:
        return selectTce(tabela, linha);
    case Campo::GrupoTce:
        if (linha.grupoTce == kSemAlias)
            return semAlias(selectTce(tabela, linha));
        return textoOuNada(linha.grupoTce);
    case Campo::Nenhum:
        break;
    }
    return {};
}

Campo campoDoModo(const Linha& linha, const QString& modo)
{
    struct Modo
    {
        const char* nome;
        Campo campo;
    };
    static constexpr Modo kModos[] = {{"A", Campo::Campos},
                                      {"S", Campo::Select},
                                      {"G", Campo::Grupo},
                                      {"TCES", Campo::SelectTce},
                                      {"TCEG", Campo::GrupoTce}};
    for (const Modo& m : kModos)
        if (modo == QLatin1String(m.nome))
            return m.campo;
    // The fixed modes are tried first, so an extra mode cannot redefine one of them. The empty
    // test keeps a row without an extra mode from matching an empty modo.
    if (!linha.modoExtra.empty() && modo == texto(linha.modoExtra))
        return Campo::Extra;
    return Campo::Nenhum;
}

// "A", "S" and "G", the modes every builder answers.
bool modoDoContrato(Campo campo)
{
    return campo == Campo::Campos || campo == Campo::Select || campo == Campo::Grupo;
}

} // namespace

// Picks the rows of the type, reads the year only if the table's leitura calls for it, then takes
// one row's value. With no row or no value, it returns the fallback held in resultado.
QVariant responde(const Tabela& tabela, const ContaCorrenteContexto& contexto, int tipo,
                  const QString& modo)
{
    std::optional<int> ano;
    // Converts FExercicio at most once and keeps the year. Whether ano is set also decides below
    // how the row is chosen. Under Texto2015 every text but "2015" counts as year 0.
    const auto lerAno = [&] {
        if (!ano)
            ano = tabela.leitura == LeituraExercicio::Texto2015
                      ? (contexto.FExercicio == QLatin1String("2015") ? 2015 : 0)
                      : text::toInt32(contexto.FExercicio);
        return *ano;
    };
    if (tabela.leitura == LeituraExercicio::SempreNumero ||
        tabela.leitura == LeituraExercicio::Texto2015)
        lerAno();

    QVariant resultado;
    // kTodo.ate means no such limit, and the test order then spares reading the year. From
    // vazioDesde on, the fallback is an empty but valid text, which atribui does write.
    if (tabela.vazioDesde != kTodo.ate && lerAno() >= tabela.vazioDesde)
        resultado = QString(QLatin1String(""));

    // Holds pointers into the table in table order, which matters because the first fitting row
    // wins.
    std::vector<const Linha*> doTipo;
    for (const Linha& linha : tabela.linhas)
        if (temTipo(linha.tipos, tipo))
            doTipo.push_back(&linha);
    if (doTipo.empty())
        return resultado;

    const auto variaPorExercicio = [&] {
        return doTipo.size() > 1 || doTipo.front()->exercicio.de != kTodo.de ||
               doTipo.front()->exercicio.ate != kTodo.ate;
    };
    // The extra mode of a state is looked for in each row, as some exercises only answer it.
    const auto campoDe = [&](const Linha& linha) { return campoDoModo(linha, modo); };
    if (tabela.leitura == LeituraExercicio::PorTipo && variaPorExercicio())
        lerAno();
    if (tabela.leitura == LeituraExercicio::PorTipoNoModo && variaPorExercicio() &&
        modoDoContrato(campoDe(*doTipo.front())))
        lerAno();

    // The year is read only if some row answers this mode differently from the first. The values
    // are compared before the kFonte replacement, which is the same for all rows.
    if (tabela.leitura == LeituraExercicio::PorModo && variaPorExercicio()) {
        const QVariant primeiro = valorBruto(tabela, *doTipo.front(), campoDe(*doTipo.front()));
        for (const Linha* linha : doTipo)
            if (valorBruto(tabela, *linha, campoDe(*linha)) != primeiro) {
                lerAno();
                break;
            }
    }

    // With the year unread, the first row of the type answers. Otherwise the first row whose range
    // holds the year does, and a year outside all ranges leaves none.
    const Linha* escolhida = ano ? nullptr : doTipo.front();
    if (ano)
        for (const Linha* linha : doTipo)
            if (!escolhida && contem(linha->exercicio, *ano))
                escolhida = linha;
    if (!escolhida)
        return resultado;

    const QVariant valor = valorBruto(tabela, *escolhida, campoDe(*escolhida));
    if (!valor.isValid())
        return resultado;
    // Only text gets the source filter in place of kFonte; the name lists of "A" and of the extra
    // mode go back unchanged.
    if (valor.typeId() == QMetaType::QString)
        return valor.toString().replace(texto(kFonte), contexto.FFiltroFonte);
    return valor;
}

void atribui(const Tabela& tabela, const ContaCorrenteContexto& contexto, int tipo,
             const QString& modo, QVariant& resultado)
{
    QVariant valor = responde(tabela, contexto, tipo, modo);
    // An invalid answer leaves the caller's resultado as it was.
    if (valor.isValid())
        resultado = std::move(valor);
}

} // namespace contacorrente
