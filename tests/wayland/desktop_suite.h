#pragma once
// A suite of end-to-end tests on one headless desktop session: the session and the hand that
// drives it, started once for the suite; a settings folder of its own for each test; the target
// windows it started and what they received.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop.h"
#include "received_keys.h"
#include "wayland_session.h"

namespace kavo::e2e {

template <typename Hand>
class DesktopSuite : public testing::Test {
 protected:
  // Starts the session, unless the compositor is not here to start; start makes session_ and
  // hand_ and whatever else the suite needs of them.
  static void StartSession(WaylandSession::Compositor compositor,
                           const std::function<void()>& start) {
    unavailable_ = WaylandSession::Unavailable(compositor);
    if (unavailable_.empty()) problem_ = SetUpProblem(start);
  }
  static void TearDownTestSuite() {
    hand_.reset();
    session_.reset();
  }

  void SetUp() override {
    if (!unavailable_.empty()) GTEST_SKIP() << unavailable_;
    ASSERT_TRUE(problem_.empty()) << problem_;
    char pattern[] = "/tmp/kavo-desktop-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    session_->GiveFolder(folder_);
  }
  void TearDown() override {
    targets_.clear();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::string Log(const std::string& title) const { return folder_ + "/" + title + ".log"; }
  // What the window received, its pointer buttons left out.
  Events Received(const std::string& title) const { return e2e::Received(Log(title)); }
  Events AwaitReceived(const std::string& title, std::size_t count) const {
    return e2e::AwaitReceived(Log(title), count);
  }

  static inline std::string unavailable_;
  static inline std::string problem_;  // the session did not start
  static inline std::unique_ptr<WaylandSession> session_;
  static inline std::unique_ptr<Hand> hand_;
  std::string folder_;
  std::vector<std::unique_ptr<Process>> targets_;
};

}  // namespace kavo::e2e
