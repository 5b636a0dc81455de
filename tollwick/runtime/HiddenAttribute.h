#pragma once
// Marks a field or property as internal wiring that design-time tools keep
// out of sight. The running game attaches no behaviour to it.
//
//   [[no_unique_address]] Tollwick::HiddenAttribute hidden_frame;  // next to the field
//   engine::Ref<engine::Image> frame;

namespace Tollwick {

struct HiddenAttribute {};

}  // namespace Tollwick
