#include "cli/CommandLineHelp.h"
#include "cli/Verbs.h"
#include "cmd/CommandInterpreter.h"
#include "support/TestHome.h"

#include <QtTest>

// The verbs of tarvex-cmd: each is described, each shows in the help and the usage line it
// belongs in, and a call reaches exactly one verb.
class tst_Verbs : public QObject {
    Q_OBJECT
private slots:
    void everyVerbIsDescribedAndHelped();
    void aCallReachesOneVerb_data();
    void aCallReachesOneVerb();
    void aNameNoDefinitionHasIsAWrongCall_data();
    void aNameNoDefinitionHasIsAWrongCall();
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

// The verbs whose call names a definition, each called with a name no definition has.
void tst_Verbs::aNameNoDefinitionHasIsAWrongCall_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named"); // the name the message must carry
    const auto row = [](const char* name, std::initializer_list<const char*> words) {
        QStringList args;
        for (const char* word : words)
            args << QString::fromUtf8(word);
        QTest::newRow(name) << args << args.at(1);
    };
    row("run now", {"--ejecutar", "Nadie"});
    row("run now, name with spaces", {"--ejecutar", "Copia de Nadie"});
    row("run now, empty name", {"--ejecutar", ""});
    row("run now, a path", {"--ejecutar", "../Datos/Diario"});
    row("backups", {"--copias", "Nadie"});
    row("restore", {"--restaurar", "Nadie"});
    row("restore with options", {"--restaurar", "Nadie", "--copia", "01/02/2024", "--destino",
                                 "/tmp/x", "--reemplazar", "fotos"});

    // A new verb that takes a definition's name gets a row here.
    QStringList covered;
    for (const Verb& verb : Verbs::all())
        if (verb.synopsis.section(QLatin1Char(' '), 1, 1) == QLatin1String("NOMBRE"))
            covered << verb.synopsis.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(covered, (QStringList{QStringLiteral("--ejecutar"), QStringLiteral("--copias"),
                                   QStringLiteral("--restaurar")}));
}

void tst_Verbs::aNameNoDefinitionHasIsAWrongCall() {
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    TestHome home;
    // Another definition is there, which a path as a name would reach.
    home.write(QStringLiteral("Datos/Diario_CAB.txt"), "\"Destino:/tmp/diario\"\r\n");
    const QString cmd = qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd");
    QVERIFY2(QFileInfo(cmd).isExecutable(), "tarvex-cmd is not built");

    QProcess process;
    process.start(cmd, args);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), int(CommandInterpreter::kWrongUsage));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(err, QStringLiteral("tarvex-cmd: no hay ninguna definición llamada \"%1\"; no se "
                                 "ha hecho nada.\n")
                      .arg(named));
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // Nothing ran: Datos holds only what the test put there.
    QCOMPARE(QDir(home.datos()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Diario_CAB.txt")});
}
