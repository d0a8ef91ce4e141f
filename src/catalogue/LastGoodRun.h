#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the last good run of a definition found, so that the next run can tell a disk that is
// not plugged in, or a source that vanished, from the usual: the file system its destination
// was on, and how many files each selected entry gave. Its side file SideFiles::lastGoodRun,
// UTF-8 plain lines, each a key and its value:
//   DESTINO:/media/respaldo/      the destination as it was stored then
//   MONTAJE:/media/respaldo       the mount point of its file system
//   DISPOSITIVO:/dev/sdb1         what was mounted there
//   ARCHIVOS:1234                 files of the whole selection (absent once saved again)
//   ORIGEN:12:/home/ana/Fotos\*.* files one selection entry gave (absent once saved again)
//   OMITIDA:/home/ana/fifo        an entry the run left out, not being a file to save
struct LastGoodRun {
    QString destino;
    QString mountPoint;
    QString device;
    bool counted = false; // false: no counts, as after the definition is saved again
    qint64 files = 0;
    QList<QPair<QString, qint64>> sources;
    QStringList skipped;

    bool known() const { return counted || !mountPoint.isEmpty(); }
    // The files an entry gave, or -1 when it was not counted.
    qint64 filesOf(const QString& entry) const;

    static QString path(const QString& nombre);
    // An empty record when there is none or it cannot be read.
    static LastGoodRun read(const QString& nombre);
    // The record in the bytes of its file.
    static LastGoodRun parse(const QByteArray& bytes);
    bool write(const QString& nombre, QString* error = nullptr) const;
    // Saving a definition accepts its selection as it now is: the counts are dropped, the
    // file system kept.
    static bool forgetCounts(const QString& nombre, QString* error = nullptr);
    // A copied definition starts from its source's record; a source without one leaves the
    // copy without one. False, with the reason in `error`, when it cannot be written or
    // removed.
    static bool copy(const QString& from, const QString& to, QString* error = nullptr);
};
