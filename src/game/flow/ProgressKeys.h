#pragma once
// The preference keys the game keeps, and the scenes in build order. Each reader names its
// own default: the play scene reads "CurrentLevel" as 1, the level map's completion and
// next-level actions read it as 0.
#include <string>
#include <vector>

namespace game::keys {

inline const std::string CurrentLevel = "CurrentLevel";
inline const std::string Score = "Score";
inline const std::string CurrentItemInPlay = "CurrentItemInPlay";
inline const std::string Show = "show";
inline const std::string Rated = "rated";
inline const std::string TimeToShowPromotion = "TimeToShowPromotion";

inline std::string Level(int number) { return "Level" + std::to_string(number); }
inline std::string Item(const std::string& heroName) { return "item" + heroName; }

constexpr int kCurrentLevelInPlay = 1;  // level controller, mission statements, super powers
constexpr int kCurrentLevelOnMap = 0;   // LevelCompleted, NextLevelOpen
constexpr int kLevelDefault = 0;        // not completed
constexpr int kScoreDefault = 0;
constexpr int kCurrentItemDefault = 0;
constexpr int kItemDefault = 0;  // not owned
constexpr int kShowDefault = 0;  // instructions not yet acknowledged
constexpr int kPromotionDefault = 0;

}  // namespace game::keys

namespace game::scenes {

inline const std::string Splash = "0. Splash";
inline const std::string MainMenu = "1. MainMenu";
inline const std::string SelectHero = "2. SelectHero";
inline const std::string SelectLevel = "3. SelectLevel";
inline const std::string Loading = "4. Loading";
inline const std::string MainScene = "5. MainScene";

inline std::vector<std::string> BuildList() { return {Splash, MainMenu, SelectHero, SelectLevel, Loading, MainScene}; }

}  // namespace game::scenes
