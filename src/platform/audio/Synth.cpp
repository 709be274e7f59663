/*
 * Turns a JSON recipe into samples in two stages. ReadSynthRecipe checks the values, flattens each
 * layer into timed segments and counts the samples they reach; RenderSynthRecipe adds the segments
 * into one buffer, fits it to the asked length and scales it to the peak. Rendering checks nothing
 * itself and relies on the ranges enforced by the reader. One noise generator runs through all
 * segments in order, so reordering layers can change the noise they get.
 */
#include "platform/audio/Synth.h"

#include <fmt/format.h>
#include "platform/core/JsonLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace eng {

// The checked recipe's parts: named (not file-local) because SynthRecipe, declared in the
// header, holds them.
namespace synth_detail {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One sounding stretch: a plain layer is one, a note layer one per note.
struct Segment {
    double start = 0, duration = 0;
    double f0 = 0, f1 = 0;  // Hz; 0 = white noise
};

struct Layer {
    Wave wave = Wave::Sine;
    bool expSweep = false;
    double volume = 1;
    double attack = 0.002, decay = 0, sustain = 1, release = 0.01;
    bool lowpass = false;
    // Cutoff in Hz at the start and end of each segment. It moves linearly even when the pitch
    // sweep is exponential.
    double lp0 = 0, lp1 = 0;
    double duty = 0.5;
    std::vector<Segment> segments;
};

}  // namespace synth_detail

namespace {

using Json = nlohmann::json;
using namespace synth_detail;

constexpr double kMaxSeconds = 30;
constexpr double kTwoPi = 6.283185307179586;

// Reads values with range checks; the first failure fills `error` and later reads are moot.
class Reader {
public:
    Reader(const std::string& file, std::string& error) : file_(file), error_(error) {}
    std::string where;

    bool Fail(const std::string& what) {
        error_ = file_ + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }
    bool Keys(const Json& obj, const std::set<std::string>& known) {
        for (auto& [k, v] : obj.items())
            if (!known.count(k)) return Fail("unknown key '" + k + "'");
        return true;
    }
    // lo is exclusive when openLo.
    bool Number(const Json& obj, const char* key, double lo, double hi, bool openLo, double& out) {
        // A missing key succeeds and leaves out as it was, so callers preload it with the default,
        // or with -1 to detect absence.
        if (!obj.contains(key)) return true;
        const Json& j = obj[key];
        if (!j.is_number()) return Fail(std::string("'") + key + "' must be a number, got " + json::Excerpt(j));
        return Check(key, j.get<double>(), lo, hi, openLo, out);
    }
    // A number, or [from, to].
    bool Range(const Json& obj, const char* key, double lo, double hi, double& a, double& b, bool& present) {
        present = obj.contains(key);
        if (!present) return true;
        const Json& j = obj[key];
        if (j.is_number()) {
            if (!Check(key, j.get<double>(), lo, hi, true, a)) return false;
            b = a;
            return true;
        }
        if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
            return Check(key, j[0].get<double>(), lo, hi, true, a) && Check(key, j[1].get<double>(), lo, hi, true, b);
        return Fail(std::string("'") + key + "' must be a number or [from, to], got " + json::Excerpt(j));
    }

private:
    bool Check(const char* key, double v, double lo, double hi, bool openLo, double& out) {
        if (!std::isfinite(v) || v > hi || (openLo ? v <= lo : v < lo))
            return Fail(fmt::format("'{}' is {}, expected {}{}, {}]", key, v, openLo ? "(" : "[", lo, hi));
        out = v;
        return true;
    }
    const std::string& file_;
    std::string& error_;
};

bool ReadLayer(const Json& j, Reader& r, Layer& out) {
    if (!j.is_object()) return r.Fail("must be an object, got " + json::Excerpt(j));
    if (!r.Keys(j, {"wave", "start", "duration", "freq", "sweep", "notes", "step", "volume", "attack", "decay",
                    "sustain", "release", "lowpass", "duty"}))
        return false;
    if (!j.contains("wave") || !j["wave"].is_string())
        return r.Fail("needs \"wave\": sine, square, saw, triangle or noise");
    const std::string wave = j["wave"].get<std::string>();
    static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                          {"square", Wave::Square},
                                                          {"saw", Wave::Saw},
                                                          {"triangle", Wave::Triangle},
                                                          {"noise", Wave::Noise}};
    bool known = false;
    for (auto& [n, w] : kWaves)
        if (wave == n) {
            out.wave = w;
            known = true;
        }
    if (!known) return r.Fail("unknown wave '" + wave + "' (expected sine, square, saw, triangle or noise)");

    if (j.contains("sweep")) {
        const Json& s = j["sweep"];
        if (!s.is_string() || (s != "linear" && s != "exp"))
            return r.Fail("'sweep' must be \"linear\" or \"exp\", got " + json::Excerpt(s));
        out.expSweep = s == "exp";
    }
    // Accepted durations and steps are above 0, so a remaining -1 can only mean that the key was
    // absent.
    double start = 0, duration = -1, step = -1;
    if (!r.Number(j, "start", 0, kMaxSeconds, false, start) ||
        !r.Number(j, "duration", 0, kMaxSeconds, true, duration) || !r.Number(j, "step", 0, kMaxSeconds, true, step) ||
        !r.Number(j, "volume", 0, 4, false, out.volume) || !r.Number(j, "attack", 0, kMaxSeconds, false, out.attack) ||
        !r.Number(j, "decay", 0, kMaxSeconds, false, out.decay) || !r.Number(j, "sustain", 0, 1, false, out.sustain) ||
        !r.Number(j, "release", 0, kMaxSeconds, false, out.release) || !r.Number(j, "duty", 0, 1, true, out.duty))
        return false;
    if (out.duty >= 1) return r.Fail("'duty' must be below 1");
    if (!r.Range(j, "lowpass", 0, 20000, out.lp0, out.lp1, out.lowpass)) return false;
    double f0 = 0, f1 = 0;
    bool hasFreq = false;
    if (!r.Range(j, "freq", 0, 20000, f0, f1, hasFreq)) return false;

    if (j.contains("notes")) {
        if (hasFreq) return r.Fail("give either 'freq' or 'notes', not both");
        const Json& notes = j["notes"];
        if (!notes.is_array() || notes.empty() || notes.size() > 512)
            return r.Fail("'notes' must be a list of 1..512 note names");
        if (step < 0) return r.Fail("'notes' needs 'step' (seconds from one note to the next)");
        if (duration < 0) duration = step;
        for (size_t i = 0; i < notes.size(); ++i) {
            if (!notes[i].is_string())
                return r.Fail("note " + std::to_string(i + 1) + " must be a name like \"A4\", got " +
                              json::Excerpt(notes[i]));
            const std::string name = notes[i].get<std::string>();
            // A rest adds no segment but still uses up its index, so later notes keep their time:
            // C5, -, E5 with step 0.12 start at 0 and 0.24. Rests at the end therefore do not
            // lengthen the clip; only "length" does.
            if (name == "-") continue;
            const double f = NoteFrequency(name);
            if (f <= 0)
                return r.Fail("note " + std::to_string(i + 1) + " '" + name +
                              "' is not a note name like \"A4\", \"C#5\" or \"Eb3\"");
            out.segments.push_back({start + static_cast<double>(i) * step, duration, f, f});
        }
    } else {
        if (step >= 0) return r.Fail("'step' only goes with 'notes'");
        if (duration < 0) return r.Fail("needs 'duration' (seconds)");
        if (!hasFreq && out.wave != Wave::Noise) return r.Fail("needs 'freq' (Hz, or [from, to]) or 'notes'");
        out.segments.push_back({start, duration, f0, f1});
    }
    // Each value alone stays within the limit, but their sum may not: start 20 with duration 15
    // ends at 35 s.
    for (auto& s : out.segments)
        if (s.start + s.duration > kMaxSeconds)
            return r.Fail(fmt::format("ends at {} s; clips are at most {} s long", s.start + s.duration, kMaxSeconds));
    return true;
}

// Small and self-contained so recipes sound the same whatever the game's Random is doing.
struct NoiseGen {
    // Must not be 0, or the shifts and xors would yield 0 forever. ReadSynthRecipe accepts no seed
    // below 1, and a nonzero state stays nonzero.
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Gain at t seconds into a segment: a rise to 1 over the attack, a fall to sustain over the decay,
// then a hold. With attack 0.1, decay 0.1 and sustain 0.5, t = 0.15 gives 0.75. A zero attack or
// decay skips its branch, so neither is divided by.
double Envelope(const Layer& l, double t, double duration) {
    double e;
    if (t < l.attack)
        e = t / l.attack;
    else if (t < l.attack + l.decay)
        e = 1.0 - (1.0 - l.sustain) * (t - l.attack) / l.decay;
    else
        e = l.sustain;
    const double left = duration - t;
    // The release lies inside the duration and scales whatever level was reached, so a segment
    // shorter than its attack still fades out. With release 0.1 and 0.05 s left, the gain is
    // halved.
    if (left < l.release) e *= std::max(0.0, left / l.release);
    return e;
}

void Render(const Layer& l, const Segment& s, int rate, NoiseGen& noise, std::vector<float>& out) {
    // Start and duration are rounded separately, and ReadSynthRecipe counts the same way. Rounding
    // their sum could differ by a sample: 10.4 + 10.4 samples make 20 here, not 21.
    const size_t first = static_cast<size_t>(std::lround(s.start * rate));
    const size_t count = static_cast<size_t>(std::lround(s.duration * rate));
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    // Phase counts cycles from 0 to 1. It is accumulated, not computed from t, so a sweep changes
    // pitch without jumps in the wave. Phase and filter start afresh for each segment.
    double phase = 0, lowpassed = 0;
    // Drawn whatever the wave, and again at each phase wrap below, so even a sine layer shifts the
    // noise of later layers.
    float held = noise.Next();
    const double dt = 1.0 / rate;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * dt;
        const double u = t / s.duration;
        // Halfway from 880 to 110 Hz the exponential sweep is at about 311 Hz, the linear one at
        // 495. The f0 test keeps white noise, whose f0 is 0, out of the division.
        const double f = l.expSweep && s.f0 > 0 ? s.f0 * std::pow(s.f1 / s.f0, u) : s.f0 + (s.f1 - s.f0) * u;
        double x = 0;
        switch (l.wave) {
            case Wave::Sine: x = std::sin(kTwoPi * phase); break;
            case Wave::Square: x = phase < l.duty ? 1.0 : -1.0; break;
            case Wave::Saw: x = 2.0 * phase - 1.0; break;
            case Wave::Triangle: x = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; break;
            // With a frequency the value is held until the phase wraps. Without one, f is 0, the
            // phase stands still and each sample draws a new value.
            case Wave::Noise: x = s.f0 > 0 ? held : noise.Next(); break;
        }
        phase += f * dt;
        if (phase >= 1.0) {
            // One step can pass more than a whole cycle, as 20000 Hz at rate 8000 moves 2.5, so
            // the whole part is removed and not just 1.
            phase -= std::floor(phase);
            held = noise.Next();  // sample-and-hold noise: a new value each period
        }
        if (l.lowpass) {
            const double cutoff = l.lp0 + (l.lp1 - l.lp0) * u;
            // One-pole filter: a is the share of the gap to the input that is closed per sample. A
            // cutoff of 3000 Hz at rate 22050 gives about 0.575.
            const double a = 1.0 - std::exp(-kTwoPi * cutoff * dt);
            lowpassed += a * (x - lowpassed);
            x = lowpassed;
        }
        out[first + i] += static_cast<float>(x * Envelope(l, t, s.duration) * l.volume);
    }
}

}  // namespace

struct SynthRecipe {
    using Layer = synth_detail::Layer;
    int sampleRate = 22050;
    float peak = 0.9f;
    uint32_t seed = 1;
    double length = -1;  // s; <= 0: as long as the layers
    size_t frames = 0;   // samples the layers reach before "length" pads or cuts
    std::vector<Layer> layers;
};

float NoteFrequency(const std::string& note) {
    if (note.size() < 2) return -1;
    // Semitones above the C of the same octave. Octave numbers turn over at C, so A and B sit at
    // the top with 9 and 11.
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = note[0];
    if (letter < 'A' || letter > 'G') return -1;
    int semi = kSemis[letter - 'A'];
    size_t i = 1;
    // Only capitals are note letters, so a 'b' here is a flat. Cb4 gets -1 and lands on B3 without
    // special handling.
    if (note[i] == '#' || note[i] == 'b') {
        semi += note[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= note.size()) return -1;
    bool negative = note[i] == '-';
    if (negative) ++i;
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return -1;
    const int octave = (note[i] - '0') * (negative ? -1 : 1);
    // A4 gives 5 * 12 + 9 = 69, the reference for 440 Hz; C#5 gives 73, about 554.4 Hz.
    const int midi = (octave + 1) * 12 + semi;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

std::shared_ptr<const SynthRecipe> ReadSynthRecipe(const nlohmann::json& recipe, const std::string& file,
                                                   std::string& error) {
    Reader r(file, error);
    if (!recipe.is_object()) {
        r.Fail("a recipe is an object with \"layers\"");
        return nullptr;
    }
    if (!r.Keys(recipe, {"sampleRate", "peak", "seed", "length", "layers", "comment"})) return nullptr;
    // Read as doubles, which hold whole numbers up to 4294967295 exactly. Range and wholeness are
    // checked first, so the later casts of rate and seed lose nothing.
    double rate = 22050, peak = 0.9, seed = 1, length = -1;
    if (!r.Number(recipe, "sampleRate", 8000, 48000, false, rate) || !r.Number(recipe, "peak", 0, 1, true, peak) ||
        !r.Number(recipe, "seed", 1, 4294967295.0, false, seed) ||
        !r.Number(recipe, "length", 0, kMaxSeconds, true, length))
        return nullptr;
    if (rate != std::floor(rate) || seed != std::floor(seed)) {
        r.Fail("'sampleRate' and 'seed' must be whole numbers");
        return nullptr;
    }
    if (!recipe.contains("layers") || !recipe["layers"].is_array() || recipe["layers"].empty() ||
        recipe["layers"].size() > 64) {
        r.Fail("needs \"layers\": a list of 1..64 layers");
        return nullptr;
    }

    auto out = std::make_shared<SynthRecipe>();
    const Json& list = recipe["layers"];
    for (size_t i = 0; i < list.size(); ++i) {
        r.where = "layer " + std::to_string(i + 1);
        Layer l;
        if (!ReadLayer(list[i], r, l)) return nullptr;
        out->layers.push_back(std::move(l));
    }
    r.where.clear();

    out->sampleRate = static_cast<int>(rate);
    out->peak = static_cast<float>(peak);
    out->seed = static_cast<uint32_t>(seed);
    out->length = length;
    // The samples the layers reach, counted as Render places them.
    for (const Layer& l : out->layers)
        for (const Segment& s : l.segments)
            out->frames = std::max(out->frames, static_cast<size_t>(std::lround(s.start * out->sampleRate)) +
                                                    static_cast<size_t>(std::lround(s.duration * out->sampleRate)));
    if (out->frames == 0) {
        r.Fail("is silent: every note is a rest");
        return nullptr;
    }
    return out;
}

void RenderSynthRecipe(const SynthRecipe& recipe, AudioClip& out) {
    const int sr = recipe.sampleRate;
    NoiseGen noise{recipe.seed};
    std::vector<float> mix;
    mix.reserve(recipe.frames);
    for (const Layer& l : recipe.layers)
        for (const Segment& s : l.segments) Render(l, s, sr, noise, mix);
    // A loop must be exactly its bars long, trailing rests included.
    if (recipe.length > 0) mix.resize(static_cast<size_t>(std::lround(recipe.length * sr)), 0.0f);

    // Recipes say how loud the result is, not how loud each layer is.
    float loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::fabs(s));
    // A silent mix, as from volume 0 throughout, is left alone to avoid dividing by 0. Quiet mixes
    // are raised just as loud ones are lowered: loudest 2.5 with peak 0.9 scales by 0.36. Samples
    // cut off by "length" no longer count.
    if (loudest > 0) {
        const float scale = recipe.peak / loudest;
        for (float& s : mix) s = std::clamp(s * scale, -1.0f, 1.0f);
    }
    out.sampleRate = sr;
    out.samples = std::move(mix);
}

bool SynthesiseClip(const nlohmann::json& recipe, const std::string& file, AudioClip& out, std::string& error) {
    const auto checked = ReadSynthRecipe(recipe, file, error);
    if (!checked) return false;
    RenderSynthRecipe(*checked, out);
    return true;
}

}  // namespace eng
