/*
 * Runs an httplib server on a thread of its own and answers from a map the test fills with Put,
 * while Hits tells how often a path was asked for. The constructor returns only once the server is
 * running, so a url() can be fetched at once. Handlers run on the server's threads and Put and
 * Hits on the caller's, so both maps are used under mutex_. Routes are tried in the order they are
 * added, so the catch-all has to come last.
 */
#pragma once
// A real HTTP server on the loopback interface for tests: fixed answers by path, redirects, an
// answer that never comes (until the server stops), all on a port of its own.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace engine::testing {

class LocalHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string type = "application/octet-stream";
    };

    // On another loopback address ("127.0.0.2") it stands for a second, foreign server.
    explicit LocalHttpServer(std::string host = "127.0.0.1") : host_(std::move(host)) {
        // Counts down to zero: /redirect/2 goes to /redirect/1, /redirect/0 and then /redirected,
        // three redirects in all. The last path is answered by the catch-all, so it gives 404
        // unless a test has Put it.
        server_.Get(R"(/redirect/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            res.set_redirect(n > 0 ? "/redirect/" + std::to_string(n - 1) : "/redirected");
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            ++stalls_;
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.set_content("late", "text/plain");
        });
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // Counted before the lookup, so a path that ends in 404 has hits too; the redirect and
            // stall routes are not counted.
            ++hits_[req.path];
            auto it = answers_.find(req.path);
            if (it == answers_.end()) {
                res.status = 404;
                res.set_content("not here", "text/plain");
                return;
            }
            res.status = it->second.status;
            // For a 3xx answer the body is used as the redirect's target and no content is sent.
            if (res.status >= 300 && res.status < 400) res.set_header("Location", it->second.body);
            else res.set_content(it->second.body, it->second.type.c_str());
        });
        port_ = server_.bind_to_any_port(host_);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalHttpServer() {
        // Set before stop and join: a stalled handler leaves its loop only on this flag, and the
        // server's thread cannot finish while a handler still runs.
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void Put(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    void Put(const std::string& path, std::string body) { Put(path, Answer{200, std::move(body)}); }
    int Hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://" + host_ + ":" + std::to_string(port_) + path;
    }

private:
    std::string host_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> stalls_{0};
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> hits_;
};

}  // namespace engine::testing
