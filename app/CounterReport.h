#pragma once
// --counters N: every N frames one JSON line on stdout with the engine's
// counters (live objects, scene objects, routines, heap bytes), for soak runs.

#include "engine/scene/Engine.h"

class CounterReport : public engine::EngineSystem {
public:
    CounterReport(engine::Engine& engine, long long every) : EngineSystem(engine), every_(every) {}
    void OnEndOfFrame() override;

private:
    long long every_;
};
