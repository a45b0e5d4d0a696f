#include "engine/platform/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/world.h"
#include "support/harness.h"
#include "tests/engine/platform/local_http_server.h"

namespace engine {
namespace {

using testing::LocalHttpServer;

// Runs the transfer to its end the way a test without a frame loop can.
std::shared_ptr<WebRequest> Fetch(const std::string& url, WebLimits limits = {}) {
    auto request = WebRequest::Get(url, limits);
    request->SendWebRequest();
    // Waits at most 3000 times 10 ms, about 30 seconds, and then returns the request even if
    // unfinished. Tests where that matters check isDone() first.
    for (int i = 0; i < 3000 && !request->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return request;
}

TEST(WebRequestTest, AnswersAndStatuses) {
    LocalHttpServer server;
    server.Put("/a.txt", "12;X");
    server.Put("/gone.txt", {410, "old promotion", "text/plain"});

    auto ok = Fetch(server.url("/a.txt"));
    ASSERT_TRUE(ok->isDone());
    EXPECT_EQ(ok->result(), WebRequest::Result::Success);
    EXPECT_EQ(ok->responseCode(), 200);
    EXPECT_EQ(ok->text(), "12;X");
    EXPECT_FALSE(ok->isNetworkError());

    // An error status is an answer: its body is kept and it is not a network error.
    auto gone = Fetch(server.url("/gone.txt"));
    EXPECT_EQ(gone->result(), WebRequest::Result::ProtocolError);
    EXPECT_EQ(gone->responseCode(), 410);
    EXPECT_EQ(gone->text(), "old promotion");
    EXPECT_FALSE(gone->isNetworkError());
}

TEST(WebRequestTest, NoAnswerIsANetworkErrorWithItsReason) {
    int closedPort = 0;
    {
        LocalHttpServer gone;
        // The server ends with this block, so its port is known but nobody listens there any more.
        closedPort = gone.port();
    }
    auto refused = Fetch("http://127.0.0.1:" + std::to_string(closedPort) + "/a.txt");
    EXPECT_TRUE(refused->isNetworkError());
    EXPECT_FALSE(refused->error().empty());
    EXPECT_TRUE(refused->data().empty());
}

TEST(WebRequestTest, BodiesOverTheCapAreAbandoned) {
    LocalHttpServer server;
    server.Put("/big.txt", std::string(5000, 'x'));
    server.Put("/fits.txt", std::string(4096, 'x'));
    WebLimits small;
    // The cap is inclusive: 4096 bytes pass, 5000 do not. A body over the cap is dropped whole,
    // with no partial data left.
    small.maxBytes = 4096;
    auto big = Fetch(server.url("/big.txt"), small);
    EXPECT_TRUE(big->isNetworkError());
    EXPECT_EQ(big->error(), "response larger than 4096 bytes");
    EXPECT_TRUE(big->data().empty());
    EXPECT_EQ(Fetch(server.url("/fits.txt"), small)->data().size(), 4096u);
}

TEST(WebRequestTest, RedirectsAreLimitedAndNeverLeadToLocalFiles) {
    LocalHttpServer server;
    server.Put("/redirected", "here");
    WebLimits limits;
    limits.maxRedirects = 3;
    // Files are allowed on purpose, so the refusal of the redirect to a file below cannot come
    // from the general ban on file addresses.
    limits.allowFile = true;
    EXPECT_EQ(Fetch(server.url("/redirect/2"), limits)->text(), "here");  // three hops
    // /redirect/2 takes three hops, exactly the limit; /redirect/3 takes one more and fails.
    EXPECT_TRUE(Fetch(server.url("/redirect/3"), limits)->isNetworkError());

    const std::string secret = std::filesystem::temp_directory_path() / "tresselle-web-secret.txt";
    // The temporary stream closes at the end of the statement, so the content is written before
    // the request runs.
    std::ofstream(secret) << "private";
    server.Put("/to-file", {302, "file://" + secret});
    auto toFile = Fetch(server.url("/to-file"), limits);
    EXPECT_NE(toFile->text(), "private");
    EXPECT_TRUE(toFile->isNetworkError());
    std::filesystem::remove(secret);
}

// A redirect is followed only within the server the request was made to: another host, another
// port or another scheme (down from https, say) ends the request with nothing from there.
TEST(WebRequestTest, RedirectsStayOnTheFirstServer) {
    LocalHttpServer server;
    LocalHttpServer otherHost("127.0.0.2");
    LocalHttpServer otherPort;
    for (LocalHttpServer* s : {&server, &otherHost, &otherPort}) s->Put("/x", "from " + s->url());
    struct Case {
        const char* name;
        std::string to;
        bool followed;
    };
    const std::string sameServer = server.url("/x");
    std::string upperCase = sameServer;
    upperCase.replace(0, 4, "HTTP");
    for (const Case& c : {Case{"same server, absolute", sameServer, true}, Case{"same server, relative", "/x", true},
                          Case{"same server, scheme in capitals", upperCase, true},
                          Case{"another host", otherHost.url("/x"), false},
                          Case{"another port", otherPort.url("/x"), false},
                          Case{"another scheme", "https://127.0.0.1:" + std::to_string(server.port()) + "/x", false}}) {
        SCOPED_TRACE(c.name);
        server.Put("/move", {302, c.to});
        auto r = Fetch(server.url("/move"));
        ASSERT_TRUE(r->isDone());
        if (c.followed) {
            EXPECT_EQ(r->text(), "from " + server.url());
        } else {
            EXPECT_TRUE(r->isNetworkError());
            EXPECT_TRUE(r->data().empty());
            EXPECT_NE(r->error().find("redirect to another server refused"), std::string::npos) << r->error();
        }
    }
    EXPECT_EQ(otherHost.Hits("/x") + otherPort.Hits("/x"), 0) << "nothing was asked of the other servers";
}

TEST(WebRequestTest, LocalFilesOnlyWhereAllowed) {
    const std::string path = std::filesystem::temp_directory_path() / "tresselle-web-cached.png";
    std::ofstream(path, std::ios::binary) << "PNGDATA";
    // Default limits refuse file addresses even when the file exists.
    auto refused = Fetch("file://" + path);
    EXPECT_TRUE(refused->isNetworkError());
    WebLimits cache;
    cache.allowFile = true;
    auto read = Fetch("file://" + path, cache);
    EXPECT_EQ(read->result(), WebRequest::Result::Success);
    EXPECT_EQ(read->text(), "PNGDATA");
    EXPECT_TRUE(Fetch("file:///no/such/file.png", cache)->isNetworkError());
    for (const char* other : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/x", "dict://127.0.0.1/x"})
        EXPECT_TRUE(Fetch(other, cache)->isNetworkError()) << other;
    std::filesystem::remove(path);
}

TEST(WebRequestTest, AStalledServerTimesOut) {
    LocalHttpServer server;
    WebLimits limits;
    limits.stallSeconds = 1;
    limits.totalSeconds = 2;
    auto stalled = Fetch(server.url("/stall"), limits);
    // Both limits are far below Fetch's 30 seconds, so a finished request shows that it gave up by
    // itself.
    ASSERT_TRUE(stalled->isDone());
    EXPECT_TRUE(stalled->isNetworkError());
}

TEST(WebRequestTest, DroppingARequestAbortsItsTransfer) {
    LocalHttpServer server;
    auto request = WebRequest::Get(server.url("/stall"));
    request->SendWebRequest();
    // Gives the transfer time to get under way, so that reset() drops a running request.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    request.reset();  // joins the thread: the abort is noticed, the stalled answer is not awaited
    SUCCEED();
}

class Fetcher : public Component {
public:
    std::string url;
    std::string text;
    bool resumedOnMainThread = false;
    bool finished = false;
    // Taken by the thread that constructs the component, which the test treats as the main thread.
    std::thread::id mainThread = std::this_thread::get_id();

    // The address is taken by value so the routine keeps its own copy while suspended. The request
    // is a local for the same reason: dropping it would abort the transfer.
    Routine Run(std::string address) {
        auto request = WebRequest::Get(address);
        co_await request->SendWebRequest();
        resumedOnMainThread = std::this_thread::get_id() == mainThread;
        text = request->text();
        // Set last, because the test polls this flag and then reads the other fields.
        finished = true;
    }

protected:
    void Start() override { StartRoutine(Run(url)); }
};

TEST(WebRequestTest, ARoutineAwaitsTheTransferAndResumesOnTheMainThread) {
    LocalHttpServer server;
    server.Put("/a.txt", "hello");
    testing::SceneHarness h;
    Fetcher* f = nullptr;
    h.Build([&] {
        f = World::Get().Create("Fetcher")->AddComponent<Fetcher>();
        // Start reads url, so it is set in the same build step that creates the component.
        f->url = server.url("/a.txt");
    });
    EXPECT_TRUE(h.StepUntil([&] {
        // Lets real time pass between frames; the steps alone could run far faster than the server
        // answers.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return f->finished;
    }));
    EXPECT_TRUE(f->resumedOnMainThread);
    EXPECT_EQ(f->text, "hello");
}

TEST(NetworkTest, HostsAndReachability) {
    struct Case {
        const char* url;
        const char* host;
    };
    // The host comes back in lower case, without user, port or IPv6 brackets; text that is no
    // address gives an empty host.
    for (const Case& c : {Case{"https://Example.org/wp-content/x.txt", "example.org"},
                          Case{"http://127.0.0.1:8000/", "127.0.0.1"}, Case{"http://[::1]:80/a", "::1"},
                          Case{"http://user@localhost/a", "localhost"}, Case{"no address", ""}})
        EXPECT_EQ(UrlHost(c.url), c.host) << c.url;

    Network::SetReachabilityForTesting(NetworkReachability::NotReachable);
    // Loopback hosts stay reachable without a network, since they do not need one.
    EXPECT_TRUE(Network::CanReach("http://127.0.0.1:8000/"));
    EXPECT_TRUE(Network::CanReach("http://localhost/"));
    EXPECT_FALSE(Network::CanReach("https://example.org/"));
    Network::SetReachabilityForTesting(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(Network::CanReach("https://example.org/"));
    // Removes the static override, which would otherwise carry over into later tests.
    Network::SetReachabilityForTesting(std::nullopt);
}

}  // namespace
}  // namespace engine
