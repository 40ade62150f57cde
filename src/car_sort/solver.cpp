// Depth-first search over boards with a visited set of canonical boards (lanes are interchangeable,
// so a board and any reordering of its lanes share one entry).
#include "car_sort/solver.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace CarSort {

bool isComplete(const Lane& lane) {
    if (static_cast<int>(lane.size()) != kLaneCapacity) return false;
    return std::all_of(lane.begin(), lane.end(), [&](int k) { return k == lane.front(); });
}

bool isWon(const Board& board) {
    return std::all_of(board.begin(), board.end(), [](const Lane& l) { return l.empty() || isComplete(l); });
}

namespace {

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
                out.push_back({s, t, std::min(run, kLaneCapacity - static_cast<int>(dst.size()))});
            }
        }
    }
    out.insert(out.end(), ontoEmpty.begin(), ontoEmpty.end());
}

}  // namespace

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
    for (int i = 0; i < m.count && !src.empty(); ++i) {
        dst.push_back(src.back());
        src.pop_back();
    }
}

Solution solve(const Board& start, long nodeBudget) {
    Solution sol;
    if (isWon(start)) {
        sol.result = SolveResult::Solvable;
        return sol;
    }
    struct Frame {
        std::vector<SolverMove> moves;
        std::size_t next = 0;
    };
    Board board = start;
    std::unordered_set<std::string> seen;
    seen.insert(canonical(board));
    std::vector<Frame> stack(1);
    candidateMoves(board, stack.back().moves);
    std::vector<SolverMove> path;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.moves.size()) {
            stack.pop_back();
            if (!path.empty()) {
                const SolverMove m = path.back();
                path.pop_back();
                applyMove(board, {m.to, m.from, m.count});  // back the same way
            }
            continue;
        }
        const SolverMove m = f.moves[f.next++];
        applyMove(board, m);
        if (!seen.insert(canonical(board)).second) {
            applyMove(board, {m.to, m.from, m.count});
            continue;
        }
        path.push_back(m);
        if (isWon(board)) {
            sol.result = SolveResult::Solvable;
            sol.moves = path;
            sol.nodes = static_cast<long>(seen.size());
            return sol;
        }
        if (static_cast<long>(seen.size()) >= nodeBudget) {
            sol.result = SolveResult::Unknown;
            sol.nodes = static_cast<long>(seen.size());
            return sol;
        }
        stack.emplace_back();
        candidateMoves(board, stack.back().moves);
    }
    sol.result = SolveResult::Unsolvable;
    sol.nodes = static_cast<long>(seen.size());
    return sol;
}

}  // namespace CarSort
