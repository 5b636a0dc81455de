#pragma once
// Registers AudioClip (and the ".wav" loader, so Resources::Load<AudioClip>
// finds assets/Resources/<name>.wav) and AudioSource with its data fields.
// Called by the app and the tests; calling it twice is harmless.

namespace engine {

void RegisterAudioTypes();

}  // namespace engine
