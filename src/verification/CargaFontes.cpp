/*
 * Updates the national fonte STN table and then runs the section whose state code equals the
 * environment's, both through one shared Carga. The national load comes first, so an exception
 * from it means that no state section runs. A section with a message is run through comTratamento,
 * while an exception from one without a message reaches the outer handler, which records it and
 * shows it. The connections are closed after a normal run and after a handled failure.
 */
#include "verification/CargaFontes.h"

#include "verification/CargaFonteSTN.h"
#include "verification/FontesEstados.h"

namespace carga {

namespace {

// One state court's section. A section with a handler keeps a failure to itself: its message
// ("%1" stands for the exercise text) and the failure's text go to the error text and an error
// box, and the load goes on. Without one, a failure ends the load.
struct Secao
{
    const char* uf;
    void (*executa)(Carga&);
    const char* mensagem;
};

// Shared by PI and SE. PE has its own text because it leaves no place for the exercise.
const char kSagres[] = "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de "
                       "acordo com o SAGRES %1! \r\rERRO:";

// In the order the load runs them.
const Secao kSecoes[] = {
    {"CE", secaoCE, nullptr},
    {"RN", secaoRN, nullptr},
    {"RR", secaoRR, nullptr},
    {"PB", secaoPB, nullptr},
    {"PI", secaoPI, kSagres},
    {"TO", secaoTO,
     "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o SICAP "
     "%1! \r\rERRO:"},
    {"SE", secaoSE, kSagres},
    {"BA", secaoBA, nullptr},
    {"AL", secaoAL, nullptr},
    // SP's two sub-sections carry a handler each.
    {"SP", secaoSP, nullptr},
    {"PA", secaoPA,
     "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o ECONTAS "
     "! \r\rERRO:"},
    {"PE", secaoPE,
     "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o SAGRES "
     "! \r\rERRO:"},
    {"MG", secaoMG,
     "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO de "
     "acordo com o SICOM! \r\rERRO:"},
    {"RO", secaoRO,
     "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO de "
     "acordo com o SIGAP! \r\rERRO:"},
    {"RS", secaoRS, nullptr},
    {"GO", secaoGO, nullptr},
    {"MA", secaoMA,
     "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com a tabela do "
     "TCE-MA em conformidade com PORTARIA Nº 1107, DE 05 DE SETEMBRO DE 2018!\r\rERRO:"},
    {"MT", secaoMT,
     "Ocorreram problemas na atualização das tabelas de FONTE E DESTINAÇÃO DE RECURSOS conforme a "
     "tabela do APLIC.\rErro: "},
    {"MS", secaoMS,
     "Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO DE RECURSOS de acordo "
     "com a tabela disponibilizada pelo SICOM.\rErro: "},
    {"AM", secaoAM, nullptr},
};

// Only a template with a place marker goes through arg(), which warns at run time when it finds
// none. With "2024", "SAGRES %1!" becomes "SAGRES 2024!", while the MG text comes back unchanged.
QString mensagemDe(const char* modelo, const QString& mexer)
{
    QString texto = QString::fromUtf8(modelo);
    return texto.contains(QLatin1String("%1")) ? texto.arg(mexer) : texto;
}

} // namespace

QString mensagemAUDESP(const QString& mexer)
{
    return QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e "
                          "CODIGO DE APLICAÇÃO de acordo com o AUDESP ") +
           mexer + QStringLiteral("! \r\rERRO:");
}

void ATUALIZA_FONTES(Ambiente& ambiente)
{
    Carga carga(ambiente);
    try {
        ATUALIZA_FONTE_STN(carga);
        try {
            for (const Secao& secao : kSecoes) {
                // The match is exact, and a state code absent from the table runs no section and
                // raises no error.
                if (ambiente.uf != QLatin1String(secao.uf))
                    continue;
                if (secao.mensagem)
                    carga.comTratamento(mensagemDe(secao.mensagem, ambiente.mexer),
                                        [&] { secao.executa(carga); });
                else
                    secao.executa(carga);
            }
        } catch (...) {
            // Covers the state sections only. ATUALIZA_FONTE_STN closes its own dataset and
            // connections before it rethrows, so its failures go straight to the outer handler.
            carga.fecha();
            throw;
        }
    } catch (const std::exception& e) {
        const QString texto =
            QStringLiteral("Atualizando Fontes \rErro: ") + QString::fromUtf8(e.what());
        // The exception stops here: the caller gets a normal return and learns of the failure from
        // the error text and the box.
        carga.anotaErro(texto);
        carga.avisa(texto, TipoDialogo::Erro);
    }
    ambiente.fechaConexoes();
}

} // namespace carga
