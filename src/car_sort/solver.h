// An exact solver of the lane puzzle: finds a shortest way to a won board or proves there is none.
// It decides every board the game deals; the node cap only guards against boards no deal makes.
#pragma once

#include <cstdint>
#include <vector>

namespace CarSort {

inline constexpr int kLaneCapacity = 4;
// Positions one search may store before it answers Unknown; no dealt board comes near it.
inline constexpr long kSolverNodeCap = 6'000'000;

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
    std::vector<SolverMove> moves;  // when solvable: a shortest way, in order, from the given board
    long nodes = 0;                 // positions stored
};

// Every lane empty or four of one kind.
bool isWon(const Board& board);
// Four cars of one kind: a complete lane, which takes no taps.
bool isComplete(const Lane& lane);
// The cars a tap-tap from `from` onto `to` would take under the lane rule (0 when illegal or useless).
int movableCount(const Board& board, int from, int to);
// Applies a legal move in place.
void applyMove(Board& board, const SolverMove& move);

Solution solve(const Board& board, long nodeCap = kSolverNodeCap);

// A best-first search (fewest moves) over canonical positions: lanes are interchangeable, so a
// board and any reordering of its lanes are one position. step() expands up to `nodes` more positions, so a screen can spread
// the search over frames. One search object may be reset for every board: its tables keep their
// size, so steady play allocates nothing.
class SolverSearch {
public:
    SolverSearch() = default;
    explicit SolverSearch(const Board& board, long nodeCap = kSolverNodeCap) { reset(board, nodeCap); }
    void reset(const Board& board, long nodeCap = kSolverNodeCap);
    bool step(long nodes);
    bool done() const { return done_; }
    const Solution& solution() const { return sol_; }

    static constexpr int kMaxLanes = 24;

private:
    using Codes = std::uint32_t[kMaxLanes];
    void finish(SolveResult r);
    int store(const Codes& sorted, int parent, int g);
    int find(const std::uint64_t* key) const;
    void pack(const Codes& sorted, std::uint64_t* key) const;
    void unpack(int node, Codes& out) const;
    int lowerBound(const Codes& lanes) const;
    void growTable();
    void push(int node);
    void buildMoves(int goal);

    Board board_;
    long cap_ = kSolverNodeCap;
    int lanes_ = 0;
    int words_ = 1;
    std::vector<int> kinds_;         // the board's kind numbers, sorted: code k is kinds_[k - 1]
    std::vector<int> kindCars_;      // cars of each kind code, 1-based
    std::vector<std::uint64_t> keys_;  // words_ per position
    std::vector<int> parent_;
    std::vector<std::uint16_t> g_;
    std::vector<std::uint8_t> h_;
    std::vector<std::uint8_t> closed_;
    std::vector<int> table_;  // open addressing, -1 free
    std::vector<std::vector<int>> open_;  // by f = g + h; last in, first out within one f
    std::size_t openCount_ = 0;
    int minF_ = 0;
    std::vector<int> chain_;
    Solution sol_;
    bool done_ = true;
};

}  // namespace CarSort
