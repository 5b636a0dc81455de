#pragma once
#include <string>

// One JSON line about the run as it stands: frames, scene, state (waiting,
// rolling, jumping, fallen; "none" outside a run), score, collected gems,
// speed, live planks, and the stored best score and gem balance.
std::string RunSummaryJson();
