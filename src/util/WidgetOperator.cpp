/*
 * Implements the operator with Qt's modal dialogs. message maps the program's icon and button sets
 * onto a QMessageBox, then maps the pressed button back to the operator's answer codes. askText,
 * chooseFile and chooseFolder wrap QInputDialog and QFileDialog. Every dialog is parented to the
 * active window, if there is one, and a cancellation comes back as an empty text or as Cancel.
 */
#include "util/WidgetOperator.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon toIcon(Operator::Icon icon) {
    switch (icon) {
    case Operator::Icon::Information:
        return QMessageBox::Information;
    case Operator::Icon::Warning:
        return QMessageBox::Warning;
    case Operator::Icon::Critical:
        return QMessageBox::Critical;
    case Operator::Icon::Question:
        return QMessageBox::Question;
    case Operator::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toButtons(Operator::Buttons buttons) {
    switch (buttons) {
    case Operator::Buttons::Ok:
        return QMessageBox::Ok;
    case Operator::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Operator::Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Operator::Buttons::YesNoCancel:
    // The default-No variants share their button set; message sets their default and escape
    // buttons.
    case Operator::Buttons::YesNoCancelDefaultNo:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Operator::Buttons::YesNo:
    case Operator::Buttons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Operator::Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

int toAnswer(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return Operator::Ok;
    case QMessageBox::Abort:
        return Operator::Abort;
    case QMessageBox::Retry:
        return Operator::Retry;
    case QMessageBox::Ignore:
        return Operator::Ignore;
    case QMessageBox::Yes:
        return Operator::Yes;
    case QMessageBox::No:
        return Operator::No;
    // Any other return of exec, such as a closed box, reads as Cancel.
    default:
        return Operator::Cancel;
    }
}

QWidget* parentWindow() {
    // May be null when no window is active; the dialogs are then top-level.
    return QApplication::activeWindow();
}

} // namespace

int WidgetOperator::message(const QString& text, const QString& title, Icon icon, Buttons buttons) {
    // A box without a title of its own would show the settings' application name.
    QMessageBox box(toIcon(icon), title.isEmpty() ? QStringLiteral("tarvex") : title, text,
                    toButtons(buttons), parentWindow());
    // Enter picks No on both default-No sets. Escape gives No where the box has no Cancel, and
    // Cancel where it has one.
    if (buttons == Buttons::YesNoDefaultNo) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else if (buttons == Buttons::YesNoCancelDefaultNo) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    return toAnswer(box.exec());
}

QString WidgetOperator::askText(const QString& prompt, const QString& title,
                                const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), title, prompt, QLineEdit::Normal, initial, &ok);
    // A cancelled box gives a null text even when its field held something.
    return ok ? text : QString();
}

QString WidgetOperator::chooseFile(const FileRequest& request) {
    QFileDialog dialog(parentWindow(), request.title, request.initialDir);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filters.isEmpty()) {
        dialog.setNameFilters(request.filters);
        // A filterIndex out of range falls back to the first filter through value's default
        // argument.
        dialog.selectNameFilter(
            request.filters.value(request.filterIndex, request.filters.first()));
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // initialPath preselects a name in the box, such as the previous file.
    if (!request.initialPath.isEmpty())
        dialog.selectFile(request.initialPath);
    // A dialog accepted with nothing selected still counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString WidgetOperator::chooseFolder(const QString& title) {
    // Returns an empty text on cancel, as the other choosers do.
    return QFileDialog::getExistingDirectory(parentWindow(), title);
}
