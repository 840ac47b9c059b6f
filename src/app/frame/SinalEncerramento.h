#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the program from its event loop when the process receives SIGTERM or SIGINT, a program
// waiting in its main window or a run from the command line alike. The signal handler only
// writes to a pipe; the loop ends the program with 128 + the signal's number.
class SinalEncerramento : public QObject
{
public:
    explicit SinalEncerramento(QObject* parent = nullptr);
    ~SinalEncerramento() override;
    SinalEncerramento(const SinalEncerramento&) = delete;
    SinalEncerramento& operator=(const SinalEncerramento&) = delete;

private:
    void recebe();

    QSocketNotifier* notificador_ = nullptr;
};
