#pragma once

#include <httplib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/HttpClient.h"
#include "tests/support/Harness.h"

namespace hex::testing {

// A latch a server handler can wait on until the test opens it. Every gate of a server is opened
// before the server stops, so a handler left waiting never blocks the shutdown.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(mMutex);
            mOpen = true;
        }
        mCv.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mMutex);
        mCv.wait(lock, [this] { return mOpen; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mCv;
    bool mOpen = false;
};

// A small HTTP server on 127.0.0.1 (any free port) running on its own threads for the length of
// a test. Register handlers on Server() and then call Start().
class TestHttpServer {
public:
    TestHttpServer() = default;
    ~TestHttpServer() { Stop(); }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    httplib::Server& Server() { return mServer; }

    // Connections close after each answer, so stopping never waits on an idle keep-alive.
    void Start() {
        mServer.set_keep_alive_max_count(1);
        mPort = mServer.bind_to_any_port("127.0.0.1");
        if (mPort <= 0) throw std::runtime_error("test server: no port on 127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running()) std::this_thread::yield();
    }

    void Stop() {
        for (auto& gate : mGates) gate->Open();
        if (mThread.joinable()) {
            mServer.stop();
            mThread.join();
        }
    }

    Gate& NewGate() { return *mGates.emplace_back(std::make_unique<Gate>()); }

    int Port() const { return mPort; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(mPort); }
    std::string Url(const std::string& path) const { return Base() + path; }

private:
    httplib::Server mServer;
    std::thread mThread;
    std::vector<std::unique_ptr<Gate>> mGates;
    int mPort = 0;
};

// Steps frames of the harness until `done()` holds, waiting on the client's sockets between
// frames instead of spinning. The bound on rounds only keeps a broken test from hanging; the
// outcome never depends on how fast the answers come.
template <class Done>
bool PumpUntil(Harness& harness, HttpClient& client, Done done, int maxRounds = 4000) {
    for (int i = 0; i < maxRounds && !done(); ++i) {
        harness.StepFrames(1);
        if (!done()) client.WaitForActivity(10);
    }
    return done();
}

}  // namespace hex::testing
