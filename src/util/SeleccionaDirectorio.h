#pragma once

#include <QString>

class QWidget;

// The folder browser: the chosen folder without a trailing separator (the root keeps its
// own), or an empty text when the operator cancels.
QString SeleccionaDirectorio(QWidget* owner = nullptr);
