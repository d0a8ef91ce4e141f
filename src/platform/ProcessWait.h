#pragma once

class QProcess;

// One pass of waiting for a child process, as the program waits for its scripts: window
// events run meanwhile, and the pass ends after a second or as soon as the child ends.
void waitOneSecond(QProcess& process);
