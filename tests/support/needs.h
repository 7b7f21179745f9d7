#pragma once
// A test that cannot have what it needs on this machine (a desktop, a file system it mounts,
// the installed package) is skipped, saying why and what to install. Under CI (.ci/run sets
// KAVO_CI) it fails with the same reason instead: nothing passes there by skipping.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace kavo::test {

inline bool UnderCI() {
  const char* value = std::getenv("KAVO_CI");
  return value && *value && std::string_view(value) != "0";
}

}  // namespace kavo::test

#define KAVO_SKIP_OR_FAIL(why)                                                           \
  do {                                                                                   \
    if (::kavo::test::UnderCI()) GTEST_FAIL() << (why) << " (under CI every test runs)"; \
    GTEST_SKIP() << (why);                                                               \
  } while (false)
