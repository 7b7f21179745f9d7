#pragma once
// What the Wayland desktops' stages share: one headless session of the compositor, the tests'
// Wayland window that records what it receives, started on it as the session's user, and the
// folders handed to that user.

#include <memory>
#include <string>
#include <vector>

#include "received_keys.h"
#include "stage.h"
#include "wayland_session.h"

namespace kavo::e2e {

class WaylandStage : public Stage {
 public:
  WaylandStage(WaylandSession::Compositor compositor, const std::vector<std::string>& config)
      : session_(compositor, config) {}

  WaylandSession& session() { return session_; }
  void Give(const std::string& folder) override { session_.GiveFolder(folder); }

  // The program is the window's application id ("kavo.target" for the tests' own).
  std::unique_ptr<Process> StartTarget(const std::string& folder, const std::string& title,
                                       const std::string& log,
                                       const std::string& program) override {
    return session_.Start(
        {KAVO_WAYLAND_KEY_TARGET, title, log, program.empty() ? "kavo.target" : program}, folder,
        {"QT_QPA_PLATFORM=wayland"});
  }
  Events Read(const std::string& log) const override { return Received(log, true); }

 protected:
  WaylandSession session_;
};

}  // namespace kavo::e2e
