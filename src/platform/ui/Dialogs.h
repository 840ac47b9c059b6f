#pragma once

#include <QString>

#include <deque>
#include <memory>
#include <vector>

class QPrinter;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };

// Buttons of a message box, combined as flags.
enum Button : unsigned {
    NoButton = 0,
    Ok = 1u << 0,
    Cancel = 1u << 1,
    Yes = 1u << 2,
    No = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
    Close = 1u << 7,
    // Not a button: the box dismissed by Escape or by its close button. Scripted answers use it;
    // what it answers is dismissAnswer of the box's buttons.
    Dismissed = 1u << 8,
};
using Buttons = unsigned;

// The answer of a box dismissed by Escape or by its close button: Cancel when the box offers it,
// the only button of a box with one, none otherwise. A question without Cancel (Yes and No)
// cannot be dismissed: the box stays until the user presses one of its buttons.
Button dismissAnswer(Buttons buttons);

struct Message
{
    QString caption;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Ok;
};

// A request for an existing folder: the chooser's title and the folder it starts in.
struct FolderRequest
{
    QString title;
    QString start;
};

// A request for a file to write: the chooser's title, the file it proposes (folder and name) and
// the filter of the kinds offered ("Arquivos PDF (*.pdf)").
struct SaveFileRequest
{
    QString title;
    QString file;
    QString filter;
};

// A request to set up a printer before printing on it: the dialog's title and the printer.
struct PrintRequest
{
    QString title;
    QPrinter* printer = nullptr;
};

// Every message box of the module goes through here, so that tests can answer them and no test
// ever waits on a modal loop.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // Shows the message modally and returns the button pressed.
    virtual Button message(const Message& message) = 0;
    // Lets the user choose an existing folder; an empty text when the choice is cancelled.
    // Dialogs without a chooser of their own cancel it.
    virtual QString chooseFolder(const FolderRequest& request);
    // Lets the user name a file to write; an empty text when cancelled. Dialogs without a
    // chooser of their own cancel it.
    virtual QString chooseSaveFile(const SaveFileRequest& request);
    // Lets the user choose and set up the printer; false when cancelled. Dialogs without a print
    // dialog of their own cancel it.
    virtual bool setupPrinter(const PrintRequest& request);
};

// Messages written to standard error ("caption: text") and answered with their first button.
class ConsoleDialogs : public Dialogs
{
public:
    Button message(const Message& message) override;
};

// The dialogs in use: ConsoleDialogs until the application installs its own.
Dialogs& dialogs();
// Installs other dialogs and returns the previous ones.
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> dialogs);

// Shortcut: a message with the given caption, icon and buttons.
Button messageBox(const QString& caption, const QString& text, Icon icon, Buttons buttons = Ok);
// The icon of every failure told to the user: a save, a write, a read or a run that did not go
// through is a warning, whichever screen tells it.
inline constexpr Icon kFailureIcon = Icon::Warning;
// Shortcut: a failure told to the user, with the failure icon.
Button failureBox(const QString& caption, const QString& text, Buttons buttons = Ok);
// Shortcut: a folder chosen through the dialogs in use.
QString chooseFolder(const QString& title, const QString& start = {});
// Shortcut: a file to write named through the dialogs in use.
QString chooseSaveFile(const QString& title, const QString& file, const QString& filter);
// Shortcut: the printer set up through the dialogs in use.
bool setupPrinter(const QString& title, QPrinter& printer);

// Records every message, folder, file and printer request and answers from a script (then with
// the first button offered, and a cancelled choice). A scripted Dismissed answers as the box
// would: a box that cannot be dismissed stays, counted in refusedDismissals, and takes the next
// answer.
class RecordingDialogs : public Dialogs
{
public:
    Button message(const Message& message) override;
    QString chooseFolder(const FolderRequest& request) override;
    QString chooseSaveFile(const SaveFileRequest& request) override;
    bool setupPrinter(const PrintRequest& request) override;
    std::vector<Message> messages;
    std::deque<Button> answers;
    int refusedDismissals = 0;
    std::vector<FolderRequest> folderRequests;
    std::deque<QString> folderAnswers;
    std::vector<SaveFileRequest> saveFileRequests;
    std::deque<QString> saveFileAnswers;
    std::vector<PrintRequest> printRequests;
    std::deque<bool> printAnswers;
};

// Installs a RecordingDialogs for the scope of a test and restores the previous dialogs after.
class ScopedRecordingDialogs
{
public:
    ScopedRecordingDialogs();
    ~ScopedRecordingDialogs();
    ScopedRecordingDialogs(const ScopedRecordingDialogs&) = delete;
    ScopedRecordingDialogs& operator=(const ScopedRecordingDialogs&) = delete;

    RecordingDialogs& operator*() { return *recorder_; }
    RecordingDialogs* operator->() { return recorder_; }

private:
    RecordingDialogs* recorder_;
    std::unique_ptr<Dialogs> previous_;
};

// Passes every message and folder request to the dialogs in use and keeps the texts of the
// messages shown for the scope: an operation's result names what the user was told.
class ScopedMessageLog
{
public:
    ScopedMessageLog();
    ~ScopedMessageLog();
    ScopedMessageLog(const ScopedMessageLog&) = delete;
    ScopedMessageLog& operator=(const ScopedMessageLog&) = delete;

    const std::vector<Message>& messages() const;

private:
    class Relay;
    Relay* relay_;
    std::unique_ptr<Dialogs> previous_;
};

} // namespace ui
