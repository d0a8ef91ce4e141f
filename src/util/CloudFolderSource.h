#pragma once

#include <QString>

#include <functional>

// The cloud clients' local folders as the main window holds them (its RutaGDrive and
// RutaDropBox). The editor reads them at the moment of a click, so a folder chosen in the
// cloud folders dialog counts at once; the main window installs the reader, so the editor
// needs nothing of the main window. With no reader installed both folders are empty.
namespace CloudFolderSource {

enum class Service { GoogleDrive, Dropbox };

void install(std::function<QString(Service)> reader);
QString read(Service service);

} // namespace CloudFolderSource
