#pragma once

// Registers every type the scenes may name: the engine's, the utility
// package's and the game's. Once, before the first scene loads.
void RegisterGameTypes();
