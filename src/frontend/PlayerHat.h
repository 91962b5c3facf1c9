#pragma once

#include <string_view>

namespace zem {

class PlayerHat {
  public:
    static constexpr std::string_view SELECTED_HAT = "sel_hat_se";
};

}  // namespace zem
