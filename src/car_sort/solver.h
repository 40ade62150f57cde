// An exact solver of the lane puzzle: finds a way to a won board, proves there is none, or gives up
// when its node budget runs out (so it never holds a frame for long).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace CarSort {

inline constexpr int kLaneCapacity = 4;

// Lanes bottom to top; a kind is any number >= 0.
using Lane = std::vector<int>;
using Board = std::vector<Lane>;

struct SolverMove {
    int from = 0;
    int to = 0;
    int count = 0;
    bool operator==(const SolverMove&) const = default;
};

enum class SolveResult { Solvable, Unsolvable, Unknown };

struct Solution {
    SolveResult result = SolveResult::Unknown;
    std::vector<SolverMove> moves;  // when solvable: the moves in order, from the given board
    long nodes = 0;                 // boards looked at
};

// Every lane empty or four of one kind.
bool isWon(const Board& board);
// Four cars of one kind: a complete lane, which takes no taps.
bool isComplete(const Lane& lane);
// The cars a tap-tap from `from` onto `to` would take under the lane rule (0 when illegal or useless).
int movableCount(const Board& board, int from, int to);
// Applies a legal move in place.
void applyMove(Board& board, const SolverMove& move);

Solution solve(const Board& board, long nodeBudget = 200000);

// The same search in slices, so a screen can spread it over frames: step() looks at up to `nodes`
// more boards and says whether the answer is in.
class SolverSearch {
public:
    SolverSearch(const Board& board, long nodeBudget);
    bool step(long nodes);
    bool done() const { return done_; }
    const Solution& solution() const { return sol_; }

private:
    struct Frame {
        std::vector<SolverMove> moves;
        std::size_t next = 0;
    };
    void finish(SolveResult r);
    Board board_;
    long budget_;
    std::vector<Frame> stack_;
    std::vector<SolverMove> path_;
    std::unordered_set<std::string> seen_;
    Solution sol_;
    bool done_ = false;
};

}  // namespace CarSort
