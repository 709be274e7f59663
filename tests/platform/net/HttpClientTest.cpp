/*
 * Drives the HTTP client against a local server and checks good replies, bad replies, refused
 * addresses and cancelled transfers. Get only hands back a download handle; the result appears
 * during a later Poll, so the tests pump the client with RunUntilDone or by hand before they read
 * it. Limits are tight and most waits are timed, so a transfer that hangs shows up as a failed
 * check instead of a stuck run. The PNG helpers build whole, halved and header-only pictures for
 * the decoding cases.
 */
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "platform/media/PictureFile.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using eng::HttpBody;
using eng::HttpClient;
using eng::HttpDownload;
using eng::HttpLimits;
using Clock = std::chrono::steady_clock;

// Tight limits so the misbehaving servers are cut off within a few seconds.
HttpLimits Tight() {
    // The byte cap is 64 * 1024 = 65536, the number the oversize cases look for in the error text,
    // so the two change together.
    HttpLimits l;
    l.connectTimeoutMs = 1000;
    l.totalTimeoutMs = 3000;
    l.lowSpeedBytes = 100;
    l.lowSpeedSeconds = 1;
    l.maxBytes = 64 * 1024;
    return l;
}

// Both values are taken right after a Poll, so the sleep that follows the last one isn't counted.
// They stay zero if the download was already done on entry.
struct Outcome {
    double seconds = 0;
    double longestPollMs = 0;
};

// Polls as a frame loop would (every 5 ms) until the download is done or `limit` passes.
Outcome RunUntilDone(HttpClient& client, const HttpDownload& d, double limit) {
    // Giving up at the limit looks the same to the caller as finishing, so a test that depends on
    // completion has to check done() or the result itself.
    Outcome o;
    auto start = Clock::now();
    while (!d.done()) {
        auto before = Clock::now();
        client.Poll();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        o.longestPollMs = std::max(o.longestPollMs, ms);
        o.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (o.seconds > limit) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return o;
}

// Saves a one-colour picture to a temporary file and reads the bytes back, since SaveRgb writes to
// a path. The buffer holds three bytes per pixel: 3 x 2 pixels need 18.
std::string PngBytes(int w, int h) {
    testsupport::TempDir dir;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 40;
        rgb[i + 2] = 10;
    }
    auto path = dir.path() / "p.png";
    EXPECT_TRUE(eng::PictureFile::SaveRgb(path, w, h, rgb.data()));
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A PNG whose header claims a size; no pixel data follows.
std::string PngHeaderOnly(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // PNG stores integers with the highest byte first, so 4096 (0x1000) is appended as 00 00 10
    // 00.
    auto be = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (i * 8)) & 0xff);
    };
    // The header chunk's length: two four-byte sizes and the five bytes after them make 13.
    be(13);
    s += "IHDR";
    be(w);
    be(h);
    // The explicit length keeps the zero bytes; built from the bare literal, the string would stop
    // after two.
    s += std::string("\x08\x02\x00\x00\x00", 5);
    be(0);  // checksum: not checked when only the header is read
    return s;
}

class HttpClientTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the client goes first, while the server it may
    // still be talking to exists.
    testsupport::LocalHttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, TextAndPicturesArriveWhole) {
    server.Serve("/cat.json", R"({"title":"x"})", "application/json");
    std::string png = PngBytes(3, 2);
    server.Serve("/icon.png", png, "image/png");
    server.Redirect("/moved", "/icon.png");

    // A success adds 1 and a failure 100, so a total of 1 means exactly one completion, and a good
    // one.
    int calls = 0;
    HttpDownload text = client.Get(server.Url("/cat.json"), HttpBody::Text, Tight(),
                                   [&](const eng::HttpResult& r) { calls += r.ok ? 1 : 100; });
    EXPECT_FALSE(text.done());  // never completes inside Get
    HttpDownload pic = client.Get(server.Url("/moved"), HttpBody::Image, Tight());
    RunUntilDone(client, text, 5);
    RunUntilDone(client, pic, 5);

    ASSERT_TRUE(text.result().ok) << text.result().error;
    EXPECT_EQ(text.result().text, R"({"title":"x"})");
    EXPECT_EQ(text.result().status, 200);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(pic.result().ok) << pic.result().error;
    EXPECT_EQ(pic.result().width, 3);
    EXPECT_EQ(pic.result().height, 2);
    // The file was saved with three channels but the result has four, 3 * 2 * 4 = 24 bytes, with
    // alpha filled in as 255.
    ASSERT_EQ(pic.result().rgba.size(), 3u * 2u * 4u);
    EXPECT_EQ(pic.result().rgba[0], 200);
    EXPECT_EQ(pic.result().rgba[3], 255);
    EXPECT_EQ(client.InFlight(), 0u);
}

// Each misbehaving server ends with an error inside its limit and no frame waits on it.
TEST_F(HttpClientTest, EveryBadServerEndsInsideItsLimitWithAnError) {
    server.Status("/missing", 404);
    server.Stall("/stall");
    server.Trickle("/trickle");
    server.Endless("/endless");
    server.Serve("/big", std::string(100 * 1024, 'x'), "application/json");
    server.Redirect("/loop", "/loop");
    server.Redirect("/tofile", "file:///etc/passwd");
    server.Redirect("/toftp", "ftp://127.0.0.1/x");
    server.Serve("/text.png", "this is not a picture", "image/png");
    // This reply is only 33 bytes, far below the byte cap, so it has to be refused for the size
    // its header claims.
    server.Serve("/huge.png", PngHeaderOnly(4096, 4096), "image/png");
    std::string png = PngBytes(64, 64);
    // The first half still contains the header, so the picture is recognised and fails later,
    // while decoding.
    server.Serve("/cut.png", png.substr(0, png.size() / 2), "image/png");

    struct Case {
        std::string path;
        HttpBody kind;
        std::string error;  // a part of the error text
        double limit;       // seconds
    };
    // The 2.5 s allowed for the slow servers is less than the 3 s total timeout, so those cases
    // pass only if the low-speed rule ends them first.
    const std::vector<Case> cases = {
        {"/missing", HttpBody::Text, "HTTP status 404", 1.5},
        {"/stall", HttpBody::Text, "", 2.5},    // the low-speed limit (1 s) ends it
        {"/trickle", HttpBody::Text, "", 2.5},  // 5 bytes/s is under 100 bytes/s
        {"/endless", HttpBody::Text, "larger than 65536 bytes", 1.5},
        {"/big", HttpBody::Text, "larger than 65536 bytes", 1.5},
        {"/loop", HttpBody::Text, "", 1.5},
        {"/tofile", HttpBody::Text, "", 1.5},
        {"/toftp", HttpBody::Text, "", 1.5},
        {"/text.png", HttpBody::Image, "not a picture", 1.5},
        {"/huge.png", HttpBody::Image, "4096x4096 is larger than 2048x2048", 1.5},
        {"/cut.png", HttpBody::Image, "cannot decode", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpDownload d = client.Get(server.Url(c.path), c.kind, Tight());
        Outcome o = RunUntilDone(client, d, 8);
        ASSERT_TRUE(d.done());
        EXPECT_LT(o.seconds, c.limit);
        // Bounds each single Poll, not the whole transfer: waiting for a slow server must be
        // spread over many calls.
        EXPECT_LT(o.longestPollMs, 100.0);
        EXPECT_FALSE(d.result().ok);
        EXPECT_FALSE(d.result().error.empty());
        EXPECT_NE(d.result().error.find(c.error), std::string::npos) << d.result().error;
        EXPECT_LE(d.result().error.size(), 210u);
        // Bytes that came in before the failure, as with the endless reply, must not be handed out
        // as a result.
        EXPECT_TRUE(d.result().text.empty());
        EXPECT_TRUE(d.result().rgba.empty());
    }
    EXPECT_EQ(server.Hits("/loop"), 4);  // the first request and three redirects
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(HttpClientTest, OnlyHttpAddressesAreRequested) {
    for (std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "", "http://",
                            "http://127.0.0.1/a b", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        HttpDownload d = client.Get(url, HttpBody::Text);
        // A refused address takes the same path as a real request: Get leaves the handle open,
        // nothing is in flight, and the next Poll delivers the error.
        EXPECT_FALSE(d.done());
        EXPECT_EQ(client.InFlight(), 0u);
        client.Poll();
        ASSERT_TRUE(d.done());
        EXPECT_FALSE(d.result().ok);
    }
    EXPECT_TRUE(eng::IsHttpUrl("HTTPS://example.org/x?id=1&b=2"));
}

TEST_F(HttpClientTest, AClosedPortAndASwitchedOffClientFailFast) {
    int port;
    {
        // This server is destroyed at the closing brace, which leaves a valid port number with
        // nothing of ours listening on it.
        testsupport::LocalHttpServer gone;
        port = gone.port();
    }
    HttpDownload d = client.Get("http://127.0.0.1:" + std::to_string(port) + "/x", HttpBody::Text, Tight());
    EXPECT_LT(RunUntilDone(client, d, 5).seconds, 1.5);
    EXPECT_FALSE(d.result().ok);

    server.Serve("/cat.json", "{}");
    client.SetEnabled(false);
    HttpDownload off = client.Get(server.Url("/cat.json"), HttpBody::Text);
    client.Poll();
    ASSERT_TRUE(off.done());
    EXPECT_EQ(off.result().error, "network is off");
    // The route exists, so zero hits shows the request was stopped before it left the client.
    EXPECT_EQ(server.Hits("/cat.json"), 0);
}

TEST_F(HttpClientTest, DroppingTheHandleCancelsTheTransferWithoutACompletion) {
    server.Stall("/stall");
    bool called = false;
    {
        HttpDownload d =
            client.Get(server.Url("/stall"), HttpBody::Text, Tight(), [&](const eng::HttpResult&) { called = true; });
        // Waits up to 20 * 10 = 200 ms for the server to see the request, so that the handle is
        // dropped during a live transfer and not before it began.
        for (int i = 0; i < 20 && server.Hits("/stall") == 0; ++i) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(client.InFlight(), 1u);
    }
    client.Poll();
    EXPECT_EQ(client.InFlight(), 0u);
    EXPECT_FALSE(called);
}

}  // namespace
