// Handing an address or a folder to the desktop's own opener (xdg-open).
#pragma once

#include <string>

namespace pg {

// Allowed only when the player's setting PG_OPEN_URLS=1 is in the environment and the run shows a
// window: tests and headless runs never start programs, they only journal what would open.
bool systemOpenerAllowed();
void setHeadlessRun(bool headless);

// Starts xdg-open with the target as its one argument, spawned directly (no shell), and reaps it
// in the background. False when not allowed or when it cannot start (logged).
bool openWithSystem(const std::string& target);

}  // namespace pg
