#pragma once
// The game's view of the preference store: one store in use per process (set by the app or
// a test). Without a store, reads give the default and writes are dropped with a log line.
#include <cstdint>
#include <string>

namespace eng {

class Prefs;

class PlayerPrefs {
public:
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    static void Use(Prefs* store);  // not owned; null detaches
    static Prefs* Store();
};

}  // namespace eng
