#include "services/localization/StringHandle.h"

namespace services::localization {

const std::string& StringHandle::Result() const {
    static const std::string empty;
    return IsDone() ? state_->text : empty;
}

}  // namespace services::localization
