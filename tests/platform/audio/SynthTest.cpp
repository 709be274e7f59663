/*
 * Checks that JSON sound recipes and WAV files turn into the right samples, and that faulty ones
 * are reported. The first tests build an AudioClip straight from recipe text and measure it by
 * length, peak, zero crossings and energy, so no stored reference audio is needed. The
 * ClipFileTest cases go through files instead: they write into an audio folder, then call
 * Audio::CheckClips and AudioClips::Get, which also brings in error lists and logging. The last
 * test runs the same calls on the shipped content directory, with a reset on both sides because
 * the clip directory is static state.
 */
#include "AudioTestSupport.h"
#include "platform/audio/Synth.h"
#include "platform/audio/Wav.h"

#include <cmath>
#include <cstdint>

using namespace eng;

namespace {

// A failed build is recorded with the synthesiser's error text but does not stop the test, so the
// caller still gets a clip, whatever state it is in. The text must be valid JSON, as parse throws
// otherwise.
AudioClip Synth(const std::string& text) {
    AudioClip c;
    std::string error;
    EXPECT_TRUE(SynthesiseClip(nlohmann::json::parse(text), "test.json", c, error)) << error;
    return c;
}

// Sign changes per second over [from, to) seconds.
double CrossingsPerSecond(const AudioClip& c, double from, double to) {
    // The divisor is the requested window, not the part the clip covers, so a window running past
    // the end gives too low a rate. Zero counts as positive here.
    const size_t a = static_cast<size_t>(from * c.sampleRate), b = static_cast<size_t>(to * c.sampleRate);
    int n = 0;
    for (size_t i = a + 1; i < b && i < c.samples.size(); ++i)
        if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) ++n;
    return n / (to - from);
}

// Energy of the sample-to-sample change over the energy of the signal: high for bright sounds.
double Roughness(const AudioClip& c) {
    // Slow waves have nearly equal neighbours, so the ratio falls towards 0. Independent zero-mean
    // noise comes out near 2, since the difference of two such samples has twice the energy of
    // one.
    double d = 0, e = 0;
    for (size_t i = 1; i < c.samples.size(); ++i) {
        d += std::pow(c.samples[i] - c.samples[i - 1], 2);
        e += std::pow(c.samples[i], 2);
    }
    // A silent clip has no energy to divide by and reports 0.
    return e > 0 ? d / e : 0;
}

// Largest absolute sample in [from, to) seconds. The window is cut off at the clip's end, and one
// that holds no samples gives 0.
float PeakIn(const AudioClip& c, double from, double to) {
    float p = 0;
    for (size_t i = static_cast<size_t>(from * c.sampleRate);
         i < static_cast<size_t>(to * c.sampleRate) && i < c.samples.size(); ++i)
        p = std::max(p, std::fabs(c.samples[i]));
    return p;
}

TEST(SynthTest, RecipesHaveTheLengthRateAndPeakTheySay) {
    struct Case {
        const char* recipe;
        int rate;
        double seconds;
        float peak;
    };
    // Length is the end of the latest layer: noise starting at 0.1 for 0.3 s gives 0.4, outlasting
    // the 0.2 s saw. Four notes at step 0.1 start the last one at 0.3, and its 0.15 s ends at
    // 0.45. Trailing rests add nothing, while an explicit "length" both extends (1.0) and cuts
    // (0.05). The last case has volume 0.01 yet must still reach 0.7, so the peak is set on the
    // finished mix.
    const Case cases[] = {
        {R"({"layers": [{"wave": "sine", "freq": 440, "duration": 0.25}]})", 22050, 0.25, 0.9f},
        {R"({"peak": 0.5, "sampleRate": 44100, "layers": [{"wave": "square", "freq": 300, "duration": 0.1}]})", 44100,
         0.1, 0.5f},
        {R"({"peak": 0.3, "layers": [{"wave": "saw", "freq": 200, "duration": 0.2},
                                     {"wave": "noise", "start": 0.1, "duration": 0.3}]})",
         22050, 0.4, 0.3f},
        {R"({"layers": [{"wave": "triangle", "notes": ["C5", "E5", "G5", "C6"], "step": 0.1, "duration": 0.15}]})",
         22050, 0.45, 0.9f},
        {R"({"layers": [{"wave": "sine", "notes": ["A4", "-", "-"], "step": 0.2}]})", 22050, 0.2, 0.9f},
        {R"({"length": 1.0, "layers": [{"wave": "sine", "notes": ["A4", "-", "-"], "step": 0.2}]})", 22050, 1.0, 0.9f},
        {R"({"length": 0.05, "peak": 1, "layers": [{"wave": "noise", "freq": [900, 50], "sweep": "exp", "duration": 0.5}]})",
         22050, 0.05, 1.0f},
        {R"({"peak": 0.7, "sampleRate": 8000, "layers": [{"wave": "sine", "freq": 100, "duration": 2, "volume": 0.01}]})",
         8000, 2.0, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        AudioClip clip = Synth(c.recipe);
        EXPECT_EQ(clip.sampleRate, c.rate);
        // One and a half samples of slack allows for rounding the length to whole samples.
        EXPECT_NEAR(clip.length(), c.seconds, 1.5 / c.rate);
        EXPECT_NEAR(clip.Peak(), c.peak, 1e-5f) << "the loudest sample is the recipe's peak";
    }
}

TEST(SynthTest, WavesSweepsAndEnvelopesShapeTheSound) {
    for (const char* wave : {"sine", "square", "saw", "triangle"}) {
        SCOPED_TRACE(wave);
        // Zero attack and release keep the envelope from fading the ends of the wave.
        AudioClip c = Synth(std::string(R"({"sampleRate": 44100, "layers": [{"wave": ")") + wave +
                            R"(", "freq": 200, "duration": 1, "attack": 0, "release": 0}]})");
        EXPECT_NEAR(CrossingsPerSecond(c, 0.0, 1.0), 400, 8) << "two zero crossings per cycle";
    }
    AudioClip duty = Synth(
        R"({"layers": [{"wave": "square", "freq": 100, "duty": 0.25, "duration": 1, "attack": 0, "release": 0}]})");
    // With duty 0.25 the square is above zero for a quarter of each cycle, so counting positive
    // samples measures the duty directly.
    size_t high = 0;
    for (float s : duty.samples) high += s > 0 ? 1 : 0;
    EXPECT_NEAR(static_cast<double>(high) / duty.samples.size(), 0.25, 0.01);

    AudioClip sweep =
        Synth(R"({"sampleRate": 44100, "layers": [{"wave": "sine", "freq": [200, 800], "duration": 1}]})");
    // A linear sweep from 200 to 800 Hz passes 230 Hz at 0.05 s and 770 Hz at 0.95 s, the middles
    // of the two windows. In a 0.1 s window one crossing is worth 10 per second, so the tolerance
    // of 15 forgives one stray crossing.
    EXPECT_NEAR(CrossingsPerSecond(sweep, 0.0, 0.1), 2 * 230, 15);
    EXPECT_NEAR(CrossingsPerSecond(sweep, 0.9, 1.0), 2 * 770, 15);
    AudioClip expSweep = Synth(
        R"({"sampleRate": 44100, "layers": [{"wave": "sine", "freq": [200, 800], "sweep": "exp", "duration": 1}]})");
    // sqrt(200 * 800) is 400 Hz. A linear sweep would be at 500 Hz here and miss by 200 crossings
    // per second.
    EXPECT_NEAR(CrossingsPerSecond(expSweep, 0.45, 0.55), 2 * 400, 15) << "half-way is the geometric mean";

    AudioClip env = Synth(R"({"layers": [{"wave": "sine", "freq": 400, "duration": 1, "attack": 0.2, "decay": 0.2,
                                          "sustain": 0.5, "release": 0.2}]})");
    // The attack ends at 0.2 s, so this window straddles the loudest point. The other levels are
    // taken relative to it, because the recipe's peak scales the whole clip. Decay ends at 0.4 and
    // release starts at 0.8, which leaves 0.45 to 0.75 inside the sustain.
    const float top = PeakIn(env, 0.15, 0.25);
    EXPECT_LT(PeakIn(env, 0.0, 0.02), 0.15f * top);
    EXPECT_NEAR(PeakIn(env, 0.45, 0.75), 0.5f * top, 0.03f * top) << "sustain level";
    EXPECT_LT(PeakIn(env, 0.99, 1.0), 0.05f * top) << "released to silence";

    AudioClip dull = Synth(R"({"layers": [{"wave": "noise", "duration": 1, "lowpass": 200}]})");
    AudioClip bright = Synth(R"({"layers": [{"wave": "noise", "duration": 1}]})");
    EXPECT_LT(Roughness(dull), 0.1 * Roughness(bright)) << "the lowpass takes the highs out";
}

TEST(SynthTest, NoiseIsRepeatableAndFollowsTheSeed) {
    // The opening brace is left off so that a "seed" key can be put in front of the layers.
    const std::string base = R"("layers": [{"wave": "noise", "duration": 0.2}]})";
    EXPECT_EQ(Synth("{" + base).samples, Synth("{" + base).samples);
    EXPECT_NE(Synth(R"({"seed": 9, )" + base).samples, Synth("{" + base).samples);
}

TEST(SynthTest, NoteNamesGiveEqualTemperedFrequencies) {
    // Sharps and flats of the same pitch must agree, as C#5 and Db5 do. Cb4 checks that the octave
    // number belongs to the letter: it lies a semitone below C4, not near the top of octave 4.
    const std::pair<const char*, float> cases[] = {{"A4", 440},       {"A5", 880},       {"A3", 220},
                                                   {"C4", 261.626f},  {"C#5", 554.365f}, {"Db5", 554.365f},
                                                   {"Eb3", 155.563f}, {"B0", 30.868f},   {"Cb4", 246.942f}};
    for (auto& [name, hz] : cases) EXPECT_NEAR(NoteFrequency(name), hz, 0.01f) << name;
    // A negative result is how a bad name is signalled, so callers must test for it before using
    // the frequency.
    for (const char* bad : {"", "A", "H4", "a4", "A#", "A10", "A4x", "#4"}) EXPECT_LT(NoteFrequency(bad), 0) << bad;
}

class ClipFileTest : public testsupport::AudioTest {};

TEST_F(ClipFileTest, MalformedRecipesAreReportedOnceWithTheFileAndTheFault) {
    struct Case {
        const char* name;
        const char* text;
        const char* fault;
    };
    // Each entry holds a single fault, because the test expects one error per file. Layers and
    // notes are numbered from 1 in the messages. In "too_long" neither number passes 30 alone;
    // start plus duration, 40 s, does.
    const Case cases[] = {
        {"not_json", R"({"layers": [)", "not valid JSON"},
        {"no_layers", R"({"peak": 0.5})", "needs \"layers\""},
        {"top_key", R"({"volume": 1, "layers": [{"wave": "sine", "freq": 1, "duration": 1}]})", "unknown key 'volume'"},
        {"layer_key", R"({"layers": [{"wave": "sine", "freq": 1, "duration": 1, "pitch": 2}]})",
         "layer 1: unknown key 'pitch'"},
        {"wave",
         R"({"layers": [{"wave": "sine", "freq": 1, "duration": 1}, {"wave": "sawtooth", "freq": 1, "duration": 1}]})",
         "layer 2: unknown wave 'sawtooth'"},
        {"no_duration", R"({"layers": [{"wave": "sine", "freq": 440}]})", "needs 'duration'"},
        {"no_freq", R"({"layers": [{"wave": "square", "duration": 1}]})", "needs 'freq'"},
        {"neg_duration", R"({"layers": [{"wave": "sine", "freq": 440, "duration": -1}]})", "'duration' is -1"},
        {"text_freq", R"({"layers": [{"wave": "sine", "freq": "high", "duration": 1}]})",
         "'freq' must be a number or [from, to]"},
        {"zero_freq", R"({"layers": [{"wave": "sine", "freq": [440, 0], "duration": 1}]})", "'freq' is 0"},
        {"bad_note", R"({"layers": [{"wave": "sine", "notes": ["A4", "H4"], "step": 0.1}]})", "note 2 'H4'"},
        {"no_step", R"({"layers": [{"wave": "sine", "notes": ["A4"]}]})", "needs 'step'"},
        {"both", R"({"layers": [{"wave": "sine", "freq": 3, "notes": ["A4"], "step": 0.1}]})",
         "either 'freq' or 'notes'"},
        {"too_long", R"({"layers": [{"wave": "sine", "freq": 3, "start": 20, "duration": 20}]})", "at most 30 s"},
        {"peak", R"({"peak": 2, "layers": [{"wave": "sine", "freq": 3, "duration": 1}]})", "'peak' is 2"},
        {"all_rests", R"({"layers": [{"wave": "sine", "notes": ["-"], "step": 0.1}]})", "every note is a rest"},
        {"bad_wav", "RIFF1234WAVE", "no format chunk"},
    };
    for (const Case& c : cases)
        Write("audio/" + std::string(c.name) + (std::string(c.name) == "bad_wav" ? ".wav" : ".json"), c.text);
    // A sound clip among the faulty ones shows that they do not stop it from loading and that it
    // adds no error.
    Tone("good", 0.1);

    // Capture has to begin before the first check, since a fault is logged only when its clip is
    // first loaded.
    LogCapture log;
    std::vector<std::string> errors;
    EXPECT_FALSE(Audio::CheckClips(errors));
    ASSERT_EQ(errors.size(), std::size(cases)) << testing::PrintToString(errors);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file =
            (dir.path() / "audio" / (std::string(c.name) + (std::string(c.name) == "bad_wav" ? ".wav" : ".json")))
                .string();
        int found = 0;
        // Matching the full path at the start of the message ties each error to its own file, and
        // the count catches duplicates.
        for (auto& e : errors)
            if (e.rfind(file + ": ", 0) == 0) {
                ++found;
                EXPECT_NE(e.find(c.fault), std::string::npos) << e;
            }
        EXPECT_EQ(found, 1);
        EXPECT_EQ(log.Count(file), 1) << "logged once, when first loaded";
        EXPECT_EQ(AudioClips::Get(c.name), nullptr);
    }
    EXPECT_NE(AudioClips::Get("good"), nullptr);
    errors.clear();
    EXPECT_FALSE(Audio::CheckClips(errors));
    EXPECT_EQ(errors.size(), std::size(cases)) << "a second check still reports";
    // By now this clip has been through two checks and a Get, so the failure must be remembered
    // rather than logged on each request.
    EXPECT_EQ(log.Count("not_json.json"), 1) << "but logs nothing more";
}

TEST_F(ClipFileTest, WavFilesLoadAndFoldToMono) {
    AudioClip tone = Synth(R"({"peak": 0.8, "layers": [{"wave": "sine", "freq": 330, "duration": 0.3}]})");
    std::string error;
    ASSERT_TRUE(WriteWav(dir.path() / "audio" / "tone.wav", tone, error)) << error;
    auto loaded = AudioClips::Get("tone");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name, "tone");
    EXPECT_EQ(loaded->sampleRate, tone.sampleRate);
    ASSERT_EQ(loaded->samples.size(), tone.samples.size());
    // A stride of 97 spot-checks the clip. The tolerance is one 16-bit step, the precision lost by
    // storing floats as integers.
    for (size_t i = 0; i < tone.samples.size(); i += 97) EXPECT_NEAR(loaded->samples[i], tone.samples[i], 1.0f / 32767);

    // 16-bit stereo: frames (0.5, -0.5) and (0.5, 0.5).
    std::string w = "RIFF";
    // Appends the low n bytes of v, lowest first, as WAV requires: put(11025, 4) gives 11 2b 00 00
    // in hex.
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The RIFF size counts what follows it: 36 bytes of headers plus 8 bytes of samples.
    put(36 + 8, 4);
    w += "WAVEfmt ";
    // Two channels of two bytes make 4 bytes per frame, hence 11025 * 4 bytes per second.
    put(16, 4), put(1, 2), put(2, 2), put(11025, 4), put(11025 * 4, 4), put(4, 2), put(16, 2);
    w += "data";
    put(8, 4);
    put(16384, 2), put(static_cast<uint16_t>(-16384), 2), put(16384, 2), put(16384, 2);
    Write("audio/stereo.wav", w);
    auto st = AudioClips::Get("stereo");
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->sampleRate, 11025);
    // Two frames must give two samples, not four. Averaging gives 0 and 0.5; taking the left
    // channel alone would give 0.5 first, and summing would give 1.0 second.
    ASSERT_EQ(st->samples.size(), 2u);
    EXPECT_NEAR(st->samples[0], 0.0f, 1e-6f);
    EXPECT_NEAR(st->samples[1], 0.5f, 1e-6f);
}

TEST(ShippedClipsTest, EveryShippedClipBuildsAndTheGamesSoundsAreThere) {
    Audio::ResetForTests();
    // The reset comes first so that no directory or clip from an earlier test is in play.
    Audio::SetClipDirectory(std::filesystem::path(STORMCAPE_CONTENT_DIR) / "audio");
    std::vector<std::string> errors;
    EXPECT_TRUE(Audio::CheckClips(errors)) << testing::PrintToString(errors);
    const auto names = AudioClips::Names();
    for (const char* needed : {"click", "coin", "explosion", "footstep", "hit", "laser", "punch", "victory", "whoosh",
                               "music_menu", "music_mission"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    // Walks whatever names the directory yields, so a newly added clip is held to these limits
    // without being listed here.
    for (const auto& n : names) {
        auto c = AudioClips::Get(n);
        ASSERT_NE(c, nullptr) << n;
        EXPECT_GT(c->length(), 0.02f) << n;
        EXPECT_GT(c->Peak(), 0.1f) << n;
        EXPECT_LE(c->Peak(), 1.0f) << n;
        if (n.rfind("music_", 0) != 0) {
            EXPECT_LT(c->length(), 2.0f) << n << ": effects are short";
        }
    }
    EXPECT_NEAR(AudioClips::Get("music_menu")->length(), 8.0f, 1e-4f);
    EXPECT_NEAR(AudioClips::Get("music_mission")->length(), 6.4f, 1e-4f);
    // Keeps the shipped directory from leaking into tests that run later in the same process.
    Audio::ResetForTests();
}

}  // namespace
