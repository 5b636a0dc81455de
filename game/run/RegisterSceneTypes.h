#pragma once
// Every type that the game's scenes, templates and settings assets name:
// the engine's, the utility package's and the game's own. Start-up hooks
// (the ad manager, the reminders) are not installed here; the app adds them.
void RegisterSceneTypes();
