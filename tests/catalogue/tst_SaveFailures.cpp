// A save that cannot be done says why in the operator's language, leaves the old file as it
// was, and leaves nothing else behind; a save killed half-way leaves only a temporary of a
// form that start-up knows to remove.

#include "catalogue/Definicion.h"
#include "catalogue/DefinitionFiles.h"
#include "support/SmallTmpfs.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"
#include "util/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

Definicion sample(const QString& destino) {
    Definicion d;
    d.Nombre = QStringLiteral("Copia");
    d.TipoCopia = QStringLiteral("RN");
    d.Destino = destino;
    d.PassRed = QStringLiteral("clave");
    return d;
}

QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class tst_SaveFailures : public QObject {
    Q_OBJECT
private slots:
    void failedSaveSaysWhy_data();
    void failedSaveSaysWhy();
    void killedSaveLeavesNothing();
};

void tst_SaveFailures::failedSaveSaysWhy_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << "full"
                               << "no queda espacio en el disco";
    QTest::newRow("read-only file system") << "readonly"
                                           << "el sistema de archivos es de solo lectura";
    QTest::newRow("no permission") << "permission"
                                   << "permiso denegado";
}

void tst_SaveFailures::failedSaveSaysWhy() {
    QFETCH(QString, condition);
    QFETCH(QString, reason);
    TestHome home;
    SmallTmpfs disk(256 * 1024);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    qputenv("TARVEX_HOME", QFile::encodeName(disk.path()));
    QVERIFY(sample(QStringLiteral("D:\\antes")).save());
    const QString header = DefinitionFiles(QStringLiteral("Copia")).header();
    const QByteArray before = readFile(header);
    const QStringList namesBefore = namesIn(QFileInfo(header).path());

    uid_t restoreUid = ::geteuid();
    if (condition == QLatin1String("full")) {
        QVERIFY(disk.fill());
    } else if (condition == QLatin1String("readonly")) {
        QVERIFY(disk.makeReadOnly());
    } else if (::geteuid() == 0) {
        // Root may write anywhere: the save runs as nobody, who may not write in Datos.
        QVERIFY(::seteuid(65534) == 0);
    } else {
        QVERIFY(QFile::setPermissions(QFileInfo(header).path(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }

    QString error;
    const bool saved =
        sample(QStringLiteral("D:\\después") + QString(4000, QLatin1Char('x'))).save(&error);
    if (::geteuid() != restoreUid)
        QVERIFY(::seteuid(restoreUid) == 0);
    QVERIFY(!saved);
    QCOMPARE(error, QStringLiteral("No se pudo guardar el archivo «%1»: %2.")
                        .arg(QDir::toNativeSeparators(header), reason));
    QCOMPARE(readFile(header), before);
    QStringList namesAfter = namesIn(QFileInfo(header).path());
    QCOMPARE(namesAfter, namesBefore);
}

// A save killed with its content written, before the file has a name, leaves nothing behind:
// no temporary holding the passwords of a header for someone to find.
void tst_SaveFailures::killedSaveLeavesNothing() {
    TestHome home;
    const QString path = home.file(QStringLiteral("Datos/Copia_CAB.txt"));
    QDir().mkpath(home.datos());
    QVERIFY(AtomicFile::save(path, "\"Nombre:Copia\"\r\n"));
    const int probe =
        ::open(QFile::encodeName(home.datos()).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        QSKIP("the test folder's file system has no unnamed files");
    ::close(probe);
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile::setBeforeNamingHook([] { ::raise(SIGKILL); });
        AtomicFile::save(path, "\"Nombre:Copia\"\r\n\"PassRed:secreta\"\r\n");
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(namesIn(home.datos()), QStringList{QStringLiteral("Copia_CAB.txt")});
    QCOMPARE(readFile(path), QByteArray("\"Nombre:Copia\"\r\n"));
}

QTEST_GUILESS_MAIN(tst_SaveFailures)
#include "tst_SaveFailures.moc"
