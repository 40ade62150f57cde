// Depth-first search over boards with a visited set of canonical boards (lanes are interchangeable,
// so a board and any reordering of its lanes share one entry).
#include "car_sort/solver.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace CarSort {

// Searches depth first for moves that sort the lanes, changing one board in place instead of
// copying it. Each stack frame holds the moves to try from one board and path_ the moves made so
// far, so leaving a frame undoes the last move. seen_ keeps a board from being searched twice, and
// its size also measures the work, for a slice and for the whole budget. solve() runs the slices
// to the end.
bool isComplete(const Lane& lane) {
    if (static_cast<int>(lane.size()) != kLaneCapacity) return false;
    return std::all_of(lane.begin(), lane.end(), [&](int k) { return k == lane.front(); });
}

bool isWon(const Board& board) {
    return std::all_of(board.begin(), board.end(), [](const Lane& l) { return l.empty() || isComplete(l); });
}

namespace {

// The lane must not be empty, as the count starts at 1 and the loop reads back(). For {2, 1, 1}
// one car below the top matches, then the 2 stops the loop: the run is 2.
int topRun(const Lane& lane) {
    int run = 1;
    for (int i = static_cast<int>(lane.size()) - 2; i >= 0 && lane[static_cast<std::size_t>(i)] == lane.back(); --i) ++run;
    return run;
}

std::string canonical(const Board& board) {
    std::vector<std::string> lanes;
    lanes.reserve(board.size());
    for (const Lane& l : board) {
        std::string s;
        // Kinds are shifted up by one so that kind 0 cannot look like the zero byte that ends a
        // lane.
        for (int k : l) s.push_back(static_cast<char>(k + 1));
        lanes.push_back(std::move(s));
    }
    std::sort(lanes.begin(), lanes.end());
    std::string key;
    for (auto& s : lanes) {
        key += s;
        key.push_back('\0');
    }
    return key;
}

// Moves worth trying, the ones onto a matching car first; one empty target stands for all of them.
void candidateMoves(const Board& board, std::vector<SolverMove>& out) {
    out.clear();
    const int n = static_cast<int>(board.size());
    std::vector<SolverMove> ontoEmpty;
    for (int s = 0; s < n; ++s) {
        const Lane& src = board[static_cast<std::size_t>(s)];
        if (src.empty() || isComplete(src)) continue;
        const int run = topRun(src);
        bool triedEmpty = false;
        for (int t = 0; t < n; ++t) {
            if (t == s) continue;
            const Lane& dst = board[static_cast<std::size_t>(t)];
            if (dst.empty()) {
                // Moving a lane that is all one kind onto an empty lane only swaps two lanes.
                if (triedEmpty || run == static_cast<int>(src.size())) continue;
                triedEmpty = true;
                ontoEmpty.push_back({s, t, run});
            } else if (dst.back() == src.back() && static_cast<int>(dst.size()) < kLaneCapacity) {
                // Only as many cars go as fit: a run of 3 onto a lane of 2 moves min(3, 4 - 2) =
                // 2.
                out.push_back({s, t, std::min(run, kLaneCapacity - static_cast<int>(dst.size()))});
            }
        }
    }
    out.insert(out.end(), ontoEmpty.begin(), ontoEmpty.end());
}

}  // namespace

// Unlike candidateMoves, this lets a lane of one kind go whole onto an empty lane. A full target
// gives 0 through the min.
int movableCount(const Board& board, int from, int to) {
    const int n = static_cast<int>(board.size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return 0;
    const Lane& src = board[static_cast<std::size_t>(from)];
    const Lane& dst = board[static_cast<std::size_t>(to)];
    if (src.empty() || isComplete(src)) return 0;
    if (!dst.empty() && dst.back() != src.back()) return 0;
    return std::min(topRun(src), kLaneCapacity - static_cast<int>(dst.size()));
}

void applyMove(Board& board, const SolverMove& m) {
    Lane& src = board[static_cast<std::size_t>(m.from)];
    Lane& dst = board[static_cast<std::size_t>(m.to)];
    // The moved cars are one kind, so the same call with from and to swapped restores the board;
    // the search undoes its moves that way.
    for (int i = 0; i < m.count && !src.empty(); ++i) {
        dst.push_back(src.back());
        src.pop_back();
    }
}

SolverSearch::SolverSearch(const Board& start, long nodeBudget) : board_(start), budget_(nodeBudget) {
    if (isWon(board_)) {
        finish(SolveResult::Solvable);
        return;
    }
    seen_.insert(canonical(board_));
    stack_.emplace_back();
    candidateMoves(board_, stack_.back().moves);
}

void SolverSearch::finish(SolveResult r) {
    sol_.result = r;
    // Read before seen_ is cleared below. A start that is already won never filled it and reports
    // 0.
    sol_.nodes = static_cast<long>(seen_.size());
    if (r == SolveResult::Solvable) sol_.moves = path_;
    done_ = true;
    // The answer is kept; the search state is not needed any more.
    stack_.clear();
    seen_.clear();
}

bool SolverSearch::step(long nodes) {
    const long stopAt = static_cast<long>(seen_.size()) + nodes;
    while (!done_) {
        if (stack_.empty()) {
            finish(SolveResult::Unsolvable);
            break;
        }
        if (static_cast<long>(seen_.size()) >= stopAt) return false;
        Frame& f = stack_.back();
        if (f.next >= f.moves.size()) {
            stack_.pop_back();
            // The first frame was reached by no move, so path_ is empty when that frame goes and
            // nothing is undone.
            if (!path_.empty()) {
                const SolverMove m = path_.back();
                path_.pop_back();
                applyMove(board_, {m.to, m.from, m.count});  // back the same way
            }
            continue;
        }
        // Copied out with next already advanced: the emplace_back below may move the frames, and a
        // later slice goes on from the following move.
        const SolverMove m = f.moves[f.next++];
        applyMove(board_, m);
        if (!seen_.insert(canonical(board_)).second) {
            applyMove(board_, {m.to, m.from, m.count});
            continue;
        }
        path_.push_back(m);
        if (isWon(board_)) {
            finish(SolveResult::Solvable);
            break;
        }
        // Tested after the win, so a solution found on the last board allowed still counts.
        if (static_cast<long>(seen_.size()) >= budget_) {
            finish(SolveResult::Unknown);
            break;
        }
        stack_.emplace_back();
        candidateMoves(board_, stack_.back().moves);
    }
    return true;
}

Solution solve(const Board& start, long nodeBudget) {
    SolverSearch search(start, nodeBudget);
    while (!search.step(nodeBudget)) {
    }
    return search.solution();
}

}  // namespace CarSort
