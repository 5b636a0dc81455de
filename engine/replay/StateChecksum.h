#pragma once
// A checksum of what a run's outcome depends on: the clock, the shared
// random generator, every object of the open scenes (active or not, where
// it stands) and the preference store. Two runs that agree on it agree on
// what the player sees. Costs a walk of the scene: a replay takes one a
// second.

#include <cstdint>

namespace engine {

class Engine;

uint32_t StateChecksum(const Engine& engine);

}  // namespace engine
