/*
 * Compares the screen's width-to-height ratio with the last one applied on every update and, when
 * it differs, activates one of two layout objects. The last ratio starts at 0, so the first update
 * with a real screen size and both layouts present makes a switch.
 */
#include "tollwick/tracking/AutoSwitchLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/data/TypeRegistry.h"
#include "engine/platform/Screen.h"

namespace Tollwick::AppTrackingTransparency {

bool AutoSwitchLayout::Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // Near 2 the tolerance is 0.000002, so 2.00001 counts as a change. For two zeros the scaled
    // part is 0, and the strict comparison below would call them different without the floor.
    const float tolerance = std::max(0.000001f * scale, std::numeric_limits<float>::denorm_min() * 8);
    return std::fabs(b - a) < tolerance;
}

void AutoSwitchLayout::OnUpdate() {
    if (engine::Screen::Height() <= 0 || engine::Screen::Width() <= 0) return;  // no screen yet
    const float ratio = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    if (Approximately(ratio, m_PreviousAspectRatio)) return;
    engine::RectTransform* portrait = portraitModeLayoutTransform.Get();
    engine::RectTransform* landscape = landscapeModeLayoutTransform.Get();
    if (!portrait || !landscape) return;
    // Stored only after both layouts are found: stored earlier, a missing layout would make this
    // ratio look handled and the switch would not be tried again.
    m_PreviousAspectRatio = ratio;
    // The one to show goes on before the other goes off.
    if (ratio > 1) {
        landscape->Owner().SetActive(true);
        portrait->Owner().SetActive(false);
    } else {
        portrait->Owner().SetActive(true);
        landscape->Owner().SetActive(false);
    }
}

void AutoSwitchLayout::Register() {
    engine::TypeRegistry::Register<AutoSwitchLayout>("AutoSwitchLayout")
        .Field("portraitModeLayoutTransform", &AutoSwitchLayout::portraitModeLayoutTransform)
        .Field("landscapeModeLayoutTransform", &AutoSwitchLayout::landscapeModeLayoutTransform);
}

}  // namespace Tollwick::AppTrackingTransparency
