#include "vb/VbError.h"

#include "vb/App.h"
#include "vb/ui.h"

#include <vector>

namespace vb {

Error::Error(long number, const QString &description, const QString &source, long nativeError,
             const QString &sqlState)
    : std::runtime_error(description.toStdString()), Number(number), Description(description),
      Source(source), NativeError(nativeError), SQLState(sqlState)
{
}

Error ToError(const std::exception &e)
{
    if (auto *v = dynamic_cast<const Error *>(&e))
        return *v;
    return Error(ErrInvalidCall, QString::fromUtf8(e.what()));
}

namespace {

// The steps are run where they stand: the initializer-list forms are called
// around every statement, and copying their steps into a vector first cost
// an allocation per step.
bool RunRange(const Step *steps, size_t count, const Reporter &reporter)
{
    for (size_t i = 0; i < count;) {
        try {
            steps[i]();
            ++i;
        } catch (const std::exception &e) {
            const int answer = reporter ? reporter(ToError(e)) : RespAbortar;
            if (answer == RespReintentar)
                continue;
            if (answer == RespIgnorar) {
                ++i;
                continue;
            }
            return false;
        }
    }
    return true;
}

int Silent(const Error &)
{
    return 0;
}

} // namespace

bool RunSteps(const std::vector<Step> &steps, const Reporter &reporter)
{
    return RunRange(steps.data(), steps.size(), reporter);
}

bool RunSteps(std::initializer_list<Step> steps, const Reporter &reporter)
{
    return RunRange(steps.begin(), steps.size(), reporter);
}

void ResumeNext(const std::vector<Step> &steps)
{
    for (const auto &s : steps)
        TrySilently(s);
}

void ResumeNext(std::initializer_list<Step> steps)
{
    for (const auto &s : steps)
        TrySilently(s);
}

bool SilentEnd(const std::vector<Step> &steps)
{
    return RunRange(steps.data(), steps.size(), Silent);
}

bool SilentEnd(std::initializer_list<Step> steps)
{
    return RunRange(steps.begin(), steps.size(), Silent);
}

Reporter RepeatOnIgnore(Reporter reporter)
{
    return [reporter = std::move(reporter)](const Error &e) -> int {
        const int answer = reporter ? reporter(e) : RespAbortar;
        return answer == RespIgnorar ? RespReintentar : answer;
    };
}

Reporter StartupRule(Step alFallar)
{
    return [alFallar = std::move(alFallar)](const Error &e) -> int {
        if (alFallar)
            TrySilently(alFallar);
        if (e.Number == ErrInvalidCall)
            return RespIgnorar;
        app::End(app::kExitFailure);
    };
}

Reporter OwnBox(const QString &titulo)
{
    return [titulo](const Error &e) {
        return ui::MsgBox(e.Description, ui::vbAbortRetryIgnore | ui::vbCritical, titulo);
    };
}

bool TrySilently(const Step &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace vb
