#include "support/TestHome.h"

#include "platform/CronDaemon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestHome::TestHome() {
    qputenv("TARVEX_HOME", QFile::encodeName(dir_.path()));
    QDir(dir_.path()).mkpath(QStringLiteral(".config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/.local/share")));
    // Whether this machine runs cron must not change what a test sees; the tests of the
    // warning about it say which answer they want.
    CronDaemon::setProbe([] { return true; });
}

QString TestHome::datos() const {
    QDir(dir_.path()).mkpath(QStringLiteral("Datos"));
    return dir_.path() + QStringLiteral("/Datos");
}

QString TestHome::file(const QString& rel) const {
    return dir_.path() + QLatin1Char('/') + rel;
}

void TestHome::write(const QString& rel, const QByteArray& bytes) const {
    const QString path = file(rel);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TestHome::read(const QString& rel) const {
    QFile f(file(rel));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
