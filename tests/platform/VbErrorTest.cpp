#include "platform/VbError.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Each case: the answer given for the failure of step 2, and what ran.
struct TrapCase {
    int answer;
    std::vector<int> expectedRuns;  // steps that finished, in order
    bool finished;
};

class StepRunner : public ::testing::TestWithParam<TrapCase> {};

TEST_P(StepRunner, AppliesTheAnswerToTheFailingStepOnly)
{
    const TrapCase c = GetParam();
    std::vector<int> ran;
    int failures = 0;
    int reports = 0;
    const bool done = vb::RunSteps(
        {[&] { ran.push_back(1); },
         [&] {
             if (failures++ == 0)
                 throw vb::Error(11, "Division by zero", "test");
             ran.push_back(2);
         },
         [&] { ran.push_back(3); }},
        [&](const vb::Error &e) {
            ++reports;
            EXPECT_EQ(e.Number, 11);
            return c.answer;
        });
    EXPECT_EQ(ran, c.expectedRuns);
    EXPECT_EQ(done, c.finished);
    EXPECT_EQ(reports, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, StepRunner,
                         ::testing::Values(TrapCase{4, {1, 2, 3}, true},  // repeat the step
                                           TrapCase{5, {1, 3}, true},     // skip it
                                           TrapCase{3, {1}, false},       // leave
                                           TrapCase{2, {1}, false}));

} // namespace
