/*
 * Chooses the nine menu captions in Japanese or in English, depending on the locale name. Any
 * locale not judged Japanese gets English. Both lists are in the same order, which must match the
 * order of MenuCaptions' fields.
 */
#include "ui/menu_captions.h"

#include "base/errors.h"
#include "base/text_codec.h"

namespace kavo {

MenuCaptions MenuCaptionsFor(std::u16string_view localeName) {
  // The locale name is converted to UTF-8 because IsJapaneseLocale takes that form.
  if (IsJapaneseLocale(ToUtf8(localeName))) {
    return {QStringLiteral("設定"),
            QStringLiteral("サイズ変更"),
            QStringLiteral("アプリ再取得"),
            QStringLiteral("追従"),
            QStringLiteral("KeyBind読込み"),
            QStringLiteral("KeyBind別名保存"),
            QStringLiteral("KeyBindアプリ別保存"),
            QStringLiteral("最小化"),
            QStringLiteral("終了")};
  }
  return {QStringLiteral("Settings"),
          QStringLiteral("ReSize"),
          QStringLiteral("ReAcquire"),
          QStringLiteral("Follow"),
          QStringLiteral("OpenKeyBind"),
          QStringLiteral("SaveAsKeyBind"),
          QStringLiteral("SaveKeyBindForApp"),
          QStringLiteral("Minimized"),
          QStringLiteral("Close")};
}

}  // namespace kavo
