// UTF-8 text: decoding to code points (malformed bytes become U+FFFD, one byte at a time) and
// encoding back.
#pragma once

#include <string>

namespace zem {

std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);
// Appends one code point (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace zem
