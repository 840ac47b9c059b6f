#pragma once

#include "platform/db/Connection.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

// A fresh empty database per test, opened on the embedded engine.
class DbTest : public testing::Test
{
protected:
    void SetUp() override
    {
        path = testsupport::createEmptyDatabase(folder.path(), QStringLiteral("TEST.FDB"));
        connection.setParams(testsupport::embedded(path));
        connection.open();
    }

    testsupport::ScratchFolder folder;
    QString path;
    fb::Connection connection;
};
