#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Tells the main window that the catalogue changed on disk, whoever changed it: a scheduled
// run, a catch-up pass or `tarvex-cmd --ejecutar` writing a run log, another window saving
// a definition. It watches the data root, its "Datos" folder and the run logs in it. A file
// replaced by a rename (every whole-file write lands so) is no longer the file watched, so
// each change puts the watches back on the files of those names.
//
// Changes come in bursts (a run writes its log, its transcript, its side files): they are
// gathered, and changed() is emitted once, a short while after the first of them.
class CatalogueWatcher : public QObject {
    Q_OBJECT
public:
    explicit CatalogueWatcher(QObject* parent = nullptr);

    // Watches the data folder as it is named now, and the run logs it holds now; called again
    // after every refill of the list, it follows a data folder named otherwise and new
    // definitions.
    void watch();

    // How long the changes of one burst are gathered before changed().
    static constexpr int kGatherMs = 300;

    // The receiver could not take the change now: changed() comes again a while later.
    void later();

signals:
    void changed();

private:
    void onChange();

    QFileSystemWatcher watcher_;
    QTimer gather_;
};
