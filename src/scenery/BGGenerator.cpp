/*
 * Builds the coloured mesh first, then the object that carries it, and finally hands over this
 * object's look: layer, placement, material and shadow flags. Without a source mesh it stops
 * before changing anything, so the original stays visible.
 */
#include "scenery/BGGenerator.h"

#include <memory>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace zem {

void BGGenerator::Awake() {
    MeshFilter* source = meshFilter.get();
    if (!source || !source->sharedMesh) return;
    const Mesh& from = *source->sharedMesh;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Gradient Plane";
    mesh->SetVertices(from.vertices());
    mesh->SetNormals(from.normals());
    mesh->SetUV(from.uv());
    mesh->SetTriangles(from.triangles());
    // White stays in place when no colours are given. Otherwise each vertex draws for itself, so
    // neighbours can differ and the mesh's density sets how fine the mottling is.
    std::vector<Color> colors(from.vertices().size(), Color::white());
    if (!vertColors.empty())
        for (Color& c : colors)
            c = vertColors[static_cast<size_t>(
                Random::Range(0, static_cast<int>(vertColors.size())))];
    mesh->SetColors(std::move(colors));

    GameObject* plane = GameObject::Create("Gradient Plane");
    plane->SetLayer(gameObject()->layer());
    // Next to this object in the hierarchy, so it goes wherever its owner goes.
    if (Transform* parent = transform().parent()) plane->transform().SetParent(parent, true);
    plane->transform().SetPosition(transform().position());
    plane->transform().SetRotation(transform().rotation());
    plane->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    auto* renderer = plane->AddComponent<MeshRenderer>();
    auto* own = GetComponent<MeshRenderer>();
    // Only the renderer is disabled, not the object, so its other components keep running while
    // the copy is drawn in its place.
    if (own) {
        renderer->sharedMaterial = own->sharedMaterial;
        renderer->castShadows = own->castShadows;
        renderer->receiveShadows = own->receiveShadows;
        own->SetEnabled(false);
    }
    plane_ = plane;
}

}  // namespace zem
