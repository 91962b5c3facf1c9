// How a surface looks: colour, emission, blending, vertex colours, an optional texture.
// Renderers hold materials by shared pointer: `sharedMaterial` is shared by everyone who has
// it; a renderer's `material()` is its own copy, made on first access.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace zem {

class Texture2D;

enum class RenderMode {
    Opaque,
    Transparent,  // alpha blended, drawn after the opaque world, back to front
    Additive,     // glows: adds its colour, drawn with the transparent ones
};

class Material {
  public:
    Material() = default;
    explicit Material(Color c) : color(c) {}
    Material(const Material&) = default;

    std::string name = "Material";
    Color color = Color::white();
    Color emission = Color::black();  // added after lighting (rgb)
    RenderMode renderMode = RenderMode::Opaque;
    bool lit = true;           // false: colour as is (effects, lines)
    bool vertexColors = true;  // multiply the mesh's vertex colours (white when it has none)
    bool doubleSided = false;  // draw back faces too
    bool fog = true;           // false: the scene's fog leaves it alone (backdrops)
    std::shared_ptr<Texture2D> mainTexture;

    bool transparent() const { return renderMode != RenderMode::Opaque; }
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    // The defaults renderers fall back to when they have no material.
    static std::shared_ptr<Material> Default();          // lit white
    static std::shared_ptr<Material> DefaultLine();      // unlit, blended
    static std::shared_ptr<Material> DefaultParticle();  // unlit, blended soft dots
};

}  // namespace zem
