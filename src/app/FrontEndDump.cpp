/*
 * Writes the dump's "frontend" section: one object with the splash screen's state, the worn hat
 * and the clipboard text. AddFrontEndDumpSection registers the writer under that name.
 */
#include "app/FrontEndDump.h"

#include "app/Json.h"
#include "app/StateDump.h"
#include "engine/core/Core.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/video/VideoPlayer.h"
#include "frontend/PlayerHat.h"
#include "frontend/SplashScreenControl.h"
#include "platform/ShareSheet.h"

namespace zem::app {
namespace {

// The caller has already written the key, so exactly one value must follow on either path: null
// without a splash screen, otherwise the object.
void WriteSplash(JsonWriter& j) {
    auto* s = GameObject::FindObjectOfType<SplashScreenControl>();
    if (!s) {
        j.Null();
        return;
    }
    // May be null; the video fields then read false, 0 and frame -1, so a reader finds the same
    // keys in both cases.
    VideoPlayer* v = s->_videoplayer.get();
    j.BeginObject();
    j.Key("showIntro").Value(s->_showintro);
    j.Key("gameStarted").Value(s->gameStarted);
    j.Key("showIntroOffered").Value(s->_ShowIntroBtn && s->_ShowIntroBtn->activeInHierarchy());
    j.Key("cover").Value(s->cg ? s->cg->alpha : 0.0f);
    j.Key("videoShown").Value(s->videoShown());
    j.Key("videoPlaying").Value(v && v->isPlaying());
    j.Key("videoTime").Value(v ? v->time() : 0.0);
    j.Key("videoFrame").Value(static_cast<long long>(v ? v->frame() : -1));
    j.EndObject();
}

void WriteFrontEnd(JsonWriter& j) {
    j.BeginObject();
    j.Key("splash");
    WriteSplash(j);
    // The hat the character wears here (-1 none; null without a hat manager in the scene).
    j.Key("hat");
    if (GameObject* go = GameObject::FindWithTag(PlayerHat::kTag))
        j.Value(go->GetComponent<PlayerHat>()->selectedHat);
    else
        j.Null();
    // What the last share put on the clipboard.
    j.Key("clipboard").Value(Clipboard::GetText());
    j.EndObject();
}

}  // namespace

void AddFrontEndDumpSection() {
    AddDumpSection("frontend", WriteFrontEnd);
}

}  // namespace zem::app
