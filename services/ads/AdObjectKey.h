#pragma once

namespace services::ads {

class SdkCore;

// Only the SDK makes ad objects: their constructors take this key, which only
// it can create. Every object it makes is in its books, so the leak check and
// the destroy-twice check see all of them.
class AdObjectKey {
    AdObjectKey() = default;
    friend class SdkCore;
};

}  // namespace services::ads
