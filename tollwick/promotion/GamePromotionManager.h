#pragma once
// Opens the cross-promotion panel, a new one on every call, when there is a
// game to promote. Main thread only.

namespace Tollwick::GamePromotion {

class GamePromotionCanvas;

class GamePromotionManager {
public:
    // The panel opened, or none when there was nothing to promote (or its
    // template is missing or broken, which is logged).
    static GamePromotionCanvas* Show();
};

}  // namespace Tollwick::GamePromotion
