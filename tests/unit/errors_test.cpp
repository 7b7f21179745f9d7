/*
 * Checks each error type against its kind name and exact Japanese message, the English text a
 * terminal shows outside a Japanese locale, and the rules TrimSystemText and ErrorBoxText apply.
 * ConsoleText takes the locale as an argument, so no test depends on the machine's own locale.
 */
#include "base/errors.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

TEST(Errors, CarryTheirKindAndExactMessage) {
  struct Case {
    KavoError error;
    const char* kind;
    const char* message;
    const char* english;  // what a terminal gets outside a Japanese locale
  };
  // The open error keeps a blank after the system text once its line end is gone. The create
  // error's system text also loses its trailing stop and blanks, so "Access is denied. \r\n" ends
  // as "Access is denied".
  const Case cases[] = {
      {EStringListError(-1), "EStringListError", "リストのインデックスが範囲を超えています (-1)",
       "list index out of bounds (-1)"},
      {EFOpenError(u"/a/b.txt", u"File too large\r\n"), "EFOpenError",
       "ファイル /a/b.txt は開けません。 File too large ",
       "cannot open file /a/b.txt (File too large)"},
      {EEncodingError(), "EEncodingError",
       "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません",
       "the file's text is not valid Unicode (UTF-8 or UTF-16)"},
      {EFCreateError(u"/a/b.txt", u"Access is denied. \r\n"), "EFCreateError",
       "ファイル \"/a/b.txt\" を作成できません。Access is denied",
       "cannot create file \"/a/b.txt\" (Access is denied)"},
      {EWriteError(), "EWriteError", "ストリームへの書き込みエラー", "error writing the file"},
      {EConvertError(u"ast"), "EConvertError", "'ast' は整数ではありません",
       "'ast' is not an integer"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.error.Kind(), c.kind);
    EXPECT_EQ(c.error.Message(), c.message);
    EXPECT_EQ(ConsoleText(c.error, "en_US.UTF-8"), c.english);
    EXPECT_EQ(ConsoleText(c.error, "ja_JP.UTF-8"), ErrorBoxText(c.error));
  }
}

TEST(Errors, SystemTextLosesTrailingControlsBlanksAndFullStops) {
  // Only the trailing run is cut: "v1.2" keeps its inner stop, and text made of nothing else
  // becomes empty.
  EXPECT_EQ(TrimSystemText(u"Disk full. . \r\n\t"), u"Disk full");
  EXPECT_EQ(TrimSystemText(u"v1.2 failed"), u"v1.2 failed");
  EXPECT_EQ(TrimSystemText(u" .\n"), u"");
}

TEST(Errors, BoxTextAddsAFullStopAfterCharactersAboveIt) {
  // A stop is added only when the last character's code is above '.'. ")" and a blank are below it
  // and "." equals it, so those messages stay as they are, while "ー" and "。" each get one.
  EXPECT_EQ(ErrorBoxText(EStringListError(3)), "リストのインデックスが範囲を超えています (3)");
  EXPECT_EQ(ErrorBoxText(EWriteError()), "ストリームへの書き込みエラー.");
  EXPECT_EQ(ErrorBoxText(EFOpenError(u"x", u"gone")), "ファイル x は開けません。 gone ");
  EXPECT_EQ(ErrorBoxText(KavoError("E", "ends in a stop.")), "ends in a stop.");
  EXPECT_EQ(ErrorBoxText(KavoError("E", "終わり。")), "終わり。.");
}

// The box speaks Japanese everywhere; a terminal gets the user's language.
TEST(Errors, TheConsoleSpeaksJapaneseOnlyInAJapaneseLocale) {
  const EWriteError error;
  for (const char* japanese : {"ja_JP.UTF-8", "ja_JP.eucJP", "ja-JP", "ja", "ja_JP@euro"}) {
    EXPECT_EQ(ConsoleText(error, japanese), "ストリームへの書き込みエラー.") << japanese;
  }
  // "jv_ID" and "java" start like "ja" but are not the language code "ja", so they get English, as
  // do C, POSIX and the empty locale.
  for (const char* other : {"C", "C.UTF-8", "POSIX", "", "en_GB.UTF-8", "de-DE", "jv_ID", "java"}) {
    EXPECT_EQ(ConsoleText(error, other), "error writing the file") << other;
  }
  EXPECT_EQ(ConsoleText(KavoError("E", "only one text"), "en_US"), "only one text");
}

}  // namespace
}  // namespace kavo
