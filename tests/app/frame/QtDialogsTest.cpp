/*
 * Checks how a ui::Message becomes a QMessageBox and what happens when the box is dismissed
 * without pressing a button. buildMessageBox hands over a box not yet shown, which the tests
 * inspect, show and close without a modal loop. The dismissal rule is checked in three places for
 * each set of buttons: in dismissAnswer, on the real box under Escape and close, and in
 * RecordingDialogs fed with scripted answers.
 */
#include "app/frame/QtDialogs.h"

#include "app/frame/Teclado.h"
#include "support/FocoVisivel.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The icon and buttons go into the message; the fields with the qt prefix are what the built box
// must have.
struct BoxCase
{
    const char* name;
    ui::Icon icon;
    ui::Buttons buttons;
    QMessageBox::Icon qtIcon;
    QMessageBox::StandardButtons qtButtons;
    QMessageBox::StandardButton qtDefault;
};

// GoogleTest finds this overload through the argument's type and prints the name instead of the
// bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* out)
{
    *out << c.name;
}

class MessageBoxes : public testing::TestWithParam<BoxCase>
{
};

TEST_P(MessageBoxes, ShowTheCaptionIconAndButtonsOfTheMessage)
{
    const BoxCase& c = GetParam();
    const auto box = ui::buildMessageBox({QStringLiteral("Atenção"),
                                          QStringLiteral("Primeira linha\r\nSegunda <b>linha</b>"),
                                          c.icon, c.buttons});
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Atenção"));
    // The CR LF of the message must arrive as a single LF, and the tag must stay as typed: under
    // Qt's automatic format it could be taken for rich text.
    EXPECT_EQ(box->text(), QStringLiteral("Primeira linha\nSegunda <b>linha</b>"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), c.qtIcon);
    EXPECT_EQ(box->standardButtons(), c.qtButtons);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.qtDefault);
}

// The box opens with its default button holding the focus and showing it, as every button
// shows it when it has it.
TEST_P(MessageBoxes, OpenWithTheFocusShownOnTheDefaultButton)
{
    const BoxCase& c = GetParam();
    const auto box = ui::buildMessageBox(
        {QStringLiteral("Atenção"), QStringLiteral("Primeira linha"), c.icon, c.buttons});
    mostraAtiva(*box);
    // The default button is dereferenced next, so a box without one must end the test here.
    ASSERT_NE(box->defaultButton(), nullptr);
    confereFocoAoAbrir(*box, *box->defaultButton(), *box);
    for (QAbstractButton* botao : box->buttons()) {
        botao->setFocus();
        confereQueOFocoAparece(*botao, *box);
    }
}

// Each case expects the first button of its set as the default, such as Abort among Abort, Retry
// and Ignore.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxes,
    testing::Values(BoxCase{"Ok", ui::Icon::Information, ui::Ok, QMessageBox::Information,
                            QMessageBox::Ok, QMessageBox::Ok},
                    BoxCase{"YesNo", ui::Icon::Question, ui::Yes | ui::No, QMessageBox::Question,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
                    BoxCase{"RetryCancel", ui::Icon::Error, ui::Retry | ui::Cancel,
                            QMessageBox::Critical, QMessageBox::Retry | QMessageBox::Cancel,
                            QMessageBox::Retry},
                    BoxCase{"AbortRetryIgnore", ui::Icon::Warning,
                            ui::Abort | ui::Retry | ui::Ignore, QMessageBox::Warning,
                            QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
                            QMessageBox::Abort}));

// Escape and the box's close button answer Cancel, or the only button; a question of Yes and No
// stays until one of them is pressed. The shown box and the scripted one follow the same rule.
struct DismissCase
{
    const char* name;
    ui::Buttons buttons;
    ui::Button answer; // NoButton: the box stays
};

void PrintTo(const DismissCase& c, std::ostream* out)
{
    *out << c.name;
}

class DismissedBoxes : public testing::TestWithParam<DismissCase>
{
};

TEST_P(DismissedBoxes, AnswerOnlyWhereTheBoxOffersAWayOut)
{
    const DismissCase& c = GetParam();
    EXPECT_EQ(ui::dismissAnswer(c.buttons), c.answer);
    const ui::Message question{QStringLiteral("Atenção"), QStringLiteral("Pergunta?"),
                               ui::Icon::Question, c.buttons};

    for (const bool byEscape : {true, false}) {
        // Each way out gets its own box, since the first may already be closed and hold a clicked
        // button.
        const auto box = ui::buildMessageBox(question);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        if (byEscape)
            QTest::keyClick(box.get(), Qt::Key_Escape);
        else
            box->close();
        if (c.answer == ui::NoButton) {
            EXPECT_TRUE(box->isVisible()) << (byEscape ? "Escape" : "close button");
            EXPECT_EQ(box->clickedButton(), nullptr);
        } else {
            EXPECT_FALSE(box->isVisible()) << (byEscape ? "Escape" : "close button");
            ASSERT_NE(box->clickedButton(), nullptr);
            // Qt records a dismissal as a click on the escape button, so it can be read like any
            // other answer.
            EXPECT_EQ(box->clickedButton(), box->escapeButton());
        }
    }

    ui::RecordingDialogs scripted;
    // Yes and No refuses both dismissals, so the third answer, No, is taken and refusedDismissals
    // is 2. Ok and Cancel turns the first into Cancel and refuses none.
    scripted.answers = {ui::Dismissed, ui::Dismissed, ui::No};
    const ui::Button answered = scripted.message(question);
    if (c.answer == ui::NoButton) {
        EXPECT_EQ(answered, ui::No);
        EXPECT_EQ(scripted.refusedDismissals, 2);
    } else {
        EXPECT_EQ(answered, c.answer);
        EXPECT_EQ(scripted.refusedDismissals, 0);
    }
    // Refused dismissals do not ask again: the message is recorded once.
    EXPECT_EQ(scripted.messages.size(), 1u);
}

// Abort, Retry and Ignore has neither a Cancel nor a single button, so it stays open as Yes and No
// does.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DismissedBoxes,
    testing::Values(DismissCase{"YesNo", ui::Yes | ui::No, ui::NoButton},
                    DismissCase{"YesNoCancel", ui::Yes | ui::No | ui::Cancel, ui::Cancel},
                    DismissCase{"OkCancel", ui::Ok | ui::Cancel, ui::Cancel},
                    DismissCase{"Ok", ui::Ok, ui::Ok},
                    DismissCase{"AbortRetryIgnore", ui::Abort | ui::Retry | ui::Ignore,
                                ui::NoButton}));

} // namespace
