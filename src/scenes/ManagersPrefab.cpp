// The level's managers and light, and the survivors every scene may bring.
#include "audio/MusicManagerControl.h"
#include "audio/SoundNames.h"
#include "board/ActionManager.h"
#include "board/UndoManager.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "flow/StarConditionControl.h"
#include "level/Layers.h"
#include "modes/Utility.h"
#include "scenery/ObjectPool.h"
#include "scenery/PostProcessingController.h"
#include "scenes/HatPrefab.h"
#include "scenes/LevelPrefabs.h"
#include "scenes/ServicesPrefab.h"
#include "tiles/destroyer/DestroyerPrefabs.h"

namespace zem::scenes {

namespace {
GameObject* BurstTemplate(const char* tag, Color color, int count, float speed) {
    GameObject* t = GameObject::CreateTemplate(tag);
    t->tag = tag;
    t->SetLayer(kLayerEffect);
    auto* ps = t->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, count}};
    ps->startColor = color;
    ps->startColor2 = Color::Lerp(color, Color::white(), 0.4f);
    ps->startSpeed = MinMaxFloat{speed * 0.5f, speed};
    ps->startLifetime = MinMaxFloat{0.6f, 1.1f};
    ps->startSize = MinMaxFloat{0.12f, 0.25f};
    ps->gravityModifier = 0.6f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    return t;
}
// A plain sun and fog in the level's colour, for a board without its world's dressing.
void MakePlainLight(const LevelData& level) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Quaternion::Euler(52, -35, 0));
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.97f, 0.92f};
    light->intensity = 1.05f;
    light->shadows = LightShadows::Soft;
    Color bg = Utility::GetColorForStage(level.colourCode);
    RenderSettings::ambientLight = Color::Lerp({0.55f, 0.57f, 0.62f}, bg, 0.35f);
    RenderSettings::fog = true;
    RenderSettings::fogColor = bg;
    RenderSettings::fogDensity = 0.008f;
}
}  // namespace

void MakeLevelManagers(const LevelData& level, bool plainLight) {
    GameObject* managers = GameObject::Create("LevelManagers");
    auto* actions = managers->AddComponent<ActionManager>();
    auto* undoSfx = managers->AddComponent<AudioSource>();
    undoSfx->playOnAwake = false;
    actions->_as = undoSfx;
    actions->_undoSound = AudioLibrary::Load(sounds::kUndo);
    managers->AddComponent<UndoManager>();

    auto* pool = managers->AddComponent<ObjectPool>();
    pool->itemsToPool = {
        {2, BurstTemplate("PlayerDieEmitter", {0.98f, 0.62f, 0.36f}, 40, 4.0f)},
        {4, BurstTemplate("FloorDestroyerEmitter", {0.80f, 0.78f, 0.72f}, 30, 3.0f)},
        {4, BurstTemplate("JumpEffectEmitter", {1.0f, 1.0f, 1.0f}, 16, 2.0f)},
        {4, WallDestroyerEmitterTemplate()},
    };

    // The post-processing pulse drives the camera's volume (made with the camera rig).
    auto* pp = managers->AddComponent<PostProcessingController>();
    if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
        pp->volume = cam->GetComponent<PostProcessVolume>();

    if (plainLight) MakePlainLight(level);
    // The character wears its hat wherever it stands on a board.
    MakeHatCreator();

    MakeSurvivors();
}

void MakeSurvivors() {
    // The first copy stays for the rest of the run.
    if (!LevelConditionManager::instance)
        GameObject::Create("LevelConditionManager")->AddComponent<LevelConditionManager>();
    if (!MusicManagerControl::instance) MakeMusicManager();
    // The game service, and the receiver that merges changes made to the cloud record
    // elsewhere while the game runs.
    MakeServices();
}

}  // namespace zem::scenes
