#pragma once
// Which pair of texts a reminder uses. Any value but 0 counts as
// LocalizedString.

#include <cstdint>
#include <utility>

#include "engine/data/Codec.h"

namespace Tollwick::NotificationManager {

enum class NotificationFormat : int32_t { String = 0, LocalizedString = 1 };

}  // namespace Tollwick::NotificationManager

namespace engine {

template <>
struct EnumNames<Tollwick::NotificationManager::NotificationFormat> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, Tollwick::NotificationManager::NotificationFormat> values[] = {
        {"String", Tollwick::NotificationManager::NotificationFormat::String},
        {"LocalizedString", Tollwick::NotificationManager::NotificationFormat::LocalizedString}};
};

}  // namespace engine
