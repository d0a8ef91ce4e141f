// The program's own viewer of a definition's run log and last transcript.
#include "app/FrmVerLog.h"

#include "catalogue/DefinitionFiles.h"
#include "util/Ansi.h"
#include "util/PathResolver.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Opens the path as PathResolver resolves it and reports in *found whether it opened. A file that
// cannot be opened gives empty contents.
QByteArray contentsOf(const QString& path, bool* found) {
    QFile file(PathResolver::resolve(path));
    *found = file.open(QIODevice::ReadOnly);
    return *found ? file.readAll() : QByteArray();
}

QPlainTextEdit* viewer(const QString& name, const QString& text, QWidget* parent) {
    auto* view = new QPlainTextEdit(text, parent);
    view->setObjectName(name);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return view;
}

} // namespace

FrmVerLog::FrmVerLog(const QString& nombre, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmVerLog"));
    setWindowTitle(QStringLiteral("Registro de %1").arg(nombre));
    const DefinitionFiles files(nombre);
    // found is reused for both files, and only the transcript's result is tested, so a run log
    // that cannot be read just leaves its view empty.
    bool found = false;
    // The run log is written in Windows-1252; the transcript is what tarvex-cmd printed.
    const QString log = Ansi::decode(contentsOf(files.runLog(), &found));
    // The transcript is decoded with the local 8-bit encoding, where the run log goes through
    // Ansi::decode.
    QString printed = QString::fromLocal8Bit(contentsOf(files.transcript(), &found));
    if (!found)
        printed = QStringLiteral("(No hay salida guardada de la última ejecución.)");

    auto* layout = new QVBoxLayout(this);
    auto* logCaption = new QLabel(QStringLiteral("Registro (%1):").arg(files.runLogName()), this);
    runLog_ = viewer(QStringLiteral("txtRegistro"), log, this);
    // The run log is held to about six lines plus a margin; the transcript gets the stretch
    // (factor 1 below) and takes the rest of the height.
    runLog_->setMaximumHeight(runLog_->fontMetrics().lineSpacing() * 6 + 12);
    auto* printedCaption = new QLabel(
        QStringLiteral("Salida de la última ejecución (%1):").arg(files.transcriptName()), this);
    transcript_ = viewer(QStringLiteral("txtSalida"), printed, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Cerrar"));
    // The renamed Close button emits rejected, which closes the window through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    logCaption->setBuddy(runLog_);
    printedCaption->setBuddy(transcript_);
    layout->addWidget(logCaption);
    layout->addWidget(runLog_);
    layout->addWidget(printedCaption);
    layout->addWidget(transcript_, 1);
    layout->addWidget(buttons);
    resize(760, 480);
}
