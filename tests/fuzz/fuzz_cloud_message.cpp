// Any message text, merged into a record: never more than one key changes, integers never go
// down, a malformed message changes nothing, and the record still saves and reads back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "progress/Game.h"
#include "progress/SaveFormat.h"
#include "services/CloudMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view message(reinterpret_cast<const char*>(data), size);
    zem::Game game;
    game.SetIntegerForKey("st_fo_le3", 3);
    game.SetBoolForKey("lvl_fin_005", true);
    game.SetStringForKey("pe_de_ga_le_1", "1s2s3s4s5s6");
    const zem::Game before = game;
    std::string reason;
    zem::CloudMerge r = zem::ApplyCloudMessage(game, message, &reason);
    auto keys = [](const zem::Game& g) {
        return g.UserDataInt->size() + g.UserDataBool->size() + g.UserDataString->size();
    };
    if (r == zem::CloudMerge::Malformed || r == zem::CloudMerge::Ignored) {
        if (!(game == before)) std::abort();
        if (r == zem::CloudMerge::Malformed && reason.empty()) std::abort();
    }
    if (keys(game) > keys(before) + 1) std::abort();
    for (const auto& [k, v] : *before.UserDataInt)
        if (game.UserDataInt->at(k) < v) std::abort();
    std::string error;
    auto back = zem::SaveFormat::Deserialize(zem::SaveFormat::Serialize(game), error);
    if (!back || !(*back == game)) std::abort();
    return 0;
}
