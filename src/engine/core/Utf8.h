// UTF-8 text: decoding to code points (malformed bytes become U+FFFD, one byte at a time) and
// encoding back.
#pragma once

#include <string>
#include <string_view>

namespace zem {

std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);
// Appends one code point (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t cp);
// Outside text quoted in a message: at most `maxBytes` of it (cut between characters), with
// "…" and the full length when it was longer, so a huge token never floods a message.
std::string Excerpt(std::string_view text, size_t maxBytes = 40);

}  // namespace zem
