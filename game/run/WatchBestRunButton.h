#pragma once
// Put on the waiting screen's "WATCH BEST RUN" button. It is shown once the
// player's best run has been kept (the app keeps it and notes so in the
// preferences, under kKeptKey); a press asks the app to play that run back
// and ends this frame loop. The app asks TakeRequest once the loop is over.

#include "engine/scene/Engine.h"

class WatchBestRunButton : public engine::Component {
public:
    static constexpr const char* kKeptKey = "bestRunKept";

    // Hidden while no best run is kept, and on a screen held sideways.
    void OnStart() override;
    // Bound to the button's onClick.
    void Watch();

    // Whether a press asked for the best run since the last call.
    static bool TakeRequest();
    static void ResetStatics() { requested_ = false; }

private:
    static inline bool requested_ = false;
};
