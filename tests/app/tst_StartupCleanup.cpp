// Start-up removes what saves killed half-way left in the data folders (full copies of a
// header, passwords included), and nothing else.

#include "app/FrmBck.h"
#include "app/Startup.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

void writeAged(const QString& path, qint64 ageSeconds) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("\"PASSRED:clave\"\r\n");
    f.close();
    const time_t when = ::time(nullptr) - time_t(ageSeconds);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

} // namespace

class tst_StartupCleanup : public QObject {
    Q_OBJECT
private slots:
    void removesStaleSaveTemporaries();
};

void tst_StartupCleanup::removesStaleSaveTemporaries() {
    TestHome home;
    const QString datos = home.datos();
    QVERIFY(QDir().mkpath(home.file(QStringLiteral("CFG"))));
    const QStringList stale = {QStringLiteral("Datos/Copia_CAB.txt.tarvex-a1B2c3"),
                               QStringLiteral("Datos/Copia_DET.txt.tarvex-ZZZZZZ"),
                               QStringLiteral("CFG/CFGNUBE.dat.tarvex-x9Y8z7")};
    const QStringList kept = {
        QStringLiteral("Copia_CAB.txt"),
        QStringLiteral("Copia_CAB.txt.backup"),     // a person's copy
        QStringLiteral("Copia_CAB.txt.tarvex-abc"), // not the writer's form
    };
    for (const QString& rel : stale)
        writeAged(home.file(rel), 120);
    for (const QString& name : kept)
        writeAged(datos + QLatin1Char('/') + name, 3600);
    // A young one may belong to a save under way in another instance.
    const QString young = QStringLiteral("Otra_CAB.txt.tarvex-Q1w2E3");
    writeAged(datos + QLatin1Char('/') + young, 5);

    FrmBck window;
    Startup::prepareMainWindow(window);

    QStringList expected = kept;
    expected << young;
    expected.sort();
    QCOMPARE(QDir(datos).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QVERIFY(!QFile::exists(home.file(stale.last())));
}

QTEST_MAIN(tst_StartupCleanup)
#include "tst_StartupCleanup.moc"
