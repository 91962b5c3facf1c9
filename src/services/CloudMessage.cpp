#include "services/CloudMessage.h"

#include <charconv>

#include "engine/core/Utf8.h"
#include "modes/PermaDeathManager.h"
#include "progress/Game.h"

namespace zem {

CloudMerge ApplyCloudMessage(Game& game, std::string_view message, std::string* reason) {
    auto malformed = [&](const char* why) {
        if (reason) *reason = why;
        return CloudMerge::Malformed;
    };
    size_t sep = message.find(';');
    if (sep == std::string_view::npos) return malformed("no separator");
    std::string_view key = message.substr(0, sep);
    // Everything after the first separator is the value; keys never hold one.
    std::string_view value = message.substr(sep + 1);
    if (key.empty()) return malformed("empty key");
    if (value.find("(null)") != std::string_view::npos) return CloudMerge::Ignored;
    // The save file holds UTF-8 text only: a key or text that is not would make the whole file
    // unreadable at the next start.
    const std::string text(message);
    if (EncodeUtf8(DecodeUtf8(text)) != text) return malformed("not UTF-8 text");

    if (value == "True" || value == "False") {
        game.GetBoolForKey(key, false);
        game.SetBoolForKey(key, value == "True");
        return CloudMerge::StoredAndFlush;
    }
    if (key.starts_with(PermaDeathManager::PERMADEATH_GAME)) {
        if (value.empty()) return CloudMerge::Ignored;
        game.SetStringForKey(key, value);
        return CloudMerge::Stored;
    }
    // Checked before the record is touched, so a bad value leaves no default behind.
    std::string_view digits = value;
    if (!digits.empty() && digits[0] == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits[0] == '-') return malformed("not a number");
    }
    int32_t parsed = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (ec == std::errc::result_out_of_range) return malformed("number out of range");
    if (ec != std::errc() || end != digits.data() + digits.size()) return malformed("not a number");

    int32_t stored = game.GetIntegerForKey(key, 0);
    if (parsed < stored) return CloudMerge::Kept;
    game.SetIntegerForKey(key, parsed);
    return CloudMerge::StoredAndFlush;
}

}  // namespace zem
