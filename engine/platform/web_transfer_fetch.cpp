// The web build's web transfers, on the browser's fetch (tre_web_fetch_start in
// engine/platform/web/platform_library.js). The page has one thread: the browser carries the
// transfer and reports to the exported functions below between frames; they write the state and
// mark it done, and the routine that awaits it sees that in its next step.
//
// The same limits as the desktop's: only http and https (file:// reads the in-memory data folder
// where allowed: the cached promotion pictures), the body read in parts and abandoned past
// maxBytes, no answer within connectSeconds + stallSeconds, a stall of stallSeconds or
// totalSeconds in all ends it. The browser checks certificates and host names itself. It follows
// redirects by itself, up to its own limit rather than maxRedirects, and hides the hops: an answer
// that came from another server (scheme, host and port) than the first is refused, as the
// desktop refuses a hop there. A server on another origin than the page must allow the page's
// origin (CORS), or its answer stays hidden from the page.
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "engine/platform/files.h"
#include "engine/platform/web_transfer.h"

extern "C" void tre_web_fetch_start(int id, const char* url, double maxBytes, double answerMs, double stallMs,
                                    double totalMs);
extern "C" void tre_web_fetch_abort(int id);
extern "C" int tre_web_online();

namespace engine {
namespace {

struct Running {
    std::shared_ptr<WebTransferState> state;
    std::size_t maxBytes = 0;
};

// The transfers the browser is carrying, by the id it reports them under.
std::unordered_map<int, Running>& Transfers() {
    static std::unordered_map<int, Running> transfers;
    return transfers;
}

void Finish(WebTransferState& s, WebResult result, std::string error) {
    s.result = result;
    s.error = std::move(error);
    if (result == WebResult::ConnectionError) s.data.clear();
    s.done.store(true, std::memory_order_release);
}

std::string SchemeOf(const std::string& url) {
    const auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? "" : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

std::string TooLarge(std::size_t maxBytes) { return "response larger than " + std::to_string(maxBytes) + " bytes"; }

class FetchTransfer : public WebTransfer {
public:
    FetchTransfer(int id, std::shared_ptr<WebTransferState> state) : id_(id), state_(std::move(state)) {}
    ~FetchTransfer() override { Stop(); }
    void Poll() override {
        if (state_->abort.load()) Stop();
    }

private:
    // Drops the browser's transfer, if it still runs; nothing is reported for it afterwards.
    void Stop() {
        auto& transfers = Transfers();
        if (!transfers.erase(id_)) return;
        tre_web_fetch_abort(id_);
        if (!state_->done.load()) Finish(*state_, WebResult::ConnectionError, "request aborted");
    }
    int id_;
    std::shared_ptr<WebTransferState> state_;
};

// Already ended when it was started (a local file read, an address refused).
class DoneTransfer : public WebTransfer {};

}  // namespace

std::unique_ptr<WebTransfer> StartWebTransfer(const std::string& url, const WebLimits& limits,
                                              std::shared_ptr<WebTransferState> state) {
    const std::string scheme = SchemeOf(url);
    if (scheme == "file" && limits.allowFile) {
        const std::string path = url.substr(std::string("file://").size());
        auto bytes = ReadFileBytes(path);
        if (!bytes) Finish(*state, WebResult::ConnectionError, "Couldn't open file " + path);
        else if (bytes->size() > limits.maxBytes) Finish(*state, WebResult::ConnectionError, TooLarge(limits.maxBytes));
        else {
            state->data = std::move(*bytes);
            Finish(*state, WebResult::Success, "");
        }
        return std::make_unique<DoneTransfer>();
    }
    if (scheme != "http" && scheme != "https") {
        Finish(*state, WebResult::ConnectionError, "Protocol \"" + scheme + "\" not supported or disabled");
        return std::make_unique<DoneTransfer>();
    }
    static int lastId = 0;
    const int id = ++lastId;
    Transfers()[id] = Running{state, limits.maxBytes};
    const double stallMs = 1000.0 * static_cast<double>(limits.stallSeconds);
    tre_web_fetch_start(id, url.c_str(), static_cast<double>(limits.maxBytes),
                        1000.0 * static_cast<double>(limits.connectSeconds) + stallMs, stallMs,
                        1000.0 * static_cast<double>(limits.totalSeconds));
    return std::make_unique<FetchTransfer>(id, std::move(state));
}

bool PlatformNetworkUp() { return tre_web_online() != 0; }

}  // namespace engine

// A body has arrived for transfer `id`: room for `length` bytes, or null when the transfer is gone
// or the body is over its limit.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint8_t* tre_web_fetch_reserve(int id, double length) {
    auto& transfers = engine::Transfers();
    const auto it = transfers.find(id);
    if (it == transfers.end() || length < 0 || length > static_cast<double>(it->second.maxBytes)) return nullptr;
    it->second.state->data.assign(static_cast<std::size_t>(length), 0);
    return it->second.state->data.data();
}

// Transfer `id` has ended; the outcomes are tre_web_fetch_start's.
extern "C" EMSCRIPTEN_KEEPALIVE void tre_web_fetch_finish(int id, int outcome, int status) {
    auto& transfers = engine::Transfers();
    const auto it = transfers.find(id);
    if (it == transfers.end()) return;
    const engine::Running running = it->second;
    transfers.erase(it);
    using engine::WebResult;
    engine::WebTransferState& s = *running.state;
    s.responseCode = status;
    switch (outcome) {
        case 0:
            if (status >= 400) return engine::Finish(s, WebResult::ProtocolError, "HTTP/1.1 " + std::to_string(status));
            return engine::Finish(s, WebResult::Success, "");
        case 2: return engine::Finish(s, WebResult::ConnectionError, "no answer in time");
        case 3: return engine::Finish(s, WebResult::ConnectionError, "the transfer stalled");
        case 4: return engine::Finish(s, WebResult::ConnectionError, "the transfer took too long");
        case 5: return engine::Finish(s, WebResult::ConnectionError, engine::TooLarge(running.maxBytes));
        case 7:
            return engine::Finish(s, WebResult::ConnectionError, "redirect to another server refused");
        default:
            return engine::Finish(s, WebResult::ConnectionError,
                                  "no answer (the server cannot be reached, or does not allow this page's origin)");
    }
}
#endif
