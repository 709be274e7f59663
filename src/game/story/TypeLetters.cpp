#include "game/story/TypeLetters.h"

#include "platform/core/Time.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Widgets.h"

namespace game {

namespace {

// Bytes in the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

size_t LetterCount(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i += SequenceLength(static_cast<unsigned char>(text[i]))) ++n;
    return n;
}

eng::Routine TypeLetters(eng::Ref<eng::Text> label, std::string text, float pause, std::function<void()> tick) {
    double due = eng::Time::time();
    for (size_t i = 0; i < text.size();) {
        eng::Text* t = label.Get();
        if (!t) co_return;
        // The player's text speed, read per letter so a change in the settings shows at once.
        const float factor = eng::TextSpeedFactor(eng::Settings::Get().textSpeed);
        if (factor <= 0) {
            t->text.append(text, i, std::string::npos);
            if (tick) tick();
            co_return;
        }
        const size_t len = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        t->text.append(text, i, len);
        i += len;
        if (tick) tick();
        due += static_cast<double>(pause * factor);
        co_await eng::Seconds(due - eng::Time::time());
    }
}

}  // namespace game
