// One bar per settings folder: a later start for the same folder reaches the running bar over
// the local channel; other folders are left alone.

#include "ui/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/system.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/instance_channel.h"
#endif

namespace kavo {
namespace {

TEST(SingleInstance, ALaterStartForTheSameFolderAsksTheRunningBarToComeForward) {
  test::TempDir home, other;
  SingleInstance running(QString::fromStdString(home.path()));
  ASSERT_TRUE(running.IsFirst());
  int asked = 0;
  QObject::connect(&running, &SingleInstance::ComeForwardAsked, [&] { ++asked; });

  SingleInstance elsewhere(QString::fromStdString(other.path()));
  EXPECT_TRUE(elsewhere.IsFirst());

  for (int start = 1; start <= 2; ++start) {
    // The same folder through another spelling.
    SingleInstance later(QString::fromStdString(home.path() + "/./"));
    ASSERT_FALSE(later.IsFirst());
    ASSERT_TRUE(later.AskRunningBarToComeForward());
    QElapsedTimer waited;
    waited.start();
    while (asked < start && waited.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_EQ(asked, start);
  }
}

#ifndef _WIN32

// Outside a full session the lock and the socket lived at a name in /tmp that another user
// could take first, making the bar exit or stop listening: now they go to a folder of this
// user's own, and one that another took (a link, a folder open to others) is never used.
TEST(SingleInstance, WithoutTheSessionsRuntimeFolderTheLockGoesToAFolderOfTheUsersOwn) {
  namespace fs = std::filesystem;
  test::TempDir temporary, cache, elsewhere, home;
  test::ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
  test::ScopedVariable tmpdir("TMPDIR", temporary.path());
  test::ScopedVariable cacheHome("XDG_CACHE_HOME", cache.path());
  const std::string named = temporary.path() + "/kavo-" + std::to_string(::getuid());
  const std::string fallback = cache.path() + "/kavo/run-" + std::to_string(::getuid());
  const auto privateFolder = [] {
    platform::ErrorCode error = 0;
    return platform::PrivateRuntimeFolder(error);
  };
  const auto expectPrivate = [](const std::string& folder) {
    struct stat status;
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0) << folder;
    EXPECT_TRUE(S_ISDIR(status.st_mode)) << folder;
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  };

  EXPECT_EQ(privateFolder(), test::U16(named));
  expectPrivate(named);
  {
    SingleInstance running(QString::fromStdString(home.path()));
    EXPECT_TRUE(running.IsFirst());
    EXPECT_FALSE(fs::is_empty(named));
  }

  // Taken first: a link to a folder elsewhere, then a folder anyone may write to.
  fs::remove_all(named);
  fs::create_directory_symlink(elsewhere.path(), named);
  EXPECT_EQ(privateFolder(), test::U16(fallback));
  expectPrivate(fallback);
  fs::remove(named);
  fs::create_directory(named);
  fs::permissions(named, fs::perms::all);
  EXPECT_EQ(privateFolder(), test::U16(fallback));
  {
    SingleInstance running(QString::fromStdString(home.path()));
    EXPECT_TRUE(running.IsFirst());
    SingleInstance later(QString::fromStdString(home.path()));
    EXPECT_FALSE(later.IsFirst());
  }
  EXPECT_TRUE(fs::is_empty(named));
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// The running bar reads each start's line on its own thread's turn: a start that connects and
// says nothing, or dribbles a line that never ends, is cut off (after half a second), and the
// start behind it is heard in the same turn.
TEST(SingleInstance, AStartThatSaysNothingOrNeverEndsItsLineHoldsUpNoOther) {
  test::TempDir dir;
  const std::u16string name = test::U16(dir.path() + "/channel.socket");
  platform::ErrorCode error = 0;
  const auto channel = platform::ListenForLaterStarts(name, error);
  ASSERT_TRUE(channel) << error;
  const auto connect = [&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (dir.path() + "/channel.socket").c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
  };
  const int silent = connect();
  // A byte every 20 ms until the bar hangs up: a line of 256 bytes would take five seconds.
  const int dribbler = connect();
  std::atomic<int> dribbled = 0;
  std::thread dribbling([&] {
    while (dribbled < 1000 && ::send(dribbler, "x", 1, MSG_NOSIGNAL) == 1) {
      ++dribbled;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  ASSERT_TRUE(platform::SendToRunningInstance(name, "show"));

  const std::vector<std::string> lines = channel->TakeMessages();
  ::shutdown(dribbler, SHUT_RDWR);  // should the bar have kept reading, the dribbling ends here
  dribbling.join();
  ::close(dribbler);
  ::close(silent);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], std::string(lines[1].size(), 'x'));
  EXPECT_LT(lines[1].size(), 100u) << "the bar read the never-ending line for two seconds";
  EXPECT_EQ(lines[2], "show");
}

#endif

}  // namespace
}  // namespace kavo
