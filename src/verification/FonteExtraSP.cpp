/*
 * Decides whether a resource source and application code suit an extra or a budget entry under the
 * SP rule. Existe_Fonte_Extra is the base gate, on state and year; Obriga_fonte_extra_tce adds the
 * parameter, delivered by a function the caller supplies. Checks on extra entries go through the
 * second gate and demand the extra codes, while the check on budget entries depends on the first
 * alone and refuses them. The validators return the verdict and put the text for the user in
 * MsgErro, which stays empty when the entry is accepted.
 */
#include "verification/FonteExtraSP.h"

#include "data/Helpers.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <string_view>

namespace fonteextra {
namespace {

// These values appear again in kCodigos, which answers the lookups, while the validators and
// footers read the constants. A change has to be made in both places.
constexpr const char* kGrupoExtra = "19";
constexpr const char* kAplicacaoGrupoExtra = "190";
constexpr const char* kAplicacaoCodigoExtra = "000";

struct CodigoExtra
{
    std::string_view parte;
    std::string_view codigo;
};

// The last entry is the group and code joined, "190" + "000", and must follow any change to the
// two before it.
constexpr CodigoExtra kCodigos[] = {
    {"FONGRUPO", "19"},
    {"VINGRUPO", "190"},
    {"VINCODIGO", "000"},
    {"VINGRUPOVINCODIGO", "190000"},
};

// The messages of one validation kind.
struct Mensagens
{
    // Matched against the validation kind in upper case, so it must be written in upper case here.
    // The extra texts are for entries that lack the extra codes, the orcam texts for budget
    // entries that carry them.
    std::string_view tipo;
    std::string_view extraGrupo;
    std::string_view extraAplicacao;
    std::string_view orcamGrupo;
    std::string_view orcamAplicacao;
};

constexpr Mensagens kMensagens[] = {
    {"FICHA",
     "Conforme parametrizado, nas fichas extras deve ser informado o Grupo da Fonte de Recurso "
     "Extra!",
     "Conforme parametrizado, nas fichas extras deve ser informado o Código de Aplicação Extra!",
     "Não é permitido cadastrar ficha orçamentária com Grupo da Fonte de Recurso Extra! ",
     "Não é permitido cadastrar ficha orçamentária com Grupo do Código de Aplicação Extra! "},
    {"RECEITA",
     "Conforme parametrizado, lançamento de receita extra deve ser realizado em conta bancária "
     "com o Grupo da Fonte de Recurso Extra!",
     "Conforme parametrizado, lançamento de receita extra deve ser realizado em conta bancária "
     "com o Código de Aplicação Extra!",
     "Não é permitido lançar receita orçamentária em conta bancária com Grupo da Fonte de "
     "Recurso Extra! ",
     "Não é permitido lançar receita orçamentária em conta bancária com Grupo do Código de "
     "Aplicação Extra! "},
    {"PAGAMENTO",
     "Conforme parametrizado, pagamento de empenho extra deve ser realizado em conta bancária "
     "com o Grupo da Fonte de Recurso Extra!",
     "Conforme parametrizado, pagamento de empenho extra deve ser realizado em conta bancária "
     "com o Código de Aplicação Extra!",
     "Não é permitido realizar pagamento de empenho orçamentário ou restos em conta bancária "
     "com Grupo da Fonte de Recurso Extra! ",
     "Não é permitido realizar pagamento de empenho orçamentário ou restos em conta bancária "
     "com Grupo do Código de Aplicação Extra! "},
};

// The literals hold accented letters, so they are decoded as UTF-8 and not as Latin-1.
QString texto(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The result points into the static table and needs no release. An unknown kind gives null: the
// validators then still refuse the entry, but with an empty message.
const Mensagens* mensagensDo(const QString& tipo)
{
    const QString t = tipo.toUpper();
    for (const Mensagens& m : kMensagens)
        if (t == texto(m.tipo))
            return &m;
    return nullptr;
}

QString rodapeGrupo()
{
    return QuebraLinha() + QStringLiteral("F.R.Grupo Extra: ") + QLatin1String(kGrupoExtra);
}

QString rodapeAplicacao()
{
    return QuebraLinha() + QStringLiteral("C.A.Grupo Extra: ") +
           QLatin1String(kAplicacaoGrupoExtra) + QStringLiteral(" e C.A.Código Extra: ") +
           QLatin1String(kAplicacaoCodigoExtra);
}

// Shows the group alone because the budget check does not look at the application code.
QString rodapeGrupoAplicacao()
{
    return QuebraLinha() + QStringLiteral("C.A.Grupo Extra: ") +
           QLatin1String(kAplicacaoGrupoExtra);
}

} // namespace

QString ReadConfigParam(fb::Connection& conexao, int entidade, ParametrosLidos& lidos,
                        const QString& modulo, const QString& parametro)
{
    // The key holds module and parameter but not the entity, so one lidos map must serve a single
    // entity.
    const auto chave = std::make_pair(modulo, parametro);
    // An empty entry counts as not read. Together with the test before storing, this means a
    // missing or blank parameter is queried again on each call, so a value filled in later is
    // picked up.
    if (const auto it = lidos.find(chave); it != lidos.end() && !it->second.isEmpty())
        return it->second;
    QString sql = QStringLiteral("SELECT VALOR FROM CONFIG_TALV WHERE MODULO = :MODULO"
                                 " AND PARAMETRO = :PARAMETRO");
    // A negative entity drops the filter and takes the first row found for any entity; 0 is a
    // valid entity and is filtered.
    if (entidade >= 0)
        sql += QStringLiteral(" AND DB = :DB");
    fb::Statement st(conexao, sql);
    st.bind(QStringLiteral("MODULO"), modulo).bind(QStringLiteral("PARAMETRO"), parametro);
    if (entidade >= 0)
        st.bind(QStringLiteral("DB"), entidade);
    QString valor;
    if (st.fetch())
        valor = st.value(0).toString().trimmed();
    st.close();
    if (!valor.isEmpty())
        lidos[chave] = valor;
    return valor;
}

bool Existe_Fonte_Extra(const regras::Contexto& contexto)
{
    // In SP, 2021 passes and 2020 does not.
    return contexto.uf == QLatin1String("SP") && regras::inteiro32(contexto.mexer) >= 2021;
}

bool Obriga_fonte_extra_tce(const regras::Contexto& contexto, const LeControleExtra& le)
{
    // The state and year come first, so the parameter is not read at all where the rule does not
    // apply. Only a capital "S", blanks aside, turns the obligation on.
    return Existe_Fonte_Extra(contexto) && le().trimmed() == QLatin1String("S");
}

// The part name is matched in any case: "vingrupo" gives "190" in SP from 2021 on. An unknown
// part, another state or an earlier year gives an empty text, which callers must read as no extra
// code.
QString Retorna_Fonte_Extra(const regras::Contexto& contexto, const QString& AtpFonte)
{
    if (!Existe_Fonte_Extra(contexto))
        return {};
    const QString parte = AtpFonte.toUpper();
    for (const CodigoExtra& c : kCodigos)
        if (parte == texto(c.parte))
            return texto(c.codigo);
    return {};
}

bool Fonte_Extra_Valida(const regras::Contexto& contexto, const LeControleExtra& le,
                        const QString& AtpFonte, const QString& AFonte)
{
    if (!Obriga_fonte_extra_tce(contexto, le))
        return true;
    // The comparison is exact, so AFonte must come without surrounding blanks.
    return AFonte == Retorna_Fonte_Extra(contexto, AtpFonte);
}

bool Valida_Fonte_Extra(const regras::Contexto& contexto, const LeControleExtra& le,
                        const QString& /*Foninduso*/, const QString& FONGRUPO,
                        const QString& /*Foncodigo*/, const QString& /*FONRO*/,
                        const QString& VINGRUPO, const QString& VINCODIGO,
                        const QString& TipoValidacao, QString& MsgErro)
{
    MsgErro.clear();
    if (!Obriga_fonte_extra_tce(contexto, le) || contexto.uf != QLatin1String("SP"))
        return true;
    const Mensagens* m = mensagensDo(TipoValidacao);
    // The source group is tested first, so when both are wrong the user sees only the message
    // about the group.
    if (FONGRUPO != QLatin1String(kGrupoExtra)) {
        if (m)
            MsgErro = texto(m->extraGrupo) + rodapeGrupo();
        return false;
    }
    // Group and code are compared as one text: "190" and "000" give "190000" and pass, while "190"
    // and "001" give "190001" and are refused.
    if (VINGRUPO + VINCODIGO ==
        QLatin1String(kAplicacaoGrupoExtra) + QLatin1String(kAplicacaoCodigoExtra))
        return true;
    if (m)
        MsgErro = texto(m->extraAplicacao) + rodapeAplicacao();
    return false;
}

bool Valida_Fonte_Orcam(const regras::Contexto& contexto, const QString& /*Foninduso*/,
                        const QString& FONGRUPO, const QString& /*Foncodigo*/,
                        const QString& /*FONRO*/, const QString& VINGRUPO,
                        const QString& /*VINCODIGO*/, const QString& TipoValidacao,
                        QString& MsgErro)
{
    MsgErro.clear();
    // The codes come from Retorna_Fonte_Extra, not from the constants, so they are empty outside
    // SP or before 2021. The parameter plays no part: budget entries are refused the extra codes
    // even where extra entries are not obliged to use them.
    const QString grupoExtra = Retorna_Fonte_Extra(contexto, QStringLiteral("FONGRUPO")).trimmed();
    const QString aplicacaoExtra =
        Retorna_Fonte_Extra(contexto, QStringLiteral("VINGRUPO")).trimmed();
    const Mensagens* m = mensagensDo(TipoValidacao);
    // Without the test for empty, a blank FONGRUPO would equal the empty code and be refused in
    // states that have no such rule.
    if (!grupoExtra.isEmpty() && FONGRUPO == grupoExtra) {
        if (m)
            MsgErro = texto(m->orcamGrupo) + rodapeGrupo();
        return false;
    }
    // The group alone is enough to refuse: "190" fails whatever the application code is.
    if (!aplicacaoExtra.isEmpty() && VINGRUPO == aplicacaoExtra) {
        if (m)
            MsgErro = texto(m->orcamAplicacao) + rodapeGrupoAplicacao();
        return false;
    }
    return true;
}

} // namespace fonteextra
