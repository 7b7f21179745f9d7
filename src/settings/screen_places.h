#pragma once
// Where the user put the bar on each arrangement of screens they had (a laptop at the desk and
// on the road), so that the bar goes back there when that arrangement returns. Kept in a section
// of our own, [Screens], the arrangement seen last first; [Form] keeps the current one's place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/ini_store.h"

namespace kavo {

// A screen as the toolkit reports it: its name and its rectangle on the desktop.
struct ScreenShape {
  std::u16string name;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// The arrangement's name in the file: each screen's name and rectangle, in order of name and
// place, in printable ASCII (the file's code page holds it, whatever the names), an unnamed
// screen as "_"; empty when there is no screen.
std::u16string ArrangementName(std::vector<ScreenShape> screens);

struct ScreenPlace {
  std::u16string arrangement;
  std::int32_t left = 0, top = 0;  // in screen pixels, as [Form] keeps the place

  bool operator==(const ScreenPlace&) const = default;
};

class ScreenPlaces {
 public:
  // Laptops meet few arrangements; a desktop whose screens change endlessly (a test rig, a
  // projector in every room) does not grow the file without end.
  static constexpr std::size_t kMaxArrangements = 8;

  std::optional<std::pair<std::int32_t, std::int32_t>> For(std::u16string_view arrangement) const;
  // The arrangement's place, now the one seen last; an unnamed arrangement (no screen) is none.
  void Remember(std::u16string_view arrangement, std::int32_t left, std::int32_t top);
  const std::vector<ScreenPlace>& Entries() const { return entries_; }

  bool operator==(const ScreenPlaces&) const = default;

 private:
  std::vector<ScreenPlace> entries_;
};

// [Screens] ArrangementN and PlaceN ("left,top"), N from 1; a slot that cannot be read ends the
// list.
ScreenPlaces ReadScreenPlaces(TIniStore& ini);
void WriteScreenPlaces(TIniStore& ini, const ScreenPlaces& places);

}  // namespace kavo
