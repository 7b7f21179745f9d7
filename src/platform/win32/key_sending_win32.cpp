#include "platform/win32/key_sending_win32.h"

#include <optional>
#include <string>

#include "base/text_codec.h"
#include "platform/win32/key_inputs.h"
#include "platform/win32/keyboard_layout.h"
#include "platform/win32/process_facts.h"

namespace kavo::platform::win32 {
namespace {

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

// SendInput inserts fewer events than it was given when something stops them.
Injection Taken(std::size_t sent, std::size_t given) {
  if (sent == given) return Injection::Done();
  return Injection::Refused(
      "Windows did not take the keys: another program is blocking input, or the target runs with "
      "more rights than the bar.");
}

// The inputs that put the keys down (and, for a stroke, up again), as the layout types them.
void AddStroke(const KeyStroke& stroke, HKL layout, const LayoutScanCodes& scans,
               std::vector<INPUT>& inputs) {
  if (stroke.kind == KeyStroke::Kind::VirtualKey) {
    inputs.push_back(Key(static_cast<WORD>(stroke.code & 0xFF), stroke.release, scans));
    return;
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

}  // namespace

Win32Keys::~Win32Keys() {
  ledger_.LetGoOfStuck(ScanCodesOf(LayoutInFront()));
}

Injection Win32Keys::SendKeys(const std::vector<KeyStroke>& strokes) {
  const HKL layout = LayoutInFront();
  const LayoutScanCodes scans = ScanCodesOf(layout);
  std::vector<INPUT> inputs;
  for (const KeyStroke& stroke : strokes) AddStroke(stroke, layout, scans, inputs);
  const Injection allowed = MaySend(scans);
  std::size_t sent = 0;
  // Keys whose release Windows did not take stay known as down until they come up.
  ledger_.KeepStuck(ledger_.Send(inputs, allowed.Ok(), sent));
  ledger_.LetGoOfStuck(scans);
  return allowed.Ok() ? Taken(sent, inputs.size()) : allowed;
}

Injection Win32Keys::PressKeys(const std::vector<KeyStroke>& keys, HeldKeys& held) {
  const HKL layout = LayoutInFront();
  const LayoutScanCodes scans = ScanCodesOf(layout);
  std::vector<INPUT> inputs;
  for (KeyStroke stroke : keys) {
    stroke.release = false;
    AddStroke(stroke, layout, scans, inputs);
  }
  const Injection allowed = MaySend(scans);
  std::size_t sent = 0;
  // What went down is what must come up.
  const std::vector<std::uint32_t> down = ledger_.Send(inputs, allowed.Ok(), sent);
  held.codes.assign(down.rbegin(), down.rend());
  return allowed.Ok() ? Taken(sent, inputs.size()) : allowed;
}

Injection Win32Keys::ReleaseKeys(const HeldKeys& held) {
  // The last down comes up first; always sent: a key that went down must come up wherever it
  // can.
  const LayoutScanCodes scans = ScanCodesOf(LayoutInFront());
  ledger_.LetGoOfStuck(scans);
  const std::vector<std::uint32_t> order(held.codes.rbegin(), held.codes.rend());
  return Taken(ledger_.Release(order, scans), order.size());
}

// Keys go only to the window brought forward for them, once it is in front, and never to a
// program with more rights; keys Windows kept down before come up first.
Injection Win32Keys::MaySend(const LayoutScanCodes& scans) {
  ledger_.LetGoOfStuck(scans);
  if (const HWND expected = tracking_.Expected(); expected && !tracking_.InFront(expected)) {
    return Injection::Refused("\u201C" + ToUtf8(Win32Tracking::TitleOf(expected)) +
                              "\u201D did not come to the front: Kavo typed nothing.");
  }
  if (const auto refused = HigherRightsInFront()) return Injection::Refused(*refused);
  return Injection::Done();
}

}  // namespace kavo::platform::win32
