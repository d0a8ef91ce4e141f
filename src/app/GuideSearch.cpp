/*
 * Keeps a folded copy of each paragraph of the guide beside the paragraph's document position, and
 * searches a folded query against those copies. Folding maps one character to one character, so an
 * offset found in a folded paragraph plus the paragraph's position is the hit's place in the
 * document.
 */
#include "app/GuideSearch.h"

#include <QTextBlock>
#include <QTextDocument>

GuideSearch::GuideSearch(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString folded = block.text();
        for (QChar& c : folded)
            c = fold(c);
        paragraphs_.append({block.position(), folded});
    }
}

QList<QPair<int, int>> GuideSearch::find(const QString& text) const {
    QString wanted = text.trimmed();
    for (QChar& c : wanted)
        c = fold(c);
    QList<QPair<int, int>> hits;
    if (wanted.isEmpty())
        return hits;
    // The search resumes just past each hit, so hits never overlap: "aa" in "aaa" gives one hit at
    // offset 0, not two.
    for (const Paragraph& paragraph : paragraphs_)
        for (qsizetype at = paragraph.folded.indexOf(wanted); at >= 0;
             at = paragraph.folded.indexOf(wanted, at + wanted.size()))
            hits.append({paragraph.position + int(at), int(wanted.size())});
    return hits;
}

QChar GuideSearch::fold(QChar c) {
    // ASCII characters only need lower-casing; the Unicode decomposition is kept for the rest.
    if (c.unicode() < 0x80)
        return c.toLower();
    // The first character of the canonical decomposition is the letter without its accent.
    const QString bare = QString(c).normalized(QString::NormalizationForm_D);
    // For example, "Í" decomposes into "I" plus a combining accent, so it folds to "i". A
    // character with no decomposition comes back as itself, lower-cased.
    return (bare.isEmpty() ? c : bare.front()).toLower();
}
