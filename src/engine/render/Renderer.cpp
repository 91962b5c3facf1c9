// Interim: the header's API with no GL back end yet; Get() stays nullptr.
#include "engine/render/Renderer.h"

#include <algorithm>

namespace zem {
namespace {
struct Overlay {
    int id, order;
    std::function<void(int, int)> draw;
};
std::vector<Overlay>& Overlays() {
    static std::vector<Overlay> o;
    return o;
}
int g_nextOverlay = 1;
float g_renderScale = 1.0f;
}  // namespace

struct Renderer::Impl {
    RenderStats stats;
};

Renderer* Renderer::Get() {
    return nullptr;
}
std::unique_ptr<Renderer> Renderer::CreateForCurrentContext(int, int, std::string* error) {
    if (error) *error = "renderer not available in this build";
    return nullptr;
}
std::unique_ptr<Renderer> Renderer::CreateOffscreen(int, int, std::string* error) {
    if (error) *error = "renderer not available in this build";
    return nullptr;
}
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;
void Renderer::RenderFrame() {}
void Renderer::SetOutputSize(int, int) {}
int Renderer::outputWidth() const {
    return 0;
}
int Renderer::outputHeight() const {
    return 0;
}
bool Renderer::offscreen() const {
    return false;
}
void Renderer::MakeCurrent() {}
std::vector<uint8_t> Renderer::ReadPixels() {
    return {};
}
std::vector<uint8_t> Renderer::Capture(int, int& w, int& h) {
    w = h = 0;
    return {};
}
bool Renderer::SaveScreenshot(const std::string&, int, std::string* error) {
    if (error) *error = "renderer not available in this build";
    return false;
}
void Renderer::SetRenderScale(float s) {
    g_renderScale = std::clamp(s, 0.5f, 1.0f);
}
float Renderer::renderScale() {
    return g_renderScale;
}
int Renderer::AddOverlay(std::function<void(int, int)> draw, int order) {
    int id = g_nextOverlay++;
    auto& o = Overlays();
    o.push_back({id, order, std::move(draw)});
    std::stable_sort(o.begin(), o.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}
void Renderer::RemoveOverlay(int id) {
    std::erase_if(Overlays(), [id](const Overlay& o) { return o.id == id; });
}
const RenderStats& Renderer::stats() const {
    return impl_->stats;
}
std::string Renderer::glDescription() const {
    return {};
}

}  // namespace zem
