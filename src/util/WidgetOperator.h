#pragma once

#include "util/Operator.h"

class QWidget;

// The operator on screen: message boxes, input boxes and file dialogs of Qt, each modal
// above the active window.
class WidgetOperator : public Operator {
public:
    int message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    QString askText(const QString& prompt, const QString& title, const QString& initial) override;
    QString chooseFile(const FileRequest& request) override;
    QString chooseFolder(const QString& title) override;
};
