#pragma once

// Registers the skins, the shop, the gem and best-score labels and the
// free-gems button for scenes.
void RegisterEconomyTypes();
