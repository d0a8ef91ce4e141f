#pragma once

#include "run/RunProgress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// How a run now is going, beside the main window while it lasts: the command at work, the
// files and bytes it has taken up (of the selection's, once they are counted), the file it is
// on, and "Detener". Not modal: the main window stays usable, less the commands that would
// start the same run again.
class FrmProgreso : public QDialog {
    Q_OBJECT
public:
    FrmProgreso(const QString& nombre, QWidget* parent = nullptr);

    // What the selection holds, once counted; until then the counts stand alone.
    void setSelectionSize(qint64 files, qint64 bytes);
    void showProgress(const CommandProgress& progress);
    bool stopWanted() const { return stopWanted_; }

protected:
    // Closing the window asks for the stop, as "Detener" does.
    void reject() override;

private:
    void stop();

    QLabel* step_;
    QLabel* counts_;
    QLabel* current_;
    QProgressBar* bar_;
    QPushButton* detener_;
    qint64 totalFiles_ = -1;
    qint64 totalBytes_ = -1;
    CommandProgress last_;
    bool stopWanted_ = false;
};
