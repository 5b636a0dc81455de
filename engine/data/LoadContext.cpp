/*
 * Keeps the place reached in a file, the objects a reference may name, and the work that waits
 * until those objects are known. Readers push path segments and queue lookups with Defer;
 * RunDeferred later runs each one with its path put back, so its errors still point at the right
 * spot.
 */
#include "engine/data/LoadContext.h"

#include <fmt/format.h>

#include "engine/scene/SceneObject.h"

namespace engine {

DataError::DataError(std::string file, std::string path, const std::string& message)
    : std::runtime_error(fmt::format("{}: {}: {}", file, path.empty() ? "/" : path, message)),
      file_(std::move(file)),
      path_(std::move(path)) {}

std::string LoadContext::Path() const {
    std::string p;
    for (const auto& seg : path_) {
        p += '/';
        p += seg;
    }
    return p;
}

void LoadContext::Fail(std::string_view message) const { throw DataError(file_, Path(), std::string(message)); }

void LoadContext::AddObject(const std::string& id, SceneObject* obj) {
    if (!objects_.emplace(id, obj).second) Fail(fmt::format("the object id '{}' is used twice in this file", id));
}

// A second use of a name withdraws it for both objects: the first loses its data id, and further
// uses are turned away at once.
bool LoadContext::AddNamed(const std::string& name, SceneObject* obj) {
    if (ambiguous_.count(name)) return false;
    if (auto it = named_.find(name); it != named_.end()) {
        it->second->SetDataId("");
        named_.erase(it);
        ambiguous_.insert(name);
        return false;
    }
    named_.emplace(name, obj);
    return true;
}

SceneObject* LoadContext::FindObject(std::string_view id) const {
    const std::string key(id);
    // An explicit id wins over a name.
    if (auto it = objects_.find(key); it != objects_.end()) return it->second;
    if (auto it = named_.find(key); it != named_.end()) return it->second;
    return nullptr;
}

void LoadContext::Defer(std::function<void(LoadContext&)> fn) { deferred_.emplace_back(path_, std::move(fn)); }

void LoadContext::RunDeferred() {
    // Deferred work may defer more (a reference inside a resolved record).
    for (size_t i = 0; i < deferred_.size(); ++i) {
        auto saved = std::move(path_);
        path_ = deferred_[i].first;
        // Moved out before the call, as a Defer inside it can reallocate the list.
        auto fn = std::move(deferred_[i].second);
        fn(*this);
        path_ = std::move(saved);
    }
    deferred_.clear();
}

}  // namespace engine
