// The Windows bar, as a Windows user gets it (the portable folder), under Wine on Xvfb with
// openbox: clicked with the mouse, typing into a Win32 window of the tests' own that logs the
// key messages it receives. The folders come from the environment the Windows test script sets:
//   KAVO_WINDOWS_PORTABLE  the portable folder (kavo.exe and what it loads)
//   KAVO_WINDOWS_TARGET    the logging window's executable
//   WINEPREFIX             the Wine prefix, booted already

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "scenarios.h"
#include "test_desktop.h"

namespace kavo::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Messages = std::vector<std::string>;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// With no settings file the bar stands at (100, 100); its buttons, 50 x 25 with gaps of 2,
// start 24 below its top: the middle of button i.
constexpr int kButtonY = 100 + 24 + 12;
int ButtonX(int index) {
  return 100 + 25 + index * 52;
}

class WineBarTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { desktopProblem_ = SetUpProblem(StartDesktop); }
  static void TearDownTestSuite() {
    Sh("wineserver -k 2>/dev/null; true");
    StopDesktop();
  }

  void SetUp() override {
    ASSERT_TRUE(desktopProblem_.empty()) << desktopProblem_;
    ASSERT_FALSE(Env("KAVO_WINDOWS_PORTABLE").empty()) << "run by scripts/windows-tests.sh";
    char pattern[] = "/tmp/kavo-wine-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    fs::copy(Env("KAVO_WINDOWS_PORTABLE"), folder_ + "/Kavo", fs::copy_options::recursive);
  }
  void TearDown() override {
    processes_.clear();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Wine takes the system's code page from the locale: 1252 in English, 932 in Japanese.
  std::vector<std::string> WineEnv() const {
    return {"KAVO_WINEPREFIX=" + Env("WINEPREFIX"), "LANG=" + locale_, "LC_ALL=" + locale_};
  }
  std::unique_ptr<Process> Wine(std::vector<std::string> argv, const std::string& folder) const {
    return std::make_unique<Process>(UnderWine(std::move(argv)), folder, WineEnv());
  }

  // The bar, started from its folder (the portable one unless given); waits for its window.
  void StartBar(const std::string& exe = "") {
    const std::string program = exe.empty() ? folder_ + "/Kavo/kavo.exe" : exe;
    processes_.push_back(Wine({program}, fs::path(program).parent_path().string()));
    Process& bar = *processes_.back();
    ASSERT_TRUE(WaitUntil([&] { return !(bar_ = FindWindow("^Form1$")).empty(); }, 60s))
        << "the bar did not appear: " << bar.Errors();
    // Drawn, and so ready for clicks: Wine maps the window before the toolkit paints it.
    ASSERT_TRUE(WaitUntil(
        [&] {
          const Geometry g = WindowGeometry(bar_);
          return PixelAt(g.x + 10, g.y + 10) == "#4169E1";
        },
        60s))
        << "the bar was not drawn";
  }

  // The logging window with this title, in front once started; program names the copy of the
  // logging program it runs as (its program name, for sets per program).
  void StartTarget(const std::string& title, int x = 400, int y = 300,
                   const std::string& program = "") {
    std::string exe = Env("KAVO_WINDOWS_TARGET");
    if (!program.empty()) {
      const std::string copy = folder_ + "/" + program + ".exe";
      fs::copy_file(exe, copy, fs::copy_options::overwrite_existing);
      exe = copy;
    }
    processes_.push_back(
        Wine({exe, title, Log(title), std::to_string(x), std::to_string(y)}, folder_));
    std::string window;
    ASSERT_TRUE(WaitUntil([&] { return !(window = FindWindow("^" + title + "$")).empty(); }, 60s))
        << "target " << title << " did not appear";
    targets_[title] = window;
    Activate(window);
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == window; }))
        << "target " << title << " did not come to the front";
  }

  std::string Log(const std::string& title) const { return folder_ + "/" + title + ".log"; }
  // The key messages the target received, its activations and pointer buttons left out.
  Messages Keys(const std::string& title) const {
    Messages keys;
    std::istringstream in(test::ReadBytes(Log(title)));
    for (std::string line; std::getline(in, line);) {
      if (line != "ACTIVE" && line != "INACTIVE" && !line.starts_with("BUTTON")) {
        keys.push_back(line);
      }
    }
    return keys;
  }
  Messages AwaitKeys(const std::string& title, std::size_t count) const {
    WaitUntil([&] { return Keys(title).size() >= count; }, 10s);
    return Keys(title);
  }

  std::string locale_ = "en_US.UTF-8";
  std::string folder_;
  static inline std::string desktopProblem_;
  std::string bar_;
  std::map<std::string, std::string> targets_;
  std::vector<std::unique_ptr<Process>> processes_;
};

// The menu of a bar that never takes the keyboard: a click into the user's program closes it
// and reaches the program, and so does Escape, after which the user's letters go to the target.
TEST_F(WineBarTest, TheMenuClosesOnAClickElsewhereAndOnEscapeAndTheTargetKeepsTheKeyboard) {
  StartTarget("Notes");
  StartBar();
  ClickAt(500, 400);
  // Below the bar, left of the target: the desktop, or the menu while it is open.
  const int menuX = 120, menuY = 200;
  const std::string desktop = PixelAt(menuX, menuY);
  const auto menuOpen = [&] { return PixelAt(menuX, menuY) != desktop; };
  const auto typed = [&](std::size_t before) {
    Sh("xdotool key a");
    const Messages all = AwaitKeys("Notes", before + 3);
    return Messages(all.end() - std::min<long>(3, static_cast<long>(all.size())), all.end());
  };
  const Messages letter = {"KEYDOWN 65", "CHAR 97", "KEYUP 65"};

  ClickAt(110, 110);  // the square: the menu
  ASSERT_TRUE(WaitUntil(menuOpen)) << "the menu did not open";
  ClickAt(500, 400);
  EXPECT_TRUE(WaitUntil([&] { return !menuOpen(); })) << "a click into Notes left the menu open";
  EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == targets_["Notes"]; }));
  EXPECT_EQ(typed(Keys("Notes").size()), letter);

  ClickAt(110, 110);
  ASSERT_TRUE(WaitUntil(menuOpen)) << "the menu did not open again";
  Sh("xdotool key Escape");
  EXPECT_TRUE(WaitUntil([&] { return !menuOpen(); })) << "Escape left the menu open";
  // Wine has Notes in front and gives it the keyboard, while openbox may still show the bar as
  // its active window (now and then, once the menu is gone): what counts is where letters go.
  EXPECT_EQ(typed(Keys("Notes").size()), letter) << "the letter after the menu went elsewhere";
}

TEST_F(WineBarTest, AProgramsOwnSetReplacesTheButtonsWhenItBecomesTheTarget) {
  test::WriteBytes(folder_ + "/Kavo/KavoKey.paint.txt", "Brush,B\r\n");
  StartTarget("Canvas", 400, 300, "Paint");
  StartBar();
  ClickAt(500, 400);
  std::this_thread::sleep_for(500ms);  // the set follows once the click is handled
  ClickAt(ButtonX(0), kButtonY);
  EXPECT_EQ(AwaitKeys("Canvas", 3), (Messages{"KEYDOWN 66", "CHAR 98", "KEYUP 66"}));
}

// A pen or a finger held on a button just presses it: the bar's window carries the tablet
// property that turns the system's press-and-hold (its ring, then a right-click) off.
TEST_F(WineBarTest, ThePensPressAndHoldIsOffOverTheBar) {
  StartBar();
  const std::string out = folder_ + "/property.txt";
  const auto probe = Wine(
      {Env("KAVO_WINDOWS_TARGET"), "--property", "Form1", "MicrosoftTabletPenServiceProperty", out},
      folder_);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(out) && !test::ReadBytes(out).empty(); }, 30s))
      << probe->Errors();
  EXPECT_EQ(test::ReadBytes(out), "1\n");  // TABLET_DISABLE_PRESSANDHOLD
}

TEST_F(WineBarTest, ASecondStartBringsTheRunningBarForwardAndEnds) {
  StartBar();
  const auto second = Wine({folder_ + "/Kavo/kavo.exe"}, folder_ + "/Kavo");
  EXPECT_EQ(second->Wait(60s), 0) << second->Errors();
  EXPECT_EQ(FindWindow("^Form1$"), bar_);
}

// Signing out or shutting down: Windows asks each program whether the session may end, and
// ends it right after the answer. The bar closes as asked, its settings written, before it
// answers; a settings file it cannot write is said on standard error, not in a box that would
// hold up the end of the session.
TEST_F(WineBarTest, AtTheSessionsEndTheBarClosesWithItsSettingsWrittenAndNeverHoldsItUp) {
  const std::string settings = folder_ + "/Kavo/Kavo.ini";
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "a settings file it may write" : "a read-only settings file");
    test::WriteBytes(settings, "[Form]\r\nTop=100\r\nLeft=100\r\n");
    StartBar();
    if (writable) {
      fs::remove(settings);  // written anew as the bar closes
    } else {
      fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read);
    }
    const std::string out = folder_ + "/answer.txt";
    const auto windows = Wine({Env("KAVO_WINDOWS_TARGET"), "--end-session", "Form1", out}, folder_);
    EXPECT_EQ(windows->Wait(60s), 0) << windows->Errors();
    EXPECT_EQ(test::ReadBytes(out), "yes\n");
    Process& bar = *processes_.back();
    EXPECT_NE(bar.Wait(30s), -1) << "the bar did not end: " << bar.Errors();
    if (writable) {
      EXPECT_NE(test::ReadBytes(settings).find("[Form]"), std::string::npos);
    } else {
      EXPECT_NE(bar.Errors().find("Kavo.ini"), std::string::npos) << bar.Errors();
      fs::permissions(settings, fs::perms::owner_all);
    }
    processes_.clear();
  }
}

// Apply writes the key file in the system's code page, as it was read: an existing line in it
// comes back byte for byte beside the new one.
class WineSettingsTest : public WineBarTest,
                         public testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(WineSettingsTest, AddAndApplyWriteTheKeyFileInTheSystemsCodePage) {
  locale_ = GetParam().first;
  const std::string line = GetParam().second + ",Ctrl,Z\r\n";
  test::WriteBytes(folder_ + "/Kavo/KavoKey.txt", line);
  StartBar();
  const Geometry bar = WindowGeometry(bar_);
  ClickAt(bar.x + 10, bar.y + 10);  // the menu
  std::this_thread::sleep_for(500ms);
  Sh("xdotool key Down Return");  // Settings
  std::string settings;
  ASSERT_TRUE(WaitUntil([&] { return !(settings = FindWindow("^Settings$")).empty(); }, 20s));
  // By the keyboard alone, as the page's places depend on the font: the first key chooser has
  // the focus; its type-ahead picks F1, four tabs on is the caption, then Add, the list, Applay.
  Activate(settings);
  Sh("xdotool key F Tab Tab Tab Tab");
  Sh("xdotool type Help");
  Sh("xdotool key Tab space Tab Tab space");
  EXPECT_TRUE(WaitUntil(
      [&] { return test::ReadBytes(folder_ + "/Kavo/KavoKey.txt") == line + "Help,F1\r\n"; }, 10s))
      << test::ReadBytes(folder_ + "/Kavo/KavoKey.txt");
}

INSTANTIATE_TEST_SUITE_P(Locales, WineSettingsTest,
                         testing::Values(std::pair<std::string, std::string>{"en_US.UTF-8",
                                                                             "Caf\xE9"},
                                         // "元に戻す" in code page 932
                                         std::pair<std::string, std::string>{
                                             "ja_JP.UTF-8", "\x8C\xB3\x82\xC9\x96\xDF\x82\xB7"}),
                         [](const auto& info) { return info.param.first.substr(0, 2); });

TEST_F(WineBarTest, TheInstallerInstallsPerUserAndTheUninstallerKeepsTheUsersFiles) {
  const std::string drive = Env("WINEPREFIX") + "/drive_c/users/" + Sh("id -un");
  const std::string program = drive + "/AppData/Local/Programs/Kavo";
  const std::string data = drive + "/AppData/Roaming/Kavo";
  fs::remove_all(program);
  fs::remove_all(data);
  const auto setup = Wine({Env("KAVO_WINDOWS_SETUP"), "/S"}, folder_);
  ASSERT_EQ(setup->Wait(120s), 0) << setup->Errors();
  ASSERT_TRUE(fs::exists(program + "/bin/kavo.exe"));
  EXPECT_TRUE(fs::exists(program + "/share/kavo/installed"));
  // Built with a certificate, the installed program and its uninstaller carry its signature.
  if (const std::string ca = Env("KAVO_WINDOWS_SIGNED_WITH"); !ca.empty()) {
    for (const std::string& signed_ : {program + "/bin/kavo.exe", program + "/Uninstall.exe"}) {
      EXPECT_EQ(Sh("osslsigncode verify -CAfile '" + ca + "' -in '" + signed_ +
                   "' >/dev/null 2>&1; echo $?"),
                "0")
          << signed_ << " is not signed";
    }
  }
  // Apps and Features names who made it and how much room it takes.
  const auto exported =
      Wine({"reg", "export", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kavo",
            "uninstall-entry.reg"},
           folder_);
  ASSERT_EQ(exported->Wait(60s), 0) << exported->Errors();
  std::ifstream file(folder_ + "/uninstall-entry.reg", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::erase(text, '\0');  // UTF-16: the entry's names and values are ASCII
  EXPECT_NE(text.find("\"Publisher\"=\"The Kavo developers\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"EstimatedSize\"=dword:"), std::string::npos) << text;
  EXPECT_EQ(text.find("\"EstimatedSize\"=dword:00000000"), std::string::npos) << text;

  StartBar(program + "/bin/kavo.exe");
  Sh("wmctrl -c Form1");  // the system's close request, as the task bar sends it
  EXPECT_TRUE(WaitUntil([&] { return FindWindow("^Form1$").empty(); }, 20s));
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(data + "/Kavo.ini"); }, 10s))
      << "an installed bar keeps its files in %APPDATA%\\Kavo";
  EXPECT_FALSE(fs::exists(program + "/bin/Kavo.ini"));

  // Installed again over a running bar: the bar is closed (its settings written) and every file
  // replaced. The installer gives each file the time it was built at; the old ones are older.
  fs::remove(data + "/Kavo.ini");
  StartBar(program + "/bin/kavo.exe");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  for (const auto& file : fs::recursive_directory_iterator(program + "/bin")) {
    if (file.is_regular_file()) fs::last_write_time(file.path(), old);
  }
  const auto again = Wine({Env("KAVO_WINDOWS_SETUP"), "/S"}, folder_);
  ASSERT_EQ(again->Wait(120s), 0) << again->Errors();
  EXPECT_TRUE(FindWindow("^Form1$").empty()) << "the running bar was not closed";
  EXPECT_TRUE(fs::exists(data + "/Kavo.ini")) << "the closed bar did not write its settings";
  for (const auto& file : fs::recursive_directory_iterator(program + "/bin")) {
    if (file.is_regular_file()) {
      EXPECT_GT(fs::last_write_time(file.path()), old) << file.path() << " was not replaced";
    }
  }
  // A file another program keeps to itself cannot be replaced: the installation fails, loudly.
  processes_.push_back(
      Wine({Env("KAVO_WINDOWS_TARGET"), "--hold", program + "/bin/Qt6Gui.dll"}, folder_));
  Process& holder = *processes_.back();
  ASSERT_TRUE(WaitUntil([&] { return holder.Errors().find("holding") != std::string::npos; }, 60s))
      << holder.Errors();
  const auto held = Wine({Env("KAVO_WINDOWS_SETUP"), "/S"}, folder_);
  EXPECT_NE(held->Wait(120s), 0) << "the installer said it installed, with a file not written";
  holder.Signal(SIGKILL);

  const auto uninstall = Wine({program + "/Uninstall.exe", "/S"}, folder_);
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(program + "/bin"); }, 60s));
  EXPECT_TRUE(fs::exists(data + "/Kavo.ini")) << "the user's files stay";
}

// The scenarios every desktop runs, on Wine: the portable folder's bar, started from a copy of
// it in the test's folder, typing into the tests' Win32 window, whose key messages read as the
// other desktops' targets' events.
class WineStage : public Stage {
 public:
  static constexpr char kName[] = "Wine";
  static std::string Unavailable() { return ""; }
  WineStage() {
    if (Env("KAVO_WINDOWS_PORTABLE").empty())
      throw std::runtime_error("run by scripts/windows-tests.sh");
    StartDesktop();
  }
  ~WineStage() override {
    Sh("wineserver -k 2>/dev/null; true");
    StopDesktop();
  }

  Hand& hand() override { return hand_; }
  // Wine makes the target its foreground window, which takes the bar's keys, but the X
  // server's focus, and with it the user's next keys, stays with the window the user brought
  // forward last (under openbox; Windows itself brings the target forward).
  bool TargetKeepsTheFront() const override { return false; }

  std::unique_ptr<Process> StartBar(const std::string& folder, const std::string&,
                                    Geometry& shows) override {
    // The portable folder's files beside the test's key and settings files.
    fs::copy(Env("KAVO_WINDOWS_PORTABLE"), folder,
             fs::copy_options::recursive | fs::copy_options::skip_existing);
    auto bar = Start({folder + "/kavo.exe"}, folder);
    // Drawn, and so ready for clicks: Wine maps the window before the toolkit paints it.
    std::string window;
    EXPECT_TRUE(WaitUntil([&] {
      if ((window = FindWindow("^Form1$")).empty()) return false;
      shows = WindowGeometry(window);
      return PixelAt(shows.x + 10, shows.y + 10) == "#4169E1";
    })) << "the bar did not appear: "
        << bar->Errors();
    return bar;
  }

  // Right of where the tests' settings put the bar; a program's own copy of the window's
  // executable, named after it, runs as that program.
  std::unique_ptr<Process> StartTarget(const std::string& folder, const std::string& title,
                                       const std::string& log,
                                       const std::string& program) override {
    std::string exe = Env("KAVO_WINDOWS_TARGET");
    if (!program.empty()) {
      const std::string copy = folder + "/" + program + ".exe";
      fs::copy_file(exe, copy, fs::copy_options::overwrite_existing);
      exe = copy;
    }
    return Start({exe, title, log, "600", "250"}, folder);
  }

  // The messages as key events: a key's message code as its keysym name, each character message
  // checked against the key before it (as a keyboard types it, Ctrl held or not), a key's repeats
  // while it is held left out; a character that does not belong shows as itself.
  Events Read(const std::string& log) const override {
    Events events;
    std::istringstream in(test::ReadBytes(log));
    std::vector<int> down;
    int expectedCharacter = 0;
    bool repeat = false;
    const auto name = [](int key) -> std::string {
      switch (key) {
        case 16:
          return "Shift_L";
        case 17:
          return "Control_L";
        case 32:
          return "space";
        default:
          if (key >= 'A' && key <= 'Z') return std::string(1, static_cast<char>(key - 'A' + 'a'));
          return "key " + std::to_string(key);
      }
    };
    const auto settle = [&] {
      if (expectedCharacter) events.push_back("no character " + std::to_string(expectedCharacter));
      expectedCharacter = 0;
    };
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string what;
      int code = 0;
      words >> what >> code;
      if (what == "CHAR") {
        if (code == expectedCharacter) {
          expectedCharacter = 0;
        } else if (!repeat) {
          events.push_back("character " + std::to_string(code));
        }
        continue;
      }
      settle();
      repeat = false;
      if (what == "KEYDOWN") {
        repeat = std::ranges::find(down, code) != down.end();
        if (repeat) continue;
        down.push_back(code);
        const bool ctrl = std::ranges::find(down, 17) != down.end();
        const bool shift = std::ranges::find(down, 16) != down.end();
        if (code >= 'A' && code <= 'Z') {
          expectedCharacter = ctrl ? code - 'A' + 1 : shift ? code : code - 'A' + 'a';
        } else if (code == 32 && !ctrl) {
          expectedCharacter = 32;
        }
        events.push_back("press " + name(code));
      } else if (what == "KEYUP") {
        std::erase(down, code);
        events.push_back("release " + name(code));
      } else if (what == "BUTTONDOWN" || what == "BUTTONUP") {
        events.push_back(std::string(what == "BUTTONDOWN" ? "button press " : "button release ") +
                         std::to_string(code));
      }
    }
    settle();
    return events;
  }

  // As the task bar asks a window to close.
  int Close(Process& bar) override {
    Sh("wmctrl -c Form1");
    return bar.Wait(kPatience);
  }

  void Screenshot(const std::string& path) override { Sh("import -window root " + path); }

 private:
  std::unique_ptr<Process> Start(std::vector<std::string> argv, const std::string& folder) const {
    return std::make_unique<Process>(
        UnderWine(std::move(argv)), folder,
        std::vector<std::string>{"KAVO_WINEPREFIX=" + Env("WINEPREFIX"), "LANG=en_US.UTF-8",
                                 "LC_ALL=en_US.UTF-8"});
  }

  X11Hand hand_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(EveryDesktop, Scenarios, testing::Types<WineStage>, StageNames);

}  // namespace
}  // namespace kavo::e2e
