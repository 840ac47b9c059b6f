#include <QApplication>

#include <gtest/gtest.h>

// Reports need fonts and the preview needs widgets: an application on the offscreen platform
// unless the runner names one.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
