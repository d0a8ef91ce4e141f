// The restore window lists a definition's backups, shows the chosen one's contents as a tree,
// and restores the ticked entries into another folder, byte and time exact; a server whose
// certificate nobody trusted yet is put to the operator first.
#include "app/FrmRestaurar.h"
#include "ftp/FtpTrust.h"
#include "support/DefinitionFixture.h"
#include "support/FtpServer.h"
#include "support/ScriptedOperator.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"
#include "support/VsftpdServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Every fixture file gets this modification time, so a restored file can be checked to have kept
// it.
const QDateTime kOld(QDate(2023, 4, 5), QTime(6, 7, 8));

// Writes the bytes and sets the file's modification time to kOld.
void makeFile(const QString& path, const QByteArray& bytes) {
    writeFile(path, bytes, kOld);
}

// Searches every level of the tree for an exact text match and returns the first, or null. Tests
// use it both to wait until a name shows and to untick it.
QTreeWidgetItem* find(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Restores what is ticked into `target` as the operator does, and waits for the end.
bool restoreInto(FrmRestaurar& window, const QString& target) {
    // Chooses restoring into another folder and types the target, as the operator would.
    window.findChild<QRadioButton*>(QStringLiteral("optCarpeta"))->setChecked(true);
    window.findChild<QLineEdit*>(QStringLiteral("txtCarpeta"))->setText(target);
    // The spy exists before the click, so a restore that ends during the click is still counted.
    // It is counted at once, or else after waiting up to a minute, and exactly one restoreFinished
    // must arrive.
    QSignalSpy finished(&window, &FrmRestaurar::restoreFinished);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdRestaurar")),
                      Qt::LeftButton);
    return finished.size() == 1 || (finished.wait(60000) && finished.size() == 1);
}

} // namespace

class tst_FrmRestaurar : public QObject {
    Q_OBJECT
private slots:
    void restoresTickedEntriesToAnotherFolder();
    void newerFileIsKeptUnlessTheOperatorSaysYes();
    void restoresACopyKeptAtTheServer_data();
    void restoresACopyKeptAtTheServer();
    void serverNobodyTrustedIsAskedAbout_data();
    void serverNobodyTrustedIsAskedAbout();

private:
    // One home for the rows: the settings store, where trusted keys are kept, keeps the folder
    // it first saw. Each row's server has a port, and so a name, of its own.
    std::unique_ptr<TestHome> serverHome_;
};

void tst_FrmRestaurar::restoresTickedEntriesToAnotherFolder() {
    // Each test has its own home and scripted operator on the stack, and both are gone when the
    // function ends.
    TestHome home;
    ScriptedOperator op;
    const QString dest = home.file(QStringLiteral("destino/"));
    // Two dated copies of this definition and a folder of another, alike in name.
    makeFile(dest + QStringLiteral("Fotos_BCK_01032024/viejo.txt"), "viejo");
    // Fotos_BCK_05032024 is the newer copy and holds three files: a.txt, sub/b.bin and no.txt.
    makeFile(dest + QStringLiteral("Fotos_BCK_05032024/a.txt"), "alfa\r\n");
    makeFile(dest + QStringLiteral("Fotos_BCK_05032024/sub/b.bin"), QByteArray(200000, '\x02'));
    makeFile(dest + QStringLiteral("Fotos_BCK_05032024/no.txt"), "no");
    // The trailing x makes this a different name, so it is not listed and two copies remain.
    makeFile(dest + QStringLiteral("Fotos_BCK_05032024x/ajeno.txt"), "ajeno");
    DefinitionFixture::write(
        QStringLiteral("Fotos"),
        {{QStringLiteral("TipoCopia"), QStringLiteral("CD")}, {QStringLiteral("Destino"), dest}},
        {home.file(QStringLiteral("origen/*.*"))});

    FrmRestaurar window(QStringLiteral("Fotos"));
    window.show();
    auto* backups = window.findChild<QTreeWidget*>(QStringLiteral("lstCopias"));
    auto* contents = window.findChild<QTreeWidget*>(QStringLiteral("treContenido"));
    // The lists fill after the window is shown, so these checks poll. The newer copy comes first,
    // with its name's 05032024 shown as 05/03/2024 00:00, and column 3 counts its three files.
    QTRY_COMPARE(backups->topLevelItemCount(), 2);
    QCOMPARE(backups->topLevelItem(0)->text(0), QStringLiteral("05/03/2024 00:00"));
    QCOMPARE(backups->topLevelItem(0)->text(3), QStringLiteral("3"));
    // The contents tree shows the newer copy all the way down into sub.
    QTRY_VERIFY(find(contents, QStringLiteral("b.bin")));
    // Unticking no.txt leaves two files to restore.
    find(contents, QStringLiteral("no.txt"))->setCheckState(0, Qt::Unchecked);

    const QString target = home.file(QStringLiteral("restaurado"));
    QVERIFY(restoreInto(window, target));

    // Hidden entries are listed too, so nothing but a.txt and the sub folder may be present.
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub")}));
    // The last message gives the count of files restored: 2.
    QCOMPARE(op.messages().last().text, QStringLiteral("Restaurados 2 archivos."));
    QFile b(target + QStringLiteral("/sub/b.bin"));
    QVERIFY(b.open(QIODevice::ReadOnly));
    // All 200000 bytes of b.bin come back exact, and both files keep kOld as their modification
    // time.
    QCOMPARE(b.readAll(), QByteArray(200000, '\x02'));
    QCOMPARE(QFileInfo(b).lastModified(), kOld);
    QCOMPARE(QFileInfo(target + QStringLiteral("/a.txt")).lastModified(), kOld);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/no.txt")));
}

// "¿Desea reemplazarlo?" destroys the newer file: Enter (the default button) keeps it.
void tst_FrmRestaurar::newerFileIsKeptUnlessTheOperatorSaysYes() {
    TestHome home;
    ScriptedOperator op;
    const QString dest = home.file(QStringLiteral("destino/"));
    makeFile(dest + QStringLiteral("Fotos_BCK_05032024/a.txt"), "de la copia");
    DefinitionFixture::write(
        QStringLiteral("Fotos"),
        {{QStringLiteral("TipoCopia"), QStringLiteral("CD")}, {QStringLiteral("Destino"), dest}},
        {home.file(QStringLiteral("origen/*.*"))});
    const QString target = home.file(QStringLiteral("restaurado"));
    // The file already in the target is 30 days newer than the one in the copy.
    const QDateTime newer = kOld.addDays(30);
    writeFile(target + QStringLiteral("/a.txt"), "más reciente", newer);

    FrmRestaurar window(QStringLiteral("Fotos"));
    window.show();
    auto* contents = window.findChild<QTreeWidget*>(QStringLiteral("treContenido"));
    QTRY_VERIFY(find(contents, QStringLiteral("a.txt")));
    // By default the window asks when a file already exists.
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cboExiste"))->currentText(),
             QStringLiteral("Preguntar"));
    QVERIFY(restoreInto(window, target));

    // The first message is the replace question, and its default button is No. No answer is
    // queued, and the newer content must survive.
    const ScriptedOperator::Call question = op.messages().first();
    QVERIFY2(question.text.endsWith(QStringLiteral("¿Desea reemplazarlo?")),
             qPrintable(question.text));
    QCOMPARE(question.buttons, Operator::Buttons::YesNoCancelDefaultNo);
    QFile kept(target + QStringLiteral("/a.txt"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("más reciente"));
}

void tst_FrmRestaurar::restoresACopyKeptAtTheServer_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("folder"); // the copy's folder inside the remote destination
    // A dated copy sits in its own Fotos_BCK_ folder, while a plain copy fills the destination
    // itself, so its folder is empty.
    QTest::newRow("dated copy") << "CD"
                                << "Fotos_BCK_05032024/";
    QTest::newRow("plain copy") << "CR"
                                << "";
}

// A copied folder that went up to a server is listed, shown and restored from there. This
// machine has a folder of the same path, with a copy of this definition's names in it: it is
// never offered.
void tst_FrmRestaurar::restoresACopyKeptAtTheServer() {
    QFETCH(QString, type);
    QFETCH(QString, folder);
    TestHome home;
    ScriptedOperator op;
    QTemporaryDir serverRoot;
    const QString remote = home.file(QStringLiteral("espejo"));
    // The server serves serverRoot, so the remote destination path is rebuilt below it. With
    // serverRoot /t and remote /h/espejo, the dated row's files go to
    // /t/h/espejo/Fotos_BCK_05032024/.
    const QString atServer = serverRoot.path() + remote + QLatin1Char('/') + folder;
    makeFile(atServer + QStringLiteral("a.txt"), "alfa\r\n");
    makeFile(atServer + QStringLiteral("sub/b.bin"), QByteArray(200000, '\x02'));
    makeFile(atServer + QStringLiteral("no.txt"), "no");
    // Decoys on this machine at the destination's own path: a dated folder with this definition's
    // name and a loose file. Neither may be listed, and both must be left as they were.
    makeFile(remote + QStringLiteral("/Fotos_BCK_01032024/local.txt"), "local");
    makeFile(remote + QStringLiteral("/local.txt"), "local");
    // Serves serverRoot; its address, user and password go into the definition.
    FtpServer server(serverRoot.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    DefinitionFixture::write(QStringLiteral("Fotos"),
                             {{QStringLiteral("TipoCopia"), type},
                              {QStringLiteral("Destino"), remote},
                              {QStringLiteral("USAFTP"), QStringLiteral("SI")},
                              {QStringLiteral("SERVERRED"), server.address()},
                              {QStringLiteral("USERRED"), server.user()},
                              {QStringLiteral("PASSRED"), server.password()}},
                             {home.file(QStringLiteral("origen/*.*"))});

    FrmRestaurar window(QStringLiteral("Fotos"));
    window.show();
    auto* backups = window.findChild<QTreeWidget*>(QStringLiteral("lstCopias"));
    auto* contents = window.findChild<QTreeWidget*>(QStringLiteral("treContenido"));
    // Only the server's copy is listed, and it counts three files.
    QTRY_COMPARE(backups->topLevelItemCount(), 1);
    QCOMPARE(backups->topLevelItem(0)->text(3), QStringLiteral("3"));
    QTRY_VERIFY(find(contents, QStringLiteral("b.bin")));
    // local.txt exists only on this machine, so the contents tree must not show it.
    QVERIFY(!find(contents, QStringLiteral("local.txt")));
    find(contents, QStringLiteral("no.txt"))->setCheckState(0, Qt::Unchecked);

    const QString target = home.file(QStringLiteral("restaurado"));
    QVERIFY(restoreInto(window, target));
    QCOMPARE(op.messages().last().text, QStringLiteral("Restaurados 2 archivos."));
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub")}));
    // Files come down byte exact, and the decoys on this machine are untouched.
    QCOMPARE(readFile(target + QStringLiteral("/sub/b.bin")), QByteArray(200000, '\x02'));
    QCOMPARE(readFile(target + QStringLiteral("/a.txt")), QByteArray("alfa\r\n"));
    QCOMPARE(readFile(remote + QStringLiteral("/local.txt")), QByteArray("local"));
    QCOMPARE(readFile(remote + QStringLiteral("/Fotos_BCK_01032024/local.txt")),
             QByteArray("local"));
}

void tst_FrmRestaurar::serverNobodyTrustedIsAskedAbout_data() {
    // The answer the operator gives to the certificate question, stored as int.
    QTest::addColumn<int>("answer");
    QTest::newRow("not trusted") << int(Operator::No);
    QTest::newRow("trusted") << int(Operator::Yes);
}

// A self-signed FTPS server: the window asks as the editor's panel does. "No" leaves the
// server without a user name and the list empty, with the reason; "Sí" keeps the key, lists
// the backup and restores it without asking again.
void tst_FrmRestaurar::serverNobodyTrustedIsAskedAbout() {
    QFETCH(int, answer);
    // Skips, giving the reason, when the FTPS server cannot run here.
    if (const QString why = VsftpdServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // Created by the first row and kept for the second.
    if (!serverHome_)
        serverHome_ = std::make_unique<TestHome>();
    ScriptedOperator op;
    VsftpdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // The fingerprint that both the question and the stored key must carry.
    const QString key = server.keyFingerprint();
    // The archive comes from the source tree named by TARVEX_SOURCE_DIR. The server gets a copy at
    // copias/real.RAR, matching ZIPNAME real and Destino /copias.
    const QString archive = qEnvironmentVariable("TARVEX_SOURCE_DIR") +
                            QStringLiteral("/tests/fixtures/restore/rar5_compressed.rar");
    QVERIFY(QDir(server.root()).mkpath(QStringLiteral("copias")));
    QVERIFY(QFile::copy(archive, server.root() + QStringLiteral("/copias/real.RAR")));
    DefinitionFixture::write(QStringLiteral("Remota"),
                             {{QStringLiteral("TipoCopia"), QStringLiteral("RN")},
                              {QStringLiteral("ZIPNAME"), QStringLiteral("real")},
                              {QStringLiteral("Destino"), QStringLiteral("/copias")},
                              {QStringLiteral("USAFTP"), QStringLiteral("SI")},
                              {QStringLiteral("SERVERRED"), server.address()},
                              {QStringLiteral("USERRED"), server.user()},
                              {QStringLiteral("PASSRED"), server.password()}},
                             {serverHome_->file(QStringLiteral("origen/*.*"))});

    // Queued before the window is built, since the question comes while the window lists the
    // copies.
    op.queueAnswer(answer);
    FrmRestaurar window(QStringLiteral("Remota"));
    window.show();
    auto* backups = window.findChild<QTreeWidget*>(QStringLiteral("lstCopias"));
    auto* contents = window.findChild<QTreeWidget*>(QStringLiteral("treContenido"));
    // Waits for the first message, the certificate question. It must have this title, Yes/No
    // buttons defaulting to No, the server address at the start and the key in the text.
    QTRY_VERIFY(!op.messages().isEmpty());
    const ScriptedOperator::Call question = op.messages().first();
    QCOMPARE(question.title, QStringLiteral("Certificado del servidor FTP"));
    QCOMPARE(question.buttons, Operator::Buttons::YesNoDefaultNo);
    QVERIFY2(question.text.startsWith(QStringLiteral("El servidor FTP ") + server.address()) &&
                 question.text.contains(key),
             qPrintable(question.text));

    if (answer == Operator::No) {
        // After No, a second message gives the refusal naming the address and key. Nothing is
        // listed, no key is stored, and the server's log shows no USER command.
        QTRY_COMPARE(op.messages().size(), 2);
        const QString refusal = op.messages().at(1).text;
        QVERIFY2(refusal.startsWith(QStringLiteral("No se pueden listar las copias: No se confió "
                                                   "en el servidor FTP ") +
                                    server.address()) &&
                     refusal.contains(key),
                 qPrintable(refusal));
        QCOMPARE(backups->topLevelItemCount(), 0);
        QVERIFY(FtpTrust::trustedKey(server.address()).isEmpty());
        QVERIFY2(!server.protocolLog().contains("USER"), server.protocolLog().constData());
        return;
    }

    // After Yes, the copy is listed and the stored key is the server's fingerprint.
    QTRY_COMPARE(backups->topLevelItemCount(), 1);
    QCOMPARE(FtpTrust::trustedKey(server.address()), key);
    // test.bin is an entry inside the archive, shown in the contents tree.
    QTRY_VERIFY(find(contents, QStringLiteral("test.bin")));
    // The restore target lies in a temporary folder of its own.
    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("restaurado"));
    QVERIFY(restoreInto(window, target));

    // The backup's own session found the key trusted: one question in all.
    QCOMPARE(op.messages().size(), 2);
    // The end message counts one file.
    QCOMPARE(op.messages().last().text, QStringLiteral("Restaurados 1 archivos."));
    // bsdtar extracts test.bin from the same archive to standard output, within 30 seconds. This
    // gives the 1200 bytes the restored file must equal, and bsdtar must be on the path.
    QProcess bsdtar;
    bsdtar.start(QStringLiteral("bsdtar"),
                 {QStringLiteral("-xOf"), archive, QStringLiteral("test.bin")});
    QVERIFY(bsdtar.waitForFinished(30000));
    const QByteArray expected = bsdtar.readAllStandardOutput();
    QCOMPARE(expected.size(), 1200);
    QCOMPARE(readFile(target + QStringLiteral("/test.bin")), expected);
}

QTEST_MAIN(tst_FrmRestaurar)
#include "tst_FrmRestaurar.moc"
