/*
 * Emulates a shared common-dialog object. Callers set its public properties, call a Show method,
 * then read the properties back together with Action, APIReturn and ExtendedError. The file
 * dialogs pass through the current operator and apply a buffer-length limit. Colour, font and
 * printer use Qt dialogs and copy the chosen values back only when the operator accepts.
 */
#include "util/clsCommonDialog.h"

#include "util/Operator.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace {

constexpr int32_t kBufferTooSmall = 0x3003; // the file dialogs' "buffer too small"

QColor fromColorRef(int32_t ref) {
    // Red sits in the low byte: 0x00FF0000 gives red 0, green 0 and blue 255.
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

int32_t toColorRef(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QWidget* owner(QObject* hdc) {
    // Null when hDC is unset or is not a widget, so the dialog then has no parent.
    return qobject_cast<QWidget*>(hdc);
}

// The patterns of the original platform ("*.*") mean every file; Qt says "*".
QString qtPattern(const QString& pattern) {
    // Patterns are separated by ';'. Empty pieces are dropped and the rest joined with spaces, so
    // "*.txt;*.*" becomes "*.txt *".
    QStringList parts = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : parts)
        if (p.trimmed() == QLatin1String("*.*"))
            p = QStringLiteral("*");
    return parts.join(QLatin1Char(' '));
}

} // namespace

clsCommonDialog& clsCommonDialog::instance() {
    static clsCommonDialog shared;
    return shared;
}

QStringList clsCommonDialog::BuildFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList pairs;
    // Descriptions and patterns alternate; an odd trailing piece without a pattern is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs.append(parts[i] + QStringLiteral(" (") + qtPattern(parts[i + 1]) + QLatin1Char(')'));
    return pairs;
}

QString clsCommonDialog::TrimAtNull(const QString& text) {
    // Everything from the first NUL on is dropped; a text without one is returned whole.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

void clsCommonDialog::ShowFileDialog(int kind) {
    apiReturn_ = 0;
    extendedError_ = 0;
    // Any kind other than open (1) or save (2) only clears the results.
    if (kind != 1 && kind != 2)
        return;
    // A MaxFileSize of zero or less means 255, and names of up to length minus one characters fit:
    // 254 by default.
    const int length = MaxFileSize > 0 ? MaxFileSize : 255;

    Operator::FileRequest request;
    request.save = kind == 2;
    request.title = DialogTitle;
    request.initialDir = InitDir;
    // The name box starts from the previous Filename, cut to what the buffer holds.
    request.initialPath = TrimAtNull(Filename).left(length - 1);
    request.filters = BuildFilter(Filter);
    // FilterIndex counts from 1; a value of 0 or less selects the first filter.
    request.filterIndex = FilterIndex > 0 ? FilterIndex - 1 : 0;
    request.defaultSuffix = DefaultExt;

    const QString chosen = Operator::current().chooseFile(request);
    // Cancelled reflects only this call, whatever CancelError says.
    Cancelled = false;
    if (chosen.isEmpty()) {
        Cancelled = true;
        return;
    }
    // With MaxFileSize 10, a 12-character name exceeds the 9 characters that fit, so it fails as
    // cancelled.
    if (chosen.size() > length - 1) {
        // The dialog cannot hand back a name longer than its buffer: it fails.
        extendedError_ = kBufferTooSmall;
        Cancelled = true;
        return;
    }
    apiReturn_ = 1;
    Filename = chosen;
    FileTitle = QFileInfo(chosen).fileName();
}

void clsCommonDialog::ShowColor() {
    action_ = 3;
    const QColor chosen = QColorDialog::getColor(fromColorRef(Color), owner(hDC));
    // An invalid colour means the dialog was cancelled; Color then keeps its previous value.
    apiReturn_ = chosen.isValid() ? 1 : 0;
    if (chosen.isValid())
        Color = toColorRef(chosen);
    else if (CancelError)
        Cancelled = true;
}

void clsCommonDialog::ShowFont() {
    action_ = 4;
    QFont initial(FontName);
    if (FontSize > 0)
        initial.setPointSize(FontSize);
    initial.setBold(FontBold);
    initial.setItalic(FontItalic);
    initial.setUnderline(FontUnderline);
    initial.setStrikeOut(FontStrikethru);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, owner(hDC));
    apiReturn_ = ok ? 1 : 0;
    if (!ok) {
        if (CancelError)
            throw CommonDialogCancelled();
        return;
    }
    FontName = font.family();
    FontSize = font.pointSize();
    FontBold = font.bold();
    FontItalic = font.italic();
    FontUnderline = font.underline();
    FontStrikethru = font.strikeOut();
}

void clsCommonDialog::ShowPrinter() {
    action_ = 5;
    QPrinter printer;
    printer.setCopyCount(Copies > 0 ? Copies : 1);
    printer.setFromTo(FromPage, ToPage);
    QPrintDialog dialog(&printer, owner(hDC));
    dialog.setMinMax(Min, Max);
    const bool ok = dialog.exec() == QDialog::Accepted;
    apiReturn_ = ok ? 1 : 0;
    if (!ok) {
        if (CancelError) {
            Cancelled = true;
            throw CommonDialogCancelled();
        }
        return;
    }
    FromPage = printer.fromPage();
    ToPage = printer.toPage();
    Min = dialog.minPage();
    Max = dialog.maxPage();
    Copies = printer.copyCount();
}

void clsCommonDialog::ShowHelp() {
    // WinHelp has no counterpart on this platform: the call is recorded and does nothing.
    action_ = 6;
    apiReturn_ = 0;
}
