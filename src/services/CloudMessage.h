// The merge of one incoming cloud key-value change ("key;value") into a record: booleans are
// taken as they come, challenge run lists are stored when not empty, integers only ever raise
// the stored value.
#pragma once

#include <string>
#include <string_view>

namespace zem {

class Game;

enum class CloudMerge {
    Ignored,    // a "(null)" value or an empty run list: nothing to do
    Malformed,  // not a change the game can take (reason given); the record is untouched
    Kept,       // an integer lower than the stored one
    Stored,     // stored; the record need not be written (run lists)
    StoredAndFlush,
};

CloudMerge ApplyCloudMessage(Game& game, std::string_view message, std::string* reason = nullptr);

}  // namespace zem
