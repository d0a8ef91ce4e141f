#include "editor/pages/PanelFTP.h"

#include "catalogue/GeneralDate.h"
#include "ftp/FtpTrustQuestion.h"
#include "ftp/ServerAddress.h"
#include "ftp/cFTP.h"
#include "platform/SettingsStore.h"
#include "ui_FrmFTP.h"
#include "util/AsyncTask.h"
#include "util/Operator.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QThread>
#include <QTreeWidget>

namespace {

// The last reference may go on a worker thread; the object belongs to the interface thread.
void releaseSession(cFTP* ftp) {
    if (ftp->thread() == QThread::currentThread())
        delete ftp;
    else
        ftp->deleteLater();
}

std::shared_ptr<cFTP>& sessionHolder() {
    static std::shared_ptr<cFTP> holder;
    return holder;
}

void warn(const QString& text) {
    Operator::current().message(text, QStringLiteral("Aviso al Operador"), Operator::Icon::Critical,
                                Operator::Buttons::Ok);
}

QString attributeText(const cDirItem& item) {
    const std::pair<bool, char> flags[] = {
        {item.Archive, 'A'},  {item.Compressed, 'C'}, {item.Directory, 'D'},
        {item.Hidden, 'H'},   {item.Normal, 'N'},     {item.Offline, 'O'},
        {item.ReadOnly, 'R'}, {item.System, 'S'},     {item.Temporary, 'T'}};
    QString text;
    for (const auto& [set, letter] : flags) {
        const char group[] = {' ', set ? letter : '-', ' ', '\0'};
        text += QLatin1String(group);
    }
    return text;
}

void setText(QLineEdit* field, const QString& text) {
    if (field->text() != text)
        field->setText(text);
}

} // namespace

PanelFTP::PanelFTP(QFrame* frame) : QObject(frame), frame_(frame), ui_(new Ui::FrmFTP) {
    Q_INIT_RESOURCE(tarvex);
    ui_->setupUi(frame);

    // Every column is as wide as its texts, names included, so that neither a folder's name
    // nor "< DIRECTORIO >", the dates and the attributes are cut short; the list scrolls
    // sideways when they do not fit.
    QHeaderView* header = ui_->lv->header();
    header->setStretchLastSection(true);
    for (int column = 0; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    QTreeWidget* lv = ui_->lv;
    lv->viewport()->installEventFilter(this);
    ui_->busyBar->hide();

    connect(ui_->CmdConectar, &QAbstractButton::clicked, this, &PanelFTP::connectToServer);
    connect(ui_->CmdAceptar, &QAbstractButton::clicked, this, [this] { emit accepted(values()); });
    connect(ui_->CmdCancelar, &QAbstractButton::clicked, this, &PanelFTP::cancelled);
}

PanelFTP::~PanelFTP() {
    delete ui_;
}

std::shared_ptr<cFTP> PanelFTP::session() {
    return sessionHolder();
}

void PanelFTP::newSession() {
    // Whatever the earlier session is still doing no longer concerns this panel.
    dropJob();
    std::shared_ptr<cFTP> fresh(new cFTP, &releaseSession);
    fresh->SetModePassive();
    fresh->SetTransferBinary();
    sessionHolder() = std::move(fresh);
}

FtpFields PanelFTP::values() const {
    return {serverField()->text(), userField()->text(), passwordField()->text(),
            folderField()->text()};
}

void PanelFTP::setValues(const FtpFields& values) {
    setText(serverField(), values.server);
    setText(userField(), values.user);
    setText(passwordField(), values.password);
    setText(folderField(), values.folder);
}

void PanelFTP::LlenarListaFTP() {
    if (busy_)
        return;
    listFolder({});
}

void PanelFTP::connectToServer() {
    if (busy_)
        return;
    const QString server = serverField()->text();
    const QString user = userField()->text();
    const QString password = passwordField()->text();
    if (server.trimmed().isEmpty()) {
        warn(QStringLiteral("Debe informar el Servidor FTP!!!"));
        return;
    }
    if (user.trimmed().isEmpty()) {
        warn(QStringLiteral("Debe informar el nombre de Usuario FTP!!!"));
        return;
    }
    // An SFTP server may take the user's own SSH key instead of a password.
    const bool sftp = ServerAddress::parse(server).isSftp();
    if (password.trimmed().isEmpty() && !sftp) {
        warn(QStringLiteral("Debe informar la contraseña del Usuario FTP!!"));
        return;
    }
    if (!session()) {
        warn(QStringLiteral("No se pudo conectar"));
        return;
    }
    struct Outcome {
        bool connected = false;
        quint32 error = 0;
        QString why;
        cFTP::TlsInfo tls;
    };
    auto outcome = std::make_shared<Outcome>();
    runJob(
        [=](cFTP& ftp) {
            outcome->connected = ftp.OpenConnection(server, user, password);
            outcome->error = ftp.GetLastErrorCode();
            outcome->why = ftp.GetLastErrorMessage();
            outcome->tls = ftp.GetTlsInfo();
            // An SFTP login lands in the user's home, the folder that person backs up to;
            // its "/" is the whole machine's.
            if (outcome->connected && !sftp)
                ftp.SetFTPDirectory(QStringLiteral("/"));
        },
        [=, this] {
            if (!outcome->connected) {
                notConnected(outcome->error, outcome->why, outcome->tls);
                return;
            }
            emit connected(server, user);
            listFolder({});
            saveSettings(server, user);
            warnIfExpired(outcome->tls);
        });
}

void PanelFTP::notConnected(quint32 error, const QString& why, const cFTP::TlsInfo& tls) {
    // A key nobody trusted yet, or another than the trusted one: the operator may trust it.
    if (FtpTrustQuestion::concerns(error)) {
        if (FtpTrustQuestion::ask(error, tls))
            connectToServer();
        return;
    }
    // Every other SFTP failure has a reason worth telling: a refused login, a server that is
    // down or unknown.
    if (tls.ssh) {
        warn(QStringLiteral("No se pudo conectar: ") +
             why.section(QStringLiteral(" Message: "), -1));
        return;
    }
    if (error == cFTP::ERROR_INTERNET_SECURITY_CHANNEL_ERROR) {
        warn(QStringLiteral("No se pudo conectar: ") + why);
        return;
    }
    warn(QStringLiteral("No se pudo conectar"));
}

void PanelFTP::warnIfExpired(const cFTP::TlsInfo& tls) {
    if (!tls.encrypted || tls.expiredOn.isEmpty())
        return;
    Operator::current().message(
        QStringLiteral("El certificado del servidor FTP %1 caducó el %2. Se conecta porque su "
                       "clave es la aceptada para él, pero pida al administrador del servidor que "
                       "lo renueve.")
            .arg(tls.server, tls.expiredOn),
        QStringLiteral("Certificado del servidor FTP"), Operator::Icon::Warning,
        Operator::Buttons::Ok);
}

void PanelFTP::saveSettings(const QString& server, const QString& user) {
    // Only server and user: nothing reads them back, and a password would sit in a plain
    // file; one stored there before is removed.
    auto settings = SettingsStore::open();
    settings->beginGroup(QStringLiteral("Settings"));
    settings->setValue(QStringLiteral("Server"), server);
    settings->setValue(QStringLiteral("User"), user);
    settings->remove(QStringLiteral("Password"));
    settings->endGroup();
    settings->sync();
}

bool PanelFTP::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->lv->viewport() && event->type() == QEvent::MouseButtonDblClick && !busy_) {
        // The entry under the pointer is the one chosen; below the last entry none is.
        QTreeWidget* lv = ui_->lv;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (QTreeWidgetItem* item = lv->itemAt(at))
            lv->setCurrentItem(item);
        else
            lv->clearSelection();
        openChosenEntry();
    }
    return QObject::eventFilter(watched, event);
}

void PanelFTP::openChosenEntry() {
    const QList<QTreeWidgetItem*> selected = ui_->lv->selectedItems();
    const std::shared_ptr<cFTP> ftp = session();
    // Without a session, or on an entry of an earlier session's listing, only refresh.
    if (selected.isEmpty() || !ftp) {
        LlenarListaFTP();
        return;
    }
    const QString name = selected.first()->text(0);
    if (name == QLatin1String("..")) {
        listFolder([](cFTP& f) { f.SetFTPDirectory(QStringLiteral("..")); });
        return;
    }
    const cDirItem* entry = ftp->Directory().Item(name);
    if (entry && entry->Directory) {
        listFolder([name](cFTP& f) { f.SetFTPDirectory(name); });
        return;
    }
    LlenarListaFTP();
}

void PanelFTP::listFolder(const std::function<void(cFTP&)>& before) {
    const std::shared_ptr<cFTP> ftp = session();
    if (!ftp) {
        showListing(nullptr, QString());
        return;
    }
    auto folder = std::make_shared<QString>();
    runJob(
        [=](cFTP& f) {
            if (before)
                before(f);
            *folder = f.GetFTPDirectory().trimmed();
            f.GetDirectoryListing(QStringLiteral("*.*"));
        },
        [=, this] { showListing(ftp.get(), *folder); });
}

void PanelFTP::showListing(cFTP* ftp, const QString& folder) {
    folderField()->setText(folder);
    const QIcon folderIcon(QStringLiteral(":/img/carpeta.svg"));
    const QIcon fileIcon(QStringLiteral(":/img/archivo.svg"));
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QTreeWidget* lv = ui_->lv;
    lv->clear();
    auto* up = new QTreeWidgetItem(lv, QStringList{QStringLiteral("..")});
    up->setIcon(0, folderIcon);
    if (!ftp)
        return;
    for (const cDirItem& item : ftp->Directory()) {
        auto* row = new QTreeWidgetItem(lv, QStringList{item.Filename});
        row->setToolTip(0, item.Filename);
        if (item.Directory) {
            row->setIcon(0, folderIcon);
            row->setText(1, QStringLiteral("< DIRECTORIO >"));
            continue;
        }
        row->setIcon(0, fileIcon);
        row->setText(1, QString::number(item.FileSize));
        if (item.LastWriteTime.isValid())
            row->setText(2, GeneralDate::format(item.LastWriteTime));
        row->setText(3, attributeText(item));
        row->setFont(3, fixedFont);
    }
}

void PanelFTP::runJob(const std::function<void(cFTP&)>& work, const std::function<void()>& done) {
    // A connect to a server that never answers holds its thread until the session's timeout;
    // each step has a thread of its own, so such leftovers never queue the operator's next one.
    const std::shared_ptr<cFTP> ftp = session();
    const quint64 job = ++job_;
    setBusy(true);
    AsyncTask::run(
        this, [ftp, work](AsyncTask::Task&) { work(*ftp); },
        [this, job, done] {
            if (job != job_)
                return;
            setBusy(false);
            done();
        });
}

void PanelFTP::dropJob() {
    ++job_;
    setBusy(false);
}

void PanelFTP::setBusy(bool busy) {
    if (busy_ == busy)
        return;
    busy_ = busy;
    ui_->busyBar->setVisible(busy);
    ui_->CmdConectar->setEnabled(!busy);
    ui_->lv->setEnabled(!busy);
    if (busy)
        frame_->setCursor(Qt::BusyCursor);
    else
        frame_->unsetCursor();
    emit busyChanged(busy);
}

QLineEdit* PanelFTP::serverField() const {
    return ui_->txtfields_21; // SERVERFTP
}

QLineEdit* PanelFTP::userField() const {
    return ui_->txtfields_19; // USERFTP
}

QLineEdit* PanelFTP::passwordField() const {
    return ui_->txtfields_20; // PASSFTP
}

QLineEdit* PanelFTP::folderField() const {
    return ui_->txtfields_22; // DirFTP
}
