/*
 * Shares the game's text and picture, runs the secret cube's share dialog and saves screenshots of
 * levels. The cube's dialog hands over to the share component, which makes sure a copy of the
 * picture lies in the data folder and then passes its path to the share sheet and a notice. File
 * work and delays run in coroutines. The screenshot component works separately and names its files
 * after the scene's build index.
 */
#include "frontend/ShareCubeControl.h"

#include <cstdio>

#include "audio/MusicManagerControl.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "frontend/ScreenNotice.h"
#include "frontend/Tweens.h"
#include "localization/LocalizationStrings.h"
#include "platform/ShareSheet.h"
#include "progress/Game.h"

namespace zem {

namespace {
// The shipped picture is small; anything far larger is not it.
constexpr size_t kMaxPicture = 16u << 20;

MusicManagerControl* Music() {
    return MusicManagerControl::instance;
}
void Click() {
    if (Music()) Music()->PlayButton();
}
void Catch(const Handle<CanvasGroup>& g, bool on) {
    if (!g) return;
    g->blocksRaycasts = on;
    g->interactable = on;
}
}  // namespace

// ---------------------------------------------------------------- NativeShare

std::string NativeShare::Target() const {
    return Paths::DataDir() + "/" + kFolder + "/" + ScreenshotName;
}

// The generated assets are searched first, so a picture there takes precedence over one of the
// same name in the plain assets. An empty result means neither folder has it.
std::string NativeShare::Source() const {
    for (const std::string& dir : {Paths::GeneratedAssetsDir(), Paths::AssetsDir()}) {
        const std::string path = dir + "/share/" + ScreenshotName;
        if (Files::Exists(path)) return path;
    }
    return {};
}

void NativeShare::ShareLink() {
    Share(kShareText, "", "", "");
}

void NativeShare::ShareScreenshotWithText(const std::string&) {
    StartCoroutine(ShareScreenshot());
}

void NativeShare::ShareScreenshotOnAndroid() {
    StartCoroutine(ShareScreenshot());
}

Coroutine NativeShare::ShareScreenshot() {
    const std::string target = Target();
    // An existing file at the target is shared as it is, without looking at the assets again.
    if (!Files::Exists(target)) {
        // The picture is copied once from the assets and shared from there afterwards.
        std::string error;
        const std::string source = Source();
        std::optional<std::vector<uint8_t>> bytes;
        if (source.empty())
            error = "the game's picture " + ScreenshotName + " is not among its assets";
        else
            bytes = Files::ReadAllBytes(source, &error, kMaxPicture);
        co_await Wait::Frame();
        // The chain stops at the first failure: no bytes, then no folder, then no file. The folder
        // has to be made before the write, and the error text is that of the step that failed.
        const bool written = bytes &&
                             Files::CreateOwnDirectory(Paths::DataDir(), kFolder, &error) &&
                             Files::WriteAllBytes(target, *bytes, &error, false);
        // A copy that cannot be made ends here: waiting for the file would wait for ever.
        if (!written) {
            Log::Write("Screenshot not saved: " + error);
            ScreenNotice::Show("The picture could not be saved.");
            co_return;
        }
        while (!Files::Exists(target)) co_await Wait::Seconds(0.05f);
    }
    Log::Write("Screenshot path: " + target);
    Share(kShareText, target, "", "");
}

void NativeShare::Share(const std::string& shareText, const std::string& imagePath,
                        const std::string&, const std::string&) {
    ++shares;
    lastSharedImage = imagePath;
    ShareSheet::Share(shareText, imagePath);
    // The parts are localized one by one before they are joined, because the finished notice
    // contains a path and so cannot be an entry of the text table.
    std::string notice = LocalizationStrings::LocalizeString(
        imagePath.empty() ? "The text is on the clipboard."
                          : "The text and the path are on the clipboard.");
    if (!imagePath.empty())
        notice =
            LocalizationStrings::LocalizeString("Picture saved:") + " " + imagePath + "\n" + notice;
    // Stays up for 8 s in place of the default 5, as the notice can hold a path and a second line.
    ScreenNotice::Show(notice, 8.0f);
}

// ---------------------------------------------------------------- ShareCubeControl

void ShareCubeControl::Start() {
    if (emitter) emitter->SetActive(false);
    if (!share) share = GetComponent<NativeShare>();
}

void ShareCubeControl::activate() {
    if (Music()) Music()->GetCubeActivated();
    if (emitter) emitter->SetActive(true);
    // The group takes input from the start of its fade-in, not only once it is fully visible.
    Catch(Holder, true);
    StartCoroutine(tween::FadeGroup(Holder, 0, 1, 0.5f));
    Game* g = Game::Get();
    g->SetBoolForKey(Game::SECRET_SHARE_FOUND, true);
    Game::PushToCloud(Game::SECRET_SHARE_FOUND, true);
    // Kept at once like every other write: the find must survive a kill.
    g->flush();
}

void ShareCubeControl::StartShare() {
    Click();
    if (share) share->ShareScreenshotOnAndroid();
    // The fade waits 1 s, but the input is cut in the same call, so a second tap on the dialog
    // during that time does not start another share.
    StartCoroutine(tween::FadeGroup(Holder, 1, 0, 0.25f, 1.0f));
    Catch(Holder, false);
}

void ShareCubeControl::HideShare() {
    Click();
    if (emitter) emitter->SetActive(false);
    StartCoroutine(tween::FadeGroup(Holder, 1, 0, 0.25f));
    Catch(Holder, false);
}

// ---------------------------------------------------------------- Screenshot

std::string Screenshot::FileFor(int buildIndex) {
    char buf[32];
    // At least two digits: 7 gives "Level_07" and 112 gives "Level_112". Even the longest int fits
    // the 32 bytes.
    std::snprintf(buf, sizeof buf, "Level_%02d", buildIndex);
    return Paths::DataDir() + "/screenshot_" + buf + ".png";
}

void Screenshot::TakeScreenshot(const std::string&) {
    // The button is hidden before the capture starts, so that it is not in the picture taken half
    // a second later.
    if (_screenshotBtnGO) _screenshotBtnGO->SetActive(false);
    const int level = Engine::Get().activeScene().buildIndex;
    char buf[32];
    std::snprintf(buf, sizeof buf, "Level_%02d", level);
    _realSuffix = buf;
    StartCoroutine(Capture(FileFor(level)));
}

// The path is held by value, since the coroutine goes on after the caller's string is gone. The
// button returns after about 2 s (0.5 + 1.5), also when saving fails or there is no renderer.
Coroutine Screenshot::Capture(std::string path) {
    co_await Wait::Seconds(0.5f);
    std::string error;
    if (Renderer* r = Renderer::Get()) {
        if (!r->SaveScreenshot(path, scale, &error)) Log::Write("Screenshot failed: " + error);
    } else {
        Log::Write("Screenshot skipped without a window: " + path);
    }
    co_await Wait::Seconds(1.5f);
    if (_screenshotBtnGO) _screenshotBtnGO->SetActive(true);
}

}  // namespace zem
