// Builds a sample installation on the embedded engine in a folder: TALV.INI in local mode, the
// accounting databases of 2025 and 2026, the code-table database with the VIZID code tables,
// and a settings file for the program and the stand-in main module.
//
//   vizid_sample_installation <folder>

#include "platform/db/Connection.h"
#include "platform/db/DatabaseTools.h"
#include "platform/db/ScriptRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

struct Database
{
    const char* folder;
    const char* file;
    const char* scripts[2];
};

constexpr Database kDatabases[] = {
    {"dados/ARQ2025", "TALV2025.FDB", {"accounting_schema.sql", "accounting_2025.sql"}},
    {"dados/ARQ2026", "TALV2026.FDB", {"accounting_schema.sql", "accounting_2026.sql"}},
    {"dados/TABDEF", "TCE_PCASP.FDB", {"pcasp_schema.sql", "pcasp_data.sql"}},
};

constexpr const char* kCodeTables[] = {"VIZID_RECEITA_2024.XML", "VIZID_RECEITA_IC_2024.XML",
                                       "VIZID_DESPESA_2023.XML", "VIZID_RECEITA_2016.XML"};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: vizid_sample_installation <folder>\n");
        return 2;
    }
    const QDir root(app.arguments().at(1));
    const QString fixtures = QStringLiteral(VIZID_FIXTURES_DIR);
    try {
        for (const Database& db : kDatabases) {
            QDir().mkpath(root.filePath(QString::fromLatin1(db.folder)));
            const QString path = root.filePath(QString::fromLatin1(db.folder) + QLatin1Char('/') +
                                               QString::fromLatin1(db.file));
            QFile::remove(path);
            fb::ConnectionParams params;
            params.path = path;
            params.user = QStringLiteral("MNHAWMO1");
            fb::createDatabase(params);
            fb::Connection connection(params);
            connection.open();
            for (const char* script : db.scripts)
                fb::runScript(connection, QString::fromUtf8(readFile(fixtures + QLatin1Char('/') +
                                                                     QString::fromLatin1(script))));
        }
        for (const char* table : kCodeTables)
            writeFile(root.filePath(QStringLiteral("dados/TABDEF/") + QString::fromLatin1(table)),
                      readFile(fixtures + QStringLiteral("/vizid/") + QString::fromLatin1(table)));
        QDir().mkpath(root.filePath(QStringLiteral("exe")));
        writeFile(root.filePath(QStringLiteral("exe/TALV.INI")),
                  "[TALV]\r\nAno=2025\r\nServidor=\r\nCaminho_Base_Dados=" +
                      root.filePath(QStringLiteral("dados/")).toUtf8() + "\r\n");
        // Sample values only: a real installation gives the ones agreed with its main module.
        writeFile(root.filePath(QStringLiteral("vizid.ini")),
                  "[VIZID]\r\nPastaIni=" + root.filePath(QStringLiteral("exe")).toUtf8() +
                      "\r\nValorLancamento=xy\r\nClasseModuloPrincipal=AmostraModuloPrincipal\r\n"
                      "TextoAutenticacao=AMOSTRA0000000000A\r\nChaveAutenticacao=.,;:\r\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%s\n", qPrintable(root.absolutePath()));
    return 0;
}
