#include "support/TestHome.h"
#include "util/PathResolver.h"

#include <QTest>

class tst_PathResolver : public QObject {
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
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
    QTest::newRow("missing file keeps its name") << "DATOS\\nuevo.txt"
                                                 << "Datos/nuevo.txt";
    QTest::newRow("missing folder keeps the rest") << "DATOS\\Otro\\X.txt"
                                                   << "Datos/Otro/X.txt";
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

QTEST_GUILESS_MAIN(tst_PathResolver)
#include "tst_PathResolver.moc"
