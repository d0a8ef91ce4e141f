#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh data root and settings folder for one test: sets TARVEX_HOME, XDG_CONFIG_HOME and
// XDG_DATA_HOME to folders of its own and restores nothing (each test program is its own
// process). The cron daemon counts as running.
class TestHome {
public:
    TestHome();

    QString root() const { return dir_.path(); }
    QString datos() const;                  // root/Datos, created
    QString file(const QString& rel) const; // root/rel
    // Writes raw bytes (Windows-1252 expected) to root/rel, creating folders.
    void write(const QString& rel, const QByteArray& bytes) const;
    QByteArray read(const QString& rel) const;

private:
    QTemporaryDir dir_;
};
