#include "bar/set_line.h"

#include "platform/system.h"

namespace kavo {
namespace {

std::u16string FileName(std::u16string_view path) {
  const std::u16string folder = platform::FolderOf(path);
  return std::u16string(path.starts_with(folder) ? path.substr(folder.size()) : path);
}

}  // namespace

// Appended piece by piece: GCC 12 at -O3 takes u"text" + std::u16string for an overlapping copy.
SetLine SetLineFor(std::u16string_view keyFile, std::u16string_view written) {
  SetLine line{u"Set: ", std::u16string(keyFile)};
  line.shown += FileName(keyFile);
  if (written == keyFile && !keyFile.empty()) {
    line.shown += u", written";
    line.whole += u", written";
  } else if (!written.empty()) {
    line.shown += u"; ";
    line.shown += FileName(written);
    line.shown += u" written";
    line.whole += u'\n';
    line.whole += written;
    line.whole += u" written";
  }
  return line;
}

}  // namespace kavo
