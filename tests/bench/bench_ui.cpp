#include <benchmark/benchmark.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"

using namespace zem;

// 200 rect transforms nested one inside the next (each stretched with a small margin and a
// slight turn), relaid out from the canvas down: the worst case of a deep menu tree.
static void BM_UILayout200(benchmark::State& state) {
    Engine::Reset();
    Screen::Set(1080, 1920, 440);
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    GameObject* parent = canvas->gameObject();
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("Nested");
        go->transform().SetParent(&parent->transform(), false);
        RectTransform& rt = RectTransform::Of(go);
        rt.Stretch();
        rt.SetOffsetMin({2, 2});
        rt.SetOffsetMax({-2, -2});
        go->transform().SetLocalEulerAngles({0, 0, 0.1f});
        if (i % 4 == 0) go->AddComponent<Image>()->cornerRadius = 8;
        parent = go;
    }
    for (auto _ : state) {
        Canvas::ForceUpdateCanvases();
        benchmark::DoNotOptimize(UISystem::passes().data());
    }
    Engine::Reset();
}
BENCHMARK(BM_UILayout200)->Unit(benchmark::kMicrosecond);

// The vertices of a menu screen: 40 rounded buttons with labels, rebuilt as every frame does.
static void BM_UIMesh40Buttons(benchmark::State& state) {
    Engine::Reset();
    Screen::Set(1080, 1920, 440);
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    for (int i = 0; i < 40; ++i)
        DefaultControls::CreateButton(
            "B", canvas->gameObject(),
            {40.0f + (i % 4) * 250.0f, 40.0f + (i / 4) * 180.0f, 230, 150},
            "Level " + std::to_string(i + 1), 40, Color::white(), Color::black());
    UIMeshBuilder mesh;
    Canvas::ForceUpdateCanvases();
    UISystem::BuildMesh(mesh);  // glyphs rasterised once, as after the first frame
    for (auto _ : state) {
        Canvas::ForceUpdateCanvases();
        UISystem::BuildMesh(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
    Engine::Reset();
}
BENCHMARK(BM_UIMesh40Buttons)->Unit(benchmark::kMicrosecond);

// Laying out a paragraph of mixed Latin and CJK text from scratch (no cache).
static void BM_TextLayoutParagraph(benchmark::State& state) {
    TextSettings s;
    s.fontSize = 40;
    s.extents = {900, 2000};
    const std::string text =
        "The quick <b>brown</b> fox jumps over the lazy dog. 日本語のテキストも折り返します。"
        " 한국어 텍스트 简体中文 繁體中文 <color=#FF8800>colour</color> and more words to wrap.";
    LayoutText(text, s);  // faces opened and glyphs resolved once
    for (auto _ : state) benchmark::DoNotOptimize(LayoutText(text, s).glyphs.data());
}
BENCHMARK(BM_TextLayoutParagraph)->Unit(benchmark::kMicrosecond);
