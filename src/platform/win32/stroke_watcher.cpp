#include "platform/win32/stroke_watcher.h"

// The HID parser's declarations want the kernel's status type and the usage type first, and
// MinGW's copy declares its functions without C linkage.
#include <winternl.h>
extern "C" {
#include <hidusage.h>
// (after the usage type)
#include <hidpi.h>
}

#include <future>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "platform/win32/pen_reports.h"
#include "platform/win32/stroke_state.h"

namespace kavo::platform::win32 {
namespace {

// Between the bar's thread and the watcher's.
constexpr UINT kWatch = WM_APP + 1;         // to the watcher: wparam 1 to watch, 0 to stop
constexpr UINT kStop = WM_APP + 2;          // to the watcher: end the thread
constexpr UINT kHookReleased = WM_APP + 3;  // the watcher to itself, once the hook returned
constexpr UINT kStarted = WM_APP + 4;       // to the bar: lparam the window under the pointer
constexpr UINT kEnded = WM_APP + 5;         // to the bar

// Raw input comes a moment before or after the hook hears the same button; after this long
// without raw input both have heard all there was.
constexpr UINT_PTR kQuietTimer = 1;
constexpr UINT kQuietMs = 250;

HWND WindowBelow(POINT point) {
  return GetAncestor(WindowFromPoint(point), GA_ROOT);
}

HWND WindowBelowPointer() {
  POINT point{};
  return GetCursorPos(&point) ? WindowBelow(point) : nullptr;
}

}  // namespace

// The watcher's side, on its own thread.
class StrokeWatcher::Listening {
 public:
  Listening(const StrokeCalls& calls, HWND mailbox) : calls_(calls), mailbox_(mailbox) {}

  void Run(std::promise<HWND>& ready) {
    // Answering the hook in time is all this thread does.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    current_ = this;
    {
      std::optional<MessageWindow> sink;
      try {
        sink.emplace([this](UINT message, WPARAM wparam, LPARAM lparam) {
          return Handle(message, wparam, lparam);
        });
      } catch (...) {
        current_ = nullptr;
        ready.set_exception(std::current_exception());
        return;
      }
      sink_ = sink->Handle();
      ready.set_value(sink_);
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
      Listen(false);
    }
    current_ = nullptr;
  }

 private:
  bool Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case kWatch:
        Listen(wparam != 0);
        return true;
      case kStop:
        PostQuitMessage(0);
        return true;
      case kHookReleased:
        PostMessageW(mailbox_, kEnded, 0, 0);
        return true;
      case WM_INPUT:
        if (listening_) Heard(calls_.readRaw(reinterpret_cast<HRAWINPUT>(lparam)));
        return false;  // the system's default handling frees the report
      case WM_TIMER:
        if (wparam != kQuietTimer) return false;
        KillTimer(sink_, kQuietTimer);
        if (listening_) CheckHook();
        return true;
      default:
        return false;
    }
  }

  // Each start puts in a hook anew: one Windows removed meanwhile is back.
  void Listen(bool on) {
    if (hook_) calls_.unhook(hook_);
    hook_ = nullptr;
    KillTimer(sink_, kQuietTimer);
    state_ = {};
    if (listening_ != on) calls_.listenRaw(sink_, on);
    listening_ = on;
    if (on) hook_ = calls_.hook(&Listening::MouseHook);
  }

  void Heard(const RawNews& news) {
    if (news.penTouches) Tell(state_.PenTip(*news.penTouches), WindowBelowPointer);
    if (news.buttonsDown + news.buttonsUp > 0) {
      state_.RawButtons(news.buttonsDown, news.buttonsUp);
      SetTimer(sink_, kQuietTimer, kQuietMs, nullptr);
    }
  }

  void CheckHook() {
    const StrokeState::Check check = state_.Quiet();
    if (!check.hookGone) return;
    if (hook_) calls_.unhook(hook_);
    hook_ = calls_.hook(&Listening::MouseHook);
    Tell(check.change, WindowBelowPointer);
  }

  template <typename Below>
  void Tell(StrokeState::Change change, Below below) {
    if (change == StrokeState::Change::Pressed) {
      PostMessageW(mailbox_, kStarted, 0, reinterpret_cast<LPARAM>(below()));
    } else if (change == StrokeState::Change::Released) {
      PostMessageW(mailbox_, kEnded, 0, 0);
    }
  }

  static LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM data) {
    Listening* self = current_;
    if (code == HC_ACTION && self && self->listening_) {
      const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
      switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
          self->Tell(self->state_.HookButton(true), [info] { return WindowBelow(info->pt); });
          break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_XBUTTONUP:
          // Passed on once the hook has returned and the release has gone on to the window
          // below the pointer: keys sent before would reach it while its button is still down.
          if (self->state_.HookButton(false) == StrokeState::Change::Released) {
            PostMessageW(self->sink_, kHookReleased, 0, 0);
          }
          break;
        default:
          break;
      }
    }
    return CallNextHookEx(nullptr, code, message, data);
  }

  // The hook's procedure has no context of its own; it runs on this thread alone.
  static thread_local Listening* current_;

  StrokeCalls calls_;
  HWND mailbox_;
  HWND sink_ = nullptr;
  HHOOK hook_ = nullptr;
  bool listening_ = false;
  StrokeState state_;
};

thread_local StrokeWatcher::Listening* StrokeWatcher::Listening::current_ = nullptr;

StrokeWatcher::StrokeWatcher(News& news, const StrokeCalls& calls)
    : news_(news), calls_(calls), mailbox_([this](UINT message, WPARAM, LPARAM lparam) {
        if (message == kStarted) {
          news_.StrokeStarted(reinterpret_cast<HWND>(lparam));
        } else if (message == kEnded) {
          news_.StrokeEnded();
        } else {
          return false;
        }
        return true;
      }) {}

StrokeWatcher::~StrokeWatcher() {
  if (!thread_.joinable()) return;
  PostMessageW(sink_, kStop, 0, 0);
  thread_.join();
}

void StrokeWatcher::Watch(bool on) {
  if (!thread_.joinable()) {
    if (!on) return;
    // Started when first needed: a bar that never holds a key never has the thread.
    listening_ = std::make_unique<Listening>(calls_, mailbox_.Handle());
    std::promise<HWND> ready;
    std::future<HWND> made = ready.get_future();
    thread_ = std::thread([this, &ready] { listening_->Run(ready); });
    try {
      sink_ = made.get();
    } catch (...) {
      thread_.join();
      throw;
    }
  }
  // Sent, not posted: the hook is in place once this returns, before the stroke it waits for.
  // The watcher's thread answers at once and never waits for this one.
  SendMessageW(sink_, kWatch, on ? 1 : 0, 0);
}

// Raw input ------------------------------------------------------------------------------------

namespace {

// HID usage pages and usages: generic desktop's mouse; the digitizer page's digitizer (external
// tablets), pen (pens on the screen) and touch screen (a finger is a stroke too).
constexpr USHORT kGenericDesktop = 0x01;
constexpr USHORT kMouse = 0x02;
constexpr USHORT kDigitizerPage = 0x0D;
constexpr USHORT kDigitizer = 0x01;
constexpr USHORT kPen = 0x02;
constexpr USHORT kTouchScreen = 0x04;

bool ListenRaw(HWND sink, bool on) {
  RAWINPUTDEVICE devices[] = {
      {kGenericDesktop, kMouse, 0, nullptr},
      {kDigitizerPage, kDigitizer, 0, nullptr},
      {kDigitizerPage, kPen, 0, nullptr},
      {kDigitizerPage, kTouchScreen, 0, nullptr},
  };
  for (RAWINPUTDEVICE& device : devices) {
    // While another program is in front; a removal names no window.
    device.dwFlags = on ? RIDEV_INPUTSINK : RIDEV_REMOVE;
    device.hwndTarget = on ? sink : nullptr;
  }
  // Registered one by one: a system without pens may refuse theirs, and the mouse still counts.
  // Refused altogether, the hook alone hears strokes, as it did before raw input.
  bool any = false;
  for (RAWINPUTDEVICE& device : devices) {
    any = RegisterRawInputDevices(&device, 1, sizeof device) || any;
  }
  return any;
}

// A device's parsed descriptor, which HidP_GetUsages reads its reports by; kept while the
// watcher runs, as a pen sends a hundred reports a second.
const std::vector<BYTE>* ParsedDescriptor(HANDLE device) {
  static thread_local std::map<HANDLE, std::vector<BYTE>> known;
  if (const auto found = known.find(device); found != known.end()) return &found->second;
  UINT size = 0;
  if (GetRawInputDeviceInfoW(device, RIDI_PREPARSEDDATA, nullptr, &size) != 0 || size == 0) {
    return nullptr;  // the device has gone, or is not a HID device
  }
  std::vector<BYTE> parsed(size);
  if (GetRawInputDeviceInfoW(device, RIDI_PREPARSEDDATA, parsed.data(), &size) ==
      static_cast<UINT>(-1)) {
    return nullptr;
  }
  return &(known[device] = std::move(parsed));
}

RawNews ReadRaw(HRAWINPUT input) {
  RawNews news;
  UINT size = 0;
  if (GetRawInputData(input, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)) != 0 ||
      size < sizeof(RAWINPUTHEADER)) {
    return news;  // gone already: the next report says the same
  }
  std::vector<BYTE> buffer(size);
  if (GetRawInputData(input, RID_INPUT, buffer.data(), &size, sizeof(RAWINPUTHEADER)) ==
      static_cast<UINT>(-1)) {
    return news;
  }
  const auto* raw = reinterpret_cast<const RAWINPUT*>(buffer.data());
  if (raw->header.dwType == RIM_TYPEMOUSE) {
    const USHORT flags = raw->data.mouse.usButtonFlags;
    for (const USHORT down :
         {RI_MOUSE_BUTTON_1_DOWN, RI_MOUSE_BUTTON_2_DOWN, RI_MOUSE_BUTTON_3_DOWN,
          RI_MOUSE_BUTTON_4_DOWN, RI_MOUSE_BUTTON_5_DOWN}) {
      // Each button's up flag is the bit above its down flag.
      news.buttonsDown += (flags & down) ? 1 : 0;
      news.buttonsUp += (flags & (down << 1)) ? 1 : 0;
    }
  } else if (raw->header.dwType == RIM_TYPEHID) {
    const std::vector<BYTE>* parsed = ParsedDescriptor(raw->header.hDevice);
    if (!parsed) return news;
    const RAWHID& hid = raw->data.hid;
    const std::size_t offset = offsetof(RAWINPUT, data.hid.bRawData);
    const std::span<const std::uint8_t> reports(
        buffer.data() + offset, buffer.size() > offset ? buffer.size() - offset : 0);
    news.penTouches = PenTouches(
        reports, hid.dwSizeHid, hid.dwCount,
        [parsed](std::span<const std::uint8_t> report, std::vector<std::uint16_t>& on) -> long {
          USAGE usages[32];
          ULONG count = 32;
          const NTSTATUS status = HidP_GetUsages(
              HidP_Input, kDigitizerPage, 0, usages, &count,
              reinterpret_cast<PHIDP_PREPARSED_DATA>(const_cast<BYTE*>(parsed->data())),
              reinterpret_cast<PCHAR>(const_cast<std::uint8_t*>(report.data())),
              static_cast<ULONG>(report.size()));
          on.assign(usages, usages + (status == HIDP_STATUS_SUCCESS ? count : 0));
          return status;
        });
  }
  return news;
}

}  // namespace

const StrokeCalls& SystemStrokeCalls() {
  static const StrokeCalls calls{
      [](HOOKPROC procedure) {
        return SetWindowsHookExW(WH_MOUSE_LL, procedure, GetModuleHandleW(nullptr), 0);
      },
      [](HHOOK hook) { UnhookWindowsHookEx(hook); },
      &ListenRaw,
      &ReadRaw,
  };
  return calls;
}

}  // namespace kavo::platform::win32
