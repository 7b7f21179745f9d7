#include "platform/key_guard.h"

#include <algorithm>
#include <cstdio>

namespace kavo::platform {
namespace {

std::vector<std::uint32_t> Codes(std::string_view text) {
  std::vector<std::uint32_t> codes;
  std::uint32_t code = 0;
  bool inNumber = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      code = code * 10 + static_cast<std::uint32_t>(c - '0');
      inNumber = true;
    } else if (inNumber) {
      codes.push_back(code);
      code = 0;
      inNumber = false;
    }
  }
  if (inNumber) codes.push_back(code);
  return codes;
}

}  // namespace

std::string GuardLine(char kind, const std::vector<std::uint32_t>& codes) {
  std::string line(1, kind);
  for (const std::uint32_t code : codes) line += std::to_string(code) + " ";
  line += '\n';
  return line;
}

std::string GuardWatchLine(std::string_view desktop, std::string_view address) {
  return "W " + std::string(desktop) + " " + std::string(address) + "\n";
}

void GuardRecord::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::size_t end;
  while ((end = pending_.find('\n')) != std::string::npos) {
    const std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    if (line.starts_with("W ")) {
      const std::size_t space = line.find(' ', 2);
      desktop_ = line.substr(2, space - 2);
      address_ = space == std::string::npos ? "" : line.substr(space + 1);
      held_.clear();
    } else if (line.starts_with('+')) {
      const auto codes = Codes(line);
      held_.insert(held_.end(), codes.begin(), codes.end());
    } else if (line.starts_with('-')) {
      for (const std::uint32_t code : Codes(line)) {
        const auto it = std::find(held_.rbegin(), held_.rend(), code);
        if (it != held_.rend()) held_.erase(std::next(it).base());
      }
    }
  }
}

void ChannelKeyGuard::Watch(std::string_view desktop, std::string_view address) {
  Send(GuardWatchLine(desktop, address));
}

void ChannelKeyGuard::Pressing(const std::vector<std::uint32_t>& codes) {
  Send(GuardLine('+', codes));
}

void ChannelKeyGuard::Released(const std::vector<std::uint32_t>& codes) {
  Send(GuardLine('-', codes));
}

void ChannelKeyGuard::Send(const std::string& line) {
  if (!channel_ || channel_->Write(line)) return;
  std::fprintf(stderr,
               "Kavo: the key guardian cannot be reached (%s); keys held when the bar is ended "
               "may stay down.\n",
               channel_->Failure().c_str());
  channel_.reset();
}

void GuardUntilChannelEnds(const std::function<std::size_t(char*, std::size_t)>& read,
                           LeftKeysRelease release) {
  GuardRecord record;
  char buffer[4096];
  while (const std::size_t n = read(buffer, sizeof buffer)) {
    record.Feed(std::string_view(buffer, n));
  }
  record.ReleaseWith(release);
}

void GuardRecord::ReleaseWith(LeftKeysRelease release) const {
  if (held_.empty() || desktop_.empty()) return;
  std::vector<std::uint32_t> held(held_.rbegin(), held_.rend());
  release(desktop_, address_, held);
}

}  // namespace kavo::platform
