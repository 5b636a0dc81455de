#pragma once
// The small demo of the host: objects that move, a delayed call, a routine
// and a scene change, so a fresh build shows the loop at work.

void RegisterDemoTypes();
