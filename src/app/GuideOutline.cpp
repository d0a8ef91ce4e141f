/*
 * Finds the heading blocks of a rendered guide document and records each one's trimmed title,
 * level, start position and an anchor built from its title. It also names the heading's text with
 * that anchor inside the document itself, so the same anchor can be scrolled to and linked.
 */
#include "app/GuideOutline.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

QList<GuideOutline::Section> GuideOutline::mark(QTextDocument& document) {
    QList<Section> sections;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // Blocks with no heading level (zero or below) and headings whose text is only blanks get
        // no section and no anchor.
        if (level <= 0 || block.text().trimmed().isEmpty())
            continue;
        Section section{block.text().trimmed(), anchorOf(block.text()), level, block.position()};
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat named;
        named.setAnchor(true);
        named.setAnchorNames({section.anchor});
        // Merging, rather than setting, keeps the heading's own font and size and only adds the
        // anchor name over the whole block.
        cursor.mergeCharFormat(named);
        sections.append(section);
    }
    return sections;
}

// Lower-cases the trimmed title, keeps letters (accented ones too), digits, "-" and "_", turns
// each space into "-" and drops everything else. For example, "Días y horas (2)" becomes
// "días-y-horas-2"; a tab is dropped rather than turned into "-".
QString GuideOutline::anchorOf(const QString& title) {
    QString anchor;
    for (const QChar c : title.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
        else if (c == QLatin1Char(' '))
            anchor += QLatin1Char('-');
    }
    return anchor;
}
