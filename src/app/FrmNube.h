#pragma once

#include <QDialog>
#include <QString>

class FrmBck;
class QLabel;
namespace Ui {
class FrmNube;
}

// The cloud folders dialog: where the Google Drive and Dropbox clients keep their local
// folders. Every confirmed choice is stored at once and handed to the main window, from where
// the editor takes it.
class FrmNube : public QDialog {
    Q_OBJECT
public:
    explicit FrmNube(FrmBck& main);
    ~FrmNube() override;

    // Asks for a folder; empty text when the operator cancels.
    QString SelCarpeta();
    // Writes the cloud folders file and sets the main window's values. A file that cannot be
    // written is reported and changes nothing; returns false then.
    bool GrabaNube(const QString& PathGDrive, const QString& PathDropbox);

    // The page each link label opens.
    static QString linkAddress(const QString& labelName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void configure(QLabel* path);

    FrmBck& main_;
    Ui::FrmNube* ui;
};
