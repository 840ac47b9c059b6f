#pragma once

#include <QApplication>

#include <exception>
#include <functional>

// The program's application object. Every event it delivers runs guarded: a failure that escapes
// a slot or an event handler goes to the application's exception event (the global handler,
// once the ini folder was first looked up), and the end of the program (ProgramaEncerrado) ends
// the event loops with its exit code.
class VizidApplication : public QApplication
{
public:
    // Also lets the first lookup of the ini folder install the global handler.
    VizidApplication(int& argc, char** argv);
    ~VizidApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs one delivery as notify does; false when it failed.
    static bool guarded(const std::function<bool()>& delivery);

    // Hands a failure to the application's exception event; before the handler is installed a
    // plain error box shows its text. A cancellation shows nothing. A ProgramaEncerrado raised
    // while handling leaves this function, so that start-up code can end with its code.
    static void handleException(std::exception_ptr failure);
};
