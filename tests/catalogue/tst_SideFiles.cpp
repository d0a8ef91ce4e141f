// The side files of a definition: the name each row gives and what the copy and the delete do
// with it; and the typed settings kept in them, which store a value as the file and the
// default as no file, and say alike when a write or a removal fails.
#include "catalogue/CatchUpSetting.h"
#include "catalogue/LastGoodRun.h"
#include "catalogue/NoticeStamp.h"
#include "catalogue/RetentionSetting.h"
#include "catalogue/SideFiles.h"
#include "catalogue/TaskRegistration.h"
#include "catalogue/VerifySetting.h"
#include "catalogue/WaitingNote.h"
#include "support/TestHome.h"
#include "support/Unwritable.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using Write = std::function<bool(const QString& nombre, QString* error)>;

// One typed setting, driven the same way whatever its type.
struct Setting {
    const DefinitionSideFile* file = nullptr;
    Write set;   // a value other than the default
    Write clear; // the default
    std::function<bool(const QString& nombre)> isSet;
    QByteArray bytes; // of the file that `set` writes
};

const QDate kDay(2024, 5, 6);

LastGoodRun sampleRun() {
    LastGoodRun run;
    run.destino = QStringLiteral("/media/respaldo/");
    run.mountPoint = QStringLiteral("/media/respaldo");
    run.device = QStringLiteral("/dev/sdb1");
    return run;
}

QList<std::pair<const char*, Setting>> settings() {
    const QString none = QStringLiteral("Ninguna"); // a definition without any side file
    return {
        {"retention",
         {&SideFiles::retention,
          [](const QString& n, QString* e) { return RetentionSetting::write(n, 3, e); },
          [](const QString& n, QString* e) { return RetentionSetting::write(n, 0, e); },
          [](const QString& n) { return RetentionSetting::read(n) == 3; }, "3\r\n"}},
        {"verify content",
         {&SideFiles::verifyContent,
          [](const QString& n, QString* e) { return VerifySetting::write(n, true, e); },
          [](const QString& n, QString* e) { return VerifySetting::write(n, false, e); },
          [](const QString& n) { return VerifySetting::read(n); }, "SI\r\n"}},
        {"catch up",
         {&SideFiles::catchUp,
          [](const QString& n, QString* e) { return CatchUpSetting::write(n, false, e); },
          [](const QString& n, QString* e) { return CatchUpSetting::write(n, true, e); },
          [](const QString& n) { return !CatchUpSetting::read(n); }, "NO\r\n"}},
        {"waiting note",
         {&SideFiles::waiting,
          [](const QString& n, QString* e) {
              return WaitingNote::write(n, QStringLiteral("Sin disco\nde destino"), e);
          },
          [](const QString& n, QString* e) { return WaitingNote::write(n, QString(), e); },
          [](const QString& n) {
              return WaitingNote::read(n) == QStringLiteral("Sin disco de destino");
          },
          "Sin disco de destino\r\n"}},
        {"notice stamp",
         {&SideFiles::noticeStamp,
          [](const QString& n, QString* e) { return NoticeStamp::write(n, kDay, e); },
          [](const QString& n, QString* e) { return NoticeStamp::write(n, QDate(), e); },
          [](const QString& n) { return NoticeStamp::read(n) == kDay; }, "2024-05-06\r\n"}},
        {"task failure",
         {&SideFiles::taskFailure,
          [](const QString& n, QString* e) {
              return TaskRegistration::record(n, QStringLiteral("crontab falló\nsin permiso"), e);
          },
          [](const QString& n, QString* e) { return TaskRegistration::record(n, QString(), e); },
          [](const QString& n) {
              return TaskRegistration::failure(n) == QStringLiteral("crontab falló\nsin permiso");
          },
          "crontab fall\xF3\r\nsin permiso\r\n"}},
        {"last good run",
         {&SideFiles::lastGoodRun,
          [](const QString& n, QString* e) { return sampleRun().write(n, e); },
          // The copy of a definition without a record is how a record goes.
          [none](const QString& n, QString* e) { return LastGoodRun::copy(none, n, e); },
          [](const QString& n) { return LastGoodRun::read(n).device == sampleRun().device; },
          "DESTINO:/media/respaldo/\r\nMONTAJE:/media/respaldo\r\nDISPOSITIVO:/dev/sdb1\r\n"}},
    };
}

// Each row as it must stay, in the table's order (the order the copy takes them in): the name
// it gives "Copia de Año", what it holds, what the copy does with it, and whether the delete
// removes it.
struct Expected {
    const DefinitionSideFile* file;
    const char* name;
    DefinitionSideFile::Form form;
    DefinitionSideFile::Copy copy;
    bool removed;
};

QList<Expected> expectedRows() {
    using Copy = DefinitionSideFile::Copy;
    using Form = DefinitionSideFile::Form;
    return {
        {&SideFiles::ftpCommands, "Copia_de_Año_comandos.txt", Form::Commands, Copy::File, true},
        {&SideFiles::retention, "Copia de Año_Conservar.txt", Form::Line, Copy::Value, true},
        {&SideFiles::catchUp, "Copia de Año_Recuperar.txt", Form::Line, Copy::Value, true},
        {&SideFiles::verifyContent, "Copia de Año_Verificar.txt", Form::Line, Copy::Value, true},
        {&SideFiles::lastGoodRun, "Copia de Año_UltimaCopia.txt", Form::Record, Copy::Value, true},
        {&SideFiles::taskFailure, "Copia de Año_Tareas.txt", Form::Lines, Copy::Never, true},
        {&SideFiles::waiting, "Copia de Año_Espera.txt", Form::Line, Copy::Never, true},
        {&SideFiles::noticeStamp, "Copia de Año_Aviso.txt", Form::Line, Copy::Never, true},
        {&SideFiles::reportOutcome, "Copia de Año_Informe.txt", Form::Record, Copy::Never, true},
        {&SideFiles::transcript, "Copia de Año_Salida.txt", Form::Output, Copy::Never, true},
        {&SideFiles::runLock, "copia de año_ejecutando.lock", Form::Lock, Copy::Never, true},
        {&SideFiles::backupRecord, "Copia de Año_Copias.txt", Form::Lines, Copy::Never, true},
    };
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

Q_DECLARE_METATYPE(Setting)

class tst_SideFiles : public QObject {
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void everyRowIsExpected();
    void eachRowKnowsItsOwnFiles();
    void valueIsTheFileDefaultIsNone_data();
    void valueIsTheFileDefaultIsNone();
    void failuresAreReportedAlike_data();
    void failuresAreReportedAlike();

private:
    TestHome home_;
};

void tst_SideFiles::rows_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(expectedRows().size()); ++i)
        QTest::newRow(expectedRows()[i].name) << i;
}

void tst_SideFiles::rows() {
    QFETCH(int, index);
    const Expected expected = expectedRows()[index];
    const DefinitionSideFile& file = *expected.file;
    const QString nombre = QStringLiteral("Copia de Año");
    QCOMPARE(file.name(nombre), QString::fromUtf8(expected.name));
    QCOMPARE(file.path(nombre),
             home_.datos() + QLatin1Char('/') + QString::fromUtf8(expected.name));
    QCOMPARE(file.form, expected.form);
    QCOMPARE(file.copy, expected.copy);
    QCOMPARE(file.removedWithDefinition, expected.removed);
    // A value is copied by its owner, and only a value.
    QCOMPARE(file.copyValue != nullptr, file.copy == DefinitionSideFile::Copy::Value);
    // The copy and the delete go by the table alone: a row left out of it, or moved in it,
    // would be copied or removed otherwise.
    QVERIFY(std::size_t(index) < SideFiles::all().size());
    QCOMPARE(SideFiles::all()[std::size_t(index)], &file);
}

// A row added to the table is added here too, with what the copy and the delete do with it.
void tst_SideFiles::everyRowIsExpected() {
    QCOMPARE(SideFiles::all().size(), std::size_t(expectedRows().size()));
}

// The list tells a side file of any definition by its name alone, so no row may take another
// row's files (or a core file) for its own; letter case does not matter.
void tst_SideFiles::eachRowKnowsItsOwnFiles() {
    const QString nombre = QStringLiteral("Copia");
    for (const DefinitionSideFile* file : SideFiles::all()) {
        QVERIFY(file->matches(file->name(nombre).toUpper()));
        for (const DefinitionSideFile* other : SideFiles::all())
            QVERIFY2(file == other || !file->matches(other->name(nombre)),
                     qPrintable(other->name(nombre)));
        for (QStringView core :
             {u"Copia_CAB.txt", u"Copia_DET.txt", u"Copia_Log.txt", u"Copia.cmd"})
            QVERIFY2(!file->matches(core), qPrintable(core.toString()));
    }
    QVERIFY(SideFiles::reportOutcome.matches(u"Copia_informe.TXT"));
}

void tst_SideFiles::valueIsTheFileDefaultIsNone_data() {
    QTest::addColumn<Setting>("setting");
    for (const auto& [tag, setting] : settings())
        QTest::newRow(tag) << setting;
}

void tst_SideFiles::valueIsTheFileDefaultIsNone() {
    QFETCH(Setting, setting);
    const QString nombre = QStringLiteral("Alfa");
    const QString path = setting.file->path(nombre);
    QVERIFY(!setting.isSet(nombre));
    QString error;
    QVERIFY2(setting.set(nombre, &error), qPrintable(error));
    QCOMPARE(home_.read(QStringLiteral("Datos/") + setting.file->name(nombre)), setting.bytes);
    QVERIFY(setting.isSet(nombre));
    QVERIFY2(setting.clear(nombre, &error), qPrintable(error));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!setting.isSet(nombre));
    // Nothing to remove is no failure.
    QVERIFY2(setting.clear(nombre, &error), qPrintable(error));
}

void tst_SideFiles::failuresAreReportedAlike_data() {
    valueIsTheFileDefaultIsNone_data();
}

// With Datos unwritable, a value that cannot be written and a default whose file cannot be
// removed are both told, in the same words for every setting; the file is left as it was.
void tst_SideFiles::failuresAreReportedAlike() {
    QFETCH(Setting, setting);
    const QString nombre = QStringLiteral("Alfa");
    const QString path = setting.file->path(nombre);
    QString error;
    {
        Unwritable locked(home_.datos());
        QVERIFY(locked.ok());
        QVERIFY(!setting.set(nombre, &error));
        QCOMPARE(error, QStringLiteral("No se pudo guardar el archivo «%1»: permiso denegado.")
                            .arg(shown(path)));
        QVERIFY(!QFile::exists(path));
        // Without a file there is nothing to remove.
        QVERIFY2(setting.clear(nombre, &error), qPrintable(error));
    }
    QVERIFY2(setting.set(nombre, &error), qPrintable(error));
    {
        Unwritable locked(home_.datos());
        QVERIFY(locked.ok());
        error.clear();
        QVERIFY(!setting.clear(nombre, &error));
        QCOMPARE(error, QStringLiteral("No se pudo borrar el archivo «%1»: permiso denegado.")
                            .arg(shown(path)));
        QVERIFY(setting.isSet(nombre));
        // A copy from a definition at the default removes the file too, and says so alike.
        if (setting.file->copyValue) {
            error.clear();
            QVERIFY(!setting.file->copyValue(QStringLiteral("Ninguna"), nombre, &error));
            QCOMPARE(error, QStringLiteral("No se pudo borrar el archivo «%1»: permiso denegado.")
                                .arg(shown(path)));
        }
    }
    QVERIFY2(setting.clear(nombre, &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_SideFiles)
#include "tst_SideFiles.moc"
