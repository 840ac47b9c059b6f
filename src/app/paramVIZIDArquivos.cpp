/*
 * Edits whether there is a separate entity and which one, keeping the changes in the core until
 * they are saved. The radio buttons, the typed code and the lookup each update the core and the
 * screen together. BitBtn1Click() saves, while reject() cancels the pending changes. The entity
 * panel is visible only while the choice is yes. This dialog and the lookup it opens run through
 * the same replaceable function.
 */
#include "app/paramVIZIDArquivos.h"

#include "app/frame/BotaoTela.h"
#include "app/frame/BotoesDialogo.h"
#include "app/frame/Rolagem.h"
#include "app/frame/UFrmPesquisaEmpresa.h"
#include "data/BaseDados.h"
#include "platform/ui/OrdemDeLeitura.h"

#include <QButtonGroup>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

int execucaoPadrao(QDialog& janela)
{
    return janela.exec();
}

// A replacement receives both this dialog and TFrmPesquisaEmpresa, so it must be ready to answer
// either.
TFrmParamVIZIDArquivos::ExecucaoModal& execucaoModal()
{
    static TFrmParamVIZIDArquivos::ExecucaoModal execucao = &execucaoPadrao;
    return execucao;
}

} // namespace

TFrmParamVIZIDArquivos::TFrmParamVIZIDArquivos(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmParamVIZIDArquivos"));
    setWindowTitle(QStringLiteral("Na Geração.."));
    setModal(true);
    // Needs the data module to exist already.
    core_ = std::make_unique<ParamVIZIDArquivosDados>(dm->Conexao);

    auto* conteudo = new QWidget(this);
    lblTitulo = new QLabel(QStringLiteral("Para os Arquivos ..."), conteudo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont titulo = lblTitulo->font();
    titulo.setBold(true);
    titulo.setPointSize(titulo.pointSize() + 2);
    lblTitulo->setFont(titulo);

    DBRadioGroup2 = new QGroupBox(QStringLiteral("Possui entidade de Saúde separada ?"), conteudo);
    DBRadioGroup2->setObjectName(QStringLiteral("DBRadioGroup2"));
    rbSim = new QRadioButton(QStringLiteral("Sim"), DBRadioGroup2);
    rbSim->setObjectName(QStringLiteral("rbSim"));
    rbNao = new QRadioButton(QStringLiteral("Não"), DBRadioGroup2);
    rbNao->setObjectName(QStringLiteral("rbNao"));
    auto* escolhas = new QButtonGroup(DBRadioGroup2);
    escolhas->addButton(rbSim);
    escolhas->addButton(rbNao);
    // Only the user's clicks change the row; showing the stored choice does not.
    connect(rbSim, &QRadioButton::clicked, this, [this] { DBRadioGroup2Change(true); });
    connect(rbNao, &QRadioButton::clicked, this, [this] { DBRadioGroup2Change(false); });
    auto* colunas = new QHBoxLayout(DBRadioGroup2);
    colunas->addWidget(rbSim);
    colunas->addWidget(rbNao);

    PAINELEMPRESA = new QWidget(conteudo);
    PAINELEMPRESA->setObjectName(QStringLiteral("PAINELEMPRESA"));
    lblEntidade = new QLabel(QStringLiteral("Entidade"), PAINELEMPRESA);
    editempresa = new QLineEdit(PAINELEMPRESA);
    editempresa->setObjectName(QStringLiteral("editempresa"));
    // At most nine digits, which fit an int, so the toInt() in editempresaExit() cannot overflow
    // on accepted text.
    editempresa->setValidator(new QIntValidator(0, 999999999, editempresa));
    editempresa->setMaximumWidth(90);
    connect(editempresa, &QLineEdit::editingFinished, this,
            &TFrmParamVIZIDArquivos::editempresaExit);
    // Enter on it opens the lookup; elsewhere Enter stays "OK"'s.
    SpeedButton4 =
        new BotaoTela(QStringLiteral("..."), PAINELEMPRESA, QStringLiteral("SpeedButton4"));
    SpeedButton4->setMaximumWidth(SpeedButton4->fontMetrics().horizontalAdvance(u'M') * 3);
    SpeedButton4->setToolTip(QStringLiteral("Consulta tabela de Entidades"));
    connect(SpeedButton4, &QPushButton::clicked, this, &TFrmParamVIZIDArquivos::SpeedButton4Click);
    LABELEMPRESA = new QLabel(PAINELEMPRESA);
    LABELEMPRESA->setObjectName(QStringLiteral("LABELEMPRESA"));
    LABELEMPRESA->setMinimumWidth(220);
    // A long entity name wraps under itself instead of running past the window's edge.
    LABELEMPRESA->setWordWrap(true);
    auto* painel = new QHBoxLayout(PAINELEMPRESA);
    painel->addWidget(lblEntidade);
    painel->addWidget(editempresa);
    painel->addWidget(SpeedButton4);
    painel->addWidget(LABELEMPRESA, 1);

    QHBoxLayout* botoes = botoesOkCancela(*this, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmParamVIZIDArquivos::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmParamVIZIDArquivos::BitBtn2Click);
    auto* layout = new QVBoxLayout(conteudo);
    layout->addWidget(lblTitulo);
    layout->addWidget(DBRadioGroup2);
    layout->addWidget(PAINELEMPRESA);
    layout->addStretch(1);
    layout->addLayout(botoes);

    colocaEmRolagem(*this, conteudo);
    ui::ordenaTabPelaLeitura(*this);
    resize(conteudo->sizeHint() + QSize(24, 24));
}

TFrmParamVIZIDArquivos::~TFrmParamVIZIDArquivos() = default;

void TFrmParamVIZIDArquivos::setExecucaoModal(ExecucaoModal execucao)
{
    // An empty function brings the default back, so callers never meet an empty one.
    execucaoModal() = execucao ? std::move(execucao) : ExecucaoModal(&execucaoPadrao);
}

int TFrmParamVIZIDArquivos::abre(QWidget* parent)
{
    TFrmParamVIZIDArquivos janela(parent);
    return execucaoModal()(janela);
}

void TFrmParamVIZIDArquivos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loads once in the dialog's life: hiding and showing it again keeps the pending edits instead
    // of reading the row anew.
    if (!event->spontaneous() && !mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TFrmParamVIZIDArquivos::mostraEmpresa(const QString& nome)
{
    LABELEMPRESA->setText(nome);
    LABELEMPRESA->setToolTip(nome);
    // The content may have grown taller with the wrapped name: the scrolled content keeps room
    // for it, and the window grows to show it when it is shown.
    QWidget* conteudo = PAINELEMPRESA->parentWidget();
    // Sizes only grow here, each dimension taking the larger value. A minimum of 400 by 180 with a
    // hint of 380 by 210 becomes 400 by 210, and the window is then at least 424 by 234. A shorter
    // name later does not shrink them.
    conteudo->setMinimumSize(conteudo->minimumSize().expandedTo(conteudo->sizeHint()));
    resize(size().expandedTo(conteudo->minimumSize() + QSize(24, 24)));
}

void TFrmParamVIZIDArquivos::FormShow()
{
    // Must come first: the choice, the code and usaFundo() below are all read from the core after
    // it.
    core_->abre();
    const QString escolha =
        core_->cdsParamVIZID.isEmpty()
            ? QString()
            : core_->cdsParamVIZID.value(QStringLiteral("USA_FUNDO")).toString();
    // With no row, or a value other than S or N, neither button is selected on the first show, and
    // the user sees that no choice is stored.
    rbSim->setChecked(escolha == QLatin1String("S"));
    rbNao->setChecked(escolha == QLatin1String("N"));
    const QVariant empresa = core_->codigoEmpresa();
    // A null code is shown as an empty field, not as zero.
    editempresa->setText(empresa.isNull() ? QString() : empresa.toString());
    if (!core_->usaFundo()) {
        PAINELEMPRESA->hide();
        return;
    }
    mostraEmpresa(core_->nomeEmpresa(empresa));
    PAINELEMPRESA->show();
}

void TFrmParamVIZIDArquivos::DBRadioGroup2Change(bool sim)
{
    // The core learns of the choice before the screen changes.
    core_->escolhe(sim);
    if (sim) {
        PAINELEMPRESA->show();
        return;
    }
    PAINELEMPRESA->hide();
    // clear() does not emit editingFinished, so editempresaExit() does not run because of it.
    editempresa->clear();
    mostraEmpresa(QString());
}

void TFrmParamVIZIDArquivos::editempresaExit()
{
    const QString texto = editempresa->text().trimmed();
    // The core receives the code before its name is looked up, so an unknown code is held there
    // until the lookup below replaces or clears it.
    core_->defineEmpresa(texto);
    if (texto.isEmpty()) {
        mostraEmpresa(QString());
        return;
    }
    const QString nome = core_->nomeEmpresa(texto.toInt());
    mostraEmpresa(nome);
    // No name found opens the lookup at once. If 7 has no name, choosing entity 12 there replaces
    // the 7 in the field and in the core, and cancelling clears both.
    if (nome.isEmpty())
        SpeedButton4Click();
}

void TFrmParamVIZIDArquivos::SpeedButton4Click()
{
    // The lookup owns its dataset, so the chosen values have to be read before this function ends.
    TFrmPesquisaEmpresa pesquisa(this);
    // OK on an empty table counts as no choice. The dataset opens only when the lookup is shown,
    // so active() covers a replacement function that accepts without showing it.
    const bool escolheu = execucaoModal()(pesquisa) == QDialog::Accepted &&
                          pesquisa.cdsLocEmpresa.active() && !pesquisa.cdsLocEmpresa.isEmpty();
    if (escolheu) {
        const QString empresa = pesquisa.cdsLocEmpresa.value(QStringLiteral("EMPRESA")).toString();
        // setText() does not emit editingFinished either, so the core is told directly. The name
        // comes from the chosen row, without another search.
        editempresa->setText(empresa);
        core_->defineEmpresa(empresa);
        mostraEmpresa(pesquisa.cdsLocEmpresa.value(QStringLiteral("NOME")).toString());
        return;
    }
    // Leaving the lookup without a choice clears the entity, even one that was set before it
    // opened. The focus goes back to the field so that a code can be typed.
    editempresa->clear();
    core_->defineEmpresa(QString());
    mostraEmpresa(QString());
    editempresa->setFocus();
}

void TFrmParamVIZIDArquivos::BitBtn1Click()
{
    // Takes the code from the field once more: an emptied field does not satisfy the validator, so
    // editingFinished has not reported it.
    if (core_->usaFundo())
        core_->defineEmpresa(editempresa->text());
    resultado_ = core_->salva();
    // The one outcome that keeps the dialog open, with the focus where the missing code goes.
    if (resultado_.desfecho == DesfechoParametros::FaltaEntidade) {
        editempresa->setFocus();
        return;
    }
    // Calls the base directly, so an outcome other than Salvo closes the dialog as rejected
    // without passing through reject() and its cancela().
    QDialog::done(resultado_.desfecho == DesfechoParametros::Salvo ? QDialog::Accepted
                                                                   : QDialog::Rejected);
}

void TFrmParamVIZIDArquivos::BitBtn2Click()
{
    reject();
}

// The cancel button, Escape and the window's close button all come here, so the pending edits are
// dropped in one place, before the dialog closes.
void TFrmParamVIZIDArquivos::reject()
{
    core_->cancela();
    QDialog::reject();
}
