#pragma once

#include "editor/FrmBckNew.h"
#include "support/FakeCrontab.h"
#include "support/TestHome.h"
#include "util/ControlArray.h"
#include "util/FormUtilidades.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

// Reaches the editor's controls as the tests of a person at the screen would: by name, the
// array members by DataField or Index.
namespace EditorDriver {

template <typename T = QWidget> T* named(QWidget* editor, const char* name) {
    return editor->findChild<T*>(QLatin1String(name));
}

// A list of texts written as literals.
inline QStringList texts(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* s : list)
        out << QString::fromUtf8(s);
    return out;
}

inline QWidget* member(QWidget* editor, const char* array, const QString& dataField) {
    const QString name = QLatin1String(array);
    return ControlArray::member(editor, name,
                                IndiceCampo(dataField, ControlArray::members(editor, name)));
}

inline QLineEdit* field(QWidget* editor, const char* dataField) {
    return qobject_cast<QLineEdit*>(member(editor, "txtfields", QLatin1String(dataField)));
}

inline QAbstractButton* dia(QWidget* editor, const char* dataField) {
    return qobject_cast<QAbstractButton*>(member(editor, "ChkDia", QLatin1String(dataField)));
}

inline QAbstractButton* opt(QWidget* editor, int index) {
    return qobject_cast<QAbstractButton*>(
        ControlArray::member(editor, QStringLiteral("OptTipoAuto"), index));
}

inline QAbstractButton* button(QWidget* editor, const char* name) {
    return named<QAbstractButton>(editor, name);
}

// A mouse click on the control: on the box or circle of an option, in the middle of a button.
// A disabled control ignores it.
inline void click(QAbstractButton* b) {
    QVERIFY(b);
    const bool option = b->inherits("QCheckBox") || b->inherits("QRadioButton");
    QTest::mouseClick(b, Qt::LeftButton, {},
                      option ? QPoint(6, b->height() / 2) : b->rect().center());
}

inline void type(QLineEdit* edit, const QString& text) {
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The row of a list showing `name` (exact, case-sensitive), as a person finds it by eye.
inline QModelIndex rowNamed(QAbstractItemView* view, const QString& name) {
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1,
                             Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

inline void clickRow(QAbstractItemView* view, const QString& name) {
    const QModelIndex index = rowNamed(view, name);
    QVERIFY2(index.isValid(), qPrintable(name));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

inline void doubleClickRow(QAbstractItemView* view, const QString& name) {
    const QModelIndex index = rowNamed(view, name);
    QVERIFY2(index.isValid(), qPrintable(name));
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Runs `act` on the editor once it is up as a modal window; the caller then opens it.
// Gives up after a few seconds, so that it never acts on a later test's window.
inline void whenEditorOpens(const std::function<void(FrmBckNew*)>& act, int tries = 500) {
    QTimer::singleShot(10, [act, tries] {
        auto* editor = qobject_cast<FrmBckNew*>(QApplication::activeModalWidget());
        if (editor)
            act(editor);
        else if (tries > 0)
            whenEditorOpens(act, tries - 1);
    });
}

// Points the task registration at a crontab of the test's own.
inline void useFakeCrontab(TestHome& home) {
    FakeCrontab::use(home);
}

} // namespace EditorDriver
