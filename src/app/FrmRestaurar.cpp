// The restore window: the backups of a definition, their contents, and a restore with progress.
#include "app/FrmRestaurar.h"

#include "catalogue/CatalogueError.h"
#include "ftp/TrustPolicy.h"
#include "ui_FrmRestaurar.h"
#include "util/Operator.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>

namespace {

// One title serves both the window's caption and every message the window shows.
const QString kTitle = QStringLiteral("Restaurar una copia");

// A negative size stands for unknown and leaves the cell empty.
QString sizeText(qint64 bytes) {
    return bytes < 0 ? QString() : QLocale().formattedDataSize(bytes);
}

void tell(const QString& text, Operator::Icon icon) {
    Operator::current().message(text, kTitle, icon, Operator::Buttons::Ok);
}

// A fully ticked item adds its own stored path and stops, so a ticked folder stands for all it
// holds. An unticked item adds nothing, and only a partly ticked folder is walked into. Example:
// folder "a" is partly ticked, with "a/x" ticked and "a/y" not, so only "a/x" is added.
void collectTicked(QTreeWidgetItem* item, QStringList* paths) {
    if (item->checkState(0) == Qt::Checked) {
        paths->append(item->data(0, Qt::UserRole).toString());
        return;
    }
    if (item->checkState(0) == Qt::Unchecked)
        return;
    for (int i = 0; i < item->childCount(); ++i)
        collectTicked(item->child(i), paths);
}

// Shows at most 20 lines, then a count of the rest: 25 lines give 20 lines and "... y 5 más.".
QString listed(const QStringList& lines) {
    constexpr int kShown = 20;
    QString text = lines.mid(0, kShown).join(QLatin1Char('\n'));
    if (lines.size() > kShown)
        text += QStringLiteral("\n... y %1 más.").arg(lines.size() - kShown);
    return text;
}

} // namespace

FrmRestaurar::FrmRestaurar(const QString& nombre, QWidget* parent)
    : QDialog(parent), ui(new Ui::FrmRestaurar), nombre_(nombre) {
    ui->setupUi(this);
    setWindowTitle(kTitle + QStringLiteral(" - ") + nombre);
    ui->splCopias->setSizes({440, 520});
    ui->lstCopias->setColumnWidth(0, 115);
    ui->lstCopias->setColumnWidth(1, 130);
    ui->lstCopias->setColumnWidth(2, 85);
    ui->treContenido->setColumnWidth(0, 300);
    // The folder field and its button start disabled and follow the "optCarpeta" choice through
    // the toggled handler.
    ui->txtCarpeta->setEnabled(false);
    ui->cmdCarpeta->setEnabled(false);
    connect(ui->optCarpeta, &QRadioButton::toggled, this, [this](bool on) {
        ui->txtCarpeta->setEnabled(on);
        ui->cmdCarpeta->setEnabled(on);
    });
    connect(ui->cmdCarpeta, &QPushButton::clicked, this, [this] {
        const QString folder =
            Operator::current().chooseFolder(QStringLiteral("Carpeta donde restaurar"));
        // An empty result means the choice was cancelled, and the previous text stays.
        if (!folder.isEmpty())
            ui->txtCarpeta->setText(QDir::toNativeSeparators(folder));
    });
    connect(ui->lstCopias, &QTreeWidget::currentItemChanged, this, [this] {
        // Every change of selected backup reopens its contents; openBackup refuses while any task
        // is running.
        openBackup(ui->lstCopias->indexOfTopLevelItem(ui->lstCopias->currentItem()));
    });
    connect(ui->cmdRestaurar, &QPushButton::clicked, this, &FrmRestaurar::restore);
    connect(ui->cmdDetener, &QPushButton::clicked, this, [this] {
        if (!task_)
            return;
        task_->stop();
        // A stopped task hands nothing back: the window tells the end itself.
        if (restoring_) {
            // A stopped outcome is built here so a stopped restore goes through finishRestore like
            // one that ended on its own. It unlocks the window, emits restoreFinished and shows
            // the message.
            RestoreOutcome stopped;
            stopped.stopped = true;
            finishRestore(stopped);
        } else {
            // A listing or reading that was stopped just leaves the window usable again, with
            // nothing shown from it.
            task_.reset();
            setWorking(false, QString());
        }
    });
    connect(ui->cmdCerrar, &QPushButton::clicked, this, &FrmRestaurar::reject);
    // Listing starts as soon as the window is built.
    listBackups();
}

FrmRestaurar::~FrmRestaurar() {
    // Stopping here keeps the task from going on to report to a window that no longer exists.
    if (task_)
        task_->stop();
    delete ui;
}

void FrmRestaurar::reject() {
    // The work left behind holds its own job and ends at its next step; nothing waits for it.
    if (task_)
        task_->stop();
    QDialog::reject();
}

// While working, the backup list and "Restaurar" are locked and only "Detener" is available; when
// idle, it is the other way round.
void FrmRestaurar::setWorking(bool working, const QString& text) {
    ui->lblProgreso->setText(text);
    ui->cmdRestaurar->setEnabled(!working);
    ui->lstCopias->setEnabled(!working);
    ui->cmdDetener->setEnabled(working);
}

void FrmRestaurar::listBackups() {
    try {
        // A catalogue failure is told to the operator, and the window stays idle with an empty
        // list.
        site_ = BackupSite::of(nombre_);
    } catch (const CatalogueError& failure) {
        tell(failure.description(), Operator::Icon::Critical);
        return;
    }
    setWorking(true, QStringLiteral("Buscando las copias..."));
    struct Listing {
        QList<Backup> backups;
        QString error;
    };
    // The site is copied so the work captures a value of its own rather than the window's member.
    const BackupSite site = site_;
    task_ = AsyncTask::run(
        this,
        [site](AsyncTask::Task&) {
            Listing l;
            l.backups = BackupHistory::list(site, &l.error, TrustPolicy::AskOperator);
            return l;
        },
        [this](const Listing& l) { showBackups(l.backups, l.error); });
}

void FrmRestaurar::showBackups(const QList<Backup>& backups, const QString& error) {
    // The task must be cleared before the first row is selected below: that selection calls
    // openBackup, which would return at once while task_ is set.
    task_.reset();
    backups_ = backups;
    setWorking(false, QString());
    ui->cmdDetener->setEnabled(false);
    // An error is told, but whatever backups did come back are still listed.
    if (!error.isEmpty())
        tell(QStringLiteral("No se pueden listar las copias: %1").arg(error),
             Operator::Icon::Warning);
    for (const Backup& b : backups_) {
        auto* item = new QTreeWidgetItem(ui->lstCopias);
        item->setText(0, b.date.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        item->setText(1, BackupHistory::kindText(b.kind));
        item->setText(2, sizeText(b.size));
        item->setText(3, b.files < 0 ? QString() : QString::number(b.files));
        item->setToolTip(0, QDir::toNativeSeparators(b.location));
    }
    if (backups_.isEmpty())
        ui->lblProgreso->setText(QStringLiteral("No hay copias de %1.").arg(nombre_));
    else
        ui->lstCopias->setCurrentItem(ui->lstCopias->topLevelItem(0));
}

void FrmRestaurar::openBackup(int row) {
    ui->treContenido->clear();
    // The old contents and job are dropped first, so a failed or refused open leaves nothing that
    // restore() would accept.
    job_.reset();
    // A row of -1 (no current item) or past the list, or a task still running, leaves the contents
    // empty.
    if (row < 0 || row >= backups_.size() || task_)
        return;
    // The job is shared with the work, so it stays alive for as long as the work needs it.
    auto job = std::make_shared<RestoreJob>(site_, backups_.at(row), TrustPolicy::AskOperator);
    setWorking(true, QStringLiteral("Leyendo la copia..."));
    task_ = AsyncTask::run(
        this,
        [job](AsyncTask::Task&) {
            QString error;
            job->open(&error);
            return error;
        },
        [this, job](const QString& error) {
            task_.reset();
            setWorking(false, QString());
            if (!error.isEmpty()) {
                tell(QStringLiteral("No se puede leer la copia: %1").arg(error),
                     Operator::Icon::Warning);
                return;
            }
            // job_ is set only when the backup was read without error.
            job_ = job;
            showContents();
        });
}

void FrmRestaurar::showContents() {
    QTreeWidget* tree = ui->treContenido;
    QHash<QString, QTreeWidgetItem*> folders;
    // Every folder of a path gets its row, stored as an entry or not.
    auto folderItem = [&](const QString& path, auto& self) -> QTreeWidgetItem* {
        if (path.isEmpty())
            return nullptr;
        if (QTreeWidgetItem* found = folders.value(path))
            return found;
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
        QTreeWidgetItem* parent = cut < 0 ? nullptr : self(path.left(cut), self);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, path.mid(cut + 1));
        item->setData(0, Qt::UserRole, path);
        // Auto-tristate makes ticking a folder tick all it holds, and shows a partly ticked folder
        // as partial.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Checked);
        folders.insert(path, item);
        return item;
    };
    for (const BackupEntry& e : job_->entries()) {
        if (e.type == BackupEntry::Type::Folder) {
            // A folder entry only adds its date, to a row that may already have been made for a
            // path inside it.
            folderItem(e.path, folderItem)
                ->setText(2, QDateTime::fromSecsSinceEpoch(e.mtimeSec)
                                 .toString(QStringLiteral("dd/MM/yyyy HH:mm")));
            continue;
        }
        const qsizetype cut = e.path.lastIndexOf(QLatin1Char('/'));
        // A file with no "/" in its path goes at the top level of the tree.
        QTreeWidgetItem* parent = cut < 0 ? nullptr : folderItem(e.path.left(cut), folderItem);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, e.path.mid(cut + 1));
        item->setText(1, sizeText(e.size));
        item->setText(
            2,
            QDateTime::fromSecsSinceEpoch(e.mtimeSec).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        item->setData(0, Qt::UserRole, e.path);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
    // Top-level folders are shown open one level.
    tree->expandToDepth(0);
}

RestoreChoice FrmRestaurar::choice() const {
    RestoreChoice c;
    c.backup = ui->lstCopias->indexOfTopLevelItem(ui->lstCopias->currentItem());
    bool all = true;
    for (int i = 0; i < ui->treContenido->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ui->treContenido->topLevelItem(i);
        // all stays true only while every top-level row is fully ticked.
        all = all && item->checkState(0) == Qt::Checked;
        collectTicked(item, &c.options.paths);
    }
    // Everything ticked is everything: the entries the tree does not show come too.
    c.nothingTicked = !all && c.options.paths.isEmpty();
    // An empty path list means everything. An empty tree also ends with all true, so nothing is
    // marked as unticked and every entry is restored.
    if (all)
        c.options.paths.clear();
    // Without "optCarpeta", the target stays at RestoreOptions' default.
    if (ui->optCarpeta->isChecked())
        c.options.target = ui->txtCarpeta->text().trimmed();
    c.options.onlyMissing = ui->chkFaltantes->isChecked();
    static constexpr RestoreOptions::Existing kExisting[] = {RestoreOptions::Existing::Ask,
                                                             RestoreOptions::Existing::KeepNewer,
                                                             RestoreOptions::Existing::Replace};
    // The index is clamped to the table, so no selection (-1) reads as Ask and any entry past the
    // third reads as Replace.
    c.options.existing = kExisting[qBound(0, ui->cboExiste->currentIndex(), 2)];
    return c;
}

bool FrmRestaurar::askAboutExisting() {
    // Asks about each question the plan left, in order, with "No" as the default. Cancel abandons
    // the whole restore, while answers already given stay recorded in the job.
    for (int i : job_->questions()) {
        const RestoreItem& item = job_->items().at(i);
        const QString text =
            (item.found == RestoreItem::Found::Newer
                 ? QStringLiteral("%1 ya existe y es más reciente que el de la copia.")
                 : QStringLiteral("%1 ya existe y es distinto del de la copia."))
                .arg(QDir::toNativeSeparators(item.place.destination)) +
            QStringLiteral("\n¿Desea reemplazarlo?");
        const int answer = Operator::current().message(text, kTitle, Operator::Icon::Question,
                                                       Operator::Buttons::YesNoCancelDefaultNo);
        if (answer == Operator::Cancel)
            return false;
        job_->answer(i, answer == Operator::Yes);
    }
    return true;
}

void FrmRestaurar::restore() {
    const RestoreChoice c = choice();
    // A missing job, a running task and no selected backup all get the same request to choose a
    // backup.
    if (!job_ || task_ || c.backup < 0) {
        tell(QStringLiteral("Debe seleccionar una copia"), Operator::Icon::Information);
        return;
    }
    if (c.nothingTicked) {
        tell(QStringLiteral("Debe marcar lo que desea restaurar"), Operator::Icon::Information);
        return;
    }
    if (ui->optCarpeta->isChecked() && c.options.target.isEmpty()) {
        tell(QStringLiteral("Debe indicar la carpeta donde restaurar"),
             Operator::Icon::Information);
        return;
    }
    QString error;
    // The plan runs before askAboutExisting, which reads job_->questions() and job_->items().
    if (!job_->plan(c.options, &error)) {
        tell(QStringLiteral("No se puede restaurar: %1").arg(error), Operator::Icon::Critical);
        return;
    }
    if (!askAboutExisting())
        return;
    setWorking(true, QStringLiteral("Restaurando..."));
    ui->prgRestaurar->setValue(0);
    // A local copy of the job pointer is what the work captures.
    std::shared_ptr<RestoreJob> job = job_;
    task_ = AsyncTask::run(
        this,
        [job, this](AsyncTask::Task& task) {
            return job->run(
                [&task, this](const RestoreProgress& p) {
                    // Each report is posted through the task as a copy, instead of the work
                    // calling the window's widgets itself.
                    task.post([this, p] { showProgress(p); });
                },
                task.stopFlag());
        },
        [this](const RestoreOutcome& outcome) { finishRestore(outcome); });
    // The Detener handler reads restoring_ to tell a restore from a listing or a reading.
    restoring_ = true;
}

void FrmRestaurar::showProgress(const RestoreProgress& p) {
    // Percentage by bytes when there is a byte total, else by files, with qMax avoiding a zero
    // divisor. For example, no bytes in total and 3 of 4 files gives 75.
    ui->prgRestaurar->setValue(p.totalBytes > 0 ? int(p.bytes * 100 / p.totalBytes)
                                                : 100 * p.files / qMax(1, p.totalFiles));
    ui->lblProgreso->setText(QStringLiteral("%1 de %2 archivos, %3 de %4: %5")
                                 .arg(p.files)
                                 .arg(p.totalFiles)
                                 .arg(sizeText(p.bytes), sizeText(p.totalBytes), p.current));
}

void FrmRestaurar::finishRestore(const RestoreOutcome& outcome) {
    task_.reset();
    restoring_ = false;
    setWorking(false, outcome.stopped
                          ? QStringLiteral("Restauración detenida.")
                          : QStringLiteral("Restaurados %1 archivos.").arg(outcome.restored));
    // A stopped restore leaves the bar where it stood.
    if (!outcome.stopped)
        ui->prgRestaurar->setValue(100);
    QString text = ui->lblProgreso->text();
    if (!outcome.refused.isEmpty())
        text += QStringLiteral("\n\nNo se restauraron estas entradas de la copia:\n") +
                listed(outcome.refused);
    if (!outcome.failures.isEmpty())
        text += QStringLiteral("\n\nErrores:\n") + listed(outcome.failures);
    // The signal is emitted before the message, which waits for the operator's OK.
    emit restoreFinished(outcome);
    // Any refused entry or an outcome that is not ok() turns the message into a warning.
    tell(text, outcome.refused.isEmpty() && outcome.ok() ? Operator::Icon::Information
                                                         : Operator::Icon::Warning);
}
