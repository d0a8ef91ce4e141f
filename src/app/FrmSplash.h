#pragma once

#include <QDialog>

class QTimer;
namespace Ui {
class FrmSplash;
}

// The splash window: shows the version for three seconds, then unloads itself.
class FrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit FrmSplash(QWidget* parent = nullptr);
    ~FrmSplash() override;

    static constexpr int kShowMs = 3000;
    static QString versionText();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::FrmSplash* ui;
    QTimer* timer_;
};
