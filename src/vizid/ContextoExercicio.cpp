/*
 * Reads the client's year and state, derives from them the filter and the state of the following
 * year's database, and copies the outcome into globals. atualizaContextoExercicio finishes the
 * whole read before publishing, so an exception while reading leaves the globals unchanged.
 * publicaContexto does not pass on falhaBaseSeguinte, so that text reaches a caller only through
 * the returned struct.
 */
#include "vizid/ContextoExercicio.h"

#include "data/BaseDados.h"
#include "data/ConfigPaths.h"
#include "data/TFDQuery.h"
#include "platform/text/Convert.h"
#include "vizid/UdmVIZID.h"

ContextoExercicio leContextoExercicio(TFDConnection& conexao)
{
    ContextoExercicio contexto;
    {
        TFDQuery cliente(&conexao);
        cliente.setSql(QStringLiteral("SELECT MEXER, EST FROM CADCLI"));
        cliente.open();
        if (!cliente.isEmpty()) {
            contexto.uf = cliente.value(QStringLiteral("EST")).toString();
            contexto.ano = text::toInt32(cliente.value(QStringLiteral("MEXER")).toString());
        }
    }
    contexto.filtroCodre = TdmVIZID::RETORNA_FILTRO_CODRE(contexto.uf);
    // Year 2023 probes TALV2024.FDB; without a CADCLI row the year stays 0 and TALV1.FDB is
    // probed.
    const DatabaseCheck seguinte = testaBaseSeguinte(contexto.ano);
    contexto.existeBaseSeguinte = seguinte.ok();
    if (!seguinte.ok() && !seguinte.missing())
        contexto.falhaBaseSeguinte = seguinte.description();
    return contexto;
}

void publicaContexto(const ContextoExercicio& contexto)
{
    ANO_EXERCICIO = contexto.ano;
    UF_CLIENTE = contexto.uf;
    EXISTE_BASE_SEGUINTE = contexto.existeBaseSeguinte;
    FILTRO_CODRE = contexto.filtroCodre;
}

ContextoExercicio atualizaContextoExercicio()
{
    const ContextoExercicio contexto = leContextoExercicio(dm->Conexao);
    publicaContexto(contexto);
    return contexto;
}

QString arquivoExercicio(int ano)
{
    return QStringLiteral("TALV") + QString::number(ano) + QStringLiteral(".FDB");
}

DatabaseCheck testaBaseSeguinte(int ano)
{
    return checkDatabase(arquivoExercicio(ano + 1), QStringLiteral("BS"));
}

bool existeBaseSeguinte(int ano)
{
    return testaBaseSeguinte(ano).ok();
}
