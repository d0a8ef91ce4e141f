/*
 * Builds the Debian package with cpack from the build tree into a temporary folder and requires
 * exactly one matching .deb there. initTestCase reads its file listing once; each later check
 * either scans that listing or asks dpkg-deb for a control field through field(). packageNames
 * reduces a relation field to bare package names, so the dependency checks ignore versions and
 * alternatives.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns stdout followed by stderr; `code` must point to an int, and it gets -1 when the process
// does not finish within 300 s or crashes.
QByteArray output(const QString& program, const QStringList& arguments, int* code) {
    QProcess process;
    process.start(program, arguments);
    const bool done = process.waitForFinished(300000);
    *code = done && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput() + process.readAllStandardError();
}

// The names of a relation field ("a (>= 1), b | c"), without versions or alternatives.
QStringList packageNames(const QByteArray& field) {
    QStringList names;
    for (const QByteArray& part : field.split(',')) {
        for (const QByteArray& alternative : part.split('|')) {
            // For "a (>= 1), b | c" the parts are "a (>= 1)", "b" and "c", and taking the first
            // word of each gives a, b and c.
            const QByteArray name = alternative.trimmed().split(' ').first();
            if (!name.isEmpty())
                names << QString::fromUtf8(name);
        }
    }
    return names;
}

} // namespace

// The Debian package as CPack builds it: what it holds and what it needs, read back with
// dpkg-deb so that `apt install ./tarvex_*.deb` on a fresh Debian 12 gives a working program.
class tst_Package : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void holdsTheInstalledFiles_data();
    void holdsTheInstalledFiles();
    void dependsOnWhatItRuns_data();
    void dependsOnWhatItRuns();
    void rarIsOnlySuggested();

private:
    QByteArray field(const char* name);

    QTemporaryDir dir_;
    QString deb_;
    QByteArray contents_;
};

void tst_Package::initTestCase() {
    int code = 0;
    const QByteArray log =
        output(QStringLiteral("cpack"),
               {QStringLiteral("--config"),
                qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/CPackConfig.cmake"),
                QStringLiteral("-B"), dir_.path()},
               &code);
    QVERIFY2(code == 0, log.constData());
    const QStringList debs =
        QDir(dir_.path()).entryList({QStringLiteral("tarvex_*.deb")}, QDir::Files);
    // The folder is new, so there must be exactly one package, and deb_ names it unambiguously.
    QCOMPARE(debs.size(), 1);
    deb_ = dir_.filePath(debs.first());
    contents_ = output(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb_}, &code);
    QCOMPARE(code, 0);
}

// The value comes back trimmed, or empty when dpkg-deb fails, e.g. for an absent field, so an
// absent field yields no names.
QByteArray tst_Package::field(const char* name) {
    int code = 0;
    const QByteArray value =
        output(QStringLiteral("dpkg-deb"),
               {QStringLiteral("--field"), deb_, QString::fromLatin1(name)}, &code);
    return code == 0 ? value.trimmed() : QByteArray();
}

void tst_Package::holdsTheInstalledFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mode");
    QTest::newRow("program") << QStringLiteral("./usr/bin/tarvex") << QStringLiteral("-rwxr-xr-x");
    QTest::newRow("interpreter") << QStringLiteral("./usr/bin/tarvex-cmd")
                                 << QStringLiteral("-rwxr-xr-x");
    QTest::newRow("desktop entry")
        << QStringLiteral("./usr/share/applications/org.tarvex.tarvex.desktop")
        << QStringLiteral("-rw-r--r--");
    QTest::newRow("metainfo") << QStringLiteral(
                                     "./usr/share/metainfo/org.tarvex.tarvex.metainfo.xml")
                              << QStringLiteral("-rw-r--r--");
    QTest::newRow("scalable icon")
        << QStringLiteral("./usr/share/icons/hicolor/scalable/apps/org.tarvex.tarvex.svg")
        << QStringLiteral("-rw-r--r--");
    QTest::newRow("48 px icon") << QStringLiteral(
                                       "./usr/share/icons/hicolor/48x48/apps/org.tarvex.tarvex.png")
                                << QStringLiteral("-rw-r--r--");
}

void tst_Package::holdsTheInstalledFiles() {
    QFETCH(QString, file);
    QFETCH(QString, mode);
    // simplified() folds the runs of spaces in the listing, so the words can be split on single
    // spaces.
    for (const QByteArray& line : contents_.split('\n')) {
        // "MODE OWNER/GROUP SIZE DATE TIME PATH"
        const QList<QByteArray> words = line.simplified().split(' ');
        // The path must match the last word exactly; blank lines have too few words and are
        // skipped.
        if (words.size() >= 6 && words.last() == file.toUtf8()) {
            QCOMPARE(QString::fromUtf8(words.first()), mode);
            QCOMPARE(words.at(1), QByteArray("root/root"));
            return;
        }
    }
    // Reaching here means no line matched, and the whole listing goes into the message.
    QFAIL(qPrintable(
        QStringLiteral("%1 is not in the package:\n%2").arg(file, QString::fromUtf8(contents_))));
}

void tst_Package::dependsOnWhatItRuns_data() {
    QTest::addColumn<QString>("package");
    QTest::newRow("Qt widgets") << QStringLiteral("libqt6widgets6");
    QTest::newRow("Qt core") << QStringLiteral("libqt6core6");
    QTest::newRow("Qt SVG, the pictures") << QStringLiteral("libqt6svg6");
    QTest::newRow("Qt X11 platform plugin") << QStringLiteral("qt6-qpa-plugins");
    QTest::newRow("libcurl, FTP and SMTP") << QStringLiteral("libcurl4");
    QTest::newRow("cron, the scheduled runs") << QStringLiteral("cron");
}

void tst_Package::dependsOnWhatItRuns() {
    QFETCH(QString, package);
    const QByteArray depends = field("Depends");
    // An exact name match, so "libcurl4 (>= 7)" still counts as libcurl4.
    QVERIFY2(packageNames(depends).contains(package), depends.constData());
}

void tst_Package::rarIsOnlySuggested() {
    // rar must be listed under Suggests but in neither Depends nor Recommends.
    QVERIFY(packageNames(field("Suggests")).contains(QStringLiteral("rar")));
    QVERIFY(!packageNames(field("Depends")).contains(QStringLiteral("rar")));
    QVERIFY(!packageNames(field("Recommends")).contains(QStringLiteral("rar")));
}

QTEST_GUILESS_MAIN(tst_Package)
#include "tst_Package.moc"
