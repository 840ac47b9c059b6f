#pragma once

#include "app/frame/InterceptTForm.h"
#include "app/frame/WaitCursor.h"

#include <optional>

class QCloseEvent;
class QHideEvent;
class QLabel;
class QProgressBar;

// The wait window of long operations: a borderless 400 by 100 window centred on the screen with
// a caption, a message line and a progress bar that only the progress mode (Tag 99) shows, and
// only when its maximum is above 1. While it is shown the application has the wait cursor.
// Callers create it, show it, set Progress and the labels as they go and delete it when the
// operation ends, also when it fails.
class TfrmAguardeVista : public TForm
{
    Q_OBJECT

public:
    // The new window becomes frmAguardeVista.
    explicit TfrmAguardeVista(QWidget* parent = nullptr);
    ~TfrmAguardeVista() override;

    // Showing also paints the window at once: the operation behind it keeps the thread.
    void setVisible(bool visible) override;

    QLabel* Img;
    QLabel* lblCaption;
    QLabel* Lmens1;
    QLabel* Image1;
    QProgressBar* Progress;

protected:
    void FormShow() override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::optional<ui::WaitCursor> waitCursor_;
};

// The wait window in use; none once it is destroyed.
extern TfrmAguardeVista* frmAguardeVista;
