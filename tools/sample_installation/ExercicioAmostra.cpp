#include "ExercicioAmostra.h"

#include "PartesAmostra.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QStringList>

#include <stdexcept>

namespace amostra {

namespace {

// Keys the sample gives itself; the generators go past them so that rows added later by the
// program take free keys.
struct ChaveDada
{
    const char* gerador;
    int ultimo;
};

void avancaGeradores(fb::Connection& conexao, std::initializer_list<ChaveDada> chaves)
{
    for (const ChaveDada& c : chaves)
        fb::Statement(conexao, QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2")
                                   .arg(QLatin1String(c.gerador))
                                   .arg(c.ultimo))
            .execute();
}

// The indexes of the schema exist before the rows: their selectivity, which the optimizer
// plans by, is recomputed once the rows are in, as a restored database has it.
void atualizaEstatisticas(fb::Connection& conexao)
{
    QStringList indices;
    {
        fb::Statement consulta(conexao, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM "
                                                       "RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0"));
        while (consulta.fetch())
            indices << consulta.value(0).toString();
    }
    for (const QString& indice : indices)
        fb::Statement(conexao,
                      QStringLiteral("SET STATISTICS INDEX \"%1\"")
                          .arg(QString(indice).replace(QLatin1Char('"'), QStringLiteral("\"\""))))
            .execute();
}

void confereEscala(int escala)
{
    // Record numbers are laid out in blocks that hold up to this scale.
    if (escala < 1 || escala > 100)
        throw std::invalid_argument("sample scale out of 1..100");
}

} // namespace

Contagem preencheExercicio(fb::Connection& conexao, int escala)
{
    confereEscala(escala);
    Contagem contagem;
    int ultimoEmpenho = 0;
    fb::Transaction transacao(conexao);
    partes::cadastro(transacao, kExercicio);
    partes::receitas(transacao, escala, true, contagem);
    partes::despesas(transacao, escala, true, contagem, ultimoEmpenho);
    partes::restosAnteriores(transacao, escala, contagem, ultimoEmpenho);
    partes::caixa(transacao, escala, contagem);
    partes::consorcio(transacao);
    transacao.commit();
    avancaGeradores(conexao, {{"GEN_PARAMVIZID", 1},
                              {"GEN_DESPES", ultimoEmpenho},
                              {"GEN_DESCON", 10},
                              {"GEN_CONSORCIO_FICHA", 20},
                              {"GEN_CONSORCIO_PREST", 20}});
    atualizaEstatisticas(conexao);
    return contagem;
}

Contagem preencheExercicioSeguinte(fb::Connection& conexao, int escala)
{
    confereEscala(escala);
    Contagem contagem;
    int ultimoEmpenho = 0;
    fb::Transaction transacao(conexao);
    partes::cadastro(transacao, kExercicio + 1);
    partes::receitas(transacao, escala, false, contagem);
    partes::despesas(transacao, escala, false, contagem, ultimoEmpenho);
    transacao.commit();
    avancaGeradores(conexao, {{"GEN_PARAMVIZID", 1}});
    atualizaEstatisticas(conexao);
    return contagem;
}

} // namespace amostra
