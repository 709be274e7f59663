/*
 * Passes static preference calls on to the one store set through Use, a bare pointer, so the store
 * must outlive its use here or be detached with null first.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace eng {

namespace {
Prefs* g_store = nullptr;
}

void PlayerPrefs::Use(Prefs* store) { g_store = store; }
Prefs* PlayerPrefs::Store() { return g_store; }

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    return g_store ? g_store->GetInt(key, defaultValue) : defaultValue;
}
void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    if (g_store)
        g_store->SetInt(key, value);
    else
        Log::Warning("preference {} = {} dropped: no store", key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) { return g_store && g_store->HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) {
    if (g_store) g_store->DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    if (g_store) g_store->DeleteAll();
}
// The store's result is dropped; after a failed write it stays dirty, so a later call tries again.
void PlayerPrefs::Save() {
    if (g_store) g_store->Save();
}

}  // namespace eng
