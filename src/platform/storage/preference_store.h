// Persistent key-value store of ints, floats and strings that keeps the player's settings and progress.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pg {

// The kind a key holds; the numbers are what the table stores.
enum class PreferenceKind : int { Int = 1, Float = 2, String = 3 };

// One change of a batch written with commit().
struct PreferenceChange {
    enum class Op { SetInt, SetFloat, SetString, Delete };
    Op op = Op::Delete;
    std::string key;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    static PreferenceChange setInt(std::string key, std::int32_t v) { return {Op::SetInt, std::move(key), v, 0, {}}; }
    static PreferenceChange setFloat(std::string key, float v) { return {Op::SetFloat, std::move(key), 0, v, {}}; }
    static PreferenceChange setString(std::string key, std::string v) {
        return {Op::SetString, std::move(key), 0, 0, std::move(v)};
    }
    static PreferenceChange erase(std::string key) { return {Op::Delete, std::move(key), 0, 0, {}}; }
};

// A file move a committed batch still owes: source replaces target. Names are the caller's own
// (the artwork layer stores paths relative to its data folder). size and checksum (CRC-32) say what
// the source must hold for the move to be the one committed; size -1: not recorded (a removal, or a
// move an older version of the game recorded).
struct PendingMove {
    std::string source;
    std::string target;
    std::int64_t size = -1;
    std::uint32_t checksum = 0;
    bool operator==(const PendingMove&) const = default;
};

// One SQLite table (key, kind, ival, fval, sval). Every set is its own durable transaction
// (WAL, synchronous=FULL): a value whose set has returned survives the process being killed.
// Floats keep their exact bits (held in ival; fval is a readable copy), so 99.5f reads 99.5f
// and 100 reads exactly 100, which the game uses to mean "complete".
// Reads never fail: an absent key, a key of another kind or a storage error gives the caller's default.
// The store never holds a frame for long: another process holding the file gets a short busy wait,
// then the value is kept in memory (reads see it) and written by retryPendingWrites() in a later frame.
// Main thread only, like the rest of the game.
class PreferenceStore {
public:
    PreferenceStore() = default;
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens or creates the store file (and its folder). A damaged or unreadable file is moved to
    // path + ".corrupt" and the store starts empty. Returns false only if no file could be used at
    // all; the store then keeps values in memory for this run so the game still works.
    bool open(const std::filesystem::path& path);
    // A store that lives only as long as this object; for tests and as a last resort.
    bool openInMemory();
    void close();

    bool isOpen() const { return db_ != nullptr; }
    // Empty for a store in memory.
    const std::filesystem::path& path() const { return path_; }

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    // Setting a key replaces its value and its kind. False (with a log line) if it could not be stored.
    bool setInt(std::string_view key, std::int32_t value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    // Several changes and the file moves they depend on, in one transaction: all are stored or none.
    // Busy: another process holds the file; nothing was written and the caller may try again later.
    // replaceOwedMoves: every move owed before is done, and these take their place in the same
    // transaction (no separate clearing afterwards).
    enum class CommitResult { Committed, Busy, Failed };
    CommitResult commit(std::span<const PreferenceChange> changes, std::span<const PendingMove> moves = {},
                        bool replaceOwedMoves = false);
    // Moves committed by commit() and not yet cleared, in the order they were committed.
    std::vector<PendingMove> pendingMoves() const;
    // Durability::Later: the clearing is not synced (a power cut may bring the record back, which
    // is harmless where every move is checked against what its source must hold).
    enum class Durability { Now, Later };
    bool clearPendingMoves(Durability durability = Durability::Now);

    // Writes that met a busy file; retryPendingWrites() stores them once the file is free (cheap
    // while it is not: it never waits). The app calls it every frame.
    std::size_t pendingWriteCount() const { return pending_.size(); }
    void retryPendingWrites();

    // Told once per store, in words for the player, when changes cannot be kept (the store lives in
    // memory, or the file stays busy or refuses writes). The app shows it on screen.
    static void setTroubleListener(std::function<void(const std::string&)> listener);

    bool hasKey(std::string_view key) const;
    std::optional<PreferenceKind> kindOf(std::string_view key) const;
    // Deleting an absent key is not an error.
    bool deleteKey(std::string_view key);
    bool deleteAll();
    // Every key held (stored or waiting for a busy file), sorted: for a backup of the whole store.
    std::vector<std::string> keys() const;

    // The store the game uses process-wide. Until the app sets one, a store in memory stands in
    // (with a log line) so that early callers cannot crash.
    static PreferenceStore& current();
    static void setCurrent(PreferenceStore* store);

private:
    enum class OpenResult { Ok, Damaged, Unreadable, Failed };

    struct Row {
        PreferenceKind kind;
        std::int64_t ival;
        std::string sval;
    };
    // A value waiting for a busy file; erased: a delete waiting.
    struct Pending {
        PreferenceKind kind = PreferenceKind::Int;
        std::int64_t ival = 0;
        double fval = 0;
        bool fvalNull = true;
        std::string sval;
        bool erased = false;
    };

    // Access::ReadOnly: a store in a folder that refuses writes, opened to show what it holds.
    enum class Access { ReadWrite, ReadOnly, Immutable };
    OpenResult openConnection(const std::string& target, bool inMemory, Access access = Access::ReadWrite) const;
    void closeConnection() const;
    bool moveAside() const;
    // Looks the key up; nullopt when absent or on error.
    std::optional<Row> fetch(std::string_view key, bool wantText) const;
    bool write(std::string_view key, PreferenceKind kind, std::int64_t ival, double fval, bool fvalNull,
               std::string_view sval);
    // One row written or deleted with the cached statements; the SQLite result code.
    int stepUpsert(std::string_view key, const Pending& value) const { return stepUpsert(key, value, value.sval); }
    // With the string value apart from the pending record, which then needs no copy of it.
    int stepUpsert(std::string_view key, const Pending& value, std::string_view sval) const;
    int stepErase(std::string_view key) const;
    int exec(const char* sql) const;
    // Applies pending_ and then changes inside an open transaction; the first failing result code.
    int applyInTransaction(std::span<const PreferenceChange> changes, std::span<const PendingMove> moves);
    void reportTrouble(const std::string& forPlayer) const;
    void deferWrite(std::string_view key, Pending value);
    static bool isBusy(int rc);
    bool runKeyed(sqlite3_stmt* stmt, std::string_view key, const char* what) const;
    void reportMismatch(std::string_view key, PreferenceKind stored, PreferenceKind wanted) const;
    // Logs a failed call; a damaged file found mid-run is moved aside and the store restarts empty
    // (returns true then, so a write can be retried).
    bool fail(int rc, const char* what) const;

    // Mutable because a read that finds the file damaged replaces the connection.
    mutable sqlite3* db_ = nullptr;
    mutable sqlite3_stmt* select_ = nullptr;
    mutable sqlite3_stmt* upsert_ = nullptr;
    mutable sqlite3_stmt* exists_ = nullptr;
    mutable sqlite3_stmt* erase_ = nullptr;
    mutable sqlite3_stmt* eraseAll_ = nullptr;
    mutable sqlite3_stmt* addMove_ = nullptr;
    std::filesystem::path path_;
    mutable bool recovering_ = false;
    // Keys whose kind mismatch was already reported, so a read every frame logs once.
    mutable std::unordered_set<std::string> mismatchReported_;
    std::map<std::string, Pending, std::less<>> pending_;
    mutable bool troubleReported_ = false;
};

}  // namespace pg
