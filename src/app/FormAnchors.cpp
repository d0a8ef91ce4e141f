/*
 * Keeps controls anchored to a form's edges as the form grows. The constructor makes the form's
 * designed size its minimum and filters its events. anchor stores each control's designed geometry
 * with its edges, and every resize of the form has place recompute all anchored controls from
 * those stored rectangles.
 */
#include "app/FormAnchors.h"

#include <QEvent>
#include <QWidget>

FormAnchors::FormAnchors(QWidget* form) : QObject(form), form_(form), designed_(form->size()) {
    form->setMinimumSize(designed_);
    form->installEventFilter(this);
}

void FormAnchors::anchor(QWidget* control, Edges edges) {
    controls_.insert(control, {control->geometry(), edges});
}

bool FormAnchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

namespace {

// One axis of a control: where it starts and how long it is, given the room gained.
void spread(int* start, int* length, bool first, bool second, int gained) {
    // Anchored to both edges the control stretches by the gain; to the far edge only, it moves;
    // otherwise it stays as designed.
    if (first && second)
        *length += gained;
    else if (second)
        *start += gained;
}

} // namespace

void FormAnchors::place() {
    // Growth is measured from the designed size and clamped at zero, so a form 100 pixels wider
    // moves a Right-only control 100 pixels right, however many resizes came before.
    const int wider = qMax(0, form_->width() - designed_.width());
    const int taller = qMax(0, form_->height() - designed_.height());
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        const QRect& r = it->designed;
        int x = r.x(), y = r.y(), w = r.width(), h = r.height();
        spread(&x, &w, it->edges.testFlag(Left), it->edges.testFlag(Right), wider);
        spread(&y, &h, it->edges.testFlag(Top), it->edges.testFlag(Bottom), taller);
        it.key()->setGeometry(x, y, w, h);
    }
}
