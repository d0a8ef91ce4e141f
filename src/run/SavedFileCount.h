#pragma once

#include <QByteArray>

// How many files a run saved, read from what its commands printed: the files put into the
// archive when the run made one ("N archivo(s) añadido(s) a ARCHIVE", or a line "Adding ...
// OK" of an installed rar per file), otherwise the files copied ("N archivo(s) copiado(s)"
// of each XCOPY) and sent ("ftp: N bytes enviados." per file put), added up. The count the
// run log shows is what the run saved, not what happens to lie in the destination: old
// archives there, files in subfolders and a cloud folder written without its separator
// would each give another number. Each command's lines are read by the reader declared
// beside it (RarResultLines, XcopyResultLines, FtpResultLines).
int savedFileCount(const QByteArray& transcript);
