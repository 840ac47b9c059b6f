/*
 * Runs a fixed sequence each time a window is shown by the program: its own show step, a page
 * view, then the length limit of one edit. The page view goes through a replaceable sink shared by
 * all windows, unless the window's class is in the exclusion setting. The sink is kept in a
 * function's static variable and is changed without a lock.
 */
#include "app/frame/InterceptTForm.h"

#include "analytics/GoogleAnalytics.h"
#include "platform/ini/Settings.h"

#include <QMetaProperty>
#include <QRegularExpression>
#include <QShowEvent>

#include <cstdio>
#include <exception>

namespace {

// Wait and shell windows of the suite's shared library.
constexpr const char* kFormsWithoutPageView[] = {
    "TfrmAguardeVista", "TFrmFundo",
    "TFrmFundo2",       "TFrmFundo3",
    "TFrmFundo4",       "TFrmFundo5",
    "TFrmAguarde",      "TFrmPesquisaEmpresa",
    "TFrmEspera",       "TFrmSelecionaEntidade",
    "TFrmSelEntidade",  "TfrmCarregando",
    "TFrmConectando",   "TFrmAtuModulo",
    "TFrmDiretorio",    "TFrmSenha",
    "TForm1",
};

const QString kExclusionSetting = QStringLiteral("AnalyticsExcludedForms");

// Names of the binding-code edit, in the order they are looked for.
constexpr const char* kBindingCodeEdits[] = {
    "EDITVINCCOD", "EDTVC", "EDVINCOD", "EDVINCODIGO", "EDTVINCODIGO",
};
constexpr int kBindingCodeLength = 4;

void sendToAnalytics(const QString& page, const QString& title)
{
    analytics::GoogleAnalyticsInstance()->PageView(page, title);
}

PageViewSink& currentSink()
{
    // Built at the first call, so it is ready whatever the order in which static objects start.
    static PageViewSink sink = &sendToAnalytics;
    return sink;
}

QString defaultExclusions()
{
    QStringList names;
    for (const char* name : kFormsWithoutPageView)
        names << QString::fromLatin1(name);
    return names.join(u',');
}

} // namespace

PageViewSink setPageViewSink(PageViewSink sink)
{
    PageViewSink previous = std::move(currentSink());
    // An empty function is never stored, so SendPageView can call the sink without testing it.
    currentSink() = sink ? std::move(sink) : PageViewSink(&sendToAnalytics);
    return previous;
}

QStringList formsWithoutPageView()
{
    // Any run of commas, semicolons and spaces counts as one separator: "TFrmA; TFrmB,,TFrmC"
    // gives three names.
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    return ini::Settings::value(kExclusionSetting, defaultExclusions())
        .split(separators, Qt::SkipEmptyParts);
}

TForm::TForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window system's own show events (a window restored from minimized) are no showing.
    if (event->spontaneous())
        return;
    // FormShow goes first, so an edit it creates is still found by LimitBindingCodeEdit.
    FormShow();
    SendPageView();
    LimitBindingCodeEdit();
}

void TForm::SendPageView()
{
    // A subclass without Q_OBJECT reports the name of its nearest base that has it, and is
    // excluded or sent under that name.
    const QString className = QString::fromLatin1(metaObject()->className());
    if (formsWithoutPageView().contains(className))
        return;
    // No exception may leave here: it would pass through Qt's event delivery and skip the length
    // limit that follows.
    try {
        currentSink()(className, className);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "analytics: page view of %s not sent: %s\n", metaObject()->className(),
                     e.what());
    } catch (...) {
        std::fprintf(stderr, "analytics: page view of %s not sent\n", metaObject()->className());
    }
}

// Component names are matched as the suite's forms name them, case aside.
void TForm::LimitBindingCodeEdit()
{
    const QList<QObject*> components = findChildren<QObject*>();
    // The names lead the search, not the order of the controls: with both EDVINCOD and EDTVC in
    // the window, only EDTVC is limited.
    for (const char* name : kBindingCodeEdits) {
        const QString wanted = QString::fromLatin1(name);
        for (QObject* component : components) {
            if (component->objectName().compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            const QMetaObject* meta = component->metaObject();
            const int index = meta->indexOfProperty("maxLength");
            if (index >= 0 && meta->property(index).isWritable())
                meta->property(index).write(component, kBindingCodeLength);
            // The first name match ends the search, even when that object has no writable
            // maxLength.
            return;
        }
    }
}
