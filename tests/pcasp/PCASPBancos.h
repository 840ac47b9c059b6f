/*
 * Gives a test its own copies of both databases in a scratch folder, opens a connection to each
 * and builds translation services that share one data access object. SetUp must have run before
 * create is called, because the shared object is null until then and is passed on as it stands.
 */
#pragma once

// The translation service over copies of the fixture databases: the accounting database of 2025
// (an MG entity) and the code tables.

#include "pcasp/PCASP.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

#include <memory>

class BancosPCASP : public testing::Test
{
protected:
    void SetUp() override
    {
        ini::Settings::useFile(folder.file(QStringLiteral("vizid.ini")));
        accounting.setParams(testsupport::embedded(
            testsupport::copyFixture(testsupport::Fixture::Accounting2025, folder.path())));
        codeTables.setParams(testsupport::embedded(
            testsupport::copyFixture(testsupport::Fixture::CodeTables, folder.path())));
        accounting.open();
        codeTables.open();
        access = std::make_shared<TPCASPDataTALV>(&accounting, &codeTables);
    }

    static void sql(fb::Connection& connection, const QString& text)
    {
        fb::Statement(connection, text).execute();
    }

    std::shared_ptr<TPCASP> create(const QString& state,
                                   const QString& year = QStringLiteral("2025"))
    {
        return std::dynamic_pointer_cast<TPCASP>(TPCASP::Create(state, year, access, -1));
    }

    // Members are destroyed in reverse order, so this reference to the data access goes before the
    // connections it points to, and the folder goes last.
    testsupport::ScratchFolder folder;
    fb::Connection accounting;
    fb::Connection codeTables;
    std::shared_ptr<TPCASPDataTALV> access;
};
