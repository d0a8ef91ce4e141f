#pragma once

#include <QString>

// The reason of a failed system call in the program's Spanish ("no queda espacio en el
// disco", "permiso denegado"...), from its errno; the system's own text for the rare rest.
namespace SystemError {
QString describe(int error);
}
