// The splash screen that starts the game. On the first start its start action plays the intro
// video (the cover closes, stays shut for half a second and opens onto the playing video); at
// the end of the video, or when it is skipped, the record notes that the intro has been seen
// and the world map loads behind the closing cover. Later starts go straight to the map; a tick
// on the splash screen shows the video once more.
#pragma once

#include <vector>

#include "engine/core/Core.h"

namespace zem {

class CanvasGroup;
class VideoPlayer;

class SplashScreenControl : public Component {
    ZEM_COMPONENT(SplashScreenControl)
  public:
    static constexpr const char* kHubScene = "Zem2_LevelSelect";

    // ---- scene settings
    std::vector<Handle<GameObject>> FadeOutObjects;
    Handle<CanvasGroup> cg;  // the full-screen cover: 0 shows the splash or the video
    Handle<VideoPlayer> _videoplayer;
    Handle<GameObject> _videoplayerRT;  // the surface the video shows on
    Handle<GameObject> _ShowIntroBtn;
    Handle<GameObject> _ShowIntroImage;

    // ---- state
    bool gameStarted = false;
    bool _showintro = true;

    void LoadStartScene();
    void StopIntroVideo();
    void ToggleShowIntroVideo();
    void FadeOut();
    void EndReached(VideoPlayer* vp);

    // Whether the video surface is up (the video is showing or about to).
    bool videoShown() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    Coroutine CoverFade(Handle<CanvasGroup> cover, float from, float to, float duration, bool load);
    Coroutine OpenOntoVideo();
    Coroutine AbortVideo();
    void StoreIntroSeen();
    void Unsubscribe();
    bool subscribed_ = false;
};

}  // namespace zem
