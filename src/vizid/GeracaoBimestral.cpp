/*
 * Takes a generation request from its first checks to the finished run, and reports how it ended
 * with the messages shown and the files produced. Control passes through the entry checks, the
 * request checks and the run; the first refusal ends the road, and Liberada is the pass from one
 * stage to the next. Each stage that shows messages runs under a message log, from which the
 * result is filled. The request reaches the generation module as fields set just before
 * CALCULA_ARQUIVO is called.
 */
#include "vizid/GeracaoBimestral.h"

#include "data/BaseDados.h"
#include "data/ConfigPaths.h"
#include "data/Helpers.h"
#include "data/UTCE_verifica.h"
#include "platform/db/Statement.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "vizid/ContextoExercicio.h"
#include "vizid/FichasSemFonteSTN.h"
#include "vizid/GeraBimestralRegras.h"
#include "vizid/UdmVIZID.h"

#include <QFileInfo>

namespace {

// The texts of the checks.
const QString kSemFonteSTN = QStringLiteral(
    "Existem Fichas de Despesa que não possuem a Fonte STN. Relacione primeiro para continuar.");
const QString kSemBimestre = QStringLiteral("Escolha o Bimestre de Referência !");
const QString kPastaInvalida =
    QStringLiteral("Escolha um Diretório Válido para Salvar o Arquivo !");
const QString kSemParametroFundo = QStringLiteral(
    "Para a geração do arquivo de disponibilidade, escolha se possui entidade de saúde ou não! "
    "\rMenu -> Configurações -> Configurações de Arquivos ");

const QString kIni = QStringLiteral("VIZIDTALV.INI");
const QString kSecao = QStringLiteral("VIZID");

// The code tables the relations are checked against.
const QString kTabelaDespesa = QStringLiteral("VIZID_DESPESA_2023.XML");
const QString kTabelaReceita = QStringLiteral("VIZID_RECEITA_2024.XML");

ini::IniFile iniVIZID()
{
    // The file name is matched without regard to case, so a file stored as "vizidtalv.ini" is
    // still found where the file system tells cases apart.
    return ini::IniFile(
        ini::IniFile::findCaseInsensitive(getCaminhoBanco(QStringLiteral("D")), kIni));
}

void nomeiaTabelas(TdmVIZID& vizid)
{
    vizid.ARQUIVO_SIOPE_DESPESA = kTabelaDespesa;
    vizid.ARQUIVO_SIOPE_RECEITA = kTabelaReceita;
}

// The relation check of the exercise of `ano`; true when it found problems (already told).
bool relacoesPendentes(TdmVIZID& vizid, int ano)
{
    // The code tables are named before the check because it works against them.
    nomeiaTabelas(vizid);
    return vizid.VERIFICA_RELACIONAMENTOS(QString::number(ano));
}

DesfechoGeracao desfechoDaExecucao(TdmGeraBimestral::Fim fim)
{
    switch (fim) {
    case TdmGeraBimestral::Fim::Gerada:
        return DesfechoGeracao::Gerada;
    case TdmGeraBimestral::Fim::Interrompida:
        return DesfechoGeracao::Interrompida;
    case TdmGeraBimestral::Fim::Falhou:
        break;
    }
    // Falhou is also the answer for a value the switch does not list, so an unforeseen ending is
    // never reported as a success.
    return DesfechoGeracao::Falhou;
}

} // namespace

EscolhasGeracao leEscolhasGeracao()
{
    const ini::IniFile ini = iniVIZID();
    // The braces fill the structure by position, and the three members have the same type: the
    // order must stay empresa, nome, caminho, since the compiler would not notice a swap.
    return {ini.readString(kSecao, QStringLiteral("EMPRESA")),
            ini.readString(kSecao, QStringLiteral("NOME")),
            ini.readString(kSecao, QStringLiteral("CAMINHO"))};
}

void gravaEscolhasGeracao(const EscolhasGeracao& escolhas)
{
    ini::IniFile ini = iniVIZID();
    ini.writeString(kSecao, QStringLiteral("EMPRESA"), escolhas.empresa);
    ini.writeString(kSecao, QStringLiteral("NOME"), escolhas.nome);
    ini.writeString(kSecao, QStringLiteral("CAMINHO"), escolhas.caminho);
}

// Only references are kept, so both modules must outlive this object.
GeracaoBimestral::GeracaoBimestral(TdmVIZID& vizid, TdmGeraBimestral& gerador)
    : vizid_(vizid), gerador_(gerador)
{
}

ResultadoGeracao GeracaoBimestral::confereEntrada(TdmVIZID& vizid)
{
    // The log has to exist before the checks run, or their messages would not be collected.
    const ui::ScopedMessageLog registro;
    ResultadoGeracao resultado;
    resultado.desfecho = checaEntrada(vizid);
    resultado.mensagens = registro.messages();
    return resultado;
}

ResultadoGeracao GeracaoBimestral::gera(const PedidoGeracao& pedido, ITelaGeracao* tela)
{
    const ui::ScopedMessageLog registro;
    ResultadoGeracao resultado;
    resultado.desfecho = checaPedido(pedido);
    // The run replaces the outcome of the checks, so Liberada never leaves this method: a request
    // that passes ends as Gerada, Interrompida or Falhou.
    if (resultado.desfecho == DesfechoGeracao::Liberada)
        resultado.desfecho = roda(pedido, tela);
    resultado.mensagens = registro.messages();
    resultado.arquivos = gerador_.arquivosGerados();
    resultado.conteudos = gerador_.conteudosGerados();
    return resultado;
}

ResultadoGeracao GeracaoBimestral::executa(const PedidoGeracao& pedido, ITelaGeracao* tela)
{
    ResultadoGeracao entrada = confereEntrada(vizid_);
    if (entrada.desfecho != DesfechoGeracao::Liberada)
        return entrada;
    ResultadoGeracao resultado = gera(pedido, tela);
    // The two stages keep separate logs. The entry's messages go in front so that the result lists
    // everything in the order it was shown.
    resultado.mensagens.insert(resultado.mensagens.begin(), entrada.mensagens.begin(),
                               entrada.mensagens.end());
    return resultado;
}

DesfechoGeracao GeracaoBimestral::checaEntrada(TdmVIZID& vizid)
{
    // The checks stop at the first problem, so the user is told of one obstacle at a time and the
    // later checks are not run.
    if (fichasSemFonteSTN() > 0) {
        Mensagem(kSemFonteSTN, TipoDialogo::Aviso, ui::Ok);
        // Leaves the filter for the records without a source in the shared data module, where it
        // stays after this method returns.
        dm->FILTRO_TELA_STN = kFiltroSemFonteSTN;
        return DesfechoGeracao::SemFonteSTN;
    }
    if (relacoesPendentes(vizid, ANO_EXERCICIO))
        return DesfechoGeracao::RelacoesPendentes;
    fb::Statement fundo(dm->Conexao, QStringLiteral("select USA_FUNDO from paramvizid"));
    // The value is read only when a row was fetched. No row, a null and an empty text all count as
    // not set, while any other text counts as set, even one meaning no.
    const bool comFundo = fundo.fetch() && !fundo.value(0).toString().isEmpty();
    if (TCE_SP() || comFundo)
        return DesfechoGeracao::Liberada;
    Mensagem(kSemParametroFundo, TipoDialogo::Aviso, ui::Ok);
    return DesfechoGeracao::SemParametroFundo;
}

DesfechoGeracao GeracaoBimestral::checaPedido(const PedidoGeracao& pedido)
{
    // Tested before anything is saved, so a request without a bimester leaves the remembered
    // choices as they were. A wrong folder, found below, is remembered all the same.
    if (pedido.bimestre < 1 || pedido.bimestre > 6) {
        ui::messageBox(QStringLiteral("Atenção"), kSemBimestre, ui::Icon::Information, ui::Ok);
        return DesfechoGeracao::SemBimestre;
    }
    gravaEscolhasGeracao({pedido.empresa, pedido.nome, pedido.caminho});
    // A folder typed without its separator names the folder itself.
    if (!QFileInfo(pedido.caminho).isDir()) {
        MensagemOK(kPastaInvalida, TipoDialogo::Informacao);
        return DesfechoGeracao::PastaInvalida;
    }
    const ContextoExercicio contexto = atualizaContextoExercicio();
    // Only the sixth bimester looks at the next exercise: with contexto.ano 2024, the database of
    // 2025. Bimesters 1 to 5 are released without it.
    if (pedido.bimestre == 6) {
        const QString seguinte = QString::number(contexto.ano + 1);
        // Comes before the test for existence, so a failed opening stops the request whatever
        // existeBaseSeguinte says.
        if (!contexto.falhaBaseSeguinte.isEmpty()) {
            // Written without its forecast part, the declaration would be wrong, not shorter.
            MensagemFalha(QStringLiteral("A base de ") + seguinte +
                          QStringLiteral(" existe mas não pôde ser aberta. Os arquivos não "
                                         "foram gerados.\r") +
                          contexto.falhaBaseSeguinte);
            return DesfechoGeracao::SeguinteInacessivel;
        }
        if (!contexto.existeBaseSeguinte) {
            // This is a notice and not a refusal: the request goes on and ends as Liberada. The
            // code tables are still named here because relacoesPendentes, which names them
            // otherwise, is skipped.
            MensagemOK(QStringLiteral("Base de ") + seguinte +
                           QStringLiteral(" não encontrada. Arquivo será gerado sem a parte de "
                                          "previsão."),
                       TipoDialogo::Informacao);
            // Without the next exercise's database there are no relations of it to check.
            nomeiaTabelas(vizid_);
        } else if (relacoesPendentes(vizid_, contexto.ano + 1)) {
            return DesfechoGeracao::RelacoesPendentes;
        }
    }
    return DesfechoGeracao::Liberada;
}

DesfechoGeracao GeracaoBimestral::roda(const PedidoGeracao& pedido, ITelaGeracao* tela)
{
    if (tela)
        tela->limpaStatus();
    const PeriodoBimestre periodo = periodoDoBimestre(pedido.bimestre, ANO_EXERCICIO);
    // Assigned even when null, so a run without a screen does not report to the one of an earlier
    // run.
    gerador_.tela = tela;
    // Bimester 3 gives "3º_Bimestre_"; the closing underscore separates it from what follows.
    gerador_.BIMESTRE_REF = QString::number(pedido.bimestre) + QStringLiteral("º_Bimestre_");
    gerador_.CAMINHO_ARQUIVO = pedido.caminho;
    gerador_.DATA_INICIAL = periodo.inicial;
    gerador_.DATA_FINAL = periodo.final;
    gerador_.imprimirRelatorios = pedido.imprimirRelatorios;
    // Every field above must be set by now, since the call takes no arguments.
    return desfechoDaExecucao(gerador_.CALCULA_ARQUIVO());
}
