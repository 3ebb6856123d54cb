/*
 * Runs the HTTP client against a local test server and checks what reaches the server and what
 * comes back to the callbacks. The fixture sets up the routes, starts the server and attaches the
 * client to the harness's frame loop; callbacks then arrive while frames are stepped, never inside
 * the request call. One route waits on a gate, which lets tests decide when its answer is sent and
 * so fix the order of events without relying on sleeps. The remaining tests cover failures,
 * limits, cancelling and destruction with a request in flight.
 */
#include "engine/http/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/engine/http/TestHttpServer.h"
#include "tests/support/Harness.h"

namespace hex::testing {
namespace {

// A port on 127.0.0.1 that was free a moment ago and on which nothing listens.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to choose a free port; getsockname then reads back which one it
    // chose.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// The parts of a request the tests compare, copied out because the server's request object does
// not outlive its handler.
struct SeenRequest {
    std::string method, path, body, contentType;
    bool hasExpect = false;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Routes and the gate are in place before the server starts, so no handler can run against a
    // half-built fixture.
    void SetUp() override {
        auto& s = server.Server();
        s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(req.body, "text/plain");
        });
        s.Get("/text", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content("hello", "text/plain");
        });
        s.Get("/image", [](const httplib::Request&, httplib::Response& res) {
            // The explicit length of 16 keeps the zero bytes, at which a plain C string would stop
            // after 8.
            res.set_content(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), "image/png");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "file:///etc/hostname");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        // Blocks its server thread until the gate opens. Every test that asks for this route opens
        // the gate itself, so that the handler can finish.
        s.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            held->Wait();
            res.set_content("late", "text/plain");
        });
        s.Get("/fast", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("fast", "text/plain");
        });
        held = &server.NewGate();
        server.Start();
        // Install hands back the client it replaces, which TearDown puts back so that later tests
        // do not see this one.
        previous = HttpClient::Install(&client);
        client.AttachTo(harness.Loop());
    }
    // The client leaves the loop first, while the server and the harness still exist.
    void TearDown() override {
        client.Detach();
        HttpClient::Install(previous);
        server.Stop();
    }

    // Handlers run on the server's threads while the test thread reads the list, so both sides
    // take the lock.
    void Record(const httplib::Request& req) {
        std::lock_guard lock(mutex);
        seen.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type"),
                        req.has_header("Expect")});
    }
    // Returns a copy, so the caller can examine it after the lock is released.
    std::vector<SeenRequest> Seen() {
        std::lock_guard lock(mutex);
        return seen;
    }

    // Makes a request through `start` and pumps frames until its callback has run.
    template <class StartFn>
    HttpResult Run(StartFn start) {
        // Stays empty until the callback runs, which tells "no answer yet" from an answer with
        // default values.
        std::optional<HttpResult> got;
        start([&](const HttpResult& r) { got = r; });
        EXPECT_FALSE(got.has_value()) << "called back inside the request call";
        EXPECT_TRUE(PumpUntil(harness, client, [&] { return got.has_value(); }));
        // If the wait gave up, an empty result is returned so that the caller's checks fail
        // normally instead of reading an empty optional.
        return got.value_or(HttpResult{});
    }

    // Declared first and therefore destroyed last, since the client is attached to this object's
    // loop.
    Harness harness;
    TestHttpServer server;
    // A system proxy could intercept or refuse requests to the local server, so it is left out.
    HttpClient client{HttpClient::Options{.useSystemProxy = false}};
    HttpClient* previous = nullptr;
    Gate* held = nullptr;
    std::mutex mutex;
    std::vector<SeenRequest> seen;
};

TEST_F(HttpClientTest, PostSendsTheTextFormEncodedOrAsJson) {
    const std::string json = R"({"code":"a b","name":"中&="})";
    const HttpResult form = Run([&](auto cb) {
        client.Post(server.Url("/echo"), json, HttpBodyType::FormUrlEncoded, 0, cb);
    });
    EXPECT_TRUE(form.ok) << form.error;
    EXPECT_EQ(form.status, 200);
    // The whole text is percent-encoded as one piece, with no splitting into names and values. A
    // space becomes %20 rather than a plus sign, and 中 becomes its three UTF-8 bytes, %E4%B8%AD.
    EXPECT_EQ(form.body, "%7B%22code%22%3A%22a%20b%22%2C%22name%22%3A%22%E4%B8%AD%26%3D%22%7D");
    // Decoding with plus signs left alone must give back the exact text.
    EXPECT_EQ(httplib::detail::decode_url(form.body, false), json);

    const HttpResult asJson =
        Run([&](auto cb) { client.Post(server.Url("/echo"), json, HttpBodyType::Json, 5.0, cb); });
    EXPECT_TRUE(asJson.ok) << asJson.error;
    EXPECT_EQ(asJson.body, json);

    const std::vector<SeenRequest> got = Seen();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(got[1].contentType, "application/json");
    // An Expect header would ask the server for an interim answer before the body is sent, costing
    // an extra round trip.
    EXPECT_FALSE(got[0].hasExpect);
}

TEST_F(HttpClientTest, GetAndImageDownloadKeepEveryByte) {
    const HttpResult text = Run([&](auto cb) { client.Get(server.Url("/text"), cb); });
    EXPECT_TRUE(text.ok) << text.error;
    EXPECT_EQ(text.body, "hello");
    EXPECT_EQ(Seen().at(0).method, "GET");

    const HttpResult image = Run([&](auto cb) { client.DownloadImage(server.Url("/image"), cb); });
    EXPECT_TRUE(image.ok) << image.error;
    ASSERT_EQ(image.Bytes().size(), 16u);
    EXPECT_EQ(image.Bytes()[0], 0x89);
    // Byte 8 is the first zero; finding it in a body of 16 bytes shows that binary content is not
    // cut there.
    EXPECT_EQ(image.Bytes()[8], 0x00);
    EXPECT_EQ(image.contentType, "image/png");
}

TEST_F(HttpClientTest, FailuresArriveAsResultsWithTheirText) {
    // One failing address with the status and error text it should give. Status 0 means that no
    // HTTP answer was received.
    struct Case {
        const char* name;
        std::string url;
        long status;
        const char* errorPart;
    };
    // Nothing listens on this port, so the connection attempt is refused at once.
    const int closedPort = FreePort();
    const std::vector<Case> cases = {
        {"http error status", server.Url("/missing"), 404, "HTTP 404"},
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/", 0, ""},
        {"redirect to a file", server.Url("/to-file"), 302, ""},
        {"other protocol", "file:///etc/hostname", 0, ""},
        {"malformed address", "http://[::1", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = Run([&](auto cb) { client.Get(c.url, cb); });
        EXPECT_FALSE(r.ok);
        // The redirect case keeps its 302: the client reports the answer it got and does not
        // follow it to a file address.
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.error.empty());
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        // Without an HTTP answer there can be no body; an error status such as 404 may still come
        // with one.
        if (c.status == 0) {
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST_F(HttpClientTest, TimeLimitAndSizeLimitFail) {
    // The gate is closed, so only the limit of 0.05 seconds can end this request.
    const HttpResult late = Run([&](auto cb) { client.Get(server.Url("/held"), cb, 0.05); });
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.status, 0);
    EXPECT_NE(late.error.find("timed out"), std::string::npos) << late.error;
    // Releases the handler still waiting on the server, which TearDown is about to stop.
    held->Open();

    // A second client on the same loop with a limit of 1024 bytes, against an answer of 4096. What
    // had arrived before the limit must not be handed over as a body.
    HttpClient small(HttpClient::Options{.maxBodyBytes = 1024, .useSystemProxy = false});
    small.AttachTo(harness.Loop());
    std::optional<HttpResult> big;
    small.Get(server.Url("/big"), [&](const HttpResult& r) { big = r; });
    ASSERT_TRUE(PumpUntil(harness, small, [&] { return big.has_value(); }));
    EXPECT_FALSE(big->ok);
    EXPECT_EQ(big->error, "answer larger than 1024 bytes");
    EXPECT_TRUE(big->body.empty());
    small.Detach();
}

TEST_F(HttpClientTest, CallbacksComeInCompletionOrderAndCancelDropsOne) {
    std::vector<std::string> order;
    // The held request is answered only once the fast one has been called back.
    client.Get(server.Url("/held"), [&](const HttpResult& r) { order.push_back(r.body); });
    client.Get(server.Url("/fast"), [&](const HttpResult& r) {
        order.push_back(r.body);
        held->Open();
    });
    // Cancelled before any frame is stepped, so its callback must never run. It leaves the
    // in-flight count, 3 down to 2, but still counts as started.
    const HttpRequestId dropped =
        client.Get(server.Url("/text"), [&](const HttpResult&) { order.push_back("dropped"); });
    client.Cancel(dropped);
    EXPECT_EQ(client.InFlight(), 2u);
    ASSERT_TRUE(PumpUntil(harness, client, [&] { return order.size() >= 2; }));
    // Two more frames give a wrongly kept callback the chance to show itself before the order is
    // compared.
    harness.StepFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "late"}));
    EXPECT_EQ(client.InFlight(), 0u);
    EXPECT_EQ(client.StartedCount(), 3u);
}

TEST_F(HttpClientTest, RequestMadeFromACallbackCompletesOnALaterFrame) {
    // Empty until each callback has run; the inner request exists only once the first has been
    // answered.
    std::optional<std::uint64_t> firstFrame, secondFrame;
    client.Get(server.Url("/text"), [&](const HttpResult&) {
        firstFrame = harness.Frame();
        client.Get(server.Url("/text"), [&](const HttpResult&) { secondFrame = harness.Frame(); });
    });
    ASSERT_TRUE(PumpUntil(harness, client, [&] { return secondFrame.has_value(); }));
    EXPECT_GT(*secondFrame, *firstFrame);
}

TEST_F(HttpClientTest, ARequestMadeEarlierInTheFrameIsAnsweredOnALaterFrame) {
    // A hook running before the client's in the same frame: its failed start is known at once,
    // yet the answer waits for the next frame.
    std::uint64_t madeIn = 0, answeredIn = 0;
    const auto hook = harness.Loop().AddFrameHook(HttpClient::kFrameHookOrder - 1, [&] {
        // The hook runs every frame, but the request is made just once. Zero marks "not made yet",
        // which is why madeIn is checked to be nonzero below.
        if (madeIn != 0) return;
        madeIn = harness.Frame();
        client.Get("http://[::1", [&](const HttpResult&) { answeredIn = harness.Frame(); });
    });
    harness.StepFrames(3);
    // The hook refers to local variables, so it must be gone from the loop before the test
    // returns.
    harness.Loop().RemoveFrameHook(hook);
    ASSERT_NE(madeIn, 0u);
    EXPECT_EQ(answeredIn, madeIn + 1);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsRequestsInFlight) {
    bool called = false;
    {
        HttpClient local(HttpClient::Options{.useSystemProxy = false});
        local.AttachTo(harness.Loop());
        local.Get(server.Url("/held"), [&](const HttpResult&) { called = true; });
        // Stepping frames gets the request under way; the closed gate keeps it unanswered when the
        // block ends and destroys the client.
        harness.StepFrames(2);
    }
    // The answer is sent only now, with its client gone. The frames that follow would reveal a
    // callback that had outlived it.
    held->Open();
    harness.StepFrames(2);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace hex::testing
