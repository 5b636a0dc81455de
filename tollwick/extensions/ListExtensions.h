#pragma once
// List helpers. Lists are std::vector; every operation that returns a list
// returns a new one owned by the caller. Element text uses one fixed culture
// (InvariantText), so a decimal comma can never be mistaken for the ",".

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "tollwick/extensions/InvariantText.h"

class ListExtensions {
public:
    // Fisher-Yates in place with a fresh clock-seeded generator on every call.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        engine::Rng rng = engine::Rng::FromTime();
        Shuffle(list, rng);
    }
    // The same walk with the caller's generator: one draw per step, none for
    // fewer than two elements.
    template <class T>
    static void Shuffle(std::vector<T>& list, engine::Rng& rng) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = rng.Next(n);  // 0 to n - 1, n itself may come out
            --n;
            using std::swap;
            swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }

    // An element at an index drawn from the shared generator.
    template <class T>
    static T GetRandom(const std::vector<T>& list) {
        if (list.empty()) ThrowEmpty("GetRandom");
        return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }

    // A new list holding the same elements (the elements are not deep-copied
    // beyond their own copy).
    template <class T>
    static std::vector<T> GetClone(const std::vector<T>& list) {
        return list;
    }

    template <class T>
    static T FirstElement(const std::vector<T>& list) {
        if (list.empty()) ThrowEmpty("FirstElement");
        return list.front();
    }

    template <class T>
    static T LastElement(const std::vector<T>& list) {
        if (list.empty()) ThrowEmpty("LastElement");
        return list.back();
    }

    // The elements' text forms joined by "," with no spaces.
    template <class T>
    static std::string ToCommaSeperatedString(const std::vector<T>& list) {
        std::string out;
        std::string_view separator;
        for (const auto& e : list) {
            out += separator;
            out += Tollwick::InvariantText::Format<T>(e);
            separator = ",";
        }
        return out;
    }

    // Reads comma-separated text, keeping empty pieces; a piece that is no
    // T stops the read with std::invalid_argument naming the piece.
    template <class T>
    static std::vector<T> ParseCommaSeperatedString(std::string_view s) {
        std::vector<T> out;
        const auto pieces = Tollwick::InvariantText::Split(s, ",");
        for (size_t i = 0; i < pieces.size(); ++i) {
            auto v = Tollwick::InvariantText::Parse<T>(pieces[i]);
            if (!v) {
                throw std::invalid_argument(
                    fmt::format("Piece {} of the comma-separated text, '{}', is not a valid {}.", i + 1, pieces[i],
                                Tollwick::InvariantText::NameOf<T>()));
            }
            out.push_back(std::move(*v));
        }
        return out;
    }

private:
    [[noreturn]] static void ThrowEmpty(std::string_view operation) {
        throw std::out_of_range(fmt::format("{} needs a list with at least one element.", operation));
    }
};
