#pragma once
// HTTP GET on the main loop: libcurl's multi interface, advanced by Poll() once a frame, so a
// slow or silent server never holds a frame up. What comes back from the network is untrusted:
// each request has connect and total timeouts, a low-speed limit, a byte cap counted as the
// bytes arrive, a few redirects at most, and only http and https (after a redirect too).
// Completions are delivered inside Poll(), never inside Get().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct HttpLimits {
    long connectTimeoutMs = 5000;  // until the connection is up
    long totalTimeoutMs = 20000;   // the whole transfer, redirects included
    long lowSpeedBytes = 256;      // a transfer slower than this many bytes per second ...
    long lowSpeedSeconds = 5;      // ... for this many seconds is ended
    size_t maxBytes = 64 * 1024;   // a longer body fails the request
    int maxRedirects = 3;
    int maxImageSide = 2048;  // pixels; a larger picture is refused before it is decoded

    static HttpLimits Catalogue() { return {}; }
    static HttpLimits Picture() {
        HttpLimits l;
        l.maxBytes = 2 * 1024 * 1024;
        return l;
    }
};

enum class HttpBody { Text, Image };

// A finished request. `error` is one bounded line when !ok.
struct HttpResult {
    bool ok = false;
    std::string error;
    long status = 0;            // HTTP status of the last response; 0 when none came
    std::string text;           // the body (Text requests)
    int width = 0, height = 0;  // the decoded picture (Image requests) ...
    std::vector<uint8_t> rgba;  // ... width * height * 4 bytes, top row first
};

// A request in flight or finished. Dropping the last handle to an unfinished request cancels
// it (a routine that stops with its scene stops its download too).
class HttpDownload {
public:
    HttpDownload() = default;
    HttpDownload(HttpDownload&&) noexcept = default;
    HttpDownload& operator=(HttpDownload&& o) noexcept;
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;
    ~HttpDownload();

    bool valid() const { return static_cast<bool>(state_); }
    bool done() const;
    const HttpResult& result() const;  // meaningful once done()

    struct State;

private:
    friend class HttpClient;
    void Cancel();
    std::shared_ptr<State> state_;
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResult&)>;
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. A URL that is not http or https fails (on the next Poll) without a request.
    [[nodiscard]] HttpDownload Get(const std::string& url, HttpBody body, const HttpLimits& limits = {},
                                   Completion done = {});
    // Moves every transfer on as far as it can without waiting, then delivers completions.
    void Poll();
    size_t InFlight() const { return transfers_.size(); }

    // Off: every request fails at once with "network is off" (tests that start no server).
    void SetEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    struct Transfer;

private:
    void Finish(Transfer& t, int curlCode);
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::shared_ptr<HttpDownload::State>> refused_;  // failed before starting
    bool enabled_ = true;
};

// True for an absolute http:// or https:// URL of sane length (scheme case ignored).
bool IsHttpUrl(const std::string& url);

}  // namespace eng
