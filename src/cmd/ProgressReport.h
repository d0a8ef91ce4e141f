#pragma once

#include <QString>

// The side channel on which the commands of a script run from the window tell how far they
// are, and through which the window's "Detener" reaches them. The window names a file in the
// environment (kVariable); each report is one line appended to it with a single write, so
// commands working on several threads never mix their lines:
//   S COMMAND        a line of the script starts that command
//   F BYTES NAME     the command takes up the file NAME of BYTES
// Without that variable (a run from cron, a script run by hand) nothing is written.
//
// "Detener" arrives as SIGTERM: from then on file() answers false, the commands leave what
// they were about to write unwritten as on any failure, and the interpreter runs no further
// line.
namespace ProgressReport {

inline constexpr char kVariable[] = "TARVEX_PROGRESO";
// Tests only: the path of a FIFO. The first file reported waits, once the command has opened
// the FIFO for reading (which a test sees by opening it for writing without blocking), until
// a byte comes through it or the run is stopped; every other file reported meanwhile waits
// too. A path that does not exist does not hold anything. Two minutes at most.
inline constexpr char kTestPauseVariable[] = "TARVEX_PRUEBA_PAUSA";

// Opens the channel named by the environment and starts listening for the stop; once.
void open();

void step(const QString& command);

// Reports the file a command is about to handle; false once the run is being stopped, and
// the file must then be left alone.
bool file(const QString& name, qint64 bytes);

// True once the operator asked the run to stop.
bool stopping();

} // namespace ProgressReport
