/*
 * Start uses the label's current text as the lookup key and overwrites it with the answer; without
 * a Text it logs and leaves.
 */
#include "localization/LocalizeText.h"

#include "engine/ui/Text.h"
#include "localization/LocalizationStrings.h"

namespace zem {

void LocalizeText::Start() {
    text = GetComponent<Text>();
    if (!text) {
        Log::Write("Tried to localize text but text component not present");
        return;
    }
    text->text = LocalizationStrings::LocalizeString(text->text);
}

}  // namespace zem
