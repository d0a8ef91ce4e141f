/*
 * These tests check FtpListParser's static helpers through Qt's data-driven tests: each _data slot
 * builds a table of rows, and the slot of the same name fetches each row and compares. MLSD and
 * LIST lines share one column layout, so a single helper checks every field of an accepted entry.
 * When a row expects a line to be rejected, only the return value is compared and the entry's
 * fields are ignored. Time parsing and name filters have tables of their own, and the LIST tests
 * pass in a fixed "now" so that dates without a year give the same result on every run.
 */
#include "ftp/FtpListParser.h"

#include <QTest>

namespace {

// A line, whether it gives an entry, and the entry it gives.
void addEntryColumns(const char* given) {
    QTest::addColumn<QString>("line");
    // The name of the acceptance column is passed in so that it matches the QFETCH in each slot,
    // "taken" for MLSD and "ok" for LIST.
    QTest::addColumn<bool>(given);
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("directory");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("modified");
}

// QTEST looks up the expected value by column name in the current row, so this works only in
// tables built by addEntryColumns, and only for rows whose line is accepted.
void checkEntry(const FtpListParser::Entry& entry) {
    QTEST(entry.name, "name");
    QTEST(entry.directory, "directory");
    QTEST(entry.readOnly, "readOnly");
    QTEST(entry.size, "size");
    QTEST(entry.modified, "modified");
}

} // namespace

class tst_FtpListParser : public QObject {
    Q_OBJECT
private slots:
    void mlsdLines_data();
    void mlsdLines();
    void listLines_data();
    void listLines();
    void listTimes_data();
    void listTimes();
    void filters_data();
    void filters();
};

void tst_FtpListParser::mlsdLines_data() {
    addEntryColumns("taken");

    // MLSD modify facts are taken as UTC: 20240506070809 gives 2024-05-06 07:08:09.
    const QDateTime t(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
    QTest::newRow("file") << "type=file;size=1234;modify=20240506070809;perm=radfw; a.txt" << true
                          << "a.txt" << false << false << qint64(1234) << t;
    // Fact names match regardless of case, the .123 fraction is dropped because the result still
    // equals t, and a folder without a size fact reports 0.
    QTest::newRow("folder, facts in capitals")
        << "Type=DIR;Modify=20240506070809.123;Perm=flcdmpe; Copias" << true << "Copias" << true
        << false << qint64(0) << t;
    // The name is everything after the first "; " between facts and name, so later spaces and
    // semicolons stay in it while the trailing \r is removed.
    QTest::newRow("name with spaces and semicolons")
        << "type=file;size=5;modify=20240506070809; mi copia; final.rar\r" << true
        << "mi copia; final.rar" << false << false << qint64(5) << t;
    // A perm fact without w makes the entry read-only ("radfw" above has w and gives false), and a
    // line without modify gives a null time.
    QTest::newRow("read-only file") << "type=file;size=1;perm=r; solo.txt" << true << "solo.txt"
                                    << false << true << qint64(1) << QDateTime();
    // 5,000,000,000 does not fit in 32 bits, which is why size is qint64.
    QTest::newRow("size over 4 GiB") << "type=file;size=5000000000; big.rar" << true << "big.rar"
                                     << false << false << qint64(5000000000LL) << QDateTime();
    // Lines for the current and parent folders are rejected, whatever type fact they carry, as the
    // two rows further down also show.
    QTest::newRow("current folder") << "type=cdir;modify=20240506070809; ." << false << "" << false
                                    << false << qint64(0) << QDateTime();
    QTest::newRow("parent folder")
        << "type=pdir; .." << false << "" << false << false << qint64(0) << QDateTime();
    QTest::newRow("no facts") << "nombre" << false << "" << false << false << qint64(0)
                              << QDateTime();
    QTest::newRow("parent folder given as a folder")
        << "type=dir; .." << false << "" << false << false << qint64(0) << QDateTime();
    QTest::newRow("current folder of an unknown type")
        << "type=cbir; ." << false << "" << false << false << qint64(0) << QDateTime();
    // A name that contains a path is rejected rather than cut down to its last part.
    QTest::newRow("a path instead of a name") << "type=file;size=3; ../../.bashrc" << false << ""
                                              << false << false << qint64(0) << QDateTime();
}

void tst_FtpListParser::mlsdLines() {
    QFETCH(QString, line);
    QFETCH(bool, taken);
    FtpListParser::Entry entry;
    QCOMPARE(FtpListParser::parseMlsdLine(line, &entry), taken);
    if (!taken)
        return;
    checkEntry(entry);
}

void tst_FtpListParser::listLines_data() {
    addEntryColumns("ok");
    QTest::newRow("unix file") << "-rw-r--r--   1 owner    group        5 Jan 12 10:00 a b.txt"
                               << true << "a b.txt" << false << false << qint64(5)
                               << QDateTime(QDate(2024, 1, 12), QTime(10, 0), Qt::UTC);
    // When the year is given the time is 00:00; this line has only one owner field and no group,
    // and it still parses.
    QTest::newRow("unix read-only file, year, no group")
        << "-r--r--r-- 1 ftp 1234567 Jan 12  2023 viejo.rar\r" << true << "viejo.rar" << false
        << true << qint64(1234567) << QDateTime(QDate(2023, 1, 12), QTime(0, 0), Qt::UTC);
    QTest::newRow("unix folder") << "drwxr-xr-x   2 owner    group     4096 Mar  1 09:05 carpeta"
                                 << true << "carpeta" << true << false << qint64(4096)
                                 << QDateTime(QDate(2024, 3, 1), QTime(9, 5), Qt::UTC);
    // For a link the name stops before " -> " and the entry is not a folder.
    QTest::newRow("unix link") << "lrwxrwxrwx 1 o g 9 Mar  1 09:05 enlace -> destino" << true
                               << "enlace" << false << false << qint64(9)
                               << QDateTime(QDate(2024, 3, 1), QTime(9, 5), Qt::UTC);
    // In DOS lines the two-digit year 23 becomes 2023, 02:30PM becomes 14:30, and <DIR> marks a
    // folder of size 0.
    QTest::newRow("dos file") << "01-16-23  02:30PM              1234 informe 2023.rar" << true
                              << "informe 2023.rar" << false << false << qint64(1234)
                              << QDateTime(QDate(2023, 1, 16), QTime(14, 30), Qt::UTC);
    QTest::newRow("dos folder") << "01-16-2023  14:30       <DIR>          copias" << true
                                << "copias" << true << false << qint64(0)
                                << QDateTime(QDate(2023, 1, 16), QTime(14, 30), Qt::UTC);
    QTest::newRow("total line") << "total 12" << false << "" << false << false << qint64(0)
                                << QDateTime();
    QTest::newRow("dot entry") << "drwxr-xr-x 2 o g 4096 Mar  1 09:05 ." << false << "" << false
                               << false << qint64(0) << QDateTime();
    QTest::newRow("a path instead of a name")
        << "-rw-r--r-- 1 o g 5 Mar  1 09:05 sub/../../x" << false << "" << false << false
        << qint64(0) << QDateTime();
}

void tst_FtpListParser::listLines() {
    QFETCH(QString, line);
    QFETCH(bool, ok);
    // Dates without a year are resolved against this fixed "now": Jan 12 and Mar 1 are not after
    // Mar 5, so they fall in 2024.
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
    FtpListParser::Entry entry;
    QCOMPARE(FtpListParser::parseListLine(line, now, &entry), ok);
    if (!ok)
        return;
    checkEntry(entry);
}

void tst_FtpListParser::listTimes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime june(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
    QTest::newRow("unix, this year")
        << "Mar 12 10:05" << june << QDateTime(QDate(2024, 3, 12), QTime(10, 5), Qt::UTC);
    // Dec 30 is later than June 15, so it is placed in the year before: 2023.
    QTest::newRow("unix, ahead of today means last year")
        << "Dec 30 23:59" << june << QDateTime(QDate(2023, 12, 30), QTime(23, 59), Qt::UTC);
    QTest::newRow("unix, with year")
        << "Jan  2  2019" << june << QDateTime(QDate(2019, 1, 2), QTime(0, 0), Qt::UTC);
    QTest::newRow("dos, afternoon")
        << "01-16-23  02:30PM" << june << QDateTime(QDate(2023, 1, 16), QTime(14, 30), Qt::UTC);
    // 12 AM maps to hour 0 and 12 PM stays 12, as the next row shows.
    QTest::newRow("dos, just after midnight")
        << "11-02-24  12:07AM" << june << QDateTime(QDate(2024, 11, 2), QTime(0, 7), Qt::UTC);
    QTest::newRow("dos, noon") << "11-02-24  12:07PM" << june
                               << QDateTime(QDate(2024, 11, 2), QTime(12, 7), Qt::UTC);
    QTest::newRow("dos, four-digit year, 24 h")
        << "07-04-2021  18:45" << june << QDateTime(QDate(2021, 7, 4), QTime(18, 45), Qt::UTC);
    QTest::newRow("not a month") << "Foo 12 10:05" << june << QDateTime();
    // February 31 does not exist, so the result is a null QDateTime instead of a rolled-over date.
    QTest::newRow("impossible date") << "02-31-23  10:00AM" << june << QDateTime();
    QTest::newRow("garbage") << "ayer" << june << QDateTime();
}

void tst_FtpListParser::listTimes() {
    QFETCH(QString, text);
    QFETCH(QDateTime, now);
    QTEST(FtpListParser::parseListTime(text, now), "expected");
}

void tst_FtpListParser::filters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("passes");

    // "*.*" passes names that have no dot, an empty filter passes everything, and extensions are
    // matched regardless of case.
    QTest::newRow("*.* takes a folder without a dot") << "Copias"
                                                      << "*.*" << true;
    QTest::newRow("empty filter") << "x"
                                  << "" << true;
    QTest::newRow("extension, other case") << "COPIA.RAR"
                                           << "*.rar" << true;
    QTest::newRow("extension differs") << "copia.zip"
                                       << "*.rar" << false;
    QTest::newRow("question mark") << "a1.txt"
                                   << "a?.txt" << true;
}

void tst_FtpListParser::filters() {
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QTEST(FtpListParser::matchesFilter(name, filter), "passes");
}

QTEST_GUILESS_MAIN(tst_FtpListParser)
#include "tst_FtpListParser.moc"
