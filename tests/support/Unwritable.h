#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <unistd.h>

// Makes a file or folder unwritable for the length of a test, also for root (through the
// immutable attribute, since root ignores permissions), and gives it back afterwards.
class Unwritable {
public:
    explicit Unwritable(const QString& path) : path_(path) {
        if (immutable_)
            ok_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        else
            ok_ = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~Unwritable() {
        if (immutable_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
        else
            QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    // A file that cannot be deleted: immutable for root, otherwise in a read-only folder.
    static QString forDeletion(const QString& file) {
        return geteuid() == 0 ? file : QFileInfo(file).absolutePath();
    }

    bool ok() const { return ok_; }

private:
    QString path_;
    bool immutable_ = geteuid() == 0;
    bool ok_ = false;
};
