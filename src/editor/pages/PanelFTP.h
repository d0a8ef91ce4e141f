#pragma once

#include "editor/model/EditorState.h"
#include "ftp/cFTP.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QFrame;
class QLineEdit;

namespace Ui {
class FrmFTP;
}

// The FTP settings panel of the definition editor: server, user and password, a connection
// to the server, a browser of its folders, and the folder the backups are sent to.
//
// Built into the editor's empty frame `FrmFTP`, which the editor places, shows and hides. The
// panel holds its fields (setValues() / values()) and tells the editor what happened through its
// signals: the editor's own controls are the editor's business. Every network step runs on a
// worker thread so that a slow or silent server never holds the window; while one runs the
// panel shows that it is busy and ignores another "Conectar" or double-click.
//
// A server whose certificate no authority of the system vouches for is put to the operator
// with the fingerprint of its key; a key the operator trusts is kept (FtpTrust) and from
// then on is the only one that server is accepted with, here and in the scheduled runs.
// The server written "sftp://host[:port]" is an SFTP server: its SSH host key is put to the
// operator the same way, and an empty password logs in with the user's own SSH key.
class PanelFTP : public QObject {
    Q_OBJECT
public:
    explicit PanelFTP(QFrame* frame);
    ~PanelFTP() override;

    // The session of the option "Servidor FTP": a fresh, unconnected one, passive and binary.
    // Work still under way on the earlier session is left to finish unseen.
    void newSession();
    // The panel's fields as they stand, and back.
    FtpFields values() const;
    void setValues(const FtpFields& values);
    // Shows the session's current folder and its entries (in the background).
    void LlenarListaFTP();

    // The editor's session; it outlives the editor. Empty until newSession() first runs.
    static std::shared_ptr<cFTP> session();

    bool isBusy() const { return busy_; }

signals:
    void busyChanged(bool busy);
    // "Conectar" logged in to the server as the user.
    void connected(const QString& server, const QString& user);
    // "Aceptar", with the fields as they stand.
    void accepted(const FtpFields& values);
    // "Cancelar".
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectToServer();
    // A refused connection; a certificate or SSH host key nobody trusted yet is put to the
    // operator (FtpTrustQuestion), otherwise the reason of the refusal is told.
    void notConnected(quint32 error, const QString& why, const cFTP::TlsInfo& tls);
    // A certificate past its end, accepted because its key is the trusted one, is still told.
    void warnIfExpired(const cFTP::TlsInfo& tls);
    void openChosenEntry();

    void listFolder(const std::function<void(cFTP&)>& before);
    void showListing(cFTP* session, const QString& folder);
    void runJob(const std::function<void(cFTP&)>& work, const std::function<void()>& done);
    void dropJob();
    void setBusy(bool busy);
    void saveSettings(const QString& server, const QString& user);

    QLineEdit* serverField() const;
    QLineEdit* userField() const;
    QLineEdit* passwordField() const;
    QLineEdit* folderField() const;

    QFrame* frame_; // the panel's own root
    Ui::FrmFTP* ui_;
    quint64 job_ = 0; // the step whose outcome is awaited; earlier ones are ignored
    bool busy_ = false;
};
