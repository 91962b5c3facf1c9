// The common part of everything drawn in the world (meshes, lines, particles): materials,
// shadows, sorting, the enabled flag that hides it. (The conventional name of this base is
// taken by the GL renderer, engine/render/Renderer.h.)
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Animatable.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace zem {

class DrawListBuilder;

class RendererComponent : public Component, public ColorAnimatable {
  public:
    RendererComponent() = default;
    // A copy shares the original's material (even its own copy); the copy's material() makes
    // a fresh one on first access.
    RendererComponent(const RendererComponent& other);
    ~RendererComponent() override;
    bool receivesUpdates() const override { return false; }

    std::shared_ptr<Material> sharedMaterial;
    // This renderer's own material: on first access a copy of the shared one (or of the
    // default) that replaces it here; changes to it affect this renderer only.
    Material* material();
    // The material in use: sharedMaterial, or the type's default.
    std::shared_ptr<Material> effectiveMaterial() const;

    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  // blended things with a higher order draw later (on top)

    virtual Bounds worldBounds() const = 0;
    // Adds this renderer's draws for the builder's view.
    virtual void CollectDraws(DrawListBuilder& out) const = 0;

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<RendererComponent*>& allEnabled();

    // Animations fade the renderer through its own material.
    Color GetAnimatedColor() const override;
    void SetAnimatedColor(Color c) override;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    virtual std::shared_ptr<Material> defaultMaterial() const { return Material::Default(); }
    int objectLayer() const;

  private:
    // The copy material() made. Weak, so it keeps the copy's storage (not the copy) alive and a
    // later material can never reuse its address and pass for this renderer's own.
    std::weak_ptr<const Material> ownMaterial_;
};

}  // namespace zem
