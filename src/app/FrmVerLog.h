#pragma once

#include <QDialog>

class QPlainTextEdit;

// The program's own viewer of a definition's last run, for desktops without a text viewer:
// the run log and, below it, what the last run printed (its transcript). Read-only; it reads
// the files when it opens and does not follow later changes.
class FrmVerLog : public QDialog {
    Q_OBJECT
public:
    FrmVerLog(const QString& nombre, QWidget* parent = nullptr);

    QPlainTextEdit* runLog() const { return runLog_; }
    QPlainTextEdit* transcript() const { return transcript_; }

private:
    QPlainTextEdit* runLog_;
    QPlainTextEdit* transcript_;
};
