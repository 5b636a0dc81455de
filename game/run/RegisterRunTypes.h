#pragma once

// Registers the run's component types: the controller, the planks, the
// ball, the camera follow, the colour setters, the sound cues and the end panel.
void RegisterRunTypes();
