#pragma once

#include "catalogue/TaskSchedule.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// The definitions stored in Datos as the main list shows them, read afresh on every call:
// one row per header file (a plain file whose name ends in "CAB.txt", any case), named by
// its "NOMBRE:" line, with its destination, the last run and status from its run log, and
// the destination kind; and what tells whether the definition needs attention: its
// schedule, when it was saved, when its last run was recorded and how its last e-mail
// report went.
namespace DefinitionListing {

enum class Kind { Folder, GoogleDrive, Dropbox, Ftp };

struct Row {
    QString nombre; // as the list shows it, without blanks at either end
    // The name exactly as the header stores it, when it has blanks at either end and this
    // header file is that very name's own (an old twin such as "Copia " beside "Copia");
    // else empty, and `nombre` is the stored name.
    QString exacto;
    QString destino;
    QString ultimaEjecucion;
    QString estado;
    Kind kind = Kind::Folder;
    // When the definition runs, as its tasks run it; none when no header of the name was
    // read. Only the header's fields that tell it are read.
    std::optional<TaskSchedule> schedule;
    QDateTime savedAt; // the header file's last change
    // When the run log was last written, which is when the last run ended; invalid without
    // a run log. (The date inside it is in the locale's format, which need not read back.)
    QDateTime lastRun;
    bool reportFailed = false;
    QString reportMessage;
    // Entries the last good run left out, not being files (LastGoodRun); read only when the
    // status says the last run was good.
    QStringList skipped;
    // Why a missed run still waits for its destination (WaitingNote); read only for a
    // scheduled definition.
    QString waiting;
    // The name every command must be given for this row.
    const QString& storedName() const { return exacto.isEmpty() ? nombre : exacto; }
    bool operator==(const Row& other) const {
        return nombre == other.nombre && exacto == other.exacto && destino == other.destino &&
               ultimaEjecucion == other.ultimaEjecucion && estado == other.estado &&
               kind == other.kind && schedule == other.schedule && savedAt == other.savedAt &&
               lastRun == other.lastRun && reportFailed == other.reportFailed &&
               reportMessage == other.reportMessage && skipped == other.skipped &&
               waiting == other.waiting;
    }
};

// From this many header files on, the files are read by several threads at once; below it
// starting them costs more than it saves.
constexpr int kParallelFrom = 256;

// Header files are taken in the order of their file names without regard to case, the order
// a Windows volume lists them in. A header that cannot be read, or that has no "NOMBRE:"
// line, gives no row; the rest of the list is still read.
QList<Row> read();

// The data folder as read() finds it.
QString folder();

// The rows of the header files in `datosFolder`, in the order of read(), handed to
// `deliver` on the calling thread in consecutive batches as soon as they are read, so a
// large catalogue can be shown while it loads. `workers` threads read (0: one per core from
// kParallelFrom header files on, else the calling thread alone). Returns early, with the
// rows delivered so far, once `stop` is set.
void readInBatches(const QString& datosFolder, const std::function<void(QList<Row>&&)>& deliver,
                   const std::atomic<bool>* stop = nullptr, int workers = 0);

} // namespace DefinitionListing
