#include "editor/model/EditorState.h"

#include <QTest>

namespace {

const QString kCloud = QStringLiteral("/nube/Google Drive/");

// One step as the operator would take it: "auto", "manual", "todos+", "todos-",
// "dia+:FIELD", "dia-:FIELD", "type:FIELD=TEXT", "gdrive", "dropbox", "dir", "browse:PATH".
void step(EditorState& s, const QString& action) {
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
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + action));
}

// What a check names: "text:FIELD", "enabled:FIELD", "dia:FIELD", "todos", "frameTodos",
// "frameDias", "manual", "auto", "kind".
QString observe(const EditorState& s, const QString& what) {
    const QString arg = what.section(QLatin1Char(':'), 1);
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
    if (what == QLatin1String("kind"))
        return QString::number(int(s.kind));
    return QStringLiteral("?") + what;
}

} // namespace

class tst_EditorState : public QObject {
    Q_OBJECT
private slots:
    void loadState();
    void rules_data();
    void rules();
};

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

void tst_EditorState::rules_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expect");
    QTest::newRow("Automatizar on a new definition")
        << QStringLiteral("auto")
        << QStringLiteral("frameTodos=1;todos=1;frameDias=0;auto=1;manual=0;text:HoraDiario=00:00;"
                          "enabled:HoraDiario=1");
    QTest::newRow("clearing the daily box empties its time")
        << QStringLiteral("auto;type:HoraDiario=07:30;todos-")
        << QStringLiteral("text:HoraDiario=;enabled:HoraDiario=0;frameDias=1");
    QTest::newRow("checking the daily box again shows 00:00")
        << QStringLiteral("auto;type:HoraDiario=07:30;todos-;todos+")
        << QStringLiteral("text:HoraDiario=00:00;frameDias=0");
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
    QTest::newRow("browsed root keeps its one separator")
        << QStringLiteral("browse:/") << QStringLiteral("text:DIRECTORIO_DESTINO=/");
    QTest::newRow("cancelled browser leaves the field")
        << QStringLiteral("type:DIRECTORIO_DESTINO=/a;browse:")
        << QStringLiteral("text:DIRECTORIO_DESTINO=/a");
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
        QCOMPARE(observe(s, what), check.section(QLatin1Char('='), 1));
    }
}

QTEST_GUILESS_MAIN(tst_EditorState)
#include "tst_EditorState.moc"
