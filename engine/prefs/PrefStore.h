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
// KeepLastGoodCopy() (the player data calls it after each committed save) writes a consistent
// copy of the whole store to "<name>.bak" (a new file synced and renamed over the old copy, so
// that copy is always whole). When the store is found unreadable at open and moved aside, that
// copy takes its place and the log says so: a torn or damaged database costs what came after
// the last save, not the player's whole record. Store and copy carry a generation (the header's
// user version, raised with each copy): a store that opens but is behind its copy lost committed
// writes (a cut journal) and is replaced by the copy the same way.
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
    // "<name>.bak", the last good copy.
    std::filesystem::path LastGoodCopyPath() const;
    // Writes the last good copy of the store as it stands (outside a batch: what is committed).
    // False, with a log line, when it cannot; the copy before stays then. Nothing for a store
    // in memory.
    bool KeepLastGoodCopy();
    // The text `key` holds in the last good copy (a record found damaged inside a store that
    // opened can be taken from there); nothing without a copy or such a text.
    std::optional<std::string> ReadLastGoodCopyString(std::string_view key) const;
    // The broken store found at open was replaced by the last good copy.
    bool RestoredFromLastGoodCopy() const { return mRestored; }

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
    bool RestoreLastGoodCopy(std::string& why);
    std::int64_t Generation() const;  // of the open store; 0 before its first copy
    static std::int64_t ReadCopyGeneration(const std::filesystem::path& copy);  // -1: none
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
    bool mRestored = false;
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mSelect = nullptr;
    sqlite3_stmt* mUpsert = nullptr;
    int mBatchDepth = 0;
    bool mBatchOpen = false;  // the outermost batch began a transaction
    sqlite3_stmt* mDelete = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;
};

}  // namespace hex
