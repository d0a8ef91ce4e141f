// The restore engine on archives made to test it: links that lead out of the target through
// other links, entries written through a restored link, sparse entries, entries that come out
// short or cannot be read for a password, hard links, and the set-user-ID bits of a foreign
// archive.
#include "backup/RestoreJob.h"
#include "support/CraftedArchive.h"
#include "support/DefinitionFixture.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

Backup archiveAt(const QString& path) {
    Backup backup;
    backup.kind = Backup::Kind::NamedRar;
    backup.name = QFileInfo(path).fileName();
    backup.location = path;
    return backup;
}

struct Restored {
    RestoreOutcome outcome;
    QString error;
};

// Restores the whole archive at `path` into `target`, or to its original places (the
// definition `nombre`'s selection) when `target` is empty.
Restored restore(const QString& path, const QString& target, const QString& nombre = {}) {
    BackupSite site;
    site.nombre = nombre;
    RestoreJob job(site, archiveAt(path), TrustPolicy::Unattended);
    RestoreOptions options;
    options.target = target;
    Restored r;
    if (!job.open(&r.error) || !job.plan(options, &r.error))
        return r;
    r.outcome = job.run({}, nullptr);
    return r;
}

// Every name under `folder`, links not followed, hidden ones too.
QStringList namesUnder(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(folder).relativeFilePath(it.next()));
    out.sort();
    return out;
}

QString refusedLine(const RestoreOutcome& outcome, const QString& path) {
    for (const QString& line : outcome.refused)
        if (line.startsWith(path + QStringLiteral(": ")))
            return line;
    return {};
}

struct stat statOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        qFatal("cannot stat %s", qPrintable(path));
    return st;
}

} // namespace

class tst_RestoreJob : public QObject {
    Q_OBJECT
private slots:
    void linksStayInside_data();
    void linksStayInside();
    void sparseEntries_data();
    void sparseEntries();
    void unreadableEntries_data();
    void unreadableEntries();
    void hardLinks_data();
    void hardLinks();
    void setIdBits_data();
    void setIdBits();

private:
    TestHome home_;
};

void tst_RestoreJob::linksStayInside_data() {
    QTest::addColumn<QString>("entries"); // Python lines adding the archive's entries
    QTest::addColumn<QString>("onDisk");  // a link at the target before the restore: "name>target"
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("links"); // made, each leading inside the target

    QTest::newRow("a link through a link")
        << QStringLiteral("add('x', kind=D, mode=0o755)\n"
                          "add('x/y', kind=L, link='..')\n"
                          "add('x/z', kind=L, link='y/..')\n")
        << QString() << QStringList{QStringLiteral("x/z")} << QStringList{QStringLiteral("x/y")};
    QTest::newRow("the link it goes through comes after it")
        << QStringLiteral("add('l1', kind=L, link='p/..')\n"
                          "add('p', kind=L, link='.')\n")
        << QString() << QStringList{QStringLiteral("l1")} << QStringList{QStringLiteral("p")};
    QTest::newRow("a link through a link already on the disk")
        << QStringLiteral("add('clave', kind=L, link='sistema/passwd')\n")
        << QStringLiteral("sistema>/etc") << QStringList{QStringLiteral("clave")} << QStringList{};
    QTest::newRow("a file through a restored link")
        << QStringLiteral("add('d', kind=D, mode=0o755)\n"
                          "add('l', kind=L, link='d')\n"
                          "add('l/dentro.txt', b'mal')\n"
                          "add('l/sub', kind=D, mode=0o755)\n")
        << QString() << QStringList{QStringLiteral("l/dentro.txt"), QStringLiteral("l/sub")}
        << QStringList{QStringLiteral("l")};
    QTest::newRow("links that stay inside")
        << QStringLiteral("add('a/b', kind=D, mode=0o755)\n"
                          "add('a/b/f.txt', b'bien')\n"
                          "add('c', kind=L, link='a/b')\n"
                          "add('e', kind=L, link='c/../b/f.txt')\n"
                          "add('bucle', kind=L, link='bucle')\n")
        << QString() << QStringList{}
        << QStringList{QStringLiteral("bucle"), QStringLiteral("c"), QStringLiteral("e")};
}

// However the links of an archive chain, none is made that leads out of the target, and
// nothing is written through one: what is refused is named, the rest restored.
void tst_RestoreJob::linksStayInside() {
    QFETCH(QString, entries);
    QFETCH(QString, onDisk);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, links);
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("copia.tar"));
    QVERIFY(CraftedArchive::tar(archive, entries));
    const QString target = work.filePath(QStringLiteral("destino"));
    QDir().mkpath(target);
    if (!onDisk.isEmpty())
        QVERIFY(QFile::link(onDisk.section(QLatin1Char('>'), 1),
                            target + QLatin1Char('/') + onDisk.section(QLatin1Char('>'), 0, 0)));

    const Restored r = restore(archive, target);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.outcome.refused.size(), refused.size());
    for (const QString& path : refused)
        QVERIFY2(!refusedLine(r.outcome, path).isEmpty(),
                 qPrintable(path + QStringLiteral(" in ") + r.outcome.refused.join(u'\n')));
    QVERIFY2(r.outcome.failures.isEmpty(), qPrintable(r.outcome.failures.join(u'\n')));
    const QString root = QFileInfo(target).canonicalFilePath();
    for (const QString& link : links) {
        const QString path = target + QLatin1Char('/') + link;
        QVERIFY2(QFileInfo(path).isSymLink(), qPrintable(path));
        // A loop leads nowhere.
        const QString leads = QFileInfo(path).canonicalFilePath();
        QVERIFY2(leads.isEmpty() || leads == root || leads.startsWith(root + QLatin1Char('/')),
                 qPrintable(path));
    }
    for (const QString& name : namesUnder(target)) {
        const QString path = target + QLatin1Char('/') + name;
        if (QFileInfo(path).isSymLink() && !onDisk.startsWith(name + QLatin1Char('>')))
            QVERIFY2(links.contains(name), qPrintable(name));
        QVERIFY2(!refused.contains(name), qPrintable(name));
    }
}

void tst_RestoreJob::sparseEntries_data() {
    QTest::addColumn<QList<qint64>>("blocks"); // offsets of 4 KiB blocks of data
    const qint64 mib = qint64(1) << 20;
    QTest::newRow("data between holes") << QList<qint64>{4096, 512 * mib};
    QTest::newRow("a hole alone") << QList<qint64>{};
}

// A sparse entry of 1 GiB comes back whole, as a sparse file: its data at its offsets, its
// holes left holes on the disk.
void tst_RestoreJob::sparseEntries() {
    QFETCH(QList<qint64>, blocks);
    const qint64 size = qint64(1) << 30;
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("origen/disperso.img"));
    QDir().mkpath(QFileInfo(source).path());
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        for (int i = 0; i < blocks.size(); ++i)
            QVERIFY(file.seek(blocks[i]) && file.write(randomBytes(4096, quint32(i + 1))) == 4096);
    }
    QVERIFY2(statOf(source).st_blocks * 512 < 1 << 20, "the file system keeps no holes");
    const QString archive = work.filePath(QStringLiteral("copia.tar"));
    QVERIFY(CraftedArchive::run(QStringLiteral("bsdtar"),
                                {QStringLiteral("--format"), QStringLiteral("pax"),
                                 QStringLiteral("-cf"), archive, QStringLiteral("disperso.img")},
                                QFileInfo(source).path()));

    const QString target = work.filePath(QStringLiteral("destino"));
    const Restored r = restore(archive, target);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY2(r.outcome.ok() && r.outcome.refused.isEmpty(),
             qPrintable(r.outcome.failures.join(u'\n')));
    QCOMPARE(r.outcome.restored, 1);
    const QString restored = target + QStringLiteral("/disperso.img");
    const struct stat st = statOf(restored);
    QCOMPARE(qint64(st.st_size), size);
    QVERIFY2(qint64(st.st_blocks) * 512 <= qint64(blocks.size() + 1) * 64 * 1024,
             qPrintable(QString::number(qint64(st.st_blocks) * 512)));
    QFile file(restored);
    QVERIFY(file.open(QIODevice::ReadOnly));
    for (int i = 0; i < blocks.size(); ++i) {
        QVERIFY(file.seek(blocks[i]));
        QCOMPARE(file.read(4096), randomBytes(4096, quint32(i + 1)));
    }
    QVERIFY(file.seek(size - 4096));
    QCOMPARE(file.read(4096), QByteArray(4096, '\0'));
}

void tst_RestoreJob::unreadableEntries_data() {
    QTest::addColumn<QString>("kind");   // how the archive is made
    QTest::addColumn<QString>("name");   // the entry
    QTest::addColumn<QString>("reason"); // what its failure says
    QTest::newRow("first volume, a small file")
        << QStringLiteral("volumen 144640") << QStringLiteral("grande.bin")
        << QStringLiteral("incompleta en la copia");
    QTest::newRow("first volume, a large file")
        << QStringLiteral("volumen 4194304") << QStringLiteral("grande.bin")
        << QStringLiteral("incompleta en la copia");
    QTest::newRow("encrypted") << QStringLiteral("cifrada") << QStringLiteral("secreto.txt")
                               << QStringLiteral("cifrada");
}

// An entry that cannot be read whole (its archive is the first of several volumes, or it is
// encrypted) is not left behind under its name, even short, and its failure says why; a file
// already there keeps its bytes.
void tst_RestoreJob::unreadableEntries() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("copia.rar"));
    if (kind.startsWith(QStringLiteral("volumen"))) {
        QVERIFY(
            CraftedArchive::firstVolume(archive, kind.section(QLatin1Char(' '), 1).toLongLong()));
    } else {
        writeFile(work.filePath(QStringLiteral("origen/") + name), "confidencial\n");
        QVERIFY(CraftedArchive::run(QStringLiteral("7z"),
                                    {QStringLiteral("a"), QStringLiteral("-tzip"),
                                     QStringLiteral("-pclave"), archive, name},
                                    work.filePath(QStringLiteral("origen"))));
    }
    const QString target = work.filePath(QStringLiteral("destino"));
    writeFile(target + QStringLiteral("/antes.txt"), "antes");

    const Restored r = restore(archive, target);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.outcome.restored, 0);
    QCOMPARE(r.outcome.failures.size(), 1);
    const QString failure = r.outcome.failures.first();
    QVERIFY2(failure.contains(name) && failure.contains(reason), qPrintable(failure));
    QVERIFY2(!failure.contains(QStringLiteral("No se puede leer")), qPrintable(failure));
    QCOMPARE(namesUnder(target), QStringList{QStringLiteral("antes.txt")});
}

void tst_RestoreJob::hardLinks_data() {
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("refusal"); // empty: b/copia.txt is linked to a/datos.txt
    const QString file = QStringLiteral("add('a/datos.txt', b'datos compartidos')\n");
    QTest::newRow("to a file restored with it")
        << file + QStringLiteral("add('b/copia.txt', kind=H, link='a/datos.txt')\n") << QString();
    QTest::newRow("out of the target")
        << file + QStringLiteral("add('b/copia.txt', kind=H, link='../a/datos.txt')\n")
        << QStringLiteral("enlace duro que apunta fuera del destino");
    QTest::newRow("to a file of the system")
        << file + QStringLiteral("add('b/copia.txt', kind=H, link='/etc/passwd')\n")
        << QStringLiteral("enlace duro que apunta fuera del destino");
    QTest::newRow("to a file the archive does not hold")
        << file + QStringLiteral("add('b/copia.txt', kind=H, link='a/otro.txt')\n")
        << QStringLiteral("que no se restaura");
}

// A hard link of an archive comes back linked to the file restored with it; one whose file
// lies outside the target, or is not restored, is refused and named.
void tst_RestoreJob::hardLinks() {
    QFETCH(QString, entries);
    QFETCH(QString, refusal);
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("copia.tar"));
    QVERIFY(CraftedArchive::tar(archive, entries));
    const QString target = work.filePath(QStringLiteral("destino"));

    const Restored r = restore(archive, target);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY2(r.outcome.ok(), qPrintable(r.outcome.failures.join(u'\n')));
    const QString file = target + QStringLiteral("/a/datos.txt");
    const QString link = target + QStringLiteral("/b/copia.txt");
    QCOMPARE(readFile(file), QByteArray("datos compartidos"));
    if (refusal.isEmpty()) {
        QVERIFY(r.outcome.refused.isEmpty());
        QCOMPARE(r.outcome.restored, 2);
        QCOMPARE(statOf(link).st_ino, statOf(file).st_ino);
        QCOMPARE(readFile(link), QByteArray("datos compartidos"));
        // Once more: both are there as the archive has them.
        const Restored again = restore(archive, target);
        QVERIFY2(again.outcome.ok() && again.outcome.refused.isEmpty(),
                 qPrintable(again.outcome.failures.join(u'\n')));
        QCOMPARE(again.outcome.restored, 0);
        QCOMPARE(again.outcome.skipped.size(), 2);
        for (const QString& line : again.outcome.skipped)
            QVERIFY2(line.endsWith(QStringLiteral(": ya está restaurado")), qPrintable(line));
        return;
    }
    QCOMPARE(r.outcome.refused.size(), 1);
    QVERIFY2(refusedLine(r.outcome, QStringLiteral("b/copia.txt")).contains(refusal),
             qPrintable(r.outcome.refused.join(u'\n')));
    QVERIFY(!QFileInfo::exists(link));
    QCOMPARE(r.outcome.restored, 1);
}

void tst_RestoreJob::setIdBits_data() {
    QTest::addColumn<bool>("original");    // to the original place, else to another folder
    QTest::addColumn<bool>("sameOwner");   // the archive's entries belong to whoever restores
    QTest::addColumn<QList<int>>("modes"); // programa, grupo, pegajoso, carpeta
    const QList<int> cleared{0755, 0755, 0644, 01777};
    QTest::newRow("another folder") << false << true << cleared;
    QTest::newRow("original place, same owner")
        << true << true << QList<int>{04755, 02755, 01644, 03777};
    QTest::newRow("original place, another owner") << true << false << cleared;
}

// The set-user-ID and set-group-ID bits, and the sticky bit of a file, come back only to the
// original place for the same owner; a folder keeps its sticky bit.
void tst_RestoreJob::setIdBits() {
    QFETCH(bool, original);
    QFETCH(bool, sameOwner);
    QFETCH(QList<int>, modes);
    QTemporaryDir work;
    const QString place = QDir(work.filePath(QStringLiteral("origen"))).absolutePath();
    QDir().mkpath(place);
    const QString nombre = QStringLiteral("Permisos");
    DefinitionFixture::write(nombre, {{QStringLiteral("TipoCopia"), QStringLiteral("RN")}},
                             {place + QStringLiteral("/*.*")});
    // An archive of the definition stores whole paths without the root.
    const QString stored = place.mid(1) + QLatin1Char('/');
    const int uid = sameOwner ? int(::geteuid()) : int(::geteuid()) + 1234;
    const QStringList names{QStringLiteral("programa"), QStringLiteral("grupo"),
                            QStringLiteral("pegajoso"), QStringLiteral("carpeta")};
    QString lines;
    for (const auto& [name, mode] : {std::pair{names[0], 04755}, std::pair{names[1], 02755},
                                     std::pair{names[2], 01644}, std::pair{names[3], 03777}})
        lines += QStringLiteral("add('%1%2', %3mode=0o%4, uid=%5)\n")
                     .arg(stored, name,
                          name == names[3] ? QStringLiteral("kind=D, ") : QStringLiteral("b'x', "))
                     .arg(mode, 0, 8)
                     .arg(uid);
    const QString archive = work.filePath(QStringLiteral("copia.tar"));
    QVERIFY(CraftedArchive::tar(archive, lines));

    const QString target = original ? QString() : work.filePath(QStringLiteral("destino"));
    const Restored r = restore(archive, target, nombre);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY2(r.outcome.ok() && r.outcome.refused.isEmpty(),
             qPrintable(r.outcome.failures.join(u'\n') + r.outcome.refused.join(u'\n')));
    const QString folder = original ? place : target + QLatin1Char('/') + stored;
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(int(statOf(folder + QLatin1Char('/') + names[i]).st_mode & 07777), modes[i]);
}

QTEST_MAIN(tst_RestoreJob)
#include "tst_RestoreJob.moc"
