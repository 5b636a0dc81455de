/*
 * Ties the language and notification services to the app's start and end, and lets the ad overlay
 * and the autoplayer know about the permission card. Installing turns a refused setting into a
 * returned message, and only then links the ad overlay to the card. Uninstalling cuts that link
 * before the notifications go.
 */
#include "app/Engagement.h"

#include <cstdio>
#include <iostream>

#include "engine/platform/DataDir.h"
#include "services/notifications/NotificationStore.h"
#include "services/notifications/NotificationsConfigError.h"
#include "tollwick/ads/AdsInstall.h"
#include "tollwick/localization/LocalizationInstall.h"
#include "tollwick/notifications/NotificationsInstall.h"

namespace Notify = Tollwick::NotificationManager;

std::optional<std::string> InstallEngagement(const Options& opt, const std::filesystem::path& dataDir) {
    try {
        Tollwick::Localization::InstallLocalization(opt.language);
        Notify::InstallNotifications(opt.notifications, opt.headless, dataDir, opt.openedFromNotification);
    } catch (const Tollwick::Localization::LanguageError& e) {
        return e.what();
    } catch (const services::notifications::NotificationsConfigError& e) {
        return e.what();
    }
    if (auto* ads = Tollwick::AdmobAdManager::InstalledOverlay()) {
        // The card is looked up at each call instead of being captured, so the callback keeps no
        // pointer to a card that may be gone.
        ads->SetCardAbove([] {
            const auto* card = Notify::InstalledPermissionOverlay();
            return card && card->Covers();
        });
    }
    return std::nullopt;
}

void UninstallEngagement() {
    if (auto* ads = Tollwick::AdmobAdManager::InstalledOverlay()) ads->SetCardAbove(nullptr);
    Notify::UninstallNotifications();
    Tollwick::Localization::UninstallLocalization();
}

std::optional<engine::Vector2> PermissionCardPress() {
    auto* card = Notify::InstalledPermissionOverlay();
    if (!card || !card->Covers()) return std::nullopt;
    // A card can cover the screen and still have no deny button in its layout; there is nothing to
    // press then.
    const auto& deny = card->Layout().denyButton;
    if (!deny) return std::nullopt;
    // The centre of the button: x 100 and width 80 give 140.
    return engine::Vector2(deny->x + deny->width * 0.5f, deny->y + deny->height * 0.5f);
}

int PrintNotifications(const std::string& dataDir) {
    const auto dir = dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(dataDir);
    try {
        std::cout << Notify::NotificationsListing(dir) << '\n';
    } catch (const services::notifications::NotificationStoreError& e) {
        std::fprintf(stderr, "octaroll: %s\n", e.what());
        return 1;
    }
    return 0;
}
