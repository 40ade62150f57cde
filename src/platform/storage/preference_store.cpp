// SQLite behind PreferenceStore: cached statements, durable single-row writes, recovery from a damaged file.
#include "platform/storage/preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <system_error>

#include "platform/storage/storage_log.h"

namespace pg {

namespace {

using storage::logError;
using storage::logInfo;

PreferenceStore* gCurrent = nullptr;
std::function<void(const std::string&)> gTroubleListener;

// Long enough to ride out another connection's commit, short enough to go unnoticed in a frame.
constexpr int kBusyTimeoutMs = 25;
// Opening happens once, before the first screen: it may wait for a copy of the game that is just
// closing the file (its last connection checkpoints under an exclusive lock), rather than run a
// whole session on an empty store in memory.
constexpr int kOpenBusyTimeoutMs = 2000;
// A write still waiting for a busy file after this long is worth telling the player about.
constexpr auto kBusyTellAfter = std::chrono::seconds(3);

constexpr const char* kCreateMoves =
    "CREATE TABLE IF NOT EXISTS pending_moves (seq INTEGER PRIMARY KEY, source TEXT NOT NULL, target TEXT NOT NULL, "
    "size INTEGER, checksum INTEGER)";
// A table of moves from before the sizes and checksums were recorded gains their columns.
constexpr const char* kMovesColumns[] = {"ALTER TABLE pending_moves ADD COLUMN size INTEGER",
                                         "ALTER TABLE pending_moves ADD COLUMN checksum INTEGER"};

std::chrono::steady_clock::time_point gBusySince{};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID";

// Result codes that mean the file itself is not a usable store.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_SCHEMA ||
           primary == SQLITE_ERROR || primary == SQLITE_FORMAT;
}

// The file is there but cannot be read; moving it aside is the only way to a working store.
bool isUnreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_PERM ||
           primary == SQLITE_AUTH;
}

const char* kindName(PreferenceKind kind) {
    switch (kind) {
        case PreferenceKind::Int: return "int";
        case PreferenceKind::Float: return "float";
        case PreferenceKind::String: return "string";
    }
    return "unknown";
}

// A string_view may carry a null pointer; SQLite would bind that as NULL instead of "".
const char* textOf(std::string_view s) { return s.data() ? s.data() : ""; }

int bindText(sqlite3_stmt* stmt, int index, std::string_view s) {
    return sqlite3_bind_text64(stmt, index, textOf(s), s.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Leaves a cached statement ready for the next call whatever path the caller takes out.
struct StatementUse {
    sqlite3_stmt* stmt;
    ~StatementUse() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

std::string quoted(std::string_view key) {
    std::string out = "\"";
    out.append(key);
    out += '"';
    return out;
}

}  // namespace

PreferenceStore::~PreferenceStore() {
    closeConnection();
    if (gCurrent == this) gCurrent = nullptr;
}

PreferenceStore::OpenResult PreferenceStore::openConnection(const std::string& target, bool inMemory,
                                                            Access access) const {
    const bool readOnly = access != Access::ReadWrite;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (inMemory) flags |= SQLITE_OPEN_MEMORY;
    std::string name = target;
    if (access == Access::Immutable) {
        // Where not even the WAL's shared memory can be made: the file as it stands, nothing written.
        flags |= SQLITE_OPEN_URI;
        char* uri = sqlite3_mprintf("file:%q?immutable=1", target.c_str());
        name = uri ? uri : target;
        sqlite3_free(uri);
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        logError(std::string("preferences: cannot open ") + target + ": " +
                 (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
        closeConnection();
        return isUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    sqlite3_busy_timeout(db_, inMemory ? kBusyTimeoutMs : kOpenBusyTimeoutMs);

    auto exec = [&](const char* sql, std::string* firstValue) {
        auto collect = [](void* out, int columns, char** values, char**) -> int {
            auto* s = static_cast<std::string*>(out);
            if (s && s->empty() && columns > 0 && values[0]) *s = values[0];
            return 0;
        };
        char* message = nullptr;
        const int result = sqlite3_exec(db_, sql, collect, firstValue, &message);
        if (result != SQLITE_OK) {
            logError(std::string("preferences: ") + sql + " failed on " + target + ": " +
                     (message ? message : sqlite3_errstr(result)));
        }
        sqlite3_free(message);
        return result;
    };
    // A busy or locked file (another copy of the game) is left alone: nothing is wrong with its bytes.
    auto failWith = [&](int result) {
        closeConnection();
        if (isDamage(result)) return OpenResult::Damaged;
        return isUnreadable(result) ? OpenResult::Unreadable : OpenResult::Failed;
    };

    // Nothing is written to the file until it has proven to be a sound store of ours, so a file
    // that gets moved aside keeps exactly the bytes it had.
    if (!inMemory) {
        // The store is small, so a full check at start costs little and catches damage before
        // the game writes progress into a file that would lose it.
        std::string check;
        if ((rc = exec("PRAGMA quick_check", &check)) != SQLITE_OK) return failWith(rc);
        if (check != "ok") {
            logError("preferences: " + target + " failed its check: " + check);
            closeConnection();
            return OpenResult::Damaged;
        }
    }
    if (!readOnly && (rc = exec(kCreateTable, nullptr)) != SQLITE_OK) return failWith(rc);

    const struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&select_, "SELECT kind, ival, sval FROM prefs WHERE key = ?1"},
        {&upsert_, "INSERT OR REPLACE INTO prefs (key, kind, ival, fval, sval) VALUES (?1, ?2, ?3, ?4, ?5)"},
        {&exists_, "SELECT kind FROM prefs WHERE key = ?1"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM prefs"},
    };
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A table of the same name but another shape: not a file this game wrote.
            logError(std::string("preferences: unusable table in ") + target + ": " + sqlite3_errmsg(db_));
            return failWith(rc);
        }
    }
    // Only once the prefs table has proven to be ours.
    if (!readOnly && (rc = exec(kCreateMoves, nullptr)) != SQLITE_OK) return failWith(rc);
    if (!readOnly && sqlite3_table_column_metadata(db_, "main", "pending_moves", "checksum", nullptr, nullptr, nullptr, nullptr,
                                      nullptr) != SQLITE_OK) {
        // A store that cannot take the columns (read-only) still opens; its saves fail as any write would.
        for (const char* sql : kMovesColumns)
            if (exec(sql, nullptr) != SQLITE_OK) logError(std::string("preferences: cannot extend the table of moves: ") + sqlite3_errmsg(db_));
    }
    rc = sqlite3_prepare_v3(db_, "INSERT INTO pending_moves (source, target, size, checksum) VALUES (?1, ?2, ?3, ?4)",
                            -1, SQLITE_PREPARE_PERSISTENT, &addMove_, nullptr);
    if (rc != SQLITE_OK) {
        logError(std::string("preferences: unusable table of moves in ") + target + ": " + sqlite3_errmsg(db_));
        addMove_ = nullptr;
        if (sqlite3_db_readonly(db_, "main") != 1) return failWith(rc);
    }
    if (!inMemory && !readOnly) {
        std::string mode;
        if ((rc = exec("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failWith(rc);
        if (mode != "wal") {
            // Some file systems cannot share WAL memory; a rollback journal with full sync is as durable.
            logInfo("preferences: WAL unavailable (" + mode + "), using a rollback journal");
            if ((rc = exec("PRAGMA journal_mode=DELETE", nullptr)) != SQLITE_OK) return failWith(rc);
        }
        if ((rc = exec("PRAGMA synchronous=FULL", nullptr)) != SQLITE_OK) return failWith(rc);
    }
    if (!inMemory && sqlite3_db_readonly(db_, "main") == 1) {
        logError("preferences: " + target + " is read-only; changes will not be kept");
        reportTrouble("Progress cannot be saved on this device");
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return OpenResult::Ok;
}

void PreferenceStore::closeConnection() const {
    for (sqlite3_stmt** stmt : {&select_, &upsert_, &exists_, &erase_, &eraseAll_, &addMove_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool PreferenceStore::moveAside() const {
    // The journal files belong to the damaged file; left in place they would be replayed into the new one.
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path from = path_;
        from += suffix;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::path to = path_;
        to += ".corrupt";
        to += suffix;
        std::filesystem::rename(from, to, ec);
        if (ec) {
            // Never delete the player's file; without the move the store runs in memory instead.
            logError("preferences: cannot move " + from.string() + " aside: " + ec.message());
            return false;
        }
    }
    logError("preferences: damaged store moved to " + path_.string() + ".corrupt; starting empty");
    return true;
}

bool PreferenceStore::open(const std::filesystem::path& path) {
    close();
    path_ = path;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec) {
        // SQLite takes an empty file as a new store; say so, since it may be what is left of a lost one.
        logError("preferences: " + path.string() + " is empty (0 bytes); starting a new store there");
    }

    OpenResult result = openConnection(path.string(), false);
    if ((result == OpenResult::Unreadable || result == OpenResult::Failed) && std::filesystem::exists(path, ec)) {
        // A folder that refuses writes (the journal files cannot be made there) still shows the
        // player's work: the store is read as it stands, and nothing is moved aside.
        for (Access access : {Access::ReadOnly, Access::Immutable}) {
            if (openConnection(path.string(), false, access) != OpenResult::Ok) continue;
            logError("preferences: " + path.string() + " opened read-only; changes will not be kept");
            reportTrouble("Progress cannot be saved on this device");
            return true;
        }
    }
    if ((result == OpenResult::Damaged || result == OpenResult::Unreadable) && std::filesystem::exists(path, ec)) {
        // Keep the bytes for inspection and start over.
        if (moveAside()) result = openConnection(path.string(), false);
    }
    if (result == OpenResult::Ok) return true;

    logError("preferences: no usable file at " + path.string() + "; values last for this run only");
    path_.clear();
    openConnection(":memory:", true);
    reportTrouble("Progress cannot be saved on this device");
    return false;
}

bool PreferenceStore::openInMemory() {
    close();
    return openConnection(":memory:", true) == OpenResult::Ok;
}

void PreferenceStore::close() {
    if (!pending_.empty()) {
        retryPendingWrites();
        if (!pending_.empty())
            logError("preferences: " + std::to_string(pending_.size()) + " changes lost: the store stayed busy");
    }
    pending_.clear();
    closeConnection();
    path_.clear();
    mismatchReported_.clear();
    troubleReported_ = false;
}

bool PreferenceStore::isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void PreferenceStore::reportTrouble(const std::string& forPlayer) const {
    if (troubleReported_) return;
    troubleReported_ = true;
    logError("preferences: telling the player: " + forPlayer);
    if (gTroubleListener) gTroubleListener(forPlayer);
}

void PreferenceStore::setTroubleListener(std::function<void(const std::string&)> listener) {
    gTroubleListener = std::move(listener);
}

int PreferenceStore::exec(const char* sql) const {
    if (!db_) return SQLITE_MISUSE;
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int PreferenceStore::stepUpsert(std::string_view key, const Pending& v, std::string_view sval) const {
    if (!upsert_) return SQLITE_MISUSE;
    StatementUse use{upsert_};
    bindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(v.kind));
    sqlite3_bind_int64(upsert_, 3, v.ival);
    if (v.fvalNull) {
        sqlite3_bind_null(upsert_, 4);
    } else {
        sqlite3_bind_double(upsert_, 4, v.fval);
    }
    if (v.kind == PreferenceKind::String) {
        bindText(upsert_, 5, sval);
    } else {
        sqlite3_bind_null(upsert_, 5);
    }
    return sqlite3_step(upsert_);
}

int PreferenceStore::stepErase(std::string_view key) const {
    if (!erase_) return SQLITE_MISUSE;
    StatementUse use{erase_};
    bindText(erase_, 1, key);
    return sqlite3_step(erase_);
}

namespace {

struct Encoded {
    PreferenceKind kind;
    std::int64_t ival;
    double fval;
    bool fvalNull;
};

// The bits are the value; fval is only for people reading the file. NaN would bind as NULL anyway.
Encoded encodeFloat(float value) {
    const auto bits = static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value));
    return {PreferenceKind::Float, bits, static_cast<double>(value), !std::isfinite(value)};
}

}  // namespace

int PreferenceStore::applyInTransaction(std::span<const PreferenceChange> changes, std::span<const PendingMove> moves) {
    for (const auto& [key, value] : pending_) {
        const int rc = value.erased ? stepErase(key) : stepUpsert(key, value);
        if (rc != SQLITE_DONE) return rc;
    }
    for (const auto& c : changes) {
        Pending v;
        switch (c.op) {
            case PreferenceChange::Op::Delete: v.erased = true; break;
            case PreferenceChange::Op::SetInt:
                v.kind = PreferenceKind::Int;
                v.ival = c.intValue;
                v.fval = c.intValue;
                v.fvalNull = false;
                break;
            case PreferenceChange::Op::SetFloat: {
                const Encoded e = encodeFloat(c.floatValue);
                v.kind = e.kind;
                v.ival = e.ival;
                v.fval = e.fval;
                v.fvalNull = e.fvalNull;
                break;
            }
            case PreferenceChange::Op::SetString:
                v.kind = PreferenceKind::String;
                v.sval = c.stringValue;
                break;
        }
        const int rc = v.erased ? stepErase(c.key) : stepUpsert(c.key, v);
        if (rc != SQLITE_DONE) return rc;
    }
    for (const auto& m : moves) {
        if (!addMove_) return SQLITE_MISUSE;
        StatementUse use{addMove_};
        bindText(addMove_, 1, m.source);
        bindText(addMove_, 2, m.target);
        if (m.size >= 0) {
            sqlite3_bind_int64(addMove_, 3, m.size);
            sqlite3_bind_int64(addMove_, 4, m.checksum);
        }
        const int rc = sqlite3_step(addMove_);
        if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_DONE;
}

PreferenceStore::CommitResult PreferenceStore::commit(std::span<const PreferenceChange> changes,
                                                      std::span<const PendingMove> moves, bool replaceOwedMoves) {
    if (!db_) {
        logError("preferences: commit on a closed store");
        return CommitResult::Failed;
    }
    int rc = exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        if (isBusy(rc)) return CommitResult::Busy;
        fail(rc, "begin");
        return CommitResult::Failed;
    }
    rc = replaceOwedMoves ? exec("DELETE FROM pending_moves") : SQLITE_OK;
    if (rc == SQLITE_OK) rc = applyInTransaction(changes, moves);
    if (rc == SQLITE_DONE) rc = exec("COMMIT");
    if (rc == SQLITE_OK) {
        pending_.clear();
        for (const auto& c : changes) mismatchReported_.erase(c.key);
        return CommitResult::Committed;
    }
    // Nothing of the batch may stay: the caller's files depend on all of it or none.
    const std::string message = sqlite3_errmsg(db_);
    exec("ROLLBACK");
    if (isBusy(rc)) return CommitResult::Busy;
    logError("preferences: commit failed: " + message);
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) fail(rc, "commit");
    return CommitResult::Failed;
}

std::vector<PendingMove> PreferenceStore::pendingMoves() const {
    std::vector<PendingMove> out;
    if (!db_) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT source, target, size, checksum FROM pending_moves ORDER BY seq", -1, &stmt,
                           nullptr) != SQLITE_OK &&
        sqlite3_prepare_v2(db_, "SELECT source, target FROM pending_moves ORDER BY seq", -1, &stmt, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        auto text = [&](int col) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
        };
        PendingMove m{text(0), text(1)};
        if (sqlite3_column_count(stmt) == 4 && sqlite3_column_type(stmt, 2) == SQLITE_INTEGER &&
            sqlite3_column_type(stmt, 3) == SQLITE_INTEGER) {
            m.size = sqlite3_column_int64(stmt, 2);
            m.checksum = static_cast<std::uint32_t>(sqlite3_column_int64(stmt, 3));
        }
        out.push_back(std::move(m));
    }
    sqlite3_finalize(stmt);
    return out;
}

std::vector<std::string> PreferenceStore::keys() const {
    std::vector<std::string> out;
    if (db_) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key FROM prefs ORDER BY key", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                if (t) out.emplace_back(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            }
            sqlite3_finalize(stmt);
        }
    }
    for (const auto& [key, value] : pending_) {
        auto at = std::lower_bound(out.begin(), out.end(), key);
        const bool held = at != out.end() && *at == key;
        if (value.erased && held) out.erase(at);
        else if (!value.erased && !held) out.insert(at, key);
    }
    return out;
}

bool PreferenceStore::clearPendingMoves(Durability durability) {
    const bool later = durability == Durability::Later && !path_.empty();
    if (later) exec("PRAGMA synchronous=NORMAL");
    const int rc = exec("DELETE FROM pending_moves");
    if (later) exec("PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK) return true;
    logError(std::string("preferences: cannot clear finished moves: ") + (db_ ? sqlite3_errmsg(db_) : "closed"));
    return false;
}

void PreferenceStore::retryPendingWrites() {
    if (pending_.empty() || !db_) return;
    // Never waits: a file still busy costs one failed lock attempt per frame.
    sqlite3_busy_timeout(db_, 0);
    const CommitResult r = commit({}, {});
    if (db_) sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (r == CommitResult::Committed) {
        logInfo("preferences: changes that waited for a busy store are written");
        return;
    }
    if (std::chrono::steady_clock::now() - gBusySince > kBusyTellAfter)
        reportTrouble("Progress is not being saved: the game's storage is busy");
}

bool PreferenceStore::fail(int rc, const char* what) const {
    logError(std::string("preferences: ") + what + " failed: " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    if (recovering_ || path_.empty() || ((rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB)) {
        return false;
    }
    recovering_ = true;
    closeConnection();
    if (!moveAside() || openConnection(path_.string(), false) != OpenResult::Ok) openConnection(":memory:", true);
    recovering_ = false;
    return true;
}

std::optional<PreferenceStore::Row> PreferenceStore::fetch(std::string_view key, bool wantText) const {
    if (auto it = pending_.find(key); it != pending_.end()) {
        if (it->second.erased) return std::nullopt;
        return Row{it->second.kind, it->second.ival, wantText ? it->second.sval : std::string()};
    }
    if (!select_) return std::nullopt;
    std::optional<Row> row;
    int rc;
    {
        StatementUse use{select_};
        bindText(select_, 1, key);
        rc = sqlite3_step(select_);
        if (rc == SQLITE_ROW) {
            row = Row{static_cast<PreferenceKind>(sqlite3_column_int(select_, 0)), sqlite3_column_int64(select_, 1), {}};
            if (wantText && row->kind == PreferenceKind::String) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 2));
                const int bytes = sqlite3_column_bytes(select_, 2);
                if (text) row->sval.assign(text, static_cast<std::size_t>(bytes));
            }
        }
    }
    // Only after the statement is reset: recovery from a damaged file finalizes it.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(rc, "read");
    return row;
}

void PreferenceStore::reportMismatch(std::string_view key, PreferenceKind stored, PreferenceKind wanted) const {
    if (!mismatchReported_.emplace(key).second) return;
    logError("preferences: key " + quoted(key) + " holds a " + kindName(stored) + ", read as " + kindName(wanted) +
             "; using the default");
}

std::int32_t PreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    auto row = fetch(key, false);
    if (!row) return defaultValue;
    if (row->kind != PreferenceKind::Int) {
        reportMismatch(key, row->kind, PreferenceKind::Int);
        return defaultValue;
    }
    return static_cast<std::int32_t>(row->ival);
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    auto row = fetch(key, false);
    if (!row) return defaultValue;
    if (row->kind != PreferenceKind::Float) {
        reportMismatch(key, row->kind, PreferenceKind::Float);
        return defaultValue;
    }
    return std::bit_cast<float>(static_cast<std::uint32_t>(row->ival));
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto row = fetch(key, true);
    if (!row) return std::string(defaultValue);
    if (row->kind != PreferenceKind::String) {
        reportMismatch(key, row->kind, PreferenceKind::String);
        return std::string(defaultValue);
    }
    return std::move(row->sval);
}

bool PreferenceStore::write(std::string_view key, PreferenceKind kind, std::int64_t ival, double fval, bool fvalNull,
                            std::string_view sval) {
    if (!upsert_) {
        logError("preferences: set of " + quoted(key) + " on a closed store");
        return false;
    }
    if (!mismatchReported_.empty()) mismatchReported_.erase(std::string(key));
    // The string is copied only for a write that has to wait: a text stored every second costs no allocation.
    Pending value{kind, ival, fval, fvalNull, std::string(), false};
    // A newer value replaces a waiting one, so a retry can never bring an older value back.
    if (auto it = pending_.find(key); it != pending_.end()) pending_.erase(it);
    for (int attempt = 0; attempt < 2 && upsert_; ++attempt) {
        const int rc = stepUpsert(key, value, sval);
        if (rc == SQLITE_DONE) return true;
        if (isBusy(rc)) {
            if (kind == PreferenceKind::String) value.sval = std::string(sval);
            deferWrite(key, std::move(value));
            return true;
        }
        // After a damaged file was replaced, the value goes into the fresh store rather than being lost.
        if (!fail(rc, "write")) {
            reportTrouble("Progress cannot be saved on this device");
            return false;
        }
    }
    return false;
}

bool PreferenceStore::setInt(std::string_view key, std::int32_t value) {
    return write(key, PreferenceKind::Int, value, value, false, {});
}

bool PreferenceStore::setFloat(std::string_view key, float value) {
    const Encoded e = encodeFloat(value);
    return write(key, e.kind, e.ival, e.fval, e.fvalNull, {});
}

void PreferenceStore::deferWrite(std::string_view key, Pending value) {
    if (pending_.empty()) {
        gBusySince = std::chrono::steady_clock::now();
        logError("preferences: the store is busy (another copy of the game?); changes wait in memory and are retried");
    }
    pending_.insert_or_assign(std::string(key), std::move(value));
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
    return write(key, PreferenceKind::String, 0, 0.0, true, value);
}

std::optional<PreferenceKind> PreferenceStore::kindOf(std::string_view key) const {
    if (auto it = pending_.find(key); it != pending_.end()) {
        if (it->second.erased) return std::nullopt;
        return it->second.kind;
    }
    if (!exists_) return std::nullopt;
    std::optional<PreferenceKind> kind;
    int rc;
    {
        StatementUse use{exists_};
        bindText(exists_, 1, key);
        rc = sqlite3_step(exists_);
        if (rc == SQLITE_ROW) kind = static_cast<PreferenceKind>(sqlite3_column_int(exists_, 0));
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(rc, "key lookup");
    return kind;
}

bool PreferenceStore::hasKey(std::string_view key) const { return kindOf(key).has_value(); }

bool PreferenceStore::runKeyed(sqlite3_stmt* stmt, std::string_view key, const char* what) const {
    if (!stmt) {
        logError(std::string("preferences: ") + what + " on a closed store");
        return false;
    }
    int rc;
    {
        StatementUse use{stmt};
        if (sqlite3_bind_parameter_count(stmt) > 0) bindText(stmt, 1, key);
        rc = sqlite3_step(stmt);
    }
    if (rc == SQLITE_DONE) return true;
    fail(rc, what);
    return false;
}

bool PreferenceStore::deleteKey(std::string_view key) {
    mismatchReported_.erase(std::string(key));
    if (auto it = pending_.find(key); it != pending_.end()) pending_.erase(it);
    if (!erase_) return runKeyed(erase_, key, "delete");
    const int rc = stepErase(key);
    if (rc == SQLITE_DONE) return true;
    if (isBusy(rc)) {
        Pending gone;
        gone.erased = true;
        deferWrite(key, std::move(gone));
        return true;
    }
    fail(rc, "delete");
    return false;
}

bool PreferenceStore::deleteAll() {
    mismatchReported_.clear();
    pending_.clear();
    return runKeyed(eraseAll_, {}, "delete all");
}

PreferenceStore& PreferenceStore::current() {
    if (gCurrent) return *gCurrent;
    static PreferenceStore* fallback = [] {
        logError("preferences: used before the app set a store; values last for this run only");
        auto* store = new PreferenceStore();  // never freed: callers may hold it until exit
        store->openInMemory();
        return store;
    }();
    return *fallback;
}

void PreferenceStore::setCurrent(PreferenceStore* store) { gCurrent = store; }

}  // namespace pg
