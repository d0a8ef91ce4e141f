#pragma once

#include <QString>
#include <QStringList>

// Every message box, question, input box and file or folder choice of the program goes
// through the current operator, so that the same code runs with a window, from cron with no
// display, and under tests that script the answers.
class Operator {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    // YesNoDefaultNo: Yes and No, with No chosen by Enter, for a question whose Yes loses work
    // or trusts what cannot be checked; YesNoCancelDefaultNo likewise, with Cancel.
    enum class Buttons {
        Ok,
        OkCancel,
        AbortRetryIgnore,
        YesNoCancel,
        YesNo,
        RetryCancel,
        YesNoDefaultNo,
        YesNoCancelDefaultNo
    };
    // The answers keep the numbers the message boxes of the original platform return, because
    // callers such as MuestraError hand them on as they are (3 abort, 4 retry, 5 ignore).
    enum Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

    struct FileRequest {
        bool save = false;
        QString title;       // empty: the system's title
        QString initialDir;  // empty: the system's choice
        QString initialPath; // initial contents of the file-name box
        QStringList filters; // Qt filter strings, "Todos los Archivos (*.*) (*)"
        int filterIndex = 0; // zero-based
        QString defaultSuffix;
    };

    virtual ~Operator() = default;

    virtual int message(const QString& text, const QString& title, Icon icon, Buttons buttons) = 0;
    // Returns the text typed, or an empty text when the operator cancels, as an input box does.
    virtual QString askText(const QString& prompt, const QString& title,
                            const QString& initial) = 0;
    // Returns the chosen file's full path, or an empty text when cancelled.
    virtual QString chooseFile(const FileRequest& request) = 0;
    // Returns the chosen folder's path, or an empty text when cancelled.
    virtual QString chooseFolder(const QString& title) = 0;

    static Operator& current();
    // The operator is not owned; passing nullptr restores the standard-error operator.
    static void install(Operator* op);
    // current().message() from any thread. The operator belongs to the application's thread:
    // a worker's question is put to it there while the worker waits for the answer, so that
    // thread must not be waiting for that worker meanwhile.
    static int messageFromAnyThread(const QString& text, const QString& title, Icon icon,
                                    Buttons buttons);
};
