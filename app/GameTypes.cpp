#include "app/GameTypes.h"

#include "app/Demo.h"
#include "game/run/RegisterSceneTypes.h"
#include "tollwick/ads/AdsInstall.h"
#include "tollwick/notifications/NotificationsInstall.h"

void RegisterGameTypes() {
    RegisterDemoTypes();
    RegisterSceneTypes();
    // The two services that start before the first scene.
    Tollwick::AdmobAdManager::InstallAdManager();
    Tollwick::NotificationManager::InstallNotificationManager();
}
