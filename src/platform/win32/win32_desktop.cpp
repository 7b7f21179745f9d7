// The desktop backend for Windows: the foreground window, its title, and key strokes through
// SendInput, all of a binding in one call so that no other input comes between its keys. The
// bar's own window is the toolkit's business.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text_codec.h"
#include "platform/key_guard.h"
#include "platform/win32/key_inputs.h"
#include "platform/win32/key_ledger.h"
#include "platform/win32/keyboard_layout.h"
#include "platform/win32/process_facts.h"
#include "platform/win32/virtual_desktops.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/window_programs.h"

namespace kavo::platform {
namespace {

using win32::CharacterKeys;
using win32::InputCalls;
using win32::IntegrityOf;
using win32::Key;
using win32::KeysFor;
using win32::LayoutInFront;
using win32::LayoutScanCodes;
using win32::ReleaseInputs;
using win32::ScanCodesOf;
using win32::UnicodeKey;

HWND ToHwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}

// Windows drops keys sent to a program with more rights than the sender (an administrator's
// program, for a bar that is not), and says nothing: the bar finds out before sending.
std::optional<std::string> HigherRightsInFront() {
  DWORD pid = 0;
  const HWND front = GetForegroundWindow();
  if (!front || !GetWindowThreadProcessId(front, &pid) || pid == GetCurrentProcessId()) {
    return std::nullopt;
  }
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return std::nullopt;
  const std::optional<DWORD> theirs = IntegrityOf(process);
  const DWORD error = GetLastError();
  CloseHandle(process);
  const std::optional<DWORD> ours = IntegrityOf(GetCurrentProcess());
  if (theirs ? (ours && *theirs <= *ours) : error != ERROR_ACCESS_DENIED) return std::nullopt;
  return "The program in front runs as administrator: Windows lets only a bar started as "
         "administrator type into it.";
}

// The tablet window property and its press-and-hold flag (tpcshrd.h; MinGW's copy lacks the
// property's name).
constexpr wchar_t kTabletPenServiceProperty[] = L"MicrosoftTabletPenServiceProperty";
constexpr DWORD kTabletDisablePressAndHold = 0x00000001;

// The bar's own window: Qt gives a frameless window no task-bar button of its own (nor, under
// Wine, a place among the window manager's windows, so nothing could close it from there).
class Win32WindowShell final : public ToolkitShell {
 public:
  Win32WindowShell() : ToolkitShell(false) {}
  // A window that is never activated, not even by a click on it, yet has its task-bar button.
  // A pen or a finger held on a button just presses it: Windows would otherwise draw its ring
  // and turn the hold into a right-click, which a latch held with a pen must not become.
  void TakeAsMainWindow(WindowHandle window) override {
    const HWND hwnd = ToHwnd(window);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE,
                      (style & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW | WS_EX_NOACTIVATE);
    SetPropW(hwnd, kTabletPenServiceProperty,
             reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(kTabletDisablePressAndHold)));
    // With its task-bar button the bar stays on one virtual desktop: it follows the user to the
    // desktop of each window that comes to the front.
    bar_ = hwnd;
    if (!followHook_) {
      followed_ = this;
      followHook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                    &Win32WindowShell::FrontChanged, 0, 0, WINEVENT_OUTOFCONTEXT);
    }
  }
  ~Win32WindowShell() override {
    if (followHook_) UnhookWinEvent(followHook_);
    if (followed_ == this) followed_ = nullptr;
  }
  // A menu of a window that is not in front stays open through clicks into other programs and
  // never sees Escape. The click on the bar lets the bar take the front.
  bool FrontForPopup(WindowHandle window) override {
    return SetForegroundWindow(ToHwnd(window)) != FALSE;
  }

 private:
  static void CALLBACK FrontChanged(HWINEVENTHOOK, DWORD, HWND front, LONG object, LONG child,
                                    DWORD, DWORD) {
    Win32WindowShell* self = followed_;
    if (!self || object != OBJID_WINDOW || child != CHILDID_SELF) return;
    // Made at the first notice: the bar's start does not wait for the system's manager.
    if (!self->desktops_) self->desktops_ = win32::SystemVirtualDesktops();
    win32::FollowToFrontDesktop(self->bar_, front, *self->desktops_);
  }

  HWND bar_ = nullptr;
  std::optional<win32::VirtualDesktopCalls> desktops_;
  HWINEVENTHOOK followHook_ = nullptr;
  // The shell the foreground notices report to: there is one a process.
  static inline Win32WindowShell* followed_ = nullptr;
};

class Win32Desktop final : public Desktop, WindowTracking, KeyInjection {
 public:
  Win32Desktop(const InputCalls& calls, KeyGuard& guard)
      : calls_(calls), ledger_(calls.send, guard) {}

  WindowTracking& Tracking() override { return *this; }
  KeyInjection& Keys() override { return *this; }
  WindowShell& Shell() override { return shell_; }
  EventSource* Events() override { return nullptr; }
  std::string Problem() const override { return ""; }

  WindowHandle ForegroundWindow() override {
    return reinterpret_cast<WindowHandle>(GetForegroundWindow());
  }

  std::u16string WindowTitle(WindowHandle window) override {
    wchar_t buffer[260] = {};
    const int n = GetWindowTextW(ToHwnd(window), buffer, 260);
    return n > 0 ? win32::Narrow(std::wstring_view(buffer, static_cast<std::size_t>(n))) : u"";
  }

  std::int64_t WindowProcess(WindowHandle window) override {
    DWORD pid = 0;
    if (window != 0) GetWindowThreadProcessId(ToHwnd(window), &pid);
    return pid;
  }

  std::u16string WindowProgram(WindowHandle window) override {
    return window == 0 ? u"" : win32::Narrow(win32::ProgramOfWindow(ToHwnd(window)));
  }

  // Windows' own surfaces: the desktop, the task bars, Start, Search, Task View and the like.
  bool IsDesktopBackgroundOrPanel(WindowHandle window) override {
    return window != 0 && win32::IsWindowsOwnWindow(ToHwnd(window));
  }

  // Windows lets a program that has just received the user's click bring another window to the
  // front. Activation may take a moment (another desktop, under Wine, the window manager): keys
  // sent at once would land in the window still in front, so this waits for it, briefly, and
  // keys go only once it is there. The wait goes on answering what Windows sends the thread (a
  // low-level hook that is not answered in time is removed for good).
  void BringWindowToTop(WindowHandle window) override {
    const HWND hwnd = ToHwnd(window);
    expected_ = window != 0 && IsWindow(hwnd) ? hwnd : nullptr;
    if (!expected_ || InFront(hwnd)) return;
    calls_.bringForward(hwnd);
    waiting_ = true;
    const ULONGLONG deadline = GetTickCount64() + kActivationWait.count();
    for (ULONGLONG now = GetTickCount64(); !InFront(hwnd) && now < deadline;
         now = GetTickCount64()) {
      MsgWaitForMultipleObjectsEx(0, nullptr,
                                  static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)),
                                  QS_SENDMESSAGE, 0);
      MSG message;
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    waiting_ = false;
    // What the hooks reported meanwhile reaches the bar once the click is done.
    if (!deferred_.empty()) SetTimer(nullptr, 0, 0, &Win32Desktop::RunDeferred);
  }

  Injection SendKeys(const std::vector<KeyStroke>& strokes) override {
    const HKL layout = LayoutInFront();
    const LayoutScanCodes scans = ScanCodesOf(layout);
    std::vector<INPUT> inputs;
    for (const KeyStroke& stroke : strokes) {
      if (stroke.kind == KeyStroke::Kind::VirtualKey) {
        inputs.push_back(Key(static_cast<WORD>(stroke.code & 0xFF), stroke.release, scans));
        continue;
      }
      const auto c = static_cast<wchar_t>(stroke.code);
      const CharacterKeys keys = KeysFor(c, layout);
      if (!keys.found) {  // no key on this layout types it: send the character itself
        inputs.push_back(UnicodeKey(c, stroke.release));
      } else if (!stroke.release) {
        for (const WORD m : keys.modifiers) inputs.push_back(Key(m, false, scans));
        inputs.push_back(Key(keys.vk, false, scans));
      } else {
        inputs.push_back(Key(keys.vk, true, scans));
        for (auto m = keys.modifiers.rbegin(); m != keys.modifiers.rend(); ++m) {
          inputs.push_back(Key(*m, true, scans));
        }
      }
    }
    const Injection allowed = MaySend(scans);
    std::size_t sent = 0;
    // Keys whose release Windows did not take stay known as down until they come up.
    ledger_.KeepStuck(ledger_.Send(inputs, allowed.Ok(), sent));
    ledger_.LetGoOfStuck(scans);
    return allowed.Ok() ? Taken(sent, inputs.size()) : allowed;
  }

  Injection PressKeys(const std::vector<KeyStroke>& keys, HeldKeys& held) override {
    const HKL layout = LayoutInFront();
    const LayoutScanCodes scans = ScanCodesOf(layout);
    std::vector<INPUT> inputs;
    for (const KeyStroke& stroke : keys) {
      if (stroke.kind == KeyStroke::Kind::VirtualKey) {
        inputs.push_back(Key(static_cast<WORD>(stroke.code & 0xFF), false, scans));
        continue;
      }
      const auto c = static_cast<wchar_t>(stroke.code);
      const CharacterKeys found = KeysFor(c, layout);
      if (!found.found) {
        inputs.push_back(UnicodeKey(c, false));
        continue;
      }
      for (const WORD m : found.modifiers) inputs.push_back(Key(m, false, scans));
      inputs.push_back(Key(found.vk, false, scans));
    }
    const Injection allowed = MaySend(scans);
    std::size_t sent = 0;
    // What went down is what must come up.
    const std::vector<std::uint32_t> down = ledger_.Send(inputs, allowed.Ok(), sent);
    held.codes.assign(down.rbegin(), down.rend());
    return allowed.Ok() ? Taken(sent, inputs.size()) : allowed;
  }

  Injection ReleaseKeys(const HeldKeys& held) override {
    // The last down comes up first; always sent: a key that went down must come up wherever it
    // can.
    const LayoutScanCodes scans = ScanCodesOf(LayoutInFront());
    ledger_.LetGoOfStuck(scans);
    const std::vector<std::uint32_t> order(held.codes.rbegin(), held.codes.rend());
    return Taken(ledger_.Release(order, scans), order.size());
  }

  void SetListener(Listener* listener) override { listener_ = listener; }

  // The system's foreground notices, and the user's presses (a click into the window already in
  // front is the user's choice too), each as asked for.
  void WatchActivity(Activity watch) override {
    // Hooked anew, the foreground notices between unhooking and hooking would be lost.
    if (watch == activity_) return;
    activity_ = watch;
    Hook(foregroundHook_, watch.front, EVENT_SYSTEM_FOREGROUND, 0, 0);
    UpdateMouseHook();
  }
  // The window's destruction and its title's changes, as its own thread reports them.
  void WatchWindow(WindowHandle window) override {
    watched_ = ToHwnd(window);
    DWORD pid = 0;
    const DWORD thread = window != 0 ? GetWindowThreadProcessId(watched_, &pid) : 0;
    Hook(destroyHook_, false, EVENT_OBJECT_DESTROY, 0, 0);
    Hook(nameHook_, false, EVENT_OBJECT_NAMECHANGE, 0, 0);
    if (thread != 0) {
      Hook(destroyHook_, true, EVENT_OBJECT_DESTROY, pid, thread);
      Hook(nameHook_, true, EVENT_OBJECT_NAMECHANGE, pid, thread);
    }
  }
  // Presses and releases, for keys held until the next stroke.
  void WatchPointer(bool on) override {
    pointer_ = on;
    UpdateMouseHook();
  }
  // A low-level hook would run at every move of the pointer, in any program.
  bool WatchPointerMotion() override { return false; }

  ~Win32Desktop() override {
    WatchActivity({});
    WatchWindow(0);
    WatchPointer(false);
    ledger_.LetGoOfStuck(ScanCodesOf(LayoutInFront()));
    if (current_ == this) current_ = nullptr;
  }

 private:
  // Keys go only to the window brought forward for them, once it is in front, and never to a
  // program with more rights; keys Windows kept down before come up first.
  Injection MaySend(const LayoutScanCodes& scans) {
    ledger_.LetGoOfStuck(scans);
    if (expected_ && !InFront(expected_)) {
      return Injection::Refused("\u201C" + ToUtf8(WindowTitle(ToWindow(expected_))) +
                                "\u201D did not come to the front: Kavo typed nothing.");
    }
    if (const auto refused = HigherRightsInFront()) return Injection::Refused(*refused);
    return Injection::Done();
  }

  // SendInput inserts fewer events than it was given when something stops them.
  static Injection Taken(std::size_t sent, std::size_t given) {
    if (sent == given) return Injection::Done();
    return Injection::Refused(
        "Windows did not take the keys: another program is blocking input, or the target runs with "
        "more rights than the bar.");
  }

  // The window, or a window of its own (its dialog), is in front.
  bool InFront(HWND window) const {
    const HWND front = calls_.foreground();
    return front == window ||
           (front && GetAncestor(front, GA_ROOTOWNER) == GetAncestor(window, GA_ROOTOWNER));
  }

  static WindowHandle ToWindow(HWND window) { return reinterpret_cast<WindowHandle>(window); }

  // Runs what hooks reported while the bar waited for a window to come forward, or at once.
  void Report(std::function<void()> report) {
    if (waiting_) {
      deferred_.push_back(std::move(report));
    } else {
      report();
    }
  }
  static void CALLBACK RunDeferred(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    Win32Desktop* self = current_;
    if (!self) return;
    for (auto& report : std::exchange(self->deferred_, {})) report();
  }
  // Out-of-context event hooks are called on this thread while its event loop fetches messages.
  void Hook(HWINEVENTHOOK& hook, bool on, DWORD event, DWORD pid, DWORD thread) {
    if (hook) UnhookWinEvent(hook);
    hook = nullptr;
    if (!on) return;
    current_ = this;
    hook = SetWinEventHook(event, event, nullptr, &Win32Desktop::WinEvent, pid, thread,
                           WINEVENT_OUTOFCONTEXT);
  }

  static void CALLBACK WinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                                DWORD, DWORD) {
    Win32Desktop* self = current_;
    if (!self || !self->listener_) return;
    if (event == EVENT_SYSTEM_FOREGROUND && self->activity_.front) {
      self->Report([self] {
        if (self->listener_) self->listener_->ActiveWindowChanged();
      });
    } else if (event == EVENT_OBJECT_DESTROY && object == OBJID_WINDOW && child == CHILDID_SELF &&
               window != nullptr && window == self->watched_) {
      self->watched_ = nullptr;
      self->Report([self, window] {
        if (self->listener_) self->listener_->WindowDestroyed(ToWindow(window));
      });
    } else if (event == EVENT_OBJECT_NAMECHANGE && object == OBJID_WINDOW &&
               child == CHILDID_SELF && window != nullptr && window == self->watched_) {
      self->Report([self, window] {
        if (self->listener_ && window == self->watched_) {
          self->listener_->WindowTitleChanged(ToWindow(window));
        }
      });
    }
  }

  // Wine sends foreground notices to hooks of the process that changed the foreground only.
  static bool ForegroundNoticesStayInProcess() {
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
  }

  // A low-level mouse hook sees every button without taking it; it runs on this thread while
  // the event loop fetches messages, and only while presses are wanted: for themselves, or
  // where the foreground notices do not come, as the moments the window in front may change.
  void UpdateMouseHook() {
    const bool wanted =
        activity_.presses || pointer_ || (activity_.front && ForegroundNoticesStayInProcess());
    if (wanted && !hook_) {
      current_ = this;
      hook_ =
          SetWindowsHookExW(WH_MOUSE_LL, &Win32Desktop::MouseHook, GetModuleHandleW(nullptr), 0);
    } else if (!wanted && hook_) {
      UnhookWindowsHookEx(hook_);
      hook_ = nullptr;
    }
  }

  InputCalls calls_;
  // The guardian is told of every key before it goes down: Windows keeps it down should the bar
  // end first.
  win32::KeyLedger ledger_;

  static LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM data) {
    Win32Desktop* self = current_;
    if (code == HC_ACTION && self && self->listener_) {
      const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
      switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN: {
          const HWND under = GetAncestor(WindowFromPoint(info->pt), GA_ROOT);
          self->Report([self, under] {
            if (self->listener_) self->listener_->PointerPressed(ToWindow(under));
          });
          break;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_XBUTTONUP:
          // Told once the hook has returned and the release has gone on to the window under the
          // pointer: keys sent from within the hook reach that window before the release, and a
          // key held for the stroke would come up while its button is still down.
          if (self->pointer_) SetTimer(nullptr, 0, 0, &Win32Desktop::AfterRelease);
          if (self->activity_.front && ForegroundNoticesStayInProcess()) {
            // The window manager brings the clicked window forward a moment after the click.
            SetTimer(nullptr, 0, kLateFrontMs, &Win32Desktop::LateFront);
          }
          break;
        default:
          break;
      }
    }
    return CallNextHookEx(nullptr, code, message, data);
  }

  static void CALLBACK AfterRelease(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    Win32Desktop* self = current_;
    if (self && self->listener_ && self->pointer_) self->listener_->PointerReleased();
  }

  // A moment after a click, where the foreground notices do not come: the window in front may
  // have changed (the listener looks whether it did).
  static void CALLBACK LateFront(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    Win32Desktop* self = current_;
    if (self && self->listener_ && self->activity_.front) self->listener_->ActiveWindowChanged();
  }
  static constexpr UINT kLateFrontMs = 150;

  // The desktop the hooks report to: there is one a process.
  static inline Win32Desktop* current_ = nullptr;
  HHOOK hook_ = nullptr;
  HWINEVENTHOOK foregroundHook_ = nullptr;
  HWINEVENTHOOK destroyHook_ = nullptr;
  HWINEVENTHOOK nameHook_ = nullptr;
  HWND watched_ = nullptr;
  Activity activity_;
  bool pointer_ = false;
  Listener* listener_ = nullptr;
  // The window keys go to: the last one brought to the front for them.
  HWND expected_ = nullptr;
  bool waiting_ = false;
  std::vector<std::function<void()>> deferred_;
  Win32WindowShell shell_;
};

}  // namespace

namespace win32 {

const InputCalls& SystemInputCalls() {
  static const InputCalls calls{
      [](std::vector<INPUT>& inputs) {
        return inputs.empty()
                   ? 0u
                   : SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
      },
      [] { return GetForegroundWindow(); },
      [](HWND window) {
        ::BringWindowToTop(window);
        SetForegroundWindow(window);
      },
  };
  return calls;
}

std::unique_ptr<Desktop> MakeWin32Desktop() {
  ProcessKeyGuard().Watch("win32", "");
  return MakeWin32Desktop(SystemInputCalls(), ProcessKeyGuard());
}

std::unique_ptr<Desktop> MakeWin32Desktop(const InputCalls& calls, KeyGuard& guard) {
  return std::make_unique<Win32Desktop>(calls, guard);
}

void ReleaseKeysLeftDown(const std::vector<std::uint32_t>& codes) {
  std::vector<INPUT> inputs = ReleaseInputs(codes, ScanCodesOf(LayoutInFront()));
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace win32

}  // namespace kavo::platform
