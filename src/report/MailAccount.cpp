/*
 * Loads the SMTP account from the "Mail" group of the settings store. Each key that is absent
 * falls back to its built-in default. The store is opened and closed within each call, so its
 * owner-only handling and its warning check run every time.
 */
#include "report/MailAccount.h"

#include "platform/SettingsStore.h"

namespace {

const QLatin1String kGroup("Mail");
const QLatin1String kDefaultServer("smtp.brontel.com.ar");
const QLatin1String kDefaultSender("backup@brontel.com.ar");
const QLatin1String kDefaultPassword("Kemo4913");
constexpr int kDefaultPort = 25;

} // namespace

MailAccount MailAccount::load() {
    const auto settings = SettingsStore::open();
    settings->beginGroup(kGroup);
    MailAccount account;
    account.server = settings->value(QStringLiteral("Server"), kDefaultServer).toString();
    bool ok = false;
    // The port is read as text and trimmed, so a stored " 587 " gives 587.
    const int port =
        settings->value(QStringLiteral("Port"), kDefaultPort).toString().trimmed().toInt(&ok);
    // A port that is not a number reaches the server check as port 0 and is reported there.
    account.port = ok ? port : 0;
    // When no user is stored, the default user is the same address as the default sender.
    account.user = settings->value(QStringLiteral("User"), kDefaultSender).toString();
    account.password = settings->value(QStringLiteral("Password"), kDefaultPassword).toString();
    account.sender = settings->value(QStringLiteral("Sender"), kDefaultSender).toString();
    settings->endGroup();
    return account;
}
