/*
 * Reads a target's log into one event per line, dropping "button" lines unless buttons is set;
 * AwaitReceived polls until count arrive, then rereads.
 */
#include "received_keys.h"

#include <sstream>

#include "test_desktop.h"

namespace kavo::e2e {

Events Received(const std::string& log, bool buttons) {
  Events lines;
  std::istringstream in(test::ReadBytes(log));
  for (std::string line; std::getline(in, line);) {
    if (buttons || !line.starts_with("button")) lines.push_back(line);
  }
  return lines;
}

Events AwaitReceived(const std::string& log, std::size_t count, bool buttons) {
  // WaitUntil's result is ignored: on timeout the shorter list comes back, for the caller's check
  // to catch.
  WaitUntil([&] { return Received(log, buttons).size() >= count; });
  return Received(log, buttons);
}

}  // namespace kavo::e2e
