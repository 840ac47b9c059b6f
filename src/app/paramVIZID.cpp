/*
 * Edits a single yes or no option with a check box. A show loads the stored value through the
 * core, a click changes only the box's text and colour, and OK writes the value. Both buttons end
 * in done(), which tells the core's encerra() whether the dialog was left without acceptance. The
 * dialog that abre() creates is run by a replaceable function.
 */
#include "app/paramVIZID.h"

#include "app/frame/Aparencia.h"
#include "app/frame/BotoesDialogo.h"
#include "app/frame/Rolagem.h"
#include "data/BaseDados.h"
#include "platform/ui/OrdemDeLeitura.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

int execucaoPadrao(QDialog& janela)
{
    return janela.exec();
}

// Held inside a function, so it is initialised on first use whatever the order of static objects.
// The reference lets setExecucaoModal() replace it for later calls of abre().
TFrmParamVIZID::ExecucaoModal& execucaoModal()
{
    static TFrmParamVIZID::ExecucaoModal execucao = &execucaoPadrao;
    return execucao;
}

} // namespace

TFrmParamVIZID::TFrmParamVIZID(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmParamVIZID"));
    setWindowTitle(QStringLiteral("Na Geração.."));
    setModal(true);
    // The data module must exist and qrAtu must have a connection before the dialog is created:
    // both are dereferenced here.
    core_ = std::make_unique<ParamVIZIDDados>(dm->Conexao, *dm->qrAtu.connection());

    auto* conteudo = new QWidget(this);
    lblTitulo = new QLabel(QStringLiteral("Nos Relatórios ..."), conteudo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont titulo = lblTitulo->font();
    titulo.setBold(true);
    titulo.setPointSize(titulo.pointSize() + 2);
    lblTitulo->setFont(titulo);

    GroupBox1 = new QGroupBox(
        QStringLiteral("Desconsiderar a FONTE_STN  de Recursos de anos anteriores?"), conteudo);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    chVIZID_FONTE = new QCheckBox(GroupBox1);
    chVIZID_FONTE->setObjectName(QStringLiteral("chVIZID_FONTE"));
    connect(chVIZID_FONTE, &QCheckBox::clicked, this, &TFrmParamVIZID::chVIZID_FONTEClick);
    auto* grupo = new QVBoxLayout(GroupBox1);
    grupo->addWidget(chVIZID_FONTE);

    QHBoxLayout* botoes = botoesOkCancela(*this, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmParamVIZID::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmParamVIZID::BitBtn2Click);
    auto* layout = new QVBoxLayout(conteudo);
    layout->addWidget(lblTitulo);
    layout->addWidget(GroupBox1);
    layout->addStretch(1);
    layout->addLayout(botoes);

    colocaEmRolagem(*this, conteudo);
    ui::ordenaTabPelaLeitura(*this);
    resize(conteudo->sizeHint() + QSize(24, 24));
}

TFrmParamVIZID::~TFrmParamVIZID() = default;

void TFrmParamVIZID::setExecucaoModal(ExecucaoModal execucao)
{
    // An empty function restores the default, so the stored one can be called without a test.
    execucaoModal() = execucao ? std::move(execucao) : ExecucaoModal(&execucaoPadrao);
}

int TFrmParamVIZID::abre(QWidget* parent)
{
    TFrmParamVIZID janela(parent);
    return execucaoModal()(janela);
}

void TFrmParamVIZID::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at each show made by the program, so showing the same dialog again discards a tick that
    // was not saved.
    if (!event->spontaneous())
        FormShow();
}

void TFrmParamVIZID::FormShow()
{
    chVIZID_FONTE->setChecked(core_->carrega());
    // setChecked() does not emit clicked, so the text and colour are brought up to date by a
    // direct call.
    chVIZID_FONTEClick();
}

void TFrmParamVIZID::chVIZID_FONTEClick()
{
    const bool marcado = chVIZID_FONTE->isChecked();
    chVIZID_FONTE->setText(ParamVIZIDDados::legenda(marcado));
    pintaTexto(*chVIZID_FONTE, QColor(ParamVIZIDDados::cor(marcado)));
}

void TFrmParamVIZID::BitBtn1Click()
{
    // Written before accept(): if storing throws, the dialog has not been accepted.
    core_->grava(chVIZID_FONTE->isChecked());
    accept();
}

void TFrmParamVIZID::BitBtn2Click()
{
    reject();
}

void TFrmParamVIZID::done(int result)
{
    // Escape and the window's close button arrive here as well, through reject(). A result other
    // than Accepted passes true.
    ParamVIZIDDados::encerra(dm->qrCliente, result != QDialog::Accepted);
    QDialog::done(result);
}
