/*
 * Builds the three fallback materials, each on first use, and returns the same object from then
 * on. A change made through one of these pointers therefore shows in everything that uses that
 * default; Clone gives a separate one.
 */
#include "engine/render/Material.h"

namespace zem {

std::shared_ptr<Material> Material::Default() {
    static auto m = [] {
        auto x = std::make_shared<Material>();
        x->name = "Default-Material";
        return x;
    }();
    return m;
}

std::shared_ptr<Material> Material::DefaultLine() {
    static auto m = [] {
        auto x = std::make_shared<Material>();
        x->name = "Default-Line";
        x->lit = false;
        x->renderMode = RenderMode::Transparent;
        return x;
    }();
    return m;
}

std::shared_ptr<Material> Material::DefaultParticle() {
    static auto m = [] {
        auto x = std::make_shared<Material>();
        x->name = "Default-Particle";
        x->lit = false;
        x->renderMode = RenderMode::Transparent;
        return x;
    }();
    return m;
}

}  // namespace zem
