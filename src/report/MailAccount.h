#pragma once

#include <QString>

// The SMTP account the reports leave through. It lives in the per-user settings store,
// group "Mail", so that the password is not built into the program and a changed setting
// takes effect with the next report; the maker's account is the default.
struct MailAccount {
    QString server;
    int port = 25;
    QString user;
    QString password;
    QString sender; // the From address; the user name when empty

    // Read afresh from the settings store on every call.
    static MailAccount load();

    // Without a server or a user there is nothing to log in to.
    bool complete() const { return !server.trimmed().isEmpty() && !user.trimmed().isEmpty(); }
    QString fromAddress() const {
        return sender.trimmed().isEmpty() ? user.trimmed() : sender.trimmed();
    }
};
