/*
 * Lists the rows of FONTE_STN through a query, a provider and a client dataset. The database
 * applies the typed search, while a row filter on the client hides the codes that do not suit the
 * exercise and, if asked, the invalid ones. Both abre and pesquisa load through carrega, and
 * opening the dataset reinstalls the filter. The constructor already reads the data module dm, so
 * that must exist before an object is built.
 */
#include "vizid/ListaFonteSTN.h"

#include "data/BaseDados.h"
#include "platform/text/Convert.h"
#include "verification/Verificacoes_Cadastro.h"

#include <QRegularExpression>

namespace {

const QString kFonte = QStringLiteral("FONTE_STN");
const QString kValido = QStringLiteral("VALIDO");

// The columns listed; widths are the table's own, so none is fixed here.
struct Coluna
{
    const char* nome;
    ds::FieldType tipo;
    bool obrigatorio;
    ds::FieldKind tipoCampo;
};
constexpr Coluna kColunas[] = {
    {"FONTE_STN", ds::FieldType::String, true, ds::FieldKind::Data},
    {"NOME", ds::FieldType::String, false, ds::FieldKind::Data},
    {"FUNCAO", ds::FieldType::String, false, ds::FieldKind::Data},
    {"VALIDO", ds::FieldType::Boolean, false, ds::FieldKind::InternalCalc},
};

// Codes that the list never shows: from 2022 the extra-budget ones ("_.86__" anywhere in the
// code), up to 2021 the two retired 970 codes.
bool codigoExtra(const QString& fonte)
{
    // Static, so the pattern is compiled once and not for each row. "1.869.0000" matches through
    // "1", ".86" and the two characters "9."; "1.500.0000" does not.
    static const QRegularExpression extra(QStringLiteral(".\\.86.."));
    return extra.match(fonte).hasMatch();
}

bool codigo970(const QString& fonte)
{
    return fonte == QLatin1String("1.970.0000") || fonte == QLatin1String("2.970.0000");
}

// The mask texts of an edit left empty: a dot, or two dots with three blanks between.
bool codigoVazio(const QString& codigo)
{
    const QString texto = codigo.trimmed();
    return texto == QLatin1String(".") || texto == QLatin1String(".   .") || texto.isEmpty();
}

struct CorPrimeiroDigito
{
    QChar digito;
    CorFonteSTN cor;
};
// A code that begins with another digit finds no entry here and keeps the striped colours.
const CorPrimeiroDigito kCoresPorTipo[] = {
    {QLatin1Char('1'), CorFonteSTN::Corrente},
    {QLatin1Char('2'), CorFonteSTN::Anterior},
    {QLatin1Char('9'), CorFonteSTN::Condicionado},
};

} // namespace

// The exercise is read once, here; a later change in the registry does not reach an existing
// object.
ListaFonteSTN::ListaFonteSTN(TVerificacoesCadastro* verificacao)
    : qrFonteSTN(&dm->Conexao),
      verificacao_(verificacao ? verificacao : dm->clVerificacoesCadastro()),
      exercicio_(text::toInt32(dm->Cadcli->Exercicio()))
{
    qrFonteSTN.setName(QStringLiteral("qrFonteSTN"));
    CDSFonteSTN.setName(QStringLiteral("CDSFonteSTN"));
    CDSFonteSTN.setProvider(&dspFonteSTN);
    CDSFonteSTN.setReadOnly(true);
    for (const Coluna& coluna : kColunas) {
        ds::FieldDef def;
        def.name = QString::fromLatin1(coluna.nome);
        def.type = coluna.tipo;
        def.required = coluna.obrigatorio;
        def.kind = coluna.tipoCampo;
        CDSFonteSTN.addField(def);
    }
    // Runs at each opening, so freshly loaded rows meet the filter built from the current
    // settings.
    CDSFonteSTN.events().beforeOpen = [this](ds::DataSet&) { FILTRA_FONTES(); };
    CDSFonteSTN.events().calcFields = [this](ds::RowRef& linha) {
        // Without a verification object each row counts as invalid, and the default valid-only
        // filter then leaves the list empty.
        linha.setValue(kValido, verificacao_ &&
                                    verificacao_->VALIDA_FONTESTN(linha.value(kFonte).toString()));
    };
}

void ListaFonteSTN::setApenasValidas(bool apenas)
{
    apenasValidas_ = apenas;
    FILTRA_FONTES();
}

void ListaFonteSTN::FILTRA_FONTES()
{
    const bool porTipo = porTipoDeRecurso();
    const bool apenas = apenasValidas_;
    // The predicate holds copies of both settings, not the object. A changed apenasValidas_
    // therefore has no effect until this method runs again, which is why setApenasValidas calls
    // it.
    CDSFonteSTN.setFilter([porTipo, apenas](const ds::RowRef& linha) {
        const QString fonte = linha.value(kFonte).toString();
        // Just one of the two exclusions applies, chosen by the exercise: after 2021 a 970 code is
        // listed, up to 2021 an extra-budget one is.
        if (porTipo ? codigoExtra(fonte) : codigo970(fonte))
            return false;
        return !apenas || linha.value(kValido).toBool();
    });
    CDSFonteSTN.setFiltered(true);
    // The row that was current may now be hidden, so the list returns to its top. The check is
    // needed because beforeOpen calls this while the dataset is still closed.
    if (CDSFonteSTN.active())
        CDSFonteSTN.first();
}

void ListaFonteSTN::abre()
{
    carrega({QStringLiteral("SELECT * FROM FONTE_STN ") +
                 dm->Cadcli->FiltraDB(QString(), QStringLiteral("WHERE")) +
                 QStringLiteral(" ORDER BY FONTE_STN"),
             {}});
    pesquisa({});
    // The registry query is read afresh for the screens that follow.
    dm->qrCliente.close();
    dm->qrCliente.open();
}

ConsultaFonteSTN ListaFonteSTN::consulta(const PesquisaFonteSTN& pesquisa) const
{
    ConsultaFonteSTN resultado;
    QStringList condicoes;
    if (!codigoVazio(pesquisa.codigo)) {
        // Each unfilled position of the mask matches any one character.
        const QString codigo = QString(pesquisa.codigo).replace(QLatin1Char(' '), QLatin1Char('_'));
        condicoes << QStringLiteral("FONTE_STN LIKE :CODIGO");
        // With blanks turned into underscores, a typed "1.5  .    " searches for "1.5__.____%".
        // The closing percent sign also lets longer codes through.
        resultado.parametros.emplace_back(QStringLiteral("CODIGO"),
                                          codigo.trimmed() + QLatin1Char('%'));
    }
    if (!pesquisa.palavra.trimmed().isEmpty()) {
        const QString palavra = pesquisa.palavra.toUpper();
        // A word containing "extra" in any case also finds the codes with ".86" after their first
        // character, whatever their name says.
        condicoes << (palavra.contains(QLatin1String("EXTRA"))
                          ? QStringLiteral("((UPPER(NOME) LIKE :PALAVRA) OR (FONTE_STN LIKE "
                                           "'_.86%'))")
                          : QStringLiteral("(UPPER(NOME) LIKE :PALAVRA)"));
        resultado.parametros.emplace_back(QStringLiteral("PALAVRA"),
                                          QLatin1Char('%') + palavra + QLatin1Char('%'));
    }
    QString onde;
    if (!condicoes.isEmpty())
        onde = QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    // FiltraDB receives the keyword that fits the text so far: AND when the search already wrote a
    // WHERE, otherwise WHERE itself.
    onde += dm->Cadcli->FiltraDB(QString(), condicoes.isEmpty() ? QStringLiteral("WHERE")
                                                                : QStringLiteral("AND"));
    resultado.sql = QStringLiteral("SELECT * FROM FONTE_STN ") + onde +
                    QStringLiteral(" ORDER BY FONTE_STN ASCENDING ");
    return resultado;
}

void ListaFonteSTN::pesquisa(const PesquisaFonteSTN& pesquisa)
{
    FILTRA_FONTES();
    carrega(consulta(pesquisa));
}

void ListaFonteSTN::carrega(const ConsultaFonteSTN& consulta)
{
    // The dataset is closed while its command changes, and the text that names the parameters is
    // set before their values.
    CDSFonteSTN.close();
    CDSFonteSTN.setCommandText(consulta.sql);
    for (const auto& [nome, valor] : consulta.parametros)
        CDSFonteSTN.params().setValue(nome, valor);
    CDSFonteSTN.open();
    CDSFonteSTN.first();
}

QString ListaFonteSTN::mascara()
{
    // Without a translation object there is no mask, and the empty text gives tamanhoMascara a
    // length of zero.
    return dm->PCASP_OBJ ? dm->PCASP_OBJ->MascaraFonteSTN() : QString();
}

int ListaFonteSTN::tamanhoMascara(const QString& mascara)
{
    // For a mask such as "0.000.0000;1;_" the part before the first semicolon has 10 characters.
    return static_cast<int>(mascara.section(QLatin1Char(';'), 0, 0).size());
}

CorFonteSTN ListaFonteSTN::cor(int recNo, bool valido, const QString& fonte, bool selecionada) const
{
    // The order is the precedence: selection, then invalidity, then kind, then stripe. In exercise
    // 2022 a valid, unselected "2.500.0000" is Anterior in any row; in 2021 the same code is just
    // striped by its number.
    if (selecionada)
        return CorFonteSTN::Selecionada;
    if (!valido)
        return CorFonteSTN::Invalida;
    if (porTipoDeRecurso())
        for (const CorPrimeiroDigito& linha : kCoresPorTipo)
            if (fonte.startsWith(linha.digito))
                return linha.cor;
    return recNo % 2 != 0 ? CorFonteSTN::Impar : CorFonteSTN::Par;
}

QString ListaFonteSTN::escolhida() const
{
    if (!CDSFonteSTN.active() || CDSFonteSTN.isEmpty())
        return QString();
    return CDSFonteSTN.value(kFonte).toString();
}
