#pragma once
// Draws the UI draw list with Dear ImGui's draw lists and its OpenGL 3 backend: rectangles,
// pictures, outlines and text in DejaVu Sans baked at the sizes the frame asks for.
// Owns the ImGui context; lives inside GlDevice while the GL context is current.
#include "platform/ui/UiDrawList.h"

#include <map>
#include <set>
#include <string>
#include <utility>

struct ImDrawList;
struct ImFont;

namespace eng {

class GlUi {
public:
    GlUi() = default;
    ~GlUi();
    GlUi(const GlUi&) = delete;
    GlUi& operator=(const GlUi&) = delete;

    // Creates the context and checks the fonts: a missing font file is an error (logged, with
    // ImGui's small built-in font standing in so text still shows) but not a failure.
    bool Init(std::string& error);
    void Draw(const UiDrawList& list, int width, int height);

    // Baked pixel size for a requested size (fewer distinct atlases, still crisp).
    static int BakedSize(float pixels);

private:
    ImFont* Font(bool bold, int px) const;
    void EnsureFonts(const UiDrawList& list);
    void DrawText(ImDrawList* dl, const UiDrawCmd& c, float height);
    void Rebuild(const std::set<std::pair<bool, int>>& want);
    unsigned Texture(const std::string& sprite);

    bool context_ = false;
    bool haveFiles_ = false;
    std::string regular_, bold_;
    std::map<std::pair<bool, int>, ImFont*> fonts_;
    std::map<std::string, unsigned> textures_;  // 0: the picture is missing
};

}  // namespace eng
