/*
 * Shows a frameless window in front of an operation that keeps the thread busy. As that operation
 * does not return to the event loop, setVisible() processes the pending events itself. FormShow()
 * takes the wait cursor and prepares the progress bar, and a hide asked for by the program gives
 * the cursor back.
 */
#include "app/frame/UfrmAguardeVista.h"

#include "app/frame/Aparencia.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TfrmAguardeVista* frmAguardeVista = nullptr;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 100;
constexpr int kProgressMode = 99;
const QColor kMoneyGreen(192, 220, 192);
const QString kCaption = QStringLiteral("Aguarde...");

template <typename Widget> Widget* named(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TfrmAguardeVista::TfrmAguardeVista(QWidget* parent)
    : TForm(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    setFixedSize(kWidth, kHeight);
    pintaFundo(*this, kMoneyGreen);

    Img = named<QLabel>(this, "Img");
    Img->setGeometry(0, 0, kWidth, kHeight);
    // Outside the layout and lowest in the stacking order, it fills the window behind the other
    // widgets.
    Img->lower();

    Image1 = named<QLabel>(this, "Image1");
    Image1->setFixedSize(32, 32);

    lblCaption = named<QLabel>(this, "lblCaption");
    lblCaption->setText(kCaption);
    QFont bold = lblCaption->font();
    bold.setBold(true);
    bold.setPointSize(16);
    lblCaption->setFont(bold);

    Lmens1 = named<QLabel>(this, "Lmens1");
    Lmens1->setText(QStringLiteral("..."));

    Progress = named<QProgressBar>(this, "Progress");
    Progress->setTextVisible(false);
    Progress->hide();

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblCaption);
    texts->addWidget(Lmens1);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(Progress);

    // Centres within the area left free by task bars: 1920 by 1080 available from 0,0 puts the
    // window at 760,490. Without a screen the position stays as it was.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    frmAguardeVista = this;
}

TfrmAguardeVista::~TfrmAguardeVista()
{
    frmAguardeVista = nullptr;
}

void TfrmAguardeVista::setVisible(bool visible)
{
    TForm::setVisible(visible);
    // Waiting timers and user input are delivered here too, so other slots may run before this
    // returns.
    if (visible)
        QCoreApplication::processEvents();
}

void TfrmAguardeVista::FormShow()
{
    // emplace() first destroys a cursor still held, so a repeated show leaves a single override to
    // undo.
    waitCursor_.emplace();
    // Tag and the maximum are read only at this moment, so callers set both before showing the
    // window.
    if (Tag == kProgressMode) {
        Progress->setVisible(Progress->maximum() > 1);
        lblCaption->setText(kCaption);
    } else {
        Progress->hide();
    }
}

void TfrmAguardeVista::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    // A hide by the window system, such as minimising, keeps the wait cursor because the operation
    // is still running.
    if (!event->spontaneous())
        waitCursor_.reset();
}

void TfrmAguardeVista::closeEvent(QCloseEvent* event)
{
    TForm::closeEvent(event);
    // Tested after the base handler, which may refuse the close. Deletion is deferred because this
    // window is a child of the subwindow and is still inside its own event.
    if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()); child && event->isAccepted())
        child->deleteLater();
}
