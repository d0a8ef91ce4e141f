/*
 * Helpers the report tests call before the mail code runs. writeHeader writes a definition's
 * _CAB.txt in Datos, each line quoted, passed through Ansi::encode and ended by CRLF, with the
 * mail report turned on. pointMailAt and setMail write Mail settings and sync them, so the next
 * SettingsStore::open reads the new values. startWithoutDisplay starts the tarvex binary with
 * every display variable removed.
 */
#pragma once

#include "platform/SettingsStore.h"
#include "support/SmtpServer.h"
#include "support/TestHome.h"
#include "util/Ansi.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the report tests share: a definition header written as the editor writes it, and
// the Mail settings pointed at a test server.
namespace ReportFixture {

inline void writeHeader(const TestHome& home, const QString& fileName, const QString& nombre,
                        const QString& cuenta) {
    const QStringList lines{QStringLiteral("NOMBRE:") + nombre, QStringLiteral("TIPOCOPIA:CR"),
                            QStringLiteral("DESTINO:/tmp/destino/"),
                            QStringLiteral("CUENTAEMAIL:") + cuenta,
                            QStringLiteral("MAILINFORME:SI")};
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += '"' + Ansi::encode(l) + "\"\r\n";
    home.write(QStringLiteral("Datos/") + fileName + QStringLiteral("_CAB.txt"), bytes);
}

// A null user or password, the default, takes the server's own credentials, while an empty but
// non-null string is stored as given.
inline void pointMailAt(const SmtpServer& server, const QString& password = QString(),
                        const QString& user = QString()) {
    const auto s = SettingsStore::open();
    s->beginGroup(QStringLiteral("Mail"));
    s->setValue(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    s->setValue(QStringLiteral("Port"), QString::number(server.port()));
    s->setValue(QStringLiteral("User"), user.isNull() ? server.options().user : user);
    s->setValue(QStringLiteral("Password"),
                password.isNull() ? server.options().password : password);
    s->setValue(QStringLiteral("Sender"), QStringLiteral("backup@prueba.test"));
    s->endGroup();
    // Syncing writes the values to disk before the code under test opens the store.
    s->sync();
}

inline void setMail(const QString& key, const QString& value) {
    const auto s = SettingsStore::open();
    s->setValue(QStringLiteral("Mail/") + key, value);
    s->sync();
}

// Starts the program as cron does: with no display at all.
inline void startWithoutDisplay(QProcess& program, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is removed too, so no platform is forced on the program from the
    // environment.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    program.start(qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex"),
                  arguments);
}

} // namespace ReportFixture
