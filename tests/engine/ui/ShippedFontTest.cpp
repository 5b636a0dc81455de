// The fonts the game ships are cut down to its languages: every letter of
// each must still be there, in both cuts, with kerning kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/Font.h"

using namespace engine;

namespace {

// UTF-8 to code points, for the sample texts below.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

struct Language {
    const char* name;
    const char* letters;
};

const Language kLanguages[] = {
    {"English", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"},
    {"German", "ÄÖÜäöüß"},
    {"French", "ÀÂÆÇÈÉÊËÎÏÔŒÙÛÜŸàâæçèéêëîïôœùûüÿ«»"},
    {"Spanish", "ÁÉÍÑÓÚÜáéíñóúü¿¡"},
    {"Portuguese", "ÀÁÂÃÇÉÊÍÓÔÕÚàáâãçéêíóôõú"},
    {"Italian", "ÀÈÉÌÒÓÙàèéìòóù"},
    {"Russian", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
    {"Turkish", "ÇĞİÖŞÜçğıöşü"},
    {"punctuation and symbols",
     ".,;:!?'\"()[]{}-_/\\@#%&*+=<>|~^$€₺₽…–—‘’“”„•×÷↑↓←→★✓✕◆"},
};

}  // namespace

TEST(ShippedFontTest, EveryLetterOfTheGamesLanguagesIsInBothCuts) {
    for (bool bold : {false, true}) {
        std::string error;
        const auto font = Font::FromFile(
            std::string(OCTAROLL_ASSETS_DIR) + (bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf"), error);
        ASSERT_NE(font, nullptr) << error;
        for (const Language& lang : kLanguages) {
            for (char32_t cp : Decode(lang.letters)) {
                EXPECT_TRUE(font->HasGlyph(cp))
                    << lang.name << " U+" << std::hex << uint32_t(cp) << (bold ? " bold" : "");
            }
        }
        EXPECT_NE(font->Kerning('A', 'V', 32), 0.0f) << (bold ? "bold" : "regular");
    }
}

// Every text the shipped scenes, templates and string tables show, letter by
// letter: a symbol typed into a label is no good if the cut font lacks it.
TEST(ShippedFontTest, EveryShippedTextCanBeDrawn) {
    std::string error;
    const auto regular = Font::FromFile(std::string(OCTAROLL_ASSETS_DIR) + "/fonts/DejaVuSans.ttf", error);
    const auto bold = Font::FromFile(std::string(OCTAROLL_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf", error);
    ASSERT_TRUE(regular && bold) << error;
    size_t texts = 0;
    const auto check = [&](const std::string& text, const std::string& where) {
        ++texts;
        for (char32_t cp : Decode(text)) {
            if (cp < 0x20) continue;  // line breaks
            EXPECT_TRUE(regular->HasGlyph(cp) && bold->HasGlyph(cp)) << where << ": U+" << std::hex << uint32_t(cp);
        }
    };
    // Strings under a "text" key, and every string of a string table.
    const auto walk = [&](auto& self, const nlohmann::json& j, bool table, const std::string& where) -> void {
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) {
                if (value.is_string() && (table || key == "text")) check(std::string(value), where);
                else self(self, value, table, where);
            }
        } else if (j.is_array()) {
            for (const auto& value : j) self(self, value, table, where);
        }
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(OCTAROLL_ASSETS_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << entry.path();
        walk(walk, j, entry.path().parent_path().filename() == "localization", entry.path().string());
    }
    EXPECT_GT(texts, 100u);
}
