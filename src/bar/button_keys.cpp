#include "bar/button_keys.h"

#include "bindings/comma_rule.h"
#include "bindings/key_strokes.h"

namespace kavo {

platform::Injection SendButtonKeys(std::u16string_view line, const void* button,
                                   platform::KeyInjection& keys, KeyHold& hold) {
  const Binding binding = BindingForFields(SplitFields(line));
  // A repeating button taps at each of its repeats.
  if (binding.mode == HoldMode::Tap || binding.mode == HoldMode::Repeat) {
    return keys.SendKeys(TapStrokes(binding.keys));
  }
  return hold.Click(button, binding);
}

}  // namespace kavo
