/*
 * Registers the types behind the game's links. The settings describe their own members, while the
 * two buttons declare no fields and are registered by name alone.
 */
#include "tollwick/urls/RegisterURLTypes.h"

#include "engine/data/TypeRegistry.h"
#include "tollwick/urls/PrivacyPolicyButton.h"
#include "tollwick/urls/StoreButton.h"
#include "tollwick/urls/URLSettings.h"

namespace Tollwick::URLManager {

void RegisterURLTypes() {
    URLSettings::Register();
    engine::TypeRegistry::Register<StoreButton>("StoreButton");
    engine::TypeRegistry::Register<PrivacyPolicyButton>("PrivacyPolicyButton");
}

}  // namespace Tollwick::URLManager
