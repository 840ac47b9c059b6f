#pragma once

#include "platform/ui/Dialogs.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace ui {

// The module's message boxes, folder and file choosers and print dialog as Qt shows them: modal,
// over the active window.
// The application installs them at start-up with ui::setDialogs.
class QtDialogs : public Dialogs
{
public:
    Button message(const Message& message) override;
    QString chooseFolder(const FolderRequest& request) override;
    QString chooseSaveFile(const SaveFileRequest& request) override;
    bool setupPrinter(const PrintRequest& request) override;
};

// The box QtDialogs shows: the caption, the text as plain text, the icon and the buttons, the
// default being the one a Windows message box of those buttons starts on.
std::unique_ptr<QMessageBox> buildMessageBox(const Message& message, QWidget* parent = nullptr);

} // namespace ui
