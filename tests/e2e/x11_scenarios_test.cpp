// The scenarios every desktop runs, on X11: openbox alone and with a compositor.

#include <filesystem>
#include <set>
#include <sstream>

#include "scenarios.h"

namespace kavo::e2e {
namespace {

// The events without the server's auto-repeat of a key held down, which comes as presses alone
// (the target's "repeats").
Events WithoutRepeats(const Events& events) {
  Events kept;
  std::set<std::string> down;
  for (const std::string& event : events) {
    if (event.starts_with("press ") && !down.insert(event.substr(6)).second) continue;
    if (event.starts_with("release ")) down.erase(event.substr(8));
    kept.push_back(event);
  }
  return kept;
}

class X11Stage : public Stage {
 public:
  static constexpr char kName[] = "X11";
  static std::string Unavailable() { return ""; }
  X11Stage() { StartDesktop(); }
  ~X11Stage() override { StopDesktop(); }

  Hand& hand() override { return hand_; }

  std::unique_ptr<Process> StartBar(const std::string& folder, const std::string& scale,
                                    Geometry& shows) override {
    const std::string exe = folder + "/kavo";
    // Renamed into place: a copy still running (a bar's key guardian outlives it for a moment)
    // cannot be written over.
    std::filesystem::copy_file(KAVO_EXECUTABLE, exe + ".new",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(exe + ".new", exe);
    auto bar = std::make_unique<Process>(
        std::vector<std::string>{exe}, folder,
        std::vector<std::string>{"LC_ALL=C.UTF-8", "QT_SCALE_FACTOR=" + scale});
    std::string window;
    EXPECT_TRUE(WaitUntil([&] {
      if ((window = FindWindow("^Form1$")).empty()) return false;
      shows = WindowGeometry(window);
      return PixelAt(shows.x + 10, shows.y + 10) == "#4169E1";  // drawn: ready for clicks
    })) << "the bar did not appear: "
        << bar->Errors();
    return bar;
  }

  // Right of where the tests' settings put the bar.
  std::unique_ptr<Process> StartTarget(const std::string&, const std::string& title,
                                       const std::string& log,
                                       const std::string& program) override {
    std::vector<std::string> argv = {KAVO_KEY_TARGET, title,     log,      "600",
                                     "250",           "buttons", "repeats"};
    if (!program.empty()) argv.push_back("class=" + program);
    return std::make_unique<Process>(argv);
  }

  Events Read(const std::string& log) const override {
    Events lines;
    std::istringstream in(test::ReadBytes(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return WithoutRepeats(lines);
  }

  void Screenshot(const std::string& path) override { Sh("import -window root " + path); }

 private:
  X11Hand hand_;
};

// A compositing manager running before the bar starts.
class X11CompositedStage : public X11Stage {
 public:
  static constexpr char kName[] = "X11Composited";
  X11CompositedStage() { StartCompositor(); }
  ~X11CompositedStage() override { StopCompositor(); }
};

using X11Stages = testing::Types<X11Stage, X11CompositedStage>;
INSTANTIATE_TYPED_TEST_SUITE_P(EveryDesktop, Scenarios, X11Stages, StageNames);

}  // namespace
}  // namespace kavo::e2e
