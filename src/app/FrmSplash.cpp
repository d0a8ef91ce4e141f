#include "app/FrmSplash.h"

#include "ui_FrmSplash.h"
#include "util/FormUtilidades.h"

#include <QTimer>

FrmSplash::FrmSplash(QWidget* parent)
    : QDialog(parent), ui(new Ui::FrmSplash), timer_(new QTimer(this)) {
    ui->setupUi(this);
    // A fixed border with no control box: no close, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setSingleShot(true);
    // A coarse timer may fire up to 5% early; the splash promises its full three seconds.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] {
        timer_->stop();
        accept();
    });
}

FrmSplash::~FrmSplash() {
    delete ui;
}

QString FrmSplash::versionText() {
    return QStringLiteral("Versión %1.%2.%3")
        .arg(TARVEX_VERSION_MAJOR)
        .arg(TARVEX_VERSION_MINOR)
        .arg(TARVEX_VERSION_PATCH);
}

void FrmSplash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (timer_->isActive())
        return;
    UbicaFormulario(this, false);
    timer_->start(kShowMs);
    ui->lblVersion->setText(versionText());
    ui->lblVersion->repaint();
}
