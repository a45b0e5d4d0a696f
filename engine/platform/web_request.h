#pragma once
// Web requests: a GET of text or bytes over HTTP(S) (or from a local file:// address, for
// cached pictures), through the build's transfer backend (web_transfer.h: libcurl on the desktop,
// on a thread of its own or from the frame loop; fetch in the browser). A routine awaits it
//
//   auto request = engine::WebRequest::Get(url);
//   co_await request->SendWebRequest();
//   if (request->result() != engine::WebRequest::Result::Success) ...
//
// and resumes on the main thread, in the routine step of a later frame, once the transfer has
// ended. Everything a request reports is written by the backend before it reads as done and only
// read on the main thread after that, so nothing else is shared.
//
// Every request is bounded: a body over limits.maxBytes is abandoned, a connection that cannot
// be made within connectSeconds or that stalls (under one byte a second) for stallSeconds ends,
// the whole transfer ends after totalSeconds, at most maxRedirects redirects are followed and
// only within the first address's own scheme, host and port, and certificates and host names
// are always checked. file:// is only accepted where limits.allowFile says so.
//
// Destroying a request (or the routine that holds it) aborts its transfer and waits for its
// thread, if it has one, which notices the abort within a fraction of a second.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/web_transfer.h"
#include "engine/routine/routine.h"

namespace engine {

class WebRequest {
public:
    using Result = WebResult;

    static std::shared_ptr<WebRequest> Get(std::string url, WebLimits limits = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer (once) and gives the wait that ends when it is done.
    detail::WaitAwaiter SendWebRequest();
    void Abort();

    bool isDone() const;
    Result result() const;
    // A network error: no answer at all (what a caller logs and gives up on).
    bool isNetworkError() const { return isDone() && result() == Result::ConnectionError; }
    const std::string& error() const;
    long responseCode() const;
    const std::vector<std::uint8_t>& data() const;
    std::string text() const;
    const std::string& url() const { return url_; }

private:
    WebRequest(std::string url, WebLimits limits);
    std::string url_;
    WebLimits limits_;
    std::shared_ptr<WebTransferState> state_;  // shared with the backend
    std::shared_ptr<WebTransfer> transfer_;
};

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

class Network {
public:
    // Whether the device has a network other than its own loopback one up.
    static NetworkReachability internetReachability();
    // Whether `url` can be tried: a loopback host (a developer's local server) always can,
    // anything else when internetReachability() says so.
    static bool CanReach(const std::string& url);
    // Test seam: a fixed answer for internetReachability(); nothing restores the real query.
    static void SetReachabilityForTesting(std::optional<NetworkReachability> answer);
};

// The host part of an http(s) address ("" when there is none), lower-cased, without port or
// brackets.
std::string UrlHost(const std::string& url);

}  // namespace engine
