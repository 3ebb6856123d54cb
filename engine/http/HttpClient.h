#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hex {

class FrameLoop;

// How the text of a POST goes on the wire.
enum class HttpBodyType : std::uint8_t {
    FormUrlEncoded,  // percent-escaped UTF-8, "application/x-www-form-urlencoded"
    Json,            // the text as it is, "application/json"
};

// The outcome of one request, handed to its callback.
struct HttpResult {
    bool ok = false;          // connection made, answer complete, HTTP status below 400
    long status = 0;          // the HTTP status of the last answer; 0 when none arrived
    std::string body;         // the answer's bytes as received (also kept on an HTTP error)
    std::string contentType;  // the answer's Content-Type, empty when none was sent
    std::string error;        // what went wrong, empty when ok

    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
    }
};

using HttpRequestId = std::uint64_t;  // 0 is "no request"

// The engine's HTTP client: requests run on libcurl's multi interface, advanced by one
// non-blocking step per frame (Perform, from a frame hook), so nothing ever blocks the main
// thread. Callbacks run on the main thread inside Perform, in the order the requests completed,
// never in the frame that made the request (a request made early in a frame, before Perform,
// may finish in that frame's Perform; its callback waits for the next one). A request that
// cannot even start (a malformed address) fails the same way, on a later frame.
//
// Only http and https are spoken, also across redirects, so an address that comes from outside
// (an avatar from a server answer) cannot reach files or other protocols. Certificates are
// verified. No header is sent beyond the content type of a POST. Answers larger than
// Options::maxBodyBytes are cut off as a failure.
//
// Owned by the app (or a test); main thread only. Destroying the client drops every request in
// flight without calling back.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResult& result)>;

    struct Options {
        std::size_t maxBodyBytes = std::size_t{32} << 20;  // larger answers fail
        long maxRedirects = 5;
        bool useSystemProxy = true;  // the proxy of the environment; tests on 127.0.0.1 turn it off
    };

    // Frame-hook order of Perform: after the asset loader's pump (0).
    static constexpr int kFrameHookOrder = 10;

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A POST of `text`, encoded as `type`. `timeoutSeconds` <= 0: no time limit.
    HttpRequestId Post(std::string url, std::string_view text, HttpBodyType type,
                       double timeoutSeconds, Callback callback);
    // A GET. `timeoutSeconds` <= 0: no time limit.
    HttpRequestId Get(std::string url, Callback callback, double timeoutSeconds = 0.0);
    // A GET of an image: as Get; the picture's bytes are the result's body (Bytes()).
    HttpRequestId DownloadImage(std::string url, Callback callback, double timeoutSeconds = 0.0);

    // Drops a request: it is stopped and its callback never runs. Unknown ids are ignored.
    void Cancel(HttpRequestId id);

    // One non-blocking step of every transfer, then the callbacks of those that completed.
    // A callback may start or cancel requests; new ones advance from the next Perform. Calls
    // from inside a callback return at once. A callback that throws leaves the later completions
    // for the next Perform.
    void Perform();

    // Adds Perform as a frame hook of `loop`; Detach (or the destructor, while the loop is still
    // the running one) removes it. Attaching again moves the hook.
    void AttachTo(FrameLoop& loop, int order = kFrameHookOrder);
    void Detach();

    // Blocks for at most `timeoutMs` until a transfer has something to do; false at once when
    // nothing is in flight. For tools and tests that drive frames as fast as the network
    // answers; the game's loop never calls it.
    bool WaitForActivity(int timeoutMs);

    std::size_t InFlight() const;  // made, not yet called back or cancelled
    // Made and not yet answered (an answer whose callback waits for the next frame is not).
    std::size_t Transferring() const { return mTransfers.size(); }
    std::uint64_t StartedCount() const { return mStarted; }  // requests made since creation

    // The client the running app uses; game code reaches it through here.
    static HttpClient* Current();
    static HttpClient* Install(HttpClient* client);  // returns the previous one

private:
    struct Transfer;
    struct Completion {
        HttpRequestId id;
        std::uint64_t frame;  // the frame the request was made in
        HttpResult result;
        Callback callback;
    };

    HttpRequestId Start(std::string url, std::string_view postText, bool isPost, HttpBodyType type,
                        double timeoutSeconds, Callback callback);
    void Fail(HttpRequestId id, std::string error, Callback callback);
    static std::uint64_t Frame();
    void Finish(Transfer& transfer, int curlCode);

    Options mOptions;
    void* mMulti = nullptr;  // CURLM*
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> mTransfers;
    std::deque<Completion> mCompleted;  // finished, callbacks not yet run
    HttpRequestId mNextId = 1;
    std::uint64_t mStarted = 0;
    bool mPerforming = false;
    FrameLoop* mLoop = nullptr;
    std::uint32_t mHook = 0;
};

}  // namespace hex
