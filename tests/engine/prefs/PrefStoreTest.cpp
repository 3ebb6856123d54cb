/*
 * Tests the SQLite-backed preference store through real files: values and their kinds, batches,
 * and above all what opening does with a file it cannot use. Opening ends in one of four ways: the
 * store as it is, its last good copy restored, a fresh store with the old file moved aside, or a
 * store in memory only. Most tests close one store at the end of a scope and open another on the
 * same path, since only a reopen shows what reached the disk. The fixture collects error messages,
 * so the tests can also tell a silent open from a reported one.
 */
#include "engine/prefs/PrefStore.h"

#include "engine/log/MyLog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace hex {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that the bytes compare exactly; a file that cannot be opened gives an
// empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class PrefStoreTest : public ::testing::Test {
protected:
    PrefStoreTest()
        : mSink([this](LogLevel level, std::string_view text) {
              if (level == LogLevel::Error) mErrors.emplace_back(text);
          }) {}

    // The "data" folder is not created by the fixture; the store makes it when it opens.
    fs::path DbPath() const { return mDir.Path() / "data" / "prefs.db"; }

    testing::TempDir mDir;
    // Stands before mSink because the sink's callback appends to it until the sink is destroyed.
    std::vector<std::string> mErrors;
    ScopedLogSink mSink;
};

TEST_F(PrefStoreTest, ValuesRoundTripAndSurviveReopen) {
    const std::string big(200'000, 'x');
    const std::string nasty = "a'); DROP TABLE prefs; --";
    {
        PrefStore store(DbPath());
        EXPECT_TRUE(store.IsPersistent());
        store.SetInt("LocalDataVersion", 7);
        store.SetInt("min", std::numeric_limits<std::int32_t>::min());
        store.SetInt("max", std::numeric_limits<std::int32_t>::max());
        store.SetFloat("f", 0.1f);
        store.SetString("gamedata", "{\"coin\":5,\"name\":\"第1关\"}");
        store.SetString("empty", "");
        store.SetString("null view", std::string_view{});  // a view with no data pointer
        store.SetString("big", big);
        store.SetString(nasty, nasty);
        // The explicit lengths matter: built from the bare literal, the key would stop at the zero
        // byte and become "nul".
        store.SetString(std::string("nul\0key", 7), std::string("v\0w", 3));
        store.SetInt("LocalDataVersion", 8);  // overwrite
    }
    // A second store on the same path; the first was closed with its scope, so everything read
    // below comes from the disk.
    PrefStore store(DbPath());
    EXPECT_EQ(store.GetInt("LocalDataVersion"), 8);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetFloat("f"), 0.1f);
    EXPECT_EQ(store.GetString("gamedata"), "{\"coin\":5,\"name\":\"第1关\"}");
    EXPECT_TRUE(store.HasKey("empty"));
    // The non-empty default tells a stored empty string apart from a missing key.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_TRUE(store.HasKey("null view"));
    EXPECT_EQ(store.GetString("null view", "default"), "");
    EXPECT_EQ(store.GetString("big"), big);
    EXPECT_EQ(store.GetString(nasty), nasty);
    EXPECT_EQ(store.GetString(std::string("nul\0key", 7)), std::string("v\0w", 3));
    // Shows that the key with the zero byte was stored at full length and not cut at that byte.
    EXPECT_FALSE(store.HasKey("nul"));
    EXPECT_TRUE(mErrors.empty());
}

// Writes inside a batch reach other connections only when the outermost batch ends.
TEST_F(PrefStoreTest, BatchCommitsItsWritesTogether) {
    PrefStore store(DbPath());
    // A second connection to the same file sees committed data only, which makes it the witness
    // for when the batch commits.
    PrefStore observer(DbPath());
    {
        PrefStore::Batch outer(&store);
        store.SetInt("LocalDataVersion", 3);
        {
            // Ending the inner batch must not commit: the observer still finds neither key after
            // this scope closes.
            PrefStore::Batch inner(&store);
            store.SetString("gamedata", "{}");
        }
        EXPECT_EQ(store.GetInt("LocalDataVersion"), 3);  // its own writes are visible
        EXPECT_FALSE(observer.HasKey("LocalDataVersion"));
        EXPECT_FALSE(observer.HasKey("gamedata"));
    }
    EXPECT_EQ(observer.GetInt("LocalDataVersion"), 3);
    EXPECT_EQ(observer.GetString("gamedata"), "{}");
    { PrefStore::Batch none(nullptr); }
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(PrefStoreTest, MissingKeyOrOtherKindGivesTheDefault) {
    PrefStore store(DbPath());
    store.SetInt("i", 3);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "12");
    struct Case {
        const char* key;
        std::int32_t asInt;
        float asFloat;
        const char* asString;
    };
    // Each key is read as all three kinds and only the kind it was written with answers. The
    // string "12" is not parsed into a number, nor is the int 3 widened to a float.
    const Case cases[] = {
        {"i", 3, -1.0f, "d"},
        {"f", -1, 2.5f, "d"},
        {"s", -1, -1.0f, "12"},
        {"missing", -1, -1.0f, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "d"), c.asString);
    }
    // A key changes kind when written with another kind.
    store.SetString("i", "text");
    // The write as a string replaced the int, so a key holds one kind at a time and the old value
    // 3 is gone.
    EXPECT_EQ(store.GetInt("i", -1), -1);
    EXPECT_EQ(store.GetString("i"), "text");
}

TEST_F(PrefStoreTest, DeleteKeyAndDeleteAll) {
    PrefStore store(DbPath());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
    // Deleting a key that does not exist is no error; the empty error list at the end confirms it.
    store.DeleteKey("never-there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 9), 9);
    EXPECT_EQ(store.GetInt("b"), 2);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(PrefStoreTest, UsesWalJournal) {
    {
        PrefStore store(DbPath());
        store.SetInt("a", 1);
    }
    // WAL mode is recorded in the database file itself, so a plain connection that sets nothing
    // still reports it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Each kind of unusable file is moved aside untouched, an error is logged and a fresh, working
// store takes its place.
TEST_F(PrefStoreTest, UnusableFileIsMovedAsideAndAFreshStoreUsed) {
    // The make function builds the unusable file at the given path before the store is opened
    // there.
    struct Case {
        const char* name;
        void (*make)(const fs::path& db);
    };
    const Case cases[] = {
        {"garbage", [](const fs::path& db) { WriteFile(db, std::string(5000, '\x5a')); }},
        {"foreign sqlite database",
         [](const fs::path& db) {
             // A valid database with a table of someone else's: readable by SQLite, yet it must be
             // moved aside and not written into.
             sqlite3* h = nullptr;
             sqlite3_open(db.c_str(), &h);
             sqlite3_exec(h, "CREATE TABLE other(x); INSERT INTO other VALUES(1);", nullptr,
                          nullptr, nullptr);
             sqlite3_close(h);
         }},
        {"damaged pages",
         [](const fs::path& db) {
             {
                 PrefStore store(db);
                 for (int i = 0; i < 200; ++i)
                     store.SetString(std::string("k").append(std::to_string(i)),
                                     std::string(3000, 'a' + i % 26));
             }
             std::string bytes = ReadFile(db);
             // A fatal assertion in this lambda leaves only the lambda; the loop over the cases
             // carries on. The size check ensures there are pages beyond the first to damage.
             ASSERT_GT(bytes.size(), 40'000u);
             // Every seventh byte from offset 4096 on is overwritten. The first 4096 bytes, with
             // the SQLite header at their start, stay intact, so the header alone does not reveal
             // the damage.
             for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\x7f';
             WriteFile(db, bytes);
         }},
        {"a folder in the way", [](const fs::path& db) { fs::create_directories(db / "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file name per case keeps the numbering apart, which is why each one expects the suffix
        // corrupt-1.
        const fs::path db = mDir.Path() / (std::string(c.name) + ".db");
        c.make(db);
        // The folder case has no bytes to compare, so there only the existence of the moved entry
        // is checked.
        const bool isFile = fs::is_regular_file(db);
        const std::string before = isFile ? ReadFile(db) : std::string();
        mErrors.clear();
        PrefStore store(db);
        EXPECT_TRUE(store.IsPersistent());
        ASSERT_TRUE(store.MovedAsidePath().has_value());
        EXPECT_EQ(store.MovedAsidePath()->filename().string(),
                  std::string(c.name) + ".db.corrupt-1");
        EXPECT_TRUE(fs::exists(*store.MovedAsidePath()));
        if (isFile) {
            // Comparing inside EXPECT_TRUE prints the short message on failure instead of
            // thousands of raw bytes.
            EXPECT_TRUE(ReadFile(*store.MovedAsidePath()) == before) << "moved file changed";
        }
        ASSERT_EQ(mErrors.size(), 1u);
        EXPECT_NE(mErrors[0].find("moved"), std::string::npos) << mErrors[0];
        // "k1" was stored in the damaged-pages case; its absence shows the new store took nothing
        // over from the old file.
        EXPECT_FALSE(store.HasKey("k1"));
        store.SetInt("fresh", 1);
        EXPECT_EQ(store.GetInt("fresh"), 1);
    }
}

// The last good copy: a database torn after it (cut short, as a power cut mid-write can leave
// it) comes back as the copy had it, and so does a store that opens but has lost writes the copy
// holds (a journal cut below its last commits); a write after the copy is what is lost.
TEST_F(PrefStoreTest, ATornOrStaleStoreComesBackFromItsLastGoodCopy) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& db, const std::string& older);
    };
    const Case cases[] = {
        {"cut short",
         [](const fs::path& db, const std::string&) {
             // A leftover write-ahead log could replay commits into the altered file. Removing one
             // that does not exist is no error.
             fs::remove(fs::path(db.string() + "-wal"));
             // Keeps the 100-byte SQLite header but cuts off most of the content.
             fs::resize_file(db, 1000);
         }},
        {"behind its copy",
         [](const fs::path& db, const std::string& older) {
             fs::remove(fs::path(db.string() + "-wal"));
             WriteFile(db, older);  // whole and readable, but from before the last copy
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the whole folder, because the copy and the moved-aside file of the previous case
        // lie beside the database.
        fs::remove_all(DbPath().parent_path());
        mErrors.clear();
        std::string older;
        {
            PrefStore store(DbPath());
            store.SetString("gamedata", "{\"coin\":1}");
            ASSERT_TRUE(store.KeepLastGoodCopy());
        }
        older = ReadFile(DbPath());  // checkpointed at close: the whole store of generation 1
        {
            // The second session leaves three states to tell apart: coin 1 in the older bytes,
            // coin 2 in the last good copy and coin 3 in the database alone.
            PrefStore store(DbPath());
            EXPECT_FALSE(store.RestoredFromLastGoodCopy());
            store.SetString("gamedata", "{\"coin\":2}");
            store.SetInt("LocalDataVersion", 2);
            ASSERT_TRUE(store.KeepLastGoodCopy());
            store.SetString("gamedata", "{\"coin\":3}");  // after the copy: a cut may take it
        }
        c.damage(DbPath(), older);
        PrefStore store(DbPath());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_TRUE(store.RestoredFromLastGoodCopy());
        // Coin 2 proves the copy was used: the stale file would have given 1, and the undamaged
        // database 3.
        EXPECT_EQ(store.GetString("gamedata"), "{\"coin\":2}");
        EXPECT_EQ(store.GetInt("LocalDataVersion"), 2);
        ASSERT_TRUE(store.MovedAsidePath().has_value());
        EXPECT_TRUE(fs::exists(*store.MovedAsidePath()));  // the damaged file is kept
        ASSERT_EQ(mErrors.size(), 1u);
        EXPECT_NE(mErrors[0].find("restored its last good copy"), std::string::npos) << mErrors[0];
        // Restoring must not use up the copy; it is still there for the next time.
        EXPECT_TRUE(fs::exists(store.LastGoodCopyPath()));
    }
}

// Without a copy (a store never saved by the game) a torn store still starts afresh; a store
// level with its copy opens as it is.
TEST_F(PrefStoreTest, WithoutANewerCopyTheStoreIsTakenAsItIs) {
    {
        PrefStore store(DbPath());
        store.SetString("gamedata", "{\"coin\":1}");
        ASSERT_TRUE(store.KeepLastGoodCopy());
        store.SetString("gamedata", "{\"coin\":4}");  // newer than the copy: kept
    }
    {
        PrefStore store(DbPath());
        // The database is ahead of its copy here, so opening must keep coin 4 and not go back to
        // coin 1.
        EXPECT_FALSE(store.RestoredFromLastGoodCopy());
        EXPECT_EQ(store.GetString("gamedata"), "{\"coin\":4}");
    }
    EXPECT_TRUE(mErrors.empty());
    // With the copy gone and the database cut short there is nothing to restore from, so the store
    // starts empty and logs one error.
    fs::remove(fs::path(DbPath().string() + ".bak"));
    fs::remove(fs::path(DbPath().string() + "-wal"));
    fs::resize_file(DbPath(), 1000);
    PrefStore store(DbPath());
    EXPECT_FALSE(store.RestoredFromLastGoodCopy());
    EXPECT_EQ(store.GetString("gamedata"), "");
    ASSERT_EQ(mErrors.size(), 1u);
    EXPECT_NE(mErrors[0].find("started a fresh store"), std::string::npos) << mErrors[0];
}

TEST_F(PrefStoreTest, EarlierMovedAsideFilesAreKept) {
    const fs::path db = DbPath();
    fs::create_directories(db.parent_path());
    WriteFile(db, "first broken file, long enough to look like a header...............");
    { PrefStore store(db); }
    // Overwrites the fresh store that the first open left at this path, so the second open meets
    // an unusable file again.
    WriteFile(db, "second broken file, long enough to look like a header..............");
    PrefStore store(db);
    ASSERT_TRUE(store.MovedAsidePath().has_value());
    // The suffix 1 is taken, so the next number is used; the first words of both files show that
    // neither replaced the other.
    EXPECT_EQ(store.MovedAsidePath()->filename().string(), "prefs.db.corrupt-2");
    EXPECT_EQ(ReadFile(db.string() + ".corrupt-1").substr(0, 5), "first");
    EXPECT_EQ(ReadFile(db.string() + ".corrupt-2").substr(0, 6), "second");
}

TEST_F(PrefStoreTest, UncreatableFolderRunsInMemory) {
    WriteFile(mDir.Path() / "blocker", "a file where the folder should be");
    // The parent of the database path is a regular file, so no folder can be made. The store then
    // works in memory, logs one error and leaves that file as it was.
    PrefStore store(mDir.Path() / "blocker" / "prefs.db");
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(mErrors.size(), 1u);
    store.SetString("k", "v");
    EXPECT_EQ(store.GetString("k"), "v");
    EXPECT_EQ(ReadFile(mDir.Path() / "blocker"), "a file where the folder should be");
}

TEST_F(PrefStoreTest, StoreLockedByAnotherProcessIsNotMovedAside) {
    {
        PrefStore store(DbPath());
        store.SetInt("kept", 5);
    }
    // A raw connection in this same process plays the other process. It holds an exclusive lock,
    // so the store cannot read the file at all.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        // The short timeout keeps the test from waiting long for a lock that is not released
        // within this scope.
        PrefStore store(DbPath(), /*busyTimeoutMs=*/10);
        EXPECT_FALSE(store.IsPersistent());
        // A locked file is not a damaged one: moving it aside would take the data away from its
        // current user. The store falls back to memory and logs one error.
        EXPECT_FALSE(store.MovedAsidePath().has_value());
        EXPECT_EQ(mErrors.size(), 1u);
    }
    // The lock has to be released before the last open, which then finds the value 5 untouched.
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    PrefStore store(DbPath());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("kept"), 5);
}

}  // namespace
}  // namespace hex
