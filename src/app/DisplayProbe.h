#pragma once

#include <QString>

// Whether the X display named by DISPLAY accepts connections. Qt ends the process with
// "Aborted" when its display cannot be reached (a server not yet started, or one that turns
// clients away); checking first lets the program say so and exit cleanly instead.
namespace DisplayProbe {
bool reachable(const QString& display);
}
