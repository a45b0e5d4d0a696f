#include "engine/platform/external_link.h"

#ifdef __EMSCRIPTEN__
// engine/platform/web/platform_library.js
extern "C" int tre_web_open_link(const char* url);
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/threading.h"
#include "engine/core/world.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {
namespace {

// The web page the store documents as the same listing as market://details?id=<package>.
constexpr std::string_view kStoreWebDetails = "https://play.google.com/store/apps/details?id=";
constexpr std::string_view kStoreDetailsPrefix = "//details?id=";

std::function<bool(const std::string&)>& TestOpener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// For the log: the link with anything unprintable shown as \xNN, cut to a readable length.
std::string Printable(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, 200)) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F)
            out += c;
        else
            out += fmt::format("\\x{:02x}", u);
    }
    if (url.size() > 200) out += "...";
    return out;
}

bool IsPort(std::string_view port) {
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65535;
}

// `rest` is what follows "http:" or "https:".
bool HasValidAuthority(std::string_view rest) {
    if (rest.substr(0, 2) != "//") return false;
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        // An IPv6 literal: hex digits, ':' and '.' between brackets.
        const auto close = authority.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        for (char c : authority.substr(1, close - 1))
            if (!IsHexDigit(c) && c != ':' && c != '.') return false;
        std::string_view after = authority.substr(close + 1);
        if (after.empty()) return true;
        if (after.front() != ':') return false;
        return IsPort(after.substr(1));
    }
    const auto colon = authority.find(':');
    std::string_view host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
        port = authority.substr(colon + 1);
        if (!IsPort(port)) return false;
    }
    if (host.empty()) return false;
    for (char c : host)
        if (!IsAlpha(c) && !IsDigit(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '%') return false;
    return true;
}

bool IsPackageName(std::string_view id) {
    int parts = 0;
    size_t start = 0;
    while (start <= id.size()) {
        const auto dot = id.find('.', start);
        const std::string_view part = id.substr(start, dot == std::string_view::npos ? id.npos : dot - start);
        if (part.empty() || !IsAlpha(part.front())) return false;
        for (char c : part)
            if (!IsAlpha(c) && !IsDigit(c) && c != '_') return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts >= 2;
}

// The link as the desktop opener should receive it, or nothing when it is refused; `why` says
// what was wrong.
std::optional<std::string> DesktopLink(const std::string& url, std::string& why) {
    if (url.empty() || url.size() > kMaxExternalLinkLength) {
        why = "empty or too long";
        return std::nullopt;
    }
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) {
            why = "contains a space, a control character or a non-ASCII byte";
            return std::nullopt;
        }
    }
    const auto colon = url.find(':');
    if (colon == std::string::npos) {
        why = "has no scheme";
        return std::nullopt;
    }
    const std::string scheme = Lower(std::string_view(url).substr(0, colon));
    const std::string_view rest = std::string_view(url).substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (!HasValidAuthority(rest)) {
            why = "has no valid host";
            return std::nullopt;
        }
        return url;
    }
    if (scheme == "market") {
        if (rest.substr(0, kStoreDetailsPrefix.size()) != kStoreDetailsPrefix) {
            why = "is not a store details link";
            return std::nullopt;
        }
        const std::string_view query = rest.substr(kStoreDetailsPrefix.size());
        const auto amp = query.find('&');
        if (!IsPackageName(query.substr(0, amp))) {
            why = "has no package name";
            return std::nullopt;
        }
        // Only the bare form has a web page that is plainly the same; extra parameters mean
        // something to the store app alone, so those links go out unchanged.
        if (amp == std::string_view::npos) return std::string(kStoreWebDetails) + std::string(query);
        return url;
    }
    why = "has a scheme other than http, https or market";
    return std::nullopt;
}

#ifdef __EMSCRIPTEN__
bool SpawnOpener(const std::string& url) {
    // Only http(s) reaches a tab: a store link with parameters has no web page to open.
    const std::string scheme = Lower(std::string_view(url).substr(0, url.find(':')));
    if (scheme != "http" && scheme != "https") {
        Log::Error("LINK: refused '" + Printable(url) + "': a store link without a web page");
        return false;
    }
    return tre_web_open_link(url.c_str()) != 0;
}
#else
// Waits for this one opener only, so the main loop stays free and the exit status of a child
// that belongs to someone else is never taken: on a thread of its own, or in a single-threaded
// build by a look once a frame until it has ended.
void Reap(pid_t pid) {
    if constexpr (kThreaded) {
        try {
            std::thread([pid] {
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
            }).detach();
            return;
        } catch (const std::system_error& e) {
            Log::Warning(fmt::format("LINK: cannot start the reaper for xdg-open ({}): {}", pid, e.what()));
            return;
        }
    }
    static std::vector<pid_t> pending;
    static World::HookId hook = 0;
    pending.push_back(pid);
    if (hook) return;
    hook = World::Get().AddHook(World::Phase::Animate, [] {
        std::erase_if(pending, [](pid_t p) {
            const pid_t r = ::waitpid(p, nullptr, WNOHANG);
            return r == p || (r < 0 && errno != EINTR);
        });
        if (pending.empty()) {
            World::Get().RemoveHook(hook);
            hook = 0;
        }
    });
}

bool SpawnOpener(const std::string& url) {
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&files);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    // The child starts with no blocked signals and the default handling of the ones a game
    // process may ignore, in its own process group so a terminal's Ctrl-C does not reach it.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::string program = "xdg-open";
    std::string argument = url;
    std::vector<char*> argv = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, program.c_str(), &files, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        Log::Error(fmt::format("LINK: cannot start xdg-open: {}", std::strerror(rc)));
        return false;
    }
    Reap(pid);
    return true;
}
#endif

}  // namespace

std::optional<std::string> CheckExternalLink(const std::string& url, std::string* why) {
    std::string reason;
    auto link = DesktopLink(url, reason);
    if (!link && why) *why = reason;
    return link;
}

bool OpenExternalLink(const std::string& url) {
    std::string why;
    const auto link = DesktopLink(url, why);
    if (!link) {
        Log::Error("LINK: refused '" + Printable(url) + "': " + why);
        return false;
    }
    if (const auto& opener = TestOpener()) return opener(*link);
    return SpawnOpener(*link);
}

void SetLinkOpenerForTesting(std::function<bool(const std::string&)> opener) { TestOpener() = std::move(opener); }

}  // namespace engine
