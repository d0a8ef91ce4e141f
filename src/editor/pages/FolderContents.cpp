#include "editor/pages/FolderContents.h"

#include <QFile>

#include <algorithm>
#include <filesystem>

namespace {

void sortByName(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace

FolderContents FolderContents::read(const QString& path) {
    namespace fs = std::filesystem;
    FolderContents contents;
    contents.path = path;
    std::error_code error;
    // The entry type comes from the directory itself where the file system gives it, so a
    // folder of many thousand files costs no stat per file; links are followed.
    fs::directory_iterator it(fs::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return contents;
    contents.readable = true;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        const QString name = QFile::decodeName(it->path().filename().c_str());
        std::error_code typeError;
        if (it->is_directory(typeError))
            contents.folders.append(name);
        else if (it->is_regular_file(typeError))
            contents.files.append(name);
    }
    sortByName(contents.folders);
    sortByName(contents.files);
    return contents;
}
