#pragma once

#include "data/TClientDataSet.h"
#include "pastasaida/PastaSaida.h"
#include "platform/os/StopRequest.h"
#include "vizid/ArquivoVIZID.h"
#include "vizid/AvisosRecuperacao.h"
#include "vizid/CadeiaConsulta.h"
#include "vizid/CargaRestosPorFonte.h"
#include "vizid/FormaCarga.h"
#include "vizid/GeraBimestralSQL.h"
#include "vizid/TelaGeracao.h"
#include "vizid/UdmRelatorios.h"
#include "vizid/UdmVIZID.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fb {
class Connection;
}

// One bimonthly generation of the VIZID declaration: the run reads its parameters, rebuilds the
// work datasets, then runs the ten sections in their order, each a loader that queries the
// accounting database and a writer that fills its work dataset and writes the section's files.
// The screen (or any caller) fills the public fields and calls CALCULA_ARQUIVO; progress goes to
// tela.
class TdmGeraBimestral
{
public:
    using Carga = FormaCarga;

    // Reports printed after a run go to the destination; none: the run prints none. observa: the
    // output folder's test seam, which sees every system call a run makes on the output folder's
    // items (and may answer for it) and the moment after each move into their places.
    explicit TdmGeraBimestral(rpt::Destino* relatorios = nullptr, Carga carga = Carga::Agrupada,
                              pasta_saida::ObservaPasta observa = {});
    ~TdmGeraBimestral();
    TdmGeraBimestral(const TdmGeraBimestral&) = delete;
    TdmGeraBimestral& operator=(const TdmGeraBimestral&) = delete;

    // Filled by the caller before each run.
    ITelaGeracao* tela = nullptr;    // none: the run keeps its progress to itself
    QString DATA_INICIAL;            // "01.01.yyyy"
    QString DATA_FINAL;              // "dd.mm.yyyy", the last day of the bimester
    QString CAMINHO_ARQUIVO;         // output folder
    QString BIMESTRE_REF;            // "2º_Bimestre_"; its first character is the bimester
    bool imprimirRelatorios = false; // print both conference reports after a complete run
    // A signal's request to stop, read between the run's steps: before the files start to
    // replace the previous set the run stops; once they have, it completes the set. None: only
    // a cancelled step stops the run.
    const os::StopRequest* parada = nullptr;
    // What the program already told of its output folders' recoveries (none: every recovery the
    // run finds is told).
    AvisosRecuperacao* avisadas = nullptr;

    // How a run ended: every section written (and the success message shown); a failure shown
    // through the database-error analyser, or with the folder's own message when the output
    // folder refused the run; or a stop by a cancelled connection or an aborted step, after
    // which the user is told that the run stopped and which files it left incomplete.
    enum class Fim { Gerada, Falhou, Interrompida };

    using Estado = ITelaGeracao::Estado;
    using Controle = ITelaGeracao::Controle;
    static constexpr int kMantem = ITelaGeracao::kMantem;

    // The whole run. It reads the exercise's context from the unit globals of UdmVIZID.h, which
    // the caller published for the run.
    Fim CALCULA_ARQUIVO();

    // Two-digit code suffix ("C") or VIZID line number (any other campo) of the fixed line seq of
    // the per-source sections.
    static QString Retorna_codigo_Linha(const QString& campo, int seq);

    // The files the last run put in the output folder, in the order they were written; none
    // when it failed or stopped (the folder then holds what it held before).
    const QStringList& arquivosGerados() const { return arquivos_; }
    // What each of them holds, as the run wrote it (after a run that put them in place).
    const QList<QByteArray>& conteudosGerados() const { return conteudos_; }

    // Every file title a run may write, expense files of every group and subfunction included.
    static QStringList titulosArquivos();

    // VIZID code tables of the sections.
    TClientDataSet cdsXMLReceita;
    TClientDataSet cdsXMLRemuneracao;
    TClientDataSet cdsXMLDespesa;

    // Loader chains.
    CadeiaConsulta receita;
    CadeiaConsulta receitaSEG;
    CadeiaConsulta remuneracao;
    CadeiaConsulta despesa;
    CadeiaConsulta despesaSEG;
    CadeiaConsulta restos;
    CadeiaConsulta dispCaixa;

    // Section accumulators.
    TClientDataSet cdsGeraArquivoRECEITA;
    TClientDataSet cdsGeraArquivoREMUNERACAO;
    TClientDataSet cdsGeraArquivoDESPESA;
    TClientDataSet cdsGeraArquivoRAPCancelados;
    TClientDataSet cdsGeraArquivoRAPNaoCumprido;
    TClientDataSet cdsGeraArquivoDispCaixa;
    TClientDataSet cdsGeraArquivoFonteCons;
    TClientDataSet cdsGeraArquivoRAPInscritos;
    TClientDataSet cdsGeraArquivoRAPPagos;
    TClientDataSet cdsGeraArquivoRAPCancelPres;

    // Line sets of the fixed-line sections.
    TClientDataSet cdsRAPCancelados;
    TClientDataSet cdsRAPNaoCumprido;
    TClientDataSet cdsFonteCons;
    TClientDataSet cdsRAPInscritos;
    TClientDataSet cdsRAPPagos;
    TClientDataSet cdsRAPCancelPres;

private:
    // Run driver.
    void CARREGA_PARAMETROS();
    void GERA_SECOES();
    void geraDespesas();
    void ATUALIZA_STATUS(const QString& titulo, Estado estado);
    // "TEXTO" sets the control's text, "MOSTRAR" its visibility; any other action does nothing.
    void ALTERA_CONTROLE(const QString& acao, Controle controle, const QVariant& valor);
    // The message of a run that stopped before its end.
    void avisaInterrupcao(const QString& causa);
    // Stops the run when a signal asked it to.
    void confereParada() const;
    // Refuses, before any query, a run whose file names would be too long.
    void confereNomesArquivos() const;
    static QStringList titulosReceita();
    static QStringList titulosDespesa();
    static QStringList titulosSecoesFixas();
    void ATUALIZA_GAUGE(ITelaGeracao::Gauge gauge, int posicao, int maximo, bool passo);
    bool sextoBimestre() const;
    ITelaGeracao& telaAtual();
    // The run's period, checked.
    geracaosql::Periodo periodo() const
    {
        return geracaosql::periodo(DATA_INICIAL, DATA_FINAL, ANO_EXERCICIO);
    }

    // Work datasets.
    void PREPARA_TABELAS_TRABALHO();
    void CRIA_TABELAS_TRABALHO();
    void CRIA_TABELA_RECEITA();
    void CRIA_TABELA_REMUNERACAO();
    void CRIA_TABELA_DESPESA();
    void CRIA_TABELA_RAP_CANCELADOS();
    void CRIA_TABELA_RAP_NAO_CUMPRIDO();
    void CRIA_TABELA_DISP_CAIXA();
    void CRIA_TABELA_FONTE_CONS();
    void CRIA_TABELA_RAP_INSCRITOS();
    void CRIA_TABELA_RAP_PAGOS();
    void CRIA_TABELA_RAP_CANCEL_PRES();

    // Revenue sections.
    void CARREGA_RECEITA();
    void CARREGA_REMUNERACAO();
    void GERA_ARQUIVO_RECEITA();
    void GERA_ARQUIVO_REMUNERACAO();

    // Expense sections. The loaded rows are split over the files (resource-source group and
    // subfunction) once: per dataset and file, the row numbers of the file's rows.
    struct ArquivosDespesa
    {
        std::vector<std::vector<int>> exercicio;
        std::vector<std::vector<int>> restos;   // sixth bimester
        std::vector<std::vector<int>> seguinte; // sixth bimester with the next exercise
    };
    // One file's rows of each loaded dataset.
    struct LinhasArquivoDespesa
    {
        const std::vector<int>& exercicio;
        const std::vector<int>& restos;
        const std::vector<int>& seguinte;
    };
    void CARREGA_DESPESA();
    void GERA_DESPESAS_FONTE(const ArquivosDespesa& arquivos, std::size_t grupo,
                             const QString& titulo);
    void GERA_ARQUIVO_DESPESA(const QString& titulo, const QString& subfuncao,
                              const LinhasArquivoDespesa& linhas);

    // Fixed-line sections.
    void CARREGA_RAP_CANCELADOS();
    void CARREGA_RAP_NAO_CUMPRIDO();
    void CARREGA_DISP_CAIXA();
    void CARREGA_FONTE_CONS();
    void CARREGA_RAP_INSCRITOS();
    void CARREGA_RAP_PAGOS();
    void CARREGA_RAP_CANCEL_PRES();
    void poeLinhasPorFonte(ds::DataSet& linhas, const std::vector<restosfonte::Valores>& valores);
    void GERA_ARQUIVO_RAP_CANCELADOS();
    void GERA_ARQUIVO_RAP_NAO_CUMPRIDO();
    void GERA_ARQUIVO_DISP_CAIXA();
    void GERA_ARQUIVO_FONTE_CONS();
    void GERA_ARQUIVO_RAP_INSCRITOS();
    void GERA_ARQUIVO_RAP_PAGOS();
    void GERA_ARQUIVO_RAP_CANCEL_PRES();

    // Loads a VIZID code table of the code-table folder and orders it.
    void carregaTabelaVIZID(TClientDataSet& tabela, const QString& arquivo, const QString& ordem);
    // Writes the section file from the work dataset in its current order, one line per row.
    void escreveArquivo(const QString& titulo, ds::DataSet& trabalho,
                        const std::function<LinhaVIZID(const ds::DataSet&)>& linha);

    // The conference reports of the run's period, after the files are in place.
    void imprimeRelatorios();
    // What of the recovery the run tells: what was not told yet.
    QString avisoDe(const pasta_saida::RecuperacaoPastaSaida& recuperacao);
    // Removes the run's hidden folder, unless files wait in it, and lets the output folder go;
    // what the user must know of a hidden folder that stays, empty when none does.
    QString encerraConjunto();

    std::unique_ptr<TdmVIZID> FDmVIZID;
    rpt::Destino* relatorios_;
    Carga carga_;
    std::unique_ptr<TdmRelatorio> FDmRelatorio; // created on the first print
    int TIPO = 0;
    int TIPO_COMPLEMENTO = 0;
    int I = 0;
    QString PARAMETRO_FONTE;
    QString FILTRO_FUNDO;
    std::optional<int> codigoEmpresaFundo_; // bound to FILTRO_FUNDO's entity parameter
    QStringList arquivos_;
    qsizetype completos_ = 0; // of arquivos_, the first ones written whole and closed
    QList<QByteArray> conteudos_;
    pasta_saida::ObservaPasta observa_;
    std::unique_ptr<pasta_saida::ConjuntoArquivosVIZID> conjunto_; // the running run's files
    TelaGeracaoRegistro semTela_;
};
