#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// Keeps the user's real crontab as the test found it: saved on construction, put back exactly
// (or removed again, when there was none) by restore().
class CrontabGuard {
public:
    CrontabGuard() {
        QProcess list;
        list.start(QStringLiteral("crontab"), {QStringLiteral("-l")});
        list.waitForFinished(-1);
        existed_ = list.exitStatus() == QProcess::NormalExit && list.exitCode() == 0;
        saved_ = list.readAllStandardOutput();
        ok_ = existed_ || list.readAllStandardError().contains("no crontab for");
    }

    // False when the crontab could not be read: the test must not change it then.
    bool ok() const { return ok_; }

    static QByteArray current() {
        QProcess list;
        list.start(QStringLiteral("crontab"), {QStringLiteral("-l")});
        list.waitForFinished(-1);
        return list.exitCode() == 0 ? list.readAllStandardOutput() : QByteArray();
    }

    static bool put(const QByteArray& content) {
        QProcess write;
        write.start(QStringLiteral("crontab"), {QStringLiteral("-")});
        write.waitForStarted(-1);
        write.write(content);
        write.closeWriteChannel();
        write.waitForFinished(-1);
        return write.exitStatus() == QProcess::NormalExit && write.exitCode() == 0;
    }

    void restore() const {
        if (!ok_)
            return;
        if (existed_) {
            put(saved_);
            return;
        }
        QProcess remove;
        remove.start(QStringLiteral("crontab"), {QStringLiteral("-r")});
        remove.waitForFinished(-1);
    }

private:
    QByteArray saved_;
    bool existed_ = false;
    bool ok_ = false;
};
