#pragma once

#include "IniFolderFixture.h"

#include "data/BaseDados.h"
#include "pcasp/UdmPCASP.h"
#include "platform/ui/Dialogs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>

// Another program that holds a database open: isql-fb of the Firebird utilities, attached on
// the embedded engine in a process of its own until this object goes.
class OtherProgramHolding
{
public:
    // The program, or empty when the utilities are not installed.
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("isql-fb")); }

    // lockFolder: the FIREBIRD_LOCK of the other program; empty: the test's own.
    explicit OtherProgramHolding(const QString& database, const QString& lockFolder = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!lockFolder.isEmpty())
            environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program(), {QStringLiteral("-q"), QStringLiteral("-user"),
                                   testsupport::kUser, database});
        // A loaded machine may take long to start it and attach: the wait is for the answer,
        // bounded only against a program that hangs.
        const QDeadlineTimer deadline(std::chrono::minutes(2));
        if (!process_.waitForStarted(int(deadline.remainingTime())))
            return;
        // isql attaches before it reads its first statement; the answer says it is attached.
        process_.write("select 'ATTACHED' from rdb$database;\n");
        while (!output_.contains("ATTACHED") && process_.state() == QProcess::Running &&
               !deadline.hasExpired()) {
            process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            output_ += process_.readAll();
        }
    }
    ~OtherProgramHolding()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.write("quit;\n");
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    OtherProgramHolding(const OtherProgramHolding&) = delete;
    OtherProgramHolding& operator=(const OtherProgramHolding&) = delete;

    bool holding() const
    {
        return process_.state() == QProcess::Running && output_.contains("ATTACHED");
    }
    // What the program said, for a failure message.
    QString output() const { return QString::fromLocal8Bit(output_) + process_.errorString(); }

private:
    QProcess process_;
    QByteArray output_;
};

// An installation on the embedded engine: TALV.INI in the executable's folder (local mode), the
// exercise 2025 and its next exercise under dados/ARQ<year>/ and the code tables under
// dados/TABDEF/. Each part can be left out to see the start-up refuse it.
class StartupTest : public IniFolderTest
{
protected:
    struct Parts
    {
        bool exercise = true;
        bool nextExercise = true;
        bool codeTables = true;
        // The small exercise of the declaration's golden files instead of the samples.
        bool generation = false;
    };

    void install(Parts parts)
    {
        writeTalvIni(QStringLiteral("[TALV]\r\nAno=2025\r\nCaminho_Base_Dados={T}/dados/\r\n"));
        using testsupport::Fixture;
        place(parts.exercise, parts.generation ? Fixture::Generation2025 : Fixture::Accounting2025,
              QStringLiteral("/dados/ARQ2025"));
        place(parts.nextExercise,
              parts.generation ? Fixture::Generation2026 : Fixture::Accounting2026,
              QStringLiteral("/dados/ARQ2026"));
        place(parts.codeTables, testsupport::Fixture::CodeTables, QStringLiteral("/dados/TABDEF"));
    }

    // Creates the data modules as the main block does, in its order.
    void start()
    {
        modulePCASP = std::make_unique<TdmPCASP>();
        module = std::make_unique<Tdm>();
    }

    void TearDown() override
    {
        module.reset();
        modulePCASP.reset();
        IniFolderTest::TearDown();
    }

    QString exercisePath() const { return root + QStringLiteral("/dados/ARQ2025/TALV2025.FDB"); }

    ui::ScopedRecordingDialogs dialogs;
    std::unique_ptr<TdmPCASP> modulePCASP;
    std::unique_ptr<Tdm> module;

private:
    void place(bool wanted, testsupport::Fixture fixture, const QString& folder)
    {
        QDir().mkpath(root + folder);
        if (wanted)
            testsupport::copyFixture(fixture, root + folder);
    }
};
