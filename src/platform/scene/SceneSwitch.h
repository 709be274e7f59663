#pragma once
// Scene changes for buttons that need nothing else: load by name or build position, quit.
#include "platform/core/World.h"

namespace eng {

class SceneSwitch : public Behaviour {
public:
    void LoadScene(const std::string& name);
    void LoadSceneAt(int buildIndex);
    void Quit();
};

}  // namespace eng
