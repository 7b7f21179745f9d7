#pragma once
// The error kinds users see. Each carries its kind's name and its exact (Japanese) message, the
// one its box shows in every locale, and the same message in English for a terminal; handlers
// let them escape to the one guard that shows them.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kavo {

class KavoError : public std::runtime_error {
 public:
  // Both texts are UTF-8; without an English one the message stands for both.
  KavoError(const char* kind, const std::string& message, std::string english = {})
      : std::runtime_error(message), kind_(kind), english_(std::move(english)) {}
  const char* Kind() const noexcept { return kind_; }
  std::string Message() const { return what(); }
  std::string EnglishMessage() const { return english_.empty() ? Message() : english_; }

 private:
  const char* kind_;
  std::string english_;
};

// A line was read, deleted or moved at an index outside the list.
class EStringListError : public KavoError {
 public:
  explicit EStringListError(std::int64_t index);
};

// A file could not be opened for reading. Both texts are UTF-16.
class EFOpenError : public KavoError {
 public:
  EFOpenError(std::u16string_view fullPath, std::u16string_view systemText);
};

// A UTF-8 body that is not valid UTF-8, or a UTF-16 body of a single byte.
class EEncodingError : public KavoError {
 public:
  EEncodingError();
};

// A file could not be created or replaced.
class EFCreateError : public KavoError {
 public:
  EFCreateError(std::u16string_view fullPath, std::u16string_view systemText);
  // A reason of the bar's own, in Japanese for the box and in English for a terminal.
  EFCreateError(std::u16string_view fullPath, std::u16string_view japaneseReason,
                std::string_view englishReason);
};

// Writing a file's bytes failed or made no progress.
class EWriteError : public KavoError {
 public:
  EWriteError();
};

// A text that should have been an integer was not.
class EConvertError : public KavoError {
 public:
  explicit EConvertError(std::u16string_view text);
};

// The system's description of a failure, as the file messages quote it: trailing characters
// below code 33 and trailing full stops removed.
std::u16string TrimSystemText(std::u16string_view text);

// The text an error box shows: the message, followed by "." when the code of its last
// character is greater than that of ".".
std::string ErrorBoxText(const KavoError& error);

// Whether a locale name as the system gives it ("ja_JP.UTF-8", "ja-JP", "ja") is Japanese.
bool IsJapaneseLocale(std::string_view localeName);

// The line standard error gets beside the box, in the language of the user's locale: the box's
// own text on a Japanese system, else English.
std::string ConsoleText(const KavoError& error, std::string_view localeName);

}  // namespace kavo
