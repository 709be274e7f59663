#include "game/level/vGameController.h"

#include "game/ads/Implementation.h"
#include "game/ai/v_AIMotor.h"
#include "game/character/vThirdPersonMotor.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SetActive.h"
#include "platform/core/Time.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

#include <cmath>

namespace Kestrova {

namespace {

void SetLabel(const eng::Ref<eng::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

game::Implementation* Adverts() { return game::Implementation::instance.Get(); }

}  // namespace

// ---- Start-up -----------------------------------------------------------------------------

void vGameController::Start() {
    key = failed = Mission = time_run = false;

    // A stored index that does not fit the scene's lists is reported and the first entry is
    // played instead; the stored value is left as it is.
    const int32_t h = eng::PlayerPrefs::GetInt(game::keys::CurrentItemInPlay, game::keys::kCurrentItemDefault);
    size_t hero = 0;
    if (h >= 0 && static_cast<size_t>(h) < Players.size()) {
        hero = static_cast<size_t>(h);
    } else if (!Players.empty()) {
        eng::Log::Warning("level controller: stored hero {} is not one of the {} heroes of this scene; playing hero 0",
                          h, Players.size());
    }
    if (hero < Players.size() && Players[hero]) {
        Players[hero]->SetActive(true);
        player22 = Players[hero];
    }

    v_AIMotor::kill = 0;
    v_AIMotor::enemyscore = 0;

    const int32_t n = eng::PlayerPrefs::GetInt(game::keys::CurrentLevel, game::keys::kCurrentLevelInPlay);
    levelOverride_ = 0;
    if (n >= 1 && static_cast<size_t>(n) <= level.size()) {
        SetActive(level[static_cast<size_t>(n - 1)], true);
    } else if (!level.empty()) {
        // An unplayable stored level would leave a mission without a win check: play level 1.
        eng::Log::Warning(
            "level controller: stored level {} is not one of the {} levels of this scene; playing level 1", n,
            level.size());
        levelOverride_ = 1;
        SetActive(level.front(), true);
    }

    SetLabel(Score, std::to_string(eng::PlayerPrefs::GetInt(game::keys::Score, game::keys::kScoreDefault)));
    SetActive(Instruction_Pannel, true);
    SetActive(mobile_control, false);
    ShowJoysticks(false);
    anim = player22 ? player22->GetComponent<eng::Animator>() : nullptr;

    loadedListener_ = eng::SceneManager::sceneLoaded().AddListener([this](const std::string&) { OnSceneLoaded(); });

    FindHero();
    if (!currentPlayer && playerPrefab && spawnPoint) Spawn();
}

void vGameController::OnDestroy() {
    if (loadedListener_ >= 0) eng::SceneManager::sceneLoaded().RemoveListener(loadedListener_);
    loadedListener_ = -1;
    if (vThirdPersonMotor* c = hooked_.Get(); c && deadListener_ >= 0) c->onDead.RemoveListener(deadListener_);
    deadListener_ = -1;
}

void vGameController::FindHero() {
    eng::World* w = gameObject()->world();
    vThirdPersonMotor* hero = w ? w->FindObjectOfType<vThirdPersonMotor>() : nullptr;
    if (!hero) return;
    currentPlayer = hero->gameObject();
    currentController = hero;
    Hook(hero);
}

void vGameController::Hook(vThirdPersonMotor* controller) {
    if (vThirdPersonMotor* old = hooked_.Get(); old && deadListener_ >= 0) old->onDead.RemoveListener(deadListener_);
    hooked_ = controller;
    deadListener_ =
        controller ? controller->onDead.AddListener([this](eng::GameObject* go) { OnCharacterDead(go); }) : -1;
}

void vGameController::Continue() {
    if (background_sound) background_sound->Play();
    SetActive(Instruction_Pannel, false);
    SetActive(mobile_control, true);
    time_run = true;
    ShowJoysticks(true);
}

void vGameController::ShowJoysticks(bool show) {
    for (const char* tag : {"joy1", "joy2"})
        for (eng::GameObject* go : eng::GameObject::FindGameObjectsWithTag(tag))
            if (auto* img = go->GetComponent<eng::Image>()) img->SetEnabled(show);
}

// ---- Clock and frame steps ----------------------------------------------------------------

std::string vGameController::TwoDigits(int n) { return (n <= 9 ? "0" : "") + std::to_string(n); }

std::string vGameController::convertToHHMMSS(float t) {
    if (time_run) {
        level_setting::missiontime -= eng::Time::deltaTime();
        if (level_setting::missiontime < 0) level_setting::missiontime = 0;
    }
    if (!std::isfinite(t) || t < 0) t = 0;
    const int h = static_cast<int>(std::floor(t / 3600.0f));
    const int m = static_cast<int>(std::floor(std::fmod(t, 3600.0f) / 60.0f));
    const float s = std::fmod(t, 60.0f);
    std::string out = h == 0 ? "" : TwoDigits(h) + ":";
    out += m <= 0 ? "00" : TwoDigits(m);
    out += s <= 0 ? ":00" : ":" + TwoDigits(static_cast<int>(s));
    return out;
}

void vGameController::Update() {
    SetLabel(Timer, convertToHHMMSS(level_setting::missiontime));
    const int32_t n = levelOverride_
                          ? levelOverride_
                          : eng::PlayerPrefs::GetInt(game::keys::CurrentLevel, game::keys::kCurrentLevelInPlay);
    RunWinCheck(n);
    // Escape / the controller's start button: the same pause as the on-screen button.
    if (eng::Input::GetButtonDown(eng::inputs::kPause) && time_run && !Mission) {
        if (canvas_Pause && canvas_Pause->activeSelf())
            resume();
        else
            pause();
    }
}

void vGameController::LateUpdate() {
    if (level_setting::missiontime <= 0 && !failed) {
        failed = true;
        SetLabel(Timer, "00:00");
        if (ClaimEnding(Ending::Failed)) MissionFailedRoutine(0);
    }
}

void vGameController::OnCharacterDead(eng::GameObject*) {
    if (ClaimEnding(Ending::Failed)) MissionFailedRoutine(kDeathDelay);
}

void vGameController::Spawn() {
    if (!playerPrefab) return;
    eng::Vec3 at = spawnPoint ? spawnPoint->position() : eng::Vec3(0);
    eng::Quat facing = spawnPoint ? spawnPoint->rotation() : eng::Quat(1, 0, 0, 0);
    eng::GameObject* hero = eng::Instantiate(playerPrefab.Get(), at, facing);
    currentPlayer = hero;
    currentController = hero ? hero->GetComponent<vThirdPersonMotor>() : nullptr;
    Hook(currentController.Get());
    OnReloadGame.Invoke();
}

void vGameController::OnSceneLoaded() {
    if (currentController && currentController->currentHealth > 0) return;
    OnReloadGame.Invoke();
    FindHero();
    if (!hooked_ && !currentPlayer && playerPrefab && spawnPoint) Spawn();
}

void vGameController::ResetScene() { eng::SceneManager::LoadScene(eng::SceneManager::ActiveSceneName()); }

// ---- Win checks ---------------------------------------------------------------------------

bool vGameController::ClaimEnding(Ending how) {
    if (ending_ != Ending::None || how == Ending::None) return false;
    ending_ = how;
    return true;
}

bool vGameController::NeedsKey(int levelNo) {
    switch (levelNo) {
        case 1:
        case 4:
        case 9:
        case 10:
        case 15:
        case 17: return true;
        default: return false;
    }
}

void vGameController::Win(bool needsKey) {
    // Reaching or passing the target: two defeats between two checks must not skip the win.
    if (v_AIMotor::kill < level_setting::enemies_count || (needsKey && !key)) return;
    if (!ClaimEnding(Ending::Complete)) return;  // already failed (or rescued): that ending holds
    MissionCompleteRoutine();
    SetLabel(Score, std::to_string(eng::PlayerPrefs::GetInt(game::keys::Score, game::keys::kScoreDefault)));
    SetLabel(Score_Gain, std::to_string(v_AIMotor::enemyscore));
    v_AIMotor::kill = 0;
}

void vGameController::Level1() { Win(true); }
void vGameController::Level2() { Win(false); }
void vGameController::Level3() {
    if (!over() && v_AIMotor::kill >= level_setting::enemies_count) eng::Log::Info("LevelComplete");
    Win(false);
}
void vGameController::Level4() { Win(true); }
void vGameController::Level5() { Win(false); }
void vGameController::Level6() { Win(false); }
void vGameController::Level7() { Win(false); }
void vGameController::Level8() { Win(false); }
void vGameController::Level9() { Win(true); }
void vGameController::Level10() { Win(true); }
void vGameController::Level11() { Win(false); }
void vGameController::Level12() { Win(false); }
void vGameController::Level13() { Win(false); }
void vGameController::Level14() { Win(false); }
void vGameController::Level15() { Win(true); }
void vGameController::Level16() { Win(false); }
void vGameController::Level17() { Win(true); }
void vGameController::Level18() { Win(false); }
void vGameController::Level19() { Win(false); }
void vGameController::Level20() { Win(false); }

void vGameController::RunWinCheck(int n) {
    // A switch rather than a table of member pointers: the bounds sanitizer misreads
    // indexing into such a table and stops the sanitized run.
    switch (n) {
        case 1: Level1(); break;
        case 2: Level2(); break;
        case 3: Level3(); break;
        case 4: Level4(); break;
        case 5: Level5(); break;
        case 6: Level6(); break;
        case 7: Level7(); break;
        case 8: Level8(); break;
        case 9: Level9(); break;
        case 10: Level10(); break;
        case 11: Level11(); break;
        case 12: Level12(); break;
        case 13: Level13(); break;
        case 14: Level14(); break;
        case 15: Level15(); break;
        case 16: Level16(); break;
        case 17: Level17(); break;
        case 18: Level18(); break;
        case 19: Level19(); break;
        case 20: Level20(); break;
        default: break;  // a stored level outside 1..20 has no win check
    }
}

// ---- Mission end ----------------------------------------------------------------------------

void vGameController::HidePlayControls(bool alsoShoot) {
    ShowJoysticks(false);
    for (auto* go : {&mobile_control, &pause_bttn, &power1, &power2, &Sprint, &Fly}) SetActive(*go, false);
    if (alsoShoot) SetActive(shoot_btn, false);
}

void vGameController::MissionCompleteRoutine() { StartCoroutine(CompleteSequence()); }

eng::Routine vGameController::CompleteSequence() {
    Mission = true;
    HidePlayControls(false);
    co_await eng::Seconds(2);
    mission_complete();
    co_await eng::Seconds(2);
    SetActive(particles, true);
    co_await eng::Seconds(2);
    SetActive(canvas_MC, true);
    SetActive(shoot_btn, false);
}

void vGameController::mission_complete() {
    if (win_sound) win_sound->Play();
    if (anim) anim->Play("Victory11", -1, 0);
    time_run = false;
    if (auto* ads = Adverts()) ads->ShowRewardedVideo();
}

void vGameController::MissionFailedRoutine(float delay) { StartCoroutine(FailedSequence(delay)); }

eng::Routine vGameController::FailedSequence(float delay) {
    if (fail_sound) fail_sound->Play();
    time_run = false;
    co_await eng::Seconds(delay);
    SetActive(canvas_failed, true);
    Mission = true;
    HidePlayControls(true);
    v_AIMotor::kill = 0;
    SetLabel(Score_failed, std::to_string(v_AIMotor::enemy_kill));
    if (auto* ads = Adverts()) ads->ShowInterstitial();
}

void vGameController::Next_Level() {
    game::LevelManager::LevelCompleted();
    v_AIMotor::kill = 0;
    eng::SceneManager::LoadScene(game::scenes::SelectLevel);
}

void vGameController::Restart() {
    eng::Time::SetTimeScale(1);
    SetActive(canvas_Pause, false);
    eng::SceneManager::LoadScene(game::scenes::Loading);
    if (auto* ads = Adverts()) ads->ShowInterstitial();
}

void vGameController::home() {
    eng::Time::SetTimeScale(1);
    eng::SceneManager::LoadScene(game::scenes::MainMenu);
}

void vGameController::exit() {
    eng::Time::SetTimeScale(1);
    eng::SceneManager::Quit();
}

void vGameController::pause() {
    SetActive(canvas_Pause, true);
    eng::Time::SetTimeScale(kPausedSpeed);
    if (auto* ads = Adverts()) ads->ShowBannerTop();
}

void vGameController::resume() {
    eng::Time::SetTimeScale(1);
    SetActive(canvas_Pause, false);
}

void vGameController::rate() {
    // Remembered so Later can put the player back where they were, not on a bare screen.
    rateFrom_ = canvas_failed && canvas_failed->activeSelf() ? canvas_failed
                : canvas_Pause && canvas_Pause->activeSelf() ? canvas_Pause
                                                             : eng::Ref<eng::GameObject>();
    SetActive(canvas_failed, false);
    SetActive(canvas_Pause, false);
    SetActive(rate_pannel, true);
}

void vGameController::Rate_now() { eng::PlayerPrefs::SetInt(game::keys::Rated, 1); }

void vGameController::Rate_later() {
    SetActive(rate_pannel, false);
    SetActive(canvas_failed, false);
    SetActive(canvas_Pause, false);
    SetActive(rateFrom_, true);
    rateFrom_ = nullptr;
}

STORMCAPE_REGISTER(vGameController) {
    r.Field("Players", &vGameController::Players);
    r.Field("player22", &vGameController::player22);
    r.Field("anim", &vGameController::anim);
    r.Field("level", &vGameController::level);
    r.Field("canvas_failed", &vGameController::canvas_failed);
    r.Field("canvas_MC", &vGameController::canvas_MC);
    r.Field("canvas_Pause", &vGameController::canvas_Pause);
    r.Field("rate_pannel", &vGameController::rate_pannel);
    r.Field("Instruction_Pannel", &vGameController::Instruction_Pannel);
    r.Field("Score", &vGameController::Score);
    r.Field("Score_Gain", &vGameController::Score_Gain);
    r.Field("Score_failed", &vGameController::Score_failed);
    r.Field("Timer", &vGameController::Timer);
    r.Field("mobile_control", &vGameController::mobile_control);
    r.Field("pause_bttn", &vGameController::pause_bttn);
    r.Field("shoot_btn", &vGameController::shoot_btn);
    r.Field("Fly", &vGameController::Fly);
    r.Field("Sprint", &vGameController::Sprint);
    r.Field("power1", &vGameController::power1);
    r.Field("power2", &vGameController::power2);
    r.Field("particles", &vGameController::particles);
    r.Field("win_sound", &vGameController::win_sound);
    r.Field("fail_sound", &vGameController::fail_sound);
    r.Field("background_sound", &vGameController::background_sound);
    r.Field("spawnPoint", &vGameController::spawnPoint);
    r.Field("playerPrefab", &vGameController::playerPrefab);
    r.Field("OnReloadGame", &vGameController::OnReloadGame);
    r.Field("currentPlayer", &vGameController::currentPlayer);
    r.Field("currentController", &vGameController::currentController);
    r.Op("Continue", &vGameController::Continue);
    r.Op("ResetScene", &vGameController::ResetScene);
    r.Op("Next_Level", &vGameController::Next_Level);
    r.Op("Restart", &vGameController::Restart);
    r.Op("home", &vGameController::home);
    r.Op("exit", &vGameController::exit);
    r.Op("pause", &vGameController::pause);
    r.Op("resume", &vGameController::resume);
    r.Op("rate", &vGameController::rate);
    r.Op("Rate_now", &vGameController::Rate_now);
    r.Op("Rate_later", &vGameController::Rate_later);
    r.Op("MissionCompleteRoutine", &vGameController::MissionCompleteRoutine);
    r.Op("mission_complete", &vGameController::mission_complete);
    r.Op("MissionFailedRoutine", &vGameController::MissionFailedRoutine);
    r.Op("Spawn", &vGameController::Spawn);
}

}  // namespace Kestrova
