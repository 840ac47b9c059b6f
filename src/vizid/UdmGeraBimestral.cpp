#include "vizid/UdmGeraBimestral.h"

#include "data/BaseDados.h"
#include "data/ConfigPaths.h"
#include "data/Helpers.h"
#include "data/TrataErroBanco.h"
#include "data/UTCE_verifica.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Convert.h"
#include "vizid/ContextoExercicio.h"
#include "vizid/GeraBimestralRegras.h"

#include <QDate>
#include <QFileInfo>

#include <stdexcept>

using Gauge = ITelaGeracao::Gauge;

namespace {

const QString kNadaSubstituido =
    QStringLiteral("Nenhum arquivo da pasta de saída foi substituído.");

// A text of a failed run's message: a sentence ends with its full stop, put there when the text
// that brings it has none (the system's causes and the output folder's come without one); the
// names of a list stand as they are.
struct Trecho
{
    QString texto;
    bool frase = true;
};

// A failed run's message: its texts one per line, empty ones left out, then the line that says
// nothing was replaced, when nothing was.
QString mensagemDaFalha(std::initializer_list<Trecho> trechos, bool nadaSubstituido = true)
{
    QStringList linhas;
    for (const Trecho& t : trechos) {
        QString texto = t.texto;
        while (!texto.isEmpty() && texto.back().isSpace())
            texto.chop(1);
        if (texto.isEmpty())
            continue;
        if (t.frase && !texto.endsWith(u'.') && !texto.endsWith(u'!') && !texto.endsWith(u'?'))
            texto += u'.';
        linhas << texto;
    }
    if (nadaSubstituido)
        linhas << kNadaSubstituido;
    return linhas.join(u'\r');
}

// A signal's request to stop, carried from the step that saw it to the run's end.
struct ParadaPorSinal
{
    int sinal;
};

// The fixed sections of the run in their order: status-list title, section gauge range, loader
// and writer. The expense part (no loader here) writes one file per group and subfunction.
struct SecaoGeracao
{
    const char* titulo;
    int passos;
    void (TdmGeraBimestral::*carrega)();
    void (TdmGeraBimestral::*gera)();
};

} // namespace

TdmGeraBimestral::TdmGeraBimestral(rpt::Destino* relatorios, Carga carga,
                                   pasta_saida::ObservaPasta observa)
    : receita(&dm->Conexao, QStringLiteral("Receita")),
      receitaSEG(&dm->ConexaoSeg, QStringLiteral("ReceitaSEG")),
      remuneracao(&dm->Conexao, QStringLiteral("Remuneracao")),
      despesa(&dm->Conexao, QStringLiteral("Despesa")),
      despesaSEG(&dm->ConexaoSeg, QStringLiteral("DespesaSEG")),
      restos(&dm->Conexao, QStringLiteral("Restos")),
      dispCaixa(&dm->Conexao, QStringLiteral("DispCaixa")), relatorios_(relatorios), carga_(carga),
      observa_(std::move(observa))
{
    FDmVIZID = std::make_unique<TdmVIZID>();
}

TdmGeraBimestral::~TdmGeraBimestral() = default;

ITelaGeracao& TdmGeraBimestral::telaAtual()
{
    return tela ? *tela : semTela_;
}

bool TdmGeraBimestral::sextoBimestre() const
{
    return BIMESTRE_REF.startsWith(QLatin1Char('6'));
}

QString TdmGeraBimestral::Retorna_codigo_Linha(const QString& campo, int seq)
{
    return retornaCodigoLinha(campo, seq);
}

void TdmGeraBimestral::CARREGA_PARAMETROS()
{
    TFDQuery consulta(&dm->Conexao);
    consulta.setSql(QStringLiteral("SELECT VIZID_FONTE FROM CADCLI"));
    consulta.open();
    // In GO the entity may leave the sources of earlier exercises out of the expense groups.
    PARAMETRO_FONTE = QStringLiteral("_");
    if (TCE_GO() && !consulta.isEmpty() &&
        consulta.value(QStringLiteral("VIZID_FONTE")).toString() == QLatin1String("S"))
        PARAMETRO_FONTE = QStringLiteral("1");

    FILTRO_FUNDO.clear();
    codigoEmpresaFundo_.reset();
    if (ANO_EXERCICIO < 2020)
        return;
    consulta.close();
    consulta.setSql(QStringLiteral("select codigo_empresa from paramvizid"));
    consulta.open();
    const QVariant empresa =
        consulta.isEmpty() ? QVariant() : consulta.value(QStringLiteral("CODIGO_EMPRESA"));
    if (TCE_SP()) {
        FILTRO_FUNDO = QStringLiteral("AND Z.VINGRUPO LIKE '3%' ");
    } else if (!empresa.isNull()) {
        FILTRO_FUNDO = QStringLiteral("AND Y.EMPRESA = :CODIGO_EMPRESA ");
        codigoEmpresaFundo_ = empresa.toInt();
    }
}

TdmGeraBimestral::Fim TdmGeraBimestral::CALCULA_ARQUIVO()
{
    ITelaGeracao& t = telaAtual();
    arquivos_.clear();
    completos_ = 0;
    conteudos_.clear();
    // Whatever ends the run, the hidden folder of its files goes with it.
    struct FimDoConjunto
    {
        std::unique_ptr<pasta_saida::ConjuntoArquivosVIZID>& conjunto;
        ~FimDoConjunto() { conjunto.reset(); }
    } fimDoConjunto{conjunto_};
    QString pastaQueFica; // what the user must know of a hidden folder the run leaves
    try {
        // The folder is the run's until its end; what an earlier run stopped at any moment left
        // in it comes back whole first.
        conjunto_ = std::make_unique<pasta_saida::ConjuntoArquivosVIZID>(CAMINHO_ARQUIVO, observa_);
        if (const QString aviso = avisoDe(conjunto_->recuperacao()); !aviso.isEmpty())
            MensagemOK(aviso, TipoDialogo::Aviso);
        confereParada();
        confereNomesArquivos();
        t.abreAguarde();
        try {
            t.setProgresso(Gauge::Todos, 0);
            t.setProgresso(Gauge::Parte, 0);
            t.setMaximo(Gauge::Todos, 24);
            CARREGA_PARAMETROS();
            PREPARA_TABELAS_TRABALHO();
        } catch (...) {
            t.fechaAguarde();
            throw;
        }
        t.fechaAguarde();
        GERA_SECOES();
        confereParada();
        conjunto_->publica();
        arquivos_ = conjunto_->finais();
        conteudos_ = conjunto_->conteudos();
        // The files are in place: the folder is free for other runs while the user reads the
        // boxes and the reports.
        pastaQueFica = encerraConjunto();
    } catch (const ParadaPorSinal& p) {
        avisaInterrupcao(QStringLiteral("o programa recebeu um pedido de encerramento (sinal %1).")
                             .arg(p.sinal));
        return Fim::Interrompida;
    } catch (const fb::ConnectionDeclined&) {
        // Only the next exercise's connection declines itself: its database went away during
        // the run.
        avisaInterrupcao(QStringLiteral("a base de dados do exercício seguinte (") +
                         arquivoExercicio(ANO_EXERCICIO + 1) +
                         QStringLiteral(") não pôde ser conectada."));
        return Fim::Interrompida;
    } catch (const ds::Abort&) {
        avisaInterrupcao(QStringLiteral("uma etapa foi cancelada."));
        return Fim::Interrompida;
    } catch (const pasta_saida::PastaSaidaRecusada& e) {
        // Nothing was written: the folder's own message says why and what to do.
        t.descartaGerados();
        MensagemFalha(mensagemDaFalha({{avisoDe(e.contada())}, {e.recusa()}}));
        return Fim::Falhou;
    } catch (const std::exception& e) {
        arquivos_.clear();
        // Not even a set half put in place while its undo waits is shown as generated.
        t.descartaGerados();
        // An undo that stopped halfway has replaced files, and its error says where the old
        // ones wait.
        const bool pendentes = conjunto_ && conjunto_->novosAguardando();
        const QString resto = encerraConjunto();
        trataErroBanco(mensagemDaFalha({{QString::fromUtf8(e.what())}, {resto}}, !pendentes));
        return Fim::Falhou;
    }
    if (parada && parada->signal())
        MensagemOK(QStringLiteral("O programa recebeu um pedido de encerramento (sinal %1) "
                                  "durante a substituição dos arquivos: a substituição foi "
                                  "concluída.")
                       .arg(parada->signal()),
                   TipoDialogo::Aviso);
    MensagemOK(QStringLiteral("Arquivos Gerados Com Sucesso!"), TipoDialogo::Informacao);
    if (!pastaQueFica.isEmpty())
        MensagemOK(QStringLiteral("Os arquivos foram gerados e estão no seu lugar. ") +
                       pastaQueFica,
                   TipoDialogo::Aviso);
    if (imprimirRelatorios && !(parada && parada->signal())) {
        // The files are in place: a report that fails is reported alone.
        try {
            imprimeRelatorios();
        } catch (const std::exception& e) {
            trataErroBanco(QString::fromUtf8(e.what()));
        }
    }
    return Fim::Gerada;
}

QString TdmGeraBimestral::encerraConjunto()
{
    QString texto;
    if (conjunto_ && !conjunto_->novosAguardando())
        texto = conjunto_->removePasta().texto();
    conjunto_.reset();
    return texto;
}

QString TdmGeraBimestral::avisoDe(const pasta_saida::RecuperacaoPastaSaida& recuperacao)
{
    return avisadas ? avisadas->aviso(recuperacao) : recuperacao.mensagem();
}

void TdmGeraBimestral::imprimeRelatorios()
{
    if (!relatorios_)
        return;
    if (!FDmRelatorio)
        FDmRelatorio = std::make_unique<TdmRelatorio>(*relatorios_);
    TdmRelatorio& r = *FDmRelatorio;
    const QDate inicio = text::parseDate(DATA_INICIAL);
    const QDate fim = text::parseDate(DATA_FINAL);
    for (const char* tipo : {"Receita", "Despesa"}) {
        r.relatorio = QString::fromLatin1(tipo);
        r.BIMESTRE = BIMESTRE_REF.left(1);
        r.dataIni = inicio;
        r.dataFim = fim;
        r.DTF_R = DATA_FINAL;
        r.ANO = QString::number(ANO_EXERCICIO);
        r.IMPRIMIR();
    }
}

void TdmGeraBimestral::avisaInterrupcao(const QString& causa)
{
    const QString pastaQueFica = encerraConjunto();
    telaAtual().descartaGerados();
    // Only a file the stop cut short is incomplete; the whole ones go with the run's hidden
    // folder all the same, which the closing sentence says.
    const QStringList incompletos = arquivos_.mid(completos_);
    QStringList nomes;
    for (const QString& arquivo : incompletos)
        nomes << QFileInfo(arquivo).fileName();
    const QString descartados =
        incompletos.isEmpty() ? QString()
        : incompletos.size() == 1
            ? QStringLiteral("O arquivo abaixo ficou incompleto e foi descartado:")
            : QStringLiteral("Os arquivos abaixo ficaram incompletos e foram descartados:");
    arquivos_.clear();
    completos_ = 0;
    MensagemFalha(
        mensagemDaFalha({{QStringLiteral("A geração dos arquivos foi interrompida: ") + causa},
                         {descartados, false},
                         {nomes.join(u'\r'), false},
                         {pastaQueFica}}));
}

void TdmGeraBimestral::confereParada() const
{
    if (parada && parada->signal())
        throw ParadaPorSinal{parada->signal()};
}

void TdmGeraBimestral::confereNomesArquivos() const
{
    for (const QString& titulo : titulosArquivos())
        confereNomeArquivoVIZID(nomeArquivoVIZID(CAMINHO_ARQUIVO, BIMESTRE_REF, titulo));
}

QStringList TdmGeraBimestral::titulosArquivos()
{
    return titulosReceita() + titulosDespesa() + titulosSecoesFixas();
}

void TdmGeraBimestral::GERA_SECOES()
{
    static const SecaoGeracao kSecoes[] = {
        {"Previsão e Execução das Receitas Orçamentárias ", 1, &TdmGeraBimestral::CARREGA_RECEITA,
         &TdmGeraBimestral::GERA_ARQUIVO_RECEITA},
        {"Informações Complementares-Remuneração de depósitos e outras receitas vinculadas a "
         "saúde por fonte de recursos ",
         1, &TdmGeraBimestral::CARREGA_REMUNERACAO, &TdmGeraBimestral::GERA_ARQUIVO_REMUNERACAO},
        {nullptr, 0, nullptr, nullptr}, // the expense groups
        {"Despesa Custeada Restos a Pagar Cancelados ", 12,
         &TdmGeraBimestral::CARREGA_RAP_CANCELADOS, &TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCELADOS},
        {"Despesa Custeada Limite Não Cumprido", 11, &TdmGeraBimestral::CARREGA_RAP_NAO_CUMPRIDO,
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_NAO_CUMPRIDO},
        {"Disponibilidade de Caixa ", 1, &TdmGeraBimestral::CARREGA_DISP_CAIXA,
         &TdmGeraBimestral::GERA_ARQUIVO_DISP_CAIXA},
        {"Despesa por fonte - Executadas em consórcio", 17, &TdmGeraBimestral::CARREGA_FONTE_CONS,
         &TdmGeraBimestral::GERA_ARQUIVO_FONTE_CONS},
        {"Restos a Pagar Inscritos no Ano e em Exercicios Anteriores - por Exercício de Inscrição",
         17, &TdmGeraBimestral::CARREGA_RAP_INSCRITOS,
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_INSCRITOS},
        {"Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição", 17,
         &TdmGeraBimestral::CARREGA_RAP_PAGOS, &TdmGeraBimestral::GERA_ARQUIVO_RAP_PAGOS},
        {"Restos a Pagar Cancelados/Preescritos Até o Bimestre - por Exercício de Inscrição", 17,
         &TdmGeraBimestral::CARREGA_RAP_CANCEL_PRES,
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCEL_PRES},
    };
    for (const SecaoGeracao& secao : kSecoes) {
        if (!secao.titulo) {
            geraDespesas();
            continue;
        }
        const QString titulo = QString::fromUtf8(secao.titulo);
        ATUALIZA_STATUS(titulo, Estado::Preenchendo);
        ATUALIZA_GAUGE(Gauge::Parte, 0, secao.passos, false);
        (this->*secao.carrega)();
        (this->*secao.gera)();
        ATUALIZA_GAUGE(Gauge::Parte, kMantem, kMantem, true);
        ATUALIZA_GAUGE(Gauge::Todos, kMantem, kMantem, true);
        ATUALIZA_STATUS(titulo, Estado::Gerado);
    }
}

void TdmGeraBimestral::ATUALIZA_STATUS(const QString& titulo, Estado estado)
{
    confereParada();
    ITelaGeracao& t = telaAtual();
    switch (estado) {
    case Estado::Preenchendo:
        t.adicionaStatus(titulo);
        ALTERA_CONTROLE(QStringLiteral("TEXTO"), Controle::Gerando, titulo);
        t.processaMensagens();
        break;
    case Estado::Incorreto:
    case Estado::NaoGravado:
        t.imagemStatus(static_cast<int>(estado));
        break;
    case Estado::Gerado:
        t.subItemStatus(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        t.imagemStatus(static_cast<int>(estado));
        t.processaMensagens();
        break;
    }
}

void TdmGeraBimestral::ALTERA_CONTROLE(const QString& acao, Controle controle,
                                       const QVariant& valor)
{
    ITelaGeracao& t = telaAtual();
    if (acao == QLatin1String("TEXTO")) {
        // Of the run's controls only the label carries a text.
        if (controle == Controle::Gerando)
            t.textoGerando(valor.toString());
    } else if (acao == QLatin1String("MOSTRAR")) {
        t.mostraControle(controle, valor.toBool());
    }
}

void TdmGeraBimestral::ATUALIZA_GAUGE(Gauge gauge, int posicao, int maximo, bool passo)
{
    confereParada();
    ITelaGeracao& t = telaAtual();
    if (passo) {
        t.setProgresso(gauge, t.progresso(gauge) + 1);
        return;
    }
    if (posicao != kMantem)
        t.setProgresso(gauge, posicao);
    if (maximo != kMantem)
        t.setMaximo(gauge, maximo);
}

void TdmGeraBimestral::carregaTabelaVIZID(TClientDataSet& tabela, const QString& arquivo,
                                          const QString& ordem)
{
    ::carregaTabelaVIZID(tabela, arquivo, ordem);
}

void TdmGeraBimestral::escreveArquivo(const QString& titulo, ds::DataSet& trabalho,
                                      const std::function<LinhaVIZID(const ds::DataSet&)>& linha)
{
    const QString final = nomeArquivoVIZID(CAMINHO_ARQUIVO, BIMESTRE_REF, titulo);
    if (!conjunto_)
        throw std::logic_error("a section file written outside a run");
    ArquivoVIZID arquivo(conjunto_->criaArquivo(final));
    confereNomeArquivoVIZID(arquivo.path());
    arquivos_ << final;
    for (trabalho.first(); !trabalho.eof(); trabalho.next()) {
        confereParada();
        arquivo.escreve(linha(trabalho));
    }
    arquivo.fecha();
    completos_ = arquivos_.size();
}
