#pragma once
#include "app/Options.h"

// Sets up the engine and its systems for the options and plays. Returns the
// process exit status.
int RunGame(const Options& opt);
