#include "app/frame/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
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
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

} // namespace

std::unique_ptr<QMessageBox> buildMessageBox(const Message& message, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(message.caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(plainLines(message.text));
    box->setIcon(qtIcon(message.icon));
    const Buttons buttons = message.buttons == NoButton ? Buttons(Ok) : message.buttons;
    QMessageBox::StandardButtons standard;
    QMessageBox::StandardButton first = QMessageBox::NoButton;
    for (const ButtonMap& row : kButtons) {
        if (!(buttons & row.button))
            continue;
        standard |= row.qt;
        if (first == QMessageBox::NoButton)
            first = row.qt;
    }
    box->setStandardButtons(standard);
    box->setDefaultButton(first);
    return box;
}

Button QtDialogs::message(const Message& message)
{
    const std::unique_ptr<QMessageBox> box = buildMessageBox(message, QApplication::activeWindow());
    box->exec();
    const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
    for (const ButtonMap& row : kButtons)
        if (row.qt == pressed)
            return row.button;
    // Closed without a button: the box's default answers.
    for (const ButtonMap& row : kButtons)
        if (row.qt == box->standardButton(box->defaultButton()))
            return row.button;
    return Ok;
}

QString QtDialogs::chooseFolder(const FolderRequest& request)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.title,
                                             request.start);
}

QString QtDialogs::chooseSaveFile(const SaveFileRequest& request)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title, request.file,
                                        request.filter);
}

bool QtDialogs::setupPrinter(const PrintRequest& request)
{
    if (!request.printer)
        return false;
    QPrintDialog dialogo(request.printer, QApplication::activeWindow());
    dialogo.setWindowTitle(request.title);
    return dialogo.exec() == QDialog::Accepted;
}

} // namespace ui
