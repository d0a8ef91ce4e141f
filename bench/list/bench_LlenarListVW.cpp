// Fills the definition list from generated definitions, each with a run log, and compares the
// time with reading the same files raw in the same run: the folder listed, every file opened
// relative to it (the headers and run logs), read to its end and closed, on one thread. Each round
// times both, the order alternating between rounds; the figure is the median of the per-round
// ratios, which holds on a shared, noisy machine. Then the start-up: the time from the splash's end
// to the main window on screen, and to its list complete.
//   bench_LlenarListVW [COUNT] [ROUNDS]   (defaults 10000 and 9)

#include "app/FrmBck.h"
#include "app/LlenarListVW.h"
#include "app/Startup.h"
#include "catalogue/DefinitionListing.h"
#include "health/RegisteredTasks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray headerFor(int i) {
    const QByteArray n = QByteArray::number(i);
    const char* flags[] = {"NO", "SI"};
    QByteArray out;
    const QList<QByteArray> lines = {
        "Nombre:Definici\xf3n " + n, "TipoCopia:RA", "Destino:D:\\Respaldos\\" + n,
        QByteArray("DRIVE:") + flags[i % 2], QByteArray("DROPBOX:") + flags[(i / 2) % 2],
        QByteArray("USAFTP:") + flags[(i / 4) % 2],
        "USERRED:", "PASSRED:", "SERVERRED:", "ZIPNAME:", "ZIPCONTRASENA:",
        // Every other definition runs daily.
        QByteArray("MANUAL:") + flags[1 - i % 2], QByteArray("AUTO:") + flags[i % 2],
        QByteArray("TODOSDIAS:") + flags[i % 2], "HSTODOSDIAS:14:00", "LUNES:NO",
        "HSLUNES:", "MARTES:NO", "HSMARTES:", "MIERCOLES:NO", "HSMIERCOLES:", "JUEVES:NO",
        "HSJUEVES:", "VIERNES:NO", "HSVIERNES:", "SABADO:NO", "HSSABADO:", "DOMINGO:NO",
        "HSDOMINGO:", "APAGARSISTEMA:NO", "EJECUTAANTES:", "EJECUTADESPUES:", "USUARIOLOCAL:",
        "PASSWORDLOCAL:", "CUENTAEMAIL:", "MAILINFORME:NO", "MAILMENSUAL:NO"};
    for (const QByteArray& line : lines)
        out += '"' + line + "\"\r\n";
    return out;
}

template <typename T> T median(QList<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The least any reader of these files must do: the folder listed, and the headers and run
// logs, which the list reads, read.
qint64 rawRead(const QString& folder) {
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    DIR* dir = ::fdopendir(::dup(dirFd));
    qint64 bytes = 0;
    char buffer[65536];
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name[0] == '.' || !(name.ends_with("_CAB.txt") || name.ends_with("_Log.txt")))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A plain file that gives less than asked has ended, as the list's reader takes it.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            bytes += n;
            if (std::size_t(n) < sizeof buffer)
                break;
        }
        ::close(fd);
    }
    ::closedir(dir);
    ::close(dirFd);
    return bytes;
}

// A healthy catalogue has a script for each scheduled definition and its tasks in the crontab. A
// crontab program of the benchmark's own lists them, as this program would have registered them;
// the user's crontab is neither read nor touched.
void registerTasks(const QString& home) {
    QByteArray lines;
    for (const DefinitionListing::Row& row : DefinitionListing::read()) {
        if (!row.schedule)
            continue;
        const DefinitionFiles files(row.storedName());
        writeFile(files.script(), "@ECHO OFF\r\n");
        for (const CronScheduler::Task& task : RegisteredTasks::expected(files, *row.schedule))
            lines += CronScheduler::lineFor(task) + '\n';
    }
    const QString listing = home + QStringLiteral("/crontab.txt");
    const QString program = home + QStringLiteral("/crontab");
    writeFile(listing, lines);
    writeFile(program, "#!/bin/sh\n[ \"$1\" = -l ] && exec cat '" + QFile::encodeName(listing) +
                           "'\nexit 1\n");
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
    qputenv("TARVEX_CRONTAB", QFile::encodeName(program));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(tarvex); // the pictures live in the static GUI library
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;

    QTemporaryDir home;
    qputenv("TARVEX_HOME", QFile::encodeName(home.path()));
    const QString datos = home.path() + QStringLiteral("/Datos");
    QDir().mkpath(datos);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Definición %1").arg(i);
        writeFile(datos + QLatin1Char('/') + name + QStringLiteral("_CAB.txt"), headerFor(i));
        writeFile(datos + QLatin1Char('/') + name + QStringLiteral("_Log.txt"),
                  "5/3/24 14:07:09 | CORRECTO. 12 Archivos.\r\nULTIMAEJECUCION:5/3/24 "
                  "14:07:09\r\nESTADO:CORRECTO. 12 Archivos.\r\nPROXIMO:\r\n");
    }
    registerTasks(home.path());

    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    // The machine's load average before the rounds, since the ratio depends on it.
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    const QByteArray loadBefore =
        loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().trimmed() : QByteArray("?");
    QTreeWidget list;
    list.setColumnCount(4);
    QList<qint64> raw;
    QList<qint64> fill;
    QList<double> ratios;
    QList<qint64> readOnly;
    qint64 bytes = 0;
    rawRead(datos); // both sides start from a warm cache
    for (int round = 0; round < rounds; ++round) {
        qint64 rawNs = 0;
        qint64 fillNs = 0;
        for (int side = 0; side < 2; ++side) {
            QElapsedTimer t;
            t.start();
            if ((side == 0) == (round % 2 == 0)) {
                bytes = rawRead(datos);
                rawNs = t.nsecsElapsed();
            } else {
                LlenarListVW(&list);
                fillNs = t.nsecsElapsed();
            }
        }
        QElapsedTimer t;
        t.start();
        if (DefinitionListing::read().size() != count)
            qFatal("read too few rows");
        readOnly << t.nsecsElapsed();
        raw << rawNs;
        fill << fillNs;
        ratios << double(fillNs) / double(rawNs);
    }
    if (list.topLevelItemCount() != count)
        qFatal("listed %d of %d definitions", list.topLevelItemCount(), count);

    // The start-up from the splash's end: the window prepared and on screen, then its list
    // complete while it is shown.
    QList<qint64> shown;
    QList<qint64> complete;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        FrmBck window;
        fillNextInBackground(window.list());
        Startup::prepareMainWindow(window);
        window.show();
        QApplication::processEvents();
        shown << t.nsecsElapsed();
        while (listFilling(window.list()))
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        complete << t.nsecsElapsed();
        if (window.list()->topLevelItemCount() != count)
            qFatal("the window listed %d of %d", window.list()->topLevelItemCount(), count);
    }

    std::printf("definitions: %d (%lld bytes in %d files), %d rounds, %d cores, load %s\n", count,
                static_cast<long long>(bytes), count * 2, rounds, QThread::idealThreadCount(),
                loadBefore.constData());
    std::printf("raw read of the same files: %.1f ms (median)\n", median(raw) / 1e6);
    std::printf("LlenarListVW fill:          %.1f ms (median)\n", median(fill) / 1e6);
    std::printf("  of which the reading:     %.1f ms (median, alone)\n", median(readOnly) / 1e6);
    std::printf("ratio fill / raw:           %.2f (median of per-round ratios; %.2f to %.2f)\n",
                median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("start-up, window shown:     %.1f ms (median)\n", median(shown) / 1e6);
    std::printf("start-up, list complete:    %.1f ms (median)\n", median(complete) / 1e6);
    return 0;
}
