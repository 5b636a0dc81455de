#pragma once
// What a show's end asks of its format, whichever format it is: the ad on
// screen is over, and the next one may be asked for.

namespace Tollwick::AdmobAdManager {

class ShowSlot {
public:
    virtual ~ShowSlot() = default;
    // closed: the SDK closed the show; else it failed, or was given up on.
    virtual void EndOfShow(bool closed) = 0;
};

}  // namespace Tollwick::AdmobAdManager
