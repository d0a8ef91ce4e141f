#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class FrmAyuda;
class QWidget;

// F1 in any window of the program opens the help window at the section of what is in use: the
// window, or the tab or panel of it the operator last clicked in or moved the focus to (the
// table in ContextHelp.cpp says which opens which). One help window at a time: opening it
// again moves it to the new section; opened over a modal window it belongs to that window, so
// it can be read and used while that window waits.
class ContextHelp : public QObject {
    Q_OBJECT
public:
    // Watches the keys and clicks of the whole program; once is enough, more changes nothing.
    static void install();
    // The help window at the section of `from`'s window and what is in use there.
    static FrmAyuda* open(QWidget* from);
    // The help window now open, or null.
    static FrmAyuda* shown();
    // The anchor of the section for a window and the widget in use inside it (may be null).
    static QString sectionFor(const QWidget* window, const QWidget* inUse);
    // Every section the table names, for checking that the guide has them.
    static QStringList sectionsNamed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    QPointer<QWidget> touched_; // the widget last clicked in or given the focus
};
