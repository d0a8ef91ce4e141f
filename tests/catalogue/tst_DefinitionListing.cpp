/*
 * Tests DefinitionListing, which builds one Row per header file ending in "_CAB.txt" directly in
 * Datos. From the header's bytes it takes the name, destination, kind flags and schedule. From the
 * run log named after that name it takes the last run and the status. Rows come in file-name
 * order, letter case ignored. Several tests hold the listing to what the other readers conclude on
 * the same files: Definicion::load with TaskSchedule::from for the schedule, LineFile with
 * KeyedLine for keyed values, PathResolver for which run log is opened, GrabaLog for the log's
 * format, and readInBatches with 1 or 4 as its last argument. header() and describe() turn headers
 * and schedules into short text that can be written and compared.
 */
#include "catalogue/Definicion.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/DefinitionListing.h"
#include "catalogue/GrabaLog.h"
#include "catalogue/TaskSchedule.h"
#include "support/TestHome.h"
#include "util/Ansi.h"
#include "util/Clock.h"
#include "util/KeyedLine.h"
#include "util/LineFile.h"
#include "util/PathResolver.h"

#include <QtTest>

#include <unistd.h>

using DefinitionListing::Kind;
using DefinitionListing::Row;

namespace {

// A header as the editor writes it (quoted lines, Windows-1252), or bare as a copy writes it.
QByteArray header(const QString& nombre, const QString& destino, const char* drive = "NO",
                  const char* dropbox = "NO", const char* ftp = "NO", bool quoted = true) {
    // The keys go out in the editor's mixed case. Each flag defaults to "NO", so by default the
    // kind is a plain folder.
    const QStringList lines = {
        QStringLiteral("Nombre:") + nombre,
        QStringLiteral("TipoCopia:CR"),
        QStringLiteral("Destino:") + destino,
        QStringLiteral("DRIVE:") + QLatin1String(drive),
        QStringLiteral("DROPBOX:") + QLatin1String(dropbox),
        QStringLiteral("USAFTP:") + QLatin1String(ftp),
        QStringLiteral("MAILMENSUAL:NO"),
    };
    QByteArray out;
    for (const QString& line : lines) {
        // toLatin1 gives one byte per character for the names used here, such as "ñ". A character
        // outside Latin-1 would come out as "?".
        const QString text = quoted ? QLatin1Char('"') + line + QLatin1Char('"') : line;
        out += text.toLatin1() + "\r\n";
    }
    return out;
}

// When a schedule runs its copy, in one line: "daily 07:00", "daily 07:00 as ana",
// "MON 08:30, WED 21:00", "manual".
QString describe(const TaskSchedule& s) {
    // A daily schedule is described by its time and user alone; its days are never listed.
    if (s.daily)
        return QStringLiteral("daily ") + s.dailyTime +
               (s.user.isEmpty() ? QString() : QStringLiteral(" as ") + s.user);
    QStringList days;
    for (const TaskSchedule::Day& day : s.days)
        days << day.code + QLatin1Char(' ') + day.time;
    // With no day set and no daily run, the text is "manual", so here a schedule without days
    // cannot be told from a manual one.
    return days.isEmpty() ? QStringLiteral("manual") : days.join(QStringLiteral(", "));
}

QStringList names(const QList<Row>& rows) {
    QStringList out;
    for (const Row& r : rows)
        out << r.nombre;
    return out;
}

} // namespace

class tst_DefinitionListing : public QObject {
    Q_OBJECT

private slots:
    void noHeaderFiles();
    void headerFilesByNameEnding();
    void kindPrecedence_data();
    void kindPrecedence();
    void nameFromContentNotFileName();
    void destinationTrimmedAndReadingStops();
    void twinWithBlankKeepsItsStoredName();
    void destinationBeforeName();
    void runLog_data();
    void runLog();
    void logWrittenByGrabaLogReadsBack();
    void unreadableHeaderDoesNotStopTheList();
    void scheduleReadsAsTheEditorLoadsIt_data();
    void scheduleReadsAsTheEditorLoadsIt();
    void manyDefinitionsReadInParallelAsInSeries();
    void keyedLinesReadAsTheLineFilesRead_data();
    void keyedLinesReadAsTheLineFilesRead();
    void filesFoundAsThePathResolverFindsThem();
};

void tst_DefinitionListing::noHeaderFiles() {
    TestHome home;
    QVERIFY(DefinitionListing::read().isEmpty()); // no Datos folder at all
    home.write(QStringLiteral("Datos/a_DET.txt"), "\"ARC@C:\\x\"\r\n");
    home.write(QStringLiteral("Datos/a_Log.txt"), "ESTADO:x\r\n");
    // A header one folder down is not listed: only the files directly in Datos are looked at.
    home.write(QStringLiteral("Datos/carpetaCAB.txt/b_CAB.txt"), header(QStringLiteral("b"), {}));
    QVERIFY(DefinitionListing::read().isEmpty());
}

void tst_DefinitionListing::headerFilesByNameEnding() {
    TestHome home;
    home.write(QStringLiteral("Datos/uno_CAB.txt"), header(QStringLiteral("uno"), {}));
    home.write(QStringLiteral("Datos/dos_cab.TXT"), header(QStringLiteral("dos"), {}));
    // Left out: "tresCAB.txt" lacks the underscore, ".bak" changes the ending, and
    // ".oculto_CAB.txt" is a hidden file. "dos_cab.TXT" counts despite its case.
    home.write(QStringLiteral("Datos/tresCAB.txt"), header(QStringLiteral("tres"), {}));
    home.write(QStringLiteral("Datos/cuatro_CAB.txt.bak"), header(QStringLiteral("cuatro"), {}));
    home.write(QStringLiteral("Datos/.oculto_CAB.txt"), header(QStringLiteral("oculto"), {}));
    // Taken in the order of their file names, letter case ignored.
    QCOMPARE(names(DefinitionListing::read()),
             (QStringList{QStringLiteral("dos"), QStringLiteral("tres"), QStringLiteral("uno")}));

    // Also when a name's lower case is longer than the name ("İ" lowers to two characters).
    // The header holds the name in Windows-1252, which has no "İ".
    home.write(QStringLiteral("Datos/İzmir_CAB.txt"), header(QStringLiteral("Izmir"), {}));
    // The shown name "Izmir" comes from the content, but ordering goes by file name. Lowered,
    // "İzmir_CAB.txt" gains a combining dot after the "i", and its file must still sort after
    // "Iglesia".
    home.write(QStringLiteral("Datos/Iglesia_CAB.txt"), header(QStringLiteral("Iglesia"), {}));
    QCOMPARE(names(DefinitionListing::read()),
             (QStringList{QStringLiteral("dos"), QStringLiteral("Iglesia"), QStringLiteral("Izmir"),
                          QStringLiteral("tres"), QStringLiteral("uno")}));
}

void tst_DefinitionListing::kindPrecedence_data() {
    QTest::addColumn<QString>("drive");
    QTest::addColumn<QString>("dropbox");
    QTest::addColumn<QString>("ftp");
    QTest::addColumn<int>("kind");
    // The kind is stored as an int so the column can hold it and the row can compare it with
    // int(rows[0].kind).
    const auto row = [](const char* tag, const char* d, const char* b, const char* f, Kind k) {
        QTest::newRow(tag) << QString::fromLatin1(d) << QString::fromLatin1(b)
                           << QString::fromLatin1(f) << int(k);
    };
    row("folder", "NO", "NO", "NO", Kind::Folder);
    row("Google Drive", "SI", "NO", "NO", Kind::GoogleDrive);
    row("flags in lower case", "si", "no", "no", Kind::GoogleDrive);
    row("Dropbox", "NO", "SI", "NO", Kind::Dropbox);
    row("FTP", "NO", "NO", "SI", Kind::Ftp);
    // The flags rank FTP over Dropbox over Google Drive over a folder. The rows where several
    // flags are SI pin that order.
    row("Dropbox over Google Drive", "SI", "SI", "NO", Kind::Dropbox);
    row("FTP over Dropbox", "NO", "SI", "SI", Kind::Ftp);
    row("FTP over everything", "SI", "SI", "SI", Kind::Ftp);
    // Like Definicion::isYes, the listing takes a flag with a leading blank as not yes.
    row("a blank before the flag is not SI", " SI", "NO", "NO", Kind::Folder);
}

void tst_DefinitionListing::kindPrecedence() {
    QFETCH(QString, drive);
    QFETCH(QString, dropbox);
    QFETCH(QString, ftp);
    QFETCH(int, kind);
    TestHome home;
    home.write(QStringLiteral("Datos/Copia X_CAB.txt"),
               header(QStringLiteral("Copia X"), QStringLiteral("D:\\"), qPrintable(drive),
                      qPrintable(dropbox), qPrintable(ftp)));
    const QList<Row> rows = DefinitionListing::read();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(int(rows[0].kind), kind);
}

void tst_DefinitionListing::nameFromContentNotFileName() {
    TestHome home;
    // Listed under the name it holds; its kind and run log follow that name too.
    home.write(QStringLiteral("Datos/Viejo_CAB.txt"),
               header(QStringLiteral("Nuevo"), QStringLiteral("D:\\"), "NO", "NO", "SI"));
    home.write(QStringLiteral("Datos/Viejo_Log.txt"), "ESTADO:del viejo\r\n");
    home.write(QStringLiteral("Datos/Nuevo_Log.txt"), "ESTADO:del nuevo\r\n");
    QList<Row> rows = DefinitionListing::read();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].nombre, QStringLiteral("Nuevo"));
    // The status comes from Nuevo_Log.txt, the log of the name the header holds. Viejo_Log.txt is
    // ignored.
    QCOMPARE(rows[0].estado, QStringLiteral("del nuevo"));
    QCOMPARE(int(rows[0].kind), int(Kind::Folder)); // no Nuevo_CAB.txt to ask

    // Once Nuevo_CAB.txt exists, both rows, including the one from Viejo_CAB.txt with its own FTP
    // flag, take Dropbox from Nuevo_CAB.txt.
    home.write(QStringLiteral("Datos/Nuevo_CAB.txt"),
               header(QStringLiteral("Nuevo"), QStringLiteral("E:\\"), "NO", "SI", "NO"));
    rows = DefinitionListing::read();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(int(rows[0].kind), int(Kind::Dropbox));
    QCOMPARE(int(rows[1].kind), int(Kind::Dropbox));
}

void tst_DefinitionListing::destinationTrimmedAndReadingStops() {
    TestHome home;
    // The first line of each key wins, whatever the key's case, and its value is trimmed. The
    // later "DESTINO:otro" and "NOMBRE:segundo" are not read.
    home.write(QStringLiteral("Datos/a_CAB.txt"),
               "\"Nombre:  A\xf1o Uno \"\r\n\"destino:   \\\\srv\\copias  \"\r\n"
               "\"DESTINO:otro\"\r\n\"NOMBRE:segundo\"\r\n");
    home.write(
        QStringLiteral("Datos/b_CAB.txt"),
        header(QStringLiteral("Bare"), QStringLiteral("  F:\\x  "), "NO", "NO", "NO", false));
    // A header with no destination line lists an empty destination.
    home.write(QStringLiteral("Datos/c_CAB.txt"), "\"Nombre:sin destino\"\r\n\"DRIVE:NO\"\r\n");
    const QList<Row> rows = DefinitionListing::read();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].nombre, QStringLiteral("Año Uno"));
    QVERIFY(rows[0].exacto.isEmpty()); // not the header of "  Año Uno ": the trimmed name
    QCOMPARE(rows[0].destino, QStringLiteral("\\\\srv\\copias"));
    QCOMPARE(rows[1].nombre, QStringLiteral("Bare"));
    QCOMPARE(rows[1].destino, QStringLiteral("F:\\x"));
    QCOMPARE(rows[2].destino, QString());
}

void tst_DefinitionListing::twinWithBlankKeepsItsStoredName() {
    TestHome home;
    home.write(QStringLiteral("Datos/Copia_CAB.txt"),
               header(QStringLiteral("Copia"), QStringLiteral("D:\\"), "NO", "NO", "NO"));
    // The two file names differ only by a trailing blank, so both hold names that trim to "Copia".
    home.write(QStringLiteral("Datos/Copia _CAB.txt"),
               header(QStringLiteral("Copia "), QStringLiteral("E:\\"), "NO", "SI", "NO"));
    home.write(QStringLiteral("Datos/Copia _Log.txt"), "ESTADO:del gemelo\r\n");
    const QList<Row> rows = DefinitionListing::read();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].nombre, QStringLiteral("Copia"));
    QCOMPARE(rows[1].nombre, QStringLiteral("Copia"));
    // The test picks the twin by exacto, which only the row read from the untrimmed name's own
    // header fills, rather than by the rows' order.
    const Row& twin = rows[0].exacto.isEmpty() ? rows[1] : rows[0];
    const Row& plain = rows[0].exacto.isEmpty() ? rows[0] : rows[1];
    QCOMPARE(twin.storedName(), QStringLiteral("Copia "));
    QCOMPARE(twin.estado, QStringLiteral("del gemelo"));
    QCOMPARE(int(twin.kind), int(Kind::Dropbox));
    QCOMPARE(plain.storedName(), QStringLiteral("Copia"));
    // The plain row has no run log: the twin's "Copia _Log.txt" is not credited to it, and its
    // kind comes from its own header.
    QCOMPARE(plain.estado, QString());
    QCOMPARE(int(plain.kind), int(Kind::Folder));
}

void tst_DefinitionListing::destinationBeforeName() {
    TestHome home;
    home.write(QStringLiteral("Datos/a_CAB.txt"),
               header(QStringLiteral("primero"), QStringLiteral("A:\\")));
    // In b's header the destination comes before the name; it must still be kept for b.
    home.write(QStringLiteral("Datos/b_CAB.txt"), "\"Destino:B:\\\"\r\n\"Nombre:segundo\"\r\n");
    const QList<Row> rows = DefinitionListing::read();
    QCOMPARE(names(rows), (QStringList{QStringLiteral("primero"), QStringLiteral("segundo")}));
    QCOMPARE(rows[0].destino, QStringLiteral("A:\\")); // not overwritten by the next file
    QCOMPARE(rows[1].destino, QStringLiteral("B:\\"));
}

void tst_DefinitionListing::runLog_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("logFile");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("ultima");
    QTest::addColumn<QString>("estado");
    const QString kMiCopia = QStringLiteral("Mi Copia");
    // With no run log, the last run and the status are both empty.
    QTest::newRow("no run log") << kMiCopia << QString() << QByteArray() << QString() << QString();
    // The first line, which has no key, and the empty PROXIMO are ignored. Values are trimmed.
    QTest::newRow("four lines, trimmed")
        << kMiCopia << QStringLiteral("Mi Copia_Log.txt")
        << QByteArray("5/3/24 14:07:09 | CORRECTO. 3 Archivos.\r\n"
                      "ULTIMAEJECUCION:  5/3/24 14:07:09 \r\nESTADO: CORRECTO. 3 Archivos.\r\n"
                      "PROXIMO:\r\n")
        << QStringLiteral("5/3/24 14:07:09") << QStringLiteral("CORRECTO. 3 Archivos.");
    // In the run log the last ESTADO wins, unlike the header, where the first line wins. Keys
    // match in any case, and so does the log's file name.
    QTest::newRow("second ESTADO wins, any case, log name in any case")
        << kMiCopia << QStringLiteral("MI COPIA_log.TXT")
        << QByteArray("estado:primero\r\nUltimaEjecucion:ayer\r\nESTADO:segundo\r\n")
        << QStringLiteral("ayer") << QStringLiteral("segundo");
    // A bare value ends at its first comma, so "martes, 5 de marzo" lists as "martes".
    QTest::newRow("a date with a comma is cut at it")
        << kMiCopia << QStringLiteral("Mi Copia_Log.txt")
        << QByteArray("ULTIMAEJECUCION:martes, 5 de marzo\r\nESTADO:Error al Procesar\r\n")
        << QStringLiteral("martes") << QStringLiteral("Error al Procesar");
    // The status byte is decoded as Windows-1252, turning "cancel\xf3" into "canceló".
    QTest::newRow("Windows-1252 status")
        << kMiCopia << QStringLiteral("Mi Copia_Log.txt") << QByteArray("ESTADO:Se cancel\xf3\r\n")
        << QString() << QStringLiteral("Se canceló");
    // The log's file name is matched in any letter case beyond ASCII too: "AÑO ÍNDICE" finds "Año
    // Índice".
    QTest::newRow("log name in other case beyond ASCII")
        << QStringLiteral("Año Índice") << QStringLiteral("AÑO ÍNDICE_LOG.TXT")
        << QByteArray("ESTADO:hallado\r\n") << QString() << QStringLiteral("hallado");
}

void tst_DefinitionListing::runLog() {
    QFETCH(QString, nombre);
    QFETCH(QString, logFile);
    QFETCH(QByteArray, log);
    QFETCH(QString, ultima);
    QFETCH(QString, estado);
    TestHome home;
    home.write(QStringLiteral("Datos/") + nombre + QStringLiteral("_CAB.txt"), header(nombre, {}));
    if (!logFile.isEmpty())
        home.write(QStringLiteral("Datos/") + logFile, log);
    const QList<Row> rows = DefinitionListing::read();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].ultimaEjecucion, ultima);
    QCOMPARE(rows[0].estado, estado);
}

void tst_DefinitionListing::logWrittenByGrabaLogReadsBack() {
    TestHome home;
    // The expected "5/3/24 14:07:09" puts the day first, as the locale set here formats it.
    QLocale::setDefault(QLocale(QStringLiteral("es_ES")));
    home.write(QStringLiteral("Datos/Mi Copia_CAB.txt"), header(QStringLiteral("Mi Copia"), {}));
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // The fixed clock is installed only around GrabaLog, so only that write carries the known
    // time.
    Clock::install(&clock);
    GrabaLog(QStringLiteral("Mi Copia"), QStringLiteral("CORRECTO. 0 Archivos."), QString());
    Clock::install(nullptr);
    const QList<Row> rows = DefinitionListing::read();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].ultimaEjecucion, QStringLiteral("5/3/24 14:07:09"));
    QCOMPARE(rows[0].estado, QStringLiteral("CORRECTO. 0 Archivos."));
}

void tst_DefinitionListing::unreadableHeaderDoesNotStopTheList() {
    if (geteuid() == 0)
        QSKIP("root reads every file; an unreadable header cannot be made here");
    TestHome home;
    home.write(QStringLiteral("Datos/a_CAB.txt"), header(QStringLiteral("a"), {}));
    home.write(QStringLiteral("Datos/b_CAB.txt"), header(QStringLiteral("b"), {}));
    home.write(QStringLiteral("Datos/c_CAB.txt"), header(QStringLiteral("c"), {}));
    // Clearing every permission makes b's header unreadable. The listing skips it and goes on to
    // c.
    QFile::setPermissions(home.file(QStringLiteral("Datos/b_CAB.txt")), {});
    QCOMPARE(names(DefinitionListing::read()),
             (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

void tst_DefinitionListing::scheduleReadsAsTheEditorLoadsIt_data() {
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("runs");
    const auto q = [](std::initializer_list<const char*> lines) {
        QByteArray out;
        for (const char* line : lines)
            out += '"' + QByteArray(line) + "\"\r\n";
        return out;
    };
    // Tuesday is off although it has a time. Wednesday's "si" counts and its time is trimmed.
    // Sunday's blank time reads as "12:00:00".
    QTest::newRow("weekdays, as the editor writes them")
        << q({"MANUAL:NO", "AUTO:SI", "TODOSDIAS:NO", "HSTODOSDIAS:", "LUNES:SI", "HSLUNES:08:30",
              "MARTES:NO", "HSMARTES:09:00", "MIERCOLES:si", "HSMIERCOLES: 21:00 ", "DOMINGO:SI",
              "HSDOMINGO:"})
        << QStringLiteral("MON 08:30, WED 21:00, SUN 12:00:00");
    QTest::newRow("daily; its days do not count")
        << q({"MANUAL:NO", "AUTO:SI", "TODOSDIAS:SI", "HSTODOSDIAS:07:00", "LUNES:SI",
              "HSLUNES:08:30"})
        << QStringLiteral("daily 07:00");
    // Daily with a user reads as that user's run, though the user line comes after the day lines.
    QTest::newRow("daily for another user, named after the days")
        << q({"MANUAL:NO", "AUTO:SI", "TODOSDIAS:SI", "HSTODOSDIAS:07:00", "LUNES:NO",
              "HSDOMINGO:", "APAGARSISTEMA:NO", "EJECUTAANTES:", "USUARIOLOCAL: ana "})
        << QStringLiteral("daily 07:00 as ana");
    // A weekly schedule is described without its user.
    QTest::newRow("weekly; its user does not count")
        << q({"MANUAL:NO", "AUTO:SI", "TODOSDIAS:NO", "HSTODOSDIAS:07:00", "LUNES:NO",
              "HSLUNES:", "MARTES:NO", "HSMARTES:", "MIERCOLES:NO", "HSMIERCOLES:", "JUEVES:NO",
              "HSJUEVES:", "VIERNES:NO", "HSVIERNES:", "SABADO:SI", "HSSABADO:05:00", "DOMINGO:NO",
              "HSDOMINGO:", "USUARIOLOCAL:ana"})
        << QStringLiteral("SAT 05:00");
    QTest::newRow("manual keeps its schedule unused")
        << q({"MANUAL:SI", "AUTO:NO", "TODOSDIAS:SI", "HSTODOSDIAS:07:00"})
        << QStringLiteral("manual");
    QTest::newRow("the first line of a key wins")
        << q({"MANUAL:NO", "AUTO:SI", "TODOSDIAS:SI", "MANUAL:SI", "AUTO:NO", "TODOSDIAS:NO",
              "HSTODOSDIAS:06:15", "HSTODOSDIAS:23:00"})
        << QStringLiteral("daily 06:15");
    // Keys match in lower case, and days may come before the flags. The key repeated at the end of
    // "hslunes:10:00hslunes:" is cut away, leaving "10:00".
    QTest::newRow("days before the flags, lower case, the key repeated in the value")
        << q({"hslunes:10:00hslunes:", "Lunes:Si", "manual:no", "auto:si", "todosdias:no"})
        << QStringLiteral("MON 10:00");
    QTest::newRow("a line holding two keys is read under the first in the test order")
        << q({"MANUAL:NO", "AUTO:SI", "TODOSDIAS:NO LUNES:SI", "MARTES:SI", "HSMARTES:04:00"})
        << QStringLiteral("TUE 04:00");
    QTest::newRow("bare lines, as a copy writes them")
        << QByteArray("MANUAL:NO\r\nAUTO:SI\r\nJUEVES:SI\r\nHSJUEVES:18:45\r\n")
        << QStringLiteral("THU 18:45");
    // With no expected text, the row only requires the listing and the editor's reading to agree.
    QTest::newRow("several fields on a line, blanks, text after the quote, no closing quote")
        << QByteArray("\"MANUAL:NO\",\"AUTO:SI\"\r\n  \"VIERNES:SI\"\r\n\"HSVIERNES:"
                      "11:00\"x\r\n\"SABADO:SI\r\n\"HSSABADO:13:00\"\r\n")
        << QString(); // as the editor loads it, whatever that is
}

// The list reads only what tells when a definition runs, its own quick way; it must come to
// what the editor's whole reading of the same header comes to.
void tst_DefinitionListing::scheduleReadsAsTheEditorLoadsIt() {
    QFETCH(QByteArray, lines);
    QFETCH(QString, runs);
    TestHome home;
    home.write(QStringLiteral("Datos/Plan_CAB.txt"),
               "\"Nombre:Plan\"\r\n\"Destino:/copias\"\r\n" + lines);
    const QList<Row> rows = DefinitionListing::read();
    QCOMPARE(rows.size(), 1);
    // Every listed header here must come with a schedule, even the manual one.
    QVERIFY(rows.first().schedule);
    const QString listed = describe(*rows.first().schedule);
    // The reference goes the editor's whole way: Definicion::load, then TaskSchedule::from.
    QCOMPARE(listed, describe(TaskSchedule::from(Definicion::load(QStringLiteral("Plan")))));
    if (!runs.isEmpty())
        QCOMPARE(listed, runs);
}

void tst_DefinitionListing::manyDefinitionsReadInParallelAsInSeries() {
    TestHome home;
    const char* const flags[] = {"NO", "SI"};
    const int count = DefinitionListing::kParallelFrom + 77;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Def %1").arg(i);
        // File names in mixed case, some naming another definition, some with no name.
        const QString file = (i % 3 ? name : name.toUpper()) + QStringLiteral("_CAB.txt");
        // Every 11th header holds the next definition's name, so two rows share a name and a run
        // log.
        const QString held = i % 11 == 0 ? QStringLiteral("Def %1").arg(i + 1) : name;
        // The flags follow the low three bits of i (drive, Dropbox, FTP), and every fifth header
        // is bare. For i = 1 only the drive flag is SI, which gives the GoogleDrive checked below.
        QByteArray bytes = header(held, QStringLiteral("D:\\c%1").arg(i), flags[i % 2],
                                  flags[(i / 2) % 2], flags[(i / 4) % 2], i % 5 != 0);
        // Every 17th header has no name and is not listed. That is why (count + 16) / 17, the
        // number of multiples of 17 from 0 to count - 1, is taken off the expected size. For count
        // = 100 that is 6: 0, 17, 34, 51, 68 and 85.
        if (i % 17 == 0)
            bytes = "\"Destino:X\"\r\n";
        home.write(QStringLiteral("Datos/") + file, bytes);
        // Every fourth definition has no run log, and the log's ending alternates in case.
        if (i % 4 != 0)
            home.write(QStringLiteral("Datos/") + name +
                           QLatin1String(i % 2 ? "_Log.txt" : "_LOG.TXT"),
                       "ULTIMAEJECUCION:" + QByteArray::number(i) + "\r\nESTADO:ok " +
                           QByteArray::number(i) + "\r\n");
    }
    const QString folder = DefinitionListing::folder();
    QList<Row> serial;
    int batches = 0;
    // The last argument is 1 here and 4 for the second reading; both must hand on the same rows in
    // the same order.
    DefinitionListing::readInBatches(
        folder,
        [&](QList<Row>&& rows) {
            serial.append(rows);
            ++batches;
        },
        nullptr, 1);
    QList<Row> parallel;
    DefinitionListing::readInBatches(
        folder, [&](QList<Row>&& rows) { parallel.append(rows); }, nullptr, 4);

    QCOMPARE(serial.size(), count - (count + 16) / 17);
    QVERIFY(batches > 1); // handed on as read, not all at the end
    QCOMPARE(parallel, serial);
    QCOMPARE(DefinitionListing::read(), serial);
    // i = 0 would also have held "Def 1", but as a multiple of 17 it holds no name, so the only
    // row with that name comes from i = 1.
    const auto one = std::find_if(serial.cbegin(), serial.cend(), [](const Row& row) {
        return row.nombre == QLatin1String("Def 1");
    });
    QVERIFY(one != serial.cend());
    QCOMPARE(one->estado, QStringLiteral("ok 1"));
    QCOMPARE(int(one->kind), int(Kind::GoogleDrive));
}

void tst_DefinitionListing::keyedLinesReadAsTheLineFilesRead_data() {
    // The line that carries each key's value, "%K" standing for the key: NOMBRE and DESTINO
    // in the header, ULTIMAEJECUCION and ESTADO in the run log; "%k" for it in lower case.
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("quoted, Windows-1252") << QByteArray("\"%K:A\xf1o \x80\x8a\x9f\"\r\n");
    QTest::newRow("quoted, blanks and a comma inside") << QByteArray("\"%K:  a, b  \"\r\n");
    QTest::newRow("bare, blanks at the ends, cut at a comma") << QByteArray("  %K: a b , c  \r\n");
    // The no-break spaces at the ends must go as blanks do when values are trimmed.
    QTest::newRow("bare, no-break spaces at the ends") << QByteArray("\xa0%K:x\xa0 \r\n");
    QTest::newRow("LF only") << QByteArray("%K:lf\n");
    QTest::newRow("a lone CR") << QByteArray("%K:cr\r");
    QTest::newRow("the key in lower case") << QByteArray("\"%k:min\xfasculas\"\r\n");
    QTest::newRow("no closing quote") << QByteArray("\"%K:sin cierre\r\n");
    QTest::newRow("text after the closing quote")
        << QByteArray("\t\"%K:dentro\" fuera, \"otro\"\r\n");
    QTest::newRow("after empty lines") << QByteArray("\r\n\r\n\"%K:tras vac\xed"
                                                     "as\"\r\n");
    QTest::newRow("in a line's second field") << QByteArray("\"x:1\", \"%K:segundo\"\r\n");
    // "%K:a%k:b" puts the key a second time inside one field's value.
    QTest::newRow("the key twice") << QByteArray("\"%K:a%k:b\"\r\n");
}

// The list reads the keyed lines of headers and run logs in their bytes; it must come to what
// the line files and the keyed-line rule come to on the same files: the name and destination
// from the first field holding their key, the run log's values from the last. The header is
// the name's own, so its name is kept as stored, blanks and all.
void tst_DefinitionListing::keyedLinesReadAsTheLineFilesRead() {
    QFETCH(QByteArray, line);
    const auto with = [&line](const char* key) {
        // Each key gets its own line, the upper-case key for %K and the lower-case one for %k.
        return QByteArray(line).replace("%K", key).replace("%k", QByteArray(key).toLower());
    };
    // The value of the first (or last) field holding `key`, as stored: without the key only.
    const auto value = [](const QByteArray& bytes, const QString& key, bool first) {
        QString found;
        // The bytes are decoded as Windows-1252 before LineFile splits them into fields, as the
        // other readers of these files do.
        for (const QString& field : LineFile::parseFields(Ansi::decode(bytes)))
            if (KeyedLine::has(field, key)) {
                found = KeyedLine::strip(field, key);
                if (first)
                    break;
            }
        return found;
    };
    TestHome home;
    const QByteArray cab = with("NOMBRE") + with("DESTINO");
    // The untrimmed name, taken from the first NOMBRE field, names the files written, so this
    // header is that name's own.
    const QString stored = value(cab, QStringLiteral("NOMBRE:"), true);
    // A blank name would give no row to compare.
    QVERIFY(!stored.trimmed().isEmpty());
    home.write(QStringLiteral("Datos/") + DefinitionFiles(stored).headerName(), cab);
    const QByteArray log = with("ULTIMAEJECUCION") + with("ESTADO");
    home.write(QStringLiteral("Datos/") + DefinitionFiles(stored).runLogName(), log);

    const QList<Row> rows = DefinitionListing::read();
    QCOMPARE(rows.size(), 1);
    // nombre is trimmed, while storedName() keeps the blanks the file was named with.
    QCOMPARE(rows[0].nombre, stored.trimmed());
    QCOMPARE(rows[0].storedName(), stored);
    // The header's values come from the first field holding the key, the run log's from the last,
    // and all are compared trimmed.
    QCOMPARE(rows[0].destino, value(cab, QStringLiteral("DESTINO:"), true).trimmed());
    QCOMPARE(rows[0].ultimaEjecucion,
             value(log, QStringLiteral("ULTIMAEJECUCION:"), false).trimmed());
    QCOMPARE(rows[0].estado, value(log, QStringLiteral("ESTADO:"), false).trimmed());
}

// Of a definition's run logs named alike but for case, none in the header's own case, the
// list reads the one every other reader opens through the path resolver.
void tst_DefinitionListing::filesFoundAsThePathResolverFindsThem() {
    TestHome home;
    home.write(QStringLiteral("Datos/Mi Copia_CAB.txt"), header(QStringLiteral("Mi Copia"), {}));
    home.write(QStringLiteral("Datos/mi copia_LOG.txt"), "ESTADO:minusculas\r\n");
    home.write(QStringLiteral("Datos/MI COPIA_log.txt"), "ESTADO:MAYUSCULAS\r\n");
    home.write(QStringLiteral("Datos/Mi copia_Log.TXT"), "ESTADO:mezcla\r\n");
    // None of the three logs is in the header's own case, so which one the resolver opens is what
    // the listing has to match.
    const QString resolved =
        PathResolver::resolve(DefinitionFiles(QStringLiteral("Mi Copia")).runLog());
    QCOMPARE(QFileInfo(resolved).fileName(), QStringLiteral("MI COPIA_log.txt"));
    const QList<Row> rows = DefinitionListing::read();
    QCOMPARE(rows.size(), 1);
    // The status must come from the file the resolver chose, "MI COPIA_log.txt".
    QCOMPARE(rows[0].estado, QStringLiteral("MAYUSCULAS"));
}

QTEST_GUILESS_MAIN(tst_DefinitionListing)
#include "tst_DefinitionListing.moc"
