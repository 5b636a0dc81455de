/*
 * Gives the scene tests a fresh engine per test and a component whose hooks write to one shared
 * list of lines. A test creates objects, steps frames with Frame, then compares the list, so the
 * order of the hooks is checked as well as their number. Since the list belongs to the process,
 * SetUp empties it before the test body runs.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/Frames.h"

// A headless engine with a log of lifecycle calls, for tests of the core.
struct Journal {
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Add(std::string s) { Lines().push_back(std::move(s)); }
};

class Probe : public engine::Component {
public:
    std::string label = "probe";
    int updates = 0;
    void OnCreated() override { Journal::Add(label + ".created"); }
    void OnEnabled() override { Journal::Add(label + ".enabled"); }
    void OnDisabled() override { Journal::Add(label + ".disabled"); }
    void OnStart() override { Journal::Add(label + ".start"); }
    void OnUpdate() override {
        ++updates;
        Journal::Add(label + ".update");
    }
    void OnDestroyed() override { Journal::Add(label + ".destroyed"); }
    void Ping() { Journal::Add(label + ".ping"); }
    void Say(std::string s) { Journal::Add(label + ".say " + s); }
};

inline void RegisterProbe() {
    // Invoke finds methods by these strings, and templates fill fields by them, so a renamed entry
    // breaks callers without a compile error.
    engine::TypeRegistry::Register<Probe>("Probe")
        .Field("label", &Probe::label)
        .Method("Ping", &Probe::Ping)
        .Method("Say", &Probe::Say);
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Journal::Lines().clear();
        RegisterProbe();
    }
    void Frame(int n = 1) { test_support::RunFrames(engine, n, test_support::kFineStep); }
    engine::Engine engine{engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
};
