#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/GameServer.h"
#include "server/Storage.h"

namespace hexserver::testing {

// The storage a test runs against: a fresh SQLite file, or a fresh database on the throwaway
// PostgreSQL cluster of the test run (tests/server/pg-fixture.sh, or HEX_TEST_POSTGRES_URL).
// When no cluster could be started, Open says why and the test skips.
class TestDatabase {
public:
    explicit TestDatabase(std::string backend) : mBackend(std::move(backend)) {}
    ~TestDatabase();
    // Nothing (with `why` set) when the backend cannot run here.
    std::unique_ptr<Storage> Open(std::string& why);
    // The same database again, as a second server process would open it.
    std::unique_ptr<Storage> OpenAgain();
    const std::string& Address() const { return mAddress; }

private:
    std::string mBackend;
    std::string mAddress;
    std::string mAdminUrl;  // PostgreSQL: the cluster's own database, to drop ours at the end
    std::string mDatabase;
    std::string mFolder;
};

struct Answer {
    int status = 0;
    nlohmann::json body;
    int Code() const {
        return body.is_object() && body.contains("code") ? body["code"].get<int>() : -1;
    }
};

// Speaks to a server as the game does: the JSON text percent-escaped as a form body.
class TestClient {
public:
    explicit TestClient(int port) : mClient("127.0.0.1", port) {
        mClient.set_keep_alive(true);
        mClient.set_tcp_nodelay(true);
        mClient.set_read_timeout(10, 0);
    }
    Answer Post(const std::string& path, const nlohmann::ordered_json& body);
    Answer PostRaw(const std::string& path, const std::string& body,
                   const char* contentType = "application/x-www-form-urlencoded");

private:
    httplib::Client mClient;
};

std::string FormEncode(const std::string& text);

}  // namespace hexserver::testing
