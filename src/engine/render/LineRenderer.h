// A line through n points, drawn as a flat ribbon that turns to face the camera.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/RendererComponent.h"

namespace zem {

class Mesh;

class LineRenderer final : public RendererComponent {
    ZEM_COMPONENT(LineRenderer)
  public:
    LineRenderer();
    LineRenderer(const LineRenderer& other);

    // In world space, or in the object's space when useWorldSpace is false.
    void SetPositions(std::vector<Vector3> points) { points_ = std::move(points); }
    const std::vector<Vector3>& positions() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void SetPositionCount(int n);
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;

    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.1f, endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white(), endColor = Color::white();

    Bounds worldBounds() const override;
    void CollectDraws(DrawListBuilder& out) const override;
    // The ribbon for a viewer at `eye` (world), in world space; exposed for tests.
    void BuildRibbon(Vector3 eye, Mesh& out) const;

  protected:
    std::shared_ptr<Material> defaultMaterial() const override { return Material::DefaultLine(); }

  private:
    std::vector<Vector3> WorldPoints() const;
    std::vector<Vector3> points_;
    // Rebuilt per view and drawn before the next view is built, so one buffer serves all.
    mutable std::shared_ptr<Mesh> ribbon_;
    mutable std::shared_ptr<Material> twoSided_;
    mutable const Material* twoSidedFrom_ = nullptr;
};

}  // namespace zem
