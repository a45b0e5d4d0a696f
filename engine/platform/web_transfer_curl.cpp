// The desktop's web transfers, on libcurl. A threaded build runs each transfer on a thread of
// its own (a blocking easy transfer); a single-threaded build drives the same transfer from the
// frame loop through curl's multi interface, a step each time it is polled.
#if !defined(__EMSCRIPTEN__)
#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/threading.h"
#include "engine/platform/web_transfer.h"

namespace engine {
namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What curl's callbacks see of a transfer.
struct Sink {
    WebTransferState* state = nullptr;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

std::size_t OnBody(char* bytes, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (s->state->data.size() + n > s->maxBytes) {
        s->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    s->state->data.insert(s->state->data.end(), reinterpret_cast<std::uint8_t*>(bytes),
                          reinterpret_cast<std::uint8_t*>(bytes) + n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Sink*>(user)->state->abort.load() ? 1 : 0;
}

// Scheme, host and port of an address, the port filled in from the scheme when it is not
// given; empty when the address cannot be read.
struct Origin {
    std::string scheme, host, port;
    bool operator==(const Origin&) const = default;
};

std::optional<Origin> OriginOf(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<Origin> out;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            out = Origin{scheme, host, port};
            std::transform(out->host.begin(), out->host.end(), out->host.begin(),
                           [](unsigned char c) { return std::tolower(c); });
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return out;
}

// Redirects are followed here, one hop at a time, so that each hop can be checked: the server
// the game was pointed at may move things within itself, never send the game to another server
// (or to a file, or from https down to http).
struct Hops {
    explicit Hops(const std::string& url) : origin(OriginOf(url)), at(url) {}
    // After a hop has ended: the address to ask next, or nothing when this hop is the answer
    // (or the redirect was refused, with the reason in `refused`).
    std::optional<std::string> Next(CURL* curl, CURLcode code, const WebLimits& limits) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (code != CURLE_OK || status < 300 || status >= 400) return std::nullopt;
        char* next = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
        if (!next) return std::nullopt;  // a 3xx without a place to go is the answer itself
        if (hop >= limits.maxRedirects) {
            refused = "more than " + std::to_string(limits.maxRedirects) + " redirects";
            return std::nullopt;
        }
        const std::optional<Origin> target = OriginOf(next);
        if (!origin || !target || !(*target == *origin)) {
            refused = "redirect to another server refused: " + std::string(next);
            return std::nullopt;
        }
        ++hop;
        at = next;
        return at;
    }
    std::optional<Origin> origin;
    std::string at;
    long hop = 0;
    std::string refused;
};

CURL* MakeEasy(const std::string& url, const WebLimits& limits, Sink& sink) {
    CURL* curl = curl_easy_init();
    if (!curl) return nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, sink.error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, limits.allowFile ? "http,https,file" : "http,https");
    // Redirects are followed by Hops, each one checked.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tresselle");
    // A developer's or a test's local server is never reached through a proxy.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    return curl;
}

// Reports the ended transfer into the state, then marks it done.
void Finish(CURL* curl, CURLcode code, const WebLimits& limits, Sink& sink, const std::string& refused) {
    WebTransferState& s = *sink.state;
    if (curl) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &s.responseCode);
        curl_easy_cleanup(curl);
    }
    if (!curl) {
        s.result = WebResult::ConnectionError;
        s.error = "could not start a transfer";
    } else if (code == CURLE_OK && refused.empty()) {
        s.result = s.responseCode >= 400 ? WebResult::ProtocolError : WebResult::Success;
        if (s.result == WebResult::ProtocolError) s.error = "HTTP/1.1 " + std::to_string(s.responseCode);
    } else {
        s.result = WebResult::ConnectionError;
        s.data.clear();
        if (!refused.empty())
            s.error = refused;
        else if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            s.error = "response larger than " + std::to_string(limits.maxBytes) + " bytes";
        else if (s.abort.load())
            s.error = "request aborted";
        else
            s.error = sink.error[0] ? std::string(sink.error) : std::string(curl_easy_strerror(code));
    }
    s.done.store(true, std::memory_order_release);
}

class ThreadTransfer : public WebTransfer {
public:
    ThreadTransfer(const std::string& url, const WebLimits& limits, std::shared_ptr<WebTransferState> state) {
        worker_ = std::thread([url, limits, state = std::move(state)] {
            Sink sink;
            sink.state = state.get();
            sink.maxBytes = limits.maxBytes;
            CURL* curl = MakeEasy(url, limits, sink);
            Hops hops(url);
            CURLcode code = CURLE_FAILED_INIT;
            while (curl) {
                state->data.clear();
                code = curl_easy_perform(curl);
                const std::optional<std::string> next = hops.Next(curl, code, limits);
                if (!next) break;
                curl_easy_setopt(curl, CURLOPT_URL, next->c_str());
            }
            Finish(curl, code, limits, sink, hops.refused);
        });
    }
    ~ThreadTransfer() override {
        if (worker_.joinable()) worker_.join();
    }

private:
    std::thread worker_;
};

class FrameLoopTransfer : public WebTransfer {
public:
    FrameLoopTransfer(const std::string& url, const WebLimits& limits, std::shared_ptr<WebTransferState> state)
        : limits_(limits), state_(std::move(state)), hops_(url) {
        sink_.state = state_.get();
        sink_.maxBytes = limits.maxBytes;
        easy_ = MakeEasy(url, limits, sink_);
        multi_ = easy_ ? curl_multi_init() : nullptr;
        if (!multi_ || curl_multi_add_handle(multi_, easy_) != CURLM_OK) End(CURLE_FAILED_INIT);
    }
    ~FrameLoopTransfer() override {
        if (easy_) {
            state_->abort.store(true);
            End(CURLE_ABORTED_BY_CALLBACK);
        }
        if (multi_) curl_multi_cleanup(multi_);
    }
    void Poll() override {
        if (!easy_) return;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi_, &left))
            if (m->msg == CURLMSG_DONE && m->easy_handle == easy_) {
                const CURLcode code = m->data.result;
                if (const std::optional<std::string> next = hops_.Next(easy_, code, limits_)) {
                    // The next hop on the same handle, from the start.
                    curl_multi_remove_handle(multi_, easy_);
                    state_->data.clear();
                    curl_easy_setopt(easy_, CURLOPT_URL, next->c_str());
                    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) End(CURLE_FAILED_INIT);
                    return;
                }
                End(code);
                return;
            }
    }

private:
    void End(CURLcode code) {
        if (multi_ && easy_) curl_multi_remove_handle(multi_, easy_);
        CURL* easy = easy_;
        easy_ = nullptr;
        Finish(easy, code, limits_, sink_, hops_.refused);
    }
    WebLimits limits_;
    std::shared_ptr<WebTransferState> state_;
    Hops hops_;
    Sink sink_;
    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
};

}  // namespace

std::unique_ptr<WebTransfer> StartWebTransfer(const std::string& url, const WebLimits& limits,
                                              std::shared_ptr<WebTransferState> state) {
    GlobalInit();
    if constexpr (kThreaded) return std::make_unique<ThreadTransfer>(url, limits, std::move(state));
    return std::make_unique<FrameLoopTransfer>(url, limits, std::move(state));
}

bool PlatformNetworkUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        up = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

}  // namespace engine
#endif
