#pragma once
// What the settings window's line below its buttons says: which set (key file) its list is, and
// which one Applay wrote while the window was open.

#include <string>
#include <string_view>

namespace kavo {

struct SetLine {
  std::u16string shown;  // by file names: "Set: KavoKey.paint.txt; KavoKey.txt written"
  std::u16string whole;  // by whole paths, for the tooltip and assistive tools
};

// keyFile: the file in use; written: the file Applay wrote last, empty when none; both paths as
// the system writes them.
SetLine SetLineFor(std::u16string_view keyFile, std::u16string_view written);

}  // namespace kavo
