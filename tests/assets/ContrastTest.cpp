// Every text a player reads stands out from what is drawn behind it, by the
// ratio the accessibility guidelines ask (4.5:1, 3:1 for large text), on
// every screen and in every language. Each screen is drawn on SDL's
// offscreen driver twice: once without its texts (what lies behind them)
// and once with the texts alone in white (where their glyphs are). A label's
// contrast is its colour against the pixels behind its glyphs. The shop's
// padlock, drawn over a dimmed ball, is held to the 3:1 the guidelines ask
// of an icon that tells a state.

#include <GLES3/gl3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <fmt/format.h>

#include "ScreensFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UIRenderer.h"
#include "game/economy/SkinListItem.h"
#include "tollwick/ads/UIPainterOverlay.h"

namespace {

using engine::Color;
using engine::Rect;

#ifdef __SANITIZE_ADDRESS__
// Under the sanitizers each screen costs several times as much: English, the
// longest words (German) and the other alphabet (Russian) stand for the rest,
// which the plain pass draws.
const char* const kLanguages[] = {"en", "de", "ru"};
#else
const char* const kLanguages[] = {"en", "de", "fr", "es", "pt", "it", "ru", "tr"};
#endif

// A 390 x 844-point phone at two pixels a point.
const ScreenCase kPhone{780, 1688, {}, true};

// A desktop window, landscape, as `make run` may be resized to: no touch
// screen, so the hints ask for a click or Space.
const ScreenCase kDesktop{960, 540, {}, false};

std::unique_ptr<engine::SdlPlatform> Window(const ScreenCase& screen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::SdlPlatformOptions opt;
    opt.width = screen.width;
    opt.height = screen.height;
    opt.vsync = false;
    opt.msaaSamples = 0;
    opt.resizable = false;
    std::string error;
    return engine::SdlPlatform::Create(opt, error);
}

float Channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Color c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }
float Ratio(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Color At(int x, int y) const {
        const unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
};

// One text as the player reads it.
struct Label {
    std::string name;
    Rect rect;
    Color colour;  // its alpha says how much of the colour covers the glyph
    float points;  // its size
    bool bold;
    bool icon = false;
    bool Large() const { return bold ? points >= 18.66f : points >= 24; }
    float Needed() const { return icon || Large() ? 3.0f : 4.5f; }
};

struct Measured {
    Label label;
    float ratio = 0;
    int pixels = 0;
};

}  // namespace

class DrawnScreens : public ScreensTest {
protected:
    explicit DrawnScreens(const ScreenCase& screen) : ScreensTest(Window(screen)), screen_(screen) {
        if (!window) return;
        // Drawn only when a screen is measured, not in the frames between.
        render.emplace(eng, engine::RenderSystem::OnRequest{});
    }
    void SetUp() override {
        if (!window) GTEST_SKIP() << "no GL context on the offscreen driver";
    }

    enum class Pass { Behind, Glyphs, Whole };

    // The screen as drawn, texts and icons left out (Behind), or only them,
    // white on black (Glyphs): how much of each pixel a glyph covers.
    Picture Draw(const ShownScreen& shown, Pass pass) {
        const int w = engine::Screen::Width(), h = engine::Screen::Height();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (pass != Pass::Glyphs) render->OnRender();
        engine::UIRenderer& r = engine::UIRenderer::Shared();
        r.Begin(w, h);
        for (engine::Graphic* g : graphics_) {
            const bool text = dynamic_cast<engine::Text*>(g) != nullptr || icons_.count(g);
            if (pass != Pass::Whole && text != (pass == Pass::Glyphs)) continue;
            if (pass == Pass::Glyphs && covered_.count(g)) continue;
            mesh_.Clear();
            g->BuildMesh(mesh_);
            if (mesh_.Empty()) continue;
            Color multiplier = g->DrawMultiplier();
            if (text && pass == Pass::Glyphs) {
                for (auto& v : mesh_.Vertices()) v.color = Color::white;
                multiplier = Color::white;
            }
            r.Draw(mesh_, g->Texture(), multiplier, &g->GetTransform().LocalToWorldMatrix());
        }
        r.End();
        if (shown.card) {
            Tollwick::AdmobAdManager::UIPainterOverlay painter;
            for (const auto& item : shown.card->items) {
                if (item.text.empty() && pass != Pass::Glyphs) {
                    painter.FillRect(item.rect, item.colour, item.cornerRadius);
                } else if (!item.text.empty() && pass != Pass::Behind) {
                    painter.DrawText(item.rect, item.text, item.textHeight,
                                     pass == Pass::Glyphs ? Color::white : item.colour);
                }
            }
            painter.Finish();
        }
        if (pass == Pass::Whole) {
            std::string file = shown.name;
            std::replace_if(
                file.begin(), file.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '-');
            window->SaveScreenshot(
                fmt::format("{}/{}-{}-{}.png", std::getenv("OCTAROLL_SCREEN_SHOTS"), screen_.Name(), language_, file));
            return {};
        }
        Picture p{w, h, std::vector<unsigned char>(size_t(w) * h * 4)};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
        return p;
    }

    // The texts on top: a label behind a panel, a dimmer or a card that
    // covers it whole is not there to be read.
    std::vector<Label> Labels(const ShownScreen& shown) {
        std::vector<Label> out;
        covered_.clear();
        ui.CollectGraphics(graphics_);
        std::vector<Rect> covers;
        if (shown.card) {
            for (const auto& item : shown.card->items) {
                if (item.text.empty() && item.colour.a >= 0.3f) covers.push_back(item.rect);
            }
        }
        auto coveredBy = [](const Rect& outer, const Rect& inner) {
            return outer.x <= inner.x + 0.5f && outer.y <= inner.y + 0.5f && outer.XMax() + 0.5f >= inner.XMax() &&
                   outer.YMax() + 0.5f >= inner.YMax();
        };
        const float pt = PixelsPerPoint();
        for (size_t i = 0; i < graphics_.size(); ++i) {
            auto* text = dynamic_cast<engine::Text*>(graphics_[i]);
            if (!text || text->GetText().empty()) continue;
            const Rect rect = text->GetRectTransform().WorldRect();
            bool hidden = std::any_of(covers.begin(), covers.end(), [&](const Rect& c) { return coveredBy(c, rect); });
            for (size_t j = i + 1; j < graphics_.size() && !hidden; ++j) {
                auto* image = dynamic_cast<engine::Image*>(graphics_[j]);
                hidden = image && (image->GetColor() * image->DrawMultiplier()).a >= 0.3f &&
                         coveredBy(image->GetRectTransform().WorldRect(), rect);
            }
            if (hidden) {
                covered_.insert(text);
                continue;
            }
            const Color colour = text->GetColor() * text->DrawMultiplier();
            const float scale = text->GetCanvas() ? text->GetCanvas()->ScaleFactor() : 1.0f;
            out.push_back({fmt::format("{} '{}'", Path(text->Owner()), text->GetText()), rect, colour,
                           text->FontSize() * scale / pt, text->GetFontStyle() == engine::Text::FontStyle::Bold});
        }
        icons_.clear();
        for (SkinListItem* cell : eng.FindAll<SkinListItem>()) {
            engine::Image* lock = cell->lockIcon.Get();
            if (!lock || !lock->IsActiveAndEnabled()) continue;
            icons_.insert(lock);
            out.push_back({fmt::format("{} (icon)", Path(lock->Owner())), lock->GetRectTransform().WorldRect(),
                           lock->GetColor() * lock->DrawMultiplier(), 0, false, true});
        }
        if (shown.card) {
            for (const auto& item : shown.card->items) {
                if (!item.text.empty())
                    out.push_back(
                        {fmt::format("card '{}'", item.text), item.rect, item.colour, item.textHeight / pt, false});
            }
        }
        return out;
    }

    // Each label against the pixels behind the glyphs it covers at least
    // half: the worst twentieth of them, so a stray pixel of the track does
    // not decide, but a label half over a bright plank does.
    std::vector<Measured> Measure(const ShownScreen& shown) {
        std::vector<Label> labels = Labels(shown);
        const Picture behind = Draw(shown, Pass::Behind);
        const Picture glyphs = Draw(shown, Pass::Glyphs);
        // OCTAROLL_SCREEN_SHOTS=DIR keeps each screen as drawn, to look at.
        if (std::getenv("OCTAROLL_SCREEN_SHOTS")) Draw(shown, Pass::Whole);
        std::vector<Measured> out;
        std::vector<float> ratios;
        for (const Label& label : labels) {
            ratios.clear();
            const int x0 = std::max(0, int(std::floor(label.rect.x)));
            const int y0 = std::max(0, int(std::floor(label.rect.y)));
            const int x1 = std::min(behind.width, int(std::ceil(label.rect.XMax())));
            const int y1 = std::min(behind.height, int(std::ceil(label.rect.YMax())));
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    if (glyphs.At(x, y).r < 0.5f) continue;
                    const Color back = behind.At(x, y);
                    const Color ink = Color::LerpUnclamped(back, label.colour, label.colour.a);
                    ratios.push_back(Ratio(ink, back));
                }
            }
            if (ratios.empty()) continue;  // nothing of it on the screen
            const size_t worst = ratios.size() / 20;
            std::nth_element(ratios.begin(), ratios.begin() + worst, ratios.end());
            out.push_back({label, ratios[worst], int(ratios.size())});
        }
        return out;
    }

    // Every screen in one language: every label it shows passes.
    void ExpectEveryTextReadable(const std::string& language) {
        language_ = language;
        WalkScreens(screen_, language, [&](const ShownScreen& shown) {
            const std::vector<Measured> measured = Measure(shown);
            EXPECT_FALSE(measured.empty()) << shown.name << ": no text measured";
            const Measured* lowest = nullptr;
            for (const Measured& m : measured) {
                EXPECT_GE(m.ratio, m.label.Needed())
                    << language << ", " << shown.name << ": " << m.label.name << fmt::format(" at {:.1f}:1", m.ratio);
                if (!lowest || m.ratio < lowest->ratio) lowest = &m;
            }
            if (std::getenv("OCTAROLL_CONTRAST_REPORT") &&
                std::string(std::getenv("OCTAROLL_CONTRAST_REPORT")) == "all") {
                for (const Measured& m : measured)
                    std::printf("    %.1f:1 (%d px) %s\n", m.ratio, m.pixels, m.label.name.c_str());
            }
            if (lowest && std::getenv("OCTAROLL_CONTRAST_REPORT"))
                std::printf("  %s %-22s lowest %.1f:1 %s\n", language.c_str(), shown.name.c_str(), lowest->ratio,
                            lowest->label.name.c_str());
        });
    }

    std::optional<engine::RenderSystem> render;
    ScreenCase screen_;
    std::vector<engine::Graphic*> graphics_;
    std::set<engine::Graphic*> covered_;
    std::set<engine::Graphic*> icons_;  // measured as glyphs
    std::string language_;
    engine::UIMesh mesh_;
};

class Contrast : public DrawnScreens, public ::testing::WithParamInterface<const char*> {
protected:
    Contrast() : DrawnScreens(kPhone) {}
};

TEST_P(Contrast, EveryTextStandsOutFromWhatIsBehindIt) { ExpectEveryTextReadable(GetParam()); }

// The same screens in a landscape desktop window: the prompt over the track.
class ContrastInALandscapeWindow : public DrawnScreens {
protected:
    ContrastInALandscapeWindow() : DrawnScreens(kDesktop) {}
};

TEST_F(ContrastInALandscapeWindow, EveryTextStandsOutFromWhatIsBehindIt) { ExpectEveryTextReadable("en"); }

INSTANTIATE_TEST_SUITE_P(Screens, Contrast, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param); });
