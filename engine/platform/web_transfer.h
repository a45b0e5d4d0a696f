#pragma once
// The transport under engine::WebRequest: one GET, reported into a WebTransferState. Each build
// links exactly one backend: libcurl on the desktop (web_transfer_curl.cpp: on a thread of its
// own, or driven from the frame loop through curl's multi interface in a single-threaded build),
// the browser's fetch in the web build (web_transfer_fetch.cpp, under __EMSCRIPTEN__).
//
// What a backend must do, whatever it runs on:
// - StartWebTransfer begins the GET of `url` under `limits` (size cap, timeouts, at most
//   maxRedirects redirects and each within the first address's scheme, host and port, only
//   http/https, file:// only with limits.allowFile) and returns at once;
// - the result, error text, response code and body are written before `done` is stored (release
//   order), and nobody touches them after that but the main thread;
// - `abort` set by the main thread ends the transfer soon with Result::ConnectionError and the
//   error "request aborted";
// - Poll is called on the main thread, at least once a frame while the request is awaited, and
//   may do the backend's work there (a single-threaded backend moves its transfer on);
// - destroying the WebTransfer ends the transfer (waiting for a thread of its own, if any); the
//   state may outlive it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WebLimits {
    std::size_t maxBytes = 4 * 1024 * 1024;
    long connectSeconds = 5;
    long stallSeconds = 5;
    long totalSeconds = 20;
    long maxRedirects = 3;
    bool allowFile = false;
};

// Success: a body arrived (whatever its HTTP status). ProtocolError: it arrived with an error
// status (400 and up). ConnectionError: no answer (refused, timed out, too large, aborted,
// certificate refused, address not allowed).
enum class WebResult { InProgress, Success, ConnectionError, ProtocolError };

struct WebTransferState {
    std::atomic<bool> done{false};
    std::atomic<bool> abort{false};
    // Written by the backend before `done` is set; read on the main thread after.
    WebResult result = WebResult::InProgress;
    std::string error;
    long responseCode = 0;
    std::vector<std::uint8_t> data;
};

class WebTransfer {
public:
    virtual ~WebTransfer() = default;
    virtual void Poll() {}
};

std::unique_ptr<WebTransfer> StartWebTransfer(const std::string& url, const WebLimits& limits,
                                              std::shared_ptr<WebTransferState> state);

// Whether the device has a network other than its own loopback one up (the backend's own
// answer; engine::Network adds the test override).
bool PlatformNetworkUp();

}  // namespace engine
