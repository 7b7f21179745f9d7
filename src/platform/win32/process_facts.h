#pragma once
// What Windows tells of a process: its program's name, its rights and its user, read from the
// process and its access token.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace kavo::platform::win32 {

// One class of a process's token information (TokenUser, TokenIntegrityLevel, ...); empty when
// the token cannot be read.
std::vector<BYTE> TokenInformation(HANDLE process, TOKEN_INFORMATION_CLASS what);
// A process's integrity level (its rights, as Windows ranks them); nullopt when its token cannot
// be read, which for a process that could be opened means one of higher rights.
std::optional<DWORD> IntegrityOf(HANDLE process);
// The executable's name without its folder and ".exe"; empty when the process cannot be asked.
std::wstring ProgramOfProcess(DWORD pid);

}  // namespace kavo::platform::win32
