#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: one Qt application, and a data root of its own in a
// temporary folder (TARVEX_HOME), so that nothing a target does lands in real files.
class FuzzSandbox {
public:
    static FuzzSandbox& instance() {
        static FuzzSandbox sandbox;
        return sandbox;
    }

    QString root() const { return dir_.path(); }
    QString datos() const { return dir_.path() + QStringLiteral("/Datos"); }

    // Writes the input as a file of the sandbox.
    QString put(const QString& rel, const uint8_t* data, size_t size) const {
        const QString path = dir_.path() + QLatin1Char('/') + rel;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "sandbox: cannot write %s\n", qPrintable(path));
            std::abort();
        }
        f.write(reinterpret_cast<const char*>(data), qint64(size));
        return path;
    }

private:
    FuzzSandbox() : app_(argc_, argv_) {
        if (!dir_.isValid())
            std::abort();
        qputenv("TARVEX_HOME", QFile::encodeName(dir_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/.config")));
        QDir(dir_.path()).mkpath(QStringLiteral("Datos"));
    }

    int argc_ = 1;
    char name_[8] = "fuzz";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_;
    QTemporaryDir dir_;
};
