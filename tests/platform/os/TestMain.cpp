#include <QCoreApplication>

#include <gtest/gtest.h>

// The stand-in runs under QProcess, and the module names itself by the application's file.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
