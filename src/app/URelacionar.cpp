/*
 * Relates accounts of revenue, deduction or expense to VIZID codes, for the current exercise and
 * the next. The page selected before the first show fixes the mode; FormShow then creates the
 * RelacionamentoContas core, on which the buttons, the context menu and F2 act for the exercise
 * whose tab is active. Each exercise's dataset reaches its grid through a TableModel and a
 * colouring proxy, both rebuilt when the exercise is opened, and atualiza refreshes them after an
 * operation. Leaving a tab or closing the dialog first offers to save pending edits, and a failed
 * save keeps the user where they were.
 */
#include "app/URelacionar.h"

#include "app/UFLista.h"
#include "app/frame/Aparencia.h"
#include "app/frame/BotaoTela.h"
#include "app/frame/ColunasGrade.h"
#include "app/frame/CoresDasLinhas.h"
#include "app/frame/CoresDoModelo.h"
#include "app/frame/DialogoArquivos.h"
#include "app/frame/GradeLista.h"
#include "app/frame/Rolagem.h"
#include "app/frame/UfrmAguardeVista.h"
#include "data/ConfigPaths.h"
#include "platform/dataset/TableModel.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Destinos.h"
#include "platform/text/EditMask.h"
#include "platform/ui/OrdemDeLeitura.h"
#include "vizid/ContextoExercicio.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Ex = ExercicioRelacionamento;

// The grid's colours by the lists' rule: a missing or invalid code is marked and keeps its mark on
// the current row, which is bold. The code shows through the tab's mask; its tooltip gives it as
// stored and says in words what the mark means.
class CoresRelacionamento : public QSortFilterProxyModel
{
public:
    // The core and the grid are held by reference, so both must exist while the grid paints. The
    // mask is a copy and stays fixed until mostra builds another proxy.
    CoresRelacionamento(const RelacionamentoContas& core, const QTableView& grade, QString mascara,
                        QObject* parent)
        : QSortFilterProxyModel(parent), core_(core), grade_(grade), mascara_(std::move(mascara))
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The index counts rows as sorted on screen; the source index gives the record's place in
        // the dataset.
        const QModelIndex origem = mapToSource(index);
        const bool atual = naLinhaAtual(grade_, index);
        // Column 0 holds the VIZID code, the column that mostra titles with [F2].
        const bool codigo = origem.column() == 0;
        switch (role) {
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            // Validity is looked up only for the background of the code column; text colour and
            // font are requested with invalido false.
            const bool invalido =
                role == Qt::BackgroundRole && codigo &&
                core_.validade(origem.data().toString()) != ValidadeCodigo::Valido;
            // The source row is passed, so a record's tone does not depend on where sorting puts
            // it. The code cell is not reported as current here, which lets its mark win over the
            // current-row tone.
            const QVariant cor =
                corDaCelula(kCoresDosRegistros,
                            tomDaCelula(origem.row(), invalido, atual && !codigo), atual, role);
            // An invalid variant means no colour of its own for this role, and the base proxy
            // answers instead.
            if (cor.isValid())
                return cor;
            break;
        }
        case Qt::DisplayRole: {
            const QString valor = origem.data().toString();
            // An empty code, or one without a mask to apply, is shown as it is stored.
            if (codigo && !mascara_.isEmpty() && !valor.isEmpty())
                return text::formataMascara(mascara_, valor);
            break;
        }
        case Qt::ToolTipRole:
            if (codigo)
                return dicaDoCodigo(origem.data().toString());
            break;
        default:
            break;
        }
        return QSortFilterProxyModel::data(index, role);
    }

private:
    // The code as stored, and in words what its colour marks.
    QString dicaDoCodigo(const QString& valor) const
    {
        // A missing code has no value to show, so only the words appear; an invalid one gives the
        // stored value with the explanation on a second line; a valid one gives the value alone.
        switch (core_.validade(valor)) {
        case ValidadeCodigo::Ausente:
            return QStringLiteral("Sem código VIZID");
        case ValidadeCodigo::Invalido:
            return valor + QStringLiteral("\nCódigo inválido: não é uma conta da tabela VIZID");
        case ValidadeCodigo::Valido:
            break;
        }
        return valor;
    }

    const RelacionamentoContas& core_;
    const QTableView& grade_;
    const QString mascara_;
};

// Holds the way the dialog is run, exec() by default, and returns it by reference so
// setExecucaoModal can replace it.
TFRelacionar::ExecucaoModal& execucaoModal()
{
    static TFRelacionar::ExecucaoModal execucao = [](TFRelacionar& janela) {
        return janela.exec();
    };
    return execucao;
}

TFRelacionar::ExecucaoLista& execucaoLista()
{
    static TFRelacionar::ExecucaoLista execucao = [](TFLista& lista) { return lista.exec(); };
    return execucao;
}

GradeLista* novaGrade(QWidget* parent, const char* nome)
{
    auto* grade = new GradeLista(parent, QString::fromLatin1(nome));
    // The current row shows the colours the screen gives it, not the style's highlight.
    pintaPeloModelo(*grade);
    // Clicking a header sorts the proxy, not the dataset, which is why rows are mapped wherever
    // the two meet.
    grade->setSortingEnabled(true);
    // The actions added to the grid become its right-click menu.
    grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    return grade;
}

// Builds one account page with an inner tab for each of the two exercises. It returns the page and
// writes the inner tab widget and both grids into the caller's pointers through the reference
// parameters.
QWidget* pagina(QTabWidget* tipo, const char* nome, const QString& titulo, const char* abas,
                QTabWidget*& exercicios, QTableView*& atual, const char* nomeAtual,
                const char* abaAtual, QTableView*& seguinte, const char* nomeSeguinte,
                const char* abaSeguinte)
{
    auto* folha = new QWidget(tipo);
    folha->setObjectName(QString::fromLatin1(nome));
    exercicios = new QTabWidget(folha);
    exercicios->setObjectName(QString::fromLatin1(abas));
    // destino refers to the caller's pointer, so the assignment in the loop fills atual and then
    // seguinte. The order also sets the tab indexes, 0 for the current exercise and 1 for the
    // next, on which exercicioAtivo relies.
    const struct
    {
        const char* aba;
        const char* grade;
        QTableView*& destino;
        QColor cor;
    } folhas[] = {
        {abaAtual, nomeAtual, atual, QColor(179, 231, 255)},
        {abaSeguinte, nomeSeguinte, seguinte, QColor(193, 255, 193)},
    };
    for (const auto& f : folhas) {
        auto* aba = new QWidget(exercicios);
        aba->setObjectName(QString::fromLatin1(f.aba));
        pintaFundo(*aba, f.cor);
        f.destino = novaGrade(aba, f.grade);
        auto* layout = new QVBoxLayout(aba);
        layout->addWidget(f.destino);
        // The title stays blank until FormShow knows the year.
        exercicios->addTab(aba, QString());
    }
    auto* layout = new QVBoxLayout(folha);
    layout->addWidget(exercicios);
    tipo->addTab(folha, titulo);
    return folha;
}

} // namespace

// relatorios is not owned and may be null, in which case printing creates a preview. No data is
// loaded here: core_ is null until the first show, so slots that can fire earlier test it.
TFRelacionar::TFRelacionar(QWidget* parent, rpt::Destino* relatorios)
    : QDialog(parent), relatorios_(relatorios)
{
    setObjectName(QStringLiteral("FRelacionar"));
    setWindowTitle(QStringLiteral("(TALV - VIZID)"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* conteudo = new QWidget;
    lblTitulo = new QLabel(conteudo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont titulo = lblTitulo->font();
    titulo.setBold(true);
    lblTitulo->setFont(titulo);

    RzPageControlTipo = new QTabWidget(conteudo);
    RzPageControlTipo->setObjectName(QStringLiteral("RzPageControlTipo"));
    // DBGrid1 is the revenue grid of the next exercise, although its name does not follow the
    // others.
    TabSheetReceita = pagina(RzPageControlTipo, "TabSheetReceita", QStringLiteral("Receita"),
                             "RzPageControlR", RzPageControlR, DBGridR_BIM, "DBGridR_BIM",
                             "TabSheetR_BIM", DBGrid1, "DBGrid1", "TabSheetR_ANU");
    TabSheetDespesa = pagina(RzPageControlTipo, "TabSheetDespesa", QStringLiteral("Despesa"),
                             "RzPageControlD", RzPageControlD, DBGridD_BIM, "DBGridD_BIM",
                             "TabSheetD_BIM", DBGridD_ANU, "DBGridD_ANU", "TabSheetD_ANU");
    TabSheetDeduz = pagina(RzPageControlTipo, "TabSheetDeduz", QStringLiteral("Deduções"),
                           "RzPageControlA", RzPageControlA, DBGridDEDUZ, "DBGridDEDUZ",
                           "TabSheetA_BIM", DBGridDEDUZ_ANU, "DBGridDEDUZ_ANU", "TabSheetA_ANU");

    // One pair of actions serves all six grids. Their slots work on the active exercise, which is
    // the one whose grid the user can see and right-click.
    auto* limpaCampo = new QAction(QStringLiteral("Limpar Campo [VIZID]"), this);
    limpaCampo->setObjectName(QStringLiteral("LimparaCampo1"));
    auto* limpaTodos = new QAction(QStringLiteral("Limpar Todos [VIZID]"), this);
    limpaTodos->setObjectName(QStringLiteral("LimparTodosVIZID1"));
    connect(limpaCampo, &QAction::triggered, this, &TFRelacionar::LimparaCampo1Click);
    connect(limpaTodos, &QAction::triggered, this, &TFRelacionar::LimparTodosVIZID1Click);
    for (QTableView* g :
         {DBGridR_BIM, DBGrid1, DBGridD_BIM, DBGridD_ANU, DBGridDEDUZ, DBGridDEDUZ_ANU}) {
        g->addAction(limpaCampo);
        g->addAction(limpaTodos);
        // Every grid here is made by novaGrade.
        static_cast<GradeLista*>(g)->setAoF2([this, g] {
            // Only the grid of the active page and exercise may open the list, because TeclaF2
            // reads the current record of that exercise and not of the grid that got the key.
            if (core_ && g == grade(exercicioAtivo()))
                TeclaF2();
        });
    }
    // The three bars share one slot, which uses sender() to ignore those outside the current mode.
    for (QTabWidget* abas : {RzPageControlR, RzPageControlD, RzPageControlA})
        connect(abas, &QTabWidget::currentChanged, this, &TFRelacionar::trocaExercicio);

    const QString relacionamento = QStringLiteral("\nRelacionamento");
    btnOK = new BotaoTela(QStringLiteral("&Salvar"), conteudo, QStringLiteral("btnOK"));
    btncancelar = new BotaoTela(QStringLiteral("&Fechar"), conteudo, QStringLiteral("btncancelar"));
    BntImprimir = new BotaoTela(QStringLiteral("Imprimir") + relacionamento, conteudo,
                                QStringLiteral("BntImprimir"));
    BntExportar = new BotaoTela(QStringLiteral("Exportar") + relacionamento, conteudo,
                                QStringLiteral("BntExportar"));
    BntImportar = new BotaoTela(QStringLiteral("Importar") + relacionamento, conteudo,
                                QStringLiteral("BntImportar"));
    BitRelacionar = new BotaoTela(QStringLiteral("Executar o Relacionamento Automático"), conteudo,
                                  QStringLiteral("BitRelacionar"));
    connect(BntImprimir, &QPushButton::clicked, this, &TFRelacionar::BntImprimirClick);
    connect(btnOK, &QPushButton::clicked, this, &TFRelacionar::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &TFRelacionar::btncancelarClick);
    connect(BntExportar, &QPushButton::clicked, this, &TFRelacionar::BntExportarClick);
    connect(BntImportar, &QPushButton::clicked, this, &TFRelacionar::BntImportarClick);
    connect(BitRelacionar, &QPushButton::clicked, this, &TFRelacionar::BitRelacionarClick);

    StatusBar1 = new QLabel(conteudo);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::Panel);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BitRelacionar);
    botoes->addStretch(1);
    for (QPushButton* b : {BntImprimir, BntExportar, BntImportar, btnOK, btncancelar})
        botoes->addWidget(b);
    auto* layout = new QVBoxLayout(conteudo);
    layout->addWidget(lblTitulo);
    layout->addWidget(RzPageControlTipo, 1);
    layout->addWidget(new QLabel(QStringLiteral("F2 - Localizar a Conta do VIZID"), conteudo));
    layout->addLayout(botoes);
    layout->addWidget(StatusBar1);

    // A small window scrolls instead of clipping the grid and the buttons.
    colocaEmRolagem(*this, conteudo, QSize(760, 420));
    ui::ordenaTabPelaLeitura(*this);
    resize(900, 560);

    const QString filtro = QStringLiteral("Arquivos de Exportação (*.xml)");
    // A replaceable function, so the file choice can be supplied without a dialog. The filter is
    // captured by value because the function outlives the constructor.
    arquivoExportar = [this, filtro] {
        return escolheArquivo(this, EscolhaArquivo::Gravar,
                              QStringLiteral("Exportar Arquivos de Relacionamento"), QString(),
                              filtro);
    };
    arquivoImportar = [this, filtro] {
        return escolheArquivo(this, EscolhaArquivo::Abrir,
                              QStringLiteral("Importar Arquivos de Relacionamento"), QString(),
                              filtro);
    };
}

TFRelacionar::~TFRelacionar() = default;

// An empty function restores exec(), which undoes an earlier replacement.
void TFRelacionar::setExecucaoModal(ExecucaoModal execucao)
{
    execucaoModal() = execucao ? std::move(execucao)
                               : ExecucaoModal([](TFRelacionar& janela) { return janela.exec(); });
}

// Run the dialog through here rather than by exec(), or a replacement set by setExecucaoModal is
// bypassed.
int TFRelacionar::executa(TFRelacionar& janela)
{
    return execucaoModal()(janela);
}

void TFRelacionar::setExecucaoLista(ExecucaoLista execucao)
{
    execucaoLista() =
        execucao ? std::move(execucao) : ExecucaoLista([](TFLista& lista) { return lista.exec(); });
}

// Worked out from the current page on each call, with revenue as the answer for a page that is
// neither of the other two. The core keeps the mode it was created with, so the page must not
// change after the first show.
ModoRelacionamento TFRelacionar::modo() const
{
    QWidget* atual = RzPageControlTipo->currentWidget();
    if (atual == TabSheetDespesa)
        return ModoRelacionamento::Despesa;
    if (atual == TabSheetDeduz)
        return ModoRelacionamento::Deducao;
    return ModoRelacionamento::Receita;
}

QTabWidget* TFRelacionar::exercicios() const
{
    switch (modo()) {
    case ModoRelacionamento::Despesa:
        return RzPageControlD;
    case ModoRelacionamento::Deducao:
        return RzPageControlA;
    case ModoRelacionamento::Receita:
        break;
    }
    return RzPageControlR;
}

ExercicioRelacionamento TFRelacionar::exercicioAtivo() const
{
    // Index 0, and -1 when no tab is current, both count as the current exercise.
    return exercicios()->currentIndex() == 1 ? Ex::Seguinte : Ex::Atual;
}

QTableView* TFRelacionar::grade(ExercicioRelacionamento exercicio) const
{
    // The rows are picked by the numeric value of ModoRelacionamento, so they must keep its order:
    // Receita, Despesa, Deducao. The columns are the current and the next exercise.
    QTableView* const grades[3][2] = {
        {DBGridR_BIM, DBGrid1}, {DBGridD_BIM, DBGridD_ANU}, {DBGridDEDUZ, DBGridDEDUZ_ANU}};
    return grades[static_cast<int>(modo())][exercicio == Ex::Seguinte ? 1 : 0];
}

// FormShow runs on the first show only, the focus is placed on each one.
void TFRelacionar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mostrado_)
        FormShow();
    focaGrade();
}

void TFRelacionar::focaGrade()
{
    QTableView* g = grade(exercicioAtivo());
    // A grid has no model until mostra runs. Choosing the first row also moves the dataset's
    // record, through the connection made there, so an operation finds a current record.
    if (g->model() && !g->currentIndex().isValid() && g->model()->rowCount() > 0)
        g->setCurrentIndex(g->model()->index(0, 0));
    // On the exercises' bar Left and Right switch the exercise: the keys stay there for the next,
    // also while the wait window of the switch holds them.
    if (focusWidget() != exercicios()->tabBar())
        g->setFocus(Qt::OtherFocusReason);
}

void TFRelacionar::FormShow()
{
    if (mostrado_)
        return;
    // Set before the work starts, so a nested call returns at once.
    mostrado_ = true;
    // The mode is read once here and kept by the core, which calls espera to show and hide the
    // wait window.
    core_ = std::make_unique<RelacionamentoContas>(modo(), [this](bool mostra) { espera(mostra); });
    const ContextoExercicio contexto = atualizaContextoExercicio();
    QTabWidget* abas = exercicios();
    // With contexto.ano 2025 the tabs end in 2025 and 2026; the second is hidden below when the
    // next exercise has no base.
    abas->setTabText(0, QStringLiteral("Bimestral - Exercicio Atual - ") +
                            QString::number(contexto.ano));
    abas->setTabText(1, QStringLiteral("Bimestral - Exercicio Seguinte (Valores Orçados) - ") +
                            QString::number(contexto.ano + 1));
    abas->setTabVisible(1, contexto.existeBaseSeguinte);
    {
        // core_ already exists, so a currentChanged signal would make trocaExercicio open an
        // exercise on its own. The opening is done explicitly below.
        const QSignalBlocker bloqueio(abas);
        abas->setCurrentIndex(0);
    }
    exercicioAnterior_ = 0;
    abreExercicio(Ex::Atual);
    // A failed load does not stop the screen; TeclaF2 tries again when the list is needed.
    // atualiza then redraws the grid with the table in place.
    core_->carregaTabela();
    atualiza();
}

// The core must open the exercise first, because mostra takes the dataset, the code mask and the
// record count from it.
void TFRelacionar::abreExercicio(ExercicioRelacionamento exercicio)
{
    core_->abre(exercicio);
    mostra(exercicio);
}

void TFRelacionar::mostra(ExercicioRelacionamento exercicio)
{
    const int i = exercicio == Ex::Seguinte ? 1 : 0;
    QTableView* g = grade(exercicio);
    auto modelo = std::make_unique<ds::TableModel>(core_->dados(exercicio));
    // Expense has three titled columns; revenue and deduction have four, with FICHA in second
    // place.
    const QStringList titulos =
        modo() == ModoRelacionamento::Despesa
            ? QStringList{QStringLiteral("Código VIZID [F2]"), QStringLiteral("CÓDIGO"),
                          QStringLiteral("DESCRIÇÃO")}
            : QStringList{QStringLiteral("Código VIZID [F2]"), QStringLiteral("FICHA"),
                          QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO")};
    // Stops at the shorter of the two, so a dataset with fewer columns than titles is accepted.
    for (int c = 0; c < titulos.size() && c < modelo->columnCount(); ++c)
        modelo->setHeaderData(c, Qt::Horizontal, titulos.at(c));
    auto* cores = new CoresRelacionamento(*core_, *g, core_->mascaraCodigo(exercicio), g);
    cores->setSourceModel(modelo.get());
    // The view keeps neither the previous proxy nor its selection model.
    QAbstractItemModel* anterior = g->model();
    QItemSelectionModel* selecaoAnterior = g->selectionModel();
    // setModel deletes neither the old model nor the old selection model, so both were saved above
    // and are deleted only once the view has left them. On a first opening they are null and the
    // deletes do nothing.
    g->setModel(cores);
    delete selecaoAnterior;
    delete anterior;
    // Columns past the listed ones (the revenue type) are not shown.
    for (int c = titulos.size(); c < cores->columnCount(); ++c)
        g->setColumnHidden(c, true);
    ajustaColunas(*g);
    // Connected after setModel because that call creates the selection model. The handler carries
    // the grid's row to the record behind it, and repaints the whole viewport since both the row
    // left and the row entered change their look. The raw model pointer is good for as long as the
    // connection, which dies with the selection model on the next opening.
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, g, cores, m = modelo.get()](const QModelIndex& atual) {
                if (atual.isValid())
                    m->setCurrentRow(cores->mapToSource(atual).row());
                g->viewport()->update();
            });
    // Stored last: this frees the exercise's previous TableModel, and the proxy that read from it
    // was deleted above.
    modelos_[i] = std::move(modelo);
    StatusBar1->setText(QString::number(core_->dados(exercicio).recordCount()) +
                        QStringLiteral(" Registro Encontrados..."));
}

void TFRelacionar::atualiza()
{
    const Ex exercicio = exercicioAtivo();
    ds::TableModel* modelo = modelos_[exercicio == Ex::Seguinte ? 1 : 0].get();
    // The active exercise has not been opened yet, so there is nothing to refresh.
    if (!modelo)
        return;
    // Read before the refresh so the same record can be made current again afterwards.
    const int linha = modelo->currentRow();
    modelo->refresh();
    QTableView* g = grade(exercicio);
    // The cast holds because mostra gives the grid a CoresRelacionamento whenever it stores a
    // model.
    auto* cores = static_cast<QSortFilterProxyModel*>(g->model());
    // The saved number is a dataset row; mapping it finds where the present sorting shows it.
    if (linha >= 0)
        g->setCurrentIndex(cores->mapFromSource(modelo->index(linha, 0)));
    g->viewport()->update();
    // Keys go on to the grid after every operation and every message box.
    focaGrade();
}

// True means the exercise may be left: nothing was pending, the user declined to save, or the save
// did not fail. Any answer but Yes counts as declining.
bool TFRelacionar::perguntaPendentes(ExercicioRelacionamento exercicio)
{
    if (!core_->temAlteracoes(exercicio))
        return true;
    if (ui::messageBox(QStringLiteral("Atenção"),
                       QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?"),
                       ui::Icon::Question, ui::Yes | ui::No) != ui::Yes)
        return true;
    return core_->salva(exercicio, false).desfecho != DesfechoRelacionamento::Falhou;
}

// The signal arrives when the bar already shows the new tab, so the exercise being left is known
// only from exercicioAnterior_. Signals from the bars of the other modes, or from before the first
// show, are ignored.
void TFRelacionar::trocaExercicio(int entrada)
{
    if (!core_ || sender() != exercicios())
        return;
    if (!perguntaPendentes(exercicioAnterior_ == 1 ? Ex::Seguinte : Ex::Atual)) {
        // The save asked for failed: back to the tab left, whose edits entering the other tab
        // and coming back would lose.
        {
            // Unblocked, the move back would call this slot again and repeat the question.
            const QSignalBlocker bloqueio(exercicios());
            exercicios()->setCurrentIndex(exercicioAnterior_);
        }
        atualiza();
        return;
    }
    // Updated only once leaving was allowed; until then it must name the tab to go back to.
    exercicioAnterior_ = entrada;
    // Keeps the wait window up to the end of the slot, across whatever waits the core asks for
    // meanwhile; espera counts them.
    const Espera aguarde(core_->avisoEspera());
    abreExercicio(entrada == 1 ? Ex::Seguinte : Ex::Atual);
    focaGrade();
}

void TFRelacionar::TeclaF2()
{
    // The list needs the VIZID table, so a load that failed earlier is tried again here, and F2
    // does nothing if it still fails.
    if (!core_->tabelaCarregada() && !core_->carregaTabela())
        return;
    const Ex exercicio = exercicioAtivo();
    TClientDataSet& cds = core_->dados(exercicio);
    TFLista lista(this);
    lista.Arquivo = ini::IniFile::findCaseInsensitive(getCaminhoBanco(QStringLiteral("TD")),
                                                      core_->arquivoTabela());
    lista.pNome->setText(modo() == ModoRelacionamento::Despesa
                             ? QStringLiteral("Lista de Códigos da Despesa do VIZID")
                             : QStringLiteral("Lista de Códigos da Receita do VIZID"));
    // An empty dataset has no current record to read, so account and name are left blank.
    const QString conta = cds.isEmpty() ? QString() : cds.value(core_->campoConta()).toString();
    const QString nome =
        cds.isEmpty() ? QString()
                      : cds.value(modo() == ModoRelacionamento::Despesa ? QStringLiteral("NOME")
                                                                        : QStringLiteral("NOMRE"))
                            .toString();
    lista.lblStatus->setText(conta + QStringLiteral(" - ") + nome);
    // Fills in the list's starting search. Deductions begin at 49; revenue, and expense in the
    // next exercise, use the first six digits of the account without its dots, so 1.1.1.2.50.00
    // becomes 11125000 and then 111250. Expense in the current exercise leaves the field as the
    // list made it.
    if (modo() == ModoRelacionamento::Deducao)
        lista.edCodigo->setText(QStringLiteral("49"));
    else if (modo() == ModoRelacionamento::Receita || exercicio == Ex::Seguinte)
        lista.edCodigo->setText(QString(conta).remove(QLatin1Char('.')).left(6));
    // Nothing is written when the list was dismissed, when there is no account to receive a code,
    // or when the list has no record to take one from.
    if (execucaoLista()(lista) != QDialog::Accepted || cds.isEmpty() || lista.cdsDados.isEmpty())
        return;
    core_->escolheCodigo(exercicio, lista.cdsDados.value(QStringLiteral("CODIGO")).toString(),
                         lista.cdsDados.value(QStringLiteral("TAG")).toString());
    atualiza();
}

// As in the handlers below, the core changes the dataset behind the grid's model, and atualiza
// brings the change onto the screen and the focus back to the grid.
void TFRelacionar::LimparaCampo1Click()
{
    core_->limpaCampo(exercicioAtivo());
    atualiza();
}

void TFRelacionar::LimparTodosVIZID1Click()
{
    core_->limpaTodos(exercicioAtivo());
    atualiza();
}

void TFRelacionar::BitRelacionarClick()
{
    core_->relacionaAutomatico(exercicioAtivo());
    atualiza();
}

// Saving leaves the dialog open; in this class only reject closes it.
void TFRelacionar::btnOKClick()
{
    core_->salva(exercicioAtivo(), true);
    atualiza();
}

void TFRelacionar::btncancelarClick()
{
    reject();
}

// Asking about the active exercise is enough, because trocaExercicio already settled the other one
// when its tab was left. Before the first show there is no core and the dialog simply closes.
void TFRelacionar::reject()
{
    // Escape, the window's close box and "&Fechar" all come here. A failed save keeps the
    // screen open with its edits.
    if (core_ && !perguntaPendentes(exercicioAtivo())) {
        atualiza();
        return;
    }
    QDialog::reject();
}

// esperas_ counts the open requests. An operation inside another takes it from 0 to 1, which
// creates the window, then to 2, back to 1 and finally to 0, which destroys it. Each true call
// therefore needs a matching false one.
void TFRelacionar::espera(bool mostra)
{
    // Operations inside operations (a save asked for on leaving a tab) share one window.
    if (mostra && esperas_++ == 0) {
        aguarde_ = std::make_unique<TfrmAguardeVista>();
        aguarde_->show();
    } else if (!mostra && --esperas_ == 0) {
        aguarde_.reset();
    }
}

void TFRelacionar::BntImprimirClick()
{
    if (!core_)
        return;
    // Without a destination from the constructor, the first print creates a preview owned by the
    // dialog; later prints reuse it through relatorios_.
    if (!relatorios_) {
        if (!visualizacao_)
            visualizacao_ = std::make_unique<rpt::DestinoVisualizacao>(this);
        relatorios_ = visualizacao_.get();
    }
    core_->imprime(exercicioAtivo(), *relatorios_);
}

// With no chooser installed the core receives an empty file name, and what happens then is its
// decision.
void TFRelacionar::BntExportarClick()
{
    core_->exporta(exercicioAtivo(), arquivoExportar ? arquivoExportar() : QString());
    atualiza();
}

// Importing may change many codes at once, so the refresh afterwards covers the whole grid and
// keeps the current row.
void TFRelacionar::BntImportarClick()
{
    core_->importa(exercicioAtivo(), arquivoImportar ? arquivoImportar() : QString());
    atualiza();
}
