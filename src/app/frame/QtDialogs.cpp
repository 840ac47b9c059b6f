/*
 * Answers the program's dialog requests with Qt's own dialogs, over the active window. A message
 * is translated by two tables into a QMessageBox, run modally, and the pressed button is
 * translated back by the same button table. dismissAnswer decides, when the box is built and again
 * when it is read, what leaving it without a button means.
 */
#include "app/frame/QtDialogs.h"

#include "app/frame/DialogoArquivos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace ui {

namespace {

struct IconMap
{
    Icon icon;
    QMessageBox::Icon qt;
};

constexpr IconMap kIcons[] = {
    {Icon::None, QMessageBox::NoIcon},       {Icon::Information, QMessageBox::Information},
    {Icon::Warning, QMessageBox::Warning},   {Icon::Error, QMessageBox::Critical},
    {Icon::Question, QMessageBox::Question},
};

struct ButtonMap
{
    Button button;
    QMessageBox::StandardButton qt;
};

// In the order a box's default button is chosen: the first of these the box offers.
constexpr ButtonMap kButtons[] = {
    {Ok, QMessageBox::Ok},         {Yes, QMessageBox::Yes},       {Abort, QMessageBox::Abort},
    {Retry, QMessageBox::Retry},   {Cancel, QMessageBox::Cancel}, {No, QMessageBox::No},
    {Ignore, QMessageBox::Ignore}, {Close, QMessageBox::Close},
};

QMessageBox::Icon qtIcon(Icon icon)
{
    for (const IconMap& row : kIcons)
        if (row.icon == icon)
            return row.qt;
    return QMessageBox::NoIcon;
}

// Message texts break lines the Windows way.
QString plainLines(QString text)
{
    // The pairs go first: replacing the lone returns before them would turn one "\r\n" into two
    // line breaks.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

QMessageBox::StandardButton qtButton(Button button)
{
    for (const ButtonMap& row : kButtons)
        if (row.button == button)
            return row.qt;
    return QMessageBox::NoButton;
}

// A box whose Escape and close button answer as dismissAnswer says; one that has no such answer
// (a question of Yes and No) ignores both, so only its buttons answer it.
class CaixaMensagem : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    void setDispensavel(bool dispensavel) { dispensavel_ = dispensavel; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QMessageBox would otherwise act on Escape by itself; here the key is consumed and the
        // box stays open.
        if (!dispensavel_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        // Only a close with no button chosen is refused; after a click the close goes on.
        if (!dispensavel_ && !clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool dispensavel_ = true;
};

} // namespace

std::unique_ptr<QMessageBox> buildMessageBox(const Message& message, QWidget* parent)
{
    auto box = std::make_unique<CaixaMensagem>(parent);
    box->setWindowTitle(message.caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(plainLines(message.text));
    box->setIcon(qtIcon(message.icon));
    // A message that names no button gets Ok, so the box can always be answered.
    // QtDialogs::message repeats this substitution to reach the same dismiss answer.
    const Buttons buttons = message.buttons == NoButton ? Buttons(Ok) : message.buttons;
    QMessageBox::StandardButtons standard;
    QMessageBox::StandardButton first = QMessageBox::NoButton;
    for (const ButtonMap& row : kButtons) {
        if (!(buttons & row.button))
            continue;
        standard |= row.qt;
        // Only the first row found sets the default. Yes, No and Cancel together start on Yes; No
        // and Cancel start on Cancel, whose row comes before that of No.
        if (first == QMessageBox::NoButton)
            first = row.qt;
    }
    box->setStandardButtons(standard);
    box->setDefaultButton(first);
    const Button dispensa = dismissAnswer(buttons);
    // Without a dismiss answer the box refuses Escape and the close button; with one, the matching
    // button becomes Qt's escape button.
    box->setDispensavel(dispensa != NoButton);
    if (dispensa != NoButton)
        box->setEscapeButton(qtButton(dispensa));
    return box;
}

Button QtDialogs::message(const Message& message)
{
    const std::unique_ptr<QMessageBox> box = buildMessageBox(message, QApplication::activeWindow());
    box->exec();
    // With no clicked button this gives NoButton, which is in no row of the table, so the loop
    // falls through to the dismiss answer.
    const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
    for (const ButtonMap& row : kButtons)
        if (row.qt == pressed)
            return row.button;
    // Closed without a button (only a box that may be dismissed closes so).
    const Button dispensa =
        dismissAnswer(message.buttons == NoButton ? Buttons(Ok) : message.buttons);
    return dispensa == NoButton ? Ok : dispensa;
}

QString QtDialogs::chooseFolder(const FolderRequest& request)
{
    return escolheArquivo(QApplication::activeWindow(), EscolhaArquivo::Pasta, request.title,
                          request.start);
}

QString QtDialogs::chooseSaveFile(const SaveFileRequest& request)
{
    return escolheArquivo(QApplication::activeWindow(), EscolhaArquivo::Gravar, request.title,
                          request.file, request.filter);
}

bool QtDialogs::setupPrinter(const PrintRequest& request)
{
    // Without a printer there is nothing to set up, and the answer is the same as for a cancelled
    // dialog.
    if (!request.printer)
        return false;
    QPrintDialog dialogo(request.printer, QApplication::activeWindow());
    dialogo.setWindowTitle(request.title);
    return dialogo.exec() == QDialog::Accepted;
}

} // namespace ui
