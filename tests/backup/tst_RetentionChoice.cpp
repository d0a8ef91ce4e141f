// Which backups go when a definition keeps its last N: the run's own backup never, nor one
// dated after the run, nor one the definition's runs did not write; the rest by the run that
// made them.
#include "backup/BackupNames.h"
#include "backup/RetentionChoice.h"

#include <QTest>

namespace {

const QString kStem = QStringLiteral("Rota");
const QDateTime kRun(QDate(2024, 3, 5), QTime(10, 0));
constexpr const char* kToday = "Rota_BCK_05032024";

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

// A listed backup as the history gives it: "NAME" or "NAME@yyyy-MM-ddTHH:mm" with the time it
// was last written (by default on the day its name carries, at noon).
Backup listed(const QString& row) {
    const QStringList parts = row.split(QLatin1Char('@'));
    Backup b;
    b.name = parts.at(0);
    const bool archive = b.name.endsWith(QLatin1String(".RAR"));
    b.kind = archive ? Backup::Kind::AutoRar : Backup::Kind::Dated;
    const QDate day = BackupNames::datedDate(kStem, b.name, archive);
    b.modified = parts.size() > 1 ? QDateTime::fromString(parts.at(1), Qt::ISODate)
                                  : QDateTime(day, QTime(12, 0));
    b.date = b.modified.date() == day ? b.modified : QDateTime(day, QTime(0, 0));
    b.location = QStringLiteral("/copias/") + b.name;
    return b;
}

// A record of runs, each "yyyy-MM-ddTHH:mm NAME"; it began with its first run.
BackupRecord recordOf(const QStringList& runs) {
    QStringList lines;
    for (const QString& run : runs)
        lines << run.section(QLatin1Char(' '), 0, 0) + QStringLiteral(":00 ") +
                     run.section(QLatin1Char(' '), 1);
    return BackupRecord::parse(lines);
}

QStringList ownRuns(int lastDay) {
    QStringList runs;
    for (int day = 1; day <= lastDay; ++day) {
        const QString dd = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
        runs << QStringLiteral("2024-03-") + dd + QStringLiteral("T10:00 Rota_BCK_") + dd +
                    QStringLiteral("032024");
    }
    return runs;
}

} // namespace

class tst_RetentionChoice : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void recordReadsBackWhatItNoted();
};

void tst_RetentionChoice::choice_data() {
    QTest::addColumn<QStringList>("runs");    // the record, before this run
    QTest::addColumn<QStringList>("listing"); // what the destination holds
    QTest::addColumn<QString>("made");        // this run's backup
    QTest::addColumn<int>("keep");
    QTest::addColumn<QStringList>("claimed"); // other definitions' chosen archive names
    QTest::addColumn<QStringList>("removed");

    const QStringList fiveDays = list({"Rota_BCK_01032024", "Rota_BCK_02032024",
                                       "Rota_BCK_03032024", "Rota_BCK_04032024", kToday});
    QTest::newRow("own runs, the oldest go")
        << ownRuns(5) << fiveDays << kToday << 2 << QStringList()
        << list({"Rota_BCK_03032024", "Rota_BCK_02032024", "Rota_BCK_01032024"});
    QTest::newRow("as many as kept")
        << ownRuns(5) << fiveDays << kToday << 5 << QStringList() << QStringList();
    QTest::newRow("nothing kept means keep all")
        << ownRuns(5) << fiveDays << kToday << 0 << QStringList() << QStringList();
    // A copy made by hand for a day to come sorts as the newest by its name.
    QTest::newRow("a copy dated in the future stays")
        << ownRuns(5) << list({"Rota_BCK_04032024", kToday, "Rota_BCK_01012099@2024-03-05T09:00"})
        << kToday << 1 << QStringList() << list({"Rota_BCK_04032024"});
    // A run with the clock set ahead wrote a copy for 2030; this run, with the clock right,
    // is still the newest, and the 2030 copy is no older one to remove.
    QTest::newRow("a run with the clock ahead")
        << list({"2024-03-04T10:00 Rota_BCK_04032024", "2030-01-01T10:00 Rota_BCK_01012030"})
        << list({"Rota_BCK_04032024", "Rota_BCK_01012030@2024-03-04T11:00", kToday}) << kToday << 1
        << QStringList() << list({"Rota_BCK_04032024"});
    // Run with the clock set back: the run is the newest though its name is the oldest.
    QTest::newRow("this run's name sorts oldest")
        << list({"2024-03-01T10:00 Rota_BCK_01032024", "2024-03-02T10:00 Rota_BCK_02032024"})
        << list({"Rota_BCK_01032024", "Rota_BCK_02032024", "Rota_BCK_01012024@2024-03-05T10:00"})
        << "Rota_BCK_01012024" << 2 << QStringList() << list({"Rota_BCK_01032024"});
    QTest::newRow("this run's backup not listed")
        << ownRuns(4) << list({"Rota_BCK_01032024", "Rota_BCK_02032024"}) << kToday << 1
        << QStringList() << QStringList();
    // Made before the record began, by the name's rule: the oldest of all.
    QTest::newRow("backups from before the record")
        << list({"2024-03-04T10:00 Rota_BCK_04032024"})
        << list({"Rota_BCK_01032024@2024-03-01T10:00", "Rota_BCK_02032024@2024-03-02T10:00",
                 "Rota_BCK_04032024", kToday})
        << kToday << 3 << QStringList() << list({"Rota_BCK_01032024"});
    // Not noted, yet written while the record was kept: a person's or another program's.
    QTest::newRow("written since the record began, not noted")
        << ownRuns(4) << list({"Rota_BCK_01012020@2024-03-03T18:00", "Rota_BCK_04032024", kToday})
        << kToday << 1 << QStringList() << list({"Rota_BCK_04032024"});
    QTest::newRow("another definition's chosen archive name")
        << list({"2024-03-04T10:00 Rota_BCK_04032024.RAR"})
        << list({"Rota_BCK_01012020.RAR@2020-01-01T10:00", "Rota_BCK_04032024.RAR",
                 "Rota_BCK_05032024.RAR"})
        << "Rota_BCK_05032024.RAR" << 1 << list({"rota_bck_01012020.rar"})
        << list({"Rota_BCK_04032024.RAR"});
    QTest::newRow("the same archive, chosen by nobody")
        << list({"2024-03-04T10:00 Rota_BCK_04032024.RAR"})
        << list({"Rota_BCK_01012020.RAR@2020-01-01T10:00", "Rota_BCK_04032024.RAR",
                 "Rota_BCK_05032024.RAR"})
        << "Rota_BCK_05032024.RAR" << 1 << QStringList()
        << list({"Rota_BCK_04032024.RAR", "Rota_BCK_01012020.RAR"});
}

void tst_RetentionChoice::choice() {
    QFETCH(QStringList, runs);
    QFETCH(QStringList, listing);
    QFETCH(QString, made);
    QFETCH(int, keep);
    QFETCH(QStringList, claimed);
    QFETCH(QStringList, removed);
    QList<Backup> backups;
    for (const QString& row : listing)
        backups << listed(row);
    BackupRecord record = recordOf(runs);
    // This run is noted before its script starts, as every run's is.
    record.made.append({made, kRun});
    QStringList chosen;
    for (const Backup& b : RetentionChoice::toRemove(backups, record, {made, kRun}, keep, claimed))
        chosen << b.name;
    QCOMPARE(chosen, removed);
}

// The record keeps one line a name, with the latest run, and the time it began.
void tst_RetentionChoice::recordReadsBackWhatItNoted() {
    const BackupRecord record = BackupRecord::parse(
        {QStringLiteral("DESDE:2024-03-01T09:00:00"),
         QStringLiteral("2024-03-01T10:00:00 Copia de Año_BCK_01032024"), QStringLiteral("dañada"),
         QStringLiteral("2024-03-02T10:00:00 Copia_BCK_02032024.RAR")});
    QCOMPARE(record.since, QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    QCOMPARE(record.made.size(), 2);
    QVERIFY(record.find(QStringLiteral("copia de año_bck_01032024")));
    QCOMPARE(record.find(QStringLiteral("COPIA_BCK_02032024.rar"))->run,
             QDateTime(QDate(2024, 3, 2), QTime(10, 0)));
    QVERIFY(!record.find(QStringLiteral("dañada")));
    QCOMPARE(BackupRecord::parse(record.lines()).lines(), record.lines());
}

QTEST_GUILESS_MAIN(tst_RetentionChoice)
#include "tst_RetentionChoice.moc"
