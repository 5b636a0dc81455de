#pragma once
// Puts a localized text on the engine::Text of its scene object: the text of
// `key` in `table`, in the player's language, resolved through the
// localization service each time the label is enabled. The label is blank
// until the answer comes (a frame later), so the player never sees a flash
// of another language. Without a service running the label keeps its text.
// A hint that names the gesture has a second key for a player without a
// touch screen, and follows the player's device as it changes.
//
//   {"type": "LocalizedText", "fields": {"table": "UI", "key": "TAP TO PLAY",
//                                        "keyWithoutTouch": "CLICK TO PLAY"}}

#include <string>

#include "engine/scene/Engine.h"

namespace Tollwick::Localization {

class LocalizedText : public engine::Component {
public:
    std::string table = "UI";
    std::string key;
    std::string keyWithoutTouch;  // empty: `key` on every device

    // Shows another key of the same table.
    void SetKey(std::string newKey);
    // The key shown on this device.
    const std::string& ShownKey() const;

    void OnEnabled() override;
    void OnDisabled() override;

    // Longest wait for the service's answer.
    static constexpr float kTimeoutSeconds = 5;

    static void Register();

private:
    engine::Routine Apply();
    engine::RoutineId applying_;
    engine::ListenerId followingDevice_ = 0;
};

}  // namespace Tollwick::Localization
