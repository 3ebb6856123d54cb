/*
 * Runs HTTP requests on one curl multi handle and reports each outcome later through a queue.
 * Start builds a Transfer, hands its easy handle to curl and stores it in mTransfers; Perform
 * advances the transfers, and Finish turns an ended one into an entry of mCompleted. A request
 * that cannot start goes into the same queue through Fail, so callers have one path for errors.
 * Perform then runs callbacks from the front of that queue. An easy handle must leave the multi
 * handle before its Transfer is destroyed, which Cancel, Perform and the destructor each see to.
 */
#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/log/MyLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/FrameTime.h"

namespace hex {

namespace {

HttpClient* sCurrent = nullptr;

void GlobalInit() {
    // If the initialisation throws, call_once leaves the flag unset, so the next client tries
    // again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not be initialised");
    });
}

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}

// Percent-escapes everything but the unreserved characters, the way a form body is sent.
std::string FormEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Unsigned, because a byte of 0x80 or more may be negative as char and would index kHex
        // wrongly. A space becomes %20, the bytes C3 A9 become %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace

// One request in flight: the easy handle with everything curl reads from or writes to while
// the transfer runs.
struct HttpClient::Transfer {
    HttpRequestId id = 0;
    std::uint64_t frame = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::size_t maxBodyBytes = 0;
    bool tooLarge = false;
    Callback callback;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first, since it still refers to the header list, which curl does
        // not copy.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        // Counts the bytes that really arrive, which covers answers that announce no length. A
        // body of exactly maxBodyBytes still passes.
        if (t->body.size() + n > t->maxBodyBytes) {
            t->tooLarge = true;
            return 0;  // curl stops the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : mOptions(options) {
    GlobalInit();
    mMulti = curl_multi_init();
    if (!mMulti) throw std::runtime_error("libcurl: no multi handle");
}

HttpClient::~HttpClient() {
    // The hook captures this, so it goes before anything Perform uses is torn down.
    Detach();
    for (auto& [id, transfer] : mTransfers) curl_multi_remove_handle(Multi(mMulti), transfer->easy);
    mTransfers.clear();
    curl_multi_cleanup(Multi(mMulti));
    if (sCurrent == this) sCurrent = nullptr;
}

HttpClient* HttpClient::Current() {
    return sCurrent;
}

HttpClient* HttpClient::Install(HttpClient* client) {
    HttpClient* previous = sCurrent;
    sCurrent = client;
    return previous;
}

HttpRequestId HttpClient::Post(std::string url, std::string_view text, HttpBodyType type,
                               double timeoutSeconds, Callback callback) {
    return Start(std::move(url), text, true, type, timeoutSeconds, std::move(callback));
}

HttpRequestId HttpClient::Get(std::string url, Callback callback, double timeoutSeconds) {
    return Start(std::move(url), {}, false, HttpBodyType::FormUrlEncoded, timeoutSeconds,
                 std::move(callback));
}

HttpRequestId HttpClient::DownloadImage(std::string url, Callback callback, double timeoutSeconds) {
    return Get(std::move(url), std::move(callback), timeoutSeconds);
}

std::uint64_t HttpClient::Frame() {
    return Time::FrameCount();
}

void HttpClient::Fail(HttpRequestId id, std::string error, Callback callback) {
    HttpResult result;
    result.error = std::move(error);
    mCompleted.push_back({id, Frame(), std::move(result), std::move(callback)});
}

HttpRequestId HttpClient::Start(std::string url, std::string_view postText, bool isPost,
                                HttpBodyType type, double timeoutSeconds, Callback callback) {
    // The id is used up and counted even when the request fails below; the failure reaches the
    // callback through the queue.
    const HttpRequestId id = mNextId++;
    ++mStarted;
    // c_str() would end the address at the zero byte and request a different one.
    if (url.find('\0') != std::string::npos) {
        Fail(id, "invalid URL", std::move(callback));
        return id;
    }

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->frame = Frame();
    t->maxBodyBytes = mOptions.maxBodyBytes;
    t->callback = std::move(callback);
    t->easy = curl_easy_init();
    if (!t->easy) {
        Fail(id, "libcurl: no easy handle", std::move(t->callback));
        return id;
    }

    CURL* e = t->easy;
    bool set = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
    // Leads Perform from curl's handle back to the Transfer. The pointer stays good when the map
    // rehashes, because the map holds a unique_ptr and the object itself does not move.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // If either protocol limit cannot be set, the request is refused below rather than run without
    // it.
    set = set && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, mOptions.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, mOptions.maxRedirects);
    // Lets curl stop early when the announced length is already too large; OnWrite catches the
    // rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mOptions.maxBodyBytes));
    if (!mOptions.useSystemProxy) curl_easy_setopt(e, CURLOPT_PROXY, "");
    // Zero, negative, infinite and NaN values set no limit. Rounding up matters because curl takes
    // 0 ms as no limit: 0.0002 s is 0.2 ms and becomes 1. The cap of 2.0e9 fits a 32-bit long.
    if (timeoutSeconds > 0.0 && std::isfinite(timeoutSeconds)) {
        const double ms = std::ceil(timeoutSeconds * 1000.0);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(ms, 2.0e9)));
    }
    if (isPost) {
        std::string body =
            type == HttpBodyType::FormUrlEncoded ? FormEncode(postText) : std::string(postText);
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once;
        // without it curl would stop at the first zero byte. The copy lets body go out of scope
        // here.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
        t->headers =
            curl_slist_append(nullptr, type == HttpBodyType::FormUrlEncoded
                                           ? "Content-Type: application/x-www-form-urlencoded"
                                           : "Content-Type: application/json");
        // No "Expect: 100-continue" round trip before the body.
        if (t->headers) t->headers = curl_slist_append(t->headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (!set) {
        // On return t is destroyed and frees the easy handle, which has not joined the multi
        // handle yet.
        Fail(id, "libcurl refused the request options", std::move(t->callback));
        return id;
    }
    if (curl_multi_add_handle(Multi(mMulti), e) != CURLM_OK) {
        Fail(id, "libcurl could not queue the request", std::move(t->callback));
        return id;
    }
    mTransfers.emplace(id, std::move(t));
    return id;
}

void HttpClient::Cancel(HttpRequestId id) {
    if (auto it = mTransfers.find(id); it != mTransfers.end()) {
        curl_multi_remove_handle(Multi(mMulti), it->second->easy);
        mTransfers.erase(it);
        return;
    }
    // The transfer has ended but its callback has not run, so dropping the queued completion
    // silences it.
    auto it = std::find_if(mCompleted.begin(), mCompleted.end(),
                           [id](const Completion& c) { return c.id == id; });
    if (it != mCompleted.end()) mCompleted.erase(it);
}

void HttpClient::Finish(Transfer& t, int curlCode) {
    HttpResult result;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    const char* contentType = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK &&
        contentType != nullptr)
        result.contentType = contentType;
    result.body = std::move(t.body);

    const auto code = static_cast<CURLcode>(curlCode);
    // Tested first, because a refusal by OnWrite arrives here as a plain write error, whose text
    // would hide the cause.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "answer larger than " + std::to_string(t.maxBodyBytes) + " bytes";
        result.body.clear();
    } else if (code != CURLE_OK) {
        result.error = t.errorText[0] != '\0' ? std::string(t.errorText)
                                              : std::string(curl_easy_strerror(code));
    } else if (status >= 400) {
        // The body is kept, so a callback can still read what the server sent with, say, a 404.
        result.error = "HTTP " + std::to_string(status);
    } else {
        result.ok = true;
    }
    mCompleted.push_back({t.id, t.frame, std::move(result), std::move(t.callback)});
}

void HttpClient::Perform() {
    if (mPerforming) return;
    mPerforming = true;
    struct Reset {
        bool& flag;
        // Runs when a callback throws, too; otherwise every later Perform would return at once.
        ~Reset() { flag = false; }
    } reset{mPerforming};

    if (!mTransfers.empty()) {
        int running = 0;
        curl_multi_perform(Multi(mMulti), &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(Multi(mMulti), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto* t = reinterpret_cast<Transfer*>(priv);
            // Read before the handle is removed, since the removal invalidates msg.
            const CURLcode code = msg->data.result;
            curl_multi_remove_handle(Multi(mMulti), msg->easy_handle);
            if (!t) continue;
            auto it = mTransfers.find(t->id);
            if (it == mTransfers.end()) continue;
            Finish(*t, code);
            mTransfers.erase(it);
        }
    }

    // Only the completions known now; those of requests made by the callbacks come later, and
    // so do those of requests made in this very frame (frame 0: no loop runs, nothing waits).
    const std::uint64_t frame = Frame();
    // n is fixed before the first callback, so callbacks that keep making failing requests cannot
    // hold the loop here. The empty check covers callbacks that cancel queued completions.
    for (std::size_t n = mCompleted.size(); n > 0 && !mCompleted.empty(); --n) {
        // Stops rather than skips, to keep the completion order: a request made and finished in
        // frame 7 waits for frame 8 at the earliest, and so does whatever is queued behind it.
        if (frame != 0 && mCompleted.front().frame == frame) break;
        Completion c = std::move(mCompleted.front());
        // Taken off the queue before the call, so a callback that throws is not run again.
        mCompleted.pop_front();
        if (c.callback) c.callback(c.result);
    }
}

void HttpClient::AttachTo(FrameLoop& loop, int order) {
    Detach();
    mLoop = &loop;
    mHook = loop.AddFrameHook(order, [this] { Perform(); });
}

void HttpClient::Detach() {
    // The stored pointer is used only while it is still the main loop, as the loop may be gone by
    // now.
    if (mLoop && FrameLoop::Main() == mLoop) mLoop->RemoveFrameHook(mHook);
    mLoop = nullptr;
    mHook = 0;
}

bool HttpClient::WaitForActivity(int timeoutMs) {
    // Completions waiting for their callbacks do not count here. Once a transfer exists the result
    // is true, even if the time runs out with nothing to do.
    if (mTransfers.empty()) return false;
    int events = 0;
    curl_multi_poll(Multi(mMulti), nullptr, 0, std::max(timeoutMs, 0), &events);
    return true;
}

std::size_t HttpClient::InFlight() const {
    return mTransfers.size() + mCompleted.size();
}

}  // namespace hex
