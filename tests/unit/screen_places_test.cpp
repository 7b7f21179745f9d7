// The bar's place on each arrangement of screens: how an arrangement is named, which places are
// kept, and how the file holds them.

#include "settings/screen_places.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "test_support.h"

namespace kavo {
namespace {

TEST(ScreenPlaces, AnArrangementIsItsScreensNamesAndRectanglesInAnyOrderTheToolkitGives) {
  const ScreenShape laptop{u"eDP-1", 0, 0, 1280, 800};
  const ScreenShape monitor{u"HDMI-1", 1280, -200, 1920, 1080};
  const std::u16string docked = ArrangementName({laptop, monitor});
  // Screens are sorted by name, so "HDMI-1" comes before "eDP-1", and each is written as name
  // WxH+X+Y joined by ", ". A negative offset keeps its own sign, as in +1280-200.
  EXPECT_EQ(docked, u"HDMI-1 1920x1080+1280-200, eDP-1 1280x800+0+0");
  EXPECT_EQ(ArrangementName({monitor, laptop}), docked);
  EXPECT_NE(ArrangementName({laptop, {u"HDMI-1", 1280, 0, 1920, 1080}}), docked);   // moved
  EXPECT_NE(ArrangementName({laptop, {u"DP-2", 1280, -200, 1920, 1080}}), docked);  // renamed
  // The space, the é, the comma and the line break each become an underscore; the backslashes and
  // the dot stay.
  EXPECT_EQ(ArrangementName({{u"\\\\.\\DISPLAY1 \u00e9,x\n", 0, 0, 800, 600}}),
            u"\\\\.\\DISPLAY1___x_ 800x600+0+0");  // what the file's code page and a line hold
  // An empty name still takes a place, as a single underscore.
  EXPECT_EQ(ArrangementName({{u"", 0, 0, 800, 600}}), u"_ 800x600+0+0");
  EXPECT_EQ(ArrangementName({}), u"");
}

TEST(ScreenPlaces, TheArrangementSeenLastComesFirstAndTheOldestGoBeyondEight) {
  ScreenPlaces places;
  places.Remember(u"", 1, 1);  // no screens: no arrangement
  EXPECT_TRUE(places.Entries().empty());
  // A0 to A9 are remembered at (i, -i), and A5 is then seen again at a new place.
  for (int i = 0; i < 10; ++i) places.Remember(u"A" + std::u16string(1, u'0' + i), i, -i);
  places.Remember(u"A5", 50, 60);
  // Ten distinct names were given, so the two seen first, A0 and A1, are dropped. A5 moves to the
  // front and is not counted twice.
  ASSERT_EQ(places.Entries().size(), ScreenPlaces::kMaxArrangements);
  EXPECT_EQ(places.Entries().front(), (ScreenPlace{u"A5", 50, 60}));
  EXPECT_EQ(places.For(u"A9"), std::pair(9, -9));
  EXPECT_EQ(places.For(u"A1"), std::nullopt);  // the oldest two went
  EXPECT_EQ(places.For(u"A2"), std::pair(2, -2));
}

class ScreenPlacesFileTest : public testing::Test {
 protected:
  // The bytes are written before the path is set, so the store works on exactly them.
  TIniStore Store(std::string_view bytes) {
    test::WriteBytes(file_, bytes);
    TIniStore ini;
    ini.SetPath(test::U16(file_));
    return ini;
  }

  platform::ScopedCodePage codePage_{1252};
  test::TempDir dir_;
  // This member is declared after dir_, so the folder already exists when the path is made.
  std::string file_ = dir_.Native("Kavo.ini");
};

TEST_F(ScreenPlacesFileTest, ThePlacesGoBackAsTheyCameAndABrokenSlotEndsTheList) {
  struct Case {
    const char* name;
    std::string section;
    std::vector<ScreenPlace> read;
  };
  const Case cases[] = {
      {"two",
       "Arrangement1=B 800x600+0+0\r\nPlace1=10,-20\r\nArrangement2=A\r\nPlace2=3,4\r\n",
       {{u"B 800x600+0+0", 10, -20}, {u"A", 3, 4}}},
      {"no place",
       "Arrangement1=A\r\nPlace1=1,2\r\nArrangement2=B\r\nArrangement3=C\r\n"
       "Place3=5,6\r\n",
       {{u"A", 1, 2}}},
      {"not numbers", "Arrangement1=A\r\nPlace1=1;2\r\n", {}},
      {"beyond the integers", "Arrangement1=A\r\nPlace1=1,99999999999\r\n", {}},
      {"emptied", "Arrangement1=\r\nPlace1=1,2\r\n", {}},
  };
  // Every case rewrites the same file before reading it.
  for (const Case& c : cases) {
    TIniStore ini = Store("[Screens]\r\n" + c.section);
    EXPECT_EQ(ReadScreenPlaces(ini).Entries(), c.read) << c.name;
  }
}

// A hand-edited file listed more than the bar keeps: what it writes ends where its list ends.
TEST_F(ScreenPlacesFileTest, WritingEndsTheListWhereTheBarsEnds) {
  TIniStore ini = Store(
      "[Form]\r\nTop=1\r\n\r\n[Screens]\r\nArrangement1=A\r\nPlace1=1,2\r\nArrangement2=B\r\n"
      "Place2=3,4\r\n");
  ScreenPlaces places;
  places.Remember(u"C", 5, 6);
  WriteScreenPlaces(ini, places);
  // Arrangement2 is emptied to end the list while its Place2 stays as it was, and [Form] is kept.
  EXPECT_EQ(test::ReadBytes(file_),
            "[Form]\r\nTop=1\r\n\r\n[Screens]\r\nArrangement1=C\r\nPlace1=5,6\r\nArrangement2=\r\n"
            "Place2=3,4\r\n\r\n");
  TIniStore again = Store(test::ReadBytes(file_));
  // The emptied slot ends the list, so reading gives back only C.
  EXPECT_EQ(ReadScreenPlaces(again), places);
}

}  // namespace
}  // namespace kavo
