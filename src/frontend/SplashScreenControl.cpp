#include "frontend/SplashScreenControl.h"

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/video/VideoPlayer.h"
#include "platform/GameActions.h"
#include "progress/Game.h"

namespace zem {

namespace {
void SetShown(const Handle<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void SplashScreenControl::Start() {
    SetShown(_videoplayerRT, false);
    if (_videoplayer) {
        _videoplayer->loopPointReached.Add(this, [this](VideoPlayer* vp) { EndReached(vp); });
        // A video that breaks off while playing ends like a skipped one, without noting that
        // it was seen: the map must never wait for an end that cannot come.
        _videoplayer->errorReceived.Add(this, [this](VideoPlayer*, const std::string&) {
            if (!gameStarted && videoShown()) {
                _showintro = false;
                gameStarted = true;
                StartCoroutine(CoverFade(cg, cg ? cg->alpha : 0.0f, 1.0f, 0.5f, true));
            }
        });
        subscribed_ = true;
    }
    Time::targetFrameRate = 60;
    _showintro = Game::Get()->GetIntegerForKey(Game::SHOW_INTRO_VIDEO, 1) == 1;
    if (_showintro) SetShown(_ShowIntroBtn, false);
    // The intro's decoder (FFmpeg) loads ahead only when the intro is going to play.
    if (_videoplayer) _videoplayer->preloadDecoder = _showintro;
}

void SplashScreenControl::Update() {
    // On the desktop the back key (Escape, a controller's B) skips the video as the skip
    // control over it does.
    if (videoShown() && GameActions::Down(GameAction::Back)) StopIntroVideo();
}

void SplashScreenControl::OnDestroy() {
    Unsubscribe();
}

void SplashScreenControl::Unsubscribe() {
    if (subscribed_ && _videoplayer) {
        _videoplayer->loopPointReached.Remove(this);
        _videoplayer->errorReceived.Remove(this);
    }
    subscribed_ = false;
}

bool SplashScreenControl::videoShown() const {
    return _videoplayerRT && _videoplayerRT->activeSelf();
}

void SplashScreenControl::LoadStartScene() {
    if (_showintro) {
        // A video that cannot be opened is no intro: the start goes on to the map, and the
        // record keeps asking for the intro until it has been seen.
        if (!_videoplayer || !_videoplayer->Prepare()) {
            _showintro = false;
        } else {
            _videoplayer->Play();
            StartCoroutine(CoverFade(cg, 0, 1, 0.5f, false));
            StartCoroutine(OpenOntoVideo());
            return;
        }
    }
    if (!gameStarted) {
        gameStarted = true;
        StartCoroutine(CoverFade(cg, 0, 1, 0.5f, true));
    }
}

Coroutine SplashScreenControl::OpenOntoVideo() {
    co_await Wait::Seconds(1.0f);
    SetShown(_videoplayerRT, true);
    co_await CoverFade(cg, 1, 0, 0.5f, false);
}

void SplashScreenControl::StoreIntroSeen() {
    Game* g = Game::Get();
    g->SetIntegerForKey(Game::SHOW_INTRO_VIDEO, 0);
    Game::PushToCloud(Game::SHOW_INTRO_VIDEO, 0);
    g->flush();
}

void SplashScreenControl::EndReached(VideoPlayer* vp) {
    if (vp) vp->Stop();
    _showintro = false;
    StoreIntroSeen();
    LoadStartScene();
}

void SplashScreenControl::StopIntroVideo() {
    if (gameStarted) return;
    _showintro = false;
    StoreIntroSeen();
    gameStarted = true;
    StartCoroutine(CoverFade(cg, 0, 1, 1.5f, true));
    StartCoroutine(AbortVideo());
}

Coroutine SplashScreenControl::AbortVideo() {
    if (!_videoplayer) co_return;
    const float v = _videoplayer->GetDirectAudioVolume(0);
    for (float t = 0; t < 1.0f; t += Time::deltaTime / 1.4f) {
        if (!_videoplayer) co_return;
        _videoplayer->SetDirectAudioVolume(0, v * (1.0f - Mathf::Clamp01(t)));
        co_await Wait::Frame();
    }
    if (_videoplayer) _videoplayer->Stop();
}

void SplashScreenControl::ToggleShowIntroVideo() {
    _showintro = !_showintro;
    if (_videoplayer) _videoplayer->preloadDecoder = _showintro;
    SetShown(_ShowIntroImage, _showintro);
}

void SplashScreenControl::FadeOut() {
    for (const Handle<GameObject>& go : FadeOutObjects)
        if (go)
            if (auto* a = go->GetComponent<Animator>()) a->SetBool("FadeOut", true);
}

Coroutine SplashScreenControl::CoverFade(Handle<CanvasGroup> cover, float from, float to,
                                         float duration, bool load) {
    for (float t = 0; t < 1.0f; t += Time::deltaTime / duration) {
        if (cover) cover->alpha = from + Mathf::Clamp01(t) * (to - from);
        co_await Wait::Frame();
    }
    if (cover) cover->alpha = to;
    if (load) Engine::Get().LoadSceneAsync(kHubScene);
}

}  // namespace zem
