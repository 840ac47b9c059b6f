/*
 * Relates account records of the current and the next exercise to codes of a table read from an
 * XML file, for one of three kinds of record. A per-mode row of constants supplies field names,
 * target table, keys and sort order, so the same methods serve all modes. Records are read by abre
 * into a client dataset per exercise, and edits are posted there, by hand or by prefix matching
 * against the loaded code table. They reach the database only through salva, which runs one
 * transaction on that exercise's connection. The automatic relation, the choice of a code and the
 * save collect the messages they show into their result.
 */
#include "vizid/RelacionamentoContas.h"

#include "data/BaseDados.h"
#include "data/ConfigPaths.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/ini/IniFile.h"
#include "vizid/UdmVIZID.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// What each mode lists and writes.
struct DadosModo
{
    const char* nome;    // suffix of the chain's names
    const char* codigo;  // the field holding the VIZID code
    const char* conta;   // the record's own code
    const char* tabela;  // the table written
    // Serves twice: as the WHERE key of a saved row, and as the locate key that brings the cursor
    // back after a scan. Its fields must therefore be in the mode's query and single out one
    // record.
    const char* chave;   // the fields that identify a row, ";"-separated
    const char* ordem;   // the in-memory order; empty: as queried
    const char* arquivo; // the code table file
    // These come from a joined table or an expression, or are simply not to be changed: NOMRE and
    // TIPO belong to RECTAB, not to the RECDIS table that is updated, and the expense NOME is an
    // UPPER() result.
    const char* fixos;   // the fields no save writes or compares, ";"-separated
};

// Indexed by the numeric value of ModoRelacionamento, so the rows must keep the order of that
// enum: Receita, Despesa, Deducao.
constexpr DadosModo kModos[] = {
    {"RECEITA", "CONTA_VIZID_2016", "CODRE", "RECDIS", "FICHA", "CODRE", "VIZID_RECEITA_2024.XML",
     "CODRE;NOMRE;TIPO"},
    {"DESPESA", "CONTA_VIZID_2016", "CATEC", "TABCATEC", "CATEC", "", "VIZID_DESPESA_2023.XML",
     "NOME"},
    {"DEDUZ", "CONTA_VIZID", "CODRE_REF", "RECORC_DEDUCOES", "FICHA;CODRE_REF", "CODRE_REF",
     "VIZID_RECEITA_2016.XML", "NOMRE"},
};

// Picks the mode's row by the enum's value, without a range check: a new mode needs its row in
// kModos before anything is constructed with it.
const DadosModo& dadosDe(ModoRelacionamento modo)
{
    return kModos[static_cast<int>(modo)];
}

QString texto(const char* s)
{
    return QString::fromLatin1(s);
}

// Ends in "AND " and is not a complete statement by itself; sqlDoModo appends the account filter
// that closes it.
const QString kSqlReceita = QStringLiteral(
    "SELECT    R.CONTA_VIZID_2016,    R.FICHA,    R.CODRE,    RECTAB.NOMRE,    RECTAB.TIPO FROM "
    "RECDIS R  INNER JOIN RECTAB ON RECTAB.CODRE=R.CODRE WHERE (COALESCE(R.EXTRA, 'N') = 'N') "
    "AND ");

// Deductions of budgetary revenue records whose reference revenue is a 9510 code.
const QString kSqlDeducao =
    QStringLiteral("SELECT D.CONTA_VIZID, D.FICHA, D.CODRE_REF, T.NOMRE FROM RECORC_DEDUCOES D"
                   " INNER JOIN RECDIS R ON R.FICHA = D.FICHA"
                   " LEFT JOIN RECTAB T ON T.CODRE = D.CODRE"
                   " WHERE (COALESCE(R.EXTRA, 'N') = 'N') AND (D.CODRE_REF LIKE '9510%')");

void plana(const QString& mensagem)
{
    ui::messageBox(QString(), mensagem, ui::Icon::None);
}

void atencao(const QString& mensagem)
{
    ui::messageBox(QStringLiteral("Atenção"), mensagem, ui::Icon::Information);
}

// A title row has no tag; data rows carry one such as "#C3".
bool linhaDeDados(const LinhaTabelaVIZID& l)
{
    return l.tag.startsWith(QLatin1Char('#'));
}

// A null field reads as an empty string, so a record whose code was cleared with a null and one
// that holds an empty text both count as having no code.
QString valorTexto(const TClientDataSet& cds, const QString& campo)
{
    return cds.value(campo).toString();
}

} // namespace

// Builds one query chain per exercise, alike except for the connection and the "_S" suffix that
// tells the second one's names apart. Nothing is read from the database until abre runs.
RelacionamentoContas::RelacionamentoContas(ModoRelacionamento modo, AvisoEspera espera)
    : modo_(modo), espera_(std::move(espera))
{
    const DadosModo& d = dadosDe(modo);
    const QString nome = texto(d.nome);
    atual_ = std::make_unique<CadeiaConsulta>(&dm->Conexao, nome);
    seguinte_ = std::make_unique<CadeiaConsulta>(&dm->ConexaoSeg, nome + QStringLiteral("_S"));
    for (CadeiaConsulta* c : {atual_.get(), seguinte_.get()}) {
        c->cds.setReadOnly(false);
        // Rows are neither inserted nor deleted here.
        c->cds.events().beforeInsert = [](ds::DataSet&) { throw ds::Abort(); };
        c->dsp.setUpdateTableName(texto(d.tabela));
        // A saved change writes the code column of the row with the same key, nothing else.
        const QStringList chave = texto(d.chave).split(QLatin1Char(';'));
        const QStringList fixos = texto(d.fixos).split(QLatin1Char(';'));
        const QString codigo = texto(d.codigo);
        // The lists are captured by value because the callback runs at save time, long after this
        // loop's locals are gone. Only key fields go into the WHERE clause, so the code's earlier
        // value is not compared when the row is written.
        c->dsp.setBeforeUpdateRecord([chave, fixos, codigo](ds::UpdateRecord& r) {
            for (const QString& campo : chave)
                r.setProviderFlags(campo, ds::InKey | ds::InWhere);
            for (const QString& campo : fixos)
                r.setProviderFlags(campo, ds::NoProviderFlags);
            // Set last, so the code column ends up as a written field whatever the two lists above
            // contain.
            r.setProviderFlags(codigo, ds::InUpdate);
        });
    }
}

RelacionamentoContas::~RelacionamentoContas() = default;

QString RelacionamentoContas::arquivoTabela() const
{
    return texto(dadosDe(modo_).arquivo);
}

QString RelacionamentoContas::campoCodigo() const
{
    return texto(dadosDe(modo_).codigo);
}

QString RelacionamentoContas::campoConta() const
{
    return texto(dadosDe(modo_).conta);
}

CadeiaConsulta& RelacionamentoContas::cadeia(ExercicioRelacionamento exercicio)
{
    return exercicio == ExercicioRelacionamento::Atual ? *atual_ : *seguinte_;
}

fb::Connection& RelacionamentoContas::conexao(ExercicioRelacionamento exercicio) const
{
    // The cast gives both branches the common base type, which lets the conditional yield a
    // reference to the connection itself.
    return exercicio == ExercicioRelacionamento::Atual ? static_cast<fb::Connection&>(dm->Conexao)
                                                       : dm->ConexaoSeg;
}

QString RelacionamentoContas::sqlDoModo() const
{
    switch (modo_) {
    case ModoRelacionamento::Receita:
        return kSqlReceita + FILTRO_CODRE;
    case ModoRelacionamento::Despesa:
        // Sorted by the query, which is why the expense row of kModos has an empty in-memory
        // order; the other two modes are sorted by the dataset's index instead.
        return QStringLiteral("SELECT T.CONTA_VIZID_2016, T.CATEC, UPPER(T.NOME) AS NOME") +
               origemDespesaSaude() + QStringLiteral(" ORDER BY T.CATEC");
    case ModoRelacionamento::Deducao:
        return kSqlDeducao;
    }
    return {};
}

void RelacionamentoContas::abre(ExercicioRelacionamento exercicio)
{
    CadeiaConsulta& c = cadeia(exercicio);
    // Closing first drops the loaded rows along with their pending edits, and lets the sort order
    // be set before the new rows arrive.
    c.cds.close();
    c.cds.setIndexFieldNames(texto(dadosDe(modo_).ordem));
    c.abre(sqlDoModo());
}

// Reads the whole table into a local vector and replaces tabela_ only at the end. A missing file,
// or an exception while reading, leaves an earlier table and its loaded flag as they were.
bool RelacionamentoContas::carregaTabela()
{
    const QString caminho =
        ini::IniFile::findCaseInsensitive(getCaminhoBanco(QStringLiteral("TD")), arquivoTabela());
    if (!QFileInfo(caminho).isFile()) {
        plana(mensagemTabelaAusente(caminho));
        return false;
    }
    TClientDataSet xml;
    xml.loadFromFile(caminho);
    // The order matters beyond display: linhaDe does a binary search over these rows, and
    // relacionaRegistro takes the first match, so both rely on ascending CODIGO.
    xml.setIndexFieldNames(QStringLiteral("CODIGO"));
    std::vector<LinhaTabelaVIZID> linhas;
    for (xml.first(); !xml.eof(); xml.next())
        linhas.push_back({valorTexto(xml, QStringLiteral("CODIGO")),
                          valorTexto(xml, QStringLiteral("LINHA")),
                          valorTexto(xml, QStringLiteral("TAG"))});
    tabela_ = std::move(linhas);
    tabelaCarregada_ = true;
    return true;
}

// Binary search for an exact code. With codes 11, 112 and 12, a search for 111 stops at 112, which
// differs, so the result is null. The pointer refers into tabela_ and is valid only until the
// table is loaded again.
const LinhaTabelaVIZID* RelacionamentoContas::linhaDe(const QString& codigo) const
{
    const auto it =
        std::lower_bound(tabela_.begin(), tabela_.end(), codigo,
                         [](const LinhaTabelaVIZID& l, const QString& c) { return l.codigo < c; });
    return it != tabela_.end() && it->codigo == codigo ? &*it : nullptr;
}

ValidadeCodigo RelacionamentoContas::validade(const QString& codigo) const
{
    if (codigo.isEmpty())
        return ValidadeCodigo::Ausente;
    // Without a table there is nothing to check against, so a code that is present is not reported
    // as wrong.
    if (!tabelaCarregada_)
        return ValidadeCodigo::Valido;
    const LinhaTabelaVIZID* l = linhaDe(codigo);
    return l && linhaDeDados(*l) ? ValidadeCodigo::Valido : ValidadeCodigo::Invalido;
}

ValidadeCodigo RelacionamentoContas::validadeAtual(ExercicioRelacionamento exercicio)
{
    TClientDataSet& cds = dados(exercicio);
    if (!cds.active() || cds.isEmpty())
        return ValidadeCodigo::Ausente;
    return validade(valorTexto(cds, campoCodigo()));
}

// Takes the key values in the order of the mode's key fields, as voltaAoRegistro needs them: two
// values for deductions (FICHA, CODRE_REF), one for the other modes.
QVariantList RelacionamentoContas::chaveAtual(TClientDataSet& cds) const
{
    QVariantList chave;
    for (const QString& campo : texto(dadosDe(modo_).chave).split(QLatin1Char(';')))
        chave << cds.value(campo);
    return chave;
}

void RelacionamentoContas::voltaAoRegistro(TClientDataSet& cds, const QVariantList& chave)
{
    cds.locate(texto(dadosDe(modo_).chave), chave);
}

// Tries the record's whole dot-less account, then drops one character from the end at a time until
// some data row's code begins with what is left. Account 1.1.2 is tried as 112, 11 and 1. A record
// that already has a code is left alone, and one with no match stays without.
void RelacionamentoContas::relacionaRegistro(TClientDataSet& cds)
{
    const QString codigo = campoCodigo();
    if (!valorTexto(cds, codigo).isEmpty())
        return;
    // Revenue records whose TIPO is S are passed over and keep an empty code.
    if (modo_ == ModoRelacionamento::Receita &&
        valorTexto(cds, QStringLiteral("TIPO")) == QStringLiteral("S"))
        return;
    const QString chave = valorTexto(cds, campoConta()).remove(QLatin1Char('.'));
    // Revenue tries every prefix down to one character; expense tries nine at most.
    const int tentativas =
        modo_ == ModoRelacionamento::Despesa ? 9 : static_cast<int>(chave.size());
    // For expense, a 12-character account is tried at lengths 12 down to 4; an 8-character one
    // runs out of characters before the ninth attempt and ends at the length check.
    for (int k = 0; k < tentativas; ++k) {
        // An empty prefix would take any row at all.
        const int comprimento = static_cast<int>(chave.size()) - k;
        if (comprimento <= 0)
            return;
        const QString prefixo = chave.left(comprimento);
        // The table is in code order, so the lowest matching code wins. Title rows are skipped
        // even when their code fits, and the search goes on to the data rows after them.
        for (const LinhaTabelaVIZID& l : tabela_) {
            if (!l.codigo.startsWith(prefixo) || !linhaDeDados(l))
                continue;
            if (modo_ == ModoRelacionamento::Despesa && l.linha == QStringLiteral("N"))
                continue;
            cds.edit();
            cds.setValue(codigo, l.codigo);
            cds.post();
            return;
        }
    }
}

ResultadoRelacionamento RelacionamentoContas::relacionaAutomatico(ExercicioRelacionamento exercicio)
{
    // Declared before the table is loaded so that the missing-table message is collected too.
    const ui::ScopedMessageLog registro;
    ResultadoRelacionamento resultado;
    if (!carregaTabela()) {
        resultado.desfecho = DesfechoRelacionamento::SemTabela;
    } else {
        if (modo_ == ModoRelacionamento::Receita)
            plana(QStringLiteral("Após o Relacionamento Automático ser feito,\r"
                                 "favor verificar se o mesmo foi feito corretamente !\r"
                                 "Utilize a impressão do Relacionamento para uma melhor "
                                 "visualização"));
        {
            // The inner block ends the wait window before the success message is shown, and also
            // takes it down if a record raises an error.
            const Espera espera(espera_);
            TClientDataSet& cds = dados(exercicio);
            // Posting a code does not move the row within the sort order, since no mode sorts by
            // the code field; the walk therefore meets each record once.
            for (cds.first(); !cds.eof(); cds.next())
                relacionaRegistro(cds);
            cds.first();
        }
        plana(QStringLiteral("Relacionamento Automático Executado com Sucesso!"));
        resultado.desfecho = DesfechoRelacionamento::Feito;
    }
    resultado.mensagens = registro.messages();
    return resultado;
}

// Walks the whole dataset and leaves the cursor past the last record, so a caller that cares about
// the current record must save its key first. Accounts are compared as stored, dots included, and
// records that already have a code keep it.
int RelacionamentoContas::preencheSubcontas(TClientDataSet& cds, const QString& conta,
                                            const QString& codigo)
{
    const QString campo = campoCodigo();
    int alterados = 0;
    for (cds.first(); !cds.eof(); cds.next()) {
        if (!valorTexto(cds, campoConta()).startsWith(conta) || !valorTexto(cds, campo).isEmpty())
            continue;
        cds.edit();
        cds.setValue(campo, codigo);
        cds.post();
        ++alterados;
    }
    return alterados;
}

// Checks the choice, posts it to the current record and, outside the deduction mode, spreads it to
// the accounts that begin with the same text. With no current record the outcome stays Nenhum and
// nothing is shown.
ResultadoRelacionamento RelacionamentoContas::escolheCodigo(ExercicioRelacionamento exercicio,
                                                            const QString& codigo,
                                                            const QString& tag)
{
    const ui::ScopedMessageLog registro;
    ResultadoRelacionamento resultado;
    TClientDataSet& cds = dados(exercicio);
    if (!cds.active() || cds.isEmpty()) {
        resultado.mensagens = registro.messages();
        return resultado;
    }
    if (tag.isEmpty()) {
        atencao(QStringLiteral("A Conta Relacionada Não Pode Ser Título!"));
        // A deduction accepts only codes that begin with 49; the title check comes first, so a
        // title row is refused as such in each mode.
        resultado.desfecho = DesfechoRelacionamento::Recusado;
    } else if (modo_ == ModoRelacionamento::Deducao && !codigo.startsWith(QStringLiteral("49"))) {
        atencao(QStringLiteral("A Conta Relacionada Não é um Conta de Dedução!"));
        resultado.desfecho = DesfechoRelacionamento::Recusado;
    } else {
        cds.edit();
        cds.setValue(campoCodigo(), codigo);
        cds.post();
        if (modo_ != ModoRelacionamento::Deducao) {
            // The key is taken before the fill moves the cursor. The chosen record already has its
            // code by now, so the fill does not touch it again.
            const QVariantList chave = chaveAtual(cds);
            const QString conta = valorTexto(cds, campoConta());
            preencheSubcontas(cds, conta, codigo);
            voltaAoRegistro(cds, chave);
        }
        resultado.desfecho = DesfechoRelacionamento::Feito;
    }
    resultado.mensagens = registro.messages();
    return resultado;
}

void RelacionamentoContas::limpaCampo(ExercicioRelacionamento exercicio)
{
    TClientDataSet& cds = dados(exercicio);
    if (!cds.active() || cds.isEmpty())
        return;
    cds.edit();
    // An empty QVariant stores null, which validade then reports as Ausente.
    cds.setValue(campoCodigo(), QVariant());
    cds.post();
}

void RelacionamentoContas::limpaTodos(ExercicioRelacionamento exercicio)
{
    TClientDataSet& cds = dados(exercicio);
    if (!cds.active() || cds.isEmpty())
        return;
    const Espera espera(espera_);
    for (cds.first(); !cds.eof(); cds.next()) {
        cds.edit();
        cds.setValue(campoCodigo(), QVariant());
        cds.post();
    }
    cds.first();
}

bool RelacionamentoContas::temAlteracoes(ExercicioRelacionamento exercicio)
{
    TClientDataSet& cds = dados(exercicio);
    // The change count covers posted edits; the state check adds a row that is still being edited
    // and has not been posted.
    return cds.active() && (cds.changeCount() > 0 || cds.state() == ds::DataSetState::Edit);
}

// Sends the pending changes to the database and commits only when no row failed. A transaction
// already open on the connection is joined, not nested, so the commit or rollback here ends that
// one as well. An inactive dataset has nothing to send and ends as Salvo.
ResultadoRelacionamento RelacionamentoContas::salva(ExercicioRelacionamento exercicio,
                                                    bool mostraSucesso)
{
    const ui::ScopedMessageLog registro;
    const Espera espera(espera_);
    ResultadoRelacionamento resultado;
    TClientDataSet& cds = dados(exercicio);
    fb::Connection& c = conexao(exercicio);
    // A row still being edited is posted first, so that its change is among those sent.
    if (cds.active() &&
        (cds.state() == ds::DataSetState::Edit || cds.state() == ds::DataSetState::Insert))
        cds.post();
    if (!c.inTransaction())
        c.startTransaction();
    int falhas = 0;
    try {
        // The limit of -1 means no maximum of errors: the remaining rows are still tried after a
        // refusal, so the user gets the reasons for all refused rows at once.
        falhas = cds.active() ? cds.applyUpdates(-1) : 0;
    } catch (...) {
        // The transaction may already have ended when the exception arrives, hence the check. The
        // rethrow hands the original error to the caller, and no result is returned.
        if (c.inTransaction())
            c.rollback();
        throw;
    }
    if (falhas > 0) {
        // The rows already written go back too: the database keeps none of the save.
        c.rollback();
        // Every tab tells the user each row's database reason.
        QStringList erros;
        for (const ds::UpdateError& e : cds.updateErrors()) {
            erros << e.message;
            plana(e.message);
        }
        resultado.erro = erros.join(QLatin1Char('\n'));
        resultado.desfecho = DesfechoRelacionamento::Falhou;
    } else {
        c.commit();
        resultado.desfecho = DesfechoRelacionamento::Salvo;
    }
    if (cds.active())
        cds.first();
    if (resultado.desfecho == DesfechoRelacionamento::Salvo && mostraSucesso)
        atencao(exercicio == ExercicioRelacionamento::Atual
                    ? QStringLiteral("Alteração Salva Com Sucesso [Bimestral/Anual - "
                                     "Exercicio Atual]")
                    : QStringLiteral("Alteração Salva Com Sucesso [Anual - Exercicio "
                                     "Seguinte]"));
    // Copied last so that the success box is among the messages returned.
    resultado.mensagens = registro.messages();
    return resultado;
}
