// Best-first search over canonical positions. A lane is packed into 20 bits (five per car, bottom
// first, 0 for a free slot); a position is its lanes sorted, so lane order never splits a position.
// The lower bound counts, per kind, the merges still needed and the lanes it still has to start
// from the bottom; one move changes it by at most one, so the first win taken off the open list
// is a shortest one and a position once expanded never needs a second look.
#include "car_sort/solver.h"

#include <algorithm>
#include <bit>

namespace CarSort {

// Holds the rules of the lane puzzle on plain boards and the search that solves it on packed ones.
// solve drives a SolverSearch: reset turns the board into codes and stores the first position,
// step expands positions until there is an answer, and buildMoves turns the goal's chain of
// parents into moves between the board's own lanes. A position is an index shared by keys_,
// parent_, g_, h_ and closed_, which grow together in store, while table_ finds that index from a
// packed key and open_ queues it by f.
bool isComplete(const Lane& lane) {
    if (static_cast<int>(lane.size()) != kLaneCapacity) return false;
    return std::all_of(lane.begin(), lane.end(), [&](int k) { return k == lane.front(); });
}

// A lane of one kind with fewer than four cars does not count as sorted. A board without lanes is
// won, since there is nothing to contradict it.
bool isWon(const Board& board) {
    return std::all_of(board.begin(), board.end(), [](const Lane& l) { return l.empty() || isComplete(l); });
}

namespace {

// Counts the equal cars at the open end, so {2, 5, 5} gives 2. An empty lane would give 1, which
// is why movableCount rules it out first.
int topRun(const Lane& lane) {
    int run = 1;
    for (int i = static_cast<int>(lane.size()) - 2; i >= 0 && lane[static_cast<std::size_t>(i)] == lane.back(); --i) ++run;
    return run;
}

constexpr int kBits = 5;
constexpr std::uint32_t kCarMask = (1u << kBits) - 1;
// Code 0 is taken by the free slot, which leaves 31 of the 32 five-bit values for kinds.
constexpr int kMaxKinds = static_cast<int>(kCarMask);
constexpr std::uint32_t kLaneFull = (1u << (kBits * kLaneCapacity)) - 1;

// Works because cars are packed from slot 0 without gaps and no car has code 0, so the highest set
// bit lies in the top car. Codes 3 then 1 pack to 35, which is 6 bits wide, and (6 + 4) / 5 gives
// 2 cars; a free lane gives 0.
int laneLength(std::uint32_t code) { return (std::bit_width(code) + kBits - 1) / kBits; }
std::uint32_t carAt(std::uint32_t code, int slot) { return (code >> (kBits * slot)) & kCarMask; }
// Needs len of at least 1, as the top car is read from slot len - 1.
int runOf(std::uint32_t code, int len) {
    const std::uint32_t top = carAt(code, len - 1);
    int run = 1;
    while (run < len && carAt(code, len - 1 - run) == top) ++run;
    return run;
}

// Largest first, so free lanes come last; the arrays are short and nearly sorted.
void sortLanes(std::uint32_t* lanes, int n) {
    for (int i = 1; i < n; ++i) {
        const std::uint32_t v = lanes[i];
        int j = i;
        for (; j > 0 && lanes[j - 1] < v; --j) lanes[j] = lanes[j - 1];
        lanes[j] = v;
    }
}

// The table uses just the low bits of the result, so the shift folds high bits, where
// multiplication mixes best, down into them.
std::uint64_t hashKey(const std::uint64_t* key, int words) {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (int w = 0; w < words; ++w) {
        h ^= key[w];
        h *= 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    return h;
}

}  // namespace

// Part of a run may move: from {1, 2, 2} onto {2, 2, 2} the run is 2 but one slot is free, so the
// answer is 1. Moving a whole one-kind lane onto a free one is allowed here, although step skips
// it.
int movableCount(const Board& board, int from, int to) {
    const int n = static_cast<int>(board.size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return 0;
    const Lane& src = board[static_cast<std::size_t>(from)];
    const Lane& dst = board[static_cast<std::size_t>(to)];
    if (src.empty() || isComplete(src)) return 0;
    if (!dst.empty() && dst.back() != src.back()) return 0;
    return std::max(0, std::min(topRun(src), kLaneCapacity - static_cast<int>(dst.size())));
}

// Checks no rule itself, so the count should come from movableCount. Cars of one run are alike, so
// their reversed order does not matter, and buildMoves can undo a move by swapping from and to.
void applyMove(Board& board, const SolverMove& m) {
    Lane& src = board[static_cast<std::size_t>(m.from)];
    Lane& dst = board[static_cast<std::size_t>(m.to)];
    for (int i = 0; i < m.count && !src.empty(); ++i) {
        dst.push_back(src.back());
        src.pop_back();
    }
}

void SolverSearch::reset(const Board& start, long nodeCap) {
    board_ = start;
    // Positions are numbered with int, so the cap must stay below the largest int even where long
    // is wider.
    cap_ = std::min<long>(nodeCap, 0x7FFFFFF0L);
    sol_.result = SolveResult::Unknown;
    sol_.moves.clear();
    sol_.nodes = 0;
    done_ = false;
    keys_.clear();
    parent_.clear();
    g_.clear();
    h_.clear();
    closed_.clear();
    // Emptied one by one, because clearing open_ itself would destroy the inner vectors along with
    // their storage.
    for (auto& bucket : open_) bucket.clear();
    openCount_ = 0;
    minF_ = 0;
    lanes_ = static_cast<int>(board_.size());

    // Kind numbers become dense codes 1..K; a board no deal makes is not searched.
    kindCars_.assign(1, 0);
    std::vector<int>& kinds = kinds_;
    kinds.clear();
    for (const Lane& l : board_)
        for (int k : l) kinds.push_back(k);
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    // These limits must hold before anything is packed: Codes has room for kMaxLanes lanes, a code
    // for 31 kinds, and 20 bits for four cars.
    const bool tooBig = lanes_ > kMaxLanes || static_cast<int>(kinds.size()) > kMaxKinds ||
                        std::any_of(board_.begin(), board_.end(), [](const Lane& l) { return static_cast<int>(l.size()) > kLaneCapacity; });
    if (tooBig || lanes_ == 0) {
        finish(lanes_ == 0 ? SolveResult::Solvable : SolveResult::Unknown);
        return;
    }
    // Three 20-bit lanes fit in one 64-bit word, rounded up: 7 lanes take 3 words.
    words_ = (lanes_ + 2) / 3;
    Codes codes{};
    kindCars_.assign(kinds.size() + 1, 0);
    for (int i = 0; i < lanes_; ++i) {
        std::uint32_t code = 0;
        const Lane& l = board_[static_cast<std::size_t>(i)];
        for (std::size_t s = 0; s < l.size(); ++s) {
            // The place in the sorted kinds plus one is the code: with kinds 4, 9 and 17, a car of
            // kind 9 becomes 2.
            const auto k = static_cast<std::uint32_t>(std::lower_bound(kinds.begin(), kinds.end(), l[s]) - kinds.begin() + 1);
            ++kindCars_[k];
            code |= k << (kBits * static_cast<int>(s));
        }
        codes[i] = code;
    }
    // A kind whose cars do not fill whole lanes can never be sorted.
    if (std::any_of(kindCars_.begin() + 1, kindCars_.end(), [](int c) { return c % kLaneCapacity != 0; })) {
        finish(SolveResult::Unsolvable);
        return;
    }
    // The size must be a power of two, since probing wraps with size - 1 as a bit mask. A table
    // that grew in an earlier search keeps its size.
    if (table_.empty()) table_.assign(1u << 16, -1);
    else std::fill(table_.begin(), table_.end(), -1);
    sortLanes(codes, lanes_);
    // Parent -1 marks the first position and ends the walk back in buildMoves.
    push(store(codes, -1, 0));
}

// Unused lane places in the last word stay zero, so equal positions have equal keys word for word.
void SolverSearch::pack(const Codes& sorted, std::uint64_t* key) const {
    for (int w = 0; w < words_; ++w) {
        std::uint64_t v = 0;
        for (int j = 0; j < 3; ++j) {
            const int i = 3 * w + j;
            if (i < lanes_) v |= static_cast<std::uint64_t>(sorted[i]) << (20 * j);
        }
        key[w] = v;
    }
}

void SolverSearch::unpack(int node, Codes& out) const {
    const std::uint64_t* key = &keys_[static_cast<std::size_t>(node) * static_cast<std::size_t>(words_)];
    for (int i = 0; i < lanes_; ++i) out[i] = static_cast<std::uint32_t>(key[i / 3] >> (20 * (i % 3))) & kLaneFull;
}

// A kind with four cars in two blocks, neither at a bottom, adds 2 - 1 + 1 = 2. No kind adds less
// than 0, as a block holds at most four cars. The sum is 0 just when each block starts at a bottom
// and fills its lane, so step can take h == 0 as a win.
int SolverSearch::lowerBound(const Codes& lanes) const {
    int blocks[kMaxKinds + 1] = {};
    int bottoms[kMaxKinds + 1] = {};
    for (int i = 0; i < lanes_; ++i) {
        const std::uint32_t code = lanes[i];
        std::uint32_t prev = 0;
        for (int s = 0; s < kLaneCapacity; ++s) {
            const std::uint32_t k = carAt(code, s);
            if (k == 0) break;
            if (k != prev) {
                ++blocks[k];
                if (s == 0) ++bottoms[k];
            }
            prev = k;
        }
    }
    int h = 0;
    for (std::size_t k = 1; k < kindCars_.size(); ++k) {
        const int lanesOfKind = kindCars_[k] / kLaneCapacity;
        h += blocks[k] - lanesOfKind + std::max(0, lanesOfKind - bottoms[k]);
    }
    return h;
}

// Probes onward from the hashed place until the key or a free entry turns up. It relies on store
// keeping the table at most half full; without a free entry, a search for an absent key would not
// end.
int SolverSearch::find(const std::uint64_t* key) const {
    const std::size_t mask = table_.size() - 1;
    const auto words = static_cast<std::size_t>(words_);
    for (std::size_t at = hashKey(key, words_) & mask;; at = (at + 1) & mask) {
        const int n = table_[at];
        if (n < 0) return -1;
        if (std::equal(key, key + words, &keys_[static_cast<std::size_t>(n) * words])) return n;
    }
}

// Indices are placed again because their home depends on the mask. Stored positions are distinct,
// so the keys need no comparing.
void SolverSearch::growTable() {
    table_.assign(table_.size() * 2, -1);
    const std::size_t mask = table_.size() - 1;
    const auto words = static_cast<std::size_t>(words_);
    for (std::size_t n = 0; n < g_.size(); ++n) {
        std::size_t at = hashKey(&keys_[n * words], words_) & mask;
        while (table_[at] >= 0) at = (at + 1) & mask;
        table_[at] = static_cast<int>(n);
    }
}

// Makes no check for duplicates, so step calls find first.
int SolverSearch::store(const Codes& sorted, int parent, int g) {
    const auto n = static_cast<int>(g_.size());
    const std::size_t base = keys_.size();
    // This may move the buffer, so a pointer into keys_ must not be kept across a call to store.
    keys_.resize(base + static_cast<std::size_t>(words_));
    pack(sorted, &keys_[base]);
    parent_.push_back(parent);
    g_.push_back(static_cast<std::uint16_t>(g));
    // The bound cannot exceed the number of blocks, at most 24 * 4 = 96, so a byte holds it.
    h_.push_back(static_cast<std::uint8_t>(lowerBound(sorted)));
    closed_.push_back(0);
    // growTable also enters the new position, because its key and g_ entry are already appended;
    // hence the else.
    if (2 * g_.size() > table_.size()) growTable();
    else {
        const std::size_t mask = table_.size() - 1;
        std::size_t at = hashKey(&keys_[base], words_) & mask;
        while (table_[at] >= 0) at = (at + 1) & mask;
        table_[at] = n;
    }
    return n;
}

// A position can be queued more than once. Older entries are left in their buckets for step to
// discard.
void SolverSearch::push(int node) {
    const int f = g_[static_cast<std::size_t>(node)] + h_[static_cast<std::size_t>(node)];
    if (static_cast<std::size_t>(f) >= open_.size()) open_.resize(static_cast<std::size_t>(f) + 1);
    open_[static_cast<std::size_t>(f)].push_back(node);
    ++openCount_;
    minF_ = std::min(minF_, f);
}

void SolverSearch::finish(SolveResult r) {
    sol_.result = r;
    sol_.nodes = static_cast<long>(g_.size());
    done_ = true;
}

// The search ran on sorted lanes; the moves are found again on the board in its own lane order.
void SolverSearch::buildMoves(int goal) {
    // Walks the parents from the goal to the start, then replays them forwards, trying lane pairs
    // on board_ until the packed result equals the next stored key. board_ is changed on the way
    // and ends as the won board.
    chain_.clear();
    for (int n = goal; n >= 0; n = parent_[static_cast<std::size_t>(n)]) chain_.push_back(n);
    std::reverse(chain_.begin(), chain_.end());
    // Must be the same kind list reset used, or the codes would not match the stored keys.
    const std::vector<int>& order = kinds_;
    auto encode = [&](Codes& out) {
        for (int i = 0; i < lanes_; ++i) {
            std::uint32_t code = 0;
            const Lane& l = board_[static_cast<std::size_t>(i)];
            for (std::size_t s = 0; s < l.size(); ++s)
                code |= static_cast<std::uint32_t>(std::lower_bound(order.begin(), order.end(), l[s]) - order.begin() + 1) << (kBits * static_cast<int>(s));
            out[i] = code;
        }
        sortLanes(out, lanes_);
    };
    Codes codes{};
    std::uint64_t key[(kMaxLanes + 2) / 3];
    const auto words = static_cast<std::size_t>(words_);
    for (std::size_t step = 1; step < chain_.size(); ++step) {
        const std::uint64_t* want = &keys_[static_cast<std::size_t>(chain_[step]) * words];
        bool found = false;
        for (int s = 0; s < lanes_ && !found; ++s)
            for (int d = 0; d < lanes_ && !found; ++d) {
                const int c = movableCount(board_, s, d);
                if (c == 0) continue;
                applyMove(board_, {s, d, c});
                encode(codes);
                pack(codes, key);
                if (std::equal(key, key + words, want)) {
                    sol_.moves.push_back({s, d, c});
                    found = true;
                } else {
                    // The same count goes back, which restores the board before the next pair is
                    // tried.
                    applyMove(board_, {d, s, c});
                }
            }
        if (!found) return;  // cannot happen: every stored step came from a legal move
    }
}

// Returns true once there is a result and false when the budget runs out. The budget is checked
// before an entry is taken, so the next call resumes without losing one. Stale entries do not
// count against it.
bool SolverSearch::step(long nodes) {
    Codes cur{};
    Codes next{};
    std::uint64_t key[(kMaxLanes + 2) / 3];
    long expanded = 0;
    while (!done_) {
        if (expanded >= nodes) return false;
        while (static_cast<std::size_t>(minF_) < open_.size() && open_[static_cast<std::size_t>(minF_)].empty()) ++minF_;
        // With the open list empty, each reachable position has been expanded without a win, which
        // proves there is none.
        if (static_cast<std::size_t>(minF_) >= open_.size()) {
            finish(SolveResult::Unsolvable);
            break;
        }
        // The reference is used just for the pop, because a later push may resize open_ and
        // invalidate it.
        auto& bucket = open_[static_cast<std::size_t>(minF_)];
        const int n = bucket.back();
        bucket.pop_back();
        --openCount_;
        const auto un = static_cast<std::size_t>(n);
        if (closed_[un] || g_[un] + h_[un] != minF_) continue;  // a stale entry: reached again by a shorter way
        closed_[un] = 1;
        // The win is tested when taken off the list, not when first stored, as a shorter way might
        // still be waiting then.
        if (h_[un] == 0) {
            finish(SolveResult::Solvable);
            buildMoves(n);
            break;
        }
        ++expanded;
        unpack(n, cur);
        const int g = g_[un] + 1;
        for (int s = 0; s < lanes_ && !done_; ++s) {
            const std::uint32_t src = cur[s];
            if (src == 0) break;  // free lanes sort last
            if (s > 0 && src == cur[s - 1]) continue;  // a twin lane sends the same
            const int len = laneLength(src);
            const int run = runOf(src, len);
            const std::uint32_t top = carAt(src, len - 1);
            if (run == kLaneCapacity) continue;  // complete
            bool triedFree = false;
            for (int d = 0; d < lanes_; ++d) {
                if (d == s) continue;
                const std::uint32_t dst = cur[d];
                int count = 0;
                if (dst == 0) {
                    // One free lane stands for all; a lane of one kind onto a free one only swaps lanes.
                    if (triedFree || run == len) continue;
                    triedFree = true;
                    count = run;
                } else {
                    // If the twin before this lane is the source itself, it was skipped as a
                    // target, so this one must still be tried.
                    if (d > 0 && d - 1 != s && dst == cur[d - 1]) continue;  // a twin target takes the same
                    const int dlen = laneLength(dst);
                    if (dlen >= kLaneCapacity || carAt(dst, dlen - 1) != top) continue;
                    count = std::min(run, kLaneCapacity - dlen);
                }
                std::copy(cur, cur + lanes_, next);
                const int keep = len - count;
                // For a source of 1, 2, 2 sending one car, keep is 2: the shift by 10 bits leaves
                // the top 2, and the mask below keeps 1, 2.
                const std::uint32_t moved = src >> (kBits * keep);
                next[s] = src & ((1u << (kBits * keep)) - 1);
                next[d] = dst | (moved << (kBits * laneLength(dst)));
                sortLanes(next, lanes_);
                pack(next, key);
                const int seen = find(key);
                if (seen < 0) {
                    // The cap blocks new positions only, and the answer is Unknown because a win
                    // may lie beyond it. The break leaves the target loop, and done_ stops the
                    // outer ones.
                    if (static_cast<long>(g_.size()) >= cap_) {
                        finish(SolveResult::Unknown);
                        break;
                    }
                    push(store(next, n, g));
                } else if (!closed_[static_cast<std::size_t>(seen)] && g < g_[static_cast<std::size_t>(seen)]) {
                    // Lowering g changes f, so the entry queued earlier no longer matches its
                    // bucket and is dropped when it surfaces.
                    g_[static_cast<std::size_t>(seen)] = static_cast<std::uint16_t>(g);
                    parent_[static_cast<std::size_t>(seen)] = n;
                    push(seen);
                }
            }
        }
    }
    return true;
}

// Runs the search to its end in one call. The batch size affects only how often step returns, not
// the answer.
Solution solve(const Board& start, long nodeCap) {
    SolverSearch search(start, nodeCap);
    while (!search.step(1L << 20)) {
    }
    return search.solution();
}

}  // namespace CarSort
