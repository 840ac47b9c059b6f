#pragma once

#include "platform/report/Relatorio.h"
#include "platform/ui/Dialogs.h"
#include "vizid/CadeiaConsulta.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fb {
class Connection;
}

// The kind of accounting record the relation screen edits.
enum class ModoRelacionamento { Receita, Despesa, Deducao };
// The exercise of a tab: the current one (Conexao) or the next one (ConexaoSeg).
enum class ExercicioRelacionamento { Atual, Seguinte };

// How a record's VIZID code stands against the code table of its mode.
enum class ValidadeCodigo {
    Valido,   // the table has a data row of exactly that code; also while no table is loaded
    Invalido, // not in the table, or only as a title row
    Ausente,  // the record has no code
};

enum class DesfechoRelacionamento {
    Feito,        // the operation ran to its end
    SemTabela,    // the mode's code table file is missing (message shown)
    Recusado,     // a code chosen from the list was refused (message shown)
    Salvo,        // the save committed
    Falhou,       // the save was rolled back; the edits stay pending
    ArquivoVazio, // the import file has no rows (message shown)
    NaoGravado,   // the export file could not be written (warning shown, with the reason)
    Nenhum,       // nothing to do: no file given, no current record
};

struct ResultadoRelacionamento
{
    DesfechoRelacionamento desfecho = DesfechoRelacionamento::Nenhum;
    QString erro;                       // a failed save: the database's texts, one per line
    int aplicadas = 0;                  // import: rows that changed a record
    int recusadas = 0;                  // import: the other rows
    QString arquivo;                    // export: the file written
    std::vector<ui::Message> mensagens; // every message shown, in order
};

// Shows the wait window when a long operation begins (true) and takes it away when it ends
// (false).
using AvisoEspera = std::function<void(bool)>;

// Holds the wait window up for one long operation, also when it fails.
class Espera
{
public:
    explicit Espera(const AvisoEspera& aviso) : aviso_(aviso)
    {
        if (aviso_)
            aviso_(true);
    }
    ~Espera()
    {
        if (aviso_)
            aviso_(false);
    }
    Espera(const Espera&) = delete;
    Espera& operator=(const Espera&) = delete;

private:
    const AvisoEspera& aviso_;
};

// One row of a VIZID code table as the relations use it.
struct LinhaTabelaVIZID
{
    QString codigo;
    QString linha;
    QString tag;
};

// The data behind the account relation screen: for one mode, the records of the current and
// the next exercise with their VIZID codes, the mode's code table, and the operations that
// change the codes. Every change stays pending in the tab's client dataset until it is saved.
class RelacionamentoContas
{
public:
    // The long operations (clearing all, the automatic relation, saving, import) run behind
    // the wait window that `espera` shows.
    explicit RelacionamentoContas(ModoRelacionamento modo, AvisoEspera espera = {});
    ~RelacionamentoContas();
    RelacionamentoContas(const RelacionamentoContas&) = delete;
    RelacionamentoContas& operator=(const RelacionamentoContas&) = delete;

    ModoRelacionamento modo() const { return modo_; }
    const AvisoEspera& avisoEspera() const { return espera_; }
    // The name of the mode's code table file in the code-table folder.
    QString arquivoTabela() const;
    // The field that holds the VIZID code, and the record's own code field.
    QString campoCodigo() const;
    QString campoConta() const;

    // The tab's chain; its client dataset lists the records once abre() ran.
    CadeiaConsulta& cadeia(ExercicioRelacionamento exercicio);
    TClientDataSet& dados(ExercicioRelacionamento exercicio) { return cadeia(exercicio).cds; }
    // (Re)reads the tab's records from its database; pending edits are discarded. Database
    // errors propagate.
    void abre(ExercicioRelacionamento exercicio);

    // Loads the mode's code table; false (and the missing-table message) when the file is not
    // there. An unreadable file raises the platform's error.
    bool carregaTabela();
    bool tabelaCarregada() const { return tabelaCarregada_; }
    // The code table in CODIGO order.
    const std::vector<LinhaTabelaVIZID>& tabela() const { return tabela_; }

    ValidadeCodigo validade(const QString& codigo) const;
    // The validity of the current record's code.
    ValidadeCodigo validadeAtual(ExercicioRelacionamento exercicio);

    // Relates every record without a code to the first data row whose code begins with the
    // longest prefix of the record's dot-less code (revenue and expense modes).
    ResultadoRelacionamento relacionaAutomatico(ExercicioRelacionamento exercicio);
    // The code chosen from the list (its CODIGO and TAG) for the current record; revenue and
    // expense also give it to the sub-accounts that have no code.
    ResultadoRelacionamento escolheCodigo(ExercicioRelacionamento exercicio, const QString& codigo,
                                          const QString& tag);
    void limpaCampo(ExercicioRelacionamento exercicio);
    void limpaTodos(ExercicioRelacionamento exercicio);

    // Writes the tab's pending edits in one transaction: every row or none. A row the database
    // refuses is shown with its reason and the edits stay pending. The success box is shown only
    // when mostraSucesso is set and the save committed.
    ResultadoRelacionamento salva(ExercicioRelacionamento exercicio, bool mostraSucesso);
    // The tab has edits not yet saved.
    bool temAlteracoes(ExercicioRelacionamento exercicio);

    // Writes the relations of the tab to the file (".xml" appended when the upper-cased name
    // has no ".XML"), revenue rows with their record's FICHA; an empty name (dialog cancelled)
    // does nothing.
    ResultadoRelacionamento exporta(ExercicioRelacionamento exercicio, const QString& arquivo);
    // Applies the relations of a file written by exporta. Revenue rows are given their records
    // by kind, whatever their order in the file (see atribuiRegistros): the record of the row's
    // FICHA, else a free record of exactly the row's account, else a free record the account
    // begins; a record takes at most one row, so a file imported back restores every record.
    // Expense rows fill the categories below them without a code. Rows that are no relation or
    // find no record are counted refused. An empty name or a missing file does nothing; a file
    // that is not a packet with the two fields raises the platform's error.
    ResultadoRelacionamento importa(ExercicioRelacionamento exercicio, const QString& arquivo);

    // The edit mask the tab's grid shows its codes through; empty: as stored.
    QString mascaraCodigo(ExercicioRelacionamento exercicio) const;
    // The relation report of the tab (revenue and expense; the deduction mode has none): the
    // entity's header and one line per record as the grid shows it, pending edits included.
    std::optional<rpt::Relatorio> relatorio(ExercicioRelacionamento exercicio);
    // Prints the relation report with the print preset; false when the mode has none.
    bool imprime(ExercicioRelacionamento exercicio, rpt::Destino& destino);

private:
    fb::Connection& conexao(ExercicioRelacionamento exercicio) const;
    QString sqlDoModo() const;
    const LinhaTabelaVIZID* linhaDe(const QString& codigo) const;
    void relacionaRegistro(TClientDataSet& cds);
    // Gives the code to the records whose account begins with `conta` and that have none.
    int preencheSubcontas(TClientDataSet& cds, const QString& conta, const QString& codigo);
    // The import of a file's rows into the tab; the rows that changed records and the others
    // are counted into `resultado`.
    void importaReceita(TClientDataSet& cds, ds::ClientDataSet& cdsDADOS,
                        ResultadoRelacionamento& resultado);
    void importaDespesa(TClientDataSet& cds, ds::ClientDataSet& cdsDADOS,
                        ResultadoRelacionamento& resultado);
    void voltaAoRegistro(TClientDataSet& cds, const QVariantList& chave);
    QVariantList chaveAtual(TClientDataSet& cds) const;

    ModoRelacionamento modo_;
    AvisoEspera espera_;
    std::unique_ptr<CadeiaConsulta> atual_;
    std::unique_ptr<CadeiaConsulta> seguinte_;
    std::vector<LinhaTabelaVIZID> tabela_;
    bool tabelaCarregada_ = false;
};
