/*
 * Tests EditorState, the editor's model without widgets, so no window is needed. rules drives a
 * state through a small step language, where step turns each word into one call. observe then
 * renders what a check names as a string, so every row is two semicolon-separated strings. Each
 * rules and load test starts from designed() followed by load(). The other tests cover adding and
 * removing selection entries and how loading a header chooses FTP.
 */
#include "catalogue/SelectionList.h"
#include "editor/model/EditorState.h"
#include "editor/model/HeaderLoading.h"

#include <QTest>

namespace {

// Kept with its trailing slash: the Google Drive row expects the folder exactly as given, while
// the Dropbox path has no slash.
const QString kCloud = QStringLiteral("/nube/Google Drive/");

// One step as the operator would take it: "auto", "manual", "todos+", "todos-",
// "dia+:FIELD", "dia-:FIELD", "type:FIELD=TEXT", "gdrive", "dropbox", "dir", "browse:PATH",
// "ftp" (the option, which opens the panel), "accept:SERVER,USER,PASSWORD,FOLDER", "cancel",
// "clear".
void step(EditorState& s, const QString& action) {
    // section(':', 1) keeps everything after the first colon. "type:HoraDiario=07:30" therefore
    // yields "HoraDiario=07:30", and the '=' split below gives the field HoraDiario and the text
    // 07:30. An empty "browse:" yields an empty folder.
    const QString arg = action.section(QLatin1Char(':'), 1);
    if (action == QLatin1String("auto"))
        s.chooseSchedule(1);
    else if (action == QLatin1String("manual"))
        s.chooseSchedule(0);
    else if (action == QLatin1String("todos+"))
        s.todosLosDiasChanged(true);
    else if (action == QLatin1String("todos-"))
        s.todosLosDiasChanged(false);
    else if (action.startsWith(QLatin1String("dia+")))
        s.diaChanged(arg, true);
    else if (action.startsWith(QLatin1String("dia-")))
        s.diaChanged(arg, false);
    else if (action.startsWith(QLatin1String("type")))
        s.setText(arg.section(QLatin1Char('='), 0, 0), arg.section(QLatin1Char('='), 1));
    else if (action == QLatin1String("gdrive"))
        s.chooseCloud(EditorState::Kind::GoogleDrive, kCloud);
    else if (action == QLatin1String("dropbox"))
        s.chooseCloud(EditorState::Kind::Dropbox, QStringLiteral("/nube/Dropbox"));
    else if (action == QLatin1String("dir"))
        s.chooseDirectorio();
    else if (action.startsWith(QLatin1String("browse")))
        s.takeBrowsedFolder(arg);
    else if (action == QLatin1String("ftp")) {
        // The ftp step is two calls: it chooses the FTP option and then opens its panel.
        s.chooseFtp();
        s.openFtpPanel();
    } else if (action.startsWith(QLatin1String("accept"))) {
        // Takes four comma-separated values in this order: server, user, password, folder.
        const QStringList v = arg.split(QLatin1Char(','));
        s.acceptFtpPanel({v[0], v[1], v[2], v[3]});
    } else if (action == QLatin1String("cancel"))
        s.cancelFtpPanel();
    else if (action == QLatin1String("clear"))
        s.clearTexts();
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + action));
}

// What a check names: "text:FIELD", "enabled:FIELD", "dia:FIELD", "todos", "frameTodos",
// "frameDias", "manual", "auto", "kind", "panel", "ftp" (its four fields, by commas).
QString observe(const EditorState& s, const QString& what) {
    const QString arg = what.section(QLatin1Char(':'), 1);
    // Booleans are written as "1" or "0", so every check is a plain string comparison.
    const auto yes = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    if (what.startsWith(QLatin1String("text:")))
        return s.text(arg);
    if (what.startsWith(QLatin1String("enabled:")))
        return yes(s.fieldEnabled(arg));
    if (what.startsWith(QLatin1String("dia:")))
        return yes(s.dia(arg));
    if (what == QLatin1String("todos"))
        return yes(s.todosLosDias);
    if (what == QLatin1String("frameTodos"))
        return yes(s.frameTodosEnabled);
    if (what == QLatin1String("frameDias"))
        return yes(s.frameDiasEnabled);
    if (what == QLatin1String("manual"))
        return yes(s.manual);
    if (what == QLatin1String("auto"))
        return yes(s.automatico);
    // Kind is compared as its number; the rows use 0 for Directorio, 1 for Ftp, 2 for Google Drive
    // and 3 for Dropbox.
    if (what == QLatin1String("kind"))
        return QString::number(int(s.kind));
    if (what == QLatin1String("panel"))
        return yes(s.ftpPanelOpen);
    if (what == QLatin1String("ftp"))
        return QStringList{s.ftp.server, s.ftp.user, s.ftp.password, s.ftp.folder}.join(
            QLatin1Char(','));
    // An unknown check returns "?" followed by its name, so the mismatch shows which name was
    // wrong.
    return QStringLiteral("?") + what;
}

} // namespace

class tst_EditorState : public QObject {
    Q_OBJECT
private slots:
    void loadState();
    void rules_data();
    void rules();
    void addEntry_data();
    void addEntry();
    void removeCheckedEntries();
    void loadingFtpIsAnEffect_data();
    void loadingFtpIsAnEffect();
};

// After load(), the schedule is manual and the kind is Directorio. Every field is empty, and it is
// enabled unless its name begins with HORA.
void tst_EditorState::loadState() {
    EditorState s = EditorState::designed();
    s.load();
    QVERIFY(s.manual);
    QVERIFY(!s.automatico);
    QVERIFY(!s.frameTodosEnabled);
    QVERIFY(!s.todosLosDias);
    QCOMPARE(s.kind, EditorState::Kind::Directorio);
    QVERIFY(s.tipoCopia.isEmpty());
    QVERIFY(s.entries.isEmpty());
    for (const QString& field : s.fields()) {
        QVERIFY(s.text(field).isEmpty());
        QCOMPARE(s.fieldEnabled(field), !field.startsWith(QLatin1String("HORA")));
    }
    for (const QString& day : EditorState::dayFields())
        QVERIFY(!s.dia(day));
}

// Steps run in order and are separated by ';'. Each check is written as name=value.
void tst_EditorState::rules_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expect");
    QTest::newRow("Automatizar on a new definition")
        << QStringLiteral("auto")
        << QStringLiteral("frameTodos=1;todos=1;frameDias=0;auto=1;manual=0;text:HoraDiario=00:00;"
                          "enabled:HoraDiario=1");
    // Example: auto fills in 00:00, the test types 07:30, and unchecking the daily box empties and
    // disables that time and enables the weekday frame.
    QTest::newRow("clearing the daily box empties its time")
        << QStringLiteral("auto;type:HoraDiario=07:30;todos-")
        << QStringLiteral("text:HoraDiario=;enabled:HoraDiario=0;frameDias=1");
    QTest::newRow("checking the daily box again shows 00:00")
        << QStringLiteral("auto;type:HoraDiario=07:30;todos-;todos+")
        << QStringLiteral("text:HoraDiario=00:00;frameDias=0");
    // A daily time made of blanks is kept, while a weekday time made of blanks becomes 00:00 when
    // the day is checked.
    QTest::newRow("daily time of blanks is kept")
        << QStringLiteral("type:HoraDiario=  ;todos+") << QStringLiteral("text:HoraDiario=  ");
    QTest::newRow("a typed daily time is kept")
        << QStringLiteral("type:HoraDiario=25:99;auto") << QStringLiteral("text:HoraDiario=25:99");
    QTest::newRow("Miercoles checked shows 00:00")
        << QStringLiteral("dia+:HoraMiercoles")
        << QStringLiteral("text:HoraMiercoles=00:00;enabled:HoraMiercoles=1;dia:HoraMiercoles=1;"
                          "enabled:HoraJueves=0");
    QTest::newRow("Miercoles cleared empties its time")
        << QStringLiteral("dia+:HoraMiercoles;type:HoraMiercoles=10:00;dia-:HoraMiercoles")
        << QStringLiteral("text:HoraMiercoles=;enabled:HoraMiercoles=0");
    QTest::newRow("weekday time of blanks becomes 00:00")
        << QStringLiteral("type:HoraLunes= ;dia+:HoraLunes")
        << QStringLiteral("text:HoraLunes=00:00");
    QTest::newRow("weekday time text is kept")
        << QStringLiteral("type:HoraLunes=abcde;dia+:HoraLunes")
        << QStringLiteral("text:HoraLunes=abcde");
    // Switching to manual disables the daily frame but keeps the checked days and their times.
    QTest::newRow("manual keeps the schedule values")
        << QStringLiteral("auto;todos-;dia+:HoraViernes;type:HoraViernes=21:00;manual")
        << QStringLiteral("frameTodos=0;manual=1;auto=0;todos=0;dia:HoraViernes=1;text:HoraViernes="
                          "21:00;enabled:HoraViernes=1");
    QTest::newRow("back to Automatizar checks the daily box, weekdays stay")
        << QStringLiteral("auto;todos-;dia+:HoraViernes;type:HoraViernes=21:00;manual;auto")
        << QStringLiteral("todos=1;frameDias=0;dia:HoraViernes=1;text:HoraViernes=21:00;text:"
                          "HoraDiario=00:00");
    QTest::newRow("Automatizar with the daily box checked leaves its time")
        << QStringLiteral("auto;type:HoraDiario=05:00;manual;auto")
        << QStringLiteral("text:HoraDiario=05:00;todos=1");
    QTest::newRow("Google Drive takes the folder and disables the field")
        << QStringLiteral("type:DIRECTORIO_DESTINO=/x;gdrive")
        << QStringLiteral(
               "text:DIRECTORIO_DESTINO=/nube/Google Drive/;enabled:DIRECTORIO_DESTINO=0;kind=2");
    QTest::newRow("Dropbox takes its folder")
        << QStringLiteral("gdrive;dropbox")
        << QStringLiteral(
               "text:DIRECTORIO_DESTINO=/nube/Dropbox;enabled:DIRECTORIO_DESTINO=0;kind=3");
    QTest::newRow("Google Drive then Directorio leaves the field empty and enabled")
        << QStringLiteral("gdrive;dir")
        << QStringLiteral("text:DIRECTORIO_DESTINO=;enabled:DIRECTORIO_DESTINO=1;kind=0");
    QTest::newRow("Directorio empties a typed destination")
        << QStringLiteral("type:DIRECTORIO_DESTINO=/copias;dir")
        << QStringLiteral("text:DIRECTORIO_DESTINO=");
    QTest::newRow("browsed folder gets its separator, also while the field is disabled")
        << QStringLiteral("gdrive;browse:/srv/copias")
        << QStringLiteral("text:DIRECTORIO_DESTINO=/srv/copias/;enabled:DIRECTORIO_DESTINO=0");
    // The root is not given a second separator: "/" stays "/".
    QTest::newRow("browsed root keeps its one separator")
        << QStringLiteral("browse:/") << QStringLiteral("text:DIRECTORIO_DESTINO=/");
    QTest::newRow("cancelled browser leaves the field")
        << QStringLiteral("type:DIRECTORIO_DESTINO=/a;browse:")
        << QStringLiteral("text:DIRECTORIO_DESTINO=/a");
    // Opening the panel copies the RED_* fields and the destination into it, and the destination
    // stays enabled while the panel is open.
    QTest::newRow("the FTP panel opens on the network and destination fields")
        << QStringLiteral("type:RED_Servidor=ftp.x;type:RED_Usuario=u;type:RED_Password=p;"
                          "type:DIRECTORIO_DESTINO=/c;ftp")
        << QStringLiteral("kind=1;panel=1;ftp=ftp.x,u,p,/c;enabled:DIRECTORIO_DESTINO=1");
    QTest::newRow("Aceptar takes the panel's fields and disables the destination")
        << QStringLiteral("type:RED_Usuario=antes;ftp;accept:s,u,p,/remoto")
        << QStringLiteral("kind=1;panel=0;text:RED_Servidor=s;text:RED_Usuario=u;"
                          "text:RED_Password=p;text:DIRECTORIO_DESTINO=/remoto;"
                          "enabled:DIRECTORIO_DESTINO=0;ftp=s,u,p,/remoto");
    // Cancelling goes back to Directorio and empties the destination, but the panel keeps its
    // copy: ftp=,antes,,/c.
    QTest::newRow("Cancelar returns to Directorio and leaves the panel's fields")
        << QStringLiteral("type:RED_Usuario=antes;type:DIRECTORIO_DESTINO=/c;ftp;cancel")
        << QStringLiteral("kind=0;panel=0;text:DIRECTORIO_DESTINO=;enabled:DIRECTORIO_DESTINO=1;"
                          "text:RED_Usuario=antes;ftp=,antes,,/c");
    // Clearing empties the texts and the panel's fields, but the panel stays open and the
    // destination stays disabled.
    QTest::newRow("clearing empties the panel's fields too, enabled stays")
        << QStringLiteral("type:NOMBRE=x;gdrive;ftp;clear")
        << QStringLiteral("text:NOMBRE=;text:DIRECTORIO_DESTINO=;enabled:DIRECTORIO_DESTINO=0;"
                          "ftp=,,,;panel=1");
}

void tst_EditorState::addEntry_data() {
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("refusal"); // empty: appended
    const QString quoted = QStringLiteral("/d/a \"b\".txt");
    // The expected refusal is taken from SelectionList::problem instead of a literal, and the
    // QVERIFY checks that this name really is refused.
    const QString unstorable = SelectionList::problem({quoted});
    QVERIFY(!unstorable.isEmpty());
    // Surrounding spaces are kept: " /d/a.txt " is appended as typed.
    QTest::newRow("a file, as it stands") << QStringList{QStringLiteral("/d/b.txt")}
                                          << QStringLiteral(" /d/a.txt ") << false << QString();
    QTest::newRow("a folder") << QStringList() << QStringLiteral("/d/*.*") << true << QString();
    // Duplicates are found without regard to case, and files and folders get different messages.
    QTest::newRow("a file listed in another case")
        << QStringList{QStringLiteral("/D/A.TXT")} << QStringLiteral("/d/a.txt") << false
        << QStringLiteral("El Archivo especificado, ya existe!!!");
    QTest::newRow("a folder listed in another case")
        << QStringList{QStringLiteral("/D/*.*")} << QStringLiteral("/d/*.*") << true
        << QStringLiteral("El Directorio especificado, ya existe!!!");
    // The storage problem is reported even when the name is already listed, rather than the
    // duplicate message.
    QTest::newRow("what the file cannot hold, listed or not")
        << QStringList{quoted} << quoted << false << unstorable;
}

void tst_EditorState::addEntry() {
    QFETCH(QStringList, listed);
    QFETCH(QString, text);
    QFETCH(bool, folder);
    QFETCH(QString, refusal);
    EditorState s = EditorState::designed();
    for (const QString& entry : listed)
        s.entries.append({entry, false, true});
    const QList<SelectionEntry> before = s.entries;
    // addEntry returns the refusal text, or an empty string when it appends; on a refusal the
    // entries stay unchanged.
    QCOMPARE(s.addEntry(text, folder), refusal);
    QList<SelectionEntry> expected = before;
    if (refusal.isEmpty())
        expected.append({text, folder, false});
    QCOMPARE(s.entries, expected);
}

void tst_EditorState::removeCheckedEntries() {
    EditorState s = EditorState::designed();
    QVERIFY(!s.hasCheckedEntry());
    s.entries = {{QStringLiteral("/uno.txt"), false, false},
                 {QStringLiteral("/dos/*.*"), true, true},
                 {QStringLiteral("/tres.txt"), false, true},
                 {QStringLiteral("/cuatro/*.*"), true, false}};
    QVERIFY(s.hasCheckedEntry());
    // Only the checked entries are removed, and the rest keep their order.
    s.removeCheckedEntries();
    const QList<SelectionEntry> left{{QStringLiteral("/uno.txt"), false, false},
                                     {QStringLiteral("/cuatro/*.*"), true, false}};
    QCOMPARE(s.entries, left);
    QVERIFY(!s.hasCheckedEntry());
}

void tst_EditorState::loadingFtpIsAnEffect_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("ftpChosen");
    QTest::addColumn<int>("kind");
    // Header keys and values are matched without regard to case ("usaftp:Si"), but a blank after
    // the colon does not count.
    QTest::newRow("USAFTP:SI") << QStringList{QStringLiteral("Destino:/r"),
                                              QStringLiteral("usaftp:Si")}
                               << true << int(EditorState::Kind::Ftp);
    QTest::newRow("a blank before SI is no")
        << QStringList{QStringLiteral("USAFTP: SI")} << false << int(EditorState::Kind::Directorio);
    // A later DROPBOX:SI sets the kind to Dropbox, yet the FTP choice is still reported as an
    // effect.
    QTest::newRow("chosen, then another kind: still a fresh session")
        << QStringList{QStringLiteral("USAFTP:SI"), QStringLiteral("DROPBOX:SI")} << true
        << int(EditorState::Kind::Dropbox);
}

void tst_EditorState::loadingFtpIsAnEffect() {
    QFETCH(QStringList, lines);
    QFETCH(bool, ftpChosen);
    QFETCH(int, kind);
    EditorState s = EditorState::designed();
    s.load();
    // applyHeader reports FTP as an effect instead of opening the panel, so ftpPanelOpen stays
    // false.
    const HeaderLoading::Effects effects = HeaderLoading::applyHeader(s, lines);
    QCOMPARE(effects.ftpChosen, ftpChosen);
    QCOMPARE(int(s.kind), kind);
    QVERIFY(!s.ftpPanelOpen);
}

void tst_EditorState::rules() {
    QFETCH(QString, steps);
    QFETCH(QString, expect);
    EditorState s = EditorState::designed();
    s.load();
    for (const QString& action : steps.split(QLatin1Char(';')))
        step(s, action);
    for (const QString& check : expect.split(QLatin1Char(';'))) {
        const QString what = check.section(QLatin1Char('='), 0, 0);
        // The expected value is everything after the first '=', so "text:HoraDiario=" expects an
        // empty text.
        QCOMPARE(observe(s, what), check.section(QLatin1Char('='), 1));
    }
}

QTEST_GUILESS_MAIN(tst_EditorState)
#include "tst_EditorState.moc"
