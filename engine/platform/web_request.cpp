/*
 * Ties a routine's wait to a transfer backend through a shared state block. SendWebRequest starts
 * the backend and returns a wait that polls it until the done flag is set; until then the
 * accessors give placeholders instead of touching fields the backend may be writing. Network
 * checks reachability separately, using UrlHost to recognise loopback addresses.
 */
#include "engine/platform/web_request.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::optional<NetworkReachability>& ReachabilityOverride() {
    static std::optional<NetworkReachability> answer;
    return answer;
}

}  // namespace

WebRequest::WebRequest(std::string url, WebLimits limits)
    : url_(std::move(url)), limits_(limits), state_(std::make_shared<WebTransferState>()) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebLimits limits) {
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), limits));
}

WebRequest::~WebRequest() {
    // The flag must be set before the transfer is released: a threaded backend joins its worker
    // there, and would otherwise wait for the transfer to run its course.
    Abort();
    transfer_.reset();
}

detail::WaitAwaiter WebRequest::SendWebRequest() {
    // transfer_ stays set after the end, so a second call waits on the same transfer instead of
    // fetching again.
    if (!transfer_ && !state_->done.load()) transfer_ = StartWebTransfer(url_, limits_, state_);
    // The wait moves a transfer on that lives in the frame loop; it never outlives the request.
    return WaitUntil([state = state_, transfer = std::weak_ptr<WebTransfer>(transfer_)] {
        // The state is held strongly, so it stays readable if the request goes away, but the
        // transfer only weakly, so a pending wait cannot keep it running.
        if (auto t = transfer.lock(); t && !state->done.load(std::memory_order_acquire)) t->Poll();
        return state->done.load(std::memory_order_acquire);
    });
}

// Only raises a flag; the request reads as done once the backend has noticed it and stored a
// result.
void WebRequest::Abort() { state_->abort.store(true); }

// The acquire load pairs with the backend's release store, making the result fields visible once
// this returns true.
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
    return PlatformNetworkUp() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

bool Network::CanReach(const std::string& url) {
    const std::string host = UrlHost(url);
    // UrlHost has already lower-cased the name and stripped brackets, so "[::1]" arrives as "::1".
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
    // Drops user information: "user@Host:8080" becomes "Host:8080", which ends as "host".
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        // An IPv6 address has colons of its own, so the brackets mark its end: in "[::1]:8080"
        // close is 4, and three characters from 1 give "::1".
        host = authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

}  // namespace engine
