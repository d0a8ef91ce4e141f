#pragma once

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// Lets a form drawn at fixed positions grow: each anchored control keeps its designed distance
// from the edges it is anchored to, so at the designed size every control is exactly where it
// was drawn, and a larger window gives its room to the controls anchored to both opposite
// edges. The form cannot be made smaller than its designed size, so nothing is ever hidden.
class FormAnchors : public QObject {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Edges, Edge)

    // Takes the form's present size as the designed one, and as its smallest.
    explicit FormAnchors(QWidget* form);

    // Anchors a control of the form at its present (designed) geometry. A control anchored
    // to neither of two opposite edges keeps its place on that axis.
    void anchor(QWidget* control, Edges edges);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchored {
        QRect designed;
        Edges edges;
    };
    void place();

    QWidget* form_;
    QSize designed_;
    QHash<QWidget*, Anchored> controls_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FormAnchors::Edges)
