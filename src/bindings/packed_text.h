#pragma once
// A key list's lines packed into bytes: UTF-8 for what UTF-8 holds, and an unpaired surrogate
// (which a UTF-16 file or an edit may bring) as the three bytes its value would take, so that
// every line comes back unit for unit. Half the memory of UTF-16 for the ASCII most key files
// are. Written here: a library's UTF-8 would replace the unpaired surrogates.

#include <string>
#include <string_view>

namespace kavo {

void AppendPacked(std::string& out, std::u16string_view text);
// What AppendPacked wrote, as it was.
void AppendUnpacked(std::u16string& out, std::string_view bytes);
std::u16string Unpacked(std::string_view bytes);

}  // namespace kavo
