#pragma once
// The one listener: a master volume over every sound. 0 mutes all of them
// at once; sources keep playing silently, as they would on a phone.

namespace engine {

class AudioListener {
public:
    static float Volume();
    // Clamped to [0, 1]; a value that is not a number is refused.
    static void SetVolume(float volume);
};

}  // namespace engine
