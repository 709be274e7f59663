#pragma once
#include "platform/core/World.h"
#include "platform/net/HttpClient.h"
#include "platform/net/JsonTree.h"

#include <string>

namespace game {

// Downloads the promotion catalogue once per run into PromoData, skipping the game's own
// record, then downloads every icon and large picture (one at a time per list, the two lists
// side by side) and switches the promotion panels on. Scenes that start after the first
// download began reuse the store.
//
// Downloads are untrusted: a failed, oversized or garbled catalogue is logged once and leaves
// the store as it was (a catalogue is taken whole or not at all); a picture that fails becomes
// a placeholder, so entry i of every list stays with the same game.
class CallForData : public eng::Behaviour {
public:
    static inline bool Fetched = false;
    // Where the catalogue comes from in this run; empty: the player's setting.
    static inline std::string catalogueUrl;
    static constexpr size_t kMaxGames = 50;
    // Decoded pictures kept in one run, in bytes; pictures past it become placeholders.
    static constexpr size_t kMaxPictureBytes = 64 * 1024 * 1024;
    static inline size_t pictureBudget = kMaxPictureBytes;
    static inline size_t pictureBytes = 0;  // used so far
    // Limits of the catalogue and picture downloads (tests tighten them).
    static inline eng::HttpLimits catalogueLimits = eng::HttpLimits::Catalogue();
    static inline eng::HttpLimits pictureLimits = eng::HttpLimits::Picture();

    eng::Ref<eng::GameObject> CPShort;
    eng::Ref<eng::GameObject> CrossPromotionScroller;
    eng::Ref<eng::GameObject> JSONHandler;
    std::string CurrentAppPackageName;
    eng::JsonTree ParsedData;
    bool DataDone = false;

    void Start() override;
    // Decodes a catalogue into PromoData and starts the picture downloads.
    void ProcessData(const std::string& text);

    static std::string CatalogueUrl();
    // Fetched back to false and the store emptied: a new run, for tests.
    static void ResetForTests();

private:
    eng::Routine FetchData();
    eng::Routine ConvertToSpriteCall();
    eng::Routine ConvertToSprite();
    eng::Routine ConvertToSpriteBackImage();
    void EnableScrollHandler();
};

}  // namespace game
