/*
 * Spoils a private copy of the game's assets, runs the real executable headless on it and reads
 * the exit status and stderr. The first test goes through a table of cases, each pairing a way to
 * break the data with the texts the error must contain. The second plants paths and links that
 * lead out of the assets folder. In both, OwnAssets has to come before Run, since it also sets the
 * environment variable that points the game at the copy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "AppRun.h"

namespace fs = std::filesystem;

namespace {

struct BrokenCase {
    const char* name;
    std::function<void(const fs::path& assets)> breakIt;
    // Each part is looked for on its own in stderr, so their order there does not matter.
    std::vector<const char*> says;  // the file, the JSON path, what was expected
};

// Parses the file, lets edit change the document and writes it back whole in compact form. The
// input must be valid JSON, or parse throws.
void EditJson(const fs::path& file, const std::function<void(nlohmann::json&)>& edit) {
    auto doc = nlohmann::json::parse(ReadBytes(file));
    edit(doc);
    WriteText(file, doc.dump());
}

}  // namespace

// Broken data never aborts the game: it stops with the file, the JSON path
// and what was expected, and a non-zero status.
TEST(BrokenData, StopsTheGameWithAClearMessageNeverAnAbort) {
    const BrokenCase cases[] = {
        {"unknown key in the plank template",
         [](const fs::path& a) { EditJson(a / "templates/Cube.template.json", [](auto& d) { d["root"]["zz"] = 1; }); },
         {"Cube.template.json", "/root/zz", "unknown key"}},
        {"a material of another registered type",
         [](const fs::path& a) {
             // The file stays valid JSON and only its type is wrong. The path expected below is
             // that of the field that refers to the material, not a place in this file.
             WriteText(a / "Resources/Materials/TrackPlank.json", R"({"type": "AdmobAdSettings", "fields": {}})");
         },
         {"TrackPlank.json", "expected a Material asset", "/root/children/0/children/0/components/0/fields/material"}},
        {"no plank template named",
         [](const fs::path& a) {
             const std::string text = ReadBytes(a / "scenes/Game.scene.json");
             // Matched as plain text, so the scene must spell the field with exactly this spacing.
             const std::string field = R"("cubePrefab": "templates/Cube.template.json")";
             WriteText(a / "scenes/Game.scene.json", text.substr(0, text.find(field)) + R"("cubePrefab": null)" +
                                                         text.substr(text.find(field) + field.size()));
         },
         {"Game.scene.json", "fields/cubePrefab", "GameManager needs its 'cubePrefab'"}},
        {"children nested twenty thousand deep",
         [](const fs::path& a) {
             // Every bracket opened is closed again, so the text is well-formed JSON and only its
             // depth can be refused.
             std::string deep;
             for (int i = 0; i < 20000; ++i) deep += R"({"children": [)";
             for (int i = 0; i < 20000; ++i) deep += "]}";
             WriteText(a / "templates/Cube.template.json", R"({"root": )" + deep + "}");
         },
         {"Cube.template.json", "nested deeper than"}},
        {"a start scene cut short",
         [](const fs::path& a) {
             const std::string text = ReadBytes(a / "scenes/Consent.scene.json");
             WriteText(a / "scenes/Consent.scene.json", text.substr(0, text.size() / 2));
         },
         {"Consent.scene.json", "not valid JSON"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder and asset copy for each case, so that one break cannot show up in the
        // next.
        AppRun app;
        c.breakIt(app.OwnAssets());
        const auto r = app.Run({"--headless", "--frames", "900", "--quiet", "--data-dir", app.DataArg()},
                               std::chrono::seconds(60));
        // ASSERT ends the whole test here, while the EXPECTs below let the remaining cases run.
        ASSERT_TRUE(r.exited) << "killed by signal " << r.signal << "\n" << r.err;
        EXPECT_NE(r.status, 0);
        for (const char* part : c.says) EXPECT_NE(r.err.find(part), std::string::npos) << part << " in\n" << r.err;
    }
}

// No asset path reaches outside the assets folder: not a build-list entry,
// not a table or a settings file that is a link to a file elsewhere.
TEST(BrokenData, NoAssetPathReachesOutsideTheAssets) {
    AppRun app;
    const fs::path assets = app.OwnAssets();
    const fs::path outside = app.Dir().Path() / "outside";
    fs::create_directories(outside);
    fs::copy_file(assets / "scenes/Consent.scene.json", outside / "evil.scene.json");
    const std::string build = ReadBytes(assets / "scenes/build.json");
    // Puts the new entry first: ["A"] becomes ["../../outside/evil.scene.json", "A"]. Taken from
    // the scenes folder, the path leads to the file copied above.
    WriteText(assets / "scenes/build.json", "[\"../../outside/evil.scene.json\", " + build.substr(build.find('[') + 1));
    auto r = app.Run({"--headless", "--frames", "60", "--data-dir", app.DataArg()});
    ASSERT_TRUE(r.exited) << r.signal;
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("inside the assets folder"), std::string::npos) << r.err;
    // Put back so that the next run is not stopped by the build list again.
    WriteText(assets / "scenes/build.json", build);

    // Links to files outside, where a table and the ad settings belong.
    WriteText(outside / "UI.en.json", ReadBytes(assets / "localization/UI.en.json"));
    WriteText(outside / "AdSdk.json", ReadBytes(assets / "services/AdSdk.json"));
    // The original has to go first, because create_symlink fails on a name that exists.
    fs::remove(assets / "localization/UI.en.json");
    fs::create_symlink(outside / "UI.en.json", assets / "localization/UI.en.json");
    fs::remove(assets / "services/AdSdk.json");
    fs::create_symlink(outside / "AdSdk.json", assets / "services/AdSdk.json");
    // One run must report both links; its exit status is left unchecked.
    r = app.Run({"--headless", "--frames", "60", "--language", "en", "--data-dir", app.DataArg()});
    ASSERT_TRUE(r.exited) << r.signal;
    EXPECT_NE(r.err.find("UI.en.json leads outside"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("AdSdk.json leads outside the assets folder"), std::string::npos) << r.err;
}
