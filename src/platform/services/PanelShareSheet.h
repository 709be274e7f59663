#pragma once
// The desktop's share sheet: an in-game panel over everything else with the picture, the text
// and the link, and two real targets: "Open folder" shows the picture's folder in the file
// manager, "Copy text" puts the text and the link on the clipboard. Closing the panel reports
// "Shared" with the last target used, or "NotShared" when none was.
#include "platform/core/World.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/ShareSheet.h"

namespace eng {

class SharePanel;

class PanelShareSheet final : public ShareSheet {
public:
    PanelShareSheet(LinkOpener& opener, Clipboard& clipboard) : opener_(opener), clipboard_(clipboard) {}
    ~PanelShareSheet() override;

    void Show(ShareRequest request, ShareDone done) override;
    void Tell(const std::string& message) override;

    // The panel's buttons.
    void OpenFolder();
    void CopyText();
    void Close();
    bool open() const { return open_; }
    // Delivers the outcome after the close (run once per frame by the panel object).
    void Tick();

private:
    SharePanel* Ui();
    void Present(const std::string& title, const std::string& body, const std::string& picture, bool targets);

    LinkOpener& opener_;
    Clipboard& clipboard_;
    ShareRequest request_;
    ShareDone done_;
    bool open_ = false;
    std::string picked_;
    std::vector<std::function<void()>> pending_;
    Ref<GameObject> root_;
};

class SharePanel : public Behaviour {
public:
    PanelShareSheet* owner = nullptr;
    Ref<GameObject> panel, targets;
    Ref<Component> title, body, picture, status;
    void Update() override;
};

}  // namespace eng
