/*
 * Registers the text reference with the type registry; data must spell its fields "table" and
 * "key".
 */
#include "services/localization/LocalizedString.h"

#include "engine/data/TypeRegistry.h"

namespace services::localization {

void LocalizedString::Register() {
    engine::TypeRegistry::Register<LocalizedString>("LocalizedString")
        .Field("table", &LocalizedString::table)
        .Field("key", &LocalizedString::key);
}

}  // namespace services::localization
