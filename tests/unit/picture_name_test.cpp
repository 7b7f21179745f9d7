#include "bar/picture_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kavo {
namespace {

TEST(PictureStem, IsTheCaptionMadeAFileNameEverySystemCanHold) {
  const struct {
    std::u16string caption, stem;
  } cases[] = {
      {u"Undo", u"Undo"},
      {u"Zoom In", u"Zoom In"},
      {u"\u5143\u306B\u623B\u3059", u"\u5143\u306B\u623B\u3059"},  // kept: names hold them
      {u"\U0001F58C", u"\U0001F58C"},                              // a pair stays a pair
      {u"a/b\\c:d*e?f\"g<h>i|j", u"a_b_c_d_e_f_g_h_i_j"},
      {u"Tab\tEnd\x7F", u"Tab_End_"},
      {u"..", u"__"},
      {u"Next. ", u"Next__"},
      {u"con", u"con_"},
      {u"Nul.txt", u"Nul.txt_"},
      {u"COM7", u"COM7_"},
      {u"COM0", u"COM0"},
      {u"Console", u"Console"},
      {std::u16string(1, char16_t{0xD800}) + u"x", u"_x"},  // a lone surrogate
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureStem(c.caption), c.stem) << std::string(c.caption.begin(), c.caption.end());
  }
}

// A name is at most 255 bytes: a long caption is cut, never inside a character.
TEST(PictureStem, ALongCaptionIsCutToAFileNamesLength) {
  const std::u16string kana(200, u'\u3042');  // three bytes each
  EXPECT_EQ(PictureStem(kana), std::u16string(80, u'\u3042'));
  std::u16string pairs;
  for (int i = 0; i < 100; ++i) pairs += u"\U0001F58C";
  const std::u16string cut = PictureStem(pairs);
  EXPECT_EQ(cut.size(), 120u);
  EXPECT_EQ(PictureStem(std::u16string(300, u'x')).size(), 240u);
}

}  // namespace
}  // namespace kavo
