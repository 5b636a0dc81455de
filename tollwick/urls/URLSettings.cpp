/*
 * Gives the type registry a text name for each link setting and ties it to the C++ member that
 * holds the value.
 */
#include "tollwick/urls/URLSettings.h"

#include "engine/data/TypeRegistry.h"
#include "tollwick/runtime/OptionalField.h"

namespace Tollwick::URLManager {

void URLSettings::Register() {
    // Element type of privacyPolicyUrls, registered ahead of the class that holds it.
    engine::TypeRegistry::Register<PrivacyPolicyUrl>("PrivacyPolicyUrl")
        .Field("language", &PrivacyPolicyUrl::language)
        .Field("url", &PrivacyPolicyUrl::url);
    // The strings are separate from the members, so renaming a member leaves its registered name
    // unchanged.
    engine::TypeRegistry::Register<URLSettings>("URLSettings")
        .Field("androidStoreUrl", &URLSettings::androidStoreUrl)
        .Field("iosStoreUrl", &URLSettings::iosStoreUrl)
        .Field("privacyPolicyUrl", &URLSettings::privacyPolicyUrl)
        .Field("privacyPolicyUrls", &URLSettings::privacyPolicyUrls);
}

}  // namespace Tollwick::URLManager
