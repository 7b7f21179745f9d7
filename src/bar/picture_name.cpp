#include "bar/picture_name.h"

#include <algorithm>
#include <cstddef>

namespace kavo {
namespace {

// File names are at most 255 bytes (UTF-8 on Linux); ".svg" and room to spare come after.
constexpr std::size_t kMaxStemBytes = 240;

bool Forbidden(char16_t c) {
  return c < 0x20 || c == 0x7F ||
         std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos;
}

std::size_t Utf8Bytes(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

char16_t Upper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, whatever the case, alone before any dot.
bool DeviceName(std::u16string_view stem) {
  std::u16string base(stem.substr(0, stem.find(u'.')));
  std::transform(base.begin(), base.end(), base.begin(), Upper);
  for (std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL"}) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.starts_with(u"COM") || base.starts_with(u"LPT")) &&
         base[3] >= u'1' && base[3] <= u'9';
}

}  // namespace

std::u16string PictureStem(std::u16string_view caption) {
  std::u16string stem;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char16_t c = caption[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    const bool pair =
        high && i + 1 < caption.size() && caption[i + 1] >= 0xDC00 && caption[i + 1] <= 0xDFFF;
    const std::size_t size = pair ? 4 : (high || low) ? 1 : Utf8Bytes(c);
    if (bytes + size > kMaxStemBytes) break;
    bytes += size;
    if (pair) {
      stem += c;
      stem += caption[++i];
    } else {
      stem += (Forbidden(c) || high || low) ? u'_' : c;
    }
  }
  // Windows drops a space or a dot at the end of a name.
  for (auto it = stem.rbegin(); it != stem.rend() && (*it == u' ' || *it == u'.'); ++it) *it = u'_';
  if (DeviceName(stem)) stem += u'_';
  return stem;
}

}  // namespace kavo
