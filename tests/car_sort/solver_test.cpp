// The lane puzzle solver on small boards with known answers.
#include <gtest/gtest.h>

#include "car_sort/solver.h"

namespace {

using CarSort::Board;
using CarSort::SolveResult;

// Turns each string into a lane, with 'A' as 0, 'B' as 1 and so on. The last letter is the car on
// top, the one that can leave first, and an empty string makes an empty lane.
Board parse(const std::vector<std::string>& lanes) {
    Board b;
    for (auto& l : lanes) {
        CarSort::Lane lane;
        for (char c : l) lane.push_back(c - 'A');
        b.push_back(lane);
    }
    return b;
}

// A board in letters with the verdict expected for it. The name also becomes the name of the
// generated test, so it may hold letters and digits but no spaces.
struct Case {
    const char* name;
    std::vector<std::string> board;
    SolveResult result;
};

class Solver : public ::testing::TestWithParam<Case> {};

// Checks the verdict, then replays the returned moves on a copy of the board, so a wrong move list
// fails even when the verdict is right.
TEST_P(Solver, AnswersAndItsMovesWin) {
    const auto& c = GetParam();
    const Board start = parse(c.board);
    const auto s = CarSort::solve(start);
    EXPECT_EQ(s.result, c.result);
    // The other verdicts have no winning line to replay.
    if (s.result != SolveResult::Solvable) return;
    Board b = start;
    for (auto m : s.moves) {
        // The count is checked against the board as it stands before the move, so the check has to
        // precede applyMove. A move must take the whole run that fits, not a part of it.
        ASSERT_EQ(CarSort::movableCount(b, m.from, m.to), m.count) << "every move follows the lane rule";
        CarSort::applyMove(b, m);
    }
    EXPECT_TRUE(CarSort::isWon(b));
}

// In OneMove the single A joins the three others. In NoMoveAtAll both lanes are full, so there is
// no free slot to move into, while one added empty lane makes the same two lanes solvable.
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

// Running out of budget has to give Unknown, not Unsolvable: the same board is solved when the
// search gets its default budget.
TEST(SolverBudget, GivesUpWhenTheBudgetRunsOut) {
    const Board b = parse({"ABCD", "BCDA", "CDAB", "DABC", "", ""});
    EXPECT_EQ(CarSort::solve(b, 3).result, SolveResult::Unknown);
    EXPECT_EQ(CarSort::solve(b).result, SolveResult::Solvable);
}

TEST(LaneRule, MovableCountTakesTheTopRunUpToTheFreeSlots) {
    const Board b = parse({"ABBB", "CB", "", "AAAA", "CAAB"});
    // Three B are on top of lane 0, but lane 1 holds 2 of 4 cars, so the 2 free slots limit the
    // move.
    EXPECT_EQ(CarSort::movableCount(b, 0, 1), 2);
    // An empty lane accepts any kind and has 4 free slots, so the whole run of 3 goes.
    EXPECT_EQ(CarSort::movableCount(b, 0, 2), 3);
    EXPECT_EQ(CarSort::movableCount(b, 1, 0), 0) << "a full target takes none";
    EXPECT_EQ(CarSort::movableCount(b, 3, 2), 0) << "a complete lane sends none";
    EXPECT_EQ(CarSort::movableCount(b, 2, 0), 0) << "an empty lane sends none";
    // Both lanes have B on top, but lane 4 already holds 4 cars, so the matching kind does not
    // help.
    EXPECT_EQ(CarSort::movableCount(b, 1, 4), 0);
}

}  // namespace

namespace {

// Runs one solvable and one unsolvable board in small steps and compares result and moves with the
// uninterrupted search, so pausing must not change the order in which the search proceeds.
TEST(SolverSlices, GiveTheSameAnswerAsOneGo) {
    for (const auto& lanes : std::vector<std::vector<std::string>>{{"ABCA", "BCAB", "CABC", "", ""},
                                                                   {"CBB", "ACDD", "C", "DBBA", "ACD", "A"}}) {
        const Board b = parse(lanes);
        CarSort::SolverSearch search(b, 200000);
        // Starts at 1 because the step that finishes the search ends the loop without being
        // counted.
        int slices = 1;
        while (!search.step(7)) ++slices;
        const auto whole = CarSort::solve(b);
        EXPECT_EQ(search.solution().result, whole.result);
        EXPECT_EQ(search.solution().moves, whole.moves);
        // A search of up to 7 nodes fits in the first slice, and one of 8 or more needs a second.
        // This ties the step size to the node count.
        EXPECT_EQ(slices > 1, whole.nodes > 7) << whole.nodes;
    }
}

}  // namespace
