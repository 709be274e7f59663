/*
 * Checks how AudioSource turns clips, volumes, positions and object lifetimes into voices on the
 * audio backend, with the silent recorder in place of a sound device. A test makes sources in the
 * fixture's world, steps the game clock and reads the recorder: plays() lists the starts with the
 * values they began with, while Voice() gives the current state of a live voice and null once it
 * has ended. A start is recorded at once, but later changes to volume, position or looping are
 * read after a further step. Clips and scenes are files written to a temporary folder, so a test
 * can also supply broken ones.
 */
#include "AudioTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/SceneLoader.h"

#include <cmath>

using namespace eng;
using testsupport::Step;

namespace {

// The two clips differ in name and length, so a test can tell the main clip from a one-shot both
// in the records and by when they end.
class AudioSourceTest : public testsupport::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Tone("beep", 0.5);
        Tone("blip", 0.2);
    }
    // Adding the component starts no sound, since the clip is filled in afterwards; tests call
    // Play themselves and can count on theirs being the first record.
    AudioSource* Source(const std::string& clip, bool loop = false, const std::string& name = "speaker") {
        GameObject* go = world->CreateGameObject(name);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    // With nothing recorded this fails the test but still returns an empty record, so the caller
    // can go on without reading past an empty list. Callers that need a voice later copy its id,
    // because the next play becomes the last one.
    const AudioPlayRecord& LastPlay() {
        EXPECT_FALSE(Rec().plays().empty());
        static AudioPlayRecord none;
        return Rec().plays().empty() ? none : Rec().plays().back();
    }
};

TEST_F(AudioSourceTest, VolumeIsMasterTimesGroupTimesSourceForEveryWayOfPlaying) {
    enum Via { Play, OneShot, AtPoint };
    struct Case {
        const char* what;
        float master, effects, music;
        AudioGroup group;
        float volume, scale;
        bool sourceMute, globalMute;
        Via via;
        float expected;
    };
    // The unused group's volume is set apart in the group rows so that a mix-up shows. Master 0.5
    // x effects 0.8 x source 0.5 gives 0.2, where the music volume of 0.1 would give 0.025. The
    // scaled one-shot is 0.5 x 1 x 0.8 x 0.5 = 0.2.
    const Case cases[] = {
        {"all full", 1, 1, 1, AudioGroup::Effects, 1, 1, false, false, Play, 1},
        {"source volume", 1, 1, 1, AudioGroup::Effects, 0.4f, 1, false, false, Play, 0.4f},
        {"master x effects x source", 0.5f, 0.8f, 0.1f, AudioGroup::Effects, 0.5f, 1, false, false, Play, 0.2f},
        {"music group uses the music volume", 0.5f, 0.1f, 0.6f, AudioGroup::Music, 1, 1, false, false, Play, 0.3f},
        {"one-shot scale", 0.5f, 1, 1, AudioGroup::Effects, 0.8f, 0.5f, false, false, OneShot, 0.2f},
        {"one-shot in the music group", 1, 0.2f, 0.5f, AudioGroup::Music, 1, 1, false, false, OneShot, 0.5f},
        {"source mute", 1, 1, 1, AudioGroup::Effects, 1, 1, true, false, Play, 0},
        {"global mute", 1, 1, 1, AudioGroup::Effects, 1, 1, false, true, OneShot, 0},
        {"volume above 1 is clamped", 1, 1, 1, AudioGroup::Effects, 3, 1, false, false, Play, 1},
        {"play at a point", 0.5f, 0.5f, 1, AudioGroup::Effects, 0.8f, 1, false, false, AtPoint, 0.2f},
        {"play at a point, muted", 0.5f, 0.5f, 1, AudioGroup::Effects, 0.8f, 1, false, true, AtPoint, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mixer settings come before the sound starts, because the record holds the volume at
        // the moment of starting.
        Audio::SetMasterVolume(c.master);
        Audio::SetEffectsVolume(c.effects);
        Audio::SetMusicVolume(c.music);
        Audio::SetMute(c.globalMute);
        // Sources from earlier rows stay in the world, so the records are cleared to let the count
        // below cover this row alone.
        Rec().Clear();
        if (c.via == AtPoint) {
            // Takes neither group nor scale from the row. It plays in the effects group: 0.5 x 0.5
            // x 0.8 = 0.2, where the music volume of 1 would give 0.4.
            ASSERT_NE(AudioSource::PlayClipAtPoint("blip", Vec3(1, 2, 3), c.volume), nullptr);
        } else {
            AudioSource* s = Source(c.via == Play ? "beep" : "");
            s->volume = c.volume;
            s->group = c.group;
            s->mute = c.sourceMute;
            if (c.via == Play)
                s->Play();
            else
                s->PlayOneShot("blip", c.scale);
        }
        ASSERT_EQ(Rec().plays().size(), 1u);
        EXPECT_EQ(LastPlay().clip, c.via == Play ? "beep" : "blip");
        EXPECT_NEAR(LastPlay().volume, c.expected, 1e-5f);
    }
}

TEST_F(AudioSourceTest, VolumeAndMuteChangesReachSoundsAlreadyPlaying) {
    AudioSource* s = Source("beep", true);
    s->volume = 0.8f;
    s->Play();
    const VoiceId v = LastPlay().voice;
    // Gives -1 for a voice that has ended, so a lost voice cannot pass for a muted one at gain 0.
    auto gain = [&] { return Rec().Voice(v) ? Rec().Voice(v)->gain : -1.0f; };
    Step(*world, 1);
    EXPECT_NEAR(gain(), 0.8f, 1e-6f);
    Audio::SetMasterVolume(0.5f);
    Step(*world, 1);
    // 0.8 x 0.5 = 0.4; halving the effects volume next brings it to 0.2.
    EXPECT_NEAR(gain(), 0.4f, 1e-6f);
    Audio::SetMusicVolume(0);  // another group: no effect on an effects source
    Audio::SetEffectsVolume(0.5f);
    Step(*world, 1);
    EXPECT_NEAR(gain(), 0.2f, 1e-6f);
    Audio::SetMute(true);
    Step(*world, 1);
    EXPECT_EQ(gain(), 0.0f);
    EXPECT_TRUE(s->isPlaying()) << "mute silences, it does not stop";
    Audio::SetMute(false);
    s->mute = true;
    Step(*world, 1);
    EXPECT_EQ(gain(), 0.0f);
    s->mute = false;
    Step(*world, 1);
    EXPECT_NEAR(gain(), 0.2f, 1e-6f);
    EXPECT_EQ(Rec().plays().size(), 1u) << "changes update the voice, they do not restart it";
}

TEST_F(AudioSourceTest, NonLoopingClipPlaysForItsLengthOfGameTimeOverPitch) {
    struct Case {
        float timeScale, pitch;
        double gameSeconds;  // when the 0.5 s clip is over
    };
    // The expected game time is 0.5 / pitch whatever the time scale. Real time is that divided by
    // the scale: at scale 0.5 the clip takes 0.5 s of game time but 1 s of real time.
    const Case cases[] = {{1, 1, 0.5}, {0.5f, 1, 0.5}, {1, 2, 0.25}, {1, 0.5f, 1.0}, {2, 1, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "timeScale " << c.timeScale << " pitch " << c.pitch);
        Time::SetTimeScale(c.timeScale);
        Rec().Clear();
        AudioSource* s = Source("beep");
        s->pitch = c.pitch;
        // Earlier rows have already moved the clocks, so the times are measured from here.
        const double start = Time::time();
        const double realStart = Time::unscaledTime();
        s->Play();
        const VoiceId v = LastPlay().voice;
        // StepUntil may overshoot by one frame, which at time scale 2 is about 0.033 s of game
        // time, so a margin of 0.05 s still lands before the end.
        StepUntil(start + c.gameSeconds - 0.05);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NE(Rec().Voice(v), nullptr);
        StepUntil(start + c.gameSeconds + 0.02);
        EXPECT_FALSE(s->isPlaying());
        // isPlaying already turned false by the clock; one more step lets the audio system let go
        // of the backend voice.
        Step(*world, 1);
        EXPECT_EQ(Rec().Voice(v), nullptr) << "the backend voice is released";
        EXPECT_NEAR(Time::unscaledTime() - realStart, c.gameSeconds / c.timeScale, 0.1) << "counted in game time";
    }
    // The time scale is global, so it is put back for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, LoopingClipKeepsPlayingUntilStoppedOrLoopIsSwitchedOff) {
    AudioSource* s = Source("blip", true);
    s->Play();
    const VoiceId v = LastPlay().voice;
    StepUntil(3.0);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_NE(Rec().Voice(v), nullptr);
    EXPECT_TRUE(Rec().Voice(v)->loop);
    // Switched off mid-loop, the clip finishes its current round (0.2 s long) and ends.
    StepUntil(3.05);
    // Rounds begin at multiples of 0.2 s, so this falls in the one from 3.0 to 3.2 and the sound
    // must be over by 3.3.
    s->loop = false;
    Step(*world, 1);
    EXPECT_FALSE(Rec().Voice(v)->loop);
    StepUntil(3.3);
    EXPECT_FALSE(s->isPlaying());
    // Looping is left to the one voice; rounds are not new starts.
    EXPECT_EQ(Rec().plays().size(), 1u);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipFromItsBeginning) {
    AudioSource* s = Source("beep");
    s->Play();
    const VoiceId first = LastPlay().voice;
    StepUntil(0.3);
    s->Play();
    ASSERT_EQ(Rec().plays().size(), 2u);
    // The second run starts at about 0.3 and so ends near 0.8. The checks at 0.6 and 0.85 lie on
    // either side of that, and the first run would have ended at 0.5.
    EXPECT_NEAR(LastPlay().time, 0.3, 0.02);
    EXPECT_EQ(Rec().Voice(first), nullptr) << "the first run was stopped";
    EXPECT_EQ(Rec().liveVoices(), 1u);
    StepUntil(0.6);  // past the first run's end
    EXPECT_TRUE(s->isPlaying());
    StepUntil(0.85);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsStackBesidePlayAndStopEndsThemAll) {
    AudioSource* s = Source("beep", true);
    s->Play();
    s->PlayOneShot("blip");
    s->PlayOneShot("blip", 0.5f);
    EXPECT_EQ(Rec().liveVoices(), 3u);
    s->Play();  // restarts only the main clip
    EXPECT_EQ(Rec().liveVoices(), 3u);
    // One start, two one-shots and one restart make four records, while the replaced main voice
    // keeps the live count at three.
    EXPECT_EQ(Rec().plays().size(), 4u);
    s->Stop();
    EXPECT_EQ(Rec().liveVoices(), 0u);
    EXPECT_FALSE(s->isPlaying());

    // Play is not called on this source, so the one-shot alone accounts for isPlaying.
    AudioSource* quiet = Source("");
    quiet->PlayOneShot("blip");
    EXPECT_TRUE(quiet->isPlaying()) << "a one-shot counts as playing";
    StepUntil(Time::time() + 0.25);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceStopsIt) {
    enum How { DisableComponent, DeactivateObject, DeactivateParent, DestroyComponent, DestroyObject, DestroyParent };
    for (How how :
         {DisableComponent, DeactivateObject, DeactivateParent, DestroyComponent, DestroyObject, DestroyParent}) {
        SCOPED_TRACE(static_cast<int>(how));
        GameObject* parent = world->CreateGameObject("parent");
        GameObject* go = world->CreateGameObject("child", parent->transform());
        auto* s = go->AddComponent<AudioSource>();
        s->clip = "beep";
        s->loop = true;
        s->Play();
        s->PlayOneShot("blip");
        // Records from earlier rounds are still in the list, so both voices are counted from its
        // end: Play came second to last, the one-shot last.
        const VoiceId main = Rec().plays()[Rec().plays().size() - 2].voice, shot = LastPlay().voice;
        Step(*world, 1);
        ASSERT_NE(Rec().Voice(main), nullptr);
        // Refs read as empty once their object is destroyed; the raw pointers must not be used
        // after the step in the destroying cases.
        Ref<AudioSource> ref = s;
        Ref<GameObject> parentRef = parent;
        switch (how) {
            case DisableComponent: s->SetEnabled(false); break;
            case DeactivateObject: go->SetActive(false); break;
            case DeactivateParent: parent->SetActive(false); break;
            case DestroyComponent: Destroy(s); break;
            case DestroyObject: Destroy(go); break;
            case DestroyParent: Destroy(parent); break;
        }
        // Destroy only requests removal, so a step is needed before its effect can be checked.
        Step(*world, 1);
        EXPECT_EQ(Rec().Voice(main), nullptr);
        EXPECT_EQ(Rec().Voice(shot), nullptr);
        // In the disabling and deactivating cases the component lives on and has to report that it
        // stopped.
        if (ref) {
            EXPECT_FALSE(ref->isPlaying());
        }
        // Clears this round's objects, except where the parent is already gone or on its way out,
        // so the final voice count is not held up by leftovers.
        if (parentRef && !parentRef->DestroyRequested()) Destroy(parentRef.Get());
        Step(*world, 1);
    }
    // The system's own list must be empty too, not just the backend's.
    EXPECT_EQ(world->GetSystem<AudioSystem>().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, PositionalSoundFollowsItsObjectAndTheListenerFollowsItsCamera) {
    GameObject* cam = world->CreateGameObject("camera");
    cam->transform()->SetPosition(Vec3(0, 2, -5));
    // A turned camera makes the rotation check below differ from a listener left at its default.
    cam->transform()->SetEulerAngles(Vec3(0, 90, 0));
    auto* ears = cam->AddComponent<AudioListener>();

    AudioSource* s3 = Source("beep", true, "engine");
    s3->spatialBlend = 1;
    s3->minDistance = 2;
    s3->maxDistance = 40;
    s3->transform()->SetPosition(Vec3(1, 0, 0));
    s3->Play();
    const VoiceId v3 = LastPlay().voice;
    EXPECT_EQ(LastPlay().position, Vec3(1, 0, 0));
    EXPECT_EQ(LastPlay().spatialBlend, 1.0f);

    // The blend is left at its default, which has to mean plain 2D sound.
    AudioSource* s2 = Source("beep", true, "radio");
    s2->Play();
    EXPECT_EQ(LastPlay().spatialBlend, 0.0f);

    // Moved after the sound began, so the new position can reach the voice only through the
    // per-frame update.
    s3->transform()->SetPosition(Vec3(5, 1, 3));
    Step(*world, 1);
    ASSERT_NE(Rec().Voice(v3), nullptr);
    EXPECT_EQ(Rec().Voice(v3)->position, Vec3(5, 1, 3));
    EXPECT_EQ(Rec().Voice(v3)->minDistance, 2.0f);
    EXPECT_EQ(Rec().Voice(v3)->maxDistance, 40.0f);
    EXPECT_EQ(Rec().listenerPosition(), Vec3(0, 2, -5));
    EXPECT_NEAR(math::Angle(Rec().listenerRotation(), math::Euler(Vec3(0, 90, 0))), 0.0f, 0.01f);

    ears->SetEnabled(false);
    Step(*world, 1);
    EXPECT_EQ(Rec().listenerPosition(), Vec3(0)) << "no listener: the origin";
}

TEST_F(AudioSourceTest, PlayClipAtPointSpawnsAPlayerThatRemovesItselfWhenDone) {
    Audio::SetEffectsVolume(0.5f);
    AudioSource* s = AudioSource::PlayClipAtPoint("blip", Vec3(4, 0, -2), 0.6f);
    ASSERT_NE(s, nullptr);
    // The player destroys itself, taking s with it, so its end is watched through a Ref and s is
    // not touched after that.
    Ref<GameObject> player = s->gameObject();
    EXPECT_EQ(LastPlay().clip, "blip");
    EXPECT_EQ(LastPlay().position, Vec3(4, 0, -2));
    EXPECT_EQ(LastPlay().spatialBlend, 1.0f);
    // Source volume 0.6 x effects volume 0.5 = 0.3.
    EXPECT_NEAR(LastPlay().volume, 0.3f, 1e-6f);
    const VoiceId v = LastPlay().voice;
    StepUntil(0.15);
    EXPECT_TRUE(player);
    EXPECT_TRUE(s->isPlaying());
    StepUntil(0.25);
    // The 0.2 s clip is over by 0.25; the further step lets the requested destruction happen.
    Step(*world, 1);
    EXPECT_FALSE(player) << "the temporary object is gone once the clip is over";
    EXPECT_EQ(Rec().Voice(v), nullptr);
    EXPECT_EQ(AudioSource::PlayClipAtPoint("", Vec3(0)), nullptr);
}

TEST_F(AudioSourceTest, MissingOrBrokenClipLogsOnceNamingTheFileAndStaysSilent) {
    // Valid JSON, but the layer has no duration, which is what the error has to mention.
    Write("audio/broken.json", R"({"layers": [{"wave": "sine", "freq": 440}]})");
    LogCapture log;
    AudioSource* missing = Source("nope");
    missing->Play();
    missing->Play();
    missing->PlayOneShot("nope");
    EXPECT_EQ(AudioSource::PlayClipAtPoint("nope", Vec3(0)), nullptr);
    // Four attempts through three different calls must share a single log line.
    EXPECT_EQ(log.Count("nope.json"), 1) << testing::PrintToString(log.Lines());
    EXPECT_FALSE(missing->isPlaying());

    AudioSource* broken = Source("broken");
    broken->Play();
    broken->Play();
    EXPECT_EQ(log.Count((dir.path() / "audio" / "broken.json").string()), 1) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("duration"));
    EXPECT_FALSE(broken->isPlaying());
    EXPECT_TRUE(Rec().plays().empty());
    // A failed play at a point must not leave its temporary object behind.
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
    Step(*world, 3);
}

TEST_F(AudioSourceTest, SceneSourcesPlayOnAwakeWhenTheirObjectWakes) {
    // None of these may sound on loading: one object is inactive, one has playOnAwake off, one has
    // a null clip and the last is only a listener.
    Write("scenes/A.json", R"({"objects": [
        {"id": "r", "name": "Radio", "active": false, "components": [
            {"type": "AudioSource", "fields": {"clip": "beep", "loop": true, "volume": 0.5, "group": "music",
                                               "spatialBlend": 0.25, "pitch": 1.5, "minDistance": 3, "maxDistance": 30}}]},
        {"id": "q", "name": "Quiet", "components": [
            {"type": "AudioSource", "fields": {"clip": "beep", "playOnAwake": false}}]},
        {"id": "n", "name": "Nothing", "components": [{"type": "AudioSource", "fields": {"clip": null}}]},
        {"id": "c", "name": "Camera", "components": [{"type": "AudioListener"}]}]})");
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("A", &error)) << error;
    EXPECT_TRUE(Rec().plays().empty());
    // Set after loading but before the radio wakes, so its start volume is 0.5 x 0.5 = 0.25.
    Audio::SetMusicVolume(0.5f);
    GameObject* radio = nullptr;
    // Walks the world's own list, which includes the object that is still inactive.
    for (auto& go : world->objects())
        if (go->name == "Radio") radio = go.get();
    ASSERT_NE(radio, nullptr);
    radio->SetActive(true);
    ASSERT_EQ(Rec().plays().size(), 1u);
    EXPECT_EQ(LastPlay().clip, "beep");
    EXPECT_NEAR(LastPlay().volume, 0.25f, 1e-6f);
    EXPECT_TRUE(LastPlay().loop);
    EXPECT_EQ(LastPlay().spatialBlend, 0.25f);
    EXPECT_EQ(LastPlay().pitch, 1.5f);
    radio->SetActive(false);
    EXPECT_EQ(Rec().liveVoices(), 0u);
    radio->SetActive(true);
    EXPECT_EQ(Rec().plays().size(), 2u) << "plays again each time it wakes";

    // Replaces the scene file with one whose group name is unknown; loading must fail and the
    // error must name the two accepted values.
    Write("scenes/A.json", R"({"objects": [{"id": "r", "name": "Radio", "components": [
        {"type": "AudioSource", "fields": {"clip": "beep", "group": "loud"}}]}]})");
    EXPECT_FALSE(SceneManager::LoadSceneNow("A", &error));
    EXPECT_NE(error.find("\"effects\" or \"music\""), std::string::npos) << error;
}

TEST_F(AudioSourceTest, ASceneNamingAMissingOrBrokenClipIsRefusedLikeABrokenSceneFile) {
    Write("audio/broken.json", R"({"layers": [{"wave": "sine", "freq": 440}]})");
    // 100000 nested arrays: the loader has to refuse by depth instead of following the nesting
    // down.
    Write("audio/deep.json", std::string(100000, '[') + std::string(100000, ']'));
    struct Case {
        const char* clip;
        std::string error;
    };
    for (const Case& c : {Case{"broken", (dir.path() / "audio" / "broken.json").string()},
                          Case{"nope", "audio clip 'nope': no file"}, Case{"deep", "nested more than"}}) {
        SCOPED_TRACE(c.clip);
        // The clip name is spliced between two raw strings; the first ends inside the opening
        // quote of the clip field and the second begins with its closing quote.
        Write("scenes/A.json", std::string(R"({"objects": [{"id": "r", "name": "Radio", "components": [
            {"type": "AudioSource", "fields": {"clip": ")") +
                                   c.clip + R"("}}]}]})");
        std::string error;
        EXPECT_FALSE(SceneManager::LoadSceneNow("A", &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Whatever is wrong with the clip, the message also has to say which object and field
        // named it.
        EXPECT_NE(error.find("object 'r' field 'clip'"), std::string::npos) << error;
    }
}

TEST_F(AudioSourceTest, SpawnedCopyOfASourcePlaysOnItsOwn) {
    AudioSource* s = Source("beep", true);
    s->Play();
    // The original is playing when it is copied, yet the copy makes its own start: a second record
    // and a voice that outlives Stop on the original.
    GameObject* copy = Instantiate(s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clip.name(), "beep");
    EXPECT_TRUE(c->isPlaying()) << "woke with playOnAwake";
    EXPECT_EQ(Rec().plays().size(), 2u);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(c->isPlaying());
    EXPECT_EQ(Rec().liveVoices(), 1u);
}

TEST_F(AudioSourceTest, LoopingMusicCarriesOnWhenTheBackendIsReplaced) {
    AudioSource* s = Source("beep", true);
    s->group = AudioGroup::Music;
    s->Play();
    // Past the first 0.5 s round, so the sound is well into its loop when the backend goes.
    StepUntil(0.7);
    Audio::Shutdown();  // a fresh recorder takes over
    ASSERT_TRUE(Rec().plays().empty());
    // Nobody calls Play again: the step alone has to start the loop on the new recorder. Rec()
    // looks up the current backend at each call, so it already reads the new one.
    Step(*world, 1);
    ASSERT_EQ(Rec().plays().size(), 1u);
    EXPECT_EQ(LastPlay().clip, "beep");
    EXPECT_TRUE(LastPlay().loop);
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
