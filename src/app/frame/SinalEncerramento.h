#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop when the process receives SIGTERM or SIGINT, so that a program waiting
// in its loop (a run from the command line included) closes its databases and exits instead of
// being killed mid-write. The signal handler only writes to a pipe; the loop does the rest.
class SinalEncerramento : public QObject
{
public:
    // The exit code the loop ends with: 128 + the signal's number.
    explicit SinalEncerramento(QObject* parent = nullptr);
    ~SinalEncerramento() override;
    SinalEncerramento(const SinalEncerramento&) = delete;
    SinalEncerramento& operator=(const SinalEncerramento&) = delete;

private:
    void recebe();

    QSocketNotifier* notificador_ = nullptr;
};
