/*
 * Checks cDirList, the list that cFTP fills from a directory listing. Add turns an attribute bit
 * mask into separate boolean fields and keeps the three times, the size and the name. Item finds
 * an entry either by its 1-based position or by its name, a range-for walks entries in the order
 * they were added, and Clear empties the list. Name lookup prefers the exact spelling and
 * otherwise takes the first entry whose name matches when letter case is ignored, accented letters
 * included.
 */
#include "ftp/cDirList.h"

#include <QTest>

class tst_cDirList : public QObject {
    Q_OBJECT
private slots:
    void attributeBitsBecomeFlags_data();
    void attributeBitsBecomeFlags();
    void lookupByPositionAndName_data();
    void lookupByPositionAndName();
    void namesDifferingInCaseAreBothKept();
};

void tst_cDirList::attributeBitsBecomeFlags_data() {
    QTest::addColumn<quint32>("bits");
    // The nine booleans are compared, in this order, with ReadOnly, Hidden, System, Directory,
    // Archive, Normal, Temporary, Compressed and Offline.
    QTest::addColumn<QList<bool>>("flags"); // ReadOnly..Offline, in field order

    // In these rows, 0x10 alone sets only Directory, 0x80 alone sets only Normal, and 0x1|0x2|0x20
    // sets ReadOnly, Hidden and Archive.
    QTest::newRow("folder") << quint32(0x10) << QList<bool>{false, false, false, true, false,
                                                            false, false, false, false};
    QTest::newRow("normal file") << quint32(0x80) << QList<bool>{false, false, false, false, false,
                                                                 true,  false, false, false};
    QTest::newRow("every bit") << quint32(0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x80 | 0x100 | 0x800 |
                                          0x1000)
                               << QList<bool>(9, true);
    QTest::newRow("read-only hidden archive")
        << quint32(0x1 | 0x2 | 0x20)
        << QList<bool>{true, true, false, false, true, false, false, false, false};
    // Bits 0x40, 0x200 and 0x400 belong to no field, so they must leave all nine flags false.
    QTest::newRow("unknown bits ignored") << quint32(0x40 | 0x200 | 0x400) << QList<bool>(9, false);
}

void tst_cDirList::attributeBitsBecomeFlags() {
    QFETCH(quint32, bits);
    QFETCH(QList<bool>, flags);
    const QDateTime c(QDate(2024, 1, 2), QTime(3, 4, 5));
    const QDateTime a(QDate(2024, 2, 3), QTime(4, 5, 6));
    const QDateTime w(QDate(2024, 3, 4), QTime(5, 6, 7));
    cDirList list;
    // 5000000000 is above the 32-bit range, so FileSize must keep all 64 bits. The three different
    // times would show any swap between creation, access and write time.
    list.Add(bits, c, a, w, 5000000000LL, QStringLiteral("copia.rar"));
    // Positions start at 1, so the only entry is item 1.
    const cDirItem* item = list.Item(1);
    QVERIFY(item);
    const QList<bool> got = {item->ReadOnly,  item->Hidden,     item->System,
                             item->Directory, item->Archive,    item->Normal,
                             item->Temporary, item->Compressed, item->Offline};
    QCOMPARE(got, flags);
    QCOMPARE(item->CreationTime, c);
    QCOMPARE(item->LastAccessTime, a);
    QCOMPARE(item->LastWriteTime, w);
    QCOMPARE(item->FileSize, 5000000000LL);
    QCOMPARE(item->Filename, QStringLiteral("copia.rar"));
}

void tst_cDirList::lookupByPositionAndName_data() {
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("expected"); // empty: no entry

    QTest::newRow("first position") << QVariant(1) << QStringLiteral("Backups");
    QTest::newRow("last position") << QVariant(3) << QStringLiteral("notas.txt");
    // With three entries, both 0 and 4 fall outside the 1-based range and must give null.
    QTest::newRow("position zero") << QVariant(0) << QString();
    QTest::newRow("past the end") << QVariant(4) << QString();
    QTest::newRow("exact name") << QVariant(QStringLiteral("Año 2024"))
                                << QStringLiteral("Año 2024");
    QTest::newRow("other letter case")
        << QVariant(QStringLiteral("BACKUPS")) << QStringLiteral("Backups");
    // Case folding must cover Ñ and ñ, not only ASCII letters.
    QTest::newRow("accented other case")
        << QVariant(QStringLiteral("AÑO 2024")) << QStringLiteral("Año 2024");
    QTest::newRow("missing name") << QVariant(QStringLiteral("otro")) << QString();
}

void tst_cDirList::lookupByPositionAndName() {
    QFETCH(QVariant, key);
    QFETCH(QString, expected);
    cDirList list;
    list.Add(0x10, {}, {}, {}, 0, QStringLiteral("Backups"));
    list.Add(0x10, {}, {}, {}, 0, QStringLiteral("Año 2024"));
    list.Add(0x80, {}, {}, {}, 12, QStringLiteral("notas.txt"));
    // The QVariant's type picks the overload: an Int goes to the position lookup and anything else
    // to the name lookup.
    const cDirItem* item =
        key.typeId() == QMetaType::Int ? list.Item(key.toInt()) : list.Item(key.toString());
    QCOMPARE(item ? item->Filename : QString(), expected);
}

// A name that differs from an earlier one only in letter case adds a new entry and does not
// replace the old one.
void tst_cDirList::namesDifferingInCaseAreBothKept() {
    cDirList list;
    list.Add(0x10, {}, {}, {}, 0, QStringLiteral("Datos"));
    list.Add(0x80, {}, {}, {}, 7, QStringLiteral("datos"));
    list.Add(0x80, {}, {}, {}, 9, QStringLiteral("otro"));
    QCOMPARE(list.Count(), 3);
    QStringList order;
    for (const cDirItem& item : list)
        order << item.Filename;
    QCOMPARE(order, (QStringList{QStringLiteral("Datos"), QStringLiteral("datos"),
                                 QStringLiteral("otro")}));
    // The exact spelling wins; another spelling finds the first listed.
    QCOMPARE(list.Item(QStringLiteral("datos"))->FileSize, 7);
    QVERIFY(list.Item(QStringLiteral("Datos"))->Directory);
    QVERIFY(list.Item(QStringLiteral("DATOS"))->Directory);
    // Clear drops every entry, so even position 1 gives null afterwards.
    list.Clear();
    QCOMPARE(list.Count(), 0);
    QVERIFY(!list.Item(1));
}

QTEST_GUILESS_MAIN(tst_cDirList)
#include "tst_cDirList.moc"
