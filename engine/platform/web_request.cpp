#include "engine/platform/web_request.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine {

struct WebRequest::State {
    std::atomic<bool> done{false};
    std::atomic<bool> abort{false};
    // Written by the worker before `done` is set; read on the main thread after.
    Result result = Result::InProgress;
    std::string error;
    long responseCode = 0;
    std::vector<std::uint8_t> data;
    bool tooLarge = false;
    std::size_t maxBytes = 0;
};

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t OnBody(char* bytes, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<WebRequest::State*>(user);
    const std::size_t n = size * count;
    if (s->data.size() + n > s->maxBytes) {
        s->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    s->data.insert(s->data.end(), reinterpret_cast<std::uint8_t*>(bytes), reinterpret_cast<std::uint8_t*>(bytes) + n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<WebRequest::State*>(user)->abort.load() ? 1 : 0;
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

void Transfer(const std::string& url, const WebLimits& limits, WebRequest::State& s) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        s.result = WebRequest::Result::ConnectionError;
        s.error = "could not start a transfer";
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, limits.allowFile ? "http,https,file" : "http,https");
    // Redirects are followed here, one hop at a time, so that each hop can be checked.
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
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &s);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &s);

    const std::optional<Origin> origin = OriginOf(url);
    std::string at = url;
    std::string refused;
    CURLcode code = CURLE_OK;
    for (long hop = 0;; ++hop) {
        s.data.clear();
        curl_easy_setopt(curl, CURLOPT_URL, at.c_str());
        code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &s.responseCode);
        if (code != CURLE_OK || s.responseCode < 300 || s.responseCode >= 400) break;
        char* next = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
        if (!next) break;  // a 3xx without a place to go is the answer itself
        if (hop >= limits.maxRedirects) {
            refused = "more than " + std::to_string(limits.maxRedirects) + " redirects";
            break;
        }
        // The server the game was pointed at may move things within itself, never send the
        // game to another server (or to a file, or from https down to http).
        const std::optional<Origin> target = OriginOf(next);
        if (!origin || !target || !(*target == *origin)) {
            refused = "redirect to another server refused: " + std::string(next);
            break;
        }
        at = next;
    }
    curl_easy_cleanup(curl);

    if (code == CURLE_OK && refused.empty()) {
        s.result = s.responseCode >= 400 ? WebRequest::Result::ProtocolError : WebRequest::Result::Success;
        if (s.result == WebRequest::Result::ProtocolError) s.error = "HTTP/1.1 " + std::to_string(s.responseCode);
        return;
    }
    s.result = WebRequest::Result::ConnectionError;
    s.data.clear();
    if (!refused.empty())
        s.error = refused;
    else if (s.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        s.error = "response larger than " + std::to_string(limits.maxBytes) + " bytes";
    else if (s.abort.load())
        s.error = "request aborted";
    else
        s.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
}

std::optional<NetworkReachability>& ReachabilityOverride() {
    static std::optional<NetworkReachability> answer;
    return answer;
}

}  // namespace

WebRequest::WebRequest(std::string url, WebLimits limits)
    : url_(std::move(url)), limits_(limits), state_(std::make_shared<State>()) {
    state_->maxBytes = limits_.maxBytes;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebLimits limits) {
    GlobalInit();
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), limits));
}

WebRequest::~WebRequest() {
    Abort();
    if (worker_.joinable()) worker_.join();
}

detail::WaitAwaiter WebRequest::SendWebRequest() {
    if (!worker_.joinable() && !state_->done.load()) {
        worker_ = std::thread([url = url_, limits = limits_, state = state_] {
            Transfer(url, limits, *state);
            state->done.store(true, std::memory_order_release);
        });
    }
    return WaitUntil([state = state_] { return state->done.load(std::memory_order_acquire); });
}

void WebRequest::Abort() { state_->abort.store(true); }

bool WebRequest::isDone() const { return state_->done.load(std::memory_order_acquire); }
WebRequest::Result WebRequest::result() const { return isDone() ? state_->result : Result::InProgress; }
const std::string& WebRequest::error() const {
    static const std::string none;
    return isDone() ? state_->error : none;
}
long WebRequest::responseCode() const { return isDone() ? state_->responseCode : 0; }
const std::vector<std::uint8_t>& WebRequest::data() const {
    static const std::vector<std::uint8_t> none;
    return isDone() ? state_->data : none;
}
std::string WebRequest::text() const {
    const auto& d = data();
    return std::string(d.begin(), d.end());
}

NetworkReachability Network::internetReachability() {
    if (ReachabilityOverride()) return *ReachabilityOverride();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        up = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

bool Network::CanReach(const std::string& url) {
    const std::string host = UrlHost(url);
    if (host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0) return true;
    return internetReachability() != NetworkReachability::NotReachable;
}

void Network::SetReachabilityForTesting(std::optional<NetworkReachability> answer) { ReachabilityOverride() = answer; }

std::string UrlHost(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    std::size_t start = scheme + 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        host = authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

}  // namespace engine
