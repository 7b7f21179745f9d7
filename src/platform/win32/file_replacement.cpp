#include "platform/win32/file_replacement.h"

#include <algorithm>

namespace kavo::platform::win32 {
namespace {

DWORD Answer(BOOL ok) {
  return ok ? 0 : GetLastError();
}

// Failures another program causes for a moment: it has the file open, or is removing it.
bool PassesSoon(DWORD code) {
  switch (code) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_DELETE_PENDING:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      return true;
    default:
      return false;
  }
}

}  // namespace

const FileCalls& SystemFileCalls() {
  static const FileCalls calls{
      [](const std::wstring& replaced, const std::wstring& replacement,
         const std::wstring& backup) {
        return Answer(ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(),
                                   REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                                   nullptr, nullptr));
      },
      [](const std::wstring& from, const std::wstring& to, bool overwrite) {
        return Answer(
            MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_WRITE_THROUGH | (overwrite ? MOVEFILE_REPLACE_EXISTING : 0)));
      },
      [](const std::wstring& path) { return Answer(DeleteFileW(path.c_str())); },
      [](const std::wstring& path) {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
      },
      [](DWORD milliseconds) { Sleep(milliseconds); },
  };
  return calls;
}

DWORD PutInPlace(const std::wstring& replaced, const std::wstring& replacement,
                 const std::wstring& backup, const FileCalls& calls) {
  const bool existed = calls.exists(replaced);
  // A failed ReplaceFileW may have moved the old file to the backup's name and left the new
  // one beside it (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2): one of them goes back to the file's name,
  // the new one where it can.
  const auto settle = [&] {
    if (!existed || calls.exists(replaced)) return false;
    if (calls.exists(replacement) && calls.move(replacement, replaced, false) == 0) return true;
    if (calls.exists(backup)) calls.move(backup, replaced, false);
    return false;
  };
  DWORD waited = 0, pause = 10;
  DWORD code = 0;
  while (true) {
    // Once a try left the old file away from its name, only putting one back is tried again.
    if (!existed || calls.exists(replaced)) {
      code = existed ? calls.replace(replaced, replacement, backup)
                     : calls.move(replacement, replaced, true);
      if (code == 0) break;
    }
    if (settle()) break;
    // Where the system cannot replace in place (some network shares), a move still can.
    if (existed && !PassesSoon(code) && calls.exists(replaced) && calls.exists(replacement) &&
        calls.move(replacement, replaced, true) == 0) {
      break;
    }
    if (!PassesSoon(code) || waited >= kReplaceRetryMilliseconds) {
      // Never the only copy of the old content: what is left goes only when a file is at
      // the name, or when there was none to keep.
      if (!existed || calls.exists(replaced)) {
        calls.remove(replacement);
        if (calls.exists(backup)) calls.remove(backup);
      }
      return code;
    }
    calls.sleep(pause);
    waited += pause;
    pause = std::min<DWORD>(pause * 2, 500);
  }
  // The old content is no longer needed; one left behind (held open by a scanner now) is
  // removed by a later save, as a leftover of this process once it has ended.
  if (calls.exists(backup)) calls.remove(backup);
  return 0;
}

}  // namespace kavo::platform::win32
