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

bool RunSteps(const std::vector<Step> &steps, const Reporter &reporter)
{
    for (size_t i = 0; i < steps.size();) {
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

bool RunSteps(std::initializer_list<Step> steps, const Reporter &reporter)
{
    return RunSteps(std::vector<Step>(steps), reporter);
}

void ResumeNext(const std::vector<Step> &steps)
{
    for (const auto &s : steps)
        TrySilently(s);
}

void ResumeNext(std::initializer_list<Step> steps)
{
    ResumeNext(std::vector<Step>(steps));
}

bool SilentEnd(const std::vector<Step> &steps)
{
    return RunSteps(steps, [](const Error &) { return 0; });
}

bool SilentEnd(std::initializer_list<Step> steps)
{
    return SilentEnd(std::vector<Step>(steps));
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
