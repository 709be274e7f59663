#pragma once
// The play scene's level controller: turns "5. MainScene" into one level's mission each time it
// loads. It switches on the hero bought in the shop and the level picked on the map, shows the
// instructions, runs the mission clock once the player continues, checks the level's win rule
// every frame and runs the mission-complete and mission-failed sequences, the pause and the
// rate prompt. Its flags belong to the class and outlive the scene, which is why start-up
// clears them.
#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/scene/Calls.h"

#include <string>
#include <vector>

namespace eng {
class Animator;
class AudioSource;
class Text;
}  // namespace eng

namespace Kestrova {

class vThirdPersonMotor;

class vGameController : public eng::Behaviour {
public:
    // Process-wide flags (see the class comment).
    static inline bool time_run = false;  // the mission clock runs only while set
    static inline bool failed = false;    // the time-out fired (once per level)
    static inline bool Mission = false;   // an end sequence is under way
    static inline bool key = false;       // the level's objective (key, prison door) is done

    static constexpr float kPausedSpeed = 0.00001f;  // game speed while paused: almost still
    static constexpr float kDeathDelay = 3;          // seconds from the hero's death to the panel

    // Scene wiring.
    std::vector<eng::Ref<eng::GameObject>> Players;  // one hero per shop hero, shop order; inactive
    eng::Ref<eng::GameObject> player22;              // the hero switched on (written at start)
    eng::Ref<eng::Animator> anim;                    // player22's animator (written at start)
    std::vector<eng::Ref<eng::GameObject>> level;    // entry n - 1 is level n's root; inactive
    eng::Ref<eng::GameObject> canvas_failed, canvas_MC, canvas_Pause, rate_pannel, Instruction_Pannel;
    eng::Ref<eng::Text> Score, Score_Gain, Score_failed, Timer;
    eng::Ref<eng::GameObject> mobile_control;
    eng::Ref<eng::GameObject> pause_bttn, shoot_btn, Fly, Sprint, power1, power2;
    eng::Ref<eng::GameObject> particles;
    eng::Ref<eng::AudioSource> win_sound, fail_sound, background_sound;
    eng::Ref<eng::Transform> spawnPoint;
    eng::Ref<eng::GameObject> playerPrefab;   // a template ({"template": ...} in the scene)
    eng::Calls OnReloadGame;                  // after a spawn, and after a load while the hero is dead
    eng::Ref<eng::GameObject> currentPlayer;  // the hero in play (may be empty)
    eng::Ref<vThirdPersonMotor> currentController;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The instructions panel's button: the mission clock starts.
    void Continue();
    // Counts the clock down when it runs and returns the clock text for `t` seconds.
    std::string convertToHHMMSS(float t);
    static std::string TwoDigits(int n);
    void OnCharacterDead(eng::GameObject* hero);
    void Spawn();
    void OnSceneLoaded();
    void ResetScene();

    // Win checks, one per level; only the one for "CurrentLevel" runs each frame.
    void Level1();
    void Level2();
    void Level3();
    void Level4();
    void Level5();
    void Level6();
    void Level7();
    void Level8();
    void Level9();
    void Level10();
    void Level11();
    void Level12();
    void Level13();
    void Level14();
    void Level15();
    void Level16();
    void Level17();
    void Level18();
    void Level19();
    void Level20();
    // Runs the check for level n (1..20); other numbers run none.
    void RunWinCheck(int n);

    // Mission end, pause and rate prompt.
    void MissionCompleteRoutine();
    void mission_complete();
    void MissionFailedRoutine(float delay);
    void Next_Level();
    void Restart();
    void home();
    void exit();
    void pause();
    void resume();
    void rate();
    void Rate_now();
    void Rate_later();

    // The two joysticks (tagged "joy1" and "joy2") are hidden by switching off their images.
    static void ShowJoysticks(bool show);

    // How this load's mission ended. A mission ends once: the first ending claimed (a win, a
    // time-out, the hero's death, a rescue) holds and every later one is ignored.
    enum class Ending { None, Complete, Failed };
    Ending ending() const { return ending_; }
    bool over() const { return ending_ != Ending::None; }
    // True when this call ended the mission; false when it had already ended.
    bool ClaimEnding(Ending how);
    // The levels whose win check also waits for the key.
    static bool NeedsKey(int levelNo);

private:
    void FindHero();
    void Hook(vThirdPersonMotor* controller);
    void Win(bool needsKey);
    void HidePlayControls(bool alsoShoot);
    eng::Routine CompleteSequence();
    eng::Routine FailedSequence(float delay);
    Ending ending_ = Ending::None;
    eng::Ref<eng::GameObject> rateFrom_;  // the panel the rate prompt was opened from
    int levelOverride_ = 0;               // the level played when the stored one does not fit (0: none)
    int loadedListener_ = -1;
    int deadListener_ = -1;
    eng::Ref<vThirdPersonMotor> hooked_;
};

}  // namespace Kestrova
