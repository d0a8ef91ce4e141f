#pragma once

#include <QString>

// What "tarvex-cmd --help" prints: every option of tarvex-cmd, in Spanish, and the usage line
// a wrong call gets on standard error.
namespace CommandLineHelp {
QString text();
QString usage();
} // namespace CommandLineHelp
