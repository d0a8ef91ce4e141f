/*
 * These tests cover a backup definition's run: the file count read from a transcript, runs of
 * scripts that succeed, fail or are missing, the main window shown as the run's progress, and the
 * spinner shown while a slow script runs. Every run works in the same TestHome and destination
 * folder, which initTestCase fills once. Before each run, prepareRun writes the script, the header
 * and a stale log. The Recorder sees the run the way the window would, keeping each text or bar
 * value only when it changes.
 */
#include "app/FrmBck.h"
#include "run/EjecutarBck.h"
#include "run/SavedFileCount.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"
#include "util/Ansi.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The run text takes these characters in turn; the spinner test expects character i % 6 at its
// i-th turn.
const QString kSpinner = QStringLiteral("·°oO0@");

QString runningText(const QString& name) {
    return QStringLiteral("REALIZANDO COPIA DE SEGURIDAD DE [") + name +
           QStringLiteral("]. ESPERE POR FAVOR...");
}

// What a run reports, as the main window would show it: each new status text and each new
// value of the bar.
class Recorder : public RunProgress {
public:
    // A text equal to the last one is not added again, so the list holds only changes; onText is
    // still called on every text, repeated or not.
    QStringList texts;
    QList<int> values;
    std::function<void()> onText;

    void showRunText(const QString& text) override {
        if (texts.isEmpty() || texts.last() != text)
            texts << text;
        if (onText)
            onText();
    }
    void setRunValue(int value) override {
        if (values.isEmpty() || values.last() != value)
            values << value;
    }
};

} // namespace

class tst_EjecutarBck : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void countsFiles_data();
    void countsFiles();
    void runs_data();
    void runs();
    void mainWindowShowsTheRun();
    void spinnerTurnsWhileTheScriptRuns();

private:
    void writeDefinition(const QString& name, const QString& destino);
    void prepareRun(const QString& name, const QByteArray& script);
    QStringList logLines(const QString& name) const;

    TestHome home_;
    QTemporaryDir destination_;
};

// The destination gets a top-level file, one in upper case, a hidden one, one with no dot, one in
// a subfolder, and an empty folder.
void tst_EjecutarBck::initTestCase() {
    QVERIFY2(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvex-cmd")),
             "tarvex-cmd must be built beside this test");
    const QString d = destination_.path();
    QDir().mkpath(d + QStringLiteral("/sub"));
    QDir().mkpath(d + QStringLiteral("/vacía"));
    for (const char* f : {"/a.txt", "/B.TXT", "/.oculto", "/sin punto", "/sub/c.txt"}) {
        QFile file(d + QString::fromUtf8(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
}

// Each header line is Ansi-encoded, wrapped in double quotes and ended with CRLF; the copy type is
// always CR.
void tst_EjecutarBck::writeDefinition(const QString& name, const QString& destino) {
    QByteArray header;
    for (const QString& l : {QStringLiteral("NOMBRE:") + name, QStringLiteral("TIPOCOPIA:CR"),
                             QStringLiteral("DESTINO:") + destino})
        header += '"' + Ansi::encode(l) + "\"\r\n";
    home_.write(QStringLiteral("Datos/") + name + QStringLiteral("_CAB.txt"), header);
}

// The last CRLF leaves an empty piece, which is dropped: "a\r\nb\r\n" gives ["a", "b"].
QStringList tst_EjecutarBck::logLines(const QString& name) const {
    const QString text =
        Ansi::decode(home_.read(QStringLiteral("Datos/") + name + QStringLiteral("_Log.txt")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void tst_EjecutarBck::countsFiles_data() {
    QTest::addColumn<QByteArray>("transcript");
    QTest::addColumn<int>("count");
    QTest::newRow("nothing printed") << QByteArray() << 0;
    QTest::newRow("one copy") << QByteArray("7 archivo(s) copiado(s)\r\n") << 7;
    // The path line counts nothing, and the two copy lines add up: 3 + 20000 = 20003.
    QTest::newRow("copies add up")
        << QByteArray("C:\\a.txt\r\n3 archivo(s) copiado(s)\r\n20000 archivo(s) copiado(s)\r\n")
        << 20003;
    // Once an archive has been filled, the entries added to it count and the single copy of the
    // archive does not: 12, not 13.
    QTest::newRow("an archive copied to its folder counts its entries")
        << QByteArray("12 archivo(s) añadido(s) a X.RAR\r\n1 archivo(s) copiado(s)\r\n") << 12;
    QTest::newRow("an archive sent by ftp")
        << QByteArray("5 archivo(s) añadido(s) a X.RAR\r\nftp: 9000 bytes enviados.\r\n") << 5;
    // Lines of bytes sent count nothing; only the mput line's file count does, so this gives 2.
    QTest::newRow("files sent by ftp")
        << QByteArray("ftp: 10 bytes enviados.\r\nftp: 0 bytes enviados.\r\n"
                      "ftp: mput /a/*.*: 2 archivos, 10 bytes enviados.\r\n")
        << 2;
    QTest::newRow("an installed rar")
        << QByteArray("Adding    /a/b.txt      OK \nAdding    /a/c.txt     OK \nDone\n") << 2;
    // A count line counts only when the line begins with the number and ends right after
    // "copiado(s)".
    QTest::newRow("a file named like a count is not one")
        << QByteArray("x 3 archivo(s) copiado(s)\r\n3 archivo(s) copiado(s) de 4\r\n") << 0;
}

void tst_EjecutarBck::countsFiles() {
    QFETCH(QByteArray, transcript);
    QFETCH(int, count);
    QCOMPARE(savedFileCount(transcript), count);
}

void tst_EjecutarBck::runs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("script"); // absent script: "-"
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QByteArray>("printed"); // part of the transcript

    QTest::newRow("empty script") << QStringLiteral("Diario") << QByteArray() << true
                                  << QByteArray();
    QTest::newRow("name with spaces runs the stem's script")
        << QStringLiteral("Copia de Fotos") << QByteArray("@ECHO OFF\r\nECHO hola\r\n") << true
        << QByteArray("hola");
    QTest::newRow("a line the interpreter does not know")
        << QStringLiteral("Diario") << QByteArray("@ECHO OFF\r\nNOEXISTE uno dos\r\n") << false
        << QByteArray("NOEXISTE");
    QTest::newRow("script never generated")
        << QStringLiteral("Sin Script") << QByteArray("-") << false << QByteArray("Sin_Script");
}

void tst_EjecutarBck::prepareRun(const QString& name, const QByteArray& script) {
    // The script's name uses underscores ("Copia de Fotos" gives Copia_de_Fotos.cmd), while the
    // header and the log keep the spaces.
    const QString stem = QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
    // A script left by an earlier row is removed first, so that "-" really means no script at all.
    QFile::remove(home_.file(QStringLiteral("Datos/") + stem + QStringLiteral(".cmd")));
    if (script != "-")
        home_.write(QStringLiteral("Datos/") + stem + QStringLiteral(".cmd"), script);
    writeDefinition(name, destination_.path() + QLatin1Char('/'));
    // A run log from an earlier run is replaced, not added to.
    home_.write(QStringLiteral("Datos/") + name + QStringLiteral("_Log.txt"),
                "viejo\r\nESTADO:viejo\r\n");
}

void tst_EjecutarBck::runs() {
    QFETCH(QString, name);
    QFETCH(QByteArray, script);
    QFETCH(bool, succeeds);
    QFETCH(QByteArray, printed);
    prepareRun(name, script);

    ScriptedOperator op;
    Recorder progress;
    EjecutarBck(progress, name, destination_.path() + QLatin1Char('/'));

    // The bar goes through the same six steps whether the run succeeds or fails, and the operator
    // is never asked anything.
    QCOMPARE(progress.values, (QList<int>{0, 10, 30, 50, 80, 100}));
    QCOMPARE(op.calls().size(), 0);

    // The four files lying in the destination are not this run's: it copied none.
    const QString status =
        succeeds ? QStringLiteral("CORRECTO. 0 Archivos.") : QStringLiteral("Error al Procesar");
    const QStringList log = logLines(name);
    // With the stale two-line log replaced, four lines remain; the second one is not checked.
    QCOMPARE(log.size(), 4);
    QVERIFY(log[0].endsWith(QStringLiteral(" | ") + status));
    QCOMPARE(log[2], QStringLiteral("ESTADO:") + status);
    QCOMPARE(log[3], QStringLiteral("PROXIMO:"));

    const QString label = progress.texts.last();
    if (succeeds) {
        QCOMPARE(label, QStringLiteral("COPIA DE SEGURIDAD DE [") + name +
                            QStringLiteral("] REALIZADA CORRECTAMENTE."));
    } else {
        QVERIFY2(label.startsWith(QStringLiteral("ERROR EN LA COPIA DE SEGURIDAD DE [") + name +
                                  QLatin1Char(']')),
                 qPrintable(label));
    }

    const QString transcript =
        home_.file(QStringLiteral("Datos/") + name + QStringLiteral("_Salida.txt"));
    QVERIFY(QFile::exists(transcript));
    // The transcript must not be readable by the group or by others.
    QCOMPARE(QFile::permissions(transcript) & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
    QVERIFY2(home_.read(QStringLiteral("Datos/") + name + QStringLiteral("_Salida.txt"))
                 .contains(printed),
             printed.constData());
}

// The main window is where a run reports; it then shows the new run in its list.
void tst_EjecutarBck::mainWindowShowsTheRun() {
    const QString name = QStringLiteral("Copia de Fotos");
    QTemporaryDir out;
    prepareRun(name, "@ECHO OFF\r\nXCOPY \"" + QFile::encodeName(destination_.path()) +
                         "/sub\" \"" + QFile::encodeName(out.path()) + "\" /e /R /Y\r\n");
    ScriptedOperator op;
    FrmBck window;
    // The bar starts at 77, so the first step, 0, is a change and shows up in the spy.
    window.progressBar()->setValue(77);
    QSignalSpy bar(window.progressBar(), &QProgressBar::valueChanged);

    EjecutarBck(window, name, destination_.path() + QLatin1Char('/'));
    // The window's list is reloaded so that the new run appears; column 3 holds its status.
    window.InicializaPantalla();

    QList<int> steps;
    for (const QList<QVariant>& s : bar)
        steps << s.first().toInt();
    QCOMPARE(steps, (QList<int>{0, 10, 30, 50, 80, 100}));
    QCOMPARE(window.statusLabel()->text(),
             QStringLiteral("COPIA DE SEGURIDAD DE [Copia de Fotos] REALIZADA CORRECTAMENTE."));
    const QList<QTreeWidgetItem*> items = window.list()->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->text(3), QStringLiteral("CORRECTO. 1 Archivos.")); // sub/c.txt
}

// The script is a named pipe here, so the run lasts until the test hands it its lines.
void tst_EjecutarBck::spinnerTurnsWhileTheScriptRuns() {
    const QString name = QStringLiteral("Lento");
    const QString fifo = home_.file(QStringLiteral("Datos/Lento.cmd"));
    QFile::remove(fifo);
    home_.datos();
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    writeDefinition(name, destination_.path() + QLatin1Char('/'));

    ScriptedOperator op;
    QObject context;
    Recorder recorder;
    bool released = false;
    // A non-blocking open of a FIFO for writing fails while no reader has it open, so the release
    // tries again every 100 ms. Writing the lines and closing the pipe gives the interpreter its
    // whole script, followed by end of file.
    std::function<void()> release = [&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) { // the interpreter has not opened it yet
            QTimer::singleShot(100, &context, release);
            return;
        }
        const char lines[] = "@ECHO OFF\r\nECHO listo\r\n";
        QCOMPARE(::write(fd, lines, sizeof lines - 1), ssize_t(sizeof lines - 1));
        ::close(fd);
    };
    // Once the spinner has gone round once and started again, the script may end.
    recorder.onText = [&] {
        const QString wrapped = runningText(name) + kSpinner[0];
        // Eight texts means the plain text, then the six characters, then the first character
        // again: 1 + 6 + 1.
        if (!released && recorder.texts.size() > 7 && recorder.texts.last() == wrapped) {
            released = true;
            // The release is posted to the event loop rather than run inside the callback; the
            // timers belong to context, so none of them outlives the test.
            QTimer::singleShot(0, &context, release);
        }
    };

    EjecutarBck(recorder, name, destination_.path() + QLatin1Char('/'));

    QVERIFY(released);
    QStringList expected{runningText(name)};
    for (int i = 0; i < 7; ++i)
        expected << runningText(name) + kSpinner[i % kSpinner.size()];
    // Only the first eight texts are fixed; later turns of the spinner may follow before the final
    // text.
    QCOMPARE(recorder.texts.mid(0, expected.size()), expected);
    QCOMPARE(recorder.texts.last(),
             QStringLiteral("COPIA DE SEGURIDAD DE [Lento] REALIZADA CORRECTAMENTE."));
    QVERIFY(home_.read(QStringLiteral("Datos/Lento_Salida.txt")).contains("listo"));
    QFile::remove(fifo);
}

// QTEST_MAIN is used here, not the GUI-less form, because mainWindowShowsTheRun builds an FrmBck
// window.
QTEST_MAIN(tst_EjecutarBck)
#include "tst_EjecutarBck.moc"
