// The key guardian on Windows: not yet a process of its own, so it guards nothing.

#include "platform/key_guard.h"

namespace kavo::platform {
namespace {

class NoGuard final : public KeyGuard {
 public:
  void Watch(std::string_view, std::string_view) override {}
  void Pressing(const std::vector<std::uint32_t>&) override {}
  void Released(const std::vector<std::uint32_t>&) override {}
};

}  // namespace

KeyGuard& ProcessKeyGuard() {
  static NoGuard guard;
  return guard;
}

void StartKeyGuard(LeftKeysRelease) {}

}  // namespace kavo::platform
