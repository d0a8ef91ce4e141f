#pragma once

#include "backup/BackupHistory.h"
#include "backup/RestoreJob.h"
#include "util/AsyncTask.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

namespace Ui {
class FrmRestaurar;
}
class QTreeWidgetItem;

// What the restore window has chosen, without its widgets.
struct RestoreChoice {
    int backup = -1;   // row of the backup list; -1 for none
    QStringList paths; // ticked stored paths; a ticked folder stands for all it holds
    RestoreOptions options;
    bool nothingTicked = false;
};

// The restore window of one definition: its backups on the left, the chosen one's contents
// on the right (read without extracting), where to restore and what to do with files that
// exist. Listing, reading and restoring run off the window's thread; every message and
// question goes through the operator, the one about a server nobody trusted yet included
// (TrustPolicy::AskOperator), which the work off the window's thread waits for.
class FrmRestaurar : public QDialog {
    Q_OBJECT
public:
    explicit FrmRestaurar(const QString& nombre, QWidget* parent = nullptr);
    ~FrmRestaurar() override;

    RestoreChoice choice() const;
    bool busy() const { return task_ != nullptr; }

signals:
    // A restore ended (also when stopped or refused in part).
    void restoreFinished(const RestoreOutcome& outcome);

protected:
    void reject() override;

private:
    void listBackups();
    void showBackups(const QList<Backup>& backups, const QString& error);
    void openBackup(int row);
    void showContents();
    void restore();
    bool askAboutExisting();
    void showProgress(const RestoreProgress& p);
    void finishRestore(const RestoreOutcome& outcome);
    void setWorking(bool working, const QString& text);

    Ui::FrmRestaurar* ui;
    QString nombre_;
    BackupSite site_;
    QList<Backup> backups_;
    std::shared_ptr<RestoreJob> job_;
    AsyncTask::TaskPtr task_;
    bool restoring_ = false;
};
