/*
 * Edits the store by keeping two records in step: the tables that hold the values, and the key
 * lists inside the labels that file them. A lambda given to WalkTables does the per-table work and
 * steers the walk, since returning true ends it. Operations that can refuse a request check
 * everything first and only then change lists or tables. Because labels live in a table
 * themselves, a change to that table can invalidate pointers into a label's list, which dictates
 * the order of several steps.
 */
#include "tollwick/editor_variables/EditorVariables.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string_view>

#include <fmt/format.h>

#include "engine/data/TypeRegistry.h"
#include "tollwick/editor_variables/ConversionError.h"
#include "tollwick/editor_variables/DuplicateKeyError.h"
#include "tollwick/editor_variables/MissingKeyError.h"

namespace Tollwick::EditorVariables {

namespace {

template <class X>
std::string_view NameOf() {
    // These three can arrive in a Value, but no table holds them, so their names for error
    // messages are given here.
    if constexpr (std::is_same_v<X, int32_t>) return "int";
    else if constexpr (std::is_same_v<X, int64_t>) return "long";
    else if constexpr (std::is_same_v<X, double>) return "double";
    else return VariableTypeName(*VariableTypeOf<X>());
}

// Kept out of Convert's lambda: clang 14 (the browser build's) loses track of
// which branch is discarded when one constexpr test sits inside another.
template <class X>
float ToFloat(X x) {
    if constexpr (std::is_same_v<X, double>) {
        // Only finite doubles are refused: 1e39 exceeds FLT_MAX (about 3.4e38) and throws, while
        // infinity and NaN pass through to the cast.
        if (std::isfinite(x) && std::fabs(x) > FLT_MAX)
            throw ConversionError(fmt::format("The double {} is too large for a float.", x));
    }
    return static_cast<float>(x);
}

// The general value conversion: a value of the target type passes unchanged,
// numbers (and booleans as 1 or 0) convert numerically, anything else fails.
template <class V>
V Convert(const EditorVariables::Value& value) {
    return std::visit(
        [](const auto& x) -> V {
            using X = std::decay_t<decltype(x)>;
            // The exact match must come first, so that a float or bool meant for its own table
            // skips the numeric branches. Otherwise true becomes 1.0 in the float table, and 0.5
            // becomes true in the bool table.
            if constexpr (std::is_same_v<X, V>) {
                return x;
            } else if constexpr (std::is_same_v<V, float> && std::is_arithmetic_v<X>) {
                return ToFloat(x);
            } else if constexpr (std::is_same_v<V, bool> && std::is_arithmetic_v<X>) {
                return x != 0;
            } else {
                throw ConversionError(fmt::format("A {} value cannot be converted to {}.", NameOf<X>(),
                                                  VariableTypeName(*VariableTypeOf<V>())));
            }
        },
        value);
}

}  // namespace

EditorVariables::EditorVariables() { SetType(engine::TypeRegistry::Of<EditorVariables>()); }

// The result points into the label table, so it must be used before a label is added, removed or
// renamed.
std::vector<std::string>* EditorVariables::FirstListing(const std::string& key) {
    for (auto& [name, label] : labels) {
        if (std::find(label.keys.begin(), label.keys.end(), key) != label.keys.end()) return &label.keys;
    }
    return nullptr;
}

void EditorVariables::AddValue(const std::string& key, const std::string& label, const Value& value,
                               VariableType type) {
    // Everything that can fail is settled first; the add itself waits in `add`.
    std::function<void()> add;
    bool labelExists = labels.ContainsKey(label);
    WalkTables(*this, [&](auto& table) {
        using V = ValueOf<decltype(table)>;
        if (VariableTypeOf<V>() != type) return false;
        // Converting before the duplicate check means that an unsuitable value for an existing key
        // reports ConversionError.
        V converted = Convert<V>(value);
        if (table.ContainsKey(key)) throw DuplicateKeyError(key);
        // A new label may be the one the key is listed under.
        if constexpr (std::is_same_v<V, Label>) labelExists = labelExists || key == label;
        // Holds the converted value until the label is checked; table and key are held by
        // reference, so it must run before this function returns.
        add = [&table, &key, converted = std::move(converted)] { table.Add(key, converted); };
        return false;  // the walk goes on: no other table has this type
    });
    if (!labelExists) throw MissingKeyError(label);
    // Empty when no table has the requested type; the key is listed under the label even then.
    if (add) add();
    // Looked up only now, because the add may have just created this label or moved the others as
    // the table grew.
    labels.At(label).keys.push_back(key);
}

bool EditorVariables::ContainsKey(const std::string& key) const {
    return WalkTables(*this, [&](const auto& table) { return table.ContainsKey(key); });
}

void EditorVariables::RemoveKey(const std::string& key) {
    // A non-null listing is known to contain the key, so the find cannot return end(), which erase
    // must not be given.
    if (std::vector<std::string>* listing = FirstListing(key))
        listing->erase(std::find(listing->begin(), listing->end(), key));
    WalkTables(*this, [&](auto& table) { return table.Remove(key); });
}

void EditorVariables::UpdateVariable(const std::string& oldKey, const std::string& newKey,
                                     const std::string& newLabel) {
    std::vector<std::string>* listing = FirstListing(oldKey);
    // The new label matters only for a listed key; for an unlisted one newLabel is ignored.
    if (listing && !labels.ContainsKey(newLabel)) throw MissingKeyError(newLabel);
    WalkTables(*this, [&](const auto& table) {
        if (!table.ContainsKey(oldKey)) return false;
        // Re-adding under a key the table already holds would lose the variable.
        if (newKey != oldKey && table.ContainsKey(newKey)) throw DuplicateKeyError(newKey);
        return true;
    });

    // The lists change before the tables: if oldKey is itself a label, the walk below destroys and
    // re-creates that Label, and listing could point into it.
    if (listing) {
        listing->erase(std::find(listing->begin(), listing->end(), oldKey));
        // The key goes to the end even when the label stays the same: renaming a to d in a, b, c
        // gives b, c, d.
        labels.At(newLabel).keys.push_back(newKey);
    }
    WalkTables(*this, [&](auto& table) {
        auto* v = table.Find(oldKey);
        if (!v) return false;
        // Taken out before Remove, which destroys the stored pair that v points to.
        auto value = std::move(*v);
        table.Remove(oldKey);
        table.Add(newKey, std::move(value));  // takes the slot just freed: same place in the order
        return true;
    });
}

VariableType EditorVariables::GetTypeOfTheKey(const std::string& key) const {
    std::optional<VariableType> found;
    WalkTables(*this, [&](const auto& table) {
        if (!table.ContainsKey(key)) return false;
        // The walk reports only whether a table matched, so the type leaves through this variable.
        found = VariableTypeOf<ValueOf<decltype(table)>>();
        return true;
    });
    if (!found) throw VariableError("Key is not contained");
    return *found;
}

void EditorVariables::CopyLabels(std::vector<std::string>& labelNames) const { labelNames = labels.Keys(); }

void EditorVariables::RemoveLabel(const std::string& label) {
    // Its keys would be appended to its own list while that list is read.
    if (label == DEFAULT_LABEL)
        throw VariableError(
            fmt::format("The label '{}' receives the keys of removed labels and cannot be removed.", DEFAULT_LABEL));
    const Label& removed = labels.At(label);
    // A label without keys can go even if the default label is missing, since that is looked up
    // only when there are keys to move.
    if (!removed.keys.empty()) {
        Label& target = labels.At(DEFAULT_LABEL);
        target.keys.insert(target.keys.end(), removed.keys.begin(), removed.keys.end());
    }
    labels.Remove(label);
}

void EditorVariables::ReplaceKeys(const std::string& label, const std::string& key1, const std::string& key2) {
    std::vector<std::string>& keys = labels.At(label).keys;
    const auto i = std::find(keys.begin(), keys.end(), key1);
    const auto j = std::find(keys.begin(), keys.end(), key2);
    // Both positions are checked before either is written; when both keys are missing, the error
    // names key1. Equal keys leave the list as it was.
    for (const auto& [at, key] : {std::pair{i, &key1}, std::pair{j, &key2}}) {
        if (at == keys.end())
            throw VariableError(fmt::format("The key '{}' is not listed under the label '{}'.", *key, label));
    }
    *i = key2;
    *j = key1;
}

std::vector<VariableType> EditorVariables::GetAvailableTypes() {
    std::vector<VariableType> out;
    // Only the member pointer's type is used, inside decltype, so no store is needed to list the
    // types.
    auto add = [&out](auto member) {
        using V = ValueOf<decltype(std::declval<EditorVariables&>().*member)>;
        if constexpr (!std::is_same_v<V, Label>) out.push_back(*VariableTypeOf<V>());
    };
    std::apply([&](auto... member) { (add(member), ...); }, Tables());
    return out;
}

}  // namespace Tollwick::EditorVariables
