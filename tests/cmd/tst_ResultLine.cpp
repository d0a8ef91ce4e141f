// The warning for an entry left out reads back as the entry it names, whichever command
// walked into it, and no other line reads as one.
#include "cmd/RarResultLines.h"
#include "cmd/ResultLine.h"
#include "cmd/XcopyResultLines.h"

#include <QTest>

class tst_ResultLine : public QObject {
    Q_OBJECT
private slots:
    void skippedEntryReadsBack_data();
    void skippedEntryReadsBack();
    void otherLinesNameNoEntry_data();
    void otherLinesNameNoEntry();
};

void tst_ResultLine::skippedEntryReadsBack_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("reason");
    // The same reason text serves both commands, and it holds a comma and parentheses, so the
    // reading has to carry a reason with inner punctuation and still return only the entry.
    const QString fifo = QStringLiteral("es una tubería con nombre (FIFO), no un archivo ni una "
                                        "carpeta");
    // Each case is added once for XCOPY and once for RAR, so both writers are held to the one
    // shared format.
    for (const char* command : {"XCOPY", "RAR"}) {
        const QString c = QString::fromLatin1(command);
        QTest::addRow("%s, a plain path", command) << c << QStringLiteral("/home/ana/fifo") << fifo;
        QTest::addRow("%s, blanks and letters beyond ASCII", command)
            << c << QStringLiteral("/home/ana/Año 2024/ñandú €") << fifo;
        // The name itself holds `": `, the characters that close the entry and open the reason, so
        // the whole path must come back and not the part before that first occurrence.
        QTest::addRow("%s, a name holding the separator", command)
            << c << QStringLiteral("/home/ana/raro\": x\"") << QStringLiteral("es un socket");
        // The name holds `aviso: se omite "`, the opening of the warning itself, so text that
        // looks like the start of the line inside the entry must not move where the entry begins.
        QTest::addRow("%s, a name holding the opening", command)
            << c << QStringLiteral("/tmp/aviso: se omite \"x")
            << QStringLiteral("es un enlace simbólico roto");
    }
}

void tst_ResultLine::skippedEntryReadsBack() {
    QFETCH(QString, command);
    QFETCH(QString, entry);
    QFETCH(QString, reason);
    // Each command builds the line with its own writer; the comparison below ties both to
    // ResultLine::skippedEntry.
    const QString line = command == QLatin1String("RAR") ? RarResultLines::leftOut(entry, reason)
                                                         : XcopyResultLines::leftOut(entry, reason);
    QCOMPARE(line, ResultLine::skippedEntry(command, entry, reason));
    // Example: for RAR and /home/ana/fifo the line begins `RAR: aviso: se omite "`.
    QVERIFY2(line.startsWith(command + QStringLiteral(": aviso: se omite \"")), qPrintable(line));
    QCOMPARE(ResultLine::readSkippedEntry(line), std::optional<QString>(entry));
    // However the stream put it before the line, as the transcript of a run holds it.
    QCOMPARE(ResultLine::readSkippedEntry(QStringLiteral("xx ") + line + QLatin1Char('\r')),
             std::optional<QString>(entry));
}

void tst_ResultLine::otherLinesNameNoEntry_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("an option left out") << "RAR: aviso: opción no admitida, se omite: -m5";
    QTest::newRow("a name that matches nothing") << "RAR: aviso: no se encuentra x\\*.*";
    QTest::newRow("a copy that failed") << "XCOPY: no se pudo copiar \"/a/b\": Permiso denegado";
    // Nothing between the quotes gives no entry at all rather than an empty one.
    QTest::newRow("an empty entry") << "XCOPY: aviso: se omite \"\": es un socket";
    // A quoted path with no `: reason` after it is not read as a skipped entry.
    QTest::newRow("no reason") << "XCOPY: aviso: se omite \"/a/b\"";
    QTest::newRow("a count") << "3 archivo(s) copiado(s)";
}

void tst_ResultLine::otherLinesNameNoEntry() {
    QFETCH(QString, line);
    // Each of these lines must give std::nullopt, not a partial or guessed entry.
    QCOMPARE(ResultLine::readSkippedEntry(line), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_ResultLine)
#include "tst_ResultLine.moc"
