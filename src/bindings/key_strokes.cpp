/*
 * Reads the fields of a binding line into key names and a hold mode (KeyFieldsOf), resolves those
 * names to strokes (ResolveKey, BindingForFields), and from them gives a tap's strokes or tooltip
 * text. FieldsForBinding and ModeField build fields in the layout that KeyFieldsOf reads back.
 */
#include "bindings/key_strokes.h"

#include "bindings/key_names.h"

namespace kavo {

using platform::KeyStroke;

namespace {

// There is no field for Tap, so a fifth field naming none of these three leaves the line without
// keys.
std::optional<HoldMode> ModeOf(std::u16string_view field) {
  if (IsWholeName(field, u"latch")) return HoldMode::Latch;
  if (IsWholeName(field, u"toggle")) return HoldMode::Toggle;
  if (IsWholeName(field, u"repeat")) return HoldMode::Repeat;
  return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> ResolveKey(std::u16string_view untrimmed) {
  const std::u16string_view name = TrimKeyName(untrimmed);
  if (name.size() == 1) {
    const char16_t c = name[0];
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
      return KeyStroke{KeyStroke::Kind::VirtualKey, c, false};
    }
    // Subtracting 32 gives the upper-case letter's code: 'z' (0x7A) becomes 0x5A, the same as 'Z'.
    if (c >= u'a' && c <= u'z') return KeyStroke{KeyStroke::Kind::VirtualKey, c - 32, false};
    // Any other single character, such as '+', is sent as that character.
    return KeyStroke{KeyStroke::Kind::Character, c, false};
  }
  const auto code = KeyNameToCode(name);
  if (!code) return std::nullopt;
  return KeyStroke{KeyStroke::Kind::VirtualKey, *code, false};
}

std::vector<KeyStroke> StrokesForFields(const std::vector<std::u16string>& fields) {
  const Binding binding = BindingForFields(fields);
  // Latch and Toggle bindings give no strokes here; a Repeat binding gives the strokes of one tap.
  if (binding.mode != HoldMode::Tap && binding.mode != HoldMode::Repeat) return {};
  return TapStrokes(binding.keys);
}

std::optional<KeyFields> KeyFieldsOf(const std::vector<std::u16string>& fields) {
  KeyFields key;
  if (fields.size() == 5) {
    const auto mode = ModeOf(fields[4]);
    if (!mode) return std::nullopt;
    key.mode = *mode;
    for (std::size_t i = 1; i <= 3; ++i) {
      // Blank fields are skipped, so a five-field line may give no names at all.
      if (!TrimKeyName(fields[i]).empty()) key.names.push_back(TrimKeyName(fields[i]));
    }
    return key;
  }
  std::size_t keyCount = 0;
  if (fields.size() == 2 || fields.size() == 3) keyCount = fields.size() - 1;
  // Field 1 must read exactly Ctrl once trimmed: {"X","Ctrl","Shift","Z"} gives three keys and
  // {"X","Alt","Shift","Z"} gives none. One field, or six or more, also give none.
  if (fields.size() == 4 && TrimKeyName(fields[1]) == u"Ctrl") keyCount = 3;
  if (keyCount == 0) return std::nullopt;
  for (std::size_t i = 1; i <= keyCount; ++i) {
    // A binding naming an empty key sends nothing.
    if (TrimKeyName(fields[i]).empty()) return std::nullopt;
    key.names.push_back(TrimKeyName(fields[i]));
  }
  return key;
}

Binding BindingForFields(const std::vector<std::u16string>& fields) {
  const auto key = KeyFieldsOf(fields);
  if (!key) return {};
  Binding binding;
  binding.mode = key->mode;
  for (const std::u16string_view name : key->names) {
    const auto stroke = ResolveKey(name);
    if (stroke) {
      binding.keys.push_back(*stroke);
    } else if (key->mode == HoldMode::Tap || key->mode == HoldMode::Repeat) {
      return {};  // a tap naming an unknown key sends nothing; a hold skips it
    }
  }
  return binding;
}

std::u16string ShortcutText(const std::vector<std::u16string>& fields) {
  const auto key = KeyFieldsOf(fields);
  // Names are shown as written, not resolved: {"Copy","Ctrl","C"} gives Ctrl+C.
  if (!key || key->names.empty()) return {};
  std::u16string text;
  for (const std::u16string_view name : key->names) {
    if (!text.empty()) text += u'+';
    text += name;
  }
  if (key->mode == HoldMode::Repeat) {
    text += u" (repeats)";
  } else if (key->mode != HoldMode::Tap) {
    text += u" (held)";
  }
  return text;
}

std::vector<KeyStroke> TapStrokes(const std::vector<KeyStroke>& keys) {
  // For Ctrl and Z this gives Ctrl down, Z down, then Z up, Ctrl up; the first half is copied as
  // given.
  std::vector<KeyStroke> strokes(keys.begin(), keys.end());
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    strokes.push_back(*it);
    strokes.back().release = true;
  }
  return strokes;
}

std::u16string_view ModeField(HoldMode mode) {
  switch (mode) {
    case HoldMode::Latch:
      return u"latch";
    case HoldMode::Toggle:
      return u"toggle";
    case HoldMode::Repeat:
      return u"repeat";
    case HoldMode::Tap:
      break;
  }
  return u"";
}

std::vector<std::u16string> FieldsForBinding(std::u16string caption,
                                             const std::array<std::u16string, 3>& keys,
                                             HoldMode mode) {
  std::vector<std::u16string> fields = {std::move(caption), keys[0]};
  for (std::size_t i = 1; i < keys.size(); ++i) {
    // A tap of Ctrl, C and an empty key gives {caption, Ctrl, C}; a latch of Shift alone gives
    // {caption, Shift, "", "", latch}, the five fields that KeyFieldsOf reads as a mode line.
    if (!keys[i].empty() || mode != HoldMode::Tap) fields.push_back(keys[i]);
  }
  if (mode != HoldMode::Tap) fields.emplace_back(ModeField(mode));
  return fields;
}

}  // namespace kavo
