#include "files/text_file.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "base/errors.h"
#include "base/text_codec.h"
#include "platform/code_page.h"

namespace kavo {
namespace {

constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LESignature = "\xFF\xFE";
constexpr std::string_view kUtf16BESignature = "\xFE\xFF";

std::string Utf8WithSignature(std::u16string_view text) {
  std::string out(kUtf8Signature);
  out.reserve(kUtf8Signature.size() + text.size() + text.size() / 2);
  AppendUtf8(out, text);
  return out;
}

}  // namespace

DetectedEncoding DetectEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Signature)) return {TextEncoding::Utf8, kUtf8Signature.size()};
  if (bytes.starts_with(kUtf16LESignature)) return {TextEncoding::Utf16LE, 2};
  if (bytes.starts_with(kUtf16BESignature)) return {TextEncoding::Utf16BE, 2};
  return {TextEncoding::Ansi, 0};
}

namespace {

bool IsAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The body's text when the code page reads every byte as a character of its own, so that
// writing the text back gives the very bytes.
std::optional<std::u16string> ReadExactly(const platform::CodePage& page, std::string_view body) {
  std::u16string text = page.Decode(body);
  if (IsAscii(body)) return text;  // every code page here reads ASCII as ASCII
  const std::optional<std::string> back = page.Encode(text);
  if (!back || *back != body) return std::nullopt;
  return text;
}

std::u16string DecodeAnsi(std::string_view body, FileForm& form) {
  const platform::CodePage& legacy = platform::LegacyCodePage();
  if (auto text = ReadExactly(legacy, body)) return std::move(*text);
  for (const unsigned id : platform::LikelyCodePages(body)) {
    if (id == legacy.Id()) continue;
    const std::unique_ptr<platform::CodePage> page = platform::MakeCodePage(id);
    if (!page) continue;
    if (auto text = ReadExactly(*page, body)) {
      form.codePage = id;
      return std::move(*text);
    }
  }
  form.faithful = false;
  return legacy.Decode(body);
}

}  // namespace

std::u16string DecodeBody(std::string_view body, TextEncoding encoding) {
  FileForm form;
  form.encoding = encoding;
  return DecodeBody(body, form);
}

std::u16string DecodeBody(std::string_view body, FileForm& form) {
  form.codePage = 0;
  form.faithful = true;
  switch (form.encoding) {
    case TextEncoding::Utf8: {
      auto text = DecodeUtf8Strict(body);
      if (!text) throw EEncodingError();
      return std::move(*text);
    }
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      if (body.size() == 1) throw EEncodingError();
      return DecodeUtf16(body, form.encoding == TextEncoding::Utf16BE);
    case TextEncoding::None:
    case TextEncoding::Ansi:
      break;
  }
  return DecodeAnsi(body, form);
}

LineBreak FirstLineBreak(std::u16string_view text) {
  const std::size_t end = text.find_first_of(u"\r\n");
  if (end == std::u16string_view::npos) return kSystemLineBreak;
  return text[end] == u'\n' ? LineBreak::Lf : LineBreak::CrLf;
}

namespace {

// The first CR, LF or NUL at or after p, or end. Key files are long runs of text with no unit
// below U+000E, so four units at a time are checked for any such unit before looking closer.
const char16_t* FindLineEnd(const char16_t* p, const char16_t* end) {
  constexpr std::uint64_t kOnes = 0x0001000100010001ull, kHighs = 0x8000800080008000ull;
  for (; end - p >= 4; p += 4) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (((word - kOnes * 0x0E) & ~word & kHighs) != 0) break;
  }
  while (p < end && (*p >= 0x0E || (*p != u'\r' && *p != u'\n' && *p != 0))) ++p;
  return p;
}

}  // namespace

std::vector<LineSpan> FindLines(std::u16string_view text) {
  std::vector<LineSpan> lines;
  const char16_t* const begin = text.data();
  const char16_t* const end = begin + text.size();
  const char16_t* p = begin;
  while (p < end && *p != 0) {
    const char16_t* const stop = FindLineEnd(p, end);
    lines.push_back({static_cast<std::uint32_t>(p - begin), static_cast<std::uint32_t>(stop - p)});
    if (stop < end && *stop == 0) break;
    p = stop;
    if (p < end && *p == u'\r') ++p;
    if (p < end && *p == u'\n') ++p;
  }
  return lines;
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  for (const LineSpan& span : FindLines(text))
    lines.emplace_back(text.substr(span.first, span.length));
  return lines;
}

std::string EncodeFileText(std::u16string_view text, TextEncoding encoding) {
  FileForm form;
  form.encoding = encoding;
  return EncodeFileText(text, form);
}

std::string EncodeFileText(std::u16string_view text, const FileForm& form) {
  switch (form.encoding) {
    case TextEncoding::Utf8:
      return Utf8WithSignature(text);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
      const bool big = form.encoding == TextEncoding::Utf16BE;
      std::string out(big ? kUtf16BESignature : kUtf16LESignature);
      AppendUtf16(out, text, big);
      return out;
    }
    case TextEncoding::None:
    case TextEncoding::Ansi:
      break;
  }
  std::unique_ptr<platform::CodePage> own;
  if (form.codePage != 0) own = platform::MakeCodePage(form.codePage);
  const platform::CodePage& codePage = own ? *own : platform::LegacyCodePage();
  if (codePage.Id() == platform::kUtf8CodePage && form.signature) return Utf8WithSignature(text);
  // Bytes that begin like a signature ("ÿþ" in Windows-1252, U+FEFF in UTF-8) would be read back
  // in another encoding: such text, too, goes out as UTF-8 with its signature.
  if (auto bytes = codePage.Encode(text)) {
    if (DetectEncoding(*bytes).encoding == TextEncoding::Ansi) return std::move(*bytes);
  }
  return Utf8WithSignature(text);
}

}  // namespace kavo
