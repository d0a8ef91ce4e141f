#include "cli/CommandLineHelp.h"
#include "cli/Verbs.h"

#include <QtTest>

// The verbs of tarvex-cmd: each is described, each shows in the help and the usage line it
// belongs in, and a call reaches exactly one verb.
class tst_Verbs : public QObject {
    Q_OBJECT
private slots:
    void everyVerbIsDescribedAndHelped();
    void aCallReachesOneVerb_data();
    void aCallReachesOneVerb();
};

void tst_Verbs::everyVerbIsDescribedAndHelped() {
    const QString help = CommandLineHelp::text();
    const QString usage = CommandLineHelp::usage();
    QVERIFY(!Verbs::all().isEmpty());
    for (const Verb& verb : Verbs::all()) {
        QVERIFY2(!verb.synopsis.trimmed().isEmpty(), "a verb has no synopsis");
        QVERIFY2(!verb.description.trimmed().isEmpty(), qPrintable(verb.synopsis));
        QVERIFY2(verb.accepts && verb.run, qPrintable(verb.synopsis));
        // Each line of the call and of its description stands in the help, in that order.
        qsizetype at = 0;
        const QStringList lines =
            verb.synopsis.split(QLatin1Char('\n')) + verb.description.split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            at = help.indexOf(line, at);
            QVERIFY2(at >= 0, qPrintable(line));
        }
        if (!verb.usage.isEmpty())
            QVERIFY2(usage.contains(verb.usage), qPrintable(verb.usage));
    }
    QVERIFY(usage.startsWith(QLatin1String("Uso: tarvex-cmd ")));
    // The descriptions start in one column, beside a short call and under a long one.
    QVERIFY(help.contains(QLatin1String("\n  tarvex-cmd --help                esta ayuda\n")));
    QVERIFY(help.contains(QLatin1String("[RUTA...]\n                                   restaura")));
}

void tst_Verbs::aCallReachesOneVerb_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("verb"); // the first word of its synopsis; empty for none
    const auto row = [](const char* name, std::initializer_list<const char*> words,
                        const char* verb) {
        QStringList args;
        for (const char* word : words)
            args << QString::fromUtf8(word);
        QTest::newRow(name) << args << QString::fromUtf8(verb);
    };
    row("script", {"copia.cmd"}, "SCRIPT");
    row("scheduled", {"--programada", "copia.cmd"}, "--programada");
    row("scheduled option", {"--programada", "--lista"}, "");
    row("list", {"--lista"}, "--lista");
    row("list with more", {"--lista", "x"}, "");
    row("run now", {"--ejecutar", "Datos"}, "--ejecutar");
    row("catch-up", {"--pendientes"}, "--pendientes");
    row("repair", {"--reparar-tareas"}, "--reparar-tareas");
    // The history verbs take every call of theirs and tell a wrong one its usage.
    row("backups", {"--copias"}, "--copias");
    row("restore", {"--restaurar", "Datos", "--destino", "/tmp/x"}, "--restaurar");
    row("notice", {"--aviso", "t", "x"}, "--aviso");
    row("notice short", {"--aviso", "t"}, "");
    row("help", {"--help"}, "--help");
    row("short help", {"-h"}, "--help");
    row("unknown option", {"--nada"}, "");
    row("nothing", {}, "");
}

void tst_Verbs::aCallReachesOneVerb() {
    QFETCH(QStringList, args);
    QFETCH(QString, verb);
    QStringList taken;
    for (const Verb& v : Verbs::all())
        if (v.accepts(args))
            taken << v.synopsis.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(taken, verb.isEmpty() ? QStringList() : QStringList{verb});
    const Verb* found = Verbs::find(args);
    QCOMPARE(found ? found->synopsis.section(QLatin1Char(' '), 0, 0) : QString(), verb);
}

QTEST_GUILESS_MAIN(tst_Verbs)
#include "tst_Verbs.moc"
