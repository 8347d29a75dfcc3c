#include "support/TestGlobals.h"
#include "vb/VbError.h"

#include <gtest/gtest.h>
#include <algorithm>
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

// Three steps; the ones listed in `failing` raise the given run-time error.
struct Procedure {
    std::vector<int> failing;
    long number = 13;
    std::vector<int> ran;

    vb::Step step(int n)
    {
        return [this, n] {
            if (std::find(failing.begin(), failing.end(), n) != failing.end())
                throw vb::Error(number, "Type mismatch", "test");
            ran.push_back(n);
        };
    }
    std::vector<vb::Step> steps() { return {step(1), step(2), step(3)}; }
};

TEST(TrapStyles, ResumeNextSkipsEveryFailingStepSilently)
{
    Procedure p{{1, 3}};
    vb::ResumeNext(p.steps());
    EXPECT_EQ(p.ran, std::vector<int>{2});
}

TEST(TrapStyles, SilentEndStopsAtTheFirstFailure)
{
    Procedure failing{{2}};
    EXPECT_FALSE(vb::SilentEnd(failing.steps()));
    EXPECT_EQ(failing.ran, std::vector<int>{1});
    Procedure clean{{}};
    EXPECT_TRUE(vb::SilentEnd(clean.steps()));
    EXPECT_EQ(clean.ran, (std::vector<int>{1, 2, 3}));
}

class StartupTrap : public testsupport::PanolTest {};

TEST_F(StartupTrap, ErrorFiveGoesOnAnyOtherEndsTheProgramWithoutABox)
{
    int closed = 0;
    auto closeNotice = [&] {
        ++closed;
        throw vb::Error(91, "Object variable not set");  // a notice already gone
    };
    Procedure five{{2}, vb::ErrInvalidCall};
    EXPECT_TRUE(vb::RunSteps(five.steps(), vb::StartupRule(closeNotice)));
    EXPECT_EQ(five.ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(closed, 1);

    Procedure other{{2}, 3709};
    try {
        vb::RunSteps(other.steps(), vb::StartupRule(closeNotice));
        ADD_FAILURE() << "the program was not ended";
    } catch (const app::Ended &e) {
        EXPECT_EQ(e.code, app::kExitFailure);
    }
    EXPECT_EQ(other.ran, std::vector<int>{1});
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(ops->boxes.empty());
}

class OwnBoxTrap : public testsupport::PanolTest {};

TEST_F(OwnBoxTrap, ShowsTheDescriptionOnlyAndFollowsTheButton)
{
    Procedure p{{2}};
    ops->answerMsg(ui::vbRetry).answerMsg(ui::vbIgnore);
    EXPECT_TRUE(vb::RunSteps(p.steps(), vb::OwnBox()));
    EXPECT_EQ(p.ran, (std::vector<int>{1, 3}));
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[0].prompt, "No coinciden los tipos");
    EXPECT_EQ(ops->boxes[0].title, "Aviso al Operador");
    EXPECT_EQ(ops->boxes[0].style, ui::vbAbortRetryIgnore | ui::vbCritical);
}

// What the operator reads of an error: the run-time's own messages in the
// words the suite's Spanish run-time uses; anything else as it came.
TEST(DescripcionParaElOperador, RunTimeMessagesInSpanishOthersUnchanged)
{
    const struct {
        const char *descripcion;
        const char *leida;
    } casos[] = {
        {"Object variable or With block variable not set", "Variable de tipo objeto o de bloque With no establecida"},
        {"Type mismatch", "No coinciden los tipos"},
        {" Subscript out of range ", "El subíndice está fuera del intervalo"},
        {"Invalid procedure call or argument", "Llamada a procedimiento o argumento no válidos"},
        {"Operation is not allowed when the object is closed.",
         "No se permite realizar esta operación si el objeto está cerrado."},
        // Already Spanish, the database's own words, the program's own texts.
        {"No coinciden los tipos", "No coinciden los tipos"},
        {"no such table: T_NO_EXISTE", "no such table: T_NO_EXISTE"},
        {"No se encontró el archivo FichaStock", "No se encontró el archivo FichaStock"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(vb::DescripcionParaElOperador(QString::fromUtf8(c.descripcion)), QString::fromUtf8(c.leida))
            << c.descripcion;
}

} // namespace

TEST(TrapStyles, RepeatOnIgnoreRunsTheFailedStepAgainOnFiveAndLeavesOnOtherAnswers)
{
    struct Caso {
        size_t fallas;             // times step 2 fails before it succeeds
        std::vector<int> answers;  // given to those failures, in order
        std::vector<int> ran;
        bool finished;
    } casos[] = {
        {1, {5}, {1, 2, 3}, true},  // 5 runs step 2 again, which now succeeds
        {1, {4}, {1, 2, 3}, true},
        {2, {5, 5}, {1, 2, 3}, true},
        {3, {5, 5, 3}, {1}, false},  // 3 leaves even after repeats
        {1, {2}, {1}, false},
    };
    for (const auto &c : casos) {
        std::vector<int> ran;
        size_t failures = 0;
        size_t reports = 0;
        const bool done = vb::RunSteps(
            {[&] { ran.push_back(1); },
             [&] {
                 if (failures < c.fallas) {
                     ++failures;
                     throw vb::Error(13, "Type mismatch", "test");
                 }
                 ran.push_back(2);
             },
             [&] { ran.push_back(3); }},
            vb::RepeatOnIgnore([&](const vb::Error &) { return c.answers.at(reports++); }));
        EXPECT_EQ(ran, c.ran) << c.fallas;
        EXPECT_EQ(done, c.finished) << c.fallas;
        EXPECT_EQ(reports, c.answers.size()) << c.fallas;
    }
}
