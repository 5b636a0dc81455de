#pragma once
// The permission question on screen, as the overlay drawer reads it: one
// card with two choices, in English; the drawer translates each text through
// the "UI" table. The player's press comes back through
// NotificationService::AnswerPrompt.

#include <string>

namespace services::notifications {

struct PermissionPromptCard {
    std::string title = "Allow Octaroll to send you notifications?";
    std::string body = "We will remind you when new gems and a fresh track are waiting.";
    std::string allowLabel = "Allow";
    std::string denyLabel = "Don't allow";
};

}  // namespace services::notifications
