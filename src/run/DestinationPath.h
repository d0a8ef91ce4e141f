#pragma once

#include <QString>

// Where a destination really lies: a folder reached through a symbolic link (the link itself,
// or any folder on its way) is written to on the file system of the link's target, so that is
// what a mount check must judge, not the path as typed.
namespace DestinationPath {

// `path` (absolute) with every symbolic link on its way replaced by what it points at, as far
// as the path exists: a link whose target is missing (a folder on a disk that is not plugged
// in) is still followed by its text, and what lies past the last existing entry is kept as
// given. Names are matched without regard to case, as every open matches them. A loop of
// links ends the following where it starts. The result is clean, "/" separated.
QString followed(const QString& path);

} // namespace DestinationPath
