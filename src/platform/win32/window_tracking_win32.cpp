#include "platform/win32/window_tracking_win32.h"

#include <algorithm>
#include <utility>

#include "platform/win32/wide.h"
#include "platform/win32/window_programs.h"

namespace kavo::platform::win32 {
namespace {

HWND ToHwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}
WindowHandle ToWindow(HWND window) {
  return reinterpret_cast<WindowHandle>(window);
}

// Wine sends foreground notices to hooks of the process that changed the foreground only.
bool ForegroundNoticesStayInProcess() {
  static const bool wine =
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

constexpr UINT_PTR kDeferredTimer = 1;
// A moment after a click, where the foreground notices do not come: the window in front may
// have changed (the listener looks whether it did).
constexpr UINT_PTR kLateFrontTimer = 2;
constexpr UINT kLateFrontMs = 150;

}  // namespace

thread_local Win32Tracking* Win32Tracking::current_ = nullptr;

Win32Tracking::Win32Tracking(const InputCalls& calls)
    : calls_(calls),
      timers_([this](UINT message, WPARAM timer, LPARAM) { return Timer(message, timer); }),
      strokes_(*this) {
  current_ = this;
}

Win32Tracking::~Win32Tracking() {
  WatchActivity({});
  WatchWindow(0);
  WatchPointer(false);
  if (current_ == this) current_ = nullptr;
}

WindowHandle Win32Tracking::ForegroundWindow() {
  return ToWindow(GetForegroundWindow());
}

std::u16string Win32Tracking::WindowTitle(WindowHandle window) {
  return TitleOf(ToHwnd(window));
}

std::u16string Win32Tracking::TitleOf(HWND window) {
  wchar_t buffer[260] = {};
  const int n = GetWindowTextW(window, buffer, 260);
  return n > 0 ? Narrow(std::wstring_view(buffer, static_cast<std::size_t>(n))) : u"";
}

std::int64_t Win32Tracking::WindowProcess(WindowHandle window) {
  DWORD pid = 0;
  if (window != 0) GetWindowThreadProcessId(ToHwnd(window), &pid);
  return pid;
}

std::u16string Win32Tracking::WindowProgram(WindowHandle window) {
  return window == 0 ? u"" : Narrow(ProgramOfWindow(ToHwnd(window)));
}

// Windows' own surfaces: the desktop, the task bars, Start, Search, Task View and the like.
bool Win32Tracking::IsDesktopBackgroundOrPanel(WindowHandle window) {
  return window != 0 && IsWindowsOwnWindow(ToHwnd(window));
}

bool Win32Tracking::InFront(HWND window) const {
  const HWND front = calls_.foreground();
  return front == window ||
         (front && GetAncestor(front, GA_ROOTOWNER) == GetAncestor(window, GA_ROOTOWNER));
}

// Windows lets a program that has just received the user's click bring another window to the
// front. Activation may take a moment (another desktop, under Wine, the window manager): keys
// sent at once would land in the window still in front, so this waits for it, briefly, and
// keys go only once it is there. The wait goes on answering what other threads send this one.
void Win32Tracking::BringWindowToTop(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  expected_ = window != 0 && IsWindow(hwnd) ? hwnd : nullptr;
  if (!expected_ || InFront(hwnd)) return;
  calls_.bringForward(hwnd);
  waiting_ = true;
  const ULONGLONG deadline = GetTickCount64() + kActivationWait.count();
  for (ULONGLONG now = GetTickCount64(); !InFront(hwnd) && now < deadline; now = GetTickCount64()) {
    MsgWaitForMultipleObjectsEx(
        0, nullptr, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)), QS_SENDMESSAGE, 0);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  waiting_ = false;
  // What the notices reported meanwhile reaches the bar once the click is done.
  if (!deferred_.empty()) SetTimer(timers_.Handle(), kDeferredTimer, 0, nullptr);
}

// The system's foreground notices, and the user's presses (a click into the window already in
// front is the user's choice too), each as asked for.
void Win32Tracking::WatchActivity(Activity watch) {
  // Hooked anew, the foreground notices between unhooking and hooking would be lost.
  if (watch == activity_) return;
  activity_ = watch;
  Hook(foregroundHook_, watch.front, EVENT_SYSTEM_FOREGROUND, 0, 0);
  UpdateStrokeWatch();
}

// The window's destruction and its title's changes, as its own thread reports them.
void Win32Tracking::WatchWindow(WindowHandle window) {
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

// Presses and releases, for keys held until the next stroke. A key held from now waits for a
// stroke heard by a hook put in anew.
void Win32Tracking::WatchPointer(bool on) {
  const bool anew = on && !pointer_;
  pointer_ = on;
  UpdateStrokeWatch(anew);
}

// Strokes are heard only while wanted: for presses, for a held key, or where the foreground
// notices do not come, as the moments the window in front may change.
void Win32Tracking::UpdateStrokeWatch(bool anew) {
  const bool wanted =
      activity_.presses || pointer_ || (activity_.front && ForegroundNoticesStayInProcess());
  if (wanted != watchingStrokes_ || (wanted && anew)) strokes_.Watch(wanted);
  watchingStrokes_ = wanted;
}

void Win32Tracking::StrokeStarted(HWND under) {
  if (listener_) listener_->PointerPressed(ToWindow(under));
}

void Win32Tracking::StrokeEnded() {
  if (listener_ && pointer_) listener_->PointerReleased();
  if (activity_.front && ForegroundNoticesStayInProcess()) {
    // The window manager brings the clicked window forward a moment after the click.
    SetTimer(timers_.Handle(), kLateFrontTimer, kLateFrontMs, nullptr);
  }
}

bool Win32Tracking::Timer(UINT message, WPARAM timer) {
  if (message != WM_TIMER) return false;
  KillTimer(timers_.Handle(), timer);
  if (timer == kDeferredTimer) {
    for (auto& report : std::exchange(deferred_, {})) report();
  } else if (timer == kLateFrontTimer && listener_ && activity_.front) {
    listener_->ActiveWindowChanged();
  }
  return true;
}

// Runs what the notices reported while the bar waited for a window to come forward, or at once.
void Win32Tracking::Report(std::function<void()> report) {
  if (waiting_) {
    deferred_.push_back(std::move(report));
  } else {
    report();
  }
}

// Out-of-context event hooks are called on this thread while its event loop fetches messages.
void Win32Tracking::Hook(HWINEVENTHOOK& hook, bool on, DWORD event, DWORD pid, DWORD thread) {
  if (hook) UnhookWinEvent(hook);
  hook = nullptr;
  if (!on) return;
  hook = SetWinEventHook(event, event, nullptr, &Win32Tracking::WinEvent, pid, thread,
                         WINEVENT_OUTOFCONTEXT);
}

void CALLBACK Win32Tracking::WinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object,
                                      LONG child, DWORD, DWORD) {
  Win32Tracking* self = current_;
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
  } else if (event == EVENT_OBJECT_NAMECHANGE && object == OBJID_WINDOW && child == CHILDID_SELF &&
             window != nullptr && window == self->watched_) {
    self->Report([self, window] {
      if (self->listener_ && window == self->watched_) {
        self->listener_->WindowTitleChanged(ToWindow(window));
      }
    });
  }
}

}  // namespace kavo::platform::win32
