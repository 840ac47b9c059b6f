/*
 * Takes the wait window through its life once for each of three combinations of tag and maximum,
 * checking the progress bar, caption, fixed size and wait cursor. The global pointer
 * frmAguardeVista follows that life: it equals the new window and is null after the delete. The
 * tag, maximum and caption are set before show(), and the results are read right after it.
 */
#include "PageViewRecorder.h"

#include "app/frame/UfrmAguardeVista.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct WaitCase
{
    const char* name;
    int tag;
    int maximum;
    bool progressShown;
    const char* caption; // after the caller set "Gerando arquivos"
};

// GoogleTest finds this overload by argument type and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const WaitCase& c, std::ostream* out)
{
    *out << c.name;
}

class WaitWindow : public testing::TestWithParam<WaitCase>
{
};

TEST_P(WaitWindow, ShowsTheProgressOnlyInProgressModeWithMoreThanOneStep)
{
    PageViewRecorder recorder;
    {
        auto* window = new TfrmAguardeVista;
        EXPECT_EQ(frmAguardeVista, window);
        window->Tag = GetParam().tag;
        window->Progress->setMaximum(GetParam().maximum);
        window->lblCaption->setText(QStringLiteral("Gerando arquivos"));
        window->show();

        // With tag 99 a maximum of 1 keeps the bar hidden and 5 shows it; with tag 0 even 5 leaves
        // it hidden, and the caller's caption stays.
        EXPECT_EQ(window->Progress->isVisible(), GetParam().progressShown);
        EXPECT_EQ(window->lblCaption->text(), QString::fromUtf8(GetParam().caption));
        EXPECT_EQ(window->size(), QSize(400, 100));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        window->hide();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Shown again so that the delete meets a visible window: the checks after the block then
        // cover the destructor, not hide(), giving back the cursor.
        window->show();
        delete window; // the operation ends with the window still up
    }
    EXPECT_EQ(frmAguardeVista, nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(recorder.views.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, WaitWindow,
                         testing::Values(WaitCase{"ProgressOfOneStep", 99, 1, false, "Aguarde..."},
                                         WaitCase{"ProgressOfFiveSteps", 99, 5, true, "Aguarde..."},
                                         WaitCase{"NoProgressMode", 0, 5, false,
                                                  "Gerando arquivos"}));

} // namespace
