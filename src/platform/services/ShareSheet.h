#pragma once
// The share sheet as the game sees it: share a file with a subject, a text and a link, and hear
// back once the sheet closes. Backends: an in-game panel (PanelShareSheet) and a recorder.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class ShareOutcome { Unknown, Shared, NotShared };
const char* ShareOutcomeName(ShareOutcome o);  // "Unknown", "Shared", "NotShared"

struct ShareRequest {
    std::filesystem::path file;  // may be empty
    std::string subject;
    std::string text;
    std::string url;
};

// The outcome and the name of what the player picked ("" when nothing).
using ShareDone = std::function<void(ShareOutcome, const std::string& app)>;

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // Shows the sheet; `done` runs once when it closes, on the main loop, never inside Show.
    virtual void Show(ShareRequest request, ShareDone done) = 0;
    // Tells the player why nothing could be shared.
    virtual void Tell(const std::string& message) = 0;
};

// Remembers requests and messages; a test closes the sheet with Finish.
class RecordingShareSheet final : public ShareSheet {
public:
    void Show(ShareRequest request, ShareDone done) override {
        shown.push_back(std::move(request));
        pending.push_back(std::move(done));
    }
    void Tell(const std::string& message) override { told.push_back(message); }
    // Closes the oldest open sheet; false when none is open.
    bool Finish(ShareOutcome outcome, const std::string& app) {
        if (pending.empty()) return false;
        ShareDone d = std::move(pending.front());
        pending.erase(pending.begin());
        if (d) d(outcome, app);
        return true;
    }
    std::vector<ShareRequest> shown;
    std::vector<std::string> told;
    std::vector<ShareDone> pending;
};

// The system clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool SetText(const std::string& text) = 0;
};

class SdlClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text) override;
};

class RecordingClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text) override {
        texts.push_back(text);
        return true;
    }
    std::vector<std::string> texts;
};

}  // namespace eng
