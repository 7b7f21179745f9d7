#include "settings/screen_places.h"

#include <algorithm>
#include <tuple>

#include "base/integer_text.h"

namespace kavo {
namespace {

constexpr std::u16string_view kSection = u"Screens";

std::u16string Ascii(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

std::u16string Numbered(std::u16string_view key, std::size_t n) {
  return std::u16string(key) + Ascii(std::to_string(n));
}

}  // namespace

std::u16string ArrangementName(std::vector<ScreenShape> screens) {
  std::sort(screens.begin(), screens.end(), [](const ScreenShape& a, const ScreenShape& b) {
    return std::tie(a.name, a.x, a.y) < std::tie(b.name, b.x, b.y);
  });
  std::u16string name;
  for (const ScreenShape& screen : screens) {
    if (!name.empty()) name += u", ";
    for (const char16_t c : screen.name) name += c > u' ' && c < 0x7F && c != u',' ? c : u'_';
    if (screen.name.empty()) name += u'_';  // the file trims a value's spaces
    // Appended piece by piece: GCC 12 at -O3 takes "text" + std::string for an overlapping copy.
    std::string shape = " ";
    shape += std::to_string(screen.width);
    shape += 'x';
    shape += std::to_string(screen.height);
    for (const std::int32_t at : {screen.x, screen.y}) {
      if (at >= 0) shape += '+';
      shape += std::to_string(at);
    }
    name += Ascii(shape);
  }
  return name;
}

std::optional<std::pair<std::int32_t, std::int32_t>> ScreenPlaces::For(
    std::u16string_view arrangement) const {
  for (const ScreenPlace& entry : entries_) {
    if (entry.arrangement == arrangement) return std::pair(entry.left, entry.top);
  }
  return std::nullopt;
}

void ScreenPlaces::Remember(std::u16string_view arrangement, std::int32_t left, std::int32_t top) {
  if (arrangement.empty()) return;
  std::erase_if(entries_, [&](const ScreenPlace& e) { return e.arrangement == arrangement; });
  entries_.insert(entries_.begin(), {std::u16string(arrangement), left, top});
  if (entries_.size() > kMaxArrangements) entries_.resize(kMaxArrangements);
}

ScreenPlaces ReadScreenPlaces(TIniStore& ini) {
  std::vector<ScreenPlace> read;
  for (std::size_t n = 1; n <= ScreenPlaces::kMaxArrangements; ++n) {
    const auto arrangement = ini.ReadString(kSection, Numbered(u"Arrangement", n));
    const auto place = ini.ReadString(kSection, Numbered(u"Place", n));
    if (!arrangement || arrangement->empty() || !place) break;
    const std::size_t comma = place->find(u',');
    if (comma == std::u16string::npos) break;
    const auto left = ParseInteger(std::u16string_view(*place).substr(0, comma));
    const auto top = ParseInteger(std::u16string_view(*place).substr(comma + 1));
    if (!left || !top) break;
    read.push_back({*arrangement, *left, *top});
  }
  ScreenPlaces places;
  // Oldest first, so that the first read ends up the one seen last.
  for (auto entry = read.rbegin(); entry != read.rend(); ++entry) {
    places.Remember(entry->arrangement, entry->left, entry->top);
  }
  return places;
}

void WriteScreenPlaces(TIniStore& ini, const ScreenPlaces& places) {
  std::size_t n = 0;
  for (const ScreenPlace& entry : places.Entries()) {
    ++n;
    ini.WriteString(kSection, Numbered(u"Arrangement", n), entry.arrangement);
    ini.WriteString(kSection, Numbered(u"Place", n),
                    Ascii(std::to_string(entry.left) + "," + std::to_string(entry.top)));
  }
  // A slot after the last, from a longer list a hand-edited file had, is emptied: it ends the
  // list when read.
  const std::u16string next = Numbered(u"Arrangement", n + 1);
  if (n < ScreenPlaces::kMaxArrangements && ini.ReadString(kSection, next)) {
    ini.WriteString(kSection, next, u"");
  }
}

}  // namespace kavo
