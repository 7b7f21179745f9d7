// The Win32 layer as the bar uses it: the system's code page, files and texts, the foreground
// window and its title, and key strokes arriving in a window of the test's own.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "bindings/comma_rule.h"
#include "bindings/key_list.h"
#include "bindings/key_strokes.h"
#include "platform/code_page.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/instance_channel.h"
#include "platform/system.h"
#include "platform/win32/shell_surfaces.h"
#include "platform/win32/user_names.h"
#include "platform/win32/win32_desktop.h"
#include "test_support.h"

namespace kavo {
namespace {

using test::U16;

TEST(Win32System, LegacyCodePageIsTheAnsiCodePage) {
  EXPECT_EQ(platform::SystemCodePage().Id(), GetACP());
  test::TempDir dir;
  const unsigned acp = GetACP();
  std::string bytes;
  std::u16string text;
  if (acp == 932) {
    bytes = "\x8C\xB3\x82\xC9\x96\xDF\x82\xB7,Ctrl,Z\r\n";
    text = U16("元に戻す,Ctrl,Z");
  } else {
    bytes = "Caf\xE9,Ctrl,Z\r\n";
    text = U16("Café,Ctrl,Z");
  }
  test::WriteBytes(dir.Native("k.txt"), bytes);
  KeyList list;
  list.LoadFromFile(dir.File("k.txt"));
  EXPECT_EQ(list.Lines(), std::vector<std::u16string>{text}) << "code page " << acp;
  list.SaveToFile(dir.File("out.txt"));
  EXPECT_EQ(test::ReadBytes(dir.Native("out.txt")), bytes);
}

TEST(Win32System, FileErrorsCarryTheSystemsOwnText) {
  test::TempDir dir;
  try {
    KeyList().LoadFromFile(dir.File("missing.txt"));
    ADD_FAILURE() << "loaded";
  } catch (const EFOpenError& e) {
    const std::string text = test::U8(TrimSystemText(platform::ErrorText(ERROR_FILE_NOT_FOUND)));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(e.Message(),
              "ファイル " + dir.Native("missing.txt") + " は開けません。 " + text + " ");
  }
}

TEST(Win32System, FileHeldOpenByAnotherProgramIsNotReplaced) {
  test::TempDir dir;
  test::WriteBytes(dir.Native("k.txt"), "kept");
  const std::u16string path = dir.File("k.txt");
  const HANDLE other = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ, 0,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  KeyList list;
  list.Add(u"Undo,Ctrl,Z");
  EXPECT_THROW(list.SaveToFile(dir.File("k.txt")), EFCreateError);
  CloseHandle(other);
  EXPECT_EQ(test::ReadBytes(dir.Native("k.txt")), "kept");
}

// Others open the file for a moment all the time (the search indexer, a scanner, a sync client):
// one that shares it is no obstacle at all, and one that does not is waited for.
TEST(Win32System, AFileAnotherProgramHasOpenIsSavedOnceItMay) {
  test::TempDir dir;
  const std::u16string path = dir.File("k.txt");
  const auto* name = reinterpret_cast<const wchar_t*>(path.c_str());
  test::WriteBytes(dir.Native("k.txt"), "old");
  HANDLE indexer =
      CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(indexer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform::ReplaceWholeFile(path, "new").stage, platform::SaveStage::Done);
  CloseHandle(indexer);
  EXPECT_EQ(test::ReadBytes(dir.Native("k.txt")), "new");

  HANDLE scanner = CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(scanner, INVALID_HANDLE_VALUE);
  std::thread letGo([&] {
    Sleep(300);
    CloseHandle(scanner);
  });
  EXPECT_EQ(platform::ReplaceWholeFile(path, "newer").stage, platform::SaveStage::Done);
  letGo.join();
  EXPECT_EQ(test::ReadBytes(dir.Native("k.txt")), "newer");
}

// A save killed half-way leaves its files beside the target: removed by the next save.
TEST(Win32System, WhatASaveKilledHalfWayLeftIsRemovedByTheNext) {
  test::TempDir dir;
  test::WriteBytes(dir.Native("k.txt"), "old");
  // Of a process that has ended (no process has this number).
  test::WriteBytes(dir.Native("k.txt.4294967292-1.tmp"), "half");
  test::WriteBytes(dir.Native("k.txt.4294967292-2.bak"), "older");
  test::WriteBytes(dir.Native("k.txt.1-2.notours"), "someone else's");
  EXPECT_EQ(platform::ReplaceWholeFile(dir.File("k.txt"), "new").stage, platform::SaveStage::Done);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::ranges::sort(left);
  EXPECT_EQ(left, (std::vector<std::string>{"k.txt", "k.txt.1-2.notours"}));
  EXPECT_EQ(test::ReadBytes(dir.Native("k.txt")), "new");
}

// A save replaces the file's content, not the file: its attributes (and its security, which
// Wine does not keep) stay.
TEST(Win32System, ASaveKeepsTheFilesAttributes) {
  test::TempDir dir;
  const std::wstring file = reinterpret_cast<const wchar_t*>(dir.File("k.txt").c_str());
  test::WriteBytes(dir.Native("k.txt"), "old");
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  const DWORD before = GetFileAttributesW(file.c_str());
  EXPECT_EQ(platform::ReplaceWholeFile(dir.File("k.txt"), "new").stage, platform::SaveStage::Done);
  EXPECT_EQ(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN,
            before & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(test::ReadBytes(dir.Native("k.txt")), "new");
}

// A save through a symbolic link writes the file it names and leaves the link a link. Wine
// makes no links (its CreateSymbolicLinkW succeeds and makes none): scripts/windows-tests.sh
// leaves this one to the kit on a real machine, where making the link is asserted (in
// Developer Mode or as an administrator, as the kit says).
TEST(Win32System, ASaveThroughASymbolicLinkWritesTheFileItNames) {
  test::TempDir dir;
  const std::wstring file = reinterpret_cast<const wchar_t*>(dir.File("k.txt").c_str());
  const std::wstring link = reinterpret_cast<const wchar_t*>(dir.File("link.txt").c_str());
  test::WriteBytes(dir.Native("k.txt"), "old");
  ASSERT_TRUE(
      CreateSymbolicLinkW(link.c_str(), file.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
      << "making a symbolic link needs Developer Mode or an administrator: " << GetLastError();
  const DWORD made = GetFileAttributesW(link.c_str());
  ASSERT_TRUE(made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT))
      << "no link was made";
  EXPECT_EQ(platform::ReplaceWholeFile(dir.File("link.txt"), "through the link").stage,
            platform::SaveStage::Done);
  EXPECT_TRUE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(test::ReadBytes(dir.Native("k.txt")), "through the link");
}

TEST(Win32System, LocaleAndExecutable) {
  const std::u16string locale = platform::SystemDefaultLocaleName();
  std::printf("system locale %s, ANSI code page %u\n", test::U8(locale).c_str(), GetACP());
  EXPECT_FALSE(locale.empty());
  if (GetACP() == 932) {
    EXPECT_NE(locale.find(u"ja"), std::u16string::npos);
  }
  const std::u16string exe = platform::ExecutablePath();
  EXPECT_EQ(exe.substr(exe.size() - 4), u".exe");
  EXPECT_EQ(platform::FolderOf(exe).back(), u'\\');
  EXPECT_EQ(platform::ExecutableFileName(), u"kavo_win32_tests.exe");
}

// Pipe names are the machine's: two users signed in at once, each with a bar for the same folder
// (a shared portable copy), each listen under a name of their own, their security identifier's.
TEST(Win32System, EachUsersBarListensUnderANameOfItsOwn) {
  const std::u16string key = u"0123456789abcdef";
  const std::u16string sid = platform::win32::UserSid();
  ASSERT_EQ(sid.rfind(u"S-1-", 0), 0u) << test::U8(sid);
  const std::u16string name = platform::ChannelName(key, u"");
  EXPECT_EQ(name, u"\\\\.\\pipe\\kavo-" + sid + u"-" + key);
  EXPECT_NE(platform::win32::ChannelNameFor(u"S-1-5-21-1-2-3-1001", key),
            platform::win32::ChannelNameFor(u"S-1-5-21-1-2-3-1002", key));
  // The user's later start reaches the user's bar under that name.
  platform::ErrorCode error = 0;
  const auto channel = platform::ListenForLaterStarts(name, error);
  ASSERT_TRUE(channel) << error;
  EXPECT_TRUE(platform::SendToRunningInstance(name, "show"));
  WaitForSingleObject(reinterpret_cast<HANDLE>(channel->Waitable()), 5000);
  EXPECT_EQ(channel->TakeMessages(), std::vector<std::string>{"show"});
}

#ifdef KAVO_PROGRAM_NAME
// The bar's program as Windows shows it (Properties, Details; SmartScreen asks for it too): its
// version and names, its icon; and a manifest that allows long paths on Windows 10 and 11.
TEST(Win32System, TheProgramSaysItsVersionAndNameHasItsIconAndTakesLongPaths) {
  // The build's program, or the one the kit's run-tests.cmd names.
  const std::u16string folder = platform::FolderOf(platform::ExecutablePath());
  const wchar_t* kit = _wgetenv(L"KAVO_PROGRAM");
  const std::wstring exe = kit ? std::wstring(kit)
                               : std::wstring(folder.begin(), folder.end()) +
                                     L"" KAVO_PROGRAM_FROM_TESTS "/" KAVO_PROGRAM_NAME;
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &unused);
  ASSERT_GT(size, 0u) << "no version resource in "
                      << test::U8(std::u16string(exe.begin(), exe.end()));
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
  const auto text = [&](const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0)
      return std::string();
    const std::wstring wide(static_cast<const wchar_t*>(value), length - 1);
    return test::U8(std::u16string(wide.begin(), wide.end()));
  };
  EXPECT_EQ(text(L"ProductName"), "Kavo");
  EXPECT_EQ(text(L"ProductVersion"), KAVO_VERSION);
  EXPECT_EQ(text(L"FileVersion"), KAVO_VERSION);
  EXPECT_EQ(text(L"OriginalFilename"), "kavo.exe");
  EXPECT_FALSE(text(L"FileDescription").empty());
  EXPECT_FALSE(text(L"LegalCopyright").empty());

  const HMODULE program = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no manifest";
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(program, found))),
                             SizeofResource(program, found));
  // Its icon, the one the toolkit gives its windows too, in the sizes Explorer, the task bar and
  // Start pick from at every scale (a width of 0 stands for 256).
  const HRSRC group = FindResourceW(program, L"IDI_ICON1", MAKEINTRESOURCEW(14));
  ASSERT_NE(group, nullptr) << "no icon";
  const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(program, group)));
  std::vector<int> widths;
  for (WORD i = 0; i < *reinterpret_cast<const WORD*>(directory + 4); ++i) {
    const BYTE width = directory[6 + 14 * i];  // GRPICONDIRENTRY: bWidth first, 14 bytes each
    widths.push_back(width == 0 ? 256 : width);
  }
  FreeLibrary(program);
  for (const int side : {16, 24, 32, 48, 256}) {
    EXPECT_NE(std::ranges::find(widths, side), widths.end()) << side;
  }
  EXPECT_NE(manifest.find("<longPathAware"), std::string::npos);
  EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos);
  EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
  EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
}
#endif

// A window of the test's own that records the key messages it receives.
class TargetWindow {
 public:
  explicit TargetWindow(const wchar_t* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &TargetWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KavoTestTarget";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                            300, 200, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetForegroundWindow(hwnd_);
    Pump(std::chrono::milliseconds(300));
  }
  ~TargetWindow() { DestroyWindow(hwnd_); }

  HWND hwnd() const { return hwnd_; }
  // The messages: the virtual key and whether it went down or up ("17 down").
  std::vector<std::string> TakeReceived() {
    std::vector<std::string> messages = TakeScanned();
    for (std::string& message : messages) message.resize(message.rfind(' '));
    return messages;
  }
  // The messages with the scan code their lParam carries ("E0" before it for an extended key).
  std::vector<std::string> TakeScanned() {
    Pump(std::chrono::milliseconds(300));
    return std::exchange(received_, {});
  }
  static void Pump(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      Sleep(5);
    }
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TargetWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self &&
        (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP)) {
      const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
      char scan[8];
      std::snprintf(scan, sizeof scan, "%s%02X", (lParam >> 24) & 1 ? "E0" : "",
                    static_cast<unsigned>((lParam >> 16) & 0xFF));
      self->received_.push_back(std::to_string(wParam) + (down ? " down " : " up ") + scan);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  HWND hwnd_;
  std::vector<std::string> received_;
};

TEST(Win32Input, TheForegroundWindowItsTitleAndItsProcess) {
  TargetWindow target(L"Kavo target — テスト");
  const auto desktop = platform::MakeDesktop("windows");
  const auto handle = reinterpret_cast<platform::WindowHandle>(target.hwnd());
  EXPECT_EQ(desktop->Tracking().ForegroundWindow(), handle);
  EXPECT_EQ(desktop->Tracking().WindowTitle(handle), U16("Kavo target — テスト"));
  EXPECT_EQ(desktop->Tracking().WindowProcess(handle),
            static_cast<std::int64_t>(GetCurrentProcessId()));
  EXPECT_EQ(desktop->Tracking().WindowProgram(handle),
            u"kavo_win32_tests");  // the executable's name
  EXPECT_EQ(desktop->Tracking().WindowTitle(0), u"");

  SetWindowTextW(target.hwnd(), std::wstring(300, L'T').c_str());
  EXPECT_EQ(desktop->Tracking().WindowTitle(handle), std::u16string(259, u'T'));
}

// The bar's window: a task-bar button of its own, never activated (whatever styles the toolkit
// sets later), and a pen held on it is no right-click (the tablet window property that turns
// press-and-hold off).
TEST(Win32Input, TheBarsWindowHasItsButtonTakesNoActivationAndNoPressAndHold) {
  TargetWindow bar(L"Form1");
  const auto desktop = platform::MakeDesktop("windows");
  desktop->Shell().TakeAsMainWindow(reinterpret_cast<platform::WindowHandle>(bar.hwnd()));
  const auto barStyles = [&bar] {
    return GetWindowLongPtrW(bar.hwnd(), GWL_EXSTYLE) &
           (WS_EX_APPWINDOW | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
  };
  EXPECT_EQ(barStyles(), WS_EX_APPWINDOW | WS_EX_NOACTIVATE);
  // The toolkit sets the styles anew from its own flags (a change of flags, a new parent): the
  // bar's stay.
  SetWindowLongPtrW(bar.hwnd(), GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_LAYERED);
  EXPECT_EQ(barStyles(), WS_EX_APPWINDOW | WS_EX_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongPtrW(bar.hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
  ShowWindow(bar.hwnd(), SW_MINIMIZE);
  ShowWindow(bar.hwnd(), SW_RESTORE);
  SetWindowPos(bar.hwnd(), HWND_TOPMOST, 10, 10, 400, 100, SWP_NOACTIVATE);
  EXPECT_EQ(barStyles(), WS_EX_APPWINDOW | WS_EX_NOACTIVATE);
  const HANDLE pen = GetPropW(bar.hwnd(), L"MicrosoftTabletPenServiceProperty");
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(pen), 1u);  // TABLET_DISABLE_PRESSANDHOLD
}

// Windows' own surfaces are never taken as the target: known by their class, or by the program
// that draws them in a window of a class Store programs share.
TEST(Win32Input, WindowsOwnSurfacesAreNeverTheTarget) {
  using platform::win32::IsWindowsOwnSurface;
  struct Case {
    const wchar_t* windowClass;
    const wchar_t* program;
    bool own;
  };
  const Case cases[] = {
      {L"Shell_TrayWnd", L"explorer", true},
      {L"Shell_SecondaryTrayWnd", L"explorer", true},
      {L"NotifyIconOverflowWindow", L"explorer", true},
      {L"TopLevelWindowForOverflowXamlIsland", L"explorer", true},
      {L"MultitaskingViewFrame", L"explorer", true},         // Task View, Windows 10
      {L"XamlExplorerHostIslandWindow", L"explorer", true},  // Task View and Alt+Tab, 11
      {L"Windows.UI.Core.CoreWindow", L"StartMenuExperienceHost", true},
      {L"Windows.UI.Core.CoreWindow", L"SearchHost", true},
      {L"Windows.UI.Core.CoreWindow", L"searchapp", true},            // any letter case
      {L"Windows.UI.Core.CoreWindow", L"ShellExperienceHost", true},  // notification centre
      {L"Windows.UI.Core.CoreWindow", L"TextInputHost", true},        // touch keyboard
      {L"CabinetWClass", L"explorer", false},  // a folder window is the user's
      {L"Notepad", L"notepad", false},
      {L"ApplicationFrameWindow", L"ApplicationFrameHost", false},  // a Store program
      {L"Chrome_WidgetWin_1", L"SearchHostess", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWindowsOwnSurface(c.windowClass, c.program), c.own)
        << test::U8(std::u16string(c.windowClass, c.windowClass + wcslen(c.windowClass)));
  }
  EXPECT_TRUE(platform::win32::IsStoreAppFrameHost(L"applicationframehost"));
  EXPECT_FALSE(platform::win32::IsStoreAppFrameHost(L"explorer"));

  // Real windows of the shell's classes, as the bar's desktop sees them.
  const auto desktop = platform::MakeDesktop("windows");
  for (const wchar_t* name : {L"MultitaskingViewFrame", L"NotifyIconOverflowWindow"}) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
    const HWND window = CreateWindowExW(0, name, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(desktop->Tracking().IsDesktopBackgroundOrPanel(
        reinterpret_cast<platform::WindowHandle>(window)));
    DestroyWindow(window);
  }
  TargetWindow user(L"Kavo target");
  EXPECT_FALSE(desktop->Tracking().IsDesktopBackgroundOrPanel(
      reinterpret_cast<platform::WindowHandle>(user.hwnd())));
}

// Brings the target forward and types a key file line's binding into it.
void Type(platform::Desktop& desktop, const TargetWindow& target, std::u16string_view line) {
  desktop.Tracking().BringWindowToTop(reinterpret_cast<platform::WindowHandle>(target.hwnd()));
  EXPECT_TRUE(desktop.Keys().SendKeys(StrokesForFields(SplitFields(line))).Ok()) << test::U8(line);
}

// Presses the held keys of a key file line's binding.
platform::Injection Hold(platform::Desktop& desktop, std::u16string_view line,
                         platform::HeldKeys& held) {
  return desktop.Keys().PressKeys(BindingForFields(SplitFields(line)).keys, held);
}

TEST(Win32Input, BindingsArriveAsTheirExactKeyMessages) {
  TargetWindow target(L"Kavo target");
  const auto desktop = platform::MakeDesktop("windows");
  struct Case {
    std::u16string line;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {u"Undo,Ctrl,Z", {"17 down", "90 down", "90 up", "17 up"}},
      {u"Redo,Ctrl,Shift,Z", {"17 down", "16 down", "90 down", "90 up", "16 up", "17 up"}},
      {u"Help,F1", {"112 down", "112 up"}},
      {u"Minus,-", {"189 down", "189 up"}},  // the minus key, not Insert
      {u"Plus,+", {"16 down", "187 down", "187 up", "16 up"}},
  };
  for (const Case& c : cases) {
    Type(*desktop, target, c.line);
    EXPECT_EQ(target.TakeReceived(), c.messages) << test::U8(c.line);
  }
}

// What a program that reads scan codes sees (editors with their own key tables, remote desktops,
// games; Windows itself tells Left from the keypad's 4 by the extended flag): a keyboard's keys.
TEST(Win32Input, KeysArriveWithTheScanCodesAKeyboardMakes) {
  TargetWindow target(L"Kavo target");
  const auto desktop = platform::MakeDesktop("windows");
  const auto window = reinterpret_cast<platform::WindowHandle>(target.hwnd());
  struct Case {
    std::u16string line;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {u"Select,Shift,Left", {"16 down 2A", "37 down E04B", "37 up E04B", "16 up 2A"}},
      {u"Top,Ctrl,Home", {"17 down 1D", "36 down E047", "36 up E047", "17 up 1D"}},
      {u"Undo,Ctrl,Z", {"17 down 1D", "90 down 2C", "90 up 2C", "17 up 1D"}},
      {u"Erase,Delete", {"46 down E053", "46 up E053"}},
      {u"Slash,NumDivide", {"111 down E035", "111 up E035"}},
      {u"Next,Tab", {"9 down 0F", "9 up 0F"}},
  };
  for (const Case& c : cases) {
    Type(*desktop, target, c.line);
    EXPECT_EQ(target.TakeScanned(), c.messages) << test::U8(c.line);
  }
  // Held and let go: the release carries the same code.
  desktop->Tracking().BringWindowToTop(window);
  platform::HeldKeys held;
  EXPECT_TRUE(Hold(*desktop, u"Pick,Right,,,latch", held).Ok());
  EXPECT_TRUE(desktop->Keys().ReleaseKeys(held).Ok());
  EXPECT_EQ(target.TakeScanned(), (std::vector<std::string>{"39 down E04D", "39 up E04D"}));
}

TEST(Win32Input, HeldKeysGoDownAndComeUpAsPressedAndNewNamesAreTheirKeys) {
  TargetWindow target(L"Kavo target");
  const auto desktop = platform::MakeDesktop("windows");
  const auto window = reinterpret_cast<platform::WindowHandle>(target.hwnd());
  struct Case {
    std::u16string line;
    std::vector<std::string> down, up;
  };
  const Case cases[] = {
      {u"Pan,Space,,,latch", {"32 down"}, {"32 up"}},
      {u"Grab, Ctrl, Shift, Z, toggle",
       {"17 down", "16 down", "90 down"},
       {"90 up", "16 up", "17 up"}},
      {u"Plus,+,,,latch", {"16 down", "187 down"}, {"187 up", "16 up"}},
      {u"Home,Home,PgDn,,latch", {"36 down", "34 down"}, {"34 up", "36 up"}},
  };
  for (const Case& c : cases) {
    desktop->Tracking().BringWindowToTop(window);
    platform::HeldKeys held;
    EXPECT_TRUE(Hold(*desktop, c.line, held).Ok());
    EXPECT_EQ(target.TakeReceived(), c.down) << test::U8(c.line);
    EXPECT_TRUE(desktop->Keys().ReleaseKeys(held).Ok());
    EXPECT_EQ(target.TakeReceived(), c.up) << test::U8(c.line);
  }
  EXPECT_TRUE(desktop->Keys().SendKeys(StrokesForFields(SplitFields(u"Quit, Esc"))).Ok());
  EXPECT_EQ(target.TakeReceived(), (std::vector<std::string>{"27 down", "27 up"}));
}

// A guardian that keeps what it was told is down.
class RecordingGuard : public platform::KeyGuard {
 public:
  void Watch(std::string_view, std::string_view) override {}
  void Pressing(const std::vector<std::uint32_t>& codes) override {
    down.insert(down.end(), codes.begin(), codes.end());
  }
  void Released(const std::vector<std::uint32_t>& codes) override {
    for (const std::uint32_t code : codes) {
      const auto at = std::ranges::find(down, code);
      ASSERT_NE(at, down.end()) << "released " << code << ", which was not down";
      down.erase(at);
    }
  }
  std::vector<std::uint32_t> down;
};

// Windows' own calls, but for a SendInput that takes no more than `budget` inputs in all (input
// another program blocks, a window Windows keeps the keys from) and a window in front that the
// test may name.
struct LimitedCalls {
  UINT budget = UINT_MAX;
  HWND front = nullptr;
  platform::win32::InputCalls Calls() {
    platform::win32::InputCalls calls = platform::win32::SystemInputCalls();
    calls.send = [this](std::vector<INPUT>& inputs) {
      const UINT n = std::min<UINT>(budget, static_cast<UINT>(inputs.size()));
      const UINT sent = n ? SendInput(n, inputs.data(), sizeof(INPUT)) : 0;
      if (budget != UINT_MAX) budget -= sent;
      return sent;
    };
    calls.foreground = [this] { return front ? front : GetForegroundWindow(); };
    return calls;
  }
};

// Keys whose release Windows refused are still down: the guardian goes on keeping them, and they
// come up at the next chance, before anything else goes down.
TEST(Win32Input, KeysWhoseReleaseWindowsRefusedComeUpAtTheNextChance) {
  TargetWindow target(L"Kavo target");
  LimitedCalls limited;
  RecordingGuard guard;
  auto desktop = platform::win32::MakeWin32Desktop(limited.Calls(), guard);
  const auto window = reinterpret_cast<platform::WindowHandle>(target.hwnd());
  desktop->Tracking().BringWindowToTop(window);
  limited.budget = 2;  // Ctrl and Z go down; neither comes up
  EXPECT_FALSE(desktop->Keys().SendKeys(StrokesForFields(SplitFields(u"Undo,Ctrl,Z"))).Ok());
  EXPECT_EQ(target.TakeReceived(), (std::vector<std::string>{"17 down", "90 down"}));
  EXPECT_EQ(guard.down, (std::vector<std::uint32_t>{VK_CONTROL, 'Z'}));

  limited.budget = UINT_MAX;
  Type(*desktop, target, u"Help,F1");
  EXPECT_EQ(target.TakeReceived(),
            (std::vector<std::string>{"90 up", "17 up", "112 down", "112 up"}));
  EXPECT_EQ(guard.down, std::vector<std::uint32_t>{});

  // A held chord whose release is refused half-way; the rest comes up as the bar ends.
  platform::HeldKeys held;
  EXPECT_TRUE(Hold(*desktop, u"Grab,Ctrl,Shift,Z,toggle", held).Ok());
  limited.budget = 1;
  EXPECT_FALSE(desktop->Keys().ReleaseKeys(held).Ok());
  EXPECT_EQ(guard.down, (std::vector<std::uint32_t>{VK_CONTROL, VK_SHIFT}));
  limited.budget = UINT_MAX;
  desktop.reset();
  EXPECT_EQ(target.TakeReceived(),
            (std::vector<std::string>{"17 down", "16 down", "90 down", "90 up", "16 up", "17 up"}));
  EXPECT_EQ(guard.down, std::vector<std::uint32_t>{});
}

// A target that does not come to the front gets nothing, and neither does the window that is in
// front instead; the bar says so. The wait meanwhile answers what Windows sends the thread, as
// a low-level hook must be answered within a moment or is removed.
TEST(Win32Input, KeysGoOnlyToTheTargetOnceItIsInFront) {
  TargetWindow target(L"Kavo target");
  TargetWindow other(L"Kavo other");
  LimitedCalls limited;
  limited.front = other.hwnd();
  auto calls = limited.Calls();
  calls.bringForward = [](HWND) {};
  RecordingGuard guard;
  const auto desktop = platform::win32::MakeWin32Desktop(calls, guard);
  const auto window = reinterpret_cast<platform::WindowHandle>(target.hwnd());

  DWORD_PTR answer = 0;
  LRESULT answered = 0;
  std::thread sender([&] {
    Sleep(100);
    answered = SendMessageTimeoutW(target.hwnd(), WM_NULL, 0, 0, SMTO_NORMAL, 200, &answer);
  });
  desktop->Tracking().BringWindowToTop(window);
  sender.join();
  EXPECT_NE(answered, 0) << "the wait did not answer a message sent to its thread";

  const platform::Injection typed =
      desktop->Keys().SendKeys(StrokesForFields(SplitFields(u"Undo,Ctrl,Z")));
  EXPECT_NE(typed.reason.find("\u201CKavo target\u201D did not come to the front"),
            std::string::npos)
      << typed.reason;
  platform::HeldKeys held;
  EXPECT_FALSE(Hold(*desktop, u"Pan,Space,,,latch", held).Ok());
  EXPECT_TRUE(held.codes.empty());
  EXPECT_EQ(target.TakeReceived(), std::vector<std::string>{});
  EXPECT_EQ(other.TakeReceived(), std::vector<std::string>{});
  EXPECT_EQ(guard.down, std::vector<std::uint32_t>{});

  // In front after all (the user brought it): the next click types.
  limited.front = nullptr;
  SetForegroundWindow(target.hwnd());
  TargetWindow::Pump(std::chrono::milliseconds(300));
  Type(*desktop, target, u"Help,F1");
  EXPECT_EQ(target.TakeReceived(), (std::vector<std::string>{"112 down", "112 up"}));
}

// The stroke that lets go of a held key is heard though the bar's own thread was busy for longer
// than Windows waits for a low-level hook to answer (a long layout, a dialog, a slow machine):
// Windows removes such a hook for good, and the key would stay down.
TEST(Win32Input, AStrokeIsHeardWhileTheBarsThreadIsBusy) {
  TargetWindow target(L"Kavo target");
  RecordingGuard guard;
  const auto desktop =
      platform::win32::MakeWin32Desktop(platform::win32::SystemInputCalls(), guard);
  struct Strokes : platform::WindowTracking::Listener {
    void ActiveWindowChanged() override {}
    void PointerPressed(platform::WindowHandle) override { ++pressed; }
    void PointerReleased() override { ++released; }
    void WindowDestroyed(platform::WindowHandle) override {}
    void WindowTitleChanged(platform::WindowHandle) override {}
    void PointerMoved() override {}
    int pressed = 0;
    int released = 0;
  } strokes;
  desktop->Tracking().SetListener(&strokes);
  desktop->Tracking().WatchPointer(true);

  RECT place{};
  GetWindowRect(target.hwnd(), &place);
  std::thread user([&place] {
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) {
      input.type = INPUT_MOUSE;
      input.mi.dx = (place.left + place.right) / 2 * 65535 / GetSystemMetrics(SM_CXSCREEN);
      input.mi.dy = (place.top + place.bottom) / 2 * 65535 / GetSystemMetrics(SM_CYSCREEN);
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    for (INPUT& input : inputs) SendInput(1, &input, sizeof input);
  });
  Sleep(3000);  // longer than Windows (and Wine) wait for a hook
  user.join();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (strokes.released == 0 && std::chrono::steady_clock::now() < end) {
    TargetWindow::Pump(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(strokes.pressed, 1);
  EXPECT_EQ(strokes.released, 1);
  desktop->Tracking().SetListener(nullptr);
}

}  // namespace
}  // namespace kavo
