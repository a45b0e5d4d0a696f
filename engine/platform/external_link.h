#pragma once
// Opening links outside the game (rate page, more apps, promotions). Links can come from the
// promotion server, so each one is checked before anything is started:
// - http:// and https:// links need a host (an optional port of digits);
// - store links must be market://details?id=<package> where the package looks like a package
//   name (two or more dot-separated parts, each a letter followed by letters, digits or '_'),
//   optionally followed by "&" and further parameters;
// - the whole link is printable ASCII without spaces, at most kMaxExternalLinkLength bytes.
// Anything else is refused and logged.
//
// On the desktop a store link that is exactly market://details?id=<package> is opened as the
// store's web page for the same package; other store links are handed over as they are. The
// opener is "xdg-open", started without a shell with the link as its single argument, its
// standard streams on /dev/null; it is not waited for, and it is reaped once it ends (by a helper
// thread, or in a single-threaded build by a look once a frame) so that no zombie process is
// left behind.
//
// In the web build the same checks and the same translation apply, and the link opens in a new
// tab with no way back to the game's page (window.open with noopener). A store link that is not
// the bare details form has no web page, so it is refused there.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace engine {

inline constexpr std::size_t kMaxExternalLinkLength = 2048;

// The link as the opener receives it (a store details link as the store's web page), or nothing
// when it is refused, with the reason in `why`.
std::optional<std::string> CheckExternalLink(const std::string& url, std::string* why = nullptr);

// True when the link was accepted and its opener started. The opener's own success (a
// browser found, a page loaded) is not known here.
bool OpenExternalLink(const std::string& url);

// Test seam: replaces the opener (it receives the link as it would reach "xdg-open", after any
// translation, and its result is returned by OpenExternalLink). An empty function restores
// the real opener.
void SetLinkOpenerForTesting(std::function<bool(const std::string&)> opener);

}  // namespace engine
