#include "pcasp/PCASP.h"

#include "common/AppException.h"
#include "pcasp/FinalidadeRegras.h"

#include <span>

namespace {

constexpr const char* kTextosFinalidade[] = {
    "Ensino Infantil - Creche (R.Próprios-25%)",
    "Ensino Infantil - Pré-Escola (R.Próprios-25%)",
    "Ensino Fundamental (R.Próprios-25%)",
    "Ensino Vinculado (100%)",
    "Fundeb Prof. Educação Básica - Infantil - Creche",
    "Fundeb Prof. Educação Básica - Infantil - Pré-Escola",
    "Fundeb Prof .Educação Básica - Fundamental",
    "Fundeb Outros - Infantil - Creche",
    "Fundeb Outros - Infantil - Pré-Escola",
    "Fundeb Outros - Fundamental",
    "COVID-19",
    "Saúde (R.Próprios-15%)",
    "Saúde Vínculado(100%)",
    "Recurso não Vinculado",
    "Transf.União Emenda Parlam. individual",
    "Transf.União Emenda Parlam. bancada",
};

constexpr const char* kTextosFonte[] = {
    "Ensino R.Próprios (25%)",
    "Ensino Vinculado (100%)",
    "Fundeb Magistério",
    "Fundeb Outros",
    "COVID-19",
    "Saúde R.Próprios (15%)",
    "Saúde Vínculado (100%)",
    "Recurso não Vinculado",
};

constexpr const char* kTextosCovidEmenda[] = {
    "COVID-19",
    "Transf.União Emenda Parlam. individual",
    "Transf.União Emenda Parlam. bancada",
};

// The two modes of a filter and the items of its list.
struct Quadro
{
    int carrega;      // fill the list
    int selecionadas; // OR of the chosen purposes
    std::span<const char* const> textos;
    bool aceitaInteiros; // the chosen purposes may also come as a list of numbers
};

constexpr Quadro kQuadroFinalidade{17, 16, kTextosFinalidade, true};
constexpr Quadro kQuadroFonte{9, 8, kTextosFonte, false};
constexpr Quadro kQuadroCovidEmenda{4, 3, kTextosCovidEmenda, false};

QString textoFinalidade(int valor)
{
    if (valor < 0 || valor >= static_cast<int>(std::size(kTextosFinalidade)))
        return QString();
    return QString::fromUtf8(kTextosFinalidade[valor]);
}

bool caracterDeIdentificador(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
           c == QLatin1Char('$');
}

// The alias goes into the SQL text as it stands, so it must be a plain identifier; blank means
// absent.
QString apelido(const QString& alias)
{
    const QString nome = alias.trimmed();
    bool valido = nome.isEmpty() || !nome.front().isDigit();
    for (const QChar c : nome)
        valido = valido && caracterDeIdentificador(c);
    if (!valido)
        throw AppException(
            QStringLiteral("Apelido de tabela inválido no filtro de finalidade: %1").arg(alias));
    return nome;
}

// Fills the list, or joins the conditions of the chosen purposes (or of the one given) with OR;
// the joined condition comes back in one pair of parentheses.
template <typename Condicao>
QString filtra(int finalidade, const Quadro& quadro, ControleFinalidade* controle,
               const Condicao& condicao)
{
    if (finalidade == quadro.carrega) {
        if (auto* lista = dynamic_cast<ListaMarcavel*>(controle)) {
            lista->limpa();
            for (const char* texto : quadro.textos)
                lista->adiciona(QString::fromUtf8(texto));
        }
        return QString();
    }

    QString acc;
    // A number without a condition adds nothing, not even its OR.
    auto junta = [&acc](const QString& c) {
        if (c.trimmed().isEmpty())
            return;
        acc = acc.trimmed().isEmpty() ? c : acc + QStringLiteral(" OR ") + c;
    };
    if (finalidade == quadro.selecionadas) {
        if (auto* lista = dynamic_cast<ListaMarcavel*>(controle)) {
            // The item index is the purpose number: the list was filled by the fill mode.
            for (int i = 0; i < lista->quantidade(); ++i)
                if (lista->marcado(i))
                    junta(condicao(i));
        } else if (auto* inteiros = dynamic_cast<ListaInteiros*>(controle);
                   inteiros && quadro.aceitaInteiros) {
            const std::vector<int> valores = inteiros->valores;
            for (const int valor : valores)
                if (!textoFinalidade(valor).isEmpty())
                    junta(condicao(valor));
        }
    } else {
        junta(condicao(finalidade));
    }
    return acc.trimmed().isEmpty() ? QString() : QLatin1Char('(') + acc + QLatin1Char(')');
}

} // namespace

QString FinalidadeRecursoToStr(TFinalidadeRecurso value)
{
    return textoFinalidade(static_cast<int>(value));
}

QString TPCASP::FiltroFinalidadeCovidEmenda(const QString& alias, quint8 finalidade,
                                            ControleFinalidade* controle)
{
    const QString a = apelido(alias);
    return filtra(finalidade, kQuadroCovidEmenda, controle, [&](int f) {
        return filtrofinalidade::condicaoCovidEmenda(f, a, FEstado, FExercicio);
    });
}

QString TPCASP::FiltroFinalidadeFonte(const QString& alias, quint8 finalidade,
                                      ControleFinalidade* controle)
{
    const QString a = apelido(alias);
    return filtra(finalidade, kQuadroFonte, controle, [&](int f) {
        return filtrofinalidade::condicaoFonte(f, a, FEstado, FExercicio);
    });
}

QString TPCASP::FiltroFinalidade(const QString& alias, const QString& aliasAnterior,
                                 TFinalidadeRecurso finalidade, ControleFinalidade* controle)
{
    const QString a = apelido(alias);
    const QString p = apelido(aliasAnterior);
    return filtra(static_cast<int>(finalidade), kQuadroFinalidade, controle, [&](int f) {
        return filtrofinalidade::condicaoFinalidade(f, a, p, FEstado, FExercicio);
    });
}
