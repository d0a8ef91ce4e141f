#pragma once

#include "cli/Verb.h"

#include <QList>

// Every verb of tarvex-cmd, in the order the help lists them. A new verb is one entry here and
// a file of its own.
namespace Verbs {
const QList<Verb>& all();
// The verb that takes these arguments, or nullptr when none does (a wrong call).
const Verb* find(const QStringList& args);
} // namespace Verbs
