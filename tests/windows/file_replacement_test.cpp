// Putting a saved file in place when Windows' calls fail each way they are documented to: other
// programs holding the file for a moment, and ReplaceFileW's own failures, some of which leave
// the old file under the backup's name. Whatever happens, the file's name holds the new content
// or the old one, and nothing is left beside it.

#include "platform/win32/file_replacement.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kavo::platform::win32 {
namespace {

constexpr wchar_t kFile[] = L"C:\\k\\KavoKey.txt";
constexpr wchar_t kNew[] = L"C:\\k\\KavoKey.txt.7-1.tmp";
constexpr wchar_t kBackup[] = L"C:\\k\\KavoKey.txt.7-2.bak";

// A folder in memory whose calls answer, in turn, the codes given (0 once they run out), doing
// what Windows documents for each.
struct FakeFolder {
  std::map<std::wstring, std::string> files;
  std::vector<DWORD> replaceAnswers, moveAnswers;
  DWORD slept = 0;

  static DWORD Next(std::vector<DWORD>& answers) {
    if (answers.empty()) return 0;
    const DWORD code = answers.front();
    answers.erase(answers.begin());
    return code;
  }

  FileCalls Calls() {
    FileCalls calls;
    calls.replace = [this](const std::wstring& replaced, const std::wstring& replacement,
                           const std::wstring& backup) -> DWORD {
      if (!files.contains(replaced) || !files.contains(replacement)) return ERROR_FILE_NOT_FOUND;
      const DWORD code = Next(replaceAnswers);
      if (code == 0) {
        files[backup] = files[replaced];
        files[replaced] = files[replacement];
        files.erase(replacement);
      } else if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file went to the backup's name; the new one stayed where it was.
        files[backup] = files[replaced];
        files.erase(replaced);
      }
      // Every other failure leaves both files under their own names.
      return code;
    };
    calls.move = [this](const std::wstring& from, const std::wstring& to, bool overwrite) -> DWORD {
      if (!files.contains(from)) return ERROR_FILE_NOT_FOUND;
      if (files.contains(to) && !overwrite) return ERROR_ALREADY_EXISTS;
      const DWORD code = Next(moveAnswers);
      if (code == 0) {
        files[to] = files[from];
        files.erase(from);
      }
      return code;
    };
    calls.remove = [this](const std::wstring& path) -> DWORD {
      return files.erase(path) ? 0 : ERROR_FILE_NOT_FOUND;
    };
    calls.exists = [this](const std::wstring& path) { return files.contains(path); };
    calls.sleep = [this](DWORD milliseconds) { slept += milliseconds; };
    return calls;
  }
};

struct Case {
  const char* what;
  bool existed;
  std::vector<DWORD> replaceAnswers, moveAnswers;
  DWORD result;
  std::map<std::wstring, std::string> after;
};

TEST(FileReplacement, TheNameHoldsTheNewContentOrTheOldOneWhateverTheCallsAnswer) {
  constexpr DWORD kSharing = ERROR_SHARING_VIOLATION, kDenied = ERROR_ACCESS_DENIED;
  const std::vector<DWORD> heldForever(100, kSharing);
  const std::map<std::wstring, std::string> replacedByNew{{kFile, "new"}}, keptOld{{kFile, "old"}};
  const Case cases[] = {
      {"replaced at once", true, {}, {}, 0, replacedByNew},
      {"a scanner holds the file for a moment",
       true,
       {kSharing, kDenied, kSharing},
       {},
       0,
       replacedByNew},
      {"the old file could not be removed, for a moment",
       true,
       {ERROR_UNABLE_TO_REMOVE_REPLACED},
       {},
       0,
       replacedByNew},
      {"the new file could not be renamed, for a moment",
       true,
       {ERROR_UNABLE_TO_MOVE_REPLACEMENT},
       {},
       0,
       replacedByNew},
      {"the old file moved away, the new one moved in after",
       true,
       {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2},
       {},
       0,
       replacedByNew},
      {"the old file moved away and came back, the next try replaced it",
       true,
       {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2},
       {kDenied},
       0,
       replacedByNew},
      {"held open by a program that never lets go", true, heldForever, {}, kSharing, keptOld},
      {"no replacing on this file system, but a move",
       true,
       {ERROR_INVALID_PARAMETER},
       {},
       0,
       replacedByNew},
      {"neither replaced nor moved",
       true,
       {ERROR_INVALID_PARAMETER},
       {ERROR_NOT_SAME_DEVICE},
       ERROR_INVALID_PARAMETER,
       keptOld},
      {"the old file moved away, and neither could come back",
       true,
       {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2},
       std::vector<DWORD>(100, kDenied),
       ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
       {{kNew, "new"}, {kBackup, "old"}}},
      {"a new file, held for a moment", false, {}, {kSharing, kSharing}, 0, replacedByNew},
      {"a new file that cannot be moved",
       false,
       {},
       {ERROR_PATH_NOT_FOUND},
       ERROR_PATH_NOT_FOUND,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFolder folder;
    folder.files[kNew] = "new";
    if (c.existed) folder.files[kFile] = "old";
    folder.replaceAnswers = c.replaceAnswers;
    folder.moveAnswers = c.moveAnswers;
    EXPECT_EQ(PutInPlace(kFile, kNew, kBackup, folder.Calls()), c.result);
    EXPECT_EQ(folder.files, c.after);
    // Waits only for what passes, and for a bounded time.
    EXPECT_LE(folder.slept, kReplaceRetryMilliseconds + 500);
  }
}

TEST(FileReplacement, AFileHeldOpenIsWaitedForAboutTwoSecondsBackingOff) {
  FakeFolder folder;
  folder.files = {{kFile, "old"}, {kNew, "new"}};
  folder.replaceAnswers.assign(100, ERROR_SHARING_VIOLATION);
  const FileCalls calls = folder.Calls();
  int tries = 0;
  FileCalls counted = calls;
  counted.replace = [&](const auto& a, const auto& b, const auto& c) {
    ++tries;
    return calls.replace(a, b, c);
  };
  EXPECT_EQ(PutInPlace(kFile, kNew, kBackup, counted), DWORD{ERROR_SHARING_VIOLATION});
  EXPECT_GE(folder.slept, kReplaceRetryMilliseconds);
  EXPECT_LT(tries, 20) << "tries too often";
  EXPECT_GT(tries, 5) << "gives up too soon";
}

}  // namespace
}  // namespace kavo::platform::win32
