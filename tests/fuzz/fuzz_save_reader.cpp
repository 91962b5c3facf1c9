// Any bytes: the reader refuses them with a reason or returns a record that writes and reads
// back unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "progress/Game.h"
#include "progress/SaveFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto game = zem::SaveFormat::Deserialize(std::span<const uint8_t>(data, size), error);
    if (!game) {
        if (error.empty()) std::abort();
        return 0;
    }
    auto again = zem::SaveFormat::Deserialize(zem::SaveFormat::Serialize(*game), error);
    if (!again || !(*again == *game)) std::abort();
    return 0;
}
