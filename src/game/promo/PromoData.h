#pragma once
#include <optional>
#include <string>
#include <vector>

namespace game {

// The promotion catalogue of this run, shared by every scene and never saved. Entry i of every
// list belongs to the same promoted game. The lists are absent until a catalogue has been
// decoded; the pictures are names of pictures made at run time (eng::Pictures), appended as
// their downloads finish, so they may be fewer than the links.
struct PromoData {
    using List = std::optional<std::vector<std::string>>;
    static inline std::string Title;
    static inline List IconLinks, GameLinks, ImageLinks, IconSprites, ImageSprites;

    // The entry at i, or null (absent list or no entry).
    static const std::string* Entry(const List& list, size_t i) {
        return list && i < list->size() ? &(*list)[i] : nullptr;
    }
    static size_t Count(const List& list) { return list ? list->size() : 0; }
    static void Clear() {
        Title.clear();
        IconLinks.reset();
        GameLinks.reset();
        ImageLinks.reset();
        IconSprites.reset();
        ImageSprites.reset();
    }
};

}  // namespace game
