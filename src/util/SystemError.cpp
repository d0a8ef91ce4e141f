/*
 * Turns an errno value into a short Spanish reason for the operator's messages. The common
 * file-system failures get fixed texts, and every other number gets the C library's own text in
 * the local encoding.
 */
#include "util/SystemError.h"

#include <cerrno>
#include <cstring>

QString SystemError::describe(int error) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("no existe");
    case EACCES:
    // Both refusals read the same to the operator.
    case EPERM:
        return QStringLiteral("permiso denegado");
    case ENOSPC:
        return QStringLiteral("no queda espacio en el disco");
    case EDQUOT:
        return QStringLiteral("se ha superado la cuota de disco");
    case EROFS:
        return QStringLiteral("el sistema de archivos es de solo lectura");
    case EIO:
        return QStringLiteral("error de entrada/salida");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo");
    case EISDIR:
        return QStringLiteral("es una carpeta");
    case ENOTDIR:
        return QStringLiteral("una parte de la ruta no es una carpeta");
    case EEXIST:
        return QStringLiteral("ya existe");
    case EMFILE:
    // The per-process limit and the system-wide limit get one text.
    case ENFILE:
        return QStringLiteral("demasiados archivos abiertos");
    case ELOOP:
        return QStringLiteral("demasiados enlaces simbólicos");
    case EFBIG:
        return QStringLiteral("el archivo es demasiado grande");
    case EBUSY:
        return QStringLiteral("el archivo está en uso");
    case EXDEV:
        return QStringLiteral("el destino está en otro sistema de archivos");
    default:
        // strerror's text is in the locale's encoding, which is why it goes through fromLocal8Bit.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}
