#pragma once

#include <QString>
#include <QStringList>

// One line of an ftp.exe command file, split once: carrying the file out and looking back
// over it after a failure (which local files never reached the server) read the same
// command and the same words.
struct FtpScriptLine {
    QString text;      // the line without its surrounding blanks
    QString verb;      // the command word, in lower case
    QString rest;      // what follows the command word, without its surrounding blanks
    QStringList words; // `rest` split: blanks separate words, double quotes group them

    static FtpScriptLine parse(const QString& line);

    // "put", or its other name "send".
    bool isPut() const;
    // For a put line: the local file as written, empty when the line names none.
    QString localFile() const { return words.value(0); }
    // For a put line: the name on the server, the second word or else the local file's name.
    QString remoteName() const;
    // `rest` without the double quotes around it: a remote folder may hold spaces.
    QString restUnquoted() const;
};
