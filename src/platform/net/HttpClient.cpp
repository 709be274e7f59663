/*
 * Runs HTTP GETs without blocking, on one libcurl multi handle that only Poll() advances. Get()
 * makes a state shared by the caller's HttpDownload and the client, then queues either a transfer
 * or a refusal. Poll() drops cancelled transfers, lets libcurl move the rest, turns each ended one
 * into a result through Finish(), and calls completions at the very end. A handle let go before
 * its request is done only sets a flag on the shared state, which the next Poll() acts on. So a
 * completion arrives only if Poll() keeps running and the caller keeps its handle.
 */
#include "platform/net/HttpClient.h"

#include "platform/media/PictureFile.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace eng {

// Shared by the caller's handle and the client, so either may let go first. The result can be
// filled while `done` is still false: a refused request has its error as soon as Get() returns,
// but counts as done only from the next Poll().
struct HttpDownload::State {
    HttpResult result;
    bool done = false;
    bool cancelled = false;
    HttpClient::Completion onDone;
};

// Held by unique_ptr because libcurl keeps raw pointers to this struct and to its errorBuffer: the
// address must stay put while the list of transfers grows or shifts.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpDownload::State> state;
    HttpBody kind = HttpBody::Text;
    HttpLimits limits;
    std::string body;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

constexpr size_t kMaxUrl = 2048;
constexpr size_t kMaxErrorText = 200;

// Error text can quote the server; keep it to one short printable line.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f) c = ' ';
    if (s.size() > kMaxErrorText) s = s.substr(0, kMaxErrorText) + "...";
    return s;
}

// libcurl ends a transfer when this returns a count other than the one it was given. The cap is
// tested before appending, so the body never passes maxBytes: with 65536 allowed and 65000 held, a
// chunk of 600 bytes is turned down whole, while 536 still fit.
size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->limits.maxBytes) {
        t->overCap = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// `ok` stays false on each early return. The cap is per side: at 2048, a 2048x2048 picture passes
// and a 2049x10 one does not, which bounds the decoded pixels to 16 MiB at four bytes each.
void DecodeImage(HttpClient::Transfer& t, HttpResult& r) {
    auto* bytes = reinterpret_cast<const uint8_t*>(t.body.data());
    int w = 0, h = 0;
    if (!PictureFile::Probe(bytes, t.body.size(), w, h)) {
        r.error = "the body is not a picture";
        return;
    }
    int cap = t.limits.maxImageSide;
    if (w <= 0 || h <= 0 || w > cap || h > cap) {
        r.error = fmt::format("picture of {}x{} is larger than {}x{}", w, h, cap, cap);
        return;
    }
    std::string why;
    if (!PictureFile::LoadFromMemory(bytes, t.body.size(), r.width, r.height, r.rgba, why)) {
        r.error = OneLine("cannot decode the picture: " + why);
        // Size and pixels are reset together, so a failed result never announces dimensions it has
        // no pixels for.
        r.width = r.height = 0;
        r.rgba.clear();
        return;
    }
    r.ok = true;
}

}  // namespace

bool IsHttpUrl(const std::string& url) {
    if (url.empty() || url.size() > kMaxUrl) return false;
    std::string head;
    for (char c : url.substr(0, 8)) head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t rest = 0;
    if (head.rfind("http://", 0) == 0)
        rest = 7;
    else if (head.rfind("https://", 0) == 0)
        rest = 8;
    else
        return false;
    if (url.size() == rest) return false;
    // Spaces, control characters and bytes outside ASCII are refused, so the caller must
    // percent-encode them first.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    return true;
}

HttpDownload& HttpDownload::operator=(HttpDownload&& o) noexcept {
    if (this != &o) {
        // The request held until now is cancelled if unfinished, before the other is taken over.
        // Without the self test, assigning a handle to itself would cancel its own request.
        Cancel();
        state_ = std::move(o.state_);
    }
    return *this;
}

HttpDownload::~HttpDownload() { Cancel(); }

void HttpDownload::Cancel() {
    // Only a flag: the curl handle stays with the client, which frees it in the next Poll().
    if (state_ && !state_->done) state_->cancelled = true;
    state_.reset();
}

bool HttpDownload::done() const { return state_ && state_->done; }

const HttpResult& HttpDownload::result() const {
    static const HttpResult none;
    return state_ ? state_->result : none;
}

HttpClient::HttpClient() {
    InitCurlOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Each easy handle leaves the multi handle before it is freed, and the multi handle goes last,
    // as libcurl requires. Requests still running here never become done and their completions are
    // not called.
    for (auto& t : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpDownload HttpClient::Get(const std::string& url, HttpBody body, const HttpLimits& limits, Completion done) {
    HttpDownload d;
    d.state_ = std::make_shared<HttpDownload::State>();
    d.state_->onDone = std::move(done);
    // Queues the failure for the next Poll() rather than completing it here, so callers see
    // refused and real requests finish the same way.
    auto refuse = [&](std::string why) {
        d.state_->result.error = std::move(why);
        refused_.push_back(d.state_);
        return std::move(d);
    };
    if (!enabled_) return refuse("network is off");
    if (!IsHttpUrl(url)) return refuse("not an http or https address");
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) return refuse("cannot start a transfer");

    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->state = d.state_;
    t->kind = body;
    t->limits = limits;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    // Refused early when the server announces the size; the write callback counts otherwise.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "stormcape/" STORMCAPE_VERSION);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        // The transfer is not in the list yet, so nothing else would free this handle.
        curl_easy_cleanup(easy);
        return refuse("cannot start a transfer");
    }
    transfers_.push_back(std::move(t));
    return d;
}

void HttpClient::Finish(Transfer& t, int curlCode) {
    HttpResult& r = t.state->result;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    auto code = static_cast<CURLcode>(curlCode);
    // A write error alone could have another cause; overCap tells that our own callback stopped
    // it. The second code comes when libcurl itself applies the size limit.
    if ((code == CURLE_WRITE_ERROR && t.overCap) || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = fmt::format("the body is larger than {} bytes", t.limits.maxBytes);
    } else if (code != CURLE_OK) {
        std::string detail = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        r.error = OneLine(detail);
    } else if (status < 200 || status >= 300) {
        r.error = fmt::format("HTTP status {}", status);
    } else if (t.kind == HttpBody::Text) {
        r.text = std::move(t.body);
        r.ok = true;
    } else {
        DecodeImage(t, r);
    }
    t.body.clear();
    t.body.shrink_to_fit();
}

void HttpClient::Poll() {
    auto* multi = static_cast<CURLM*>(multi_);
    // Taken out before any completion runs: a request refused from inside a completion lands in
    // the emptied list and waits for the next Poll().
    std::vector<std::shared_ptr<HttpDownload::State>> finished = std::move(refused_);
    refused_.clear();
    // Cancelled by their owners: dropped without a completion.
    std::erase_if(transfers_, [&](std::unique_ptr<Transfer>& t) {
        if (!t->state->cancelled) return false;
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        return true;
    });
    if (multi && !transfers_.empty()) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                   [&](const std::unique_ptr<Transfer>& t) { return t->easy == m->easy_handle; });
            if (it == transfers_.end()) continue;
            Transfer& t = **it;
            // The result code is read before the handle is removed, since removal invalidates the
            // message `m` points to. The state is saved to `finished` before erase destroys the
            // transfer.
            Finish(t, m->data.result);
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            finished.push_back(t.state);
            transfers_.erase(it);
        }
    }
    // Completions last: one may start another request.
    for (auto& s : finished) {
        // Set one request at a time, just before its completion. If a completion drops the handle
        // of a later request in this batch, that one is not done yet, so it gets marked cancelled
        // and is skipped.
        s->done = true;
        if (s->cancelled) continue;
        if (auto fn = std::move(s->onDone)) fn(s->result);
    }
}

}  // namespace eng
