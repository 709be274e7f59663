#pragma once
// Builds clips from small recipe files, so the game ships no recorded sounds. A recipe:
//
//   { "peak": 0.8, "layers": [
//       { "wave": "square", "freq": [880, 110], "sweep": "exp", "duration": 0.25,
//         "attack": 0.005, "decay": 0.05, "sustain": 0.4, "release": 0.1, "lowpass": 3000 },
//       { "wave": "sine", "notes": ["C5", "E5", "G5", "-", "C6"], "step": 0.12, "start": 0.1 } ] }
//
// Top level: "sampleRate" (Hz, default 22050), "peak" (loudest sample after mixing, (0, 1],
// default 0.9), "seed" (noise, default 1), "length" (s: pads with silence or cuts, for
// loops), "comment" (ignored), "layers" (1..64).
// Layer: "wave" sine|square|saw|triangle|noise; "start" s; "duration" s (each note's length
// with "notes"); "freq" Hz or [from, to] (noise: sample-and-hold rate; omit for white noise);
// "sweep" linear|exp; "notes" names like "A4", "C#5", "Eb3", "-" for a rest, played "step"
// seconds apart; "volume" relative gain; envelope "attack"/"decay"/"release" s and "sustain"
// level; "lowpass" Hz or [from, to]; "duty" for square (0, 1).
// Clips are at most 30 s long. Noise has its own generator: recipes never disturb the game's
// seeded Random.
#include "platform/audio/AudioClip.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace eng {

// A recipe read and checked, ready to render; immutable.
struct SynthRecipe;

// Reads and checks a recipe without rendering it: every fault SynthesiseClip reports is found
// here. Null with `error` (prefixed with `file`) when the recipe is malformed.
std::shared_ptr<const SynthRecipe> ReadSynthRecipe(const nlohmann::json& recipe, const std::string& file,
                                                   std::string& error);
// Renders a checked recipe into `out` (samples and rate; the name is left alone).
void RenderSynthRecipe(const SynthRecipe& recipe, AudioClip& out);

// Read and render in one: fills `out` (samples and rate; the name is left alone). False with `error` saying what is
// wrong, prefixed with `file`, when the recipe is malformed.
bool SynthesiseClip(const nlohmann::json& recipe, const std::string& file, AudioClip& out, std::string& error);

// "A4" -> 440 Hz; "C#5", "Db5", "E2", ... Returns a negative value for a name it cannot read.
float NoteFrequency(const std::string& note);

}  // namespace eng
