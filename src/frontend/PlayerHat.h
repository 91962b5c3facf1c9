// The hat the character wears. The hat manager object (tagged "HatManager") holds one child per
// hat in hat-index order; it follows the character every frame, shows the chosen hat on top of
// it and turns it towards the direction of travel. The choice is stored in the record.
// `HatCreateManager` makes the hat manager in every scene that carries it.
#pragma once

#include <string_view>

#include "engine/core/Core.h"

namespace zem {

class PlayerHat : public Component {
    ZEM_COMPONENT(PlayerHat)
  public:
    static constexpr std::string_view SELECTED_HAT = "sel_hat_se";
    static constexpr const char* kTag = "HatManager";

    Handle<Transform> hatsHolder;
    Handle<Transform> player;
    Vector3 m_playersLastPos;
    Vector3 m_dir;
    Vector3 offset{0, 0.62f, 0};
    Vector3 m_top{0, 0, 1}, m_right{1, 0, 0}, m_bottom{0, 0, -1}, m_left{-1, 0, 0};
    int selectedHat = -1;

    // Wears hat `index`, or takes it off when it is the one worn.
    void SelectHat(int index);
    int hatCount() const;
    // The heading (degrees about the vertical) a direction of travel gives, -1 for none.
    float HeadingFor(Vector3 direction) const;
    // Where the character is seen: the centre of the model it shows now (the rolling cube, an
    // idle, a move model), which moves through each step while the object tagged "Player"
    // jumps to the next field at its start.
    Vector3 CharacterPosition() const;

    void Start() override;
    void LateUpdate() override;

  private:
    Coroutine RotateTo(Quaternion from, Quaternion to);
};

class HatCreateManager : public Component {
    ZEM_COMPONENT(HatCreateManager)
  public:
    Handle<GameObject> hatManager;  // the template of the hat manager object
    void Start() override;
};

}  // namespace zem
