#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QShowEvent;

// Where the windows' page views go: by default the shared analytics client.
using PageViewSink = std::function<void(const QString& page, const QString& title)>;
// Installs another sink (an empty one restores the analytics client) and returns the previous.
PageViewSink setPageViewSink(PageViewSink sink);

// The class names of the windows that send no page view: the installation setting
// "AnalyticsExcludedForms" (names separated by commas), by default the suite's wait and shell
// windows. Names are compared exactly, case included.
QStringList formsWithoutPageView();

// The base of the module's own windows. Each showing of a window whose class (as
// metaObject()->className() names it) is not excluded sends a page view; then the first
// binding-code edit found is limited to four characters. A failing analytics client never stops
// a window from showing: the failure goes to standard error.
//
// Subclasses put their show step in FormShow, which runs before the page view; a subclass that
// overrides showEvent must call TForm::showEvent.
class TForm : public QDialog
{
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Free for the window's callers, as on every component (the wait window reads 99).
    int Tag = 0;

protected:
    // The window's own show step.
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;

private:
    void SendPageView();
    void LimitBindingCodeEdit();
};
