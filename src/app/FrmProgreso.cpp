// The window that follows a run now, with "Detener".
#include "app/FrmProgreso.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Chooses the caption from how the command begins, ignoring case, so "RAR a copia.rar" reads as
// saving into the RAR archive. The empty command, which the constructor passes before any report
// arrives, reads as preparing. Any other command is shown as it is.
QString stepText(const QString& command) {
    const QString key = command.toLower();
    if (key.startsWith(QLatin1String("xcopy")))
        return QStringLiteral("Copiando archivos");
    if (key.startsWith(QLatin1String("rar")))
        return QStringLiteral("Guardando archivos en el archivo RAR");
    if (key.startsWith(QLatin1String("ftp")))
        return QStringLiteral("Enviando al servidor FTP");
    if (key.isEmpty())
        return QStringLiteral("Preparando la copia");
    return QStringLiteral("Ejecutando %1").arg(command);
}

QString dataSize(qint64 bytes) {
    // The size is written with the user's locale, so units and decimal separator follow the
    // desktop's settings.
    return QLocale().formattedDataSize(bytes);
}

} // namespace

FrmProgreso::FrmProgreso(const QString& nombre, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmProgreso"));
    setWindowTitle(QStringLiteral("Copia de seguridad de %1").arg(nombre));
    step_ = new QLabel(stepText(QString()), this);
    step_->setObjectName(QStringLiteral("lblPaso"));
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("lblArchivos"));
    current_ = new QLabel(this);
    current_->setObjectName(QStringLiteral("lblActual"));
    // Plain text keeps a file name that looks like markup from being rendered as rich text.
    current_->setTextFormat(Qt::PlainText);
    // The width gives showProgress's middle elision room to show both ends of a long path.
    current_->setMinimumWidth(480);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("barProgreso"));
    // A range of 0 to 0 makes the bar show activity without a percentage.
    bar_->setRange(0, 0); // busy until the selection is counted
    detener_ = new QPushButton(QStringLiteral("&Detener"), this);
    detener_->setObjectName(QStringLiteral("CmdDetener"));
    detener_->setToolTip(QStringLiteral("Detiene la copia: lo que se estaba escribiendo no queda a "
                                        "medias y los pasos siguientes no se hacen."));
    connect(detener_, &QPushButton::clicked, this, &FrmProgreso::stop);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(step_);
    layout->addWidget(bar_);
    layout->addWidget(counts_);
    layout->addWidget(current_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(detener_);
    layout->addLayout(buttons);
    // Not modal, so the main window keeps taking input while the run lasts.
    setModal(false);
}

void FrmProgreso::setSelectionSize(qint64 files, qint64 bytes) {
    totalFiles_ = files;
    totalBytes_ = bytes;
    // Redrawing the last report switches the counts to the "x de y" form at once, without waiting
    // for the next report.
    showProgress(last_);
}

void FrmProgreso::showProgress(const CommandProgress& p) {
    last_ = p;
    // Once a stop is asked, every later report keeps the stopping caption, whatever command it
    // names.
    step_->setText(stopWanted_ ? QStringLiteral("Deteniendo la copia...") : stepText(p.command));
    // The selection's size measures the first command's work only; an archive made of it is
    // another thing.
    const bool measured = p.firstCommand && totalFiles_ >= 0;
    // The totals are -1 until setSelectionSize is called, so before that even the first command
    // shows bare counts.
    if (measured) {
        // qMin keeps the shown counts from passing the totals: 120 files done of 100 counted reads
        // "100 de 100".
        counts_->setText(QStringLiteral("%1 de %2 archivos, %3 de %4")
                             .arg(qMin(p.files, totalFiles_))
                             .arg(totalFiles_)
                             .arg(dataSize(qMin(p.bytes, totalBytes_)), dataSize(totalBytes_)));
        bar_->setRange(0, 100);
        // The percentage comes from bytes when the selection has any, else from files, else 0. For
        // example, 250 MB of 1000 MB gives 25, and the value is capped at 100.
        const qint64 done = totalBytes_ > 0 ? p.bytes * 100 / totalBytes_
                                            : (totalFiles_ > 0 ? p.files * 100 / totalFiles_ : 0);
        bar_->setValue(int(qMin<qint64>(done, 100)));
    } else {
        counts_->setText(QStringLiteral("%1 archivos, %2").arg(p.files).arg(dataSize(p.bytes)));
        // Later commands have no known total, so the bar goes back to showing activity only.
        bar_->setRange(0, 0);
    }
    // The path is cut in the middle to fit the label's current width, and the full path stays in
    // the tooltip.
    current_->setText(p.current.isEmpty() ? QString()
                                          : current_->fontMetrics().elidedText(
                                                p.current, Qt::ElideMiddle, current_->width()));
    current_->setToolTip(p.current);
}

// Only raises the flag, disables the button and redraws the caption; nothing here ends the run,
// which is asked through stopWanted().
void FrmProgreso::stop() {
    stopWanted_ = true;
    detener_->setEnabled(false);
    showProgress(last_);
}

// QDialog::reject is not called, so Escape or closing the window asks for the stop and leaves the
// window open.
void FrmProgreso::reject() {
    stop();
}
