#pragma once

#include "data/Helpers.h"
#include "verification/CargaListas.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class TClientDataSet;
class TFDQuery;
namespace ds {
class ClientDataSet;
class DataSet;
class Query;
} // namespace ds
namespace fb {
class Connection;
}

// The code-table loads: the state resource-source tables, the national fonte STN table and the
// sustainable-development goals. They run on the verification object's work connection and
// datasets, which it hands over as an Ambiente.
namespace carga {

// What the loads use of the verification object.
struct Ambiente
{
    // The work connection, attached (with its session prepared) when it was closed.
    std::function<fb::Connection&()> conexao;
    TClientDataSet& cdsAux;      // the work dataset
    TClientDataSet& cdsVerifica; // a second dataset of the same make
    ds::Query& qrx;              // count probes and statements of some states
    TFDQuery& qrxGrava;          // the fonte STN rows, saved in one transaction
    QString& erros;              // the object's error text: this load's failures, in order
    int fdb = -1;                // entity number; negative: no entity filter
    QString mexer;               // the exercise year as text
    QString uf;                  // the entity's state, upper case
    std::function<void()> fechaConexoes;
    // A modal box with one OK button; by default the module's message box.
    std::function<void(const QString&, TipoDialogo)> mensagem;
    // A whole number from 0 to 9999 for the provisional keys of new rows.
    std::function<int()> sorteio;
};

// The writer that a list's rows go through (its row layout is the writer's parameters).
enum class Escritor {
    FonIduso,          // code, description
    FonGrupo,          // code, kind, description
    FonCodigo,         // code, kind, description, binding flag
    FonRo,             // code, description
    VinGrupoVinCodigo, // group, code, code name
    Vinculo,           // group, group name, code name, code, detail
    FonteStn,          // code, name, purpose text (into QrxGrava, saved with its block)
};

// What a block or a guarded piece of work asks before it runs, and after a failure, to tell
// what the next load will do.
struct Sonda
{
    enum class Tipo {
        Nenhuma,  // always runs
        Linhas,   // runs while the statement returns fewer rows than `minimo`
        Contagem, // runs while the count column of the statement, run through Qrx, is 0
        // Runs while one of the statements of `cadeia`, as they stand, returns no row: each is
        // asked only when the one before found a row, so the last decides when all find theirs.
        Cadeia,
    };
    Tipo tipo = Tipo::Nenhuma;
    QString sql{};
    int minimo = 1;
    QString coluna = QStringLiteral("Q"); // Contagem: the count's column
    // Linhas: the statement carries the entity filter even where the block's statements (or,
    // for a guard of sobSonda, the guard's) are taken as they stand.
    bool comFiltro = false;
    QStringList cadeia{};
    // Contagem: what the count counts, as the texts name it; empty: the table's rows.
    QString contados{};

    // A probe whose statement finds the rows that mark the list as loaded.
    static Sonda linhas(const QString& sql, int minimo = 1);
    // The same, its statement followed by the entity filter.
    static Sonda linhasDaEntidade(const QString& sql);
    // A count probe: the list is written while it counts 0.
    static Sonda contagem(const QString& sql, const QString& coluna = QStringLiteral("Q"));
    // A state's own chain of probes, each asked only when the one before found a row.
    static Sonda doEncadeamento(const QStringList& sondas);
    // The table the probe looks in, as its statement names it, for the texts: for a chain, the
    // table of its last probe, which decides once every probe before it found its row.
    QString tabela() const;
    // What the table holds that keeps the next loads from writing the list, for the texts.
    QString achados() const;
};

// How a block reads its table and leaves the work dataset.
struct Leitura
{
    bool semFiltro = false; // statements as they stand, without the entity filter
    bool fechaAoFim = true; // closes the work dataset and clears its index at the end
};

// The readings that many states' blocks share: every entity's rows, with the work dataset closed
// at the end or left open on them for the next block.
constexpr Leitura kTodasAsEntidades{.semFiltro = true};
constexpr Leitura kTodasAsEntidadesAberta{.semFiltro = true, .fechaAoFim = false};

// One list written into one table through the work dataset.
struct Bloco
{
    Escritor escritor = Escritor::FonIduso;
    // The rows are written only when the probe lets them. A Linhas probe or a chain runs in the
    // work dataset, so that a block without a reload writes into its empty result (for a chain,
    // that of the probe that found no row).
    Sonda sonda{};
    // The whole table, loaded when there is no probe or the probe let the rows be written.
    // Empty with a probe of rows or a chain: the rows go into the probe's empty result, so every
    // row offered is appended, and only the rows whose code the table lacks are offered
    // (ausentes).
    QString recarga{};
    // Index field names set after each open ("VINGRUPO;VINCODIGO" for a pair).
    QString indice{};
    // The list's row that the probe looks for (its first text): written after the others, and
    // only when none of them failed, so that a load that stops halfway or has a refused row
    // runs again.
    QString sentinela{};
    // Codes the probe looks for that keep their places in the list, so that their rows take the
    // keys they have always taken: when a row of the block failed, those of them that the block
    // added (the table the probe looks in held none of their rows before it) are deleted again,
    // only the rows the block's scope lacked before, so that the next load finds its probe short
    // and writes the missing rows. For Vinculo the codes are groups, with their default codes.
    // Only the block's own rows count, so it is for a block that no sobSonda guards with others.
    QStringList retiradosSeFalhar{};
    Leitura leitura{};
};

// What became of a block: whether its probe let it run, and whether every row of it was
// stored. As a truth value, the latter.
struct Desfecho
{
    bool correu = false;
    bool inteiro = false;
    operator bool() const { return inteiro; }
};

// One run of a load: the writers, the blocks and the statements that the state sections use.
class Carga
{
public:
    explicit Carga(Ambiente& ambiente) : a_(ambiente) {}

    Ambiente& ambiente() { return a_; }
    // The exercise: Mexer as a whole number (text::ConversionError otherwise).
    int exercicio() const;
    const QString& uf() const { return a_.uf; }
    const QString& mexer() const { return a_.mexer; }

    // The row writers. Each writes one row of the table the work dataset is open on (Vinculo
    // loads it itself) and saves it at once. A failure, or a row the database refuses, sets the
    // error text to "Erro :", the message and the row's code, and the load goes on.
    void UpsertFonIduso(const QString& codigo, const QString& descricao);
    void UpsertFonGrupo(const QString& codigo, const QString& tipo, const QString& descricao);
    void UpsertFonCodigo(const QString& codigo, const QString& tipo, const QString& descricao,
                         const QString& vinculado = {});
    void UpsertFonRo(const QString& codigo, const QString& descricao);
    void UpsertVinGrupoVinCodigo(const QString& grupo, const QString& codigo, const QString& nome);
    void UpsertVinculo(const QString& grupo, const QString& nomeGrupo,
                       const QString& nomeCodigo = {}, const QString& codigo = {},
                       const QString& detalhe = {});
    // One fonte STN row into QrxGrava's cache, open on the whole table and indexed on the code;
    // the block saves the cache in one transaction. An empty purpose text leaves FUNCAO as it
    // is.
    void UpsertFonteStn(const QString& codigo, const QString& nome, const QString& funcao);

    // Writes one row through the writer.
    void escreve(Escritor escritor, const Linha& linha);
    // Writes the rows that hold for the exercise, in order, each stored on its own. The rows
    // whose first text is `sentinela` (when given) mark the list as loaded: they come after all
    // others and only when none of those failed; under a probe (sobSonda) they wait for the end
    // of everything the probe guards.
    void escreve(Escritor escritor, const Lista& lista, const QString& sentinela = {});
    // Runs a block; true when it ran and none of its rows failed. Each row is stored on its own:
    // a refused row is left out and named in the error text, the others are stored.
    // A block that writes into its probe's empty result offers only the rows of ausentes.
    // After a failure the block's probe is asked what the next load does, and the text says it.
    Desfecho bloco(const Bloco& bloco, const Lista& lista);
    // The rows of the list whose code (for VinGrupoVinCodigo the group/code pair) the writer's
    // table does not hold, counted with the entity filter unless semFiltro. Rows appended
    // without looking at the table go through it: a code the table holds keeps its row as it
    // is, instead of coming a second time, which a table that keeps its codes unique refuses
    // on every load, and with it the sentinel that marks the list as loaded. Vinculo rows look
    // themselves up: all stay.
    Lista ausentes(Escritor escritor, const Lista& lista, bool semFiltro = false);
    // Runs the work that one probe guards. Every row is stored on its own; the sentinel rows
    // of its blocks are written at its end, and only when no row before them failed, so that a
    // load with a refused row finds its probe empty next time and writes the missing rows.
    // True when no row failed and no pass was refused. Nested inside another, the outer one
    // decides.
    bool sobSonda(const std::function<void()>& trabalho);
    // The same, run only when `guarda` lets it (statements as they stand), asked in the work
    // dataset: a probe of rows closes it after, a chain leaves it open on its last statement.
    // After a failure the guard is asked what the next load does, and the text says it.
    Desfecho sobSonda(const Sonda& guarda, const std::function<void()>& trabalho);
    // Where a probe of rows or a chain runs: through Qrx, which leaves the work dataset as it
    // is, or in the work dataset, left open on the last statement run and indexed on `indice`.
    // A count always runs through Qrx.
    enum class Onde { Qrx, Trabalho };
    // Whether the probe lets its work run. A probe of rows carries the entity filter unless
    // `semFiltro` and it does not carry the filter itself; the statements of a chain and of a
    // count are taken as they stand.
    bool deixaCorrer(const Sonda& sonda, bool semFiltro, Onde onde = Onde::Qrx,
                     const QString& indice = {});

    // The work dataset: closed, given the statement (followed by the entity filter unless
    // semFiltro) and opened, then indexed on `indice`.
    void abre(const QString& sql, const QString& indice = {}, bool semFiltro = false);
    // Closes the work dataset and clears its index.
    void fecha();
    TClientDataSet& trabalho() { return a_.cdsAux; }

    // The integer column (Q unless named) of a count probe run through Qrx, as it stands.
    int conta(const QString& sql, const QString& coluna = QStringLiteral("Q"));
    // The number of rows of a statement run through Qrx, as it stands.
    int linhas(const QString& sql);
    // The second dataset: closed, given the statement with the entity filter, opened and
    // indexed on `indice`.
    void abreVerifica(const QString& sql, const QString& indice = {});
    // A statement run at once on the work connection, committed by itself.
    void executa(const QString& sql);
    // Deletes the rows of the code table whose code no listed user table uses.
    void purgaCodigos(const QString& tabela, std::initializer_list<const char*> tabelasUsuario);
    // Deletes the application codes that nothing uses: the full form looks in EXTRA, DESCON,
    // RECORC and DESORC; the default-only form deletes only default rows ("S") that EXTRA does
    // not use. Then deletes the groups left without codes. A failure of the codes' delete stops
    // the purge, or, when ignored, is dropped and the groups' delete runs all the same.
    // `poupaPadraoDe` names a group whose default code "000" the delete keeps, with it the group:
    // a row the same load wrote before the purge and means to keep.
    enum class FalhaDaPurga { Interrompe, Ignorada };
    void purgaAplicacoes(bool completa, FalhaDaPurga falha = FalhaDaPurga::Interrompe,
                         const QString& poupaPadraoDe = {});
    void purgaGruposSemCodigo();

    // Runs a state section's work; a failure sets the error text to the message followed by the
    // failure's, shows it in an error box, and the load goes on.
    void comTratamento(const QString& mensagem, const std::function<void()>& trabalho);
    // A box of the given type with one OK button.
    void avisa(const QString& texto, TipoDialogo tipo);
    // Records a failure of a row: "Erro :", the message and, when given, the row's code.
    void registraErro(const QString& mensagem, const QString& linha = {});
    // Puts a failure into the error text: the first of this load replaces an earlier load's
    // text, a later one is added after what is there.
    void anotaErro(const QString& texto);
    // The failures this load recorded so far: rows that failed or were refused, a block's save
    // that was refused, a pass over the stored codes that was refused. Whether some work went
    // through whole is told by this count, never by the error text.
    int falhas() const { return falhas_ + passagensRecusadas_; }
    // Runs the work of one row on the dataset; a failure drops the row being edited, so that
    // the next one starts from the dataset's saved state, and is recorded under the row's name.
    void protegeLinha(ds::DataSet& dados, const QString& linha,
                      const std::function<void()>& trabalho);

    // Appends a row to the work dataset and gives its key field a provisional negative key
    // (-1 to -10000) that no other row of the dataset and no earlier row of this load holds.
    void acrescentaComChave(ds::DataSet& dados, const QString& campoChave);
    // Saves the work dataset's pending rows; a refusal cancels the pending changes and is
    // recorded as a failure of the row named.
    void salva(ds::ClientDataSet& dados, const QString& linha = {});
    // Saves a pass over the stored codes (a normalisation) as salva does. Its refusal counts
    // among the load's failures but keeps no sentinel back: the pass is no row of a list, and a
    // conflict among the stored codes would otherwise keep the list from ever being marked as
    // loaded.
    void salvaPassagem(ds::ClientDataSet& dados);

    // The entity filter after a statement: WHERE when the statement has no WHERE clause of its
    // own, AND otherwise; empty without an entity number.
    QString filtro(const QString& sql) const;

    // The common steps of a row writer on the work dataset: locates the row by the fields and
    // values, edits it or appends one (with a provisional key in `campoChave` when given), lets
    // `preenche` set the fields and saves it; a failure is recorded and the load goes on.
    void grava(const QString& campos, const QVariantList& valores, const QString& campoChave,
               const std::function<void(ds::DataSet&)>& preenche);

private:
    // The probe that decides whether the next load runs the work being written: that of the
    // block, or the guard of the work around it. Its reading, and the rows named as not stored
    // before the work began.
    struct Pergunta
    {
        Sonda sonda;
        bool semFiltro = false;
        qsizetype nomeadasDesde = 0;
    };
    // Makes `nova` the probe of the work being written while it lives, then puts back the one
    // before.
    class PerguntaDurante
    {
    public:
        PerguntaDurante(std::optional<Pergunta>& atual, Pergunta nova)
            : atual_(atual), antes_(std::exchange(atual, std::move(nova)))
        {
        }
        ~PerguntaDurante() { atual_ = std::move(antes_); }
        PerguntaDurante(const PerguntaDurante&) = delete;
        PerguntaDurante& operator=(const PerguntaDurante&) = delete;

    private:
        std::optional<Pergunta>& atual_;
        std::optional<Pergunta> antes_;
    };
    // Sentinel rows kept back until the end of the work under a probe, with the statement and
    // index of the work dataset they are written into (none for Vinculo, which loads its own),
    // and the probe of the work they belong to.
    struct Sentinelas
    {
        Escritor escritor;
        Lista linhas;
        QString sql;
        QString indice;
        bool fecha = false; // closes the work dataset after them
        std::optional<Pergunta> pergunta{};
    };

    // One of a block's withdrawable codes, and whether the block's scope held each of the rows
    // its writer writes for it before the block ran.
    struct Retiravel
    {
        QString codigo;
        std::vector<bool> havia;
    };
    // What a withdrawal did: the codes whose rows are gone, and the text of those it could not
    // take out whole.
    struct Retirada
    {
        QStringList retirados;
        QString recusas;
    };

    int chaveProvisoria(ds::DataSet& dados, const QString& campoChave);
    // Runs the work that `guarda` let run; after a failure the guard is asked what the next
    // load does.
    Desfecho correSob(const Sonda& guarda, const std::function<void()>& trabalho);
    // Counts, or deletes, the rows of one table of one of the block's withdrawable codes.
    qint64 linhasRetiraveis(const Bloco& bloco, std::size_t tabela, const QString& codigo,
                            bool apaga);
    // The block's withdrawable codes with the rows the block's scope holds of each.
    std::vector<Retiravel> retiraveis(const Bloco& bloco);
    // Deletes again the rows of the codes that the block added, those its scope did not hold.
    Retirada retira(const Bloco& bloco, const std::vector<Retiravel>& retiraveis);
    // True when rows of the sentinel were among the list's: they tell what the next load does.
    bool escreve(Escritor escritor, const Lista& lista, const QString& sentinela, bool fecha);
    // Writes the sentinel rows when no row failed since `falhasAntes`, else keeps them back.
    // Either way, when a row is missing the error text says what the next load does, as the
    // probe of the work they belong to answers (a sentinel the table held already keeps nothing
    // back); work under no probe of the load's tries again.
    void escreveSentinelas(const Sentinelas& sentinelas, int falhasAntes, bool reabre);
    // Says what the next load does with the rows that the work under `pergunta` left out.
    void registraProximaCarga(const std::optional<Pergunta>& pergunta, const QString& ate);
    // Says in the error text what the next load does with the rows left out: it tries them
    // again (`corre`, with `ate` saying what waits meanwhile), or it does not, because the
    // probe looking in `tabela` finds what marks the list as loaded, and the rows named since
    // `nomeadasDesde` (with `retirados`) stay missing until they are entered by hand.
    void registraProximaCarga(bool corre, const QString& ate, const Sonda& sonda = {},
                              qsizetype nomeadasDesde = 0, const QStringList& retirados = {});

    Ambiente& a_;
    std::set<int> chavesDadas_;
    // Rows of this load that failed or were refused; a list's sentinel waits for them.
    int falhas_ = 0;
    // Passes over the stored codes that the database refused; they keep no sentinel back.
    int passagensRecusadas_ = 0;
    // Whether this load has put a failure into the error text, and the rows it named as not
    // stored, in order.
    bool anotou_ = false;
    QStringList naoGravadas_;
    // Whether a text about the next load was written since the work under a guard began.
    bool disseProxima_ = false;
    // The probe of the block or guarded work that is being written.
    std::optional<Pergunta> pergunta_;
    // The work under a probe that is running: the failures before it and its sentinel rows.
    bool sobSonda_ = false;
    std::vector<Sentinelas> adiadas_;
};

// Closes the work dataset and clears its index when the scope ends, also after a failure.
class FechaAoSair
{
public:
    explicit FechaAoSair(Carga& carga) : carga_(carga) {}
    ~FechaAoSair();
    FechaAoSair(const FechaAoSair&) = delete;
    FechaAoSair& operator=(const FechaAoSair&) = delete;

private:
    Carga& carga_;
};

// Sets a text column; an empty text leaves the stored text of an edited row as it is, so a list
// whose description is not known yet does not wipe the one the table holds.
void poeTexto(ds::DataSet& dados, const QString& campo, const QString& texto);

// The three-digit form of an application group or code: its integer value zero-padded to at
// least three digits ("7" -> "007", "1234" stays). text::ConversionError when not a number.
QString tresDigitos(const QString& codigo);

} // namespace carga
