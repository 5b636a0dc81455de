#pragma once
// The `notifications` sub-command: the reminders' schedule, printed.

#include <string>

// `octaroll notifications [--data-dir D]`: prints the schedule; reads only.
int PrintNotifications(const std::string& dataDir);
