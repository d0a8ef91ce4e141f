/*
 * Checks that PathResolver maps a path asked for in any case and with either separator onto the
 * names that exist on disk, keeping the parts that do not exist as they were asked. Where several
 * names differ only in case, it checks that the one first in bytes is taken.
 */
#include "support/TestHome.h"
#include "util/PathResolver.h"

#include <QTest>

class tst_PathResolver : public QObject {
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
    void ofSeveralInOtherCaseTheFirstInBytes();
};

void tst_PathResolver::resolve_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << "Datos/x_Log.txt"
                           << "Datos/x_Log.txt";
    QTest::newRow("other case, backslashes") << "DATOS\\X_LOG.TXT"
                                             << "Datos/x_Log.txt";
    QTest::newRow("mixed separators") << "datos/Sub\\a b.TXT"
                                      << "Datos/sub/A B.txt";
    // A missing file keeps its asked-for case while the existing folder takes its real one.
    QTest::newRow("missing file keeps its name") << "DATOS\\nuevo.txt"
                                                 << "Datos/nuevo.txt";
    QTest::newRow("missing folder keeps the rest") << "DATOS\\Otro\\X.txt"
                                                   << "Datos/Otro/X.txt";
    // A trailing separator survives as a slash.
    QTest::newRow("trailing separator") << "datos\\"
                                        << "Datos/";
}

void tst_PathResolver::resolve() {
    QFETCH(QString, asked);
    QFETCH(QString, found);
    TestHome home;
    home.write(QStringLiteral("Datos/x_Log.txt"), "a");
    home.write(QStringLiteral("Datos/sub/A B.txt"), "b");
    const QString base = home.root() + QLatin1Char('/');
    QCOMPARE(PathResolver::resolve(base + asked), base + found);
}

// Names alike but for case, none of them the one asked for: the same one is taken whatever
// the order the folder lists them in, the one the definition list takes too.
void tst_PathResolver::ofSeveralInOtherCaseTheFirstInBytes() {
    TestHome home;
    for (const char* name : {"tie/x_log.TXT", "tie/X_Log.txt", "tie/x_LOG.txt", "datos/a.txt",
                             "DATOS/b.txt", "Datos/c.txt"})
        home.write(QString::fromLatin1(name), "a");
    const QString base = home.root() + QLatin1Char('/');
    // Of x_log.TXT, X_Log.txt and x_LOG.txt, X_Log.txt comes first in bytes, since 'X' is 0x58 and
    // 'x' is 0x78.
    QCOMPARE(PathResolver::resolve(base + QStringLiteral("tie/X_LOG.TXT")),
             base + QStringLiteral("tie/X_Log.txt"));
    // DATOS comes before Datos because 'A' is 0x41 and 'a' is 0x61, so it wins over both of the
    // others.
    QCOMPARE(PathResolver::resolve(base + QStringLiteral("dAtOs/b.txt")),
             base + QStringLiteral("DATOS/b.txt"));
    QVERIFY(PathResolver::comesFirst("DATOS", "Datos"));
    QVERIFY(!PathResolver::comesFirst("datos", "Datos"));
    // Matching by name and by hash folds letters beyond ASCII too, so Ñ and Í match ñ and í.
    QVERIFY(PathResolver::sameName(u"Año Índice", u"AÑO ÍNDICE"));
    QCOMPARE(PathResolver::foldedHash(u"Año Índice"), PathResolver::foldedHash(u"AÑO ÍNDICE"));
}

QTEST_GUILESS_MAIN(tst_PathResolver)
#include "tst_PathResolver.moc"
