// Fills the definition list from generated definitions, each with a run log, and compares the
// time with reading the same files raw in the same run.
//   bench_LlenarListVW [COUNT]   (default 10000)

#include "app/LlenarListVW.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 5;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray headerFor(int i) {
    const QByteArray n = QByteArray::number(i);
    const char* flags[] = {"NO", "SI"};
    QByteArray out;
    const QList<QByteArray> lines = {"Nombre:Definici\xf3n " + n,
                                     "TipoCopia:RA",
                                     "Destino:D:\\Respaldos\\" + n,
                                     QByteArray("DRIVE:") + flags[i % 2],
                                     QByteArray("DROPBOX:") + flags[(i / 2) % 2],
                                     QByteArray("USAFTP:") + flags[(i / 4) % 2],
                                     "USERRED:",
                                     "PASSRED:",
                                     "SERVERRED:",
                                     "ZIPNAME:",
                                     "ZIPCONTRASENA:",
                                     "MANUAL:SI",
                                     "AUTO:NO",
                                     "TODOSDIAS:NO",
                                     "HSTODOSDIAS:",
                                     "LUNES:NO",
                                     "HSLUNES:",
                                     "MARTES:NO",
                                     "HSMARTES:",
                                     "MIERCOLES:NO",
                                     "HSMIERCOLES:",
                                     "JUEVES:NO",
                                     "HSJUEVES:",
                                     "VIERNES:NO",
                                     "HSVIERNES:",
                                     "SABADO:NO",
                                     "HSSABADO:",
                                     "DOMINGO:NO",
                                     "HSDOMINGO:",
                                     "APAGARSISTEMA:NO",
                                     "EJECUTAANTES:",
                                     "EJECUTADESPUES:",
                                     "USUARIOLOCAL:",
                                     "PASSWORDLOCAL:",
                                     "CUENTAEMAIL:",
                                     "MAILINFORME:NO",
                                     "MAILMENSUAL:NO"};
    for (const QByteArray& line : lines)
        out += '"' + line + "\"\r\n";
    return out;
}

qint64 median(QList<qint64> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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

    QTreeWidget list;
    list.setColumnCount(4);
    QList<qint64> raw;
    QList<qint64> fill;
    qint64 bytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        bytes = 0;
        const QDir dir(datos);
        for (const QString& f : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(f));
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll().size();
        }
        raw << t.nsecsElapsed();

        t.restart();
        LlenarListVW(&list);
        fill << t.nsecsElapsed();
    }
    if (list.topLevelItemCount() != count)
        qFatal("listed %d of %d definitions", list.topLevelItemCount(), count);

    const double rawMs = median(raw) / 1e6;
    const double fillMs = median(fill) / 1e6;
    std::printf("definitions: %d (%lld bytes in %d files), median of %d rounds\n", count,
                static_cast<long long>(bytes), count * 2, kRounds);
    std::printf("raw read of the same files: %.1f ms\n", rawMs);
    std::printf("LlenarListVW fill:          %.1f ms\n", fillMs);
    std::printf("ratio fill / raw:           %.1f\n", fillMs / rawMs);
    return 0;
}
