#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>

namespace testsupport {

// A temporary folder that was made, or the test stops saying why. A QTemporaryDir that could
// not be made (TMPDIR not writable) has an empty path, and one whose TMPDIR names no folder is
// made at "/": a test going on with either writes at "/" or into the folder it runs in. This
// one throws instead, naming the folder it tried and the reason, before the test writes
// anything.
class TempDir : public QTemporaryDir
{
public:
    TempDir() : TempDir(modeloNaPastaTemporaria()) {}
    // templatePath as QTemporaryDir takes it, absolute: a path ending in "XXXXXX".
    explicit TempDir(const QString& templatePath) : QTemporaryDir(absoluto(templatePath))
    {
        if (!isValid())
            throw std::runtime_error("the temporary folder was not made in " +
                                     templatePath.toStdString() + ": " +
                                     errorString().toStdString());
    }

private:
    static QString modeloNaPastaTemporaria()
    {
        const QString pasta = QDir::tempPath();
        if (pasta.isEmpty())
            throw std::runtime_error("the temporary folder was not made: TMPDIR \"" +
                                     qEnvironmentVariable("TMPDIR").toStdString() +
                                     "\" names no folder");
        return pasta + QStringLiteral("/vizid-test-XXXXXX");
    }
    // A relative template would make the folder where the test runs.
    static const QString& absoluto(const QString& templatePath)
    {
        if (!QDir::isAbsolutePath(templatePath))
            throw std::runtime_error("the temporary folder was not made: " +
                                     templatePath.toStdString() + " is not an absolute path");
        return templatePath;
    }
};

} // namespace testsupport
