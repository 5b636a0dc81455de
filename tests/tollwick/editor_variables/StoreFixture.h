/*
 * Gives each store test a new, separate store, together with shortcuts for setting up labels and a
 * text form for comparing states. A test typically dumps the store, runs an operation and compares
 * the second dump with the first.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "tollwick/editor_variables/EditorVariables.h"

// A store with a default label, and a text of its whole state, so a test can
// show that a failed operation changed nothing.
class StoreTest : public ::testing::Test {
protected:
    using EditorVariables = Tollwick::EditorVariables::EditorVariables;
    using Label = Tollwick::EditorVariables::Label;
    using VariableType = Tollwick::EditorVariables::VariableType;

    // The keys go straight into the label, without a value being stored for them, so a test can
    // build a label that lists keys no value table holds.
    void AddLabel(const std::string& name, std::vector<std::string> keys = {}) {
        store.labels.Add(name, Label{std::move(keys)});
    }
    // The reference leads into the store itself, so changes made through it change the label.
    std::vector<std::string>& Listed(const std::string& label) { return store.labels.At(label).keys; }

    // Entries appear in each table's iteration order, so the same contents in another order give a
    // different text. The prefixes keep equal keys of different types apart.
    static std::string Dump(const EditorVariables& s) {
        std::string out;
        for (const auto& [k, v] : s.floats) out += fmt::format("f {}={};", k, v);
        for (const auto& [k, v] : s.colors) out += fmt::format("c {}={},{},{},{};", k, v.r, v.g, v.b, v.a);
        for (const auto& [k, v] : s.vector2s) out += fmt::format("v2 {}={},{};", k, v.x, v.y);
        for (const auto& [k, v] : s.vector3s) out += fmt::format("v3 {}={},{},{};", k, v.x, v.y, v.z);
        // A sprite appears as its handle index, not its path.
        for (const auto& [k, v] : s.sprites) out += fmt::format("s {}=#{};", k, v.GetHandle().index);
        for (const auto& [k, v] : s.bools) out += fmt::format("b {}={};", k, v);
        for (const auto& [k, v] : s.labels) out += fmt::format("L {}=[{}];", k, fmt::join(v.keys, ","));
        return out;
    }

    EditorVariables store;
    const std::string DEFAULT = EditorVariables::DEFAULT_LABEL;
};
