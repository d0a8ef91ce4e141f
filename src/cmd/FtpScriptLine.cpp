/*
 * Splits one command-file line once into its lower-cased verb, the text after it and that text cut
 * into words; the put helpers then answer from those words which local file is sent and under what
 * remote name.
 */
#include "cmd/FtpScriptLine.h"

#include "util/PathResolver.h"

#include <QFileInfo>

namespace {

// Double quotes only toggle grouping and are dropped, while `any` keeps a pair of empty quotes as
// a word, so `a "" b` yields three words: "a", "" and "b".
QStringList splitWords(const QString& text) {
    QStringList out;
    QString current;
    bool quoted = false;
    bool any = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (ch.isSpace() && !quoted) {
            if (any)
                out << current;
            current.clear();
            any = false;
        } else {
            current += ch;
            any = true;
        }
    }
    if (any)
        out << current;
    return out;
}

} // namespace

FtpScriptLine FtpScriptLine::parse(const QString& line) {
    FtpScriptLine parsed;
    parsed.text = line.trimmed();
    const QString command = parsed.text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    parsed.rest = parsed.text.mid(command.size()).trimmed();
    parsed.verb = command.toLower();
    parsed.words = splitWords(parsed.rest);
    return parsed;
}

bool FtpScriptLine::isPut() const {
    return verb == QLatin1String("put") || verb == QLatin1String("send");
}

QString FtpScriptLine::remoteName() const {
    // With a single word, the remote name is the last component of the local path.
    return words.size() > 1 ? words.at(1) : QFileInfo(PathResolver::native(localFile())).fileName();
}

QString FtpScriptLine::restUnquoted() const {
    if (rest.size() >= 2 && rest.startsWith(QLatin1Char('"')) && rest.endsWith(QLatin1Char('"')))
        return rest.mid(1, rest.size() - 2);
    return rest;
}
