// The OpenAL backend, each case in a fresh copy of the test program: OpenAL reads its
// environment (which driver, which config file) once per process, so every case sets its own
// before the first device is opened.
#include "AudioTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/audio/Wav.h"

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace eng;
using testsupport::Step;

namespace {

// Checks inside a child: report on stderr (shown by the parent on failure), count, exit.
int g_failures = 0;
// Counts a failure and carries on, so one child can report several.
void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "CHECK FAILED: %s\n", what.c_str());
        ++g_failures;
    }
}
// Leaves at once, without running static destructors or exit handlers. The exit code carries the
// verdict: the parent expects 0.
[[noreturn]] void Finish() {
    std::fflush(stderr);
    std::_Exit(g_failures == 0 ? 0 : 1);
}

// Everything written to stderr (fd 2) while alive, ALSA's and OpenAL's lines included.
class StderrCapture {
public:
    // Swaps the file descriptor itself, since libraries may write to it without going through this
    // program's stderr stream. Flushing first sends text already buffered to the real stderr.
    explicit StderrCapture(const std::filesystem::path& file) : file_(file) {
        std::fflush(stderr);
        saved_ = dup(2);
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    // Must be called once, and before any Check: until then failure messages would land in the
    // file, and nothing else restores stderr.
    std::string Finish() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        std::ifstream in(file_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::filesystem::path file_;
    int saved_ = -1;
};

class OpenALBackendTest : public testsupport::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The style is a global flag, so the old value is kept for TearDown.
        style_ = GTEST_FLAG_GET(death_test_style);
        // In this style the child starts the program anew and runs the test from its beginning, so
        // SetUp also happens in the child before the checked function.
        GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a fork
        Tone("beep", 2.0);
    }
    void TearDown() override {
        GTEST_FLAG_SET(death_test_style, style_);
        AudioTest::TearDown();
    }
    std::string style_;
    // Looped, so the sound cannot run out while a case is being measured.
    AudioSource* Speaker(const Vec3& at, float blend) {
        GameObject* go = world->CreateGameObject("speaker");
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = "beep";
        s->loop = true;
        s->spatialBlend = blend;
        return s;
    }

    // driver: a value for ALSOFT_DRIVERS, or null to leave the machine's choice.
    void FallBackQuietly(const char* driver) {
        if (driver) setenv("ALSOFT_DRIVERS", driver, 1);
        std::vector<std::pair<LogLevel, std::string>> lines;
        const int sink = Log::AddSink([&](LogLevel l, const std::string& s) { lines.emplace_back(l, s); });
        // Covers Init alone, so the text collected is what opening the device printed.
        StderrCapture err(dir.path() / "stderr.txt");
        const bool opened = Audio::Init(true);
        const std::string noise = err.Finish();
        // Removed before the lines are examined, because the sink holds a reference to a local
        // list.
        Log::RemoveSink(sink);
        // Without a forced driver either outcome can be right. If a device opened, the fallback
        // checks below do not apply and the child ends here.
        if (opened && !driver) {
            // This machine has a sound device: then it must be the one in use.
            Check(std::string(Audio::BackendName()) == "openal",
                  "a device opened but the backend is " + std::string(Audio::BackendName()));
            Finish();
        }
        Check(!opened, "Init reported a device");
        Check(std::string(Audio::BackendName()) == "silent", std::string("backend is ") + Audio::BackendName());
        // Falling back is worth exactly one Info line, and nothing from the sound libraries may
        // reach the player's terminal.
        Check(lines.size() == 1, "expected one log line, got " + std::to_string(lines.size()));
        for (auto& [level, text] : lines) Check(level == LogLevel::Info, "not an Info line: " + text);
        Check(noise.empty(), "stderr got:\n" + noise);
        // And the game goes on, silently.
        AudioSource* s = Speaker(Vec3(1, 0, 0), 1);
        s->Play();
        Step(*world, 2);
        Check(Audio::Silent() && Audio::Silent()->plays().size() == 1, "the silent backend did not take the sound");
        Check(s->isPlaying(), "the source does not play by the clock");
        Audio::Shutdown();
        Finish();
    }

    void PlayThroughNullDevice() {
        // The null driver opens like a real device but puts out no sound, so this case does not
        // depend on the machine's hardware.
        setenv("ALSOFT_DRIVERS", "null", 1);
        if (!Audio::Init(true)) {
            Check(false, "OpenAL's null driver did not open");
            Finish();
        }
        auto* al = dynamic_cast<OpenALBackend*>(&Audio::Backend());
        Check(al != nullptr, "backend is not OpenAL");
        if (!al) Finish();
        // alGetError also clears the error it returns, so the later check covers just what
        // happened in between.
        Check(alGetError() == AL_NO_ERROR, "AL error after opening");

        GameObject* cam = world->CreateGameObject("camera");
        cam->transform()->SetPosition(Vec3(1, 2, 3));
        cam->transform()->SetEulerAngles(Vec3(0, 90, 0));  // facing +x
        cam->AddComponent<AudioListener>();
        AudioSource* s = Speaker(Vec3(0, 0, 5), 1);
        s->Play();
        s->PlayOneShot("beep", 0.5f);
        Step(*world, 1);
        Check(al->liveVoices() == 2, "live voices " + std::to_string(al->liveVoices()));
        // The orientation holds two vectors: facing in o[0] to o[2], up in o[3] to o[5].
        ALfloat p[3], o[6];
        alGetListenerfv(AL_POSITION, p);
        alGetListenerfv(AL_ORIENTATION, o);
        // OpenAL's axes are right-handed, so z changes sign: the camera at (1, 2, 3) has to arrive
        // as (1, 2, -3).
        Check(p[0] == 1 && p[1] == 2 && p[2] == -3, fmt::format("listener at {} {} {}", p[0], p[1], p[2]));
        // A yaw of 90 degrees turns +z to +x, giving a facing of (1, 0, 0) and an up of (0, 1, 0).
        Check(std::fabs(o[0] - 1) < 1e-5f && std::fabs(o[2]) < 1e-5f && std::fabs(o[4] - 1) < 1e-5f,
              fmt::format("listener facing {} {} {} up {} {} {}", o[0], o[1], o[2], o[3], o[4], o[5]));
        s->Stop();
        Check(al->liveVoices() == 0, "Stop left voices");
        // More sounds than voices: the extra ones are dropped, nothing breaks.
        for (int i = 0; i < OpenALBackend::kMaxVoices + 10; ++i) s->PlayOneShot("beep");
        // Stop had brought the count to zero, so of the kMaxVoices + 10 one-shots exactly ten
        // found no voice.
        Check(al->liveVoices() == OpenALBackend::kMaxVoices, "live voices " + std::to_string(al->liveVoices()));
        Check(s->isPlaying(), "dropped sounds still count by the clock");
        Step(*world, 1);
        Check(alGetError() == AL_NO_ERROR, "AL error while playing");
        Audio::Shutdown();
        Check(std::string(Audio::BackendName()) == "silent", "Shutdown leaves the silent backend");
        Finish();
    }

    // Renders a sound to a WAV file through OpenAL's file-writing driver and measures how loud
    // each ear hears it.
    void HearSides() {
        const std::filesystem::path out = dir.path() / "out.wav", conf = dir.path() / "alsoft.conf";
        // HRTF is off and the output is stereo, so the loudness of the two channels comes from
        // panning. The unnamed stream closes at the end of the statement, so the file is complete
        // before OpenAL reads it.
        std::ofstream(conf) << "[general]\nchannels = stereo\nhrtf = false\n[wave]\nfile = " << out.string() << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        struct Case {
            const char* what;
            float yaw;    // listener, degrees (positive turns +z toward +x)
            Vec3 source;  // world position; the listener stands at the origin
            float blend;
            int side;  // +1 right louder, -1 left louder, 0 even
        };
        // Turning right from +z leads to +x and then to -z, so at yaw 90 a source at -z is on the
        // right hand.
        const Case cases[] = {
            {"facing +z, source at +x is on the right", 0, {3, 0, 0}, 1, +1},
            {"facing +z, source at -x is on the left", 0, {-3, 0, 0}, 1, -1},
            {"facing +x, source at -z is on the right", 90, {0, 0, -3}, 1, +1},
            {"facing +x, source at +z is on the left", 90, {0, 0, 3}, 1, -1},
            {"facing -z, source at +x is on the left", 180, {3, 0, 0}, 1, -1},
            {"2D sound is centred", 0, {3, 0, 0}, 0, 0},
        };
        // Each case opens and closes its own device on the same output file, so the file has to be
        // read before the next case overwrites it.
        for (const Case& c : cases) {
            if (!Audio::Init(true)) {
                Check(false, "OpenAL's wave driver did not open");
                Finish();
            }
            GameObject* cam = world->CreateGameObject("camera");
            cam->transform()->SetEulerAngles(Vec3(0, c.yaw, 0));
            cam->AddComponent<AudioListener>();
            AudioSource* s = Speaker(c.source, c.blend);
            s->Play();
            Step(*world, 1);
            // Stepping moves only the game clock, while OpenAL mixes in real time; without the
            // wait there would be hardly any sound in the file.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Audio::Shutdown();  // closes the device, which finishes the file
            // Looping sources start again on a new backend, so the old speaker and camera have to
            // be gone before the next case opens its device.
            Destroy(cam);
            Destroy(s->gameObject());
            Step(*world, 1);

            WavData w;
            std::string error;
            if (!ReadWav(out, w, error) || w.channels != 2) {
                Check(false, std::string(c.what) + ": " + (error.empty() ? "not stereo" : error));
                continue;
            }
            // Samples alternate left and right, so frame f is at 2f and 2f + 1. Each side adds up
            // its squares, which measures energy.
            double left = 0, right = 0;
            for (size_t f = 0; f < w.frames(); ++f) {
                left += w.samples[2 * f] * w.samples[2 * f];
                right += w.samples[2 * f + 1] * w.samples[2 * f + 1];
            }
            // Needed besides the ratio: two silent channels would give a ratio of 1 and pass as
            // centred.
            Check(left + right > 1.0, std::string(c.what) + ": nothing was heard");
            // The root turns energy into amplitude, and the tiny constant avoids dividing by zero
            // when one side is silent.
            const double ratio = std::sqrt((right + 1e-9) / (left + 1e-9));
            // A side counts as louder at more than twice the other's amplitude; even means within
            // 5 percent.
            const bool ok = c.side > 0 ? ratio > 2 : c.side < 0 ? ratio < 0.5 : std::fabs(ratio - 1) < 0.05;
            Check(ok, fmt::format("{}: right/left loudness {:.3f}", c.what, ratio));
        }
        Finish();
    }
};

TEST_F(OpenALBackendTest, FallsBackToSilenceQuietlyWhenThisMachineHasNoDevice) {
    // With no driver named, the child accepts either a working device or a quiet fallback.
    EXPECT_EXIT(FallBackQuietly(nullptr), testing::ExitedWithCode(0), "");
}

TEST_F(OpenALBackendTest, FallsBackToSilenceQuietlyWhenNoDriverCanOpen) {
    // Naming a driver that does not exist forces the fallback even on a machine with sound.
    EXPECT_EXIT(FallBackQuietly("no-such-driver"), testing::ExitedWithCode(0), "");
}

TEST_F(OpenALBackendTest, PlaysThroughOpenALWithTheListenerInOpenALsConvention) {
    EXPECT_EXIT(PlayThroughNullDevice(), testing::ExitedWithCode(0), "");
}

TEST_F(OpenALBackendTest, PositionalSoundIsHeardOnTheSideItIsOn) {
    EXPECT_EXIT(HearSides(), testing::ExitedWithCode(0), "");
}

TEST_F(OpenALBackendTest, InitWithoutADeviceWantedChoosesTheSilentBackendAndSaysNothing) {
    LogCapture log;
    // Runs in the parent process. Silence was asked for here, so even the Info line that reports a
    // failed opening must not appear.
    EXPECT_FALSE(Audio::Init(false));
    EXPECT_STREQ(Audio::BackendName(), "silent");
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
