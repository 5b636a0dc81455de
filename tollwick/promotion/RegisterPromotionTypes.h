#pragma once

namespace Tollwick::GamePromotion {

// Registers the promoted games' settings, the panel, its cells and the
// button that opens it.
void RegisterPromotionTypes();

}  // namespace Tollwick::GamePromotion
