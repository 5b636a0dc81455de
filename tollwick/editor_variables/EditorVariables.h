#pragma once
// A store of named design-time variables of six value types, grouped under
// named labels, kept as an asset through its seven tables.
//
// Every operation walks the tables in one fixed order - floats, colors,
// vector2s, vector3s, sprites, bools, labels - and acts on the first table
// that holds a key, so a key held by two tables is only ever seen in the
// earlier one. The label table takes part in every walk that is not chosen by
// value type: a label's name counts as a key.
//
// Nothing is logged; errors are raised to the caller (VariableError and the
// kinds derived from it), always before anything has changed.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/data/Asset.h"
#include "tollwick/editor_variables/Label.h"
#include "tollwick/editor_variables/SerializableDictionary.h"
#include "tollwick/editor_variables/SpriteRef.h"
#include "tollwick/editor_variables/VariableType.h"

namespace Tollwick::EditorVariables {

class EditorVariables : public engine::Asset {
public:
    // The label that receives the keys of a removed label.
    static inline const std::string DEFAULT_LABEL = "Default Label";

    // Any value AddValue may be given; it is converted to the value type of
    // the table it goes into.
    using Value = std::variant<bool, int32_t, int64_t, float, double, engine::Color, engine::Vector2, engine::Vector3,
                               SpriteRef, Label>;

    SerializableDictionary<std::string, float> floats;
    SerializableDictionary<std::string, engine::Color> colors;
    SerializableDictionary<std::string, engine::Vector2> vector2s;
    SerializableDictionary<std::string, engine::Vector3> vector3s;
    SerializableDictionary<std::string, SpriteRef> sprites;
    SerializableDictionary<std::string, bool> bools;
    SerializableDictionary<std::string, Label> labels;

    // A store made in code already knows its registered type, so it can be
    // saved like one that was loaded.
    EditorVariables();

    // The value of `key` in the table of value type T; the default of T (0,
    // false, the all-zero vector or colour, an empty reference) when the key
    // is absent or no table holds T. Never fails.
    template <class T>
    T GetValue(const std::string& key) const;

    // Adds `key` to the table of value type `type` (none when no table has
    // that type) and lists it at the end of `label`. Errors, all before any
    // change: ConversionError, DuplicateKeyError, MissingKeyError for a label
    // that does not exist.
    void AddValue(const std::string& key, const std::string& label, const Value& value, VariableType type);

    // The keys of the table of value type T, in its order; none when no table
    // holds T.
    template <class T>
    void CopyKeys(std::optional<std::vector<std::string>>& keys) const;

    bool ContainsKey(const std::string& key) const;

    // Unlists the key from the first label that lists it and removes it from
    // the first table that holds it. A key found nowhere changes nothing.
    void RemoveKey(const std::string& key);

    // Gives a variable a new key, files it under another label, or both; the
    // variable keeps its value and its place in its table. Errors, before any
    // change: MissingKeyError when a label lists `oldKey` and `newLabel` does
    // not exist; DuplicateKeyError when the table holding `oldKey` already
    // holds another `newKey`.
    void UpdateVariable(const std::string& oldKey, const std::string& newKey, const std::string& newLabel);

    // The value type of the first table holding `key`; VariableError
    // "Key is not contained" when none does.
    VariableType GetTypeOfTheKey(const std::string& key) const;

    void CopyLabels(std::vector<std::string>& labelNames) const;

    // Moves the label's keys, in order, to the end of the default label and
    // removes the label; the variables stay. Errors, before any change:
    // MissingKeyError for a missing label, or a missing default label when
    // there are keys to move; VariableError for the default label itself.
    void RemoveLabel(const std::string& label);

    // Swaps the first places of key1 and key2 in the label's list. Errors,
    // before any change: MissingKeyError for a missing label, VariableError
    // for a key the label does not list.
    void ReplaceKeys(const std::string& label, const std::string& key1, const std::string& key2);

    // float, Color, Vector2, Vector3, Sprite, bool: every table's value type
    // but the label table's, in table order.
    static std::vector<VariableType> GetAvailableTypes();

private:
    // The tables in walk order.
    static constexpr auto Tables() {
        return std::make_tuple(&EditorVariables::floats, &EditorVariables::colors, &EditorVariables::vector2s,
                               &EditorVariables::vector3s, &EditorVariables::sprites, &EditorVariables::bools,
                               &EditorVariables::labels);
    }

    // Calls fn(table) on each table in walk order until fn returns true;
    // returns whether one did.
    template <class Self, class Fn>
    static bool WalkTables(Self& self, Fn&& fn) {
        return std::apply([&](auto... member) { return (fn(self.*member) || ...); }, Tables());
    }

    template <class Table>
    using ValueOf = typename std::remove_cvref_t<Table>::ValueType;

    // A colour made from nothing is transparent black here, not opaque.
    template <class T>
    static T DefaultOf() {
        if constexpr (std::is_same_v<T, engine::Color>) return engine::Color(0, 0, 0, 0);
        else return T{};
    }

    // The keys list of the first label, in label order, that lists `key`.
    std::vector<std::string>* FirstListing(const std::string& key);
};

template <class T>
T EditorVariables::GetValue(const std::string& key) const {
    T result = DefaultOf<T>();
    WalkTables(*this, [&](const auto& table) {
        if constexpr (std::is_same_v<ValueOf<decltype(table)>, T>) {
            const T* v = table.Find(key);
            if (!v) {
                result = DefaultOf<T>();
                return true;
            }
            result = *v;
        }
        return false;
    });
    return result;
}

template <class T>
void EditorVariables::CopyKeys(std::optional<std::vector<std::string>>& keys) const {
    keys.reset();
    WalkTables(*this, [&](const auto& table) {
        if constexpr (std::is_same_v<ValueOf<decltype(table)>, T>) keys = table.Keys();
        return false;
    });
}

}  // namespace Tollwick::EditorVariables
