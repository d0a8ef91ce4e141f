/*
 * Tests the mail-building helpers without any application object. Header text is encoded, then
 * round-tripped through decodeHeaderText. Recipient lists are split into addresses, with the
 * pieces that are not addresses collected apart. Dates are formatted with numeric zone offsets. A
 * whole message is built and its headers are read back through a local helper that unfolds
 * continuation lines. The last slot puts CR LF into the sender address and subject and requires
 * that no Bcc line appears in the header block.
 */
#include "report/MailDecode.h"
#include "report/MailMessage.h"

#include <QTest>

class tst_MailMessage : public QObject {
    Q_OBJECT

private slots:
    void headerText_data();
    void headerText();
    void recipients_data();
    void recipients();
    void dateFormat_data();
    void dateFormat();
    void messageHeaders();
    void lineBreaksCannotAddHeaders();
};

// The encoded column says whether the result must carry a UTF-8 Base64 encoded word; plain ASCII
// must pass through untouched. The repeated rows are long enough to need several encoded words,
// and the emoji row mixes in characters that take two UTF-16 units each.
void tst_MailMessage::headerText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("encoded");
    QTest::newRow("ascii stays as is") << QStringLiteral("Informe BackUp") << false;
    QTest::newRow("accent") << QStringLiteral("Informe Automático BackUp") << true;
    QTest::newRow("windows-1252 signs") << QStringLiteral("Copia € “diaria” – año") << true;
    QTest::newRow("long, beyond one encoded word")
        << QStringLiteral("Informe Automático BackUp ").repeated(6) << true;
    QTest::newRow("outside the BMP") << QStringLiteral("Copia 😀 ñandú 😀 ").repeated(5) << true;
}

void tst_MailMessage::headerText() {
    QFETCH(QString, text);
    QFETCH(bool, encoded);
    const QByteArray value = MailMessage::encodeHeaderText(text);
    QCOMPARE(value.contains("=?UTF-8?B?"), encoded);
    // Every byte must be below 0x80, so the header stays 7-bit.
    for (char c : value)
        QVERIFY2(uchar(c) < 0x80, "header bytes must be ASCII");
    // Folded lines are split at LF, so the 78-byte limit here counts the trailing CR of each line.
    for (const QByteArray& line : value.split('\n'))
        QVERIFY2(line.size() <= 78, line.constData());
    // Dropping every CR LF unfolds the value, and decoding it must give back exactly the input
    // text.
    QCOMPARE(decodeHeaderText(QByteArray(value).replace("\r\n", "")), text);
}

// The rows show the splitting rules. Both ';' and ',' separate entries, and surrounding blanks are
// trimmed. Only the part inside angle brackets is kept from a named entry. A trailing separator
// adds nothing. A piece that is not an address is rejected while the valid entries around it are
// still returned.
void tst_MailMessage::recipients_data() {
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("rejected");
    QTest::newRow("bare") << QStringLiteral(" ana@prueba.test ")
                          << QStringList{QStringLiteral("ana@prueba.test")} << QStringList{};
    QTest::newRow("name and address")
        << QStringLiteral("\"Ana Pérez\" <ana@prueba.test>")
        << QStringList{QStringLiteral("ana@prueba.test")} << QStringList{};
    QTest::newRow("list with ; and ,")
        << QStringLiteral("a@x.test; b@y.test, Carlos <c@z.test>;")
        << QStringList{QStringLiteral("a@x.test"), QStringLiteral("b@y.test"),
                       QStringLiteral("c@z.test")}
        << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{} << QStringList{};
    QTest::newRow("not an address")
        << QStringLiteral("ana en prueba; b@y.test") << QStringList{QStringLiteral("b@y.test")}
        << QStringList{QStringLiteral("ana en prueba")};
}

void tst_MailMessage::recipients() {
    QFETCH(QString, to);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, rejected);
    QStringList bad;
    QCOMPARE(MailMessage::recipientAddresses(to, &bad), addresses);
    QCOMPARE(bad, rejected);
}

// Offsets are given in seconds: -3*3600 = -10800 prints as -0300, and 5*3600+1800 = 19800 prints
// as +0530. The wall time is printed as given, not converted to UTC.
void tst_MailMessage::dateFormat_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("west of UTC") << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 0), Qt::OffsetFromUTC,
                                              -3 * 3600)
                                 << QByteArray("Tue, 05 Mar 2024 09:07:00 -0300");
    QTest::newRow("half hours east")
        << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, 5 * 3600 + 1800)
        << QByteArray("Sun, 31 Dec 2023 23:59:59 +0530");
    QTest::newRow("utc") << QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC)
                         << QByteArray("Mon, 01 Jan 2024 00:00:00 +0000");
}

void tst_MailMessage::dateFormat() {
    QFETCH(QDateTime, date);
    QFETCH(QByteArray, expected);
    QCOMPARE(MailMessage::formatDate(date), expected);
}

namespace {

// Returns the value of the named header, or empty if it is absent; a repeated header yields its
// last value. Lines are split at LF with the CR removed, and a line starting with a space or tab
// is appended to the header being built, leading blank included. Requiring ": " after the name
// keeps one header name from matching a longer one that starts with it.
QByteArray headerOf(const QByteArray& message, const QByteArray& name) {
    const QByteArray head = message.left(message.indexOf("\r\n\r\n"));
    QByteArray found;
    QByteArray current;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.startsWith(' ') || l.startsWith('\t')) {
            current += l;
            continue;
        }
        // A header is judged only when the next header line starts, because only then are all its
        // folded pieces joined.
        if (current.startsWith(name + ": "))
            found = current.mid(name.size() + 2);
        current = l;
    }
    // The last header has no following line to trigger the check, so it is tested here.
    if (current.startsWith(name + ": "))
        found = current.mid(name.size() + 2);
    return found;
}

} // namespace

// The expected values show how the message is assembled: the sender name is placed right before
// the bracketed address, To is re-joined with ", ", and the body follows the blank line and ends
// with CR LF.
void tst_MailMessage::messageHeaders() {
    MailMessage::Content c;
    c.fromName = QStringLiteral("Brontel - BackUP");
    c.fromAddress = QStringLiteral("backup@prueba.test");
    c.to = QStringLiteral("José <jose@prueba.test>; ana@prueba.test");
    c.subject = QStringLiteral("Informe Automático BackUp");
    c.body = QStringLiteral("MENSAJE");
    c.date = QDateTime(QDate(2024, 3, 5), QTime(9, 7), Qt::OffsetFromUTC, -3 * 3600);
    const QByteArray m = MailMessage::build(c);

    QCOMPARE(headerOf(m, "From"), QByteArray("Brontel - BackUP<backup@prueba.test>"));
    // To and Subject may come out encoded, so they are compared after decoding; From and Date are
    // compared raw.
    QCOMPARE(decodeHeaderText(headerOf(m, "To")),
             QStringLiteral("José <jose@prueba.test>, ana@prueba.test"));
    QCOMPARE(decodeHeaderText(headerOf(m, "Subject")), c.subject);
    QCOMPARE(headerOf(m, "Date"), QByteArray("Tue, 05 Mar 2024 09:07:00 -0300"));
    QVERIFY(headerOf(m, "Message-ID").endsWith("@prueba.test>"));
    QCOMPARE(headerOf(m, "Content-Type"), QByteArray("text/plain; charset=UTF-8"));
    QVERIFY(m.endsWith("\r\n\r\nMENSAJE\r\n"));
    // Two messages never share an identifier.
    QVERIFY(headerOf(MailMessage::build(c), "Message-ID") != headerOf(m, "Message-ID"));
}

// Each line of the header block is checked, so the injected text may survive only inside another
// header's value, never as a line of its own.
void tst_MailMessage::lineBreaksCannotAddHeaders() {
    MailMessage::Content c;
    c.fromName = QStringLiteral("Brontel - BackUP");
    c.fromAddress = QStringLiteral("backup@prueba.test\r\nBcc: intruso@otro.test");
    c.to = QStringLiteral("ana@prueba.test");
    c.subject = QStringLiteral("Informe\r\nBcc: intruso@otro.test");
    c.body = QStringLiteral("MENSAJE");
    c.date = QDateTime::currentDateTime();
    const QByteArray m = MailMessage::build(c);
    const QByteArray head = m.left(m.indexOf("\r\n\r\n"));
    for (const QByteArray& line : head.split('\n'))
        QVERIFY2(!line.startsWith("Bcc"), head.constData());
}

// No application object is created, as every call here is synchronous.
QTEST_APPLESS_MAIN(tst_MailMessage)
#include "tst_MailMessage.moc"
