// Times Copiar on a definition of 10,000 selection entries against its floor, measured in the
// same run: writing the same files (script, source list, task script) in one piece each, plus
// one run of the same task script by tarvex-cmd. Best of five rounds of each.
//   bench_Copiar [ENTRIES]   (default 10000)

#include "script/Copiar.h"
#include "util/LineFile.h"
#include "util/ProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRounds = 5;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Copiar did not write %s", qPrintable(path));
    return file.readAll();
}

double bestMs(const std::function<void()>& work) {
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = timer.nsecsElapsed() / 1e6;
        best = round == 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;

    QTemporaryDir home;
    qputenv("TARVEX_HOME", QFile::encodeName(home.path()));
    // The task script must not reach the real crontab: every crontab call fails here.
    qputenv("TARVEX_CRONTAB", "/bin/false");
    const QString interpreter =
        QCoreApplication::applicationDirPath() + QStringLiteral("/tarvex-cmd");
    if (!QFile::exists(interpreter))
        QFile::link(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../../src/tarvex-cmd"),
                    interpreter);
    const QString datos = ProgramFolder::datos();
    ProgramFolder::ensureFolder(datos);

    writeFile(datos + QStringLiteral("banco_CAB.txt"),
              "\"Nombre:banco\"\r\n\"TipoCopia:CR\"\r\n\"Destino:/srv/copias/banco\"\r\n"
              "\"USAFTP:NO\"\r\n\"AUTO:SI\"\r\n\"TODOSDIAS:SI\"\r\n\"HSTODOSDIAS:06:30\"\r\n");
    QByteArray det;
    for (int i = 0; i < entries; ++i)
        det += "\"ARC@/datos/carpeta " + QByteArray::number(i % 100) + "/archivo_" +
               QByteArray::number(i) + ".txt\"\r\n";
    writeFile(datos + QStringLiteral("banco_DET.txt"), det);

    const double copiar = bestMs([] { Copiar(QStringLiteral("banco")); });

    // The floor writes what Copiar wrote, byte for byte, and runs the same task script.
    const QStringList names = {QStringLiteral("banco.cmd"), QStringLiteral("FUENTES_banco.lst"),
                               QStringLiteral("TAREAP_banco.cmd")};
    QList<QByteArray> contents;
    for (const QString& name : names)
        contents << readFile(datos + name);
    const double floor = bestMs([&] {
        for (int i = 0; i < names.size(); ++i)
            LineFile::saveWhole(datos + QStringLiteral("piso_") + names[i], contents[i]);
        QProcess task;
        task.setWorkingDirectory(datos);
        task.setStandardOutputFile(QProcess::nullDevice());
        task.setStandardErrorFile(QProcess::nullDevice());
        task.start(interpreter, {datos + QStringLiteral("piso_TAREAP_banco.cmd")});
        task.waitForFinished(-1);
    });

    std::printf("entries: %d (script %lld bytes)\nCopiar: %.1f ms\n"
                "floor (same files in one piece each, one task script run): %.1f ms\n"
                "ratio: %.2f (goal: 2 or less)\n",
                entries, qlonglong(contents[0].size()), copiar, floor,
                floor > 0 ? copiar / floor : 0.0);
    return 0;
}
