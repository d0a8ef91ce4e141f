/*
 * Tests for FolderList and its FolderListModel: how a path is split into its chain of ancestors,
 * which rows a real temporary folder tree produces, and how the list behaves when a folder
 * vanishes, cannot be read, or is superseded by a later request. The model lists the ancestor
 * chain first, ending with the folder itself, and then that folder's entries. Reading happens in
 * the background, so tests wait with QTRY_* until isReading() is false before inspecting rows.
 * setPath takes the new path and emits changed at once, while tryPath switches only once the
 * folder proves readable and emits refused otherwise.
 */
#include "editor/pages/FolderList.h"
#include "editor/pages/FolderListModel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_FolderList : public QObject {
    Q_OBJECT
private slots:
    void chain_data();
    void chain();
    void rows();
    void vanishedFolder();
    void triedFolderThatCannotBeRead();
    void laterRequestWins();
};

// Each row pairs an input path with the exact list chainOf must return, starting at the root and
// ending at the folder itself.
void tst_FolderList::chain_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("root") << QStringLiteral("/") << QStringList{QStringLiteral("/")};
    // A trailing separator adds no empty last element.
    QTest::newRow("nested, trailing separator")
        << QStringLiteral("/home/op/docs/")
        << QStringList{QStringLiteral("/"), QStringLiteral("/home"), QStringLiteral("/home/op"),
                       QStringLiteral("/home/op/docs")};
    // Doubled separators collapse and ".." removes the folder before it, so /home//op/../x yields
    // /, /home and /home/x.
    QTest::newRow("dots") << QStringLiteral("/home//op/../x")
                          << QStringList{QStringLiteral("/"), QStringLiteral("/home"),
                                         QStringLiteral("/home/x")};
}

void tst_FolderList::chain() {
    QFETCH(QString, path);
    QFETCH(QStringList, chain);
    QCOMPARE(FolderListModel::chainOf(path), chain);
}

void tst_FolderList::rows() {
    QTemporaryDir tmp;
    // Resolves symlinks in the temporary location so root matches, character for character, the
    // paths compared below.
    const QString root = QDir(tmp.path()).canonicalPath();
    // "gamma/delta" creates gamma with a nested folder; delta is absent from the expected rows, so
    // only direct children are listed.
    for (const char* f : {"beta", "Alfa", ".config", "gamma/delta"})
        QVERIFY(QDir(root).mkpath(QString::fromLatin1(f)));
    // Opening for writing creates a plain file; the expected rows leave it out, so files are not
    // listed.
    QFile file(root + QStringLiteral("/no es carpeta"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A symbolic link to beta is expected as a row named "enlace", so a link to a folder is listed
    // like a folder.
    QVERIFY(QFile::link(root + QStringLiteral("/beta"), root + QStringLiteral("/enlace")));

    FolderList list;
    QSignalSpy changed(&list, &FolderList::changed);
    list.setPath(root);
    // changed fires synchronously inside setPath, before the background read has finished.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list.path(), root);
    QTRY_VERIFY(!list.isReading());
    // The first chain.size() rows are the ancestors; the folder's children follow them.
    const QStringList chain = FolderListModel::chainOf(root);
    QStringList shown;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        shown << list.model()->index(row, 0).data().toString();
    const QStringList below{QStringLiteral(".config"), QStringLiteral("Alfa"),
                            QStringLiteral("beta"), QStringLiteral("enlace"),
                            QStringLiteral("gamma")};
    QCOMPARE(shown.mid(chain.size()), below);
    QCOMPARE(shown.first(), QStringLiteral("/"));
    // The current index is the last chain row, the folder itself.
    QCOMPARE(list.currentIndex().row(), int(chain.size()) - 1);
    // Row chain.size() + 1 is the second child, Alfa; PathRole gives its full path, while the
    // display text is the name alone.
    QCOMPARE(
        list.model()->index(int(chain.size()) + 1, 0).data(FolderListModel::PathRole).toString(),
        root + QStringLiteral("/Alfa"));
}

void tst_FolderList::vanishedFolder() {
    QTemporaryDir tmp;
    const QString gone = tmp.path() + QStringLiteral("/usb");
    QVERIFY(QDir().mkpath(gone + QStringLiteral("/sub")));
    FolderList list;
    list.setPath(gone);
    // The chain plus one row for "sub".
    QTRY_COMPARE(list.model()->rowCount(), int(FolderListModel::chainOf(gone).size()) + 1);
    QVERIFY(QDir(gone).removeRecursively());
    // Shown again after the medium went away: the path stays, with nothing below it.
    list.setPath(tmp.path());
    list.setPath(gone);
    QTRY_VERIFY(!list.isReading());
    QCOMPARE(list.path(), gone);
    // Only the chain rows remain: the missing folder keeps its path and shows no children.
    QCOMPARE(list.model()->rowCount(), int(FolderListModel::chainOf(gone).size()));
}

void tst_FolderList::triedFolderThatCannotBeRead() {
    QTemporaryDir tmp;
    FolderList list;
    list.setPath(tmp.path());
    QSignalSpy changed(&list, &FolderList::changed);
    QSignalSpy refused(&list, &FolderList::refused);
    // A missing folder emits refused once, keeps the old path and never emits changed.
    list.tryPath(tmp.path() + QStringLiteral("/no existe"));
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(list.path(), tmp.path());
    QCOMPARE(changed.count(), 0);

    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("existe")));
    list.tryPath(tmp.path() + QStringLiteral("/existe"));
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(list.path(), tmp.path() + QStringLiteral("/existe"));
}

void tst_FolderList::laterRequestWins() {
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("a/uno")));
    QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("b/dos")));
    FolderList list;
    list.setPath(tmp.path() + QStringLiteral("/a"));
    // The second request is made before the first read can finish.
    list.setPath(tmp.path() + QStringLiteral("/b"));
    QTRY_VERIFY(!list.isReading());
    // The extra wait gives a late result from the first read time to arrive, so the check catches
    // it overwriting b's rows.
    QTest::qWait(50);
    const int last = list.model()->rowCount() - 1;
    // The last row is b's child, not a's "uno".
    QCOMPARE(list.model()->index(last, 0).data().toString(), QStringLiteral("dos"));
}

QTEST_MAIN(tst_FolderList)
#include "tst_FolderList.moc"
