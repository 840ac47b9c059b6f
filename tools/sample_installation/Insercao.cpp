/*
 * Turns a table name and column list into a parameterised INSERT, then runs it per row with values
 * that the helpers convert from cents and C strings.
 */
#include "Insercao.h"

#include "platform/text/Decimal.h"

#include <stdexcept>

namespace amostra {

namespace {

// Columns A and B of table T give INSERT INTO T (A, B) VALUES (?, ?).
QString comandoInsercao(const char* tabela, const QStringList& colunas)
{
    QStringList marcas;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        marcas << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromLatin1(tabela), colunas.join(QStringLiteral(", ")),
             marcas.join(QStringLiteral(", ")));
}

} // namespace

Insercao::Insercao(fb::Transaction& transacao, const char* tabela, const QStringList& colunas)
    : comando_(transacao, comandoInsercao(tabela, colunas)), colunas_(colunas.size())
{
}

void Insercao::operator()(std::initializer_list<QVariant> valores)
{
    // A mismatched row throws before anything is bound.
    if (static_cast<qsizetype>(valores.size()) != colunas_)
        throw std::logic_error("sample row with a wrong number of values");
    int i = 0;
    for (const QVariant& valor : valores)
        comando_.bind(i++, valor);
    comando_.execute();
    // Skipped when execute throws, so failed rows stay uncounted.
    ++linhas_;
}

QVariant reais(std::int64_t centavos)
{
    // Scale 2: 123456 becomes 1234.56.
    return QVariant::fromValue(text::Decimal(centavos, 2));
}

QVariant texto(const char* valor)
{
    return valor ? QVariant(QString::fromUtf8(valor)) : QVariant();
}

} // namespace amostra
