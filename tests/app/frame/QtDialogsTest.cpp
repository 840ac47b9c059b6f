#include "app/frame/QtDialogs.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct BoxCase
{
    const char* name;
    ui::Icon icon;
    ui::Buttons buttons;
    QMessageBox::Icon qtIcon;
    QMessageBox::StandardButtons qtButtons;
    QMessageBox::StandardButton qtDefault;
};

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
    EXPECT_EQ(box->text(), QStringLiteral("Primeira linha\nSegunda <b>linha</b>"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), c.qtIcon);
    EXPECT_EQ(box->standardButtons(), c.qtButtons);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.qtDefault);
}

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

} // namespace
