#pragma once
// A desktop the end-to-end scenarios run on: its hand, and the programs it starts there (the bar
// and the windows that record what they receive), with what the desktop does its own way.

#include <signal.h>

#include <memory>
#include <string>

#include "events.h"
#include "hand.h"
#include "test_desktop.h"

namespace kavo::e2e {

// Where the tests' settings put the bar, and its size: six buttons in a row.
inline constexpr Geometry kSettingsPlace = {200, 300, 340, 130};
// The menu's square at the bar's top left, drawn once the bar is.
inline constexpr char kBlueSquare[] = "#4169E1";

class Stage {
 public:
  // When a latch lets go of its keys: once the stroke on the target has ended, or, where the
  // desktop takes its own repeats of a held key for the user's activity (KWin, GNOME Shell 44
  // and later) and the stroke's end cannot be told, when its button is clicked again.
  enum class LatchEnd { WithTheStroke, WithItsButton };
  // Where the bar stands: where its settings put it, which it saves when it closes, or where the
  // compositor puts a window (sway without layer-shell: its settings' place stays as it was).
  enum class Placement { TheBars, TheCompositors };

  virtual ~Stage() = default;

  virtual Hand& hand() = 0;
  virtual LatchEnd latchEnd() const { return LatchEnd::WithTheStroke; }
  virtual Placement placement() const { return Placement::TheBars; }
  // Whether the target the bar types into comes to the front for the user's next keys too.
  virtual bool TargetKeepsTheFront() const { return true; }

  // Lets the desktop's programs write in the folder and what it holds.
  virtual void Give(const std::string& folder) { (void)folder; }
  // Starts the bar with the files folder holds (KavoKey.txt, Kavo.ini) and the toolkit's scale
  // factor scale, and waits until it is drawn; sets shows to where it stands.
  virtual std::unique_ptr<Process> StartBar(const std::string& folder, const std::string& scale,
                                            Geometry& shows) = 0;
  // Starts a window titled title that records what it receives in log; program names the
  // program it runs as (for a set of its own), "" for the tests' own.
  virtual std::unique_ptr<Process> StartTarget(const std::string& folder, const std::string& title,
                                               const std::string& log,
                                               const std::string& program) = 0;
  // What such a window recorded, its pointer buttons included.
  virtual Events Read(const std::string& log) const = 0;
  // Asks the bar to close as the session's end does; its exit code.
  virtual int Close(Process& bar) {
    bar.Signal(SIGTERM);
    return bar.Wait(kPatience);
  }
  // A screenshot of the whole desktop, as PNG, where the desktop's hand can take one.
  virtual void Screenshot(const std::string& path) { (void)path; }
};

}  // namespace kavo::e2e
