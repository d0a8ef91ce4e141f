#pragma once

#include <QString>

class QWidget;

// The zero-based position of the entry of a list control (list view, list box, combo box)
// whose whole text equals sTexto without regard to case, or -1. Any other control gives -1.
int ActualizarListaNew(const QString& sTexto, QWidget* cList);
