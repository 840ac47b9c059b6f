/*
 * Routes message boxes, file and folder choices and printer setup to one process-wide Dialogs
 * object that can be swapped. The shortcut functions build a request and pass it to the object in
 * use, at first a ConsoleDialogs. Two scope classes swap that object for their lifetime, one to
 * answer from a script and one to log messages on their way through. Each keeps the previous
 * object and puts it back at its end, so scopes must end in reverse order of their creation.
 */
#include "platform/ui/Dialogs.h"

#include <cstdio>

namespace ui {

namespace {

// Takes the lowest flag in enum order: Yes with No gives Yes. Dismissed lies above Close and is
// not reached; without any button the answer is Ok.
Button firstButton(Buttons buttons)
{
    for (unsigned bit = 1; bit != 0 && bit <= Close; bit <<= 1)
        if (buttons & bit)
            return static_cast<Button>(bit);
    return Ok;
}

// setDialogs must leave this pointer non-null, because dialogs() dereferences it.
std::unique_ptr<Dialogs>& current()
{
    static std::unique_ptr<Dialogs> instance = std::make_unique<ConsoleDialogs>();
    return instance;
}

} // namespace

Button dismissAnswer(Buttons buttons)
{
    if (buttons & Cancel)
        return Cancel;
    const Buttons offered = buttons & ~Buttons(Dismissed);
    if (offered == NoButton) // shown with Ok
        return Ok;
    // True when a single flag is set: Ok alone gives 1 & 0 = 0, Yes with No gives 12 & 11 = 8.
    if ((offered & (offered - 1)) == 0)
        return static_cast<Button>(offered);
    return NoButton;
}

Button ConsoleDialogs::message(const Message& message)
{
    std::fprintf(stderr, "%s: %s\n", message.caption.toLocal8Bit().constData(),
                 QString(message.text)
                     .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                     .toLocal8Bit()
                     .constData());
    return firstButton(message.buttons);
}

Dialogs& dialogs()
{
    return *current();
}

// The caller becomes the owner of the previous object; destroying it ends the references taken
// earlier from dialogs(). A null argument brings ConsoleDialogs back.
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> dialogs)
{
    std::unique_ptr<Dialogs> previous = std::move(current());
    current() = dialogs ? std::move(dialogs) : std::make_unique<ConsoleDialogs>();
    return previous;
}

QString Dialogs::chooseFolder(const FolderRequest& request)
{
    std::fprintf(stderr, "%s: no folder chooser, choice cancelled\n",
                 request.title.toLocal8Bit().constData());
    return {};
}

QString Dialogs::chooseSaveFile(const SaveFileRequest& request)
{
    std::fprintf(stderr, "%s: no file chooser, choice cancelled\n",
                 request.title.toLocal8Bit().constData());
    return {};
}

bool Dialogs::setupPrinter(const PrintRequest& request)
{
    std::fprintf(stderr, "%s: no print dialog, printing cancelled\n",
                 request.title.toLocal8Bit().constData());
    return false;
}

Button messageBox(const QString& caption, const QString& text, Icon icon, Buttons buttons)
{
    return dialogs().message(Message{caption, text, icon, buttons});
}

Button failureBox(const QString& caption, const QString& text, Buttons buttons)
{
    return messageBox(caption, text, kFailureIcon, buttons);
}

QString chooseFolder(const QString& title, const QString& start)
{
    return dialogs().chooseFolder(FolderRequest{title, start});
}

QString chooseSaveFile(const QString& title, const QString& file, const QString& filter)
{
    return dialogs().chooseSaveFile(SaveFileRequest{title, file, filter});
}

bool setupPrinter(const QString& title, QPrinter& printer)
{
    return dialogs().setupPrinter(PrintRequest{title, &printer});
}

namespace {

// Records a request and takes the next scripted answer, `none` when the script has run out.
template <typename Request, typename Answer>
Answer recordAndAnswer(std::vector<Request>& requests, const Request& request,
                       std::deque<Answer>& answers, Answer none)
{
    requests.push_back(request);
    if (answers.empty())
        return none;
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

Button RecordingDialogs::message(const Message& message)
{
    // With Yes and No offered and the script Dismissed, No, the dismissal is counted as refused
    // and No is returned. The loop ends because each round consumes a scripted answer or falls
    // back to a real button. The message is recorded once, however many answers it takes.
    Button answer = recordAndAnswer(messages, message, answers, firstButton(message.buttons));
    while (answer == Dismissed) {
        const Button dismissed = dismissAnswer(message.buttons);
        if (dismissed != NoButton)
            return dismissed;
        ++refusedDismissals;
        answer = firstButton(message.buttons);
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
    }
    return answer;
}

QString RecordingDialogs::chooseFolder(const FolderRequest& request)
{
    return recordAndAnswer(folderRequests, request, folderAnswers, QString());
}

QString RecordingDialogs::chooseSaveFile(const SaveFileRequest& request)
{
    return recordAndAnswer(saveFileRequests, request, saveFileAnswers, QString());
}

// The recorded request keeps the caller's raw printer pointer, usable only while that printer
// lives.
bool RecordingDialogs::setupPrinter(const PrintRequest& request)
{
    return recordAndAnswer(printRequests, request, printAnswers, false);
}

ScopedRecordingDialogs::ScopedRecordingDialogs()
{
    auto recorder = std::make_unique<RecordingDialogs>();
    // Taken before the move hands over ownership; the pointer is good only while the recorder
    // exists.
    recorder_ = recorder.get();
    previous_ = setDialogs(std::move(recorder));
}

ScopedRecordingDialogs::~ScopedRecordingDialogs()
{
    setDialogs(std::move(previous_));
}

class ScopedMessageLog::Relay : public Dialogs
{
public:
    explicit Relay(Dialogs& target) : target_(target) {}

    Button message(const Message& message) override
    {
        // Logged before it is shown, so a message raised while this one is open comes after it.
        messages.push_back(message);
        return target_.message(message);
    }
    QString chooseFolder(const FolderRequest& request) override
    {
        return target_.chooseFolder(request);
    }
    QString chooseSaveFile(const SaveFileRequest& request) override
    {
        return target_.chooseSaveFile(request);
    }
    bool setupPrinter(const PrintRequest& request) override
    {
        return target_.setupPrinter(request);
    }

    std::vector<Message> messages;

private:
    Dialogs& target_;
};

ScopedMessageLog::ScopedMessageLog()
{
    // The relay refers to the object in use at this moment; previous_ then owns that object and
    // keeps it alive for the scope.
    auto relay = std::make_unique<Relay>(dialogs());
    relay_ = relay.get();
    previous_ = setDialogs(std::move(relay));
}

ScopedMessageLog::~ScopedMessageLog()
{
    setDialogs(std::move(previous_));
}

const std::vector<Message>& ScopedMessageLog::messages() const
{
    // The vector belongs to the relay, so the reference must not be used after this scope object
    // ends.
    return relay_->messages;
}

} // namespace ui
