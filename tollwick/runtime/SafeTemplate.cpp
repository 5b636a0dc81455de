/*
 * Turns an exception thrown while a template is instantiated into an error log entry and a null
 * result, which the caller must check.
 */
#include "tollwick/runtime/SafeTemplate.h"

#include "engine/core/Log.h"

namespace Tollwick {

engine::SceneObject* SafeTemplate::Clone(const engine::Template& source, engine::Transform* parent) {
    try {
        return source.Instantiate(parent);
    } catch (const std::exception& ex) {
        engine::Log::Error(std::string("Could not open ") + source.File() + ": " + ex.what());
        return nullptr;
    }
}

}  // namespace Tollwick
