/*
 * Answers two questions about a municipality's coordinates: which interval to show the user, and
 * whether a typed value falls inside it. The four public functions only choose an axis; intervalo
 * and permitida do the work, taking column names, texts and fallback answer from the Eixo they
 * receive. Both set up the guard that closes the connections first, so even a blank code that
 * never reaches the database ends with that call. The two treat the sign differently for MG:
 * intervalo negates the stored limits, permitida the typed value.
 */
#include "verification/CoordenadasMunicipio.h"

#include "data/Helpers.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"

#include <QLatin1Char>

#include <exception>

namespace coordenadas {
namespace {

// What changes between latitude and longitude.
struct Eixo
{
    // Column names of TABMUNICIPIO. They go into the SQL text by arg and serve as result names
    // too, so they must be fixed identifiers, never user input.
    const char* minimo;
    const char* maximo;
    const char* rotulo;
    const char* erroIntervalo;
    const char* erroPermitida;
    // The answer when the check fails.
    bool seFalhar;
};

const Eixo kLatitude{"LATITUDE_MINIMA",
                     "LATITUDE_MAXIMA",
                     "Latitude entre: ",
                     "Erro ao buscar intervalo de latitude! ",
                     "Erro ao verificar se a latitude está dentro do intervalo permitido! ",
                     false};
const Eixo kLongitude{"LONGITUDE_MINIMA",
                      "LONGITUDE_MAXIMA",
                      "Longitude entre: ",
                      "Erro ao buscar intervalo de longitude! ",
                      "Erro ao verificar se a longitude esta dentro do intervalo permitido! ",
                      true};

// Both the interval shown and the check depend on this one test, so they stay in step for a state.
// The comparison is exact: "mg" does not match.
bool negado(const QString& uf)
{
    return uf == QLatin1String("MG");
}

// A stored coordinate as the user reads it: shortest decimal form, decimal comma.
QString numeroComoTexto(const QVariant& valor)
{
    // Decimal columns arrive as a custom type that QVariant cannot turn into a double by itself,
    // hence the separate branch. Fifteen significant digits keep binary noise out of the text:
    // -19.9 becomes "-19,9".
    const double d = valor.userType() == qMetaTypeId<text::Decimal>()
                         ? valor.value<text::Decimal>().toDouble()
                         : valor.toDouble();
    return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString mensagemDe(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Closes the connections however the operation ends.
struct FechaAoSair
{
    // Held by reference, so the Acesso must outlive the guard. The closing function may be unset,
    // but it must not let an exception out, since a destructor is noexcept.
    const Acesso& acesso;
    ~FechaAoSair()
    {
        if (acesso.fechaConexoes)
            acesso.fechaConexoes();
    }
};

QString intervalo(const Acesso& acesso, const QString& uf, const QString& codigo, const Eixo& eixo)
{
    FechaAoSair fecha{acesso};
    const QString cod = codigo.trimmed();
    if (cod.isEmpty())
        return {};
    const QString mn = QString::fromLatin1(eixo.minimo);
    const QString mx = QString::fromLatin1(eixo.maximo);
    // Changing the sign reverses the order, so the negated maximum becomes the minimum. Stored
    // limits 19 and 20 come back as -20 and -19, each under the usual column name, and the text
    // reads "entre: -20 e -19".
    const QString colunas =
        negado(uf) ? QStringLiteral(" (A.%2 * -1) AS %1, (A.%1 * -1) AS %2 ").arg(mn, mx)
                   : QStringLiteral(" A.%1, A.%2 ").arg(mn, mx);
    try {
        fb::Statement st(acesso.conexao(),
                         QStringLiteral("SELECT") + colunas +
                             QStringLiteral("FROM TABMUNICIPIO A WHERE A.CODIGO = :CODIGO"));
        st.bind(QStringLiteral("CODIGO"), cod);
        // An unknown municipality gives an empty text without an error box.
        if (!st.fetch())
            return {};
        const QString texto = QString::fromUtf8(eixo.rotulo) + numeroComoTexto(st.value(mn)) +
                              QStringLiteral(" e ") + numeroComoTexto(st.value(mx));
        st.close();
        return texto;
    } catch (const std::exception& e) {
        MensagemOK(QString::fromUtf8(eixo.erroIntervalo) + QLatin1Char('\r') + mensagemDe(e),
                   TipoDialogo::Erro);
        return {};
    }
}

bool permitida(const Acesso& acesso, const QString& uf, const QString& codigo,
               const QString& coordenada, const Eixo& eixo)
{
    FechaAoSair fecha{acesso};
    const QString cod = codigo.trimmed();
    const QString valor = coordenada.trimmed();
    // With nothing to compare the value is accepted, so a blank field is not refused here.
    if (cod.isEmpty() || valor.isEmpty())
        return true;
    try {
        text::Decimal numero =
            text::Decimal::parse(QString(valor).replace(QLatin1Char(','), QLatin1Char('.')));
        // The typed value is turned to the stored sign instead of the limits: "-19,5" becomes 19.5
        // and is compared with 19 to 20. BETWEEN includes both ends.
        if (negado(uf))
            numero = -numero;
        fb::Statement st(acesso.conexao(),
                         QStringLiteral("SELECT FIRST 1 A.CODIGO FROM TABMUNICIPIO A"
                                        " WHERE A.CODIGO = :CODIGO"
                                        " AND CAST(:COORDENADA AS DOUBLE PRECISION)"
                                        " BETWEEN A.%1 AND A.%2")
                             .arg(QLatin1String(eixo.minimo), QLatin1String(eixo.maximo)));
        st.bind(QStringLiteral("CODIGO"), cod);
        st.bind(QStringLiteral("COORDENADA"), numero.toDouble());
        // No row means either that the value is outside the limits or that the code is not in the
        // table; both answer false.
        const bool existe = st.fetch();
        st.close();
        return existe;
    } catch (const std::exception& e) {
        MensagemOK(QString::fromUtf8(eixo.erroPermitida) + QLatin1Char('\r') + mensagemDe(e),
                   TipoDialogo::Erro);
        return eixo.seFalhar;
    }
}

} // namespace

QString GetIntervaloLatitude(const Acesso& acesso, const QString& uf, const QString& codCidadeIbge)
{
    return intervalo(acesso, uf, codCidadeIbge, kLatitude);
}

QString GetIntervaloLongitude(const Acesso& acesso, const QString& uf, const QString& codCidadeIbge)
{
    return intervalo(acesso, uf, codCidadeIbge, kLongitude);
}

bool LatitudePermitida(const Acesso& acesso, const QString& uf, const QString& codCidadeIbge,
                       const QString& latitude)
{
    return permitida(acesso, uf, codCidadeIbge, latitude, kLatitude);
}

bool LongitudePermitida(const Acesso& acesso, const QString& uf, const QString& codCidadeIbge,
                        const QString& longitude)
{
    return permitida(acesso, uf, codCidadeIbge, longitude, kLongitude);
}

} // namespace coordenadas
