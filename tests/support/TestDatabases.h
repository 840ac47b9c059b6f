#pragma once

#include "platform/db/Connection.h"
#include "support/TempDir.h"

#include <QString>

namespace testsupport {

// The database account the module uses; embedded mode checks no password.
inline const QString kUser = QStringLiteral("MNHAWMO1");

// A private folder for one test, removed with it.
class ScratchFolder
{
public:
    ScratchFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    TempDir dir_;
};

// Parameters of the embedded engine for a file.
fb::ConnectionParams embedded(const QString& path);

// The fixture databases, each built from tests/fixtures once per test process, or once per run
// where the run names a folder for them in VIZID_TEST_TEMPLATES, and copied per use.
enum class Fixture {
    Accounting2025, // TALV2025.FDB: schema and sample rows of the exercise
    Accounting2026, // TALV2026.FDB: the next exercise
    CodeTables,     // TCE_PCASP.FDB
    Generation2025, // TALV2025.FDB: the small exercise of the declaration's golden files
    Generation2026  // TALV2026.FDB: its next exercise
};

// The file name of a fixture ("TALV2025.FDB", ...).
QString fixtureFileName(Fixture fixture);

// Copies the fixture's template into the folder under its own file name and returns the path.
QString copyFixture(Fixture fixture, const QString& folder);

// An empty database (default character set WIN1252) created in the folder.
QString createEmptyDatabase(const QString& folder, const QString& fileName);

} // namespace testsupport
