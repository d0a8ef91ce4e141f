#pragma once

#include "catalogue/DefinitionSideFile.h"

// The one typed owner of a setting that a side file holds as one line (a row of SideFiles of
// the form Line): reads it, writes it, and copies it to another definition, as a settings value
// of its own. `parse` gives the value of any line (a line it cannot read gives the default);
// `format` the line of a value. What a definition without the file has is the value of the
// row's `fallback` line, and a value that reads back as that one is kept as no file.
template <typename T> class SideSetting {
public:
    using Parse = T (*)(const QString& line);
    using Format = QString (*)(const T& value);

    constexpr SideSetting(const DefinitionSideFile& file, Parse parse, Format format)
        : file_(&file), parse_(parse), format_(format) {}

    const DefinitionSideFile& file() const { return *file_; }
    T fallback() const { return parse_(QString(file_->fallback)); }

    T read(const QString& nombre) const { return parse_(file_->line(nombre)); }
    // The value that a file's bytes hold, as a folder listing reads them.
    T parse(const QByteArray& bytes) const { return parse_(file_->lineOf(bytes)); }

    bool write(const QString& nombre, const T& value, QString* error = nullptr) const {
        const QString line = format_(value);
        if (parse_(line.trimmed()) == fallback())
            return file_->remove(nombre, error);
        return file_->writeLines(nombre, {line}, error);
    }

    bool copy(const QString& from, const QString& to, QString* error = nullptr) const {
        return write(to, read(from), error);
    }

private:
    const DefinitionSideFile* file_;
    Parse parse_;
    Format format_;
};
