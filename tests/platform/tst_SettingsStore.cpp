// The settings store holds the mail password: what the program writes is owner-only, and a
// store that others can read is pointed out once.

#include "platform/SettingsStore.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

unsigned modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What the code under `body` printed on standard error.
template <typename F> QByteArray stderrOf(F body) {
    QTemporaryFile capture;
    if (!capture.open())
        return "(no capture file)";
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    capture.seek(0);
    return capture.readAll();
}

} // namespace

class tst_SettingsStore : public QObject {
    Q_OBJECT
private slots:
    // First: the warning comes once per process.
    void readableStoreWarnsOnce();
    void writtenStoreIsOwnerOnly_data();
    void writtenStoreIsOwnerOnly();

private:
    // One for the whole program: the settings store keeps the first folder it was given.
    TestHome home_;
};

void tst_SettingsStore::writtenStoreIsOwnerOnly_data() {
    QTest::addColumn<bool>("existed"); // a store left readable by an older program
    QTest::newRow("new store") << false;
    QTest::newRow("store others could read") << true;
}

void tst_SettingsStore::writtenStoreIsOwnerOnly() {
    QFETCH(bool, existed);
    QString file = SettingsStore::open()->fileName();
    QVERIFY(QDir(QFileInfo(file).path()).removeRecursively());
    const mode_t oldMask = ::umask(022);
    if (existed) {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
    }
    {
        const auto settings = SettingsStore::open();
        settings->setValue(QStringLiteral("Mail/Password"), QStringLiteral("secreta"));
        file = settings->fileName();
    }
    ::umask(oldMask);
    QCOMPARE(modeOf(file), 0600u);
    if (!existed)
        QCOMPARE(modeOf(QFileInfo(file).path()), 0700u);
    const auto back = SettingsStore::open();
    QCOMPARE(back->value(QStringLiteral("Mail/Password")).toString(), QStringLiteral("secreta"));
}

void tst_SettingsStore::readableStoreWarnsOnce() {
    const QString file = SettingsStore::open()->fileName();
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Mail]\nPassword=secreta\n");
    }
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
    const QByteArray err = stderrOf([] {
        for (int i = 0; i < 3; ++i)
            SettingsStore::open()->value(QStringLiteral("Mail/Password"));
    });
    const QByteArray expected = QStringLiteral("Aviso: otros usuarios pueden leer el archivo de "
                                               "configuración %1, que guarda la contraseña")
                                    .arg(file)
                                    .toLocal8Bit();
    QVERIFY2(err.startsWith(expected), err.constData());
    QCOMPARE(err.count('\n'), 1);
    // Reading leaves the file as the user set it.
    QCOMPARE(modeOf(file), 0644u);
}

QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_SettingsStore.moc"
