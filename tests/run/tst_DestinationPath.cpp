// A destination is judged where its links lead: every link on its way followed, as far as
// the path exists, on a real tree of folders and links.
#include "run/DestinationPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class tst_DestinationPath : public QObject {
    Q_OBJECT
private slots:
    void followsEveryLink_data();
    void followsEveryLink();
};

// The rows run on a folder holding disco/sub, disco/copias and otro; desenchufado never exists, so
// a link to it shows how a path is followed past the end of what exists.
void tst_DestinationPath::followsEveryLink_data() {
    // Paths are relative to a fresh folder, written as "@" in the links' texts and results.
    QTest::addColumn<QString>("links"); // "NAME>TEXT", separated by ";"
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("followed");
    QTest::newRow("no link") << ""
                             << "disco/copias"
                             << "@/disco/copias";
    QTest::newRow("link to a folder, the rest missing") << "enlace>@/disco"
                                                        << "enlace/copias/hoy"
                                                        << "@/disco/copias/hoy";
    QTest::newRow("relative link") << "enlace>disco"
                                   << "enlace/copias"
                                   << "@/disco/copias";
    QTest::newRow("link to a missing folder is followed by its text")
        << "enlace>@/desenchufado/copias"
        << "enlace/hoy"
        << "@/desenchufado/copias/hoy";
    QTest::newRow("link to a link") << "uno>dos;dos>@/disco"
                                    << "uno/copias"
                                    << "@/disco/copias";
    // The link disco/dentro is read from its real folder: enlace/dentro becomes @/disco/dentro,
    // whose text ../otro leads to @/otro.
    QTest::newRow("link inside a linked folder") << "enlace>disco;disco/dentro>../otro"
                                                 << "enlace/dentro/copias"
                                                 << "@/otro/copias";
    // enlace leads to @/disco/sub, and arriba there points to "..", which is @/disco rather than
    // @, the folder holding enlace.
    QTest::newRow("parent of a link's target, not of the link")
        << "disco/sub/arriba>..;enlace>disco/sub"
        << "enlace/arriba/copias"
        << "@/disco/copias";
    // The link is made as Enlace, yet ENLACE/Copias must reach it, and the result takes the
    // spelling of the entries on disk (copias), not of the path given.
    QTest::newRow("names in another case") << "Enlace>@/disco"
                                           << "ENLACE/Copias"
                                           << "@/disco/copias";
    // An empty expected result marks the loop case, which is checked apart below.
    QTest::newRow("loop of links ends") << "a>b;b>a"
                                        << "a/copias"
                                        << "";
}

void tst_DestinationPath::followsEveryLink() {
    QFETCH(QString, links);
    QFETCH(QString, path);
    QFETCH(QString, followed);
    QTemporaryDir dir;
    // The folder's path is made canonical, so no link in its own path shows up in a result and
    // spoils the comparisons.
    const QString root = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir().mkpath(root + QStringLiteral("/disco/sub")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/disco/copias")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/otro")));
    const auto at = [&](QString text) { return text.replace(QLatin1Char('@'), root); };
    // Links are made in the row's order, and a link may name what does not exist yet, as uno does
    // with dos; relative texts stay relative to the link's own folder.
    for (const QString& link : links.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = link.split(QLatin1Char('>'));
        const QByteArray name = QFile::encodeName(root + QLatin1Char('/') + parts[0]);
        QVERIFY(::symlink(QFile::encodeName(at(parts[1])).constData(), name.constData()) == 0);
    }
    const QString result = DestinationPath::followed(root + QLatin1Char('/') + path);
    if (followed.isEmpty()) {
        // A loop gives a path that leads nowhere, inside the tree and not past it.
        QVERIFY2(result.startsWith(root + QLatin1Char('/')), qPrintable(result));
        QVERIFY2(!QFileInfo::exists(result), qPrintable(result));
        return;
    }
    QCOMPARE(result, at(followed));
}

QTEST_GUILESS_MAIN(tst_DestinationPath)
#include "tst_DestinationPath.moc"
