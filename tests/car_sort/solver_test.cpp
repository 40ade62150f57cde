// The lane puzzle solver on small boards with known answers.
#include <gtest/gtest.h>

#include "car_sort/solver.h"

#include <algorithm>
#include <random>
#include <set>

namespace {

using CarSort::Board;
using CarSort::SolveResult;

// Lanes are written bottom up and A becomes 0, so "AB" turns into {0, 1} with B on top. An empty
// string is an empty lane.
Board parse(const std::vector<std::string>& lanes) {
    Board b;
    for (auto& l : lanes) {
        CarSort::Lane lane;
        for (char c : l) lane.push_back(c - 'A');
        b.push_back(lane);
    }
    return b;
}

struct Case {
    const char* name;
    std::vector<std::string> board;
    SolveResult result;
};

class Solver : public ::testing::TestWithParam<Case> {};

TEST_P(Solver, AnswersAndItsMovesWin) {
    const auto& c = GetParam();
    const Board start = parse(c.board);
    const auto s = CarSort::solve(start);
    EXPECT_EQ(s.result, c.result);
    // Only a Solvable answer has a winning list of moves to replay.
    if (s.result != SolveResult::Solvable) return;
    Board b = start;
    for (auto m : s.moves) {
        ASSERT_EQ(CarSort::movableCount(b, m.from, m.to), m.count) << "every move follows the lane rule";
        CarSort::applyMove(b, m);
    }
    EXPECT_TRUE(CarSort::isWon(b));
}

// NoMoveAtAll has two full lanes and nowhere to go; the same cars with one empty lane can be won.
// DeadEndOfSixLanes is the board the no-way test reaches by moving the D of "CD" onto "ACD", which
// leaves "C" and "ACDD".
INSTANTIATE_TEST_SUITE_P(
    Boards, Solver,
    ::testing::Values(Case{"AlreadyWon", {"AAAA", "", "BBBB"}, SolveResult::Solvable},
                      Case{"OneMove", {"AAA", "A", "BBBB", ""}, SolveResult::Solvable},
                      Case{"Dealt", {"ABAB", "BABA", "", ""}, SolveResult::Solvable},
                      Case{"ThreeKinds", {"ABCA", "BCAB", "CABC", "", ""}, SolveResult::Solvable},
                      Case{"NoMoveAtAll", {"ABAB", "BABA"}, SolveResult::Unsolvable},
                      Case{"OneEmptyLaneSuffices", {"ABAB", "BABA", ""}, SolveResult::Solvable},
                      Case{"DeadEndOfSixLanes", {"CBB", "ACDD", "C", "DBBA", "ACD", "A"}, SolveResult::Unsolvable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SolverCap, GivesUpOnlyWhenItsCapRunsOut) {
    const Board b = parse({"ABCD", "BCDA", "CDAB", "DABC", "", ""});
    // A cap of 3 is used up before this board is decided. The answer must then be Unknown, since
    // Unsolvable is a proof and would tell the player that the game is lost.
    EXPECT_EQ(CarSort::solve(b, 3).result, SolveResult::Unknown);
    EXPECT_EQ(CarSort::solve(b).result, SolveResult::Solvable);
}

TEST(SolverOddBoards, AnsweredWithoutASearch) {
    EXPECT_EQ(CarSort::solve(parse({"AAA", "", ""})).result, SolveResult::Unsolvable) << "three cars never fill a lane";
    // Unlike the three cars above, a lane of five breaks the rules of the board itself, so the
    // solver gives no verdict instead of calling it unwinnable.
    EXPECT_EQ(CarSort::solve(parse({"AAAAA", ""})).result, SolveResult::Unknown) << "no lane holds five";
    EXPECT_EQ(CarSort::solve(Board(30)).result, SolveResult::Unknown) << "more lanes than any layout";
    EXPECT_EQ(CarSort::solve(parse({"AAAA", "AAAA", "BBBB"})).result, SolveResult::Solvable) << "two lanes of one kind";
}

// Lane 0 has three B on top. Lane 1 has two free slots and takes two of them, while the empty lane
// 2 takes all three. The last check sends B towards a lane with B on top, but that lane is full,
// so the matching kind does not help.
TEST(LaneRule, MovableCountTakesTheTopRunUpToTheFreeSlots) {
    const Board b = parse({"ABBB", "CB", "", "AAAA", "CAAB"});
    EXPECT_EQ(CarSort::movableCount(b, 0, 1), 2);
    EXPECT_EQ(CarSort::movableCount(b, 0, 2), 3);
    EXPECT_EQ(CarSort::movableCount(b, 1, 0), 0) << "a full target takes none";
    EXPECT_EQ(CarSort::movableCount(b, 3, 2), 0) << "a complete lane sends none";
    EXPECT_EQ(CarSort::movableCount(b, 2, 0), 0) << "an empty lane sends none";
    EXPECT_EQ(CarSort::movableCount(b, 1, 4), 0);
}

}  // namespace

namespace {

TEST(SolverSlices, GiveTheSameAnswerAsOneGo) {
    for (const auto& lanes : std::vector<std::vector<std::string>>{{"ABCA", "BCAB", "CABC", "", ""},
                                                                   {"CBB", "ACDD", "C", "DBBA", "ACD", "A"}}) {
        const Board b = parse(lanes);
        CarSort::SolverSearch search(b, 200000);
        // Starts at 1 because the loop counts only the steps that return false; the one that
        // finishes the search is not counted there.
        int slices = 1;
        while (!search.step(7)) ++slices;
        const auto whole = CarSort::solve(b);
        EXPECT_EQ(search.solution().result, whole.result);
        EXPECT_EQ(search.solution().moves, whole.moves);
        // A search of more than 7 nodes cannot end within the first slice, and one of 7 or fewer
        // must not need a second.
        EXPECT_EQ(slices > 1, whole.nodes > 7) << whole.nodes;
    }
}

}  // namespace

namespace {

// The plain answer: breadth first over every reachable board, lanes in place, every legal move,
// boards told apart only by their sorted lanes. Returns the fewest moves, or -1 when none wins.
int plainFewestMoves(const Board& start) {
    // Sorts a copy, so boards that differ only in the order of their lanes count as one. The
    // boards in the layers keep their own order, which the lane numbers of a move refer to.
    auto key = [](Board b) {
        std::sort(b.begin(), b.end());
        return b;
    };
    std::set<Board> seen{key(start)};
    std::vector<Board> layer{start};
    // Every board in a layer is depth moves away from the start, so the first won board gives the
    // fewest moves, and a start already won gives 0. Boards seen before are not added again, so
    // the layers run dry when no win exists.
    for (int depth = 0; !layer.empty(); ++depth) {
        std::vector<Board> next;
        for (const Board& b : layer) {
            if (CarSort::isWon(b)) return depth;
            for (int s = 0; s < static_cast<int>(b.size()); ++s)
                for (int d = 0; d < static_cast<int>(b.size()); ++d) {
                    const int c = CarSort::movableCount(b, s, d);
                    if (c == 0) continue;
                    Board n = b;
                    CarSort::applyMove(n, {s, d, c});
                    // The key is inserted before the board is queued, so a board reached in two
                    // ways is expanded once, at its smaller depth.
                    if (seen.insert(key(n)).second) next.push_back(std::move(n));
                }
        }
        layer = std::move(next);
    }
    return -1;
}

Board randomDeal(int lanes, int freeLanes, std::mt19937& rng) {
    std::vector<int> cars;
    for (int k = 0; k < lanes - freeLanes; ++k) cars.insert(cars.end(), 4, k * 7 + 3);  // kinds need not be dense
    std::shuffle(cars.begin(), cars.end(), rng);
    Board b(static_cast<std::size_t>(lanes));
    // Four cars in a row go to the same lane. With six lanes and two free, 16 cars fill lanes 0 to
    // 3, and lanes 4 and 5 stay empty.
    for (std::size_t i = 0; i < cars.size(); ++i) b[i / 4].push_back(cars[i]);
    return b;
}

// Every pruning of the search (sorted lanes, twin lanes, one free lane for all) must keep every
// answer and every shortest way: checked against the plain search on many small deals, unwinnable
// ones among them (a single free lane makes many), with one search object reused throughout.
TEST(SolverAgainstPlainSearch, SameAnswerAndSameFewestMoves) {
    // The fixed seed makes the deals repeatable, so a failing deal number can be looked at again.
    std::mt19937 rng(4242);
    CarSort::SolverSearch search;
    int unwinnable = 0;
    for (auto [lanes, freeLanes] : {std::pair{4, 2}, {5, 2}, {6, 2}, {7, 2}, {4, 1}, {5, 1}, {6, 1}}) {
        for (int d = 0; d < 120; ++d) {
            const Board b = randomDeal(lanes, freeLanes, rng);
            const int plain = plainFewestMoves(b);
            // reset must clear everything from the deal before; boards or moves left over would
            // show as a wrong answer in a later deal.
            search.reset(b);
            // step returns false while there is work left. The small slices also exercise stopping
            // and resuming within a search.
            while (!search.step(50)) {
            }
            const auto& s = search.solution();
            ASSERT_NE(s.result, SolveResult::Unknown);
            ASSERT_EQ(s.result == SolveResult::Solvable, plain >= 0) << lanes << " lanes, deal " << d;
            if (plain < 0) {
                ++unwinnable;
                continue;
            }
            // Equal length alone would not show that the moves are legal, and a legal win alone
            // would not show that it is the shortest, so the list is also replayed below.
            ASSERT_EQ(static_cast<int>(s.moves.size()), plain) << lanes << " lanes, deal " << d;
            Board replay = b;
            for (auto m : s.moves) {
                ASSERT_EQ(CarSort::movableCount(replay, m.from, m.to), m.count);
                CarSort::applyMove(replay, m);
            }
            EXPECT_TRUE(CarSort::isWon(replay));
        }
    }
    EXPECT_GT(unwinnable, 0) << "the deals should include boards with no win";
}

}  // namespace
