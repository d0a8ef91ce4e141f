// Times Copiar on a definition of 10,000 selection entries against writing the same script in
// one piece, on the same data in one run. Run by hand: bench_Copiar [entries].

#include "script/Copiar.h"
#include "util/Ansi.h"
#include "util/LineFile.h"
#include "util/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;

    QTemporaryDir home;
    qputenv("TARVEX_HOME", QFile::encodeName(home.path()));
    // The task script must not reach the real crontab: every crontab call fails here.
    qputenv("TARVEX_CRONTAB", "/bin/false");
    const QString link = QCoreApplication::applicationDirPath() + QStringLiteral("/tarvex-cmd");
    if (!QFile::exists(link))
        QFile::link(
            QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/tarvex-cmd"), link);
    const QString datos = ProgramFolder::datos();
    ProgramFolder::ensureFolder(datos);

    writeFile(datos + QStringLiteral("banco_CAB.txt"),
              "\"Nombre:banco\"\r\n\"TipoCopia:CR\"\r\n\"Destino:/srv/copias/banco\"\r\n"
              "\"USAFTP:NO\"\r\n\"TODOSDIAS:NO\"\r\n");
    QByteArray det;
    QByteArray reference = "@ECHO OFF\r\nCD " + QFile::encodeName(datos) + "\r\n";
    for (int i = 0; i < entries; ++i) {
        const QByteArray path = "/datos/carpeta " + QByteArray::number(i % 100) + "/archivo_" +
                                QByteArray::number(i) + ".txt";
        det += "\"ARC@" + path + "\"\r\n";
        reference += "XCOPY " + path + " /srv/copias/banco/ /e /R /Y\r\n";
    }
    writeFile(datos + QStringLiteral("banco_DET.txt"), det);

    QElapsedTimer timer;
    timer.start();
    Copiar(QStringLiteral("banco"));
    const double copiar = timer.nsecsElapsed() / 1e6;

    timer.restart();
    LineFile::saveWhole(datos + QStringLiteral("referencia.cmd"), reference);
    const double whole = timer.nsecsElapsed() / 1e6;

    std::printf("entries: %d\nCopiar: %.1f ms\none-piece write of the same lines: %.1f ms\n"
                "ratio: %.1f\n",
                entries, copiar, whole, whole > 0 ? copiar / whole : 0.0);
    return 0;
}
