/*
 * Reads facts about a process through Win32: one class of token information as raw bytes, the
 * integrity level as the last sub-authority of the token label's SID, and the executable's base
 * name.
 */
#include "platform/win32/process_facts.h"

namespace kavo::platform::win32 {

std::vector<BYTE> TokenInformation(HANDLE process, TOKEN_INFORMATION_CLASS what) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  // This first call only learns the size the class needs; a zero size or a failed second call
  // leaves the buffer empty.
  GetTokenInformation(token, what, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (!size || !GetTokenInformation(token, what, buffer.data(), size, &size)) buffer.clear();
  CloseHandle(token);
  return buffer;
}

std::optional<DWORD> IntegrityOf(HANDLE process) {
  const std::vector<BYTE> buffer = TokenInformation(process, TokenIntegrityLevel);
  if (buffer.empty()) return std::nullopt;
  const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
  const DWORD count = *GetSidSubAuthorityCount(label->Label.Sid);
  return *GetSidSubAuthority(label->Label.Sid, count - 1);
}

std::wstring ProgramOfProcess(DWORD pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return L"";
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  const bool found = QueryFullProcessImageNameW(process, 0, path.data(), &size);
  CloseHandle(process);
  if (!found) return L"";
  path.resize(size);
  // With no separator, npos + 1 wraps to 0 and the whole path stays the name.
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  if (const auto dot = name.find_last_of(L'.'); dot != std::wstring::npos && dot > 0) {
    name.resize(dot);
  }
  return name;
}

}  // namespace kavo::platform::win32
