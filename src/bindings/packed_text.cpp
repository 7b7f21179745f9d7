/*
 * Converts UTF-16 text to a UTF-8-like byte form and back. AppendPacked writes each code point
 * from ReadCodePoint as one to four bytes, AppendUnpacked picks the length from the lead byte, and
 * Unpacked wraps it in a fresh string.
 */
#include "bindings/packed_text.h"

#include "base/utf16.h"

namespace kavo {

void AppendPacked(std::string& out, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const CodePoint point = ReadCodePoint(text, i);
    i += point.units;
    const char32_t cp = point.value;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {  // an unpaired surrogate too
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
}

void AppendUnpacked(std::u16string& text, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // Bytes past the end (never, from AppendPacked) read as zero rather than beyond.
    const auto byte = [&](std::size_t k) {
      return i + k < bytes.size() ? static_cast<char32_t>(bytes[i + k] & 0xFF) : char32_t{0};
    };
    const char32_t lead = byte(0);
    if (lead < 0x80) {
      text += static_cast<char16_t>(lead);
      i += 1;
    } else if (lead < 0xE0) {
      text += static_cast<char16_t>(((lead & 0x1F) << 6) | (byte(1) & 0x3F));
      i += 2;
    } else if (lead < 0xF0) {
      // This is written as one unit with no checks, so a packed lone surrogate comes back as that
      // surrogate.
      text +=
          static_cast<char16_t>(((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
      i += 3;
    } else {
      AppendCodePoint(text, ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) |
                                ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F));
      i += 4;
    }
  }
}

std::u16string Unpacked(std::string_view bytes) {
  std::u16string text;
  // Every unit comes from at least one byte, so bytes.size() units always suffice.
  text.reserve(bytes.size());
  AppendUnpacked(text, bytes);
  return text;
}

}  // namespace kavo
