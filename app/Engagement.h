#pragma once
// The app's hooks for the player's language and the reminder notifications,
// kept apart from the runner: installing the two stand-ins after the
// ad overlays, where the autoplayer presses on the permission card, and the
// `notifications` sub-command.

#include <filesystem>
#include <optional>
#include <string>

#include "app/Options.h"
#include "engine/core/Vector2.h"

// After InstallAds and before the UI system is added. An error message for
// a bad --language or --notifications value; nothing then.
std::optional<std::string> InstallEngagement(const Options& opt, const std::filesystem::path& dataDir);
void UninstallEngagement();

// Where a finger presses on the permission card (its "Don't allow"), while it is up.
std::optional<engine::Vector2> PermissionCardPress();

// `octaroll notifications [--data-dir D]`: prints the schedule; reads only.
int PrintNotifications(const std::string& dataDir);
