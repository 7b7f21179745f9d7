// The settings store against real files: what it reads, and the exact text it writes back.

#include "settings/ini_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "as_test_user.h"
#include "base/errors.h"
#include "platform/code_page.h"
#include "settings/bar_settings.h"
#include "test_support.h"

namespace kavo {
namespace {

using namespace std::string_literals;

// The bar's own load and save sequences, from the one table of sections, keys and defaults.
using Settings = BarSettings;
Settings Load(TIniStore& ini) {
  return ReadBarSettings(ini);
}
void Save(TIniStore& ini, const Settings& s) {
  WriteBarSettings(ini, s);
}

// What a save of default settings writes: four sections in table order, no blanks round "=", CR LF
// line ends and a blank line closing each section.
const std::string kDefaultFile =
    "[Form]\r\nTop=100\r\nLeft=100\r\nHeight=130\r\nWidth=250\r\n\r\n"
    "[Icon]\r\nWidth=50\r\nHeight=25\r\nCorner=5\r\nHGap=2\r\nVGap=2\r\nShadow=1\r\n\r\n"
    "[Target]\r\nFollow=0\r\n\r\n[Pictures]\r\nShow=1\r\n\r\n";

class IniStoreTest : public testing::Test {
 protected:
  TIniStore StoreWith(std::string_view bytes) {
    test::WriteBytes(file_, bytes);
    return StoreAt();
  }
  // Only sets the path. The file is opened at the first read, which the undecodable-file and
  // reopen tests rely on.
  TIniStore StoreAt() {
    TIniStore ini;
    ini.SetPath(test::U16(file_));
    return ini;
  }
  std::string FileBytes() const { return test::ReadBytes(file_); }

  // Pins the legacy code page to 1252 for every test, so the written bytes do not depend on the
  // machine.
  platform::ScopedCodePage codePage_{1252};
  test::TempDir dir_;
  // Declared after dir_, since members are initialised in declaration order and this needs the
  // folder's path.
  std::string file_ = dir_.Native("Kavo.ini");
};

TEST_F(IniStoreTest, NoFileGivesDefaultsAndCloseWritesTheTwoSections) {
  // A missing file, an empty one, and one holding only a comment and blank lines all give
  // defaults. The save keeps none of their old lines.
  const std::optional<std::string> starts[] = {std::nullopt, "", "; only a comment\r\n\r\n  \r\n"};
  for (const auto& start : starts) {
    std::filesystem::remove(file_);
    TIniStore ini = start ? StoreWith(*start) : StoreAt();
    const Settings s = Load(ini);
    EXPECT_EQ(s, Settings{});
    Save(ini, s);
    EXPECT_EQ(FileBytes(), kDefaultFile);
  }
}

TEST_F(IniStoreTest, ExistingFileKeepsWhatItDoesNotUseAndLosesTheRest) {
  // Traced: the comment before the first header is dropped. The second [Form] joins [form], so
  // Width=300 moves under it and Height follows. "top = 250" becomes "top=250" in its own case.
  // Shadow=false reads as true and is saved as 1. Extra and [Other] stay.
  TIniStore ini = StoreWith(
      "; placement\r\n[form]\r\ntop = 250\r\nLeft=-20\r\nnote without value\r\n[Icon]\r\n"
      "Shadow=false\r\nExtra=abc\r\n\r\n[Other]\r\nX=1\r\n[Form]\r\nWidth=300\r\n"
      "[target]\r\nfollow=1\r\n[Pictures]\r\nShow=0\r\n");
  Settings s = Load(ini);
  Settings expected;
  expected.Top = 250, expected.Left = -20, expected.Width = 300, expected.follow = true;
  expected.look.isPicture = false;
  EXPECT_EQ(s, expected);

  s.Left = 0;  // the window is moved back onto the screen before saving
  Save(ini, s);
  EXPECT_EQ(FileBytes(),
            "[form]\r\ntop=250\r\nLeft=0\r\nnote without value\r\nWidth=300\r\nHeight=130\r\n\r\n"
            "[Icon]\r\nShadow=1\r\nExtra=abc\r\nWidth=50\r\nHeight=25\r\nCorner=5\r\nHGap=2\r\n"
            "VGap=2\r\n\r\n[Other]\r\nX=1\r\n\r\n[target]\r\nfollow=1\r\n\r\n"
            "[Pictures]\r\nShow=0\r\n\r\n");
}

#ifdef __linux__
// A save replaces the file once with every value in it: a bar killed during a save leaves the
// old file or the new one, never a new Top beside the old Left.
TEST_F(IniStoreTest, SavingTheSettingsReplacesTheFileOnce) {
  TIniStore ini = StoreWith("[Form]\r\nTop=1\r\n");
  Settings s = Load(ini);
  s.Top = 300, s.Left = 400, s.follow = true;
  s.screens.Remember(u"screen 1024x768+0+0", 400, 300);
  // Non-blocking, so the read loop below ends once the queued events are drained.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Watching the folder catches both a file moved into place and one written and closed under its
  // own name. Only events naming Kavo.ini are counted.
  ASSERT_GE(::inotify_add_watch(watch, dir_.path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  Save(ini, s);
  int replaced = 0;
  // Aligned so each event header can be read in place through the cast.
  alignas(inotify_event) char events[16 * 1024];
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0 && std::string(event->name) == "Kavo.ini") ++replaced;
      // Each record is a fixed header followed by len bytes of name.
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  EXPECT_EQ(replaced, 1);
  TIniStore again = StoreAt();
  // A fresh store reading the file shows that the single replacement carried every value.
  EXPECT_EQ(Load(again), s);
  EXPECT_TRUE(ini.AutoUpdateIniFile);  // each later change is written as before
}
#endif

TEST_F(IniStoreTest, IntegerValues) {
  const struct {
    std::string value;
    int read;
  } cases[] = {
      {"0x20", 32},       {"0X20", 32}, {"$20", 32},        {"x20", 32},
      {"-0x10", -16},     {"+7", 7},    {"0xFFFFFFFF", -1}, {"-2147483648", INT32_MIN},
      {"2147483648", 50}, {"7 px", 50}, {"7.5", 50},        {"0x", 50},
      {"", 50},           {"  9  ", 9},
  };
  for (const auto& c : cases) {
    TIniStore ini = StoreWith("[Icon]\r\nWidth=" + c.value + "\r\n");
    EXPECT_EQ(ini.ReadInteger(u"Icon", u"Width", 50), c.read) << c.value;
  }
}

TEST_F(IniStoreTest, BooleanValues) {
  const struct {
    const char* value;
    bool read;
  } cases[] = {{"0", false},   {"00", false}, {"$0", false},  {"1", true},
               {"2", true},    {"-1", true},  {"0x10", true}, {"false", true},
               {"true", true}, {"yes", true}, {"", true}};
  for (const auto& c : cases) {
    TIniStore ini = StoreWith("[Icon]\r\nShadow="s + c.value + "\r\n");
    EXPECT_EQ(ini.ReadBool(u"Icon", u"Shadow", true), c.read) << c.value;
  }
  TIniStore ini = StoreWith("[Icon]\r\nShadow=maybe\r\n");
  // With a false default a word reads false, which shows words are never taken as true.
  EXPECT_FALSE(ini.ReadBool(u"Icon", u"Shadow", false));
}

TEST_F(IniStoreTest, NamesMatchWithoutCaseAndKeepTheirCaseFromTheFile) {
  // The blanks inside "[ Form ]" do not count in matching. The rewrite drops them and the blanks
  // round "=", while keeping each name's case.
  TIniStore ini = StoreWith("[ICON]\r\nSHADOW = 0\r\n[ Form ]\r\nTOP=7\r\n");
  EXPECT_FALSE(ini.ReadBool(u"Icon", u"Shadow", true));
  EXPECT_EQ(ini.ReadInteger(u"form", u"top", 100), 7);
  ini.WriteBool(u"Icon", u"Shadow", true);
  EXPECT_EQ(FileBytes(), "[ICON]\r\nSHADOW=1\r\n\r\n[Form]\r\nTOP=7\r\n\r\n");
}

TEST_F(IniStoreTest, NonAsciiNamesFoldWithUnicodeCaseMapping) {
  // The names in the file differ from those asked for only in the case of their non-ASCII letters.
  TIniStore ini = StoreWith("\xEF\xBB\xBF[\xC3\x84rger]\r\n\xC3\xA9t\xC3\xA9=5\r\n");
  EXPECT_EQ(ini.ReadInteger(u"\u00E4RGER", u"\u00C9T\u00C9", 0), 5);
}

TEST_F(IniStoreTest, LastMatchingLineCountsForReadingAndWriting) {
  TIniStore ini = StoreWith("[Form]\r\nTop=10\r\nTop=20\r\n");
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Top", 100), 20);
  ini.WriteInteger(u"Form", u"Top", 5);
  // The write replaces the last Top line and leaves the earlier one.
  EXPECT_EQ(FileBytes(), "[Form]\r\nTop=10\r\nTop=5\r\n\r\n");

  TIniStore valueless = StoreWith("[Form]\r\nTop=10\r\nTop\r\n");
  // A valueless last match hides the earlier value, giving the default, and the write gives that
  // line its value.
  EXPECT_EQ(valueless.ReadInteger(u"Form", u"Top", 100), 100);
  valueless.WriteInteger(u"Form", u"Top", 3);
  EXPECT_EQ(FileBytes(), "[Form]\r\nTop=10\r\nTop=3\r\n\r\n");
}

TEST_F(IniStoreTest, HeadersMustEndInABracketAndLinesBeforeTheFirstAreDropped) {
  TIniStore ini = StoreWith(
      "[Form] ; main window\r\nTop=1\r\n[Form]\r\n[Form] ; main window\r\n  a = b = c \r\n"
      "[]\r\nk=v\r\n[form]\r\nLeft=2\r\n");
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Top", 100), 100);
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Left", 100), 2);
  ini.UpdateIniFile();
  EXPECT_EQ(FileBytes(),
            "[Form]\r\n[Form] ; main window\r\na=b = c\r\nLeft=2\r\n\r\n[]\r\nk=v\r\n\r\n");
}

TEST_F(IniStoreTest, FileInAnyEncodingIsRewrittenInTheLegacyCodePage) {
  const std::string utf16 = "\xFF\xFE[\0I\0c\0o\0n\0]\0\r\0\n\0W\0i\0d\0t\0h\0=\0\x39\0\x39\0"s;
  for (const std::string& bytes : {utf16, "\xEF\xBB\xBF[Icon]\nWidth=99"s}) {
    TIniStore ini = StoreWith(bytes);
    EXPECT_EQ(ini.ReadInteger(u"Icon", u"Width", 50), 99);
    ini.UpdateIniFile();
    // Both the UTF-16 file and the UTF-8 one with LF ends come back in code page 1252, with no
    // signature and CR LF ends.
    EXPECT_EQ(FileBytes(), "[Icon]\r\nWidth=99\r\n\r\n");
  }
}

TEST_F(IniStoreTest, Utf8CodePageWritesTheSignatureAndUnrepresentableTextFallsBackToIt) {
  {
    // Under code page 65001 a new file starts with the UTF-8 signature.
    platform::ScopedCodePage utf8(65001);
    TIniStore ini = StoreWith("");
    ini.WriteInteger(u"Form", u"Top", 1);
    EXPECT_EQ(FileBytes(), "\xEF\xBB\xBF[Form]\r\nTop=1\r\n\r\n");
  }
  // Back under 1252, a file holding a character 1252 lacks is rewritten in UTF-8 with its
  // signature.
  TIniStore ini = StoreWith("\xEF\xBB\xBF[Other]\r\nName=\xE2\x98\x83\r\n");
  ini.WriteInteger(u"Form", u"Top", 1);
  EXPECT_EQ(FileBytes(), "\xEF\xBB\xBF[Other]\r\nName=\xE2\x98\x83\r\n\r\n[Form]\r\nTop=1\r\n\r\n");
}

TEST_F(IniStoreTest, UndecodableFileFailsTheFirstReadAndStaysUnopened) {
  TIniStore ini = StoreWith("\xEF\xBB\xBF[Form]\r\nTop=\xFF\r\n");
  EXPECT_THROW(ini.ReadInteger(u"Form", u"Top", 100), EEncodingError);
  // Nothing is kept from the failed open, so the next read opens the file again.
  EXPECT_EQ(ini.Document(), nullptr);
  test::WriteBytes(file_, "[Form]\r\nTop=7\r\n");  // still to be opened: the next read sees this
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Top", 100), 7);
}

#ifndef _WIN32
TEST_F(IniStoreTest, UnreadableFileIsTheOpenError) {
  TIniStore ini = StoreWith("[Form]\r\n");
  std::filesystem::permissions(file_, std::filesystem::perms::none);
  // Runs as an unprivileged user, since a privileged one reads the file whatever its permissions.
  test::AsUnprivilegedUser(dir_.path(), [&] {
    try {
      ini.ReadInteger(u"Form", u"Top", 100);
      ADD_FAILURE() << "read";
    } catch (const EFOpenError& e) {
      // The system text "Permission denied" sits between the fixed wording and a closing blank.
      EXPECT_EQ(e.Message(), "ファイル " + file_ + " は開けません。 Permission denied ");
    }
  });
}
#endif

TEST_F(IniStoreTest, ReadOnlyFileReadsButTheWriteFailsAndLeavesItAsItWas) {
  const std::string original = "[Form]\r\nTop=5\r\n";
  TIniStore ini = StoreWith(original);
  test::SetReadOnly(file_);
  Settings s = Load(ini);
  EXPECT_EQ(s.Top, 5);
  s.Top = 9;
  try {
    Save(ini, s);
    ADD_FAILURE() << "saved";
  } catch (const EFCreateError& e) {
    // The create error carries the quoted path and the system's text for a denied access.
    EXPECT_EQ(e.Message(), "ファイル \"" + file_ + "\" を作成できません。" +
                               test::FailureText(test::Failure::Denied));
  }
  EXPECT_EQ(FileBytes(), original);
  // The memory copy took every value, for the next write that works.
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Top", 0), 9);
  // Left was never in the file, yet it holds the default that the save wrote into memory.
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Left", 0), 100);
}

TEST_F(IniStoreTest, ThePathOpensOnceAndReopensOnlyWhenItChanges) {
  TIniStore ini = StoreWith("[Form]\r\nTop=1\r\n");
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Top", 0), 1);
  test::WriteBytes(file_, "[Form]\r\nTop=2\r\n");
  ini.SetPath(test::U16(file_));
  // Setting the same path again does not reopen it, so the file's new Top=2 is not read.
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Top", 0), 1);  // edits made meanwhile are not seen
  test::WriteBytes(dir_.Native("other.ini"), "[Form]\r\nTop=3\r\n");
  ini.SetPath(dir_.File("other.ini"));
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Top", 0), 3);
}

}  // namespace
}  // namespace kavo
