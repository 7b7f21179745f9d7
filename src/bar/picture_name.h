#pragma once
// The name of a button's picture file: the button's caption, made a file name every system the
// bar runs on can hold.

#include <string>
#include <string_view>

namespace kavo {

// The folder of the buttons' pictures, beside the key file in use.
inline constexpr char16_t kPicturesFolderName[] = u"icons";

// The caption with each character a file name cannot hold on Linux or Windows (controls, the
// separators, < > : " | ? *, a lone surrogate, a space or dot at the end) made "_", a name
// Windows keeps for a device (CON, NUL, COM1, ...) followed by "_", and cut to fit a file name
// with its extension. Empty for an empty caption: such a button has no picture.
std::u16string PictureStem(std::u16string_view caption);

}  // namespace kavo
