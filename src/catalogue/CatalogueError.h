#pragma once

#include <QString>

#include <stdexcept>

// A definition file that cannot be opened: the failure reaches the caller, which decides
// what to show.
class CatalogueError : public std::runtime_error {
public:
    explicit CatalogueError(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString& description() const { return description_; }

private:
    QString description_;
};
