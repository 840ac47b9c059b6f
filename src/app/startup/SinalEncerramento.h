#pragma once

#include <QObject>

namespace os {
class StopRequest;
}
class QSocketNotifier;

// Ends the program from its event loop when the process receives SIGTERM or SIGINT, a program
// waiting in its main window or a run from the command line alike. The signal handler only
// records the signal in the stop request and writes to a pipe; the loop ends the program with
// 128 + the signal's number, unless a run attends to the request: that run then stops (or
// completes its files) and the program ends with it.
class SinalEncerramento : public QObject
{
public:
    // Made before the databases are attached, so that no signal of the start-up reaches the
    // database engine's own handlers.
    explicit SinalEncerramento(os::StopRequest& pedido, QObject* parent = nullptr);
    ~SinalEncerramento() override;
    SinalEncerramento(const SinalEncerramento&) = delete;
    SinalEncerramento& operator=(const SinalEncerramento&) = delete;

    // Takes the signals back after the database engine's first attachment set handlers of its
    // own for them.
    void retoma();

private:
    void recebe();

    os::StopRequest& pedido_;
    QSocketNotifier* notificador_ = nullptr;
};
