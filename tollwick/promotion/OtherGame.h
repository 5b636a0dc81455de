#pragma once
// One game the panel promotes.

#include <string>

#include "engine/render/Sprite.h"
#include "engine/scene/Object.h"

namespace Tollwick::GamePromotion {

struct OtherGame {
    std::string androidStoreUrl;  // the download button opens it
    std::string iosStoreUrl;      // the Android game never reads it
    engine::Ref<engine::Sprite> image;

    // A cell needs a picture and a store page to be worth showing.
    bool IsComplete() const { return image && !androidStoreUrl.empty(); }
};

}  // namespace Tollwick::GamePromotion
