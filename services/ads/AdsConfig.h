#pragma once
// How the stand-in behaves: the one place its defaults live. A settings file
// (LoadFile) and then the --ads command-line value (ParseOption) change them.
//
//   --ads mode=live,fill=0.8,latency=200,eventlatency=0,showfail=0,reward=1,
//         countdown=5,closedelay=0,autoclose=0,seed=7,unit=ca-app-pub-1/2:rewarded

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/ads/AdUnit.h"

namespace services::ads {

enum class AdsMode {
    Live,      // reports come from the SDK's thread after their latency
    Scripted,  // outcomes follow AdScript; reports wait until the test releases them
};

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

struct AdsConfig {
    AdsMode mode = AdsMode::Live;
    double fillRate = 1.0;      // chance that a known production unit fills
    int loadLatencyMs = 200;    // from a load request to its result
    int eventLatencyMs = 0;     // from a show, countdown end or close to its report
    double showFailRate = 0.0;  // chance that a show fails instead of opening
    bool rewardGranted = true;  // whether a watched rewarded ad pays out
    float rewardedCountdownSeconds = 5.0f;
    float interstitialCloseDelaySeconds = 0.0f;  // before the close control of a full-screen ad
    bool autoClose = false;                      // close a full-screen ad once its countdown has run (no player)
    std::string rewardType = "coins";
    double rewardAmount = 1.0;
    std::optional<uint32_t> seed;  // none: a different sequence each run
    std::vector<AdUnit> units;     // production units that fill at fillRate
    // Reports come from the SDK's own thread; without one (a build with no
    // threads) the frame loop delivers them through AdSdk::Pump.
    bool reportThread = kThreadsAvailable;

    // Applies a --ads value on top of base (the defaults when not given).
    // Throws AdsConfigError.
    static AdsConfig ParseOption(std::string_view text);
    static AdsConfig ParseOption(std::string_view text, AdsConfig base);

    // Applies a JSON settings file on top of base. Throws AdsConfigError.
    static AdsConfig LoadFile(const std::filesystem::path& path);
    static AdsConfig LoadFile(const std::filesystem::path& path, AdsConfig base);
    // The same for JSON already read; source names it in error messages.
    static AdsConfig FromJson(const nlohmann::ordered_json& json, std::string_view source, AdsConfig base);

    bool operator==(const AdsConfig&) const = default;

    // These values in --ads form (units included), for --help and the log.
    std::string Describe() const;
};

}  // namespace services::ads
