#pragma once

#include <QString>

// What "tarvex-cmd --help" prints and the usage line a wrong call gets on standard error, both
// built from the verbs' own synopses and descriptions (Verbs), so no verb is left out.
namespace CommandLineHelp {
QString text();
QString usage();
} // namespace CommandLineHelp
