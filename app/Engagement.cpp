/*
 * Prints the notifications listing for the given data folder, or for the default one when the
 * argument is empty; a store error becomes a line on stderr and status 1.
 */
#include "app/Engagement.h"

#include <cstdio>
#include <iostream>

#include "engine/platform/DataDir.h"
#include "services/notifications/NotificationStore.h"
#include "tollwick/notifications/NotificationServices.h"

int PrintNotifications(const std::string& dataDir) {
    const auto dir = dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(dataDir);
    try {
        std::cout << Tollwick::NotificationManager::NotificationsListing(dir) << '\n';
    } catch (const services::notifications::NotificationStoreError& e) {
        std::fprintf(stderr, "octaroll: %s\n", e.what());
        return 1;
    }
    return 0;
}
