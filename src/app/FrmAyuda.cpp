/*
 * Shows the bundled Markdown guide in a text view, with a contents tree built from its headings
 * and an incremental search over it. The constructor loads the guide, which marks the sections,
 * scales wide pictures and builds the finder, and then fills the tree from those sections. Each
 * tree item carries its section's anchor under kAnchorRole, read by the selection handler,
 * showSection and currentSection. Search state is hits_, a list of (start position, length) pairs,
 * and current_, the index of the shown hit: search rebuilds both, step moves current_, and
 * markHits turns them into highlights, the counter text and the button states.
 */
#include "app/FrmAyuda.h"

#include "app/FrmSplash.h"
#include "ui_FrmAyuda.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace {

const QUrl kGuide(QStringLiteral("qrc:/guia/guia.md"));
// fillContents stores each section's anchor in its item under this role; every lookup of an anchor
// from the tree reads it back from here.
constexpr int kAnchorRole = Qt::UserRole;
// Pictures wider than this are shown smaller, so the text beside the contents needs no
// sideways scrolling.
constexpr int kPictureWidth = 620;

} // namespace

FrmAyuda::FrmAyuda(QWidget* parent) : QDialog(parent), ui(new Ui::FrmAyuda) {
    Q_INIT_RESOURCE(tarvex);
    Q_INIT_RESOURCE(guia);
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Ayuda de tarvex - %1").arg(versionText()));
    ui->lblVersion->setText(QStringLiteral("tarvex, %1").arg(versionText()));
    ui->splAyuda->setSizes({390, 690});
    // loadGuide must come first, since fillContents builds the tree from the sections_ that
    // loadGuide fills.
    loadGuide();
    fillContents();

    connect(ui->treContenido, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) {
                // The item is null when the tree has no current item; the view then stays where it
                // is.
                if (item)
                    ui->txtGuia->scrollToAnchor(item->data(0, kAnchorRole).toString());
            });
    connect(ui->txtBuscar, &QLineEdit::textChanged, this, [this] { search(); });
    connect(ui->cmdSiguiente, &QPushButton::clicked, this, [this] { step(+1); });
    connect(ui->cmdAnterior, &QPushButton::clicked, this, [this] { step(-1); });
    connect(ui->cmdCerrar, &QPushButton::clicked, this, &QDialog::close);
    ui->txtBuscar->installEventFilter(this);
    // With current_ still -1 the starting point is the top of the view, and the counter and
    // buttons get their first state before any typing.
    search();
}

FrmAyuda::~FrmAyuda() {
    delete ui;
}

QString FrmAyuda::versionText() {
    return FrmSplash::versionText();
}

void FrmAyuda::loadGuide() {
    // Loading through the qrc URL lets picture names in the guide resolve relative to it.
    ui->txtGuia->setSource(kGuide, QTextDocument::MarkdownResource);
    sections_ = GuideOutline::mark(*ui->txtGuia->document());
    fitPictures();
    // The finder is built last, on the document as the outline marking and the picture scaling
    // left it.
    finder_ = std::make_unique<GuideSearch>(*ui->txtGuia->document());
}

void FrmAyuda::fillContents() {
    QTreeWidgetItem* parent = nullptr;
    for (const GuideOutline::Section& section : sections_) {
        // Levels 1 and 2 become top items and the new parent, and deeper levels hang under the
        // last such item. For levels 1, 3, 2, 3 that gives two top items with one child each; a
        // deep heading before any top one goes to the top level.
        auto* item = section.level > 2 && parent ? new QTreeWidgetItem(parent)
                                                 : new QTreeWidgetItem(ui->treContenido);
        item->setText(0, section.title);
        item->setToolTip(0, section.title);
        item->setData(0, kAnchorRole, section.anchor);
        if (section.level <= 2)
            parent = item;
    }
    ui->treContenido->expandAll();
}

void FrmAyuda::fitPictures() {
    QTextDocument* document = ui->txtGuia->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            // A picture named img/a.png resolves to qrc:/guia/img/a.png and is read from the
            // resource path :/guia/img/a.png.
            const QUrl url = kGuide.resolved(QUrl(picture.name()));
            const QImage image(QLatin1Char(':') + url.path());
            // Pictures that cannot be read, or that already fit, keep their natural size.
            if (image.isNull() || image.width() <= kPictureWidth)
                continue;
            picture.setWidth(kPictureWidth);
            // The height keeps the picture's proportions: 1240 by 800 becomes 620 by 400.
            picture.setHeight(qreal(image.height()) * kPictureWidth / image.width());
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position());
            // The cursor spans the whole fragment, so setCharFormat replaces the picture's format
            // with the scaled one.
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(picture);
        }
    }
}

bool FrmAyuda::showSection(const QString& anchor) {
    QTreeWidgetItemIterator it(ui->treContenido);
    for (; *it; ++it)
        if ((*it)->data(0, kAnchorRole).toString() == anchor)
            break;
    if (!*it)
        return false;
    // Setting the item that is already current emits no currentItemChanged, so the scroll is done
    // directly here.
    if (ui->treContenido->currentItem() == *it)
        ui->txtGuia->scrollToAnchor(anchor);
    else
        ui->treContenido->setCurrentItem(*it);
    return true;
}

QString FrmAyuda::currentSection() const {
    const QTreeWidgetItem* item = ui->treContenido->currentItem();
    return item ? item->data(0, kAnchorRole).toString() : QString();
}

bool FrmAyuda::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->txtBuscar && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            step(key->modifiers() & Qt::ShiftModifier ? -1 : +1);
            return true; // Enter searches; it never closes the window
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A new text marks its hits and shows the first one from where the reader is: the hit shown
// for the text typed so far, or else the top of the view. So typing a word letter by letter
// never skips its first place.
void FrmAyuda::search() {
    // The old hit's position is read before hits_ is replaced. With hits at 10, 50 and 90 and from
    // at 40, the hit at 50 is shown; with from at 95 no hit lies ahead and the search wraps to the
    // first.
    const int from = current_ >= 0 ? hits_[current_].first : topOfView();
    hits_ = finder_->find(ui->txtBuscar->text());
    // An empty result leaves current_ at -1, which markHits and the next search read as no hit
    // shown.
    current_ = -1;
    if (!hits_.isEmpty()) {
        current_ = 0;
        while (current_ < hits_.size() && hits_[current_].first < from)
            ++current_;
        if (current_ == hits_.size())
            current_ = 0;
    }
    markHits();
}

int FrmAyuda::topOfView() const {
    const QTextDocument* document = ui->txtGuia->document();
    const int top = ui->txtGuia->verticalScrollBar()->value();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (document->documentLayout()->blockBoundingRect(block).bottom() > top)
            return block.position();
    return 0;
}

void FrmAyuda::step(int direction) {
    if (hits_.isEmpty())
        return;
    // Adding the size keeps the left operand non-negative, so stepping back wraps: with 3 hits, (0
    // - 1 + 3) % 3 gives 2.
    current_ = (current_ + direction + int(hits_.size())) % int(hits_.size());
    markHits();
}

void FrmAyuda::markHits() {
    // Text of only spaces counts as no search, so the counter is cleared instead of reporting no
    // hits.
    const bool searching = !ui->txtBuscar->text().trimmed().isEmpty();
    ui->cmdSiguiente->setEnabled(!hits_.isEmpty());
    ui->cmdAnterior->setEnabled(!hits_.isEmpty());
    if (!searching)
        ui->lblCoincidencias->clear();
    else if (hits_.isEmpty())
        ui->lblCoincidencias->setText(QStringLiteral("No se encontró en la guía"));
    else
        ui->lblCoincidencias->setText(
            QStringLiteral("Coincidencia %1 de %2").arg(current_ + 1).arg(hits_.size()));

    QList<QTextEdit::ExtraSelection> marks;
    QTextCursor shown;
    for (int i = 0; i < hits_.size(); ++i) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(ui->txtGuia->document());
        mark.cursor.setPosition(hits_[i].first);
        mark.cursor.setPosition(hits_[i].first + hits_[i].second, QTextCursor::KeepAnchor);
        mark.format.setBackground(i == current_ ? QColor(255, 150, 50) : QColor(255, 235, 110));
        // The foreground is set to black so marked text does not take the palette's text colour.
        mark.format.setForeground(Qt::black);
        if (i == current_)
            shown = mark.cursor;
        marks.append(mark);
    }
    ui->txtGuia->setExtraSelections(marks);
    // Moving the text cursor to the current hit and ensuring it is visible scrolls the view to it;
    // with no current hit the view stays.
    if (!shown.isNull()) {
        ui->txtGuia->setTextCursor(shown);
        ui->txtGuia->ensureCursorVisible();
    }
}
