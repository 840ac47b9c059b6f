#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

// A tmpfs of a few kilobytes on a scratch folder, so that a write runs out of space. Mounting
// needs CAP_SYS_ADMIN; without it the test says why it is skipped.
class TinyDisk
{
public:
    TinyDisk(const QString& folder, const char* size) : folder_(QFile::encodeName(folder))
    {
        const std::string options = std::string("size=") + size;
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.c_str()) == 0;
        error_ = mounted_ ? 0 : errno;
    }
    ~TinyDisk()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return mounted_; }
    std::string why() const
    {
        return std::string("no tmpfs can be mounted here (it needs CAP_SYS_ADMIN): ") +
               std::strerror(error_);
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
    int error_ = 0;
};
