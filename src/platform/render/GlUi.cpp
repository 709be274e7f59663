/*
 * Turns a frame's UI commands into ImGui background draw calls and renders them. Init must succeed
 * before the first Draw, which bakes missing font sizes, opens an ImGui frame, adds the commands
 * in list order so later ones cover earlier ones, and renders. Baked fonts, keyed by weight and
 * size, and textures, keyed by sprite name, are kept between frames.
 */
#include "platform/render/GlUi.h"

#include "platform/core/Log.h"
#include "platform/render/Fonts.h"
#include "platform/ui/Pictures.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <vector>

namespace eng {

namespace {
// Clamped first, because IM_COL32 packs the channels by shifting and a value over 255 would spill
// into the next one. 0.5 becomes 128.
ImU32 Col(const Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}
// Inclusive first and last pairs, ended by a zero; a single character is written as both ends of
// its pair. ImGui keeps the pointer until the atlas is built, so the array must outlive the call
// that passes it.
const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0x20AC, 0x20AC, 0x2190, 0x2193, 0};
}  // namespace

GlUi::~GlUi() {
    for (auto& [name, tex] : textures_)
        if (tex) glDeleteTextures(1, &tex);
    // The backend keeps its state in the ImGui context, so it shuts down before the context goes.
    if (context_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
    }
}

bool GlUi::Init(std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    context_ = true;
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (!ImGui_ImplOpenGL3_Init("#version 330")) {
        error = "the UI renderer cannot start on this OpenGL context";
        return false;
    }
    FontFiles files;
    std::string fontError;
    if (LocateFonts(DefaultFontDir(), files, fontError)) {
        haveFiles_ = true;
        regular_ = files.regular.string();
        bold_ = files.bold.string();
    } else {
        Log::Error("ui: {}; text falls back to a small built-in font", fontError);
    }
    // With no sizes asked for, the atlas gets just the built-in font; real sizes are baked when a
    // frame first needs them.
    Rebuild({});
    return true;
}

// Up to 32 each whole pixel has its own size, from 6 up; above that sizes go to multiples of 4, so
// 33 gives 32, 34 gives 36 and 45 gives 44. DrawText scales the baked font to the exact size.
int GlUi::BakedSize(float pixels) {
    int px = std::max(6, static_cast<int>(std::lround(pixels)));
    if (px > 32) px = (px + 2) / 4 * 4;
    return std::min(px, 256);
}

// Falls back to the atlas's first font when this weight and size was not baked.
ImFont* GlUi::Font(bool bold, int px) const {
    auto it = fonts_.find({bold, px});
    if (it != fonts_.end()) return it->second;
    return ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
}

// Clearing the atlas destroys its fonts, so the cached pointers are dropped with it. It must not
// run between NewFrame and Render, while ImGui has the atlas locked.
void GlUi::Rebuild(const std::set<std::pair<bool, int>>& want) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    fonts_.clear();
    if (haveFiles_) {
        for (auto key : want) {
            ImFontConfig cfg;
            // Oversampling widens each glyph in the atlas, so large sizes go without it.
            cfg.OversampleH = key.second >= 40 ? 1 : 2;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            const std::string& file = key.first ? bold_ : regular_;
            if (ImFont* f = atlas->AddFontFromFileTTF(file.c_str(), static_cast<float>(key.second), &cfg, kGlyphs))
                fonts_[key] = f;
        }
    }
    if (atlas->Fonts.empty()) atlas->AddFontDefault();
    // The GPU still holds the old atlas, so its texture is replaced too.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

// Collects every size of the frame first, so at most one rebuild happens per call. With 20 fonts
// baked and 3 needed the old ones stay; with 22 and 3 the sum passes 24 and they are dropped.
void GlUi::EnsureFonts(const UiDrawList& list) {
    if (!haveFiles_) return;
    std::set<std::pair<bool, int>> needed;
    for (const UiDrawCmd& c : list)
        if (c.kind == UiDrawCmd::Kind::Text) needed.insert({c.bold, BakedSize(c.fontPixels)});
    bool missing = false;
    for (auto& k : needed) missing = missing || !fonts_.count(k);
    if (!missing) return;
    std::set<std::pair<bool, int>> want = needed;
    // Keep what was baked unless a resize asked for many sizes; then keep only this frame's.
    if (fonts_.size() + needed.size() <= 24)
        for (auto& [k, f] : fonts_) want.insert(k);
    Rebuild(want);
}

// A missing picture is stored as 0, so it is looked up once and Draw fills a plain rectangle
// instead.
unsigned GlUi::Texture(const std::string& sprite) {
    auto it = textures_.find(sprite);
    if (it != textures_.end()) return it->second;
    unsigned tex = 0;
    if (const Picture* p = Pictures::Get(sprite)) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // The default filter expects mipmaps; with none uploaded, the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p->rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    textures_[sprite] = tex;
    return tex;
}

// Lines are gathered before drawing because vertical alignment needs their total height.
void GlUi::DrawText(ImDrawList* dl, const UiDrawCmd& c, float H) {
    ImFont* font = Font(c.bold, BakedSize(c.fontPixels));
    if (!font) return;
    const float size = c.fontPixels;
    const float scale = size / font->FontSize;
    const float wrapWidth = c.wrap ? std::max(1.0f, c.rect.w) : FLT_MAX;
    // Break into lines: at newlines, and at word boundaries to fit the rectangle's width.
    std::vector<std::pair<const char*, const char*>> lines;
    const char* s = c.text.c_str();
    const char* end = s + c.text.size();
    // Running while s equals end gives empty text, or text after a final newline, one empty line.
    // So `lines` is never empty and the size() - 1 below cannot wrap round.
    while (s <= end) {
        const char* nl = std::find(s, end, '\n');
        const char* p = s;
        do {
            const char* brk = c.wrap ? font->CalcWordWrapPositionA(scale, p, nl, wrapWidth) : nl;
            if (brk <= p) brk = std::min(nl, p + 1);  // a word wider than the box still advances
            const char* e = brk;
            while (e > p && e[-1] == ' ') --e;
            lines.emplace_back(p, e);
            p = brk;
            while (p < nl && *p == ' ') ++p;
        } while (p < nl);
        if (nl == end) break;
        s = nl + 1;
    }
    const float lineStep = size * 1.2f;
    // The last line adds its size, not a full step: three lines at 20 px take 20 + 2 * 24 = 68.
    const float total = size + lineStep * static_cast<float>(lines.size() - 1);
    // Alignment counts along rows from the top left: 5 is row 1, column 2, so middle right.
    const int row = c.alignment / 3, col = c.alignment % 3;
    const float top = H - (c.rect.y + c.rect.h);
    float y = row == 0 ? top : row == 1 ? top + (c.rect.h - total) * 0.5f : top + c.rect.h - total;
    // Large type gets a soft shadow so titles stand off busy backgrounds.
    const bool shadow = size >= 40 && c.color.a > 0.5f;
    const float off = std::max(1.0f, std::round(size / 24.0f));
    for (auto& [b, e] : lines) {
        float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, b, e).x;
        float x = col == 0 ? c.rect.x : col == 1 ? c.rect.x + (c.rect.w - w) * 0.5f : c.rect.x + c.rect.w - w;
        // Whole pixels keep the glyphs sharp.
        ImVec2 pos(std::floor(x), std::floor(y));
        if (shadow) dl->AddText(font, size, ImVec2(pos.x + off, pos.y + off), IM_COL32(0, 0, 0, 110), b, e);
        dl->AddText(font, size, pos, Col(c.color), b, e);
        y += lineStep;
    }
}

void GlUi::Draw(const UiDrawList& list, int width, int height) {
    // Comes before NewFrame, which locks the atlas.
    EnsureFonts(list);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // ImGui requires a positive time step; nothing drawn here depends on its value.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float H = static_cast<float>(height);
    // Our rectangles are y-up from the bottom; ImGui's are y-down from the top.
    auto topLeft = [H](const UiRect& r) { return ImVec2(r.x, H - (r.y + r.h)); };
    auto bottomRight = [H](const UiRect& r) { return ImVec2(r.x + r.w, H - r.y); };

    for (const UiDrawCmd& c : list) {
        // `true` intersects the clip with the one already in force, so a command cannot draw
        // outside the screen.
        dl->PushClipRect(topLeft(c.clip), bottomRight(c.clip), true);
        switch (c.kind) {
            case UiDrawCmd::Kind::Quad: {
                unsigned tex = c.sprite.empty() ? 0 : Texture(c.sprite);
                if (tex) {
                    dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), topLeft(c.rect),
                                 bottomRight(c.rect), ImVec2(c.uv.x, c.uv.y), ImVec2(c.uv.x + c.uv.w, c.uv.y + c.uv.h),
                                 Col(c.color));
                } else {
                    dl->AddRectFilled(topLeft(c.rect), bottomRight(c.rect), Col(c.color), c.rounding);
                }
                break;
            }
            case UiDrawCmd::Kind::Outline: {
                float t = c.thickness;
                ImVec2 a = topLeft(c.rect), b = bottomRight(c.rect);
                // ImGui centres the stroke on its path, so the path moves out by half the
                // thickness and the outline lies around the rectangle, not over it. The radius
                // grows by the same amount to keep the corners concentric.
                dl->AddRect(ImVec2(a.x - t * 0.5f, a.y - t * 0.5f), ImVec2(b.x + t * 0.5f, b.y + t * 0.5f),
                            Col(c.color), c.rounding + t * 0.5f, 0, t);
                break;
            }
            case UiDrawCmd::Kind::Text: DrawText(dl, c, H); break;
        }
        dl->PopClipRect();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace eng
