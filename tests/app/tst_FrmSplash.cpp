/*
 * Checks that the splash dialog has a fixed size, shows its motto in white italics and shows the
 * program version, and that it closes by itself by accepting once its timer runs out. The checks
 * on the running dialog are queued before exec(), so they run inside the dialog's own event loop
 * while it is on screen.
 */
#include "app/FrmSplash.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

class tst_FrmSplash : public QObject {
    Q_OBJECT
private slots:
    void showsVersionAndClosesByItself();
};

void tst_FrmSplash::showsVersionAndClosesByItself() {
    FrmSplash splash;
    // The dialog is fixed at 515 by 299 pixels, so any change to its layout shows up here.
    QCOMPARE(splash.size(), QSize(515, 299));
    auto* lema = splash.findChild<QLabel*>(QStringLiteral("lblLema"));
    QCOMPARE(lema->text(), QStringLiteral("La Solución al Resguardo de Información"));
    QVERIFY(lema->styleSheet().contains(QStringLiteral("italic")));
    QVERIFY(lema->styleSheet().contains(QStringLiteral("white")));

    QString version;
    // A zero-delay single shot only runs once exec() below has started its event loop, so the
    // labels and the timer are read while the splash is showing.
    QTimer::singleShot(0, &splash, [&] {
        version = splash.findChild<QLabel*>(QStringLiteral("lblVersion"))->text();
        auto* timer = splash.findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer && timer->isActive());
        // The timer must already be running when the dialog opens, and with the same interval the
        // class publishes.
        QCOMPARE(timer->interval(), FrmSplash::kShowMs);
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(splash.exec(), int(QDialog::Accepted));
    // exec() returns only when the timer has fired.
    QVERIFY(clock.elapsed() >= FrmSplash::kShowMs - 50);
    QCOMPARE(version, QStringLiteral("Versión %1.%2.%3")
                          .arg(TARVEX_VERSION_MAJOR)
                          .arg(TARVEX_VERSION_MINOR)
                          .arg(TARVEX_VERSION_PATCH));
    // Pins the published delay itself to three seconds, so the checks above cannot pass just
    // because both sides changed together.
    QCOMPARE(FrmSplash::kShowMs, 3000);
}

QTEST_MAIN(tst_FrmSplash)
#include "tst_FrmSplash.moc"
