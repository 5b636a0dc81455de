/*
 * Passes the colour straight to the render settings, storing nothing here.
 */
#include "game/run/FogColor.h"

#include "engine/render/RenderSettings.h"

void FogColor::SetColor(engine::Color color) { engine::RenderSettings::SetFogColor(color); }
