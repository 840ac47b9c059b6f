/*
 * Runs an editing session in which health expense records are listed, given a fonte STN and saved.
 * abre() fills the report module's dataset, escolheFonte() posts codes into it as pending changes,
 * and salva() writes them through the main data module's connection. fecha() and encerra() decide
 * whether the screen may close; encerra() may call salva() itself, and RegPendenteSalvar tells
 * that save to leave out its success box. Until abre() has run the dataset is not active, and the
 * other operations find no record to work on.
 */
#include "vizid/RelacionamentoFonteSTN.h"

#include "data/BaseDados.h"
#include "vizid/FichasSemFonteSTN.h"
#include "vizid/UdmRelatorios.h"
#include "vizid/UdmVIZID.h"

namespace {

const QString kFonte = QStringLiteral("FONTE_STN");

// The health expense records with their classification, each record whether or not its
// category, resource code and group or binding group and code have a row: the columns of a
// missing row stay empty, so every record the entry checks count can be reached and given its
// fonte here.
QString sqlFichas(const QString& filtro)
{
    // The filter is joined as plain text between the health condition and ORDER BY, so one that is
    // not empty has to start with its own AND and end with a blank. COD_APLICACAO is null when
    // either of its two parts is null, as SQL concatenation gives null for a null operand.
    return QStringLiteral(
               "SELECT DISTINCT D.FICHA, D.fonte_stn, D.EMPRESA, D.SUBFUNCAO, D.funcao, D.TIPO, "
               "D.DOTAC, T.CATEC, T.NOME, D.CODLO, D.CFPRO, "
               "D.VINGRUPO ||'-'|| D.VINCODIGO AS COD_APLICACAO, "
               "VG.VINGRUPONOME, VC.VINCODIGONOME, D.FONINDUSO, D.FONGRUPO, D.FONCODIGO, "
               "FC.FONCODIGODESC, FG.FONGRUPODESC "
               "FROM DESDIS D "
               "LEFT JOIN TABCATEC AS T ON T.CATEC = D.CATEC "
               "LEFT JOIN FONCODIGO AS FC ON FC.FONCODIGO = D.FONCODIGO "
               "LEFT JOIN FONGRUPO AS FG ON FG.FONGRUPO = D.FONGRUPO "
               "LEFT JOIN VINGRUPO AS VG on VG.VINGRUPO = D.VINGRUPO "
               "LEFT JOIN VINCODIGO AS VC on VC.VINGRUPO = D.VINGRUPO and VC.VINCODIGO = "
               "D.VINCODIGO "
               "WHERE ") +
           condicaoFichasSaude() + filtro + QStringLiteral("ORDER BY D.Ficha");
}

void atencao(const QString& texto)
{
    ui::messageBox(QStringLiteral("Atenção"), texto, ui::Icon::Information);
}

} // namespace

bool semFonteSTN(const QVariant& fonte)
{
    // A null value converts to an empty string, so null, empty and blank all pass this one test.
    return fonte.toString().trimmed().isEmpty();
}

// The report module keeps a reference to *destino_, so destino_ has to stay declared before
// FDmRelatorio in the class: members are built in declaration order and destroyed in reverse.
RelacionamentoFonteSTN::RelacionamentoFonteSTN(QString filtro, AvisoEspera espera)
    : filtro_(std::move(filtro)), espera_(std::move(espera)),
      destino_(std::make_unique<rpt::DestinoRegistro>()), FDmVIZID(std::make_unique<TdmVIZID>()),
      FDmRelatorio(std::make_unique<TdmRelatorio>(*destino_))
{
}

// Defined here because the header only forward-declares the two data modules, and unique_ptr needs
// their complete types to delete them.
RelacionamentoFonteSTN::~RelacionamentoFonteSTN() = default;

TClientDataSet& RelacionamentoFonteSTN::cdsFichas()
{
    return FDmRelatorio->cdsFichas;
}

void RelacionamentoFonteSTN::abre()
{
    FDmRelatorio->fichas.abre(sqlFichas(filtro_));
}

QString RelacionamentoFonteSTN::status()
{
    return QString::number(cdsFichas().active() ? cdsFichas().recordCount() : 0) +
           QStringLiteral(" Registros Encontrados...");
}

ResultadoRelacionamento RelacionamentoFonteSTN::F2()
{
    const ui::ScopedMessageLog registro;
    ResultadoRelacionamento resultado;
    TClientDataSet& cds = cdsFichas();
    if (cds.active() && !cds.isEmpty()) {
        // A code picked in this sitting and not saved yet may still be picked again.
        if (semFonteSTN(cds.oldValue(kFonte))) {
            resultado.desfecho = DesfechoRelacionamento::Feito;
        } else {
            atencao(QStringLiteral(
                "Caso necessite alterar a FONTE STN da ficha, faça-o pelo módulo Contas"));
            resultado.desfecho = DesfechoRelacionamento::Recusado;
        }
    }
    resultado.mensagens = registro.messages();
    return resultado;
}

ResultadoRelacionamento RelacionamentoFonteSTN::escolheFonte(const QString& fonte)
{
    ResultadoRelacionamento resultado;
    TClientDataSet& cds = cdsFichas();
    // A fonte already saved is not checked here, so the caller asks F2() first and goes on only
    // when it answers Feito.
    if (!cds.active() || cds.isEmpty() || fonte.isEmpty())
        return resultado;
    cds.edit();
    cds.setValue(kFonte, fonte);
    cds.post();
    resultado.desfecho = DesfechoRelacionamento::Feito;
    return resultado;
}

void RelacionamentoFonteSTN::ordena(const QString& campo)
{
    TClientDataSet& cds = cdsFichas();
    if (!cds.active())
        return;
    cds.setIndexFieldNames(campo);
    cds.first();
}

bool RelacionamentoFonteSTN::temAlteracoes()
{
    TClientDataSet& cds = cdsFichas();
    // An edit begun but not posted is not in the change count yet, hence the test of the state as
    // well.
    return cds.active() && (cds.changeCount() > 0 || cds.state() == ds::DataSetState::Edit);
}

ResultadoRelacionamento RelacionamentoFonteSTN::salva()
{
    const ui::ScopedMessageLog registro;
    const Espera espera(espera_);
    ResultadoRelacionamento resultado;
    TClientDataSet& cds = cdsFichas();
    fb::Connection& conexao = dm->Conexao;
    // Posting first turns an edit still open into a pending change, so that applyUpdates()
    // includes it.
    if (cds.active() &&
        (cds.state() == ds::DataSetState::Edit || cds.state() == ds::DataSetState::Insert))
        cds.post();
    // A transaction already open is reused, and the commit or rollback below then ends it together
    // with whatever else it held.
    if (!conexao.inTransaction())
        conexao.startTransaction();
    int falhas = 0;
    try {
        // The -1 sets no limit on errors, so the remaining changes are still tried after one
        // fails. With five changes of which two fail, falhas is 2, the three that went through are
        // rolled back as well, and both messages are shown.
        if (cds.active() && cds.changeCount() > 0)
            falhas = cds.applyUpdates(-1);
    } catch (...) {
        // The exception goes on to the caller after the rollback; no result is returned in that
        // case.
        if (conexao.inTransaction())
            conexao.rollback();
        throw;
    }
    if (falhas > 0) {
        conexao.rollback();
        QStringList erros;
        for (const ds::UpdateError& e : cds.updateErrors())
            erros << e.message;
        resultado.erro = erros.join(QLatin1Char('\n'));
        resultado.desfecho = DesfechoRelacionamento::Falhou;
        ui::failureBox(QStringLiteral("Atenção"),
                       QStringLiteral("As alterações não foram salvas:\r") +
                           erros.join(QLatin1Char('\r')));
    } else {
        // With nothing pending falhas stays 0, so an empty save also ends here and reports Salvo.
        conexao.commit();
        resultado.desfecho = DesfechoRelacionamento::Salvo;
    }
    if (cds.active())
        cds.first();
    if (resultado.desfecho == DesfechoRelacionamento::Salvo && !RegPendenteSalvar)
        atencao(QStringLiteral("Alteração Salva Com Sucesso [Bimestral - Exercicio Atual]"));
    resultado.mensagens = registro.messages();
    return resultado;
}

ResultadoRelacionamento RelacionamentoFonteSTN::fecha()
{
    TClientDataSet& cds = cdsFichas();
    if (cds.active())
        cds.first();
    if (!filtro_.isEmpty() && cds.active()) {
        // The values shown count, saved or not.
        for (; !cds.eof(); cds.next()) {
            // Returning from inside the loop leaves the cursor on the first record without a
            // fonte: if the second of three is blank, the second becomes the current one.
            if (!semFonteSTN(cds.value(kFonte)))
                continue;
            const ui::ScopedMessageLog registro;
            atencao(QStringLiteral("É obrigatório o preenchimento da FONTE STN para a geração dos "
                                   "Valores do VIZID ") +
                    QString::number(ANO_EXERCICIO) +
                    QStringLiteral(", por favor relacione todas!"));
            ResultadoRelacionamento resultado;
            resultado.desfecho = DesfechoRelacionamento::Recusado;
            resultado.mensagens = registro.messages();
            return resultado;
        }
    }
    return encerra();
}

ResultadoRelacionamento RelacionamentoFonteSTN::encerra()
{
    const ui::ScopedMessageLog registro;
    ResultadoRelacionamento resultado;
    // Feito stands when nothing is pending and also when the user answers No, in which case the
    // edits are not written.
    resultado.desfecho = DesfechoRelacionamento::Feito;
    RegPendenteSalvar = false;
    TClientDataSet& cds = cdsFichas();
    if (cds.active())
        cds.first();
    if (temAlteracoes()) {
        // Only the save this question starts keeps its success box to itself; a later "&Salvar"
        // on the screen kept open says again that it saved, also after a save that raised.
        RegPendenteSalvar = true;
        // The destructor clears the flag on every way out of this block, including an exception
        // from salva(). The object has to be declared before the question so that it outlives the
        // save.
        const struct Limpa
        {
            bool& pendente;
            ~Limpa() { pendente = false; }
        } limpa{RegPendenteSalvar};
        if (ui::messageBox(
                QStringLiteral("Atenção"),
                QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"),
                ui::Icon::Question, ui::Yes | ui::No) == ui::Yes) {
            // A save that failed keeps the screen open with the edits, which closing would lose.
            const ResultadoRelacionamento salvo = salva();
            resultado.erro = salvo.erro;
            if (salvo.desfecho == DesfechoRelacionamento::Falhou)
                resultado.desfecho = DesfechoRelacionamento::Falhou;
        }
    }
    resultado.mensagens = registro.messages();
    return resultado;
}

CorFicha RelacionamentoFonteSTN::cor(int recNo, bool colunaFonte, const QString& fonte,
                                     bool selecionada) const
{
    // The order of the tests matters: the fonte column is never painted as selected, so a missing
    // fonte stays visible on the current row. On selected row 4 without a fonte, that column gives
    // SemFonte and the others Selecionada; once it has a code, the column gives Par.
    if (selecionada && !colunaFonte)
        return CorFicha::Selecionada;
    if (colunaFonte && semFonteSTN(fonte))
        return CorFicha::SemFonte;
    return recNo % 2 != 0 ? CorFicha::Impar : CorFicha::Par;
}
