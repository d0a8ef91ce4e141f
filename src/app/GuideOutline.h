#pragma once

#include <QList>
#include <QString>

class QTextDocument;

// The sections of the user's guide, read from the headings of its rendered document: each with
// its title, its level (2 for a section, 3 for a part of one) and its anchor. The anchor is the
// one GitHub gives the same heading in the README (lower case, spaces as "-", punctuation
// dropped), so a link written for the README reaches the same place in the help window.
class GuideOutline {
public:
    struct Section {
        QString title;
        QString anchor;
        int level = 0;
        int position = 0; // where the heading starts in the document
    };

    // Reads the headings and names each heading's text with its anchor, so the browser can
    // scroll to it and follow links to it.
    static QList<Section> mark(QTextDocument& document);
    static QString anchorOf(const QString& title);
};
