#pragma once
// A stored object that is not part of a scene: settings assets, templates,
// sprites, sound clips. Assets live until the resources are unloaded.

#include <string>

#include "engine/scene/Object.h"

namespace engine {

class Asset : public Object {
public:
    // The path under the assets folder the asset came from, if any.
    const std::string& ResourcePath() const { return resourcePath_; }
    void SetResourcePath(std::string p) { resourcePath_ = std::move(p); }
    const TypeInfo* Type() const override { return type_; }
    void SetType(const TypeInfo* t) { type_ = t; }

private:
    std::string resourcePath_;
    const TypeInfo* type_ = nullptr;
};

}  // namespace engine
