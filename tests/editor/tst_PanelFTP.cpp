/*
 * Drives the editor's FTP panel through its real widgets against local servers, and checks what
 * the operator is told, what the session holds and which settings are stored. Each test gets a
 * fresh home, a served folder with a few folders and two files, a scripted operator that records
 * messages and answers queued questions, and a fixed clock installed before the editor is built.
 * Cleanup removes all of these in the reverse order. EditorHost finds the panel's widgets by
 * object name and clicks, types and reads the list as a user would. connectWith fills the three
 * fields, presses "CmdConectar" and waits until the panel stops being busy. The TLS and SFTP tests
 * also check the trust store, which the panel and a scheduled ftp run both consult.
 */
#include "editor/FrmBckNew.h"
#include "editor/pages/PanelFTP.h"

#include "catalogue/GeneralDate.h"
#include "cmd/FtpExeCommand.h"
#include "ftp/FtpTrust.h"
#include "ftp/cFTP.h"
#include "platform/SettingsStore.h"
#include "support/FtpServer.h"
#include "support/ScriptedOperator.h"
#include "support/SshServer.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"
#include "support/VsftpdServer.h"
#include "util/Clock.h"
#include "util/ControlArray.h"
#include "util/FormUtilidades.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The dialog's caption when no connection has been made. Tests compare against it to show that a
// refused or failed connect leaves the caption as it was.
const QString kCaption = QStringLiteral("Propiedades de la definición");

// The editor the panel lives in, with the parts the panel works with: the main frame with the
// destination options and fields, the selection tabs, and the frame that holds the panel.
struct EditorHost {
    // Owned by the host, so every pointer below stays valid for the host's lifetime. The
    // constructor looks each pointer up once.
    FrmBckNew dialog;
    QWidget* frame1 = nullptr;
    QTabWidget* sstab1 = nullptr;
    QRadioButton* chkDirectorio = nullptr;
    QRadioButton* chkFtp = nullptr;
    QFrame* frmFtp = nullptr;
    PanelFTP* panel = nullptr;

    // findChild gives null for a name the editor lacks, and the tests use these pointers
    // unchecked, so the names must match the editor's.
    EditorHost() {
        frame1 = dialog.findChild<QWidget*>(QStringLiteral("Frame1"));
        sstab1 = dialog.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        chkDirectorio = dialog.findChild<QRadioButton*>(QStringLiteral("ChkDirectorio"));
        chkFtp = dialog.findChild<QRadioButton*>(QStringLiteral("ChkFtp"));
        frmFtp = dialog.findChild<QFrame*>(QStringLiteral("FrmFTP"));
        panel = dialog.findChild<PanelFTP*>();
    }

    // On the option's own mark: a radio button takes clicks on its indicator and text only.
    void click(QRadioButton* option) {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    // Finds where dataField sits among the members of the "txtfields" control array with
    // IndiceCampo, then fetches the member at that position and casts it to a line edit. Each
    // editor field is therefore reached by its data field, not by its object name.
    QLineEdit* field(const char* dataField) {
        const QList<QWidget*> members = ControlArray::members(&dialog, QStringLiteral("txtfields"));
        const int index = IndiceCampo(QString::fromLatin1(dataField), members);
        return qobject_cast<QLineEdit*>(
            ControlArray::member(&dialog, QStringLiteral("txtfields"), index));
    }
    QPushButton* button(const char* name) {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Looked up on every call rather than cached.
    QTreeWidget* lv() { return dialog.findChild<QTreeWidget*>(QStringLiteral("lv")); }

    // Column 0 of every top-level row, in display order. After a listing the panel puts ".."
    // first.
    QStringList names() {
        QStringList list;
        for (int i = 0; i < lv()->topLevelItemCount(); ++i)
            list << lv()->topLevelItem(i)->text(0);
        return list;
    }
    // Returns columns 1 to 3 of the first row with that name, or an empty list when no row
    // matches. For a file the tests expect size, date and an attribute string; for a folder they
    // expect a marker text and two empty columns.
    QStringList row(const QString& name) {
        for (int i = 0; i < lv()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lv()->topLevelItem(i);
            if (item->text(0) == name)
                return {item->text(1), item->text(2), item->text(3)};
        }
        return {};
    }
    // The default point is two pixels above the bottom of the viewport, which lies below the last
    // row when the list is short. A matching name moves the point to that row's centre, so an
    // empty or unknown name double-clicks empty space. browsingFolders relies on this to make the
    // panel read the list again.
    void doubleClick(const QString& name) {
        QTreeWidget* list = lv();
        QPoint at(list->viewport()->width() / 2, list->viewport()->height() - 2);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == name)
                at = list->visualItemRect(list->topLevelItem(i)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // Clears the field and then types through key events, as a user would. setText would not
    // produce those key events.
    void type(const char* dataField, const QString& text) {
        QLineEdit* edit = field(dataField);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

// A server that takes connections and never says a word.
class SilentListener {
public:
    // Binds a non-blocking TCP socket to loopback with port 0 (sin_port is zeroed by
    // value-initialisation), so the system picks a free port, and getsockname reads that port
    // back. If any step fails the constructor returns early and port_ stays 0, which the test
    // rejects with QVERIFY(silent.port()).
    SilentListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) ||
            ::listen(listener_, 8) ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length))
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(); }
    quint16 port() const { return port_; }
    // Takes the connections waiting, keeps them open, and tells how many came so far.
    int accepted() {
        // On a non-blocking listener, accept returns -1 once no connection is waiting, which ends
        // the loop. Accepted descriptors stay open, so the client holds a live connection that
        // never receives a greeting.
        for (int fd; (fd = ::accept(listener_, nullptr, nullptr)) >= 0;)
            accepted_.append(fd);
        return int(accepted_.size());
    }
    // Closes every accepted descriptor and the listener, then empties the list and sets listener_
    // to -1. A second call therefore closes nothing.
    void close() {
        for (int fd : std::as_const(accepted_))
            ::close(fd);
        accepted_.clear();
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
    }

private:
    // -1 until the socket opens. port_ stays 0 when setup failed, and accepted_ holds descriptors
    // kept open until close().
    int listener_ = -1;
    quint16 port_ = 0;
    QList<int> accepted_;
};

// The FTP command file of a backup, carried out by the ftp.exe stand-in as a scheduled run
// does; the transcript's lines go to `transcript`.
bool runBackupCommands(const TestHome& home, const QString& address, const QString& user,
                       const QString& password, QStringList* transcript) {
    // Writes the command file into Datos (open, user, binary, put copia.rar, quit) and runs
    // ftpExeCommand with -s: naming that file relative to currentDir. Output and error lines go
    // into the same transcript, so their order is kept. The TLS test expects true while the stored
    // key matches and false after the server's key changes.
    home.write(
        QStringLiteral("Datos/copia_comandos.txt"),
        ansiLines({QStringLiteral("open ") + address,
                   QStringLiteral("user %1 %2").arg(user, password), QStringLiteral("binary"),
                   QStringLiteral("put copia.rar"), QStringLiteral("quit")}));
    ScriptContext context;
    context.currentDir = home.datos();
    context.output = [transcript](const QString& line) { *transcript << line; };
    context.error = [transcript](const QString& line) { *transcript << line; };
    return ftpExeCommand({QStringLiteral("-s:copia_comandos.txt")}, context);
}

// Reads a key from the "Settings" group. An invalid QVariant means the key was never stored, which
// is how the tests show that nothing was saved on refusal and that the password is never saved.
QVariant setting(const char* key) {
    auto settings = SettingsStore::open();
    settings->beginGroup(QStringLiteral("Settings"));
    return settings->value(QString::fromLatin1(key));
}

} // namespace

class tst_PanelFTP : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void missingFieldsAreRefused_data();
    void missingFieldsAreRefused();
    void connectionListsRootAndSavesSettings_data();
    void connectionListsRootAndSavesSettings();
    void refusedLoginLeavesEverythingAsItWas();
    void browsingFolders();
    void aceptarTakesTypedValues();
    void cancelarReturnsToDirectorio();
    void choosingFtpAgainDropsConnection();
    void loadedFtpDefinitionKeepsPanelHidden();
    void silentServerKeepsWindowResponsive();
    void tlsServerTrustedOnceThenOnlyItsKey();
    void sftpHostKeyAskedOnceThenOnlyItsKey();

private:
    // Rebuilt for each test in init and released in cleanup. root_ is the folder the FTP server
    // serves.
    std::unique_ptr<TestHome> home_;
    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<FtpServer> server_;
    std::unique_ptr<ScriptedOperator> operator_;
    std::unique_ptr<EditorHost> host_;
    // A fixed time, so the "Conectado a ... a la hora:" caption can be compared exactly through
    // GeneralDate::format(clock_.now()).
    FixedClock clock_{QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15))};
    QDateTime fileTime_;

    bool openPanel();
    void connectWith(const QString& server, const QString& user, const QString& password);
};

// Order matters here: the tree exists before the server serves it, and the clock is installed
// before the editor is built. The dialog is shown and exposed so mouse clicks reach it and
// isVisible checks mean something.
void tst_PanelFTP::init() {
    home_ = std::make_unique<TestHome>();
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    // Whole seconds in UTC: what the server lists.
    fileTime_ = QDateTime(QDate(2024, 1, 16), QTime(14, 30, 12), Qt::UTC);
    // The root holds Copias (containing 2024 and a.rar), Zeta and notas.txt: three entries, plus
    // "..", which the listing test counts as 4.
    QDir(root_->path()).mkpath(QStringLiteral("Copias/2024"));
    QDir(root_->path()).mkpath(QStringLiteral("Zeta"));
    // "hola mundo" is 10 bytes, the size the listing test expects in the row for notas.txt.
    writeFile(root_->filePath(QStringLiteral("notas.txt")), "hola mundo", fileTime_);
    writeFile(root_->filePath(QStringLiteral("Copias/a.rar")), "RAR", fileTime_);
    server_ = std::make_unique<FtpServer>(root_->path());
    QVERIFY2(server_->start(), qPrintable(server_->errorString()));
    operator_ = std::make_unique<ScriptedOperator>();
    Clock::install(&clock_);
    host_ = std::make_unique<EditorHost>();
    host_->dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host_->dialog));
}

// The editor goes first, so it is destroyed while the clock, operator and server it may use still
// exist. The rest go in the reverse order of init.
void tst_PanelFTP::cleanup() {
    host_.reset();
    Clock::install(nullptr);
    operator_.reset();
    server_.reset();
    root_.reset();
    home_.reset();
}

// Clicking ChkFtp is what shows FrmFTP. The visibility is returned so each test can QVERIFY that
// the panel opened.
bool tst_PanelFTP::openPanel() {
    host_->click(host_->chkFtp);
    return host_->frmFtp->isVisible();
}

// Connecting runs while the panel reports busy, so the wait polls isBusy for up to 20 s rather
// than checking once.
void tst_PanelFTP::connectWith(const QString& server, const QString& user,
                               const QString& password) {
    host_->type("SERVERFTP", server);
    host_->type("USERFTP", user);
    host_->type("PASSFTP", password);
    QTest::mouseClick(host_->button("CmdConectar"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!host_->panel->isBusy(), 20000);
}

// Each row leaves exactly one field empty or blank, so a single message naming that field is
// expected. Fields holding only blanks count as missing.
void tst_PanelFTP::missingFieldsAreRefused_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    const QString server = QStringLiteral("127.0.0.1:21");
    const QString u = QStringLiteral("u");
    const QString p = QStringLiteral("p");
    const QString noServer = QStringLiteral("Debe informar el Servidor FTP!!!");
    QTest::newRow("no server") << QString() << u << p << noServer;
    QTest::newRow("server of blanks") << QStringLiteral("   ") << u << p << noServer;
    QTest::newRow("no user") << server << QStringLiteral(" ") << p
                             << QStringLiteral("Debe informar el nombre de Usuario FTP!!!");
    QTest::newRow("no password") << server << u << QStringLiteral("  ")
                                 << QStringLiteral("Debe informar la contraseña del Usuario FTP!!");
}

// A refused form gives exactly one critical message. The session object exists but is not
// connected, the caption is unchanged, and no Server setting is written.
void tst_PanelFTP::missingFieldsAreRefused() {
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QVERIFY(openPanel());
    connectWith(server, user, password);
    const QList<ScriptedOperator::Call> messages = operator_->messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, message);
    QCOMPARE(messages[0].title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(messages[0].icon, Operator::Icon::Critical);
    QVERIFY(PanelFTP::session());
    QVERIFY(!PanelFTP::session()->IsConnected());
    QCOMPARE(host_->dialog.windowTitle(), kCaption);
    QVERIFY(!setting("Server").isValid());
}

// One row types the address as is, and the other pads it with two blanks on each side.
void tst_PanelFTP::connectionListsRootAndSavesSettings_data() {
    QTest::addColumn<QString>("padding");
    QTest::newRow("as typed") << QString();
    QTest::newRow("blanks around the server") << QStringLiteral("  ");
}

// Both the caption and the stored Server setting keep the server text exactly as typed, padding
// included.
void tst_PanelFTP::connectionListsRootAndSavesSettings() {
    QFETCH(QString, padding);
    QVERIFY(openPanel());
    const QString server = padding + server_->address() + padding;
    connectWith(server, server_->user(), server_->password());
    QVERIFY(operator_->messages().isEmpty());
    QVERIFY(PanelFTP::session()->IsConnected());
    QCOMPARE(host_->dialog.windowTitle(), QStringLiteral("Conectado a ") + server +
                                              QStringLiteral(" como tarvex a la hora: ") +
                                              GeneralDate::format(clock_.now()));
    QCOMPARE(host_->field("DirFTP")->text(), QStringLiteral("/"));

    // ".." first, then the server's entries in the server's own order.
    QStringList expected{QStringLiteral("..")};
    // The expected names are taken from the session's own Directory(), so the list must keep the
    // server's order after "..".
    for (const cDirItem& item : PanelFTP::session()->Directory())
        expected << item.Filename;
    QCOMPARE(host_->names(), expected);
    QCOMPARE(expected.size(), 4);
    QCOMPARE(host_->row(QStringLiteral("Copias")),
             (QStringList{QStringLiteral("< DIRECTORIO >"), QString(), QString()}));
    // The file time is set in UTC and the list shows it converted to local time. The last column
    // is the attribute text for a plain file.
    QCOMPARE(host_->row(QStringLiteral("notas.txt")),
             (QStringList{QStringLiteral("10"), GeneralDate::format(fileTime_.toLocalTime()),
                          QStringLiteral(" -  -  -  -  N  -  -  -  - ")}));

    QCOMPARE(setting("Server").toString(), server);
    QCOMPARE(setting("User").toString(), server_->user());
    QVERIFY(!setting("Password").isValid());
}

// A first successful connect sets the caption, the list and the stored User. The second connect,
// with credentials the server rejects, must change none of them.
void tst_PanelFTP::refusedLoginLeavesEverythingAsItWas() {
    QVERIFY(openPanel());
    connectWith(server_->address(), server_->user(), server_->password());
    const QString caption = host_->dialog.windowTitle();
    const QStringList listed = host_->names();

    connectWith(server_->address(), QStringLiteral("otro"), QStringLiteral("mala"));
    const QList<ScriptedOperator::Call> messages = operator_->messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("No se pudo conectar"));
    QCOMPARE(messages[0].title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(messages[0].icon, Operator::Icon::Critical);
    QCOMPARE(host_->dialog.windowTitle(), caption);
    QCOMPARE(host_->names(), listed);
    QCOMPARE(setting("User").toString(), server_->user());
}

// Folder changes complete asynchronously, so DirFTP and the busy flag are polled before the list
// is read. "/Copias" lists "..", 2024 and a.rar.
void tst_PanelFTP::browsingFolders() {
    QVERIFY(openPanel());
    connectWith(server_->address(), server_->user(), server_->password());

    host_->doubleClick(QStringLiteral("Copias"));
    QTRY_COMPARE(host_->field("DirFTP")->text(), QStringLiteral("/Copias"));
    QTRY_VERIFY(!host_->panel->isBusy());
    QCOMPARE(host_->names().first(), QStringLiteral(".."));
    QCOMPARE(host_->names().size(), 3);
    QVERIFY(host_->names().contains(QStringLiteral("2024")));
    QVERIFY(host_->names().contains(QStringLiteral("a.rar")));

    // A file is no place to go: the folder stays, the list is read again.
    QFile::remove(root_->filePath(QStringLiteral("Copias/a.rar")));
    // The row for a.rar is still shown although the file is gone from the server. Double-clicking
    // it keeps "/Copias" and relists without the file.
    host_->doubleClick(QStringLiteral("a.rar"));
    QTRY_COMPARE(host_->names(), (QStringList{QStringLiteral(".."), QStringLiteral("2024")}));
    QTRY_VERIFY(!host_->panel->isBusy());
    QCOMPARE(host_->field("DirFTP")->text(), QStringLiteral("/Copias"));

    // ".." goes back to "/", whose listing again has four names.
    host_->doubleClick(QStringLiteral(".."));
    QTRY_COMPARE(host_->field("DirFTP")->text(), QStringLiteral("/"));
    QTRY_VERIFY(!host_->panel->isBusy());
    QCOMPARE(host_->names().size(), 4);
    QVERIFY(host_->names().contains(QStringLiteral("notas.txt")));

    // Below the last entry nothing is selected: the list is read again.
    QDir(root_->path()).mkpath(QStringLiteral("Nueva"));
    // An empty name double-clicks below the last row, which relists "/" so that the newly created
    // "Nueva" folder appears.
    host_->doubleClick(QString());
    QTRY_VERIFY(host_->names().contains(QStringLiteral("Nueva")));
    QTRY_VERIFY(!host_->panel->isBusy());
    QCOMPARE(host_->field("DirFTP")->text(), QStringLiteral("/"));
    QVERIFY(operator_->messages().isEmpty());
}

// The RED_ fields on the main frame seed the panel's fields when it opens, and Frame1 and SSTab1
// stay disabled while it is open.
void tst_PanelFTP::aceptarTakesTypedValues() {
    host_->field("RED_Usuario")->setText(QStringLiteral("antes"));
    host_->field("RED_Password")->setText(QStringLiteral("clave"));
    host_->field("RED_Servidor")->setText(QStringLiteral("ftp.antes.com"));
    host_->field("DIRECTORIO_DESTINO")->setText(QStringLiteral("/copias"));
    QVERIFY(openPanel());
    QVERIFY(!host_->frame1->isEnabled());
    QVERIFY(!host_->sstab1->isEnabled());
    QCOMPARE(host_->field("USERFTP")->text(), QStringLiteral("antes"));
    QCOMPARE(host_->field("PASSFTP")->text(), QStringLiteral("clave"));
    QCOMPARE(host_->field("SERVERFTP")->text(), QStringLiteral("ftp.antes.com"));
    QCOMPARE(host_->field("DirFTP")->text(), QStringLiteral("/copias"));
    QCOMPARE(host_->field("PASSFTP")->echoMode(), QLineEdit::Password);

    host_->type("SERVERFTP", QStringLiteral("ftp.nuevo.com"));
    host_->type("USERFTP", QStringLiteral("pepe"));
    host_->type("PASSFTP", QStringLiteral("secreta"));
    // Aceptar copies server, user and password back to the RED_ fields and leaves
    // DIRECTORIO_DESTINO, which DirFTP was not changed from, at "/copias". It then locks that
    // field, re-enables the frames, hides the panel and keeps FTP chosen.
    QTest::mouseClick(host_->button("CmdAceptar"), Qt::LeftButton);

    QCOMPARE(host_->field("RED_Usuario")->text(), QStringLiteral("pepe"));
    QCOMPARE(host_->field("RED_Password")->text(), QStringLiteral("secreta"));
    QCOMPARE(host_->field("RED_Servidor")->text(), QStringLiteral("ftp.nuevo.com"));
    QCOMPARE(host_->field("DIRECTORIO_DESTINO")->text(), QStringLiteral("/copias"));
    QVERIFY(!host_->field("DIRECTORIO_DESTINO")->isEnabled());
    QVERIFY(host_->frame1->isEnabled());
    QVERIFY(host_->sstab1->isEnabled());
    QVERIFY(!host_->frmFtp->isVisible());
    QVERIFY(host_->chkFtp->isChecked());
    QVERIFY(operator_->calls().isEmpty());
}

// Cancelar switches to ChkDirectorio, empties and unlocks the destination field, and copies
// nothing back: "pepe" stays only in the panel's field.
void tst_PanelFTP::cancelarReturnsToDirectorio() {
    host_->field("RED_Usuario")->setText(QStringLiteral("antes"));
    host_->field("DIRECTORIO_DESTINO")->setText(QStringLiteral("/copias"));
    QVERIFY(openPanel());
    host_->type("USERFTP", QStringLiteral("pepe"));
    QTest::mouseClick(host_->button("CmdCancelar"), Qt::LeftButton);

    QVERIFY(host_->chkDirectorio->isChecked());
    QCOMPARE(host_->field("DIRECTORIO_DESTINO")->text(), QString());
    QVERIFY(host_->field("DIRECTORIO_DESTINO")->isEnabled());
    QCOMPARE(host_->field("RED_Usuario")->text(), QStringLiteral("antes"));
    QCOMPARE(host_->field("USERFTP")->text(), QStringLiteral("pepe"));
    QVERIFY(host_->frame1->isEnabled());
    QVERIFY(host_->sstab1->isEnabled());
    QVERIFY(!host_->frmFtp->isVisible());
}

// Choosing FTP again swaps in a new, unconnected session while the list still shows the earlier
// entries.
void tst_PanelFTP::choosingFtpAgainDropsConnection() {
    QVERIFY(openPanel());
    connectWith(server_->address(), server_->user(), server_->password());
    const std::shared_ptr<cFTP> earlier = PanelFTP::session();
    QVERIFY(earlier->IsConnected());
    const QStringList listed = host_->names();
    QTest::mouseClick(host_->button("CmdCancelar"), Qt::LeftButton);

    host_->click(host_->chkFtp);
    QVERIFY(host_->frmFtp->isVisible());
    QVERIFY(PanelFTP::session() != earlier);
    QVERIFY(!PanelFTP::session()->IsConnected());
    // The earlier listing is still shown; its entries lead nowhere now.
    QCOMPARE(host_->names(), listed);
    // With no connection, double-clicking an old folder row leaves only "..", empties DirFTP and
    // shows no message.
    host_->doubleClick(QStringLiteral("Copias"));
    QTRY_COMPARE(host_->names(), QStringList{QStringLiteral("..")});
    QTRY_VERIFY(!host_->panel->isBusy());
    QCOMPARE(host_->field("DirFTP")->text(), QString());
    QVERIFY(!PanelFTP::session()->IsConnected());
    QVERIFY(operator_->messages().isEmpty());
}

// A header file with "USAFTP:SI" and an empty detail file make Asignar_Datos check ChkFtp without
// showing the panel. The load also replaces the session.
void tst_PanelFTP::loadedFtpDefinitionKeepsPanelHidden() {
    home_->write(QStringLiteral("Datos/remota_CAB.txt"),
                 "\"Nombre:remota\"\r\n\"Destino:/copias\"\r\n\"USAFTP:SI\"\r\n");
    home_->write(QStringLiteral("Datos/remota_DET.txt"), QByteArray());
    const std::shared_ptr<cFTP> earlier = PanelFTP::session();
    host_->dialog.Asignar_Datos(QStringLiteral("remota"));
    QVERIFY(host_->chkFtp->isChecked());
    QVERIFY(!host_->frmFtp->isVisible());
    QVERIFY(host_->frame1->isEnabled());
    QCOMPARE(host_->field("DIRECTORIO_DESTINO")->text(), QStringLiteral("/copias"));
    QVERIFY(PanelFTP::session());
    QVERIFY(PanelFTP::session() != earlier);
    QVERIFY(!PanelFTP::session()->IsConnected());

    // The editor's own button opens it afterwards.
    QTest::mouseClick(host_->button("CmdFTP"), Qt::LeftButton);
    QVERIFY(host_->frmFtp->isVisible());
    QCOMPARE(host_->field("DirFTP")->text(), QStringLiteral("/copias"));
}

// The listener accepts the connection but never sends a greeting, so the panel stays busy, with
// busyBar showing, until the session's own wait ends.
void tst_PanelFTP::silentServerKeepsWindowResponsive() {
    SilentListener silent;
    QVERIFY(silent.port());
    QVERIFY(openPanel());
    host_->type("SERVERFTP", QStringLiteral("127.0.0.1:%1").arg(silent.port()));
    host_->type("USERFTP", QStringLiteral("u"));
    host_->type("PASSFTP", QStringLiteral("p"));
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::mouseClick(host_->button("CmdConectar"), Qt::LeftButton);
    QVERIFY(host_->panel->isBusy());
    QVERIFY(host_->dialog.findChild<QWidget*>(QStringLiteral("busyBar"))->isVisible());
    QTRY_COMPARE(silent.accepted(), 1);

    // A second "Conectar" while the first is under way does nothing.
    host_->button("CmdConectar")->click();
    QTest::mouseClick(host_->button("CmdConectar"), Qt::LeftButton);

    // The interface thread keeps serving events until the session gives up waiting for the
    // server's greeting.
    int ticks = 0;
    // A 50 ms timer counts the ticks the event loop delivers during the wait. For a 10 s wait,
    // 10000 / 50 / 2 = 100, so more than 100 ticks are needed: at least half of the ticks due.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(!host_->panel->isBusy(), 40000);
    QVERIFY2(elapsed.elapsed() > 5000, "the server never answered: only a timeout ends this");
    QVERIFY2(ticks > elapsed.elapsed() / 50 / 2, qPrintable(QString::number(ticks)));
    QCOMPARE(silent.accepted(), 1);
    QCOMPARE(operator_->messages().size(), 1);
    QCOMPARE(operator_->messages()[0].text, QStringLiteral("No se pudo conectar"));
    QCOMPARE(host_->dialog.windowTitle(), kCaption);
    QVERIFY(!host_->dialog.findChild<QWidget*>(QStringLiteral("busyBar"))->isVisible());
}

// unavailable() returns a reason when no vsftpd can be run, and the test is skipped with that
// reason.
void tst_PanelFTP::tlsServerTrustedOnceThenOnlyItsKey() {
    if (const QString why = VsftpdServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    VsftpdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    writeFile(server.root() + QStringLiteral("/remota.txt"), "hola", fileTime_);
    const QString key = server.keyFingerprint();
    QVERIFY(openPanel());

    // Not trusted: no connection, nothing kept.
    operator_->queueAnswer(Operator::No);
    connectWith(server.address(), server.user(), server.password());
    QCOMPARE(operator_->messages().size(), 1);
    const ScriptedOperator::Call question = operator_->messages().first();
    QCOMPARE(question.buttons, Operator::Buttons::YesNoDefaultNo);
    QVERIFY2(question.text.contains(key) && question.text.contains(server.address()),
             qPrintable(question.text));
    QVERIFY(!PanelFTP::session()->IsConnected());
    QVERIFY(FtpTrust::trustedKey(server.address()).isEmpty());
    QCOMPARE(host_->dialog.windowTitle(), kCaption);

    operator_->clear();
    // With Yes queued, the connection is encrypted, the root lists remota.txt, and the fingerprint
    // is stored under the server's address.
    operator_->queueAnswer(Operator::Yes);
    connectWith(server.address(), server.user(), server.password());
    QCOMPARE(operator_->messages().size(), 1);
    QVERIFY(PanelFTP::session()->IsConnected());
    QVERIFY(PanelFTP::session()->GetTlsInfo().encrypted);
    QCOMPARE(host_->names(), (QStringList{QStringLiteral(".."), QStringLiteral("remota.txt")}));
    QCOMPARE(FtpTrust::trustedKey(server.address()), key);

    // A scheduled run to that server now goes through without a word about its certificate.
    const QByteArray archive = QByteArray(700 * 1024, 'x') + "fin";
    home_->write(QStringLiteral("Datos/copia.rar"), archive);
    QStringList transcript;
    QVERIFY2(
        runBackupCommands(*home_, server.address(), server.user(), server.password(), &transcript),
        qPrintable(transcript.join(QLatin1Char('\n'))));
    // No transcript line contains "cifrada" once the key is stored.
    QVERIFY2(transcript.filter(QStringLiteral("cifrada")).isEmpty(),
             qPrintable(transcript.join(QLatin1Char('\n'))));
    QFile sent(server.root() + QStringLiteral("/copia.rar"));
    QVERIFY(sent.open(QIODevice::ReadOnly));
    QCOMPARE(sent.readAll(), archive);
    sent.close();

    // Another key on the same server: refused, both keys named, the trusted one kept.
    QVERIFY2(server.restartWithNewKey(), qPrintable(server.errorString()));
    const QString newKey = server.keyFingerprint();
    QVERIFY(newKey != key);
    operator_->clear();
    connectWith(server.address(), server.user(), server.password());
    QCOMPARE(operator_->messages().size(), 1);
    const QString refusal = operator_->messages().first().text;
    QVERIFY2(refusal.startsWith(QStringLiteral("No se pudo conectar")) && refusal.contains(key) &&
                 refusal.contains(newKey),
             qPrintable(refusal));
    QVERIFY(!PanelFTP::session()->IsConnected());
    QCOMPARE(FtpTrust::trustedKey(server.address()), key);

    transcript.clear();
    // The scheduled run is refused as well. Its last line names both keys, and no line reveals the
    // password.
    QVERIFY(!runBackupCommands(*home_, server.address(), server.user(), server.password(),
                               &transcript));
    QVERIFY2(transcript.last().contains(key) && transcript.last().contains(newKey),
             qPrintable(transcript.last()));
    for (const QString& line : std::as_const(transcript))
        QVERIFY2(!line.contains(server.password()), qPrintable(line));

    // The operator, told of the change by the server's administrator, takes the new key.
    operator_->clear();
    // With Yes queued for the same change, the connection is made and the new fingerprint replaces
    // the stored one.
    operator_->queueAnswer(Operator::Yes);
    connectWith(server.address(), server.user(), server.password());
    QCOMPARE(operator_->messages().size(), 1);
    QVERIFY(PanelFTP::session()->IsConnected());
    QCOMPARE(FtpTrust::trustedKey(server.address()), newKey);
}

// unavailable() returns a reason when no SSH server can be run, and the test is skipped with that
// reason.
void tst_PanelFTP::sftpHostKeyAskedOnceThenOnlyItsKey() {
    if (const QString why = SshServer::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    SshServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    writeFile(server.root() + QStringLiteral("/remota.txt"), "hola", fileTime_);
    const QString key = server.hostKeyFingerprint();
    // The client's own SSH key, in a home of the test's.
    QTemporaryDir clientHome;
    // HOME points at a fresh folder and SSH_AUTH_SOCK is unset, so the only client key available
    // is the ed25519 key generated here, which the server is told to accept.
    qputenv("HOME", QFile::encodeName(clientHome.path()));
    qunsetenv("SSH_AUTH_SOCK");
    QString why;
    const QString clientKey = clientHome.filePath(QStringLiteral(".ssh/id_ed25519"));
    QVERIFY2(makeSshKey(clientKey, QStringLiteral("ed25519"), &why), qPrintable(why));
    QVERIFY(server.authorize(clientKey + QStringLiteral(".pub")));
    QVERIFY(openPanel());

    // Asked with the fingerprint; not trusted: no connection, nothing kept.
    operator_->queueAnswer(Operator::No);
    connectWith(server.address(), server.user(), server.password());
    QCOMPARE(operator_->messages().size(), 1);
    const ScriptedOperator::Call question = operator_->messages().first();
    QCOMPARE(question.buttons, Operator::Buttons::YesNoDefaultNo);
    QVERIFY2(question.text.contains(key) && question.text.contains(server.keyName()),
             qPrintable(question.text));
    QVERIFY(!PanelFTP::session()->IsConnected());
    QVERIFY(FtpTrust::trustedHostKey(server.keyName()).isEmpty());

    // Trusted: connected, the login's folder listed, the key kept.
    operator_->clear();
    operator_->queueAnswer(Operator::Yes);
    connectWith(server.address(), server.user(), server.password());
    QCOMPARE(operator_->messages().size(), 1);
    QVERIFY(PanelFTP::session()->IsConnected());
    QCOMPARE(host_->names(), (QStringList{QStringLiteral(".."), QStringLiteral("remota.txt")}));
    // After an SFTP login, DirFTP shows the canonical path of the login folder rather than "/".
    QCOMPARE(host_->field("DirFTP")->text(), QDir(server.root()).canonicalPath());
    QCOMPARE(FtpTrust::trustedHostKey(server.keyName()), key);

    // With no password the user's key logs in, and a known server asks nothing.
    operator_->clear();
    // An empty password logs in with the client key. Because the host key is already stored, no
    // question is asked and no message is shown.
    connectWith(server.address(), server.user(), QString());
    QVERIFY2(operator_->messages().isEmpty(), qPrintable(operator_->messages().value(0).text));
    QVERIFY(PanelFTP::session()->IsConnected());

    // Another key on the same server: refused, both keys named, the trusted one kept.
    QVERIFY2(server.restartWithNewKey(), qPrintable(server.errorString()));
    const QString newKey = server.hostKeyFingerprint();
    operator_->clear();
    operator_->queueAnswer(Operator::No);
    // With the host key changed and No queued, there is one refusal naming both keys, and the
    // stored key is kept.
    connectWith(server.address(), server.user(), server.password());
    QCOMPARE(operator_->messages().size(), 1);
    const QString refusal = operator_->messages().first().text;
    QVERIFY2(refusal.startsWith(QStringLiteral("No se pudo conectar")) && refusal.contains(key) &&
                 refusal.contains(newKey),
             qPrintable(refusal));
    QVERIFY(!PanelFTP::session()->IsConnected());
    QCOMPARE(FtpTrust::trustedHostKey(server.keyName()), key);
}

// QTEST_MAIN provides main with a full application object, which the widget tests need. The moc
// include follows because the Q_OBJECT class is declared in this source.
QTEST_MAIN(tst_PanelFTP)
#include "tst_PanelFTP.moc"
