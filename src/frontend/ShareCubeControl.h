// Sharing the game: `NativeShare` shares the hashtag alone or with the game's picture;
// `ShareCubeControl` is the secret share field of a level, which opens its share panel;
// `Screenshot` is the developer's capture button of a level.
//
// On the desktop there is no share sheet: the picture is copied to "Screenshots" in the data
// folder, the text and the picture's path go to the clipboard and a notice says where the file
// is.
#pragma once

#include <string>

#include "engine/core/Core.h"

namespace zem {

class CanvasGroup;

class NativeShare : public Component {
    ZEM_COMPONENT(NativeShare)
  public:
    static constexpr const char* kShareText = "#zemthegame";
    static constexpr const char* kFolder = "Screenshots";

    std::string ScreenshotName = "screenshot.png";

    // The hashtag with no picture.
    void ShareLink();
    // The game's picture with the hashtag (the text argument is not used).
    void ShareScreenshotWithText(const std::string& text);
    void ShareScreenshotOnAndroid();
    // Hands the text and picture to the platform (`url` and `subject` are not used).
    void Share(const std::string& shareText, const std::string& imagePath, const std::string& url,
               const std::string& subject);

    // <data folder>/Screenshots/<ScreenshotName>.
    std::string Target() const;
    // Where the shipped picture is read from (the first of the asset folders that has it).
    std::string Source() const;
    // The last share's picture, "" for none (for tests and the state dump).
    std::string lastSharedImage;
    int shares = 0;

  private:
    Coroutine ShareScreenshot();
};

class ShareCubeControl : public Component {
    ZEM_COMPONENT(ShareCubeControl)
  public:
    Handle<GameObject> emitter;  // the field's particle effect
    Handle<CanvasGroup> Holder;  // the share panel
    Handle<NativeShare> share;   // who shares (found on this object when unset)

    // The character lands on the field.
    void activate();
    void StartShare();
    void HideShare();

    void Start() override;
};

class Screenshot : public Component {
    ZEM_COMPONENT(Screenshot)
  public:
    Handle<GameObject> _screenshotBtnGO;
    int scale = 2;
    std::string _realSuffix;

    // "<data folder>/screenshot_Level_07.png" for level 7 (the suffix is not used).
    void TakeScreenshot(const std::string& suffix);
    static std::string FileFor(int buildIndex);

  private:
    Coroutine Capture(std::string path);
};

}  // namespace zem
