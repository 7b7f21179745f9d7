#pragma once
// Text files as the key file and the settings file store them: a signature naming the encoding
// (or none, for the legacy code page), then the text; lines end in CR LF, CR or LF.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace kavo {

enum class TextEncoding { None, Ansi, Utf8, Utf16LE, Utf16BE };

struct DetectedEncoding {
  TextEncoding encoding;
  std::size_t signatureLength;
};

// By the first bytes: EF BB BF, FF FE, FE FF, else ANSI without signature.
DetectedEncoding DetectEncoding(std::string_view bytes);

enum class LineBreak { CrLf, Lf };

// Where a file says nothing: the system's own.
inline constexpr LineBreak kSystemLineBreak =
    platform::kSystemLinesEndInCrLf ? LineBreak::CrLf : LineBreak::Lf;

// How a text file was written, so that saving it again writes it the same way.
struct FileForm {
  TextEncoding encoding = TextEncoding::None;
  // ANSI where the legacy code page is UTF-8: whether the UTF-8 signature goes first. A file read
  // without one is written without one.
  bool signature = true;
  // ANSI: the code page the file was read in, where its bytes were not text of the legacy code
  // page (a file from a Windows system on a UTF-8 one); 0 for the legacy code page.
  unsigned codePage = 0;
  LineBreak lineBreak = kSystemLineBreak;
  // False when no code page read the bytes exactly: the text holds substitutes for some of them,
  // and writing it over the file would destroy what they stood for.
  bool faithful = true;
};

// The text of a body in form.encoding. EEncodingError for a UTF-8 body that is not strictly
// valid, or a UTF-16 body of a single byte. ANSI is read in the legacy code page where that reads
// the bytes exactly; else in the first of the code pages the bytes most likely came from that
// does (form.codePage says which), else in the legacy code page with substitutes (form.faithful
// is then false).
std::u16string DecodeBody(std::string_view body, FileForm& form);
std::u16string DecodeBody(std::string_view body, TextEncoding encoding);

// The line break a text uses: its first line end's (a lone CR counts as CR LF); the system's
// where it has none.
LineBreak FirstLineBreak(std::u16string_view text);

// Where a line stands in a text: its first code unit and its length, line end excluded. Files
// are read up to 64 MiB, so 32 bits hold both, and a long key file's table takes half the room.
struct LineSpan {
  std::uint32_t first;
  std::uint32_t length;
  bool operator==(const LineSpan&) const = default;
};

// Lines end at CR, LF or CR LF; U+0000 ends the whole text; a line end at the very end of the
// text does not add an empty line.
std::vector<LineSpan> FindLines(std::u16string_view text);
std::vector<std::u16string> SplitLines(std::u16string_view text);

// The bytes of a file holding text in the form's encoding (None counts as ANSI), signature
// included. ANSI goes in form.codePage (the legacy code page when 0) and gets the UTF-8 signature
// when that is UTF-8 and form.signature says so. ANSI text that the code page cannot represent
// exactly, or whose bytes would begin like a signature, is written as UTF-8 with its signature
// instead, so that nothing is silently replaced or misread; readers detect it by the signature.
// The text's line ends are written as they stand.
std::string EncodeFileText(std::u16string_view text, const FileForm& form);
std::string EncodeFileText(std::u16string_view text, TextEncoding encoding);

}  // namespace kavo
