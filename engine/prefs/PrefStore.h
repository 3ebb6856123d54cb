#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace hex {

// The key-value preference store: integers, floats and strings by key, kept in one SQLite
// database (WAL journal, full sync) so that every Set/Delete is atomic and durable when it
// returns; a process killed at any point leaves each key with its old or its new value.
//
// Opening never fails: a database that cannot be opened, is corrupted or is not a preference
// store is renamed to "<name>.corrupt-N" (with its -wal/-shm files), an error is logged and a
// fresh store is created in its place. If even that is impossible (an unwritable folder, a
// database locked by another process), the store runs in memory for this run and says so in the
// log, so the game still plays; nothing on disk is deleted in any case.
//
// Each key holds one value of one kind; reading it as another kind gives the default, as does
// a missing key. Owned by whoever opens it (the app shell for the game, a test fixture in tests);
// main thread only.
class PrefStore {
public:
    static constexpr int kDefaultBusyTimeoutMs = 2000;

    // Opens (or creates) the store at `path`, creating its folder. A database locked by another
    // process is waited for up to `busyTimeoutMs` at open and at each write.
    explicit PrefStore(std::filesystem::path path, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // <user data folder>/prefs.db; the game's default location.
    static std::filesystem::path DefaultPath();

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);  // no effect on a missing key
    void DeleteAll();

    const std::filesystem::path& Path() const { return mPath; }
    bool IsPersistent() const { return mPersistent; }  // false: running in memory this run
    // Where a broken database was moved at open, if one was.
    const std::optional<std::filesystem::path>& MovedAsidePath() const { return mMovedAside; }

    // Groups the writes made while it lives into one transaction, so that a process killed in
    // the middle of a multi-key save leaves all of them or none. Batches nest; the outermost one
    // commits. A null store is allowed (nothing happens). If the transaction cannot begin, the
    // writes go through one by one as without a batch, and the failure is logged.
    class Batch {
    public:
        explicit Batch(PrefStore* store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefStore* mStore;
    };

    // The store the running app uses; the preference accessors reach it through here.
    static PrefStore* Current();
    static PrefStore* Install(PrefStore* store);  // returns the previous one

private:
    enum class OpenResult { Ok, Busy, Broken };

    OpenResult TryOpen(const std::filesystem::path& path, std::string& why);
    bool MoveAside(std::string& why);
    void OpenInMemory();
    void Prepare();
    void Close();
    void Write(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
    sqlite3_stmt* Find(std::string_view key) const;  // stepped to its row, or null
    void EndRead() const;

    std::filesystem::path mPath;
    int mBusyTimeoutMs;
    std::optional<std::filesystem::path> mMovedAside;
    bool mPersistent = false;
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mSelect = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    int mBatchDepth = 0;
    bool mBatchOpen = false;  // the outermost batch began a transaction
    sqlite3_stmt* mDelete = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;
};

}  // namespace hex
