/*
 * Checks that a clip is turned into samples only when something plays it or needs its length, and
 * that those samples equal a separate render of the same recipe. Tests note AudioClips' render
 * count first and compare against it afterwards, so a needless render shows up as a wrong
 * difference. The clips come from recipe files the fixture writes before each test.
 */
#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"

#include <fstream>
#include <sstream>

using namespace eng;
using testsupport::Step;

namespace {

// Recipes are checked at start but rendered on first use; what plays must be what an
// immediate render of the same file gives.
class ClipFirstUseTest : public testsupport::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Tone("beep", 0.3);
        // Notes, noise, a sweep and padding: every part of the renderer has a say.
        Write("audio/tune.json", R"({"peak": 0.7, "seed": 7, "length": 1.5, "layers": [
            {"wave": "square", "notes": ["C5", "-", "E5", "G5"], "step": 0.2, "duty": 0.3, "release": 0.05},
            {"wave": "noise", "freq": [2000, 300], "sweep": "exp", "duration": 0.6, "lowpass": [4000, 800]},
            {"wave": "saw", "freq": [110, 55], "start": 0.4, "duration": 0.5, "volume": 0.5}]})");
    }
    // Goes round the clip store by parsing the file and calling the synthesiser directly. This
    // does not raise RenderCount, which is why the later count can still expect one render.
    AudioClip RenderedNow(const std::string& name) {
        std::ifstream in(dir.path() / "audio" / (name + ".json"));
        std::stringstream ss;
        ss << in.rdbuf();
        AudioClip c;
        std::string error;
        EXPECT_TRUE(SynthesiseClip(nlohmann::json::parse(ss.str()), name, c, error)) << error;
        return c;
    }
};

TEST_F(ClipFirstUseTest, ClipIsRenderedWhenFirstPlayedAndPlaysTheSamplesItsRecipeMakes) {
    const int renders = AudioClips::RenderCount();
    std::vector<std::string> errors;
    // Has to come after the baseline is taken, as the point is that checking leaves the count
    // alone.
    EXPECT_TRUE(Audio::CheckClips(errors)) << testing::PrintToString(errors);
    EXPECT_EQ(AudioClips::RenderCount(), renders) << "checking reads recipes, it does not render them";

    GameObject* go = world->CreateGameObject("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    // Switched off before the clip is set, so the steps below cannot start it.
    s->playOnAwake = false;
    s->clip = "tune";
    Step(*world, 5);
    EXPECT_FALSE(AudioClips::IsRendered("tune"));
    EXPECT_EQ(AudioClips::RenderCount(), renders);

    s->Play();
    ASSERT_EQ(Rec().plays().size(), 1u);
    EXPECT_EQ(Rec().plays().back().clip, "tune");
    EXPECT_TRUE(AudioClips::IsRendered("tune"));
    EXPECT_FALSE(AudioClips::IsRendered("beep"));
    EXPECT_EQ(AudioClips::RenderCount(), renders + 1);

    const auto played = AudioClips::Get("tune");
    const AudioClip now = RenderedNow("tune");
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->name, "tune");
    EXPECT_EQ(played->sampleRate, now.sampleRate);
    // The layers end at 0.9 s at the latest by their starts and durations, so reaching 1.5 s shows
    // that the recipe's length pads the clip.
    EXPECT_EQ(played->samples.size(), static_cast<size_t>(1.5 * now.sampleRate));
    EXPECT_TRUE(played->samples == now.samples) << "bit for bit";

    s->Play();
    s->PlayOneShot("tune");
    EXPECT_EQ(Rec().plays().size(), 3u);
    EXPECT_EQ(AudioClips::RenderCount(), renders + 1) << "rendered once";
    // Compares pointers: the later plays got the very same stored clip, not an equal one.
    EXPECT_EQ(AudioClips::Get("tune"), played);
}

TEST_F(ClipFirstUseTest, LoadingASceneRendersOnlyTheClipsItPlays) {
    Write("scenes/A.json", R"({"objects": [
        {"id": "m", "name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "beep", "loop": true}}]},
        {"id": "w", "name": "Win Sound", "components": [
            {"type": "AudioSource", "fields": {"clip": "tune", "playOnAwake": false}}]}]})");
    std::vector<std::string> errors;
    ASSERT_TRUE(Audio::CheckClips(errors));
    // Taken after the check and before the load, so the difference is what loading and two steps
    // caused.
    const int renders = AudioClips::RenderCount();
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("A", &error)) << error;
    Step(*world, 2);
    EXPECT_TRUE(AudioClips::IsRendered("beep"));
    EXPECT_FALSE(AudioClips::IsRendered("tune"));
    // One render, for the music that plays on waking; the win sound stays a recipe until something
    // asks for it.
    EXPECT_EQ(AudioClips::RenderCount(), renders + 1);

    // Asking a clip for its length renders it, as a one-shot at a point does to time itself.
    AudioSource* at = AudioSource::PlayClipAtPoint("tune", {1, 2, 3});
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(AudioClips::IsRendered("tune"));
    EXPECT_EQ(AudioClips::Get("tune")->samples, RenderedNow("tune").samples);
}

}  // namespace
