/*
 * Shows the export's errors in a text box and prints them as a report. Printing rereads the
 * client's record into the heading fields, builds the report from them and the box's text, and
 * hands it to the current destination, which is the window's own preview until setDestino names
 * another.
 */
#include "app/UErros.h"

#include "app/frame/BotaoTela.h"
#include "app/frame/FaixaTitulo.h"
#include "data/BaseDados.h"
#include "platform/report/Destinos.h"
#include "platform/ui/OrdemDeLeitura.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Points to the window created last; the constructor sets it.
TFrmErros* FrmErros = nullptr;

namespace {

const QString kTituloRelatorio = QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES");
constexpr double kMargemMm = 6.35;

QFont fonteMemo()
{
    // Should the named font be missing, the hint asks for another of fixed width, so columns stay
    // aligned.
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

// CustomizeWindowHint drops the default window decorations and only the title is asked back, so
// leaving is by the Sair button or the dialog's Esc key.
TFrmErros::TFrmErros(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmErros"));
    setWindowTitle(QStringLiteral("Relatório de Inconsistência"));
    resize(684, 443);
    FrmErros = this;
    previa_ = std::make_unique<rpt::DestinoVisualizacao>(this);
    destino_ = previa_.get();

    auto* layout = new QVBoxLayout(this);
    EvGradient1 =
        faixaDeTitulo(this, QStringLiteral("EvGradient1"),
                      QStringLiteral("Relação de Erros da Exportação"), 40, kFaixaVerdeAgua);
    layout->addWidget(EvGradient1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(fonteMemo());
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo for the buttons, as Shift+Tab does, instead of typing a tab into it.
    Memo1->setTabChangesFocus(true);
    layout->addWidget(Memo1, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BitBtn1 = new BotaoTela(QStringLiteral("Imprimir"), this, QStringLiteral("BitBtn1"));
    BitBtn2 = new BotaoTela(QStringLiteral("Sair"), this, QStringLiteral("BitBtn2"));
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    layout->addLayout(botoes);
    ui::ordenaTabPelaLeitura(*this);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmErros::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmErros::BitBtn2Click);
}

TFrmErros::~TFrmErros()
{
    // An older window must not clear the pointer when a newer one has taken it over.
    if (FrmErros == this)
        FrmErros = nullptr;
}

// Null goes back to the preview. Another destination is used through the pointer given, so it must
// stay alive while it is set here.
void TFrmErros::setDestino(rpt::Destino* destino)
{
    destino_ = destino ? destino : previa_.get();
}

// Needs dm to be set, as it is used without a check.
void TFrmErros::BitBtn1Click()
{
    TFDQuery& cliente = dm->qrCliente;
    // Closing first makes open run the query again, so the heading shows the record as it is now.
    cliente.close();
    cliente.open();
    const bool linha = !cliente.isEmpty();
    const auto campo = [&](const char* nome) {
        // Without a record each field is empty, and the report is printed all the same.
        return linha ? cliente.value(QString::fromLatin1(nome)).toString() : QString();
    };
    mexer_ = campo("MEXER");
    lblExercicio = QStringLiteral("Exercício: ") + mexer_;
    lblNome = campo("CLNT1");
    lblEndereco = campo("ENDERE");
    lblCGC = campo("CGC");
    // Closed only after the fields were copied, as campo reads from the open query.
    cliente.close();
    destino_->imprime(relatorio());
}

void TFrmErros::BitBtn2Click()
{
    close();
}

// The heading comes from the fields BitBtn1Click fills, so it has to run after them. The year goes
// in bare from mexer_, without the label held in lblExercicio, and the text is what the box holds
// now, with any changes typed into it.
rpt::Relatorio TFrmErros::relatorio() const
{
    rpt::Relatorio r;
    r.nome = QStringLiteral("RelErros");
    r.titulo = kTituloRelatorio;
    r.orientacao = rpt::Orientacao::Retrato;
    r.margem = kMargemMm;
    r.cabecalho.entidade = lblNome;
    r.cabecalho.endereco = lblEndereco;
    r.cabecalho.cnpj = lblCGC;
    r.cabecalho.exercicio = mexer_;
    r.texto = Memo1->toPlainText();
    r.sumario = false;
    return r;
}
