#pragma once
// A keyed map that the engine's storage can keep: it is stored as two
// parallel lists, `keys` and `values`, refilled from the map just before the
// object is written and turned back into the map right after it was read.
//
// Pairs are enumerated in the order of their slots: insertion order, except
// that an insertion after removals takes the most recently freed slot, so a
// pair re-added under a new key keeps its place. Clearing starts again from
// the first slot. A map just read back therefore follows its stored lists.

#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/data/TypeInfo.h"
#include "engine/data/TypeRegistry.h"
#include "tollwick/editor_variables/DuplicateKeyError.h"
#include "tollwick/editor_variables/MissingKeyError.h"
#include "tollwick/editor_variables/StoredBool.h"
#include "tollwick/editor_variables/VariableError.h"

namespace Tollwick::EditorVariables {

template <class TKey, class TValue>
class SerializableDictionary : public engine::StorageHooks {
public:
    using KeyType = TKey;
    using ValueType = TValue;
    using Pair = std::pair<const TKey, TValue>;
    // The element of the stored value list (flags are kept one to an element).
    using StoredValue = std::conditional_t<std::is_same_v<TValue, bool>, StoredBool, TValue>;

    SerializableDictionary() = default;
    SerializableDictionary(const SerializableDictionary&) = default;
    SerializableDictionary(SerializableDictionary&&) noexcept = default;
    // By swap: the stored pairs keep their keys constant, so they cannot be
    // assigned one by one.
    SerializableDictionary& operator=(SerializableDictionary other) noexcept {
        keys.swap(other.keys);
        values.swap(other.values);
        slots_.swap(other.slots_);
        free_.swap(other.free_);
        index_.swap(other.index_);
        return *this;
    }
    ~SerializableDictionary() override = default;

    // Refuses a key the map already holds, with DuplicateKeyError.
    void Add(const TKey& key, TValue value) {
        if (index_.count(key)) throw DuplicateKeyError(KeyText(key));
        size_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
            slots_[slot].emplace(key, std::move(value));
        } else {
            slot = slots_.size();
            slots_.emplace_back(std::in_place, key, std::move(value));
        }
        index_.emplace(key, slot);
    }

    // MissingKeyError when the key is absent.
    TValue& At(const TKey& key) {
        TValue* v = Find(key);
        if (!v) throw MissingKeyError(KeyText(key));
        return *v;
    }
    const TValue& At(const TKey& key) const { return const_cast<SerializableDictionary*>(this)->At(key); }

    TValue* Find(const TKey& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->second;
    }
    const TValue* Find(const TKey& key) const { return const_cast<SerializableDictionary*>(this)->Find(key); }

    bool ContainsKey(const TKey& key) const { return index_.count(key) != 0; }

    // False when the key was absent.
    bool Remove(const TKey& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        const size_t slot = it->second;
        index_.erase(it);
        slots_[slot].reset();
        free_.push_back(slot);
        return true;
    }

    void Clear() {
        slots_.clear();
        free_.clear();
        index_.clear();
    }

    size_t Count() const { return index_.size(); }

    // The keys in enumeration order, as a new list.
    std::vector<TKey> Keys() const {
        std::vector<TKey> out;
        out.reserve(Count());
        for (const auto& p : *this) out.push_back(p.first);
        return out;
    }

    template <class Slots, class P>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Pair;
        using difference_type = std::ptrdiff_t;
        using pointer = P*;
        using reference = P&;

        Iterator() = default;
        Iterator(Slots* slots, size_t at) : slots_(slots), at_(at) { Skip(); }
        reference operator*() const { return *(*slots_)[at_]; }
        pointer operator->() const { return &*(*slots_)[at_]; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& o) const { return at_ == o.at_; }

    private:
        void Skip() {
            while (at_ < slots_->size() && !(*slots_)[at_]) ++at_;
        }
        Slots* slots_ = nullptr;
        size_t at_ = 0;
    };

    using SlotList = std::vector<std::optional<Pair>>;
    using iterator = Iterator<SlotList, Pair>;
    using const_iterator = Iterator<const SlotList, const Pair>;

    iterator begin() { return iterator(&slots_, 0); }
    iterator end() { return iterator(&slots_, slots_.size()); }
    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

    // The stored lists, as last written or read.
    const std::vector<TKey>& StoredKeys() const { return keys; }
    const std::vector<StoredValue>& StoredValues() const { return values; }

    // Before the object is written: the lists become the map's pairs, in
    // enumeration order. Each call replaces them completely.
    void OnBeforeStore() override {
        keys.clear();
        values.clear();
        for (const auto& [k, v] : *this) {
            keys.push_back(k);
            values.push_back(v);
        }
    }

    // After the lists were read: the map is rebuilt from them. Unequal
    // lengths leave the map empty; a repeated key stops the rebuild there
    // with DuplicateKeyError, the pairs before it kept.
    void OnAfterLoad() override {
        Clear();
        if (keys.size() != values.size()) {
            throw VariableError(fmt::format(
                "there are {} keys and {} values after deserialization. Make sure that both key and value types "
                "are serializable.",
                keys.size(), values.size()));
        }
        for (size_t i = 0; i < keys.size(); ++i) Add(keys[i], static_cast<TValue>(values[i]));
    }

    // Makes the two lists known to the engine's storage under `name`.
    static void RegisterType(std::string name) {
        engine::TypeRegistry::Register<SerializableDictionary>(std::move(name))
            .Field("keys", &SerializableDictionary::keys)
            .Field("values", &SerializableDictionary::values);
    }

private:
    static std::string KeyText(const TKey& key) {
        if constexpr (fmt::is_formattable<TKey>::value) return fmt::format("{}", key);
        else return "(key)";
    }

    // The persisted form; named as they appear in data.
    std::vector<TKey> keys;
    std::vector<StoredValue> values;

    // The working map.
    SlotList slots_;
    std::vector<size_t> free_;  // freed slots, the most recent last
    std::unordered_map<TKey, size_t> index_;
};

}  // namespace Tollwick::EditorVariables
