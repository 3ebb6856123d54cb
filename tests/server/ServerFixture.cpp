/*
 * Gives each test a database of its own and a client that speaks the game's form-encoded protocol.
 * Open makes a temporary SQLite folder or a new PostgreSQL database and keeps the address, which
 * OpenAgain reuses, so Open must come first. The destructor removes whatever Open made. On the
 * client side, Post encodes the JSON and hands it to PostRaw, which turns the reply into an
 * Answer.
 */
#include "tests/server/ServerFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/Secrets.h"
#ifdef HEX_SERVER_POSTGRESQL
#include <pqxx/pqxx>
#endif

namespace hexserver::testing {

namespace {

// A missing file gives an empty string, which ClusterUrl takes as "not there".
std::string ReadFirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The cluster's address: the environment's, else the one the test run's fixture started.
std::string ClusterUrl(std::string& why) {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("HEX_TEST_POSTGRES_URL"); env != nullptr && *env != '\0')
        return env;
    const std::filesystem::path dir = std::filesystem::path(HEX_BINARY_DIR) / "pg-test";
    std::string url = ReadFirstLine(dir / "url");
    if (url.empty()) {
        const std::string reason = ReadFirstLine(dir / "unavailable");
        why = "PostgreSQL is not available: " +
              (reason.empty() ? std::string("no throwaway cluster was started (run through ctest, "
                                            "or set HEX_TEST_POSTGRES_URL)")
                              : reason);
    }
    return url;
}

}  // namespace

std::unique_ptr<Storage> TestDatabase::Open(std::string& why) {
    if (mBackend == "sqlite") {
        mFolder =
            (std::filesystem::temp_directory_path() / ("hexserver-test-" + RandomHex(8))).string();
        std::filesystem::create_directories(mFolder);
        mAddress = "sqlite:" + mFolder + "/server.db";
        return OpenStorage(mAddress);
    }
#ifdef HEX_SERVER_POSTGRESQL
    mAdminUrl = ClusterUrl(why);
    if (mAdminUrl.empty()) return nullptr;
    mDatabase = "hextest_" + RandomHex(6);
    try {
        pqxx::connection admin(mAdminUrl);
        pqxx::nontransaction n(admin);
        // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the nontransaction.
        n.exec("CREATE DATABASE " + mDatabase);
    } catch (const std::exception& e) {
        why = std::string("PostgreSQL is not available: ") + e.what();
        // Nothing was created, so the destructor must have nothing to drop.
        mDatabase.clear();
        return nullptr;
    }
    // Swaps the last part of the URL: an address ending in /postgres then ends in /hextest_ and
    // the random digits.
    const auto slash = mAdminUrl.rfind('/');
    mAddress = mAdminUrl.substr(0, slash + 1) + mDatabase;
    return OpenStorage(mAddress);
#else
    why = "this build has no PostgreSQL (libpqxx-dev is missing)";
    return nullptr;
#endif
}

std::unique_ptr<Storage> TestDatabase::OpenAgain() {
    return OpenStorage(mAddress);
}

TestDatabase::~TestDatabase() {
    if (!mFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(mFolder, ec);
    }
#ifdef HEX_SERVER_POSTGRESQL
    if (!mDatabase.empty()) {
        try {
            pqxx::connection admin(mAdminUrl);
            pqxx::nontransaction n(admin);
            // Sent over the cluster's own database, as a database cannot be dropped from within.
            // FORCE ends sessions still open on it.
            n.exec("DROP DATABASE IF EXISTS " + mDatabase + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
    }
#endif
}

std::string FormEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // isalnum is undefined for negative values, which bytes of UTF-8 text can be as plain
        // char.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
    return out;
}

Answer TestClient::Post(const std::string& path, const nlohmann::ordered_json& body) {
    return PostRaw(path, FormEncode(body.dump()));
}

Answer TestClient::PostRaw(const std::string& path, const std::string& body,
                           const char* contentType) {
    Answer answer;
    const auto result = mClient.Post(path.c_str(), body, contentType);
    // No reply at all leaves status 0, and Code() then gives -1.
    if (!result) return answer;
    answer.status = result->status;
    // Parses without exceptions; a reply that is not JSON also gives Code() -1.
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    return answer;
}

}  // namespace hexserver::testing
