#pragma once

#include "catalogue/DefinitionListing.h"
#include "health/RunAttention.h"

#include "cli/Verb.h"

#include <QString>

// "tarvex-cmd --lista": the catalogue as the main list shows it, for machines without a
// display and for scripts. One line per definition, in the list's order, with five fields
// separated by tabs: name, destination, last run, status, and the reasons it needs attention
// (empty when none; several are joined by "; "), judged as the list judges them.
class CatalogueList {
public:
    // Prints the catalogue on standard output; 0, or 1 when Datos cannot be read.
    static int run();
    // The call "tarvex-cmd" takes for it, and its help.
    static Verb verb();
    // One line, without its line end. Tabs and line breaks inside a field become spaces.
    static QString line(const DefinitionListing::Row& row, const RunAttention& attention);
};
