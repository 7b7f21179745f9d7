#pragma once
// Facts about the system the program runs on.

#include <chrono>
#include <string>

#include "platform/files.h"

namespace kavo::platform {

// Full path of the running executable.
std::u16string ExecutablePath();

// The folder of a path, ending in its separator.
std::u16string FolderOf(std::u16string_view path);

// The system's default locale name ("ja-JP", "ja_JP.UTF-8", "en_US.UTF-8", ...).
std::u16string SystemDefaultLocaleName();

// Whether a graphical desktop is there to show windows on (on POSIX, a display named in the
// environment).
bool HasDesktopSession();

// A folder for the program's runtime files (its lock, its socket) that no other user can create,
// replace or enter, without a separator at its end: the session's own (XDG_RUNTIME_DIR) where it
// has one; else a folder this user owns, mode 0700 and no link, in the temporary folder, or where
// someone else took that name first, in the user's cache folder. Empty where the session's own
// folder is the toolkit's to find (Windows: the user's application data), and where no private
// folder can be had (error then says why).
std::u16string PrivateRuntimeFolder(ErrorCode& error);

// The file name of the running executable, for messages.
std::u16string ExecutableFileName();

// A descriptor that becomes readable when the session asks the program to end (SIGTERM,
// SIGINT, SIGHUP); -1 where there is none. Until ListenForCloseRequests, such a request ends the
// program at once, as if nothing had been set up: before the event loop runs nobody would read
// the descriptor, and a start-up stuck on a slow file must still end when asked.
int CloseRequestDescriptor();

// From now on the event loop reads the requests from the descriptor.
void ListenForCloseRequests();

// Whether the session's end comes to the program as the toolkit's request to commit its data
// (Windows asks each program before signing out or shutting down, and ends it right after).
#ifdef _WIN32
inline constexpr bool kSessionEndAsksTheToolkit = true;
#else
inline constexpr bool kSessionEndAsksTheToolkit = false;
#endif

// Ends the program by force if it is still running after this long.
void EndWithin(std::chrono::milliseconds delay);

// Consumes the pending requests on that descriptor.
void AcknowledgeCloseRequest();

}  // namespace kavo::platform
