/*
 * Builds each error kind's Japanese and English texts from UTF-8 conversions of paths and system
 * texts, and picks by locale which text a terminal gets.
 */
#include "base/errors.h"

#include "base/text_codec.h"

namespace kavo {

EStringListError::EStringListError(std::int64_t index)
    : KavoError("EStringListError",
                "リストのインデックスが範囲を超えています (" + std::to_string(index) + ")",
                "list index out of bounds (" + std::to_string(index) + ")") {}

EFOpenError::EFOpenError(std::u16string_view fullPath, std::u16string_view systemText)
    : KavoError("EFOpenError",
                "ファイル " + ToUtf8(fullPath) + " は開けません。 " +
                    ToUtf8(TrimSystemText(systemText)) + " ",
                "cannot open file " + ToUtf8(fullPath) + " (" + ToUtf8(TrimSystemText(systemText)) +
                    ")") {}

EEncodingError::EEncodingError()
    : KavoError("EEncodingError",
                "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません",
                "the file's text is not valid Unicode (UTF-8 or UTF-16)") {}

EFCreateError::EFCreateError(std::u16string_view fullPath, std::u16string_view systemText)
    : KavoError("EFCreateError",
                "ファイル \"" + ToUtf8(fullPath) + "\" を作成できません。" +
                    ToUtf8(TrimSystemText(systemText)),
                "cannot create file \"" + ToUtf8(fullPath) + "\" (" +
                    ToUtf8(TrimSystemText(systemText)) + ")") {}

EFCreateError::EFCreateError(std::u16string_view fullPath, std::u16string_view japaneseReason,
                             std::string_view englishReason)
    : KavoError(
          "EFCreateError",
          "ファイル \"" + ToUtf8(fullPath) + "\" を作成できません。" + ToUtf8(japaneseReason),
          "cannot create file \"" + ToUtf8(fullPath) + "\" (" + std::string(englishReason) + ")") {}

EWriteError::EWriteError()
    : KavoError("EWriteError", "ストリームへの書き込みエラー", "error writing the file") {}

namespace {
// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "'" + std::string at -O2.
std::string Quoted(std::u16string_view text, const char* after) {
  std::string message = "'";
  message += ToUtf8(text);
  message += after;
  return message;
}
}  // namespace

EConvertError::EConvertError(std::u16string_view text)
    : KavoError("EConvertError", Quoted(text, "' は整数ではありません"),
                Quoted(text, "' is not an integer")) {}

std::u16string TrimSystemText(std::u16string_view text) {
  while (!text.empty() && (text.back() < 33 || text.back() == u'.')) text.remove_suffix(1);
  return std::u16string(text);
}

std::string ErrorBoxText(const KavoError& error) {
  std::string text = error.Message();
  // Decoding compares the last character rather than its last UTF-8 byte. A message ending in a
  // kana gets ".", since its code is above that of "."; one ending in ")" gets nothing.
  const std::u16string wide = FromUtf8Lossy(text);
  if (!wide.empty() && wide.back() > u'.') text += '.';
  return text;
}

bool IsJapaneseLocale(std::string_view localeName) {
  // "ja" counts only alone or followed by _, -, . or @: "ja_JP.UTF-8" is Japanese, "jav" is not.
  return localeName.starts_with("ja") &&
         (localeName.size() == 2 ||
          std::string_view("_-.@").find(localeName[2]) != std::string_view::npos);
}

std::string ConsoleText(const KavoError& error, std::string_view localeName) {
  // A Japanese locale gets the box's text, full stop included. Any other gets the English message,
  // or the main message when no English one was given.
  return IsJapaneseLocale(localeName) ? ErrorBoxText(error) : error.EnglishMessage();
}

}  // namespace kavo
