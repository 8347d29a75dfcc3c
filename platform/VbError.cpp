/*
 * Gives steps the error handling of VB: exceptions become numbered errors, and a reporter can ask
 * to retry, ignore or abort. RunSteps hands a caught exception to the reporter through ToError,
 * while ResumeNext and TrySilently swallow it. Only exceptions derived from std::exception are
 * caught; others pass through to the caller.
 */
#include "platform/VbError.h"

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
    // The index moves on after success or Ignore, so Retry runs the same step again from its
    // start.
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

void ResumeNext(std::initializer_list<Step> steps)
{
    for (const auto &s : steps) {
        try {
            s();
        } catch (const std::exception &) {
        }
    }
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
