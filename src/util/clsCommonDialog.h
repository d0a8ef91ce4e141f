#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

class QObject;

// Raised by ShowFont and ShowPrinter when the operator cancels with CancelError set.
struct CommonDialogCancelled : std::runtime_error {
    CommonDialogCancelled() : std::runtime_error("Cancelado") {}
    int number() const { return 2001; }
};

// The common dialogs, shared by the whole program: its properties keep their values from one
// call to the next, so the next open dialog starts from the previous Filename. The file
// dialogs go through the operator; colour, font and printer use Qt's own dialogs.
class clsCommonDialog {
public:
    static clsCommonDialog& instance();

    QString Filter;
    QString Filename;
    int16_t FilterIndex = 0;
    bool CancelError = false;
    int32_t Color = 0; // 0x00BBGGRR
    int32_t Copies = 0;
    QString DefaultExt;
    QString DialogTitle;
    int32_t Flags = 0;
    bool FontBold = false;
    bool FontItalic = false;
    QString FontName;
    int32_t FontSize = 0;
    bool FontStrikethru = false;
    bool FontUnderline = false;
    int32_t FromPage = 0;
    int32_t ToPage = 0;
    QObject* hDC = nullptr; // owner window; none when not set
    int32_t HelpCommand = 0;
    QString HelpContext;
    QString HelpFile;
    QString HelpKey;
    QString InitDir;
    int32_t Max = 0;
    int32_t Min = 0;
    int32_t MaxFileSize = 0;
    QObject* Object = nullptr;
    QString FileTitle;
    bool Cancelled = false;

    int16_t Action() const { return action_; }
    int32_t APIReturn() const { return apiReturn_; }
    int32_t ExtendedError() const { return extendedError_; }

    void ShowColor();
    void ShowFont();
    void ShowHelp();
    void ShowOpen() { ShowFileDialog(1); }
    void ShowPrinter();
    void ShowSave() { ShowFileDialog(2); }

    // The filter as the pairs it offers: "A (*.*)|*.*" gives {"A (*.*) (*)"} for Qt.
    static QStringList BuildFilter(const QString& filter);
    static QString TrimAtNull(const QString& text);

private:
    void ShowFileDialog(int kind);

    int16_t action_ = 0;
    int32_t apiReturn_ = 0;
    int32_t extendedError_ = 0;
};
