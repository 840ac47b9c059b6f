#include <QCoreApplication>

#include <gtest/gtest.h>

// The client reads the application's folder and version, and the TLS sockets of the test server
// want an application object.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
