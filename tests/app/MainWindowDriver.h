#pragma once

#include "app/FrmBck.h"
#include "app/Startup.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

// Drives the main window as a person does: clicks on the list's entries, on the toolbar's
// buttons, and on the pop-up menu's items.
namespace MainWindowDriver {

// The window as the program opens it: the list filled, shown on screen.
inline void open(FrmBck& window) {
    Startup::loadTranslations();
    window.InicializaPantalla();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

inline QTreeWidgetItem* entry(FrmBck& window, const QString& nombre) {
    const QList<QTreeWidgetItem*> found =
        window.list()->findItems(nombre, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    return found.isEmpty() ? nullptr : found.first();
}

inline QStringList names(FrmBck& window) {
    QStringList out;
    for (int i = 0; i < window.list()->topLevelItemCount(); ++i)
        out << window.list()->topLevelItem(i)->text(0);
    return out;
}

inline QPoint centreOf(FrmBck& window, const QString& nombre) {
    QTreeWidgetItem* item = entry(window, nombre);
    return item ? window.list()->visualItemRect(item).center() : QPoint();
}

// A left click on the entry, which selects it.
inline void select(FrmBck& window, const QString& nombre) {
    QTest::mouseClick(window.list()->viewport(), Qt::LeftButton, {}, centreOf(window, nombre));
}

// A click on the toolbar button at a position (1 to 12).
inline void clickToolbar(FrmBck& window, int position) {
    QAction* action = window.toolbarAction(position);
    QWidget* button = action ? window.toolbar()->widgetForAction(action) : nullptr;
    QVERIFY2(button, "no toolbar button at that position");
    QTest::mouseClick(button, Qt::LeftButton);
}

// Once the pop-up menu shows, clicks the item of that object name, or dismisses the menu when
// `item` is empty. Tells afterwards whether a menu showed and which items it held.
class PopupChooser : public QObject {
public:
    explicit PopupChooser(const QString& item) : item_(item) {
        QTimer::singleShot(0, this, [this] { choose(); });
    }
    bool shown = false;
    QStringList items; // object names, separators as "-"

private:
    void choose() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        QAction* target = nullptr;
        for (QAction* action : menu->actions()) {
            items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
            if (!item_.isEmpty() && action->objectName() == item_)
                target = action;
        }
        if (target)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(target).center());
        else
            QTest::keyClick(menu, Qt::Key_Escape);
    }
    QString item_;
};

// A mouse button pressed on the list at the entry (or at `at` when no entry is named).
inline void press(FrmBck& window, Qt::MouseButton button, const QPoint& at) {
    QTest::mousePress(window.list()->viewport(), button, {}, at);
    QTest::mouseRelease(window.list()->viewport(), button, {}, at);
    QCoreApplication::processEvents();
}

} // namespace MainWindowDriver

// Stands in for the desktop's handler of a URL scheme: records each address it is asked to
// open, so no browser or viewer is started.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};
