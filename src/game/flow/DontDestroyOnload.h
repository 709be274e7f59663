#pragma once
#include "platform/core/World.h"

namespace game {

// Keeps its object alive across every later scene load.
class DontDestroyOnload : public eng::Behaviour {
public:
    void Awake() override;
};

}  // namespace game
