#pragma once

#include <functional>

// Whether the daemon that reads the crontab runs on this machine. Without it the tasks
// written there never run, and nothing else would tell.
namespace CronDaemon {

// True when a process named "cron" or "crond" runs (as far as this process can see).
bool running();

// Replaces the look at the running processes, for tests; an empty function restores it.
void setProbe(std::function<bool()> probe);

} // namespace CronDaemon
