/*
 * Shows small TForm windows and checks what the showing sets off: a page view handed to the sink,
 * and a limit of four characters on an edit found by its object name. A PageViewRecorder set up
 * before the windows collects the views as pairs of strings. The binding cases build a window from
 * a list of named components, show it and compare the edits' maxLength with Qt's default.
 */
#include "PageViewRecorder.h"

#include "app/frame/InterceptTForm.h"
#include "app/frame/UfrmAguardeVista.h"
#include "platform/ini/Settings.h"
#include "support/TempDir.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>

// A window of the module that is in no exclusion list.
class TfrmTeste : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
};

namespace {

using View = std::pair<QString, QString>;

TEST(FormInterposer, SendsAPageViewWithTheClassNameUnlessExcluded)
{
    PageViewRecorder recorder;
    TfrmTeste form;
    form.show();
    TfrmAguardeVista wait;
    wait.show();
    EXPECT_EQ(recorder.views, (std::vector<View>{{"TfrmTeste", "TfrmTeste"}}));

    // Hiding and showing again is a new showing.
    form.hide();
    form.show();
    EXPECT_EQ(recorder.views.size(), 2u);
}

TEST(FormInterposer, TheExclusionListIsAnInstallationSetting)
{
    // The settings path outlives the test, so the old one is kept here and put back before the
    // expectation; otherwise later tests would read the scratch file.
    const QString previous = ini::Settings::filePath();
    const testsupport::TempDir scratch;
    const QString path = scratch.filePath(QStringLiteral("vizid.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[VIZID]\r\nAnalyticsExcludedForms=TForm1, TfrmTeste\r\n");
    // Closing flushes QFile's buffer, so the settings are read from a complete file.
    file.close();
    ini::Settings::useFile(path);

    PageViewRecorder recorder;
    {
        TfrmTeste form;
        form.show();
        TfrmAguardeVista wait;
        wait.show();
    }
    ini::Settings::useFile(previous);
    // The configured list replaces the usual one instead of adding to it: TfrmAguardeVista, silent
    // in the first test, is recorded here.
    EXPECT_EQ(recorder.views, (std::vector<View>{{"TfrmAguardeVista", "TfrmAguardeVista"}}));
}

TEST(FormInterposer, AFailingAnalyticsClientDoesNotStopTheWindow)
{
    // The installation gives no measurement id here, so the client refuses every hit.
    TfrmTeste form;
    form.show();
    EXPECT_TRUE(form.isVisible());
}

enum class Kind { Edit, Label };

struct Component
{
    Kind kind;
    const char* name;
};

struct BindingCase
{
    const char* name;
    std::vector<Component> components; // in the order the window creates them
    const char* limited;               // the edit limited to four characters, or none
};

void PrintTo(const BindingCase& c, std::ostream* out)
{
    *out << c.name;
}

class BindingCodeEdit : public testing::TestWithParam<BindingCase>
{
};

TEST_P(BindingCodeEdit, OnlyTheFirstFoundInTheSearchOrderIsLimited)
{
    PageViewRecorder recorder;
    TfrmTeste form;
    for (const Component& c : GetParam().components) {
        // The components are added once the form's constructor has run, so the limit must come
        // from a later step.
        QWidget* widget =
            c.kind == Kind::Edit ? static_cast<QWidget*>(new QLineEdit(&form)) : new QLabel(&form);
        widget->setObjectName(QString::fromLatin1(c.name));
    }
    const int unlimited = QLineEdit().maxLength();
    form.show();
    for (const Component& c : GetParam().components) {
        const auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(c.name));
        // A label is no QLineEdit: findChild returns null and there is no length to compare.
        if (!edit)
            continue;
        // A null limited stops the test before qstrcmp, and all the case's edits must keep the
        // default length.
        const bool limited = GetParam().limited && qstrcmp(c.name, GetParam().limited) == 0;
        EXPECT_EQ(edit->maxLength(), limited ? 4 : unlimited) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, BindingCodeEdit,
    testing::Values(
        BindingCase{"SearchOrder", {{Kind::Edit, "EDVINCOD"}, {Kind::Edit, "EDTVC"}}, "EDTVC"},
        BindingCase{"CaseAside", {{Kind::Edit, "edtVinCodigo"}}, "edtVinCodigo"},
        // The first found has no length to limit: the search ends there.
        BindingCase{
            "FirstFoundIsNoEdit", {{Kind::Edit, "EDTVC"}, {Kind::Label, "EDITVINCCOD"}}, nullptr},
        BindingCase{"NoSuchName", {{Kind::Edit, "EDVINCOD2"}}, nullptr}));

} // namespace

#include "InterceptTFormTest.moc"
