#pragma once

// A crash must not leave the program's memory on the disk: it holds FTP and mail passwords
// read from the definitions. Called first thing by each program of ours; it also keeps other
// processes of the same user from reading that memory through a debugger.
void forbidCoreDumps();
