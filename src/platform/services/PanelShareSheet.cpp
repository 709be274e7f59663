/*
 * Shows a share panel built from the game's own UI and reports how it was closed. Show stores the
 * request and its callback and fills the panel through Present; the target buttons then record the
 * last target that worked in picked_. Close turns that into an outcome and queues the callback,
 * which the panel component's Update later runs through Tick. The panel is built on first use,
 * stays across scene loads and points back at the sheet until the sheet is destroyed.
 */
#include "platform/services/PanelShareSheet.h"

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/media/PictureFile.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Widgets.h"

namespace eng {

namespace {

Text* Label(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, int fontSize, Color c) {
    GameObject* go = CreateUiChild(w, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = c;
    t->raycastTarget = false;
    return t;
}

// The label is stretched over the whole button by its 0 to 1 anchors, and is no raycast target, so
// that it does not take the press meant for the button.
Button* Action(World& w, GameObject* parent, const std::string& label, Vec2 pos, std::function<void()> fn) {
    GameObject* go = CreateUiChild(w, parent, label, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {240, 64});
    go->AddComponent<Image>()->color = {0.25f, 0.35f, 0.47f, 1};
    auto* b = go->AddComponent<Button>();
    GameObject* l = CreateUiChild(w, go, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* t = l->AddComponent<Text>();
    t->text = label;
    t->fontSize = 28;
    t->bold = true;
    t->raycastTarget = false;
    b->onClick.AddListener(std::move(fn));
    return b;
}

// A quarter-size copy of the screenshot: enough for the panel, a sixteenth of the memory.
std::string Thumbnail(const std::filesystem::path& file) {
    // Our own file, but read like any other: a regular file of a sane size.
    std::string text, error;
    // A share without a file ends here too and shows the placeholder.
    if (file.empty() || files::ReadRegularFile(file, files::kMaxContentBytes * 2, text, error) != files::ReadResult::Ok)
        return Pictures::Placeholder();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int w = 0, h = 0;
    // The size is probed before decoding, so an oversized picture is turned away before its pixels
    // are allocated. At the limit, 8192 x 8192 x 4 bytes is 256 MiB.
    if (!PictureFile::Probe(bytes, text.size(), w, h) || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return Pictures::Placeholder();
    std::vector<uint8_t> rgba;
    if (!PictureFile::LoadFromMemory(bytes, text.size(), w, h, rgba, error)) return Pictures::Placeholder();
    constexpr int k = 4;
    Picture p;
    // 1280 x 720 becomes 320 x 180. A side under 4 pixels would divide to 0, hence the minimum of
    // 1; columns or rows left over after the division are dropped.
    p.width = std::max(1, w / k);
    p.height = std::max(1, h / k);
    p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 4; ++c) {
                // Each channel is the mean of a 4 x 4 block. n counts the pixels really read: 16
                // as a rule, but 6 for a 3 x 2 picture, where the bounds checks cut the block
                // short.
                int sum = 0, n = 0;
                for (int dy = 0; dy < k && y * k + dy < h; ++dy)
                    for (int dx = 0; dx < k && x * k + dx < w; ++dx, ++n)
                        sum += rgba[(static_cast<size_t>(y * k + dy) * w + (x * k + dx)) * 4 + c];
                p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + c] = static_cast<uint8_t>(n ? sum / n : 0);
            }
    return Pictures::Add(std::move(p));
}

}  // namespace

// The panel object can outlive the sheet, so its back pointer is cleared and Update then does
// nothing.
PanelShareSheet::~PanelShareSheet() {
    if (auto* ui = root_ ? root_->GetComponent<SharePanel>() : nullptr) ui->owner = nullptr;
}

// Returns the existing panel or builds it, hidden. Null when there is no current world, so callers
// must check.
SharePanel* PanelShareSheet::Ui() {
    if (root_) return root_->GetComponent<SharePanel>();
    World* w = World::Current();
    if (!w) return nullptr;
    // Built in code so it exists in every scene; kept across loads.
    GameObject* root = w->CreateGameObject("ShareSheet");
    w->DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = 1100;  // over the advert banner
    GameObject* panel = CreateUiChild(*w, root, "SharePanel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->AddComponent<Image>()->color = {0.02f, 0.04f, 0.08f, 0.93f};
    GameObject* card = CreateUiChild(*w, panel, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {900, 620});
    card->AddComponent<Image>()->color = {0.09f, 0.13f, 0.2f, 1};
    Text* title = Label(*w, card, "Subject", {0, 280}, {840, 60}, 40, {1, 0.82f, 0.4f, 1});
    title->bold = true;
    GameObject* picture = CreateUiChild(*w, card, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 95}, {480, 270});
    auto* image = picture->AddComponent<Image>();
    image->raycastTarget = false;
    Text* body = Label(*w, card, "Message", {0, -110}, {840, 110}, 26, {0.9f, 0.9f, 0.9f, 1});
    Text* status = Label(*w, card, "Status", {0, -180}, {840, 36}, 24, {0.6f, 0.9f, 0.7f, 1});
    // Groups the two target buttons so that Present can hide both for a plain message, while Close
    // stays on the card.
    GameObject* targets = CreateUiChild(*w, card, "Targets", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Action(*w, targets, "Open folder", {-270, -240}, [this] { OpenFolder(); });
    Action(*w, targets, "Copy text", {0, -240}, [this] { CopyText(); });
    Action(*w, card, "Close", {270, -240}, [this] { Close(); });
    panel->SetActive(false);
    // Sits on the root, not on the panel that Close hides, so that ticking does not depend on the
    // panel being active.
    auto* ui = root->AddComponent<SharePanel>();
    ui->owner = this;
    ui->panel = panel;
    ui->targets = targets;
    ui->title = title;
    ui->body = body;
    ui->picture = image;
    ui->status = status;
    root_ = root;
    return ui;
}

void PanelShareSheet::Present(const std::string& title, const std::string& body, const std::string& picture,
                              bool targets) {
    SharePanel* ui = Ui();
    if (!ui) return;
    if (auto* t = dynamic_cast<Text*>(ui->title.Get())) t->text = title;
    if (auto* t = dynamic_cast<Text*>(ui->body.Get())) t->text = body;
    if (auto* t = dynamic_cast<Text*>(ui->status.Get())) t->text.clear();
    if (auto* i = dynamic_cast<Image*>(ui->picture.Get())) {
        i->sprite = picture;
        // A message has no picture, so the image is switched off instead of drawn without a
        // sprite.
        i->SetEnabled(!picture.empty());
    }
    if (ui->targets) ui->targets->SetActive(targets);
    if (ui->panel) ui->panel->SetActive(true);
}

void PanelShareSheet::Show(ShareRequest request, ShareDone done) {
    // Must come before done_ is overwritten: Close queues the old callback, which would otherwise
    // be lost.
    if (open_) Close();  // a new share replaces the one on show
    request_ = std::move(request);
    done_ = std::move(done);
    open_ = true;
    picked_.clear();
    std::string body = request_.text;
    // One trailing newline is dropped because another is added before the link. request_.text
    // keeps its own, which CopyText relies on to separate text and link.
    if (!body.empty() && body.back() == '\n') body.pop_back();
    Present(request_.subject.empty() ? "Share" : request_.subject, body + "\n" + request_.url, Thumbnail(request_.file),
            true);
}

void PanelShareSheet::Tell(const std::string& message) {
    // open_ stays false while a message is up, so closing it only hides the panel and queues no
    // outcome.
    if (open_) Close();
    Present("Share", message, "", false);
}

void PanelShareSheet::OpenFolder() {
    if (!open_) return;
    bool ok = opener_.OpenFolder(request_.file.parent_path());
    // Only a success is recorded, so a failed try leaves an earlier target in place.
    if (ok) picked_ = "Folder";
    if (auto* ui = Ui())
        if (auto* t = dynamic_cast<Text*>(ui->status.Get()))
            t->text = ok ? "Picture saved in " + request_.file.parent_path().string() : "The folder cannot be shown";
}

void PanelShareSheet::CopyText() {
    if (!open_) return;
    bool ok = clipboard_.SetText(request_.text + request_.url);
    if (ok) picked_ = "Clipboard";
    if (auto* ui = Ui())
        if (auto* t = dynamic_cast<Text*>(ui->status.Get())) t->text = ok ? "Copied" : "The clipboard is not available";
}

void PanelShareSheet::Close() {
    if (auto* ui = Ui())
        if (ui->panel) ui->panel->SetActive(false);
    if (!open_) return;
    open_ = false;
    ShareOutcome outcome = picked_.empty() ? ShareOutcome::NotShared : ShareOutcome::Shared;
    std::string app = picked_;
    // Queued, not called, because Close can run inside Show and the callback must never do so.
    pending_.push_back([d = std::move(done_), outcome, app] {
        if (d) d(outcome, app);
    });
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    done_ = nullptr;
}

void PanelShareSheet::Tick() {
    // The list is taken out first: a callback may open and close another share, which then queues
    // for the next Tick without disturbing this loop.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& fn : due) fn();
}

void SharePanel::Update() {
    if (owner) owner->Tick();
}

STORMCAPE_REGISTER(SharePanel) {}

}  // namespace eng
