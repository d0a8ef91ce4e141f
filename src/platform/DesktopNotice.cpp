// Desktop notifications of failed backups.
#include "platform/DesktopNotice.h"

#include "util/ProgramFolder.h"
#include "util/Utilidades.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <unistd.h>

namespace {

// Also used as the interface name, both in the Notify call and in the two signal subscriptions in
// sendAndWait.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The action key sent with the notice; by the freedesktop convention, a click on the notice body
// is reported as the "default" action.
const QString kOpen = QStringLiteral("default");

// Gives a D-Bus address only when the folder is set and a "bus" socket exists in it. For example,
// "/run/user/1000" gives "unix:path=/run/user/1000/bus". An empty folder or a missing socket gives
// an empty text, so the caller moves on to the next place.
QString socketIn(const QString& folder) {
    const QString path = folder + QStringLiteral("/bus");
    return !folder.isEmpty() && QFileInfo(path).exists() ? QStringLiteral("unix:path=") + path
                                                         : QString();
}

// Waits on the bus for what becomes of one notice.
class ClickWatch : public QObject {
    Q_OBJECT
public:
    explicit ClickWatch(uint id) : id_(id) {}
    bool clicked = false;

public slots:
    // Signals about other notices on the same bus are passed over by id. Any action on this notice
    // ends the wait, but only the "default" action counts as a click.
    void actionInvoked(uint id, const QString& action) {
        if (id != id_)
            return;
        clicked = action == kOpen;
        QCoreApplication::exit(0);
    }
    // The second argument, the reason for closing, is ignored: a notice closed for any reason ends
    // the wait without opening anything.
    void closed(uint id, uint) {
        if (id == id_)
            QCoreApplication::exit(0);
    }

private:
    uint id_;
};

// Detached, so the opened program keeps running after this sender returns and exits.
void openTarvex() {
    QString program = qEnvironmentVariable("TARVEX_ABRIR");
    if (program.isEmpty())
        program = AgregaBarra(ProgramFolder::executableDir()) + QStringLiteral("tarvex");
    QProcess::startDetached(program, {});
}

} // namespace

namespace DesktopNotice {

QString sessionBusAddress() {
    const QString given = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!given.isEmpty())
        return given;
    const QString runtime = socketIn(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    return !runtime.isEmpty() ? runtime : socketIn(QStringLiteral("/run/user/%1").arg(::getuid()));
}

// The bus address found here is put into the child's environment, so the sender reaches the same
// bus even when it was found through the runtime folder. The result tells only whether the child
// started, not whether the notice was shown.
bool announce(const QString& summary, const QString& body) {
    const QString address = sessionBusAddress();
    if (address.isEmpty())
        return false;
    QProcess sender;
    sender.setProgram(AgregaBarra(ProgramFolder::executableDir()) + QStringLiteral("tarvex-cmd"));
    sender.setArguments({QStringLiteral("--aviso"), summary, body});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    sender.setProcessEnvironment(environment);
    sender.setStandardOutputFile(QProcess::nullDevice());
    sender.setStandardErrorFile(QProcess::nullDevice());
    return sender.startDetached();
}

int sendAndWait(const QString& summary, const QString& body) {
    const QString address = sessionBusAddress();
    if (address.isEmpty())
        return 1;
    // A private connection under its own name, made to the address found, not to the default
    // session bus.
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("tarvex-aviso"));
    if (!bus.isConnected())
        return 1;
    QDBusInterface service(kService, kPath, kService, bus);
    // Urgency is sent as a byte, since the notification spec types it so; 2 is critical.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("tarvex")},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(2))}};
    // The arguments are: replaces-id 0 for a new notice, actions as key/label pairs, and a timeout
    // of -1, which leaves the display time to the server.
    const QDBusReply<uint> reply = service.call(
        QStringLiteral("Notify"), QStringLiteral("tarvex"), uint(0), QStringLiteral("tarvex"),
        summary, body, QStringList{kOpen, QStringLiteral("Abrir tarvex")}, hints, -1);
    if (!reply.isValid())
        return 1;
    ClickWatch watch(reply.value());
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), &watch,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), &watch,
                SLOT(closed(uint, uint)));
    // The wait ends on the first of three events: a click, a close, or this timer after kWaitSecs
    // seconds (3600 × 1000 ms). Each of them calls exit(0), which makes exec() return.
    QTimer::singleShot(kWaitSecs * 1000, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // The result is 0 whether the notice was clicked, closed or timed out; only the failures above
    // give 1.
    if (watch.clicked)
        openTarvex();
    return 0;
}

} // namespace DesktopNotice

#include "DesktopNotice.moc"
