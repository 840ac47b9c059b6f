/*
 * Lets the user pick a two-month period and a revenue or expense report, then has the data module
 * produce it. Both output buttons meet in pede, which first points a shared relay destination at
 * the preview or the PDF target and then sends the request. The data module knows only that relay,
 * so one module serves both buttons. A request without a period brings the focus back to the
 * period list.
 */
#include "app/URelatorio.h"

#include "app/frame/BotaoTela.h"
#include "app/frame/FaixaTitulo.h"
#include "app/frame/UfrmAguardeVista.h"
#include "platform/report/Destinos.h"
#include "platform/ui/OrdemDeLeitura.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The order carries meaning: pede sends the list position plus one as the period number, so
// entries must stay in calendar order.
constexpr const char* kBimestres[] = {
    "1º Bimestre (Janeiro -  Fevereiro)", "2º Bimestre (Março - Abril)",
    "3º Bimestre (Maio - Junho)",         "4º Bimestre (Julho - Agosto)",
    "5º Bimestre (Setembro - Outubro)",   "6º Bimestre (Novembro - Dezembro)",
};

int execucaoPadrao(TfrmRelatorio& janela)
{
    return janela.exec();
}

TfrmRelatorio::ExecucaoModal& execucaoModal()
{
    static TfrmRelatorio::ExecucaoModal execucao = &execucaoPadrao;
    return execucao;
}

// Returns the pointer it was given, so a widget can be created, named and stored in one
// expression.
template <typename T> T* nomeado(T* objeto, const char* nome)
{
    objeto->setObjectName(QString::fromLatin1(nome));
    return objeto;
}

} // namespace

// The reports of the data module go where the button pressed sends them.
class TfrmRelatorio::DestinoDoBotao : public rpt::Destino
{
public:
    // With no target set, the report is dropped silently; pede sets one before each request.
    void imprime(const rpt::Relatorio& relatorio) override
    {
        if (atual)
            atual->imprime(relatorio);
    }
    rpt::Destino* atual = nullptr;
};

// A null destination is replaced by one the dialog creates and owns. A destination passed in is
// kept as a plain pointer, so the caller must keep it alive as long as the dialog.
TfrmRelatorio::TfrmRelatorio(QWidget* parent, rpt::Destino* destino, rpt::Destino* destinoPdf)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmRelatorio"));
    setWindowTitle(QStringLiteral("Relatórios"));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(faixaDeTitulo(this, QStringLiteral("pnlTitulo"),
                                    QStringLiteral("..:: VIZID ::.."), 36, kFaixaVerdeAgua));

    auto* grupoBimestre = new QGroupBox(QStringLiteral("Bimestre de Referência"), this);
    cbBimestre = nomeado(new QComboBox(grupoBimestre), "cbBimestre");
    for (const char* item : kBimestres)
        cbBimestre->addItem(QString::fromUtf8(item));
    // Adding the first item makes QComboBox select it; -1 clears that, so the user has to choose a
    // period.
    cbBimestre->setCurrentIndex(-1);
    (new QVBoxLayout(grupoBimestre))->addWidget(cbBimestre);
    layout->addWidget(grupoBimestre);

    auto* grupoRelatorio = new QGroupBox(QStringLiteral("Relatórios"), this);
    auto* radios = new QHBoxLayout(grupoRelatorio);
    rbReceita = nomeado(new QRadioButton(QStringLiteral("Receita"), grupoRelatorio), "rbReceita");
    rbDespesa = nomeado(new QRadioButton(QStringLiteral("Despesa"), grupoRelatorio), "rbDespesa");
    rbReceita->setChecked(true);
    radios->addWidget(rbReceita);
    radios->addWidget(rbDespesa);
    layout->addWidget(grupoRelatorio);

    // No button is the default: Enter presses the button that has the focus and no other; Esc
    // closes as "Fechar" does.
    auto* botoes = new QHBoxLayout;
    BtnImprimir = new BotaoTela(QStringLiteral("&Imprimir"), this, QStringLiteral("BtnImprimir"));
    BtnSalvarPdf =
        new BotaoTela(QStringLiteral("Salvar &PDF"), this, QStringLiteral("BtnSalvarPdf"));
    BtnFechar = new BotaoTela(QStringLiteral("Fechar"), this, QStringLiteral("BtnFechar"));
    botoes->addStretch();
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(BtnSalvarPdf);
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);
    // Comes after the layout is filled, since sizeHint depends on its contents. The width is at
    // least 420 and the height is whatever the contents need.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    ui::ordenaTabPelaLeitura(*this);

    connect(BtnImprimir, &QPushButton::clicked, this, &TfrmRelatorio::BtnImprimirClick);
    connect(BtnSalvarPdf, &QPushButton::clicked, this, &TfrmRelatorio::BtnSalvarPdfClick);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);

    if (!destino) {
        visualizacao_ = std::make_unique<rpt::DestinoVisualizacao>(this);
        destino = visualizacao_.get();
    }
    if (!destinoPdf) {
        salvarPdf_ = std::make_unique<rpt::DestinoSalvarPdf>();
        destinoPdf = salvarPdf_.get();
    }
    impressao_ = destino;
    pdf_ = destinoPdf;
    // Created before FDmRelatorio, which receives a reference to it.
    destino_ = std::make_unique<DestinoDoBotao>();
    FDmVIZID = std::make_unique<TdmVIZID>();
    FDmRelatorio = std::make_unique<TdmRelatorio>(*destino_);
}

// Defined here, where DestinoDoBotao is a complete type, as the smart pointer holding it needs for
// its deletion.
TfrmRelatorio::~TfrmRelatorio() = default;

// An empty function brings back the plain exec, so executa has something to call.
void TfrmRelatorio::setExecucaoModal(ExecucaoModal execucao)
{
    execucaoModal() = execucao ? std::move(execucao) : ExecucaoModal(&execucaoPadrao);
}

int TfrmRelatorio::executa(TfrmRelatorio& janela)
{
    return execucaoModal()(janela);
}

void TfrmRelatorio::BtnImprimirClick()
{
    pede(*impressao_);
}

void TfrmRelatorio::BtnSalvarPdfClick()
{
    pede(*pdf_);
}

// Builds the request from the widgets' state at the moment of the press and runs it before
// returning.
void TfrmRelatorio::pede(rpt::Destino& destino)
{
    destino_->atual = &destino;
    PedidoRelatorio pedido;
    pedido.relatorio =
        rbDespesa->isChecked() ? QStringLiteral("Despesa") : QStringLiteral("Receita");
    // No choice is index -1 and gives 0, which means no period; the third entry is index 2 and
    // gives 3. The wait window appears only above 0.
    pedido.bimestre = cbBimestre->currentIndex() + 1;
    {
        // The wait window goes also when the report fails.
        const std::unique_ptr<TfrmAguardeVista> aguarde(pedido.bimestre > 0 ? new TfrmAguardeVista
                                                                            : nullptr);
        if (aguarde)
            aguarde->show();
        resultado_ = pedeRelatorio(*FDmRelatorio, pedido);
    }
    // Runs after the inner block has ended, so the wait window is already gone when the list takes
    // the focus.
    if (resultado_.desfecho == DesfechoRelatorio::SemBimestre)
        cbBimestre->setFocus();
}
