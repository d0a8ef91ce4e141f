#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QTextDocument;

// Finds a text in the guide as a reader means it: without regard to case or accents, so
// "periodicidad" finds "Periodicidad" and "dias" finds "días". A hit never spans paragraphs.
class GuideSearch {
public:
    // Reads the document's text once; the document must not change afterwards.
    explicit GuideSearch(const QTextDocument& document);

    // The start and length, as document positions, of every place the text appears, in order.
    QList<QPair<int, int>> find(const QString& text) const;

    // One character as a search compares it: lower case, without its accent.
    static QChar fold(QChar c);

private:
    struct Paragraph {
        int position;
        QString folded; // one character for each of the paragraph's, so offsets carry over
    };
    QList<Paragraph> paragraphs_;
};
