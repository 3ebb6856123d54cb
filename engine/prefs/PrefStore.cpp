/*
 * A small key-value store for preferences, kept in one SQLite table and reached through prepared
 * statements that live as long as the open connection. Opening decides everything else: the file
 * is checked, and if it is damaged, foreign or older than its backup it is moved aside and
 * replaced by the backup or by a fresh store. When the file is busy or nothing can be put at the
 * path, an in-memory database takes its place, so reads and writes go through the same code but do
 * not outlast the run. Setters bind a statement and pass it to one shared write step, while
 * getters borrow one shared select that must be released before its next use. Failed reads and
 * writes are logged and not returned to the caller.
 */
#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/log/MyLog.h"
#include "engine/log/UserDataDir.h"

#include <sqlite3.h>

#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

namespace hex {

namespace {

namespace fs = std::filesystem;

// Marks a database as ours, so that a foreign SQLite file at the path is not mistaken for a store.
constexpr int kApplicationId = 0x48455850;  // "HEXP"

// Result code families that mean "someone else holds the database", not "the file is bad".
bool IsBusy(int rc) {
    // With extended result codes on, the low byte still holds the family: SQLITE_BUSY_RECOVERY is
    // 261, and 261 & 0xff gives 5, which is SQLITE_BUSY.
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Joins the general text for the code with the connection's own message, leaving the latter out
// when both are the same. The message belongs to the connection's latest call, so this has to run
// before another call on it and before it is closed.
std::string Describe(sqlite3* db, int rc) {
    std::string s = sqlite3_errstr(rc);
    if (db != nullptr) {
        const char* msg = sqlite3_errmsg(db);
        if (msg != nullptr && s != msg) {
            s += ": ";
            s += msg;
        }
    }
    return s;
}

// Runs a statement that returns at most one row and reads its first column as text.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    // Success covers both a row and no row: a NULL column or an empty result gives an empty
    // string. On an error `out` keeps its former content. Further rows are ignored, since the
    // statement is stepped once.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt, 0);
        out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// bound with; the getters rely on this to tell integers, floats and text apart. The application id
// is set in the same transaction as the table, so an interrupted creation leaves neither behind.
std::string CreateSchemaSql() {
    return "BEGIN IMMEDIATE;"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) +
           ";"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
           "COMMIT;";
}

// A plain pointer without ownership or locking; the destructor of the installed store clears it.
PrefStore* sCurrent = nullptr;

// A default-constructed view has no data pointer, which SQLite would bind as NULL (a value read
// back as the default, a key refused); it is the empty text.
const char* Chars(std::string_view text) {
    return text.data() != nullptr ? text.data() : "";
}

}  // namespace

PrefStore* PrefStore::Current() {
    return sCurrent;
}

// Hands back the previous store so that a caller can put it back later. Neither store is destroyed
// here, and null is accepted to install none.
PrefStore* PrefStore::Install(PrefStore* store) {
    PrefStore* previous = sCurrent;
    sCurrent = store;
    return previous;
}

// Tries the file first, then its last good copy, then a fresh file, and falls back to memory when
// a step leaves no usable path. The order matters: the old file must be out of the way before
// anything is written at its path.
PrefStore::PrefStore(fs::path path, int busyTimeoutMs)
    : mPath(std::move(path)), mBusyTimeoutMs(busyTimeoutMs) {
    std::error_code ec;
    if (mPath.has_parent_path()) fs::create_directories(mPath.parent_path(), ec);
    if (ec) {
        MyLog::Error("preference store folder cannot be created: " + mPath.parent_path().string() +
                     " (" + ec.message() + "); preferences are kept in memory for this run");
        OpenInMemory();
        return;
    }

    std::string why;
    OpenResult result = TryOpen(mPath, why);
    if (result == OpenResult::Ok) {
        // A store behind its own last good copy lost committed writes (a cut journal, a copy of
        // the folder taken mid-write): the copy is the newer whole.
        const std::int64_t copyGeneration = ReadCopyGeneration(LastGoodCopyPath());
        const std::int64_t generation = Generation();
        // A missing or unreadable copy reads as -1 and so never outranks the store. With the store
        // at 5 and the copy at 4 the store is kept; with the store at 3 and the copy at 4 it goes
        // on to be replaced.
        if (copyGeneration <= generation) return;
        why = "generation " + std::to_string(generation) + " is behind its last good copy's " +
              std::to_string(copyGeneration);
        // The connection must be gone before the file is renamed. `result` stays Ok, which passes
        // the busy test below and leads on to the move.
        Close();
    }
    // A busy file may be perfectly good and in use by another process, so it is left where it is
    // and not moved aside.
    if (result == OpenResult::Busy) {
        MyLog::Error("preference store is in use and cannot be opened: " + mPath.string() + " (" +
                     why + "); preferences are kept in memory for this run");
        OpenInMemory();
        return;
    }

    std::string moveWhy;
    if (!MoveAside(moveWhy)) {
        MyLog::Error("preference store is unreadable (" + why +
                     ") and cannot be moved aside: " + mPath.string() + " (" + moveWhy +
                     "); preferences are kept in memory for this run");
        OpenInMemory();
        return;
    }
    std::string restoreWhy;
    if (RestoreLastGoodCopy(restoreWhy)) {
        MyLog::Error("preference store is unreadable (" + why + "); moved " + mPath.string() +
                     " to " + mMovedAside->string() + " and restored its last good copy " +
                     LastGoodCopyPath().string());
        mRestored = true;
        return;
    }
    MyLog::Error("preference store is unreadable (" + why + "); moved " + mPath.string() + " to " +
                 mMovedAside->string() + " and started a fresh store" +
                 (restoreWhy.empty() ? std::string() : " (" + restoreWhy + ")"));
    // The path is free by now, so this open creates an empty file and gives it the schema.
    result = TryOpen(mPath, why);
    if (result != OpenResult::Ok) {
        MyLog::Error("fresh preference store cannot be created: " + mPath.string() + " (" + why +
                     "); preferences are kept in memory for this run");
        OpenInMemory();
    }
}

PrefStore::~PrefStore() {
    // Only the installed store clears the pointer; destroying some other store must not uninstall
    // the current one.
    if (sCurrent == this) sCurrent = nullptr;
    Close();
}

fs::path PrefStore::DefaultPath() {
    return UserDataDir() / "prefs.db";
}

// Opens a database in steps, from reading to writing, and leaves the connection and all four
// statements ready on Ok. On any other result everything is closed again and `why` tells which
// step failed. The Busy and Broken results steer the constructor: Busy leaves the file alone,
// Broken lets it be moved.
PrefStore::OpenResult PrefStore::TryOpen(const fs::path& path, std::string& why) {
    Close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &mDb, flags, nullptr);
    // The text is built before Close because the message is read from the connection. The code
    // alone decides between Busy and Broken.
    auto fail = [&](int code, std::string context) {
        why = std::move(context) + ": " + Describe(mDb, code);
        Close();
        return IsBusy(code) ? OpenResult::Busy : OpenResult::Broken;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(mDb, 1);
    // Lets a locked database be retried for this long before a call gives up with a busy code.
    sqlite3_busy_timeout(mDb, mBusyTimeoutMs);

    // Nothing is written before the file is known to be ours and whole: a foreign or damaged file
    // is moved aside exactly as it was found. The first read fails on a file that is no database.
    std::string text;
    rc = QueryText(mDb, "PRAGMA application_id", text);
    if (rc != SQLITE_OK) return fail(rc, "header");
    const std::string appId = text;
    rc = QueryText(mDb, "SELECT count(*) FROM sqlite_master", text);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    // An id of 0 with no schema entries is a new or blank database, which may be claimed. An id of
    // 0 with tables in it belongs to someone else and is refused below.
    const bool empty = appId == "0" && text == "0";
    if (!empty && appId != std::to_string(kApplicationId)) {
        why = "not a preference store (application id " + appId + ")";
        Close();
        return OpenResult::Broken;
    }
    rc = QueryText(mDb, "PRAGMA quick_check", text);
    if (rc != SQLITE_OK) return fail(rc, "integrity check");
    // The check yields the single row "ok" for a sound file, otherwise a list of problems of which
    // QueryText keeps the first row.
    if (text != "ok") {
        if (text.size() > 160) text = text.substr(0, 160) + "...";
        why = "integrity check: " + text;
        Close();
        return OpenResult::Broken;
    }

    rc = QueryText(mDb, "PRAGMA journal_mode=WAL", text);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    // An in-memory database cannot use WAL and reports its own journal mode, so it is exempt from
    // the test.
    const bool inMemory = path == ":memory:";
    if (!inMemory && text != "wal") {
        why = "journal mode is " + text + ", not wal";
        Close();
        return OpenResult::Broken;
    }
    // FULL in WAL mode syncs the log on every commit: a returned write survives power loss too.
    rc = sqlite3_exec(mDb, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "synchronous");
    if (empty) {
        rc = sqlite3_exec(mDb, CreateSchemaSql().c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // A failure midway through the script leaves its transaction open; this ends it. If
            // BEGIN itself failed, there is nothing to roll back and the result is ignored.
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(rc, "create");
        }
    }

    // The first failure skips the remaining prepares, and `fail` then finalizes whichever
    // statements were made.
    rc = sqlite3_prepare_v2(mDb, "SELECT value FROM prefs WHERE key = ?1", -1, &mSelect, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(mDb, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1,
                                &mUpsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(mDb, "DELETE FROM prefs WHERE key = ?1", -1, &mDelete, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(mDb, "DELETE FROM prefs", -1, &mDeleteAll, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare");
    // Set for an in-memory database too; OpenInMemory clears it again afterwards.
    mPersistent = true;
    return OpenResult::Ok;
}

fs::path PrefStore::LastGoodCopyPath() const {
    fs::path copy = mPath;
    copy += ".bak";
    return copy;
}

namespace {

// Flushes a file (or a folder, for a rename in it) to the disk.
bool SyncPath(const fs::path& path, bool folder) {
    // A folder can only be opened for reading, hence the different flags.
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Writes the snapshot beside its final name, syncs it, and only then renames it over the old copy,
// so the previous copy stays in place until a complete one replaces it. It cannot succeed inside
// an open Batch, because SQLite refuses VACUUM within a transaction.
bool PrefStore::KeepLastGoodCopy() {
    // A store whose own path is ":memory:" counts as persistent after TryOpen, so the path is
    // tested as well.
    if (mDb == nullptr || !mPersistent || mPath == ":memory:") return false;
    const fs::path copy = LastGoodCopyPath();
    fs::path temp = copy;
    temp += ".tmp";
    std::error_code ec;
    // VACUUM INTO refuses a target that already has content, such as one left by an interrupted
    // run.
    fs::remove(temp, ec);
    // The store and its copy carry the copy's generation (the header's user version): a store
    // found behind its copy at open lost writes the copy has.
    const std::string bump = "PRAGMA user_version = " + std::to_string(Generation() + 1);
    // The number is raised before the snapshot so that both files carry it. If a later step fails,
    // the store is merely ahead, say 5 against an old copy's 4, which the constructor accepts.
    if (sqlite3_exec(mDb, bump.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    // A consistent snapshot of what is committed, written into a file of its own.
    const std::string sql = "VACUUM INTO '" + [&] {
        std::string quoted;
        // Doubles each single quote, as an SQL string literal requires: a folder named it's
        // becomes it''s.
        for (char c : temp.string()) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return quoted;
    }() + "'";
    const int rc = sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, nullptr);
    const fs::path folder = copy.has_parent_path() ? copy.parent_path() : fs::path(".");
    if (rc != SQLITE_OK || !SyncPath(temp, false)) {
        MyLog::Error(
            "the last good copy of the preference store cannot be written: " + temp.string() +
            " (" + (rc != SQLITE_OK ? Describe(mDb, rc) : "sync failed") + ")");
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, copy, ec);
    if (ec) {
        MyLog::Error("the last good copy of the preference store cannot be put in place: " +
                     copy.string() + " (" + ec.message() + ")");
        fs::remove(temp, ec);
        return false;
    }
    // Makes the rename itself durable. The copy is already in place, so a failure here does not
    // change the result.
    SyncPath(folder, true);
    return true;
}

std::int64_t PrefStore::Generation() const {
    std::string text;
    if (mDb == nullptr || QueryText(mDb, "PRAGMA user_version", text) != SQLITE_OK) return 0;
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Reads the number without opening the copy for writing. It gives -1 when the copy is missing or
// cannot be read, which is below any generation counted up from 0.
std::int64_t PrefStore::ReadCopyGeneration(const fs::path& copy) {
    std::error_code ec;
    if (!fs::exists(copy, ec)) return -1;
    sqlite3* db = nullptr;
    std::int64_t generation = -1;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        std::string text;
        if (QueryText(db, "PRAGMA user_version", text) == SQLITE_OK)
            generation = std::strtoll(text.c_str(), nullptr, 10);
    }
    // Closed even after a failed open, since SQLite may still hand out a handle then; closing null
    // does nothing.
    sqlite3_close(db);
    return generation;
}

// Looks a key up in the copy through a short-lived read-only connection, leaving the store's own
// statements untouched. A missing key, a value that is not text and any failure all give nullopt.
std::optional<std::string> PrefStore::ReadLastGoodCopyString(std::string_view key) const {
    const fs::path copy = LastGoodCopyPath();
    std::error_code ec;
    if (!mPersistent || !fs::exists(copy, ec)) return std::nullopt;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    std::optional<std::string> text;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr) ==
            SQLITE_OK &&
        sqlite3_bind_text(select, 1, key.data() != nullptr ? key.data() : "",
                          static_cast<int>(key.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
        sqlite3_step(select) == SQLITE_ROW && sqlite3_column_type(select, 0) == SQLITE_TEXT) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        // The bytes are copied out here because the column pointer dies with the statement. The
        // explicit length keeps embedded zero bytes.
        text.emplace(bytes, static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return text;
}

// Overwrites whatever is at the store's path, so MoveAside must have succeeded before. `why` stays
// empty when there simply is no copy, and the constructor then adds no reason to its message.
bool PrefStore::RestoreLastGoodCopy(std::string& why) {
    const fs::path copy = LastGoodCopyPath();
    std::error_code ec;
    if (!fs::exists(copy, ec)) return false;
    // Opened as a copy, so the copy itself stays as it is whatever the check finds.
    fs::copy_file(copy, mPath, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        why = "its last good copy cannot be copied: " + ec.message();
        return false;
    }
    std::string openWhy;
    if (TryOpen(mPath, openWhy) == OpenResult::Ok) return true;
    why = "its last good copy is unreadable too: " + openWhy;
    Close();
    // Clears the unusable duplicate away so that the constructor's next open starts from nothing.
    fs::remove(mPath, ec);
    return false;
}

// Renames the database to the first free name, trying .corrupt-1, .corrupt-2 and so on up to
// .corrupt-10000, so earlier moved files are kept. The connection must be closed by then.
bool PrefStore::MoveAside(std::string& why) {
    std::error_code ec;
    fs::path target;
    for (int n = 1;; ++n) {
        target = mPath;
        target += ".corrupt-" + std::to_string(n);
        // The status of the link itself is asked for, so a dangling symbolic link also counts as a
        // taken name.
        if (!fs::exists(fs::symlink_status(target, ec))) break;
        if (n == 10000) {
            why = "no free name for the moved file";
            return false;
        }
    }
    fs::rename(mPath, target, ec);
    // A failed rename matters only if something is still at the path; with no file there, the path
    // is already free.
    if (ec && fs::exists(fs::symlink_status(mPath))) {
        why = ec.message();
        return false;
    }
    // The journal files travel with the database so the moved copy stays whole for inspection.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path from = mPath;
        from += suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::path to = target;
        to += suffix;
        fs::rename(from, to, ec);
        if (ec) {
            why = "moved the database but not " + from.string() + ": " + ec.message();
            // The database itself has moved by now, so its new place is recorded even though the
            // whole move counts as failed.
            mMovedAside = target;
            return false;
        }
    }
    mMovedAside = target;
    return true;
}

void PrefStore::OpenInMemory() {
    Close();
    std::string why;
    if (TryOpen(":memory:", why) != OpenResult::Ok) {
        // An in-memory database failing to open means SQLite itself is unusable.
        MyLog::Error("in-memory preference store cannot be created: " + why);
    }
    // Follows TryOpen, which sets the flag on success. Cleared, it also keeps KeepLastGoodCopy and
    // ReadLastGoodCopyString from touching the copy on disk.
    mPersistent = false;
}

// Can be called in any state and more than once: finalizing a null statement does nothing. The
// null statements left behind are what the setters and Find test to see whether a database is
// open.
void PrefStore::Close() {
    for (sqlite3_stmt** stmt : {&mSelect, &mUpsert, &mDelete, &mDeleteAll}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (mDb != nullptr) sqlite3_close_v2(mDb);
    mDb = nullptr;
    mPersistent = false;
}

// Runs a statement whose parameters the caller has already bound. The error is described before
// the reset, while the connection still holds its message.
void PrefStore::Write(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        MyLog::Error("preference " + std::string(what) + " failed for key \"" + std::string(key) +
                     "\": " + Describe(mDb, rc));
    }
    // Needed after failure as well as success: a statement that has been stepped takes no new
    // bindings until it is reset. Clearing then frees the copied key and value.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

// Groups writes into one transaction, with nested batches joining the outermost. The depth goes up
// before the database is tested, so the destructor's decrement always has its match. If BEGIN
// fails, the writes still run, each in a transaction of its own. The store must outlive the batch.
PrefStore::Batch::Batch(PrefStore* store) : mStore(store) {
    if (mStore == nullptr || mStore->mBatchDepth++ > 0 || mStore->mDb == nullptr) return;
    const int rc = sqlite3_exec(mStore->mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    mStore->mBatchOpen = rc == SQLITE_OK;
    if (!mStore->mBatchOpen)
        MyLog::Error("preference batch could not begin: " + Describe(mStore->mDb, rc));
}

PrefStore::Batch::~Batch() {
    // Only the outermost batch commits: with two nested, the inner one takes the depth from 2 to 1
    // and returns, the outer one from 1 to 0 and goes on.
    if (mStore == nullptr || --mStore->mBatchDepth > 0 || !mStore->mBatchOpen) return;
    mStore->mBatchOpen = false;
    const int rc = sqlite3_exec(mStore->mDb, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        MyLog::Error("preference batch could not be committed: " + Describe(mStore->mDb, rc));
        // Ends a transaction that a failed commit left open, dropping the batch's writes, so that
        // later writes do not fall into it.
        sqlite3_exec(mStore->mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) {
    if (mUpsert == nullptr) return;
    sqlite3_bind_text(mUpsert, 1, Chars(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(mUpsert, 2, value);
    Write(mUpsert, "write", key);
}

void PrefStore::SetFloat(std::string_view key, float value) {
    if (mUpsert == nullptr) return;
    sqlite3_bind_text(mUpsert, 1, Chars(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // SQLite stores NaN as NULL, which GetFloat reads back as the default although HasKey finds
    // the key.
    sqlite3_bind_double(mUpsert, 2, static_cast<double>(value));
    Write(mUpsert, "write", key);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    if (mUpsert == nullptr) return;
    sqlite3_bind_text(mUpsert, 1, Chars(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The length is passed explicitly, so text with embedded zero bytes is stored whole.
    sqlite3_bind_text64(mUpsert, 2, Chars(value), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    Write(mUpsert, "write", key);
}

void PrefStore::DeleteKey(std::string_view key) {
    if (mDelete == nullptr) return;
    sqlite3_bind_text(mDelete, 1, Chars(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting a key that is not there matches no row and still counts as success.
    Write(mDelete, "delete", key);
}

void PrefStore::DeleteAll() {
    if (mDeleteAll == nullptr) return;
    // The "*" only names the target in an error message; the statement takes no parameters.
    Write(mDeleteAll, "delete", "*");
}

// Returns the shared select standing on the key's row, and the caller must call EndRead once it
// has taken the value. For a missing key or an error it has already done so and returns null. One
// statement serves all getters, so two reads cannot overlap.
sqlite3_stmt* PrefStore::Find(std::string_view key) const {
    if (mSelect == nullptr) return nullptr;
    sqlite3_bind_text(mSelect, 1, Chars(key), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(mSelect);
    if (rc == SQLITE_ROW) return mSelect;
    if (rc != SQLITE_DONE) {
        MyLog::Error("preference read failed for key \"" + std::string(key) +
                     "\": " + Describe(mDb, rc));
    }
    EndRead();
    return nullptr;
}

// Besides readying the select for the next key, the reset ends its read transaction, which would
// otherwise hold back WAL checkpoints.
void PrefStore::EndRead() const {
    sqlite3_reset(mSelect);
    sqlite3_clear_bindings(mSelect);
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    sqlite3_stmt* row = Find(key);
    if (row == nullptr) return defaultValue;
    std::int32_t result = defaultValue;
    // Nothing is converted between types: a float or text under this key gives the default. So
    // does an integer outside 32 bits, such as 3000000000, instead of being cut down.
    if (sqlite3_column_type(row, 0) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(row, 0);
        if (v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max())
            result = static_cast<std::int32_t>(v);
    }
    EndRead();
    return result;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    sqlite3_stmt* row = Find(key);
    if (row == nullptr) return defaultValue;
    float result = defaultValue;
    // A value written by SetInt is of type INTEGER and gives the default here, even though it is a
    // number.
    if (sqlite3_column_type(row, 0) == SQLITE_FLOAT)
        result = static_cast<float>(sqlite3_column_double(row, 0));
    EndRead();
    return result;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    sqlite3_stmt* row = Find(key);
    if (row == nullptr) return std::string(defaultValue);
    std::string result(defaultValue);
    // The type is tested first because sqlite3_column_text would turn a number into text.
    if (sqlite3_column_type(row, 0) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        result.assign(text != nullptr ? text : "",
                      static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    }
    EndRead();
    return result;
}

// True for a value of any type, including one that a typed getter would answer with its default.
bool PrefStore::HasKey(std::string_view key) const {
    sqlite3_stmt* row = Find(key);
    if (row == nullptr) return false;
    EndRead();
    return true;
}

}  // namespace hex
