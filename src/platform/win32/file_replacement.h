#pragma once
// Putting a fully written new file in place of the old one on Windows, where another program
// (a virus scanner, the search indexer, a sync client) often has the file open for a moment,
// and where a failed ReplaceFileW may leave the old file under another name: every way it ends
// leaves the new file or the old one at the file's name, never neither.

#include <windows.h>

#include <functional>
#include <string>

namespace kavo::platform::win32 {

// The file system calls the replacement makes, each answering 0 or the system's error code;
// tests put calls in that fail as Windows documents.
struct FileCalls {
  // ReplaceFileW(replaced, replacement, backup) with its errors ignored for merges and ACLs.
  std::function<DWORD(const std::wstring& replaced, const std::wstring& replacement,
                      const std::wstring& backup)>
      replace;
  // MoveFileExW, written through.
  std::function<DWORD(const std::wstring& from, const std::wstring& to, bool overwrite)> move;
  std::function<DWORD(const std::wstring& path)> remove;
  std::function<bool(const std::wstring& path)> exists;
  std::function<void(DWORD milliseconds)> sleep;
};

const FileCalls& SystemFileCalls();

// How long a file held open by another program is waited for, trying again and again.
inline constexpr DWORD kReplaceRetryMilliseconds = 2000;

// Puts the written file replacement in place of replaced (replaced in place where it exists:
// it keeps its security, attributes and streams), the old content kept under backup meanwhile
// and removed once the new one is in place. A file other programs hold open is tried again for
// kReplaceRetryMilliseconds. 0 once the new content is at replaced's name; otherwise the
// system's error code, with the old content at replaced's name and replacement removed.
DWORD PutInPlace(const std::wstring& replaced, const std::wstring& replacement,
                 const std::wstring& backup, const FileCalls& calls = SystemFileCalls());

}  // namespace kavo::platform::win32
