#pragma once
// The one error type of the program: a VB/ADO run-time error with its number,
// description and source, plus the provider's native number and SQL state
// when the database raised it.
#include <QString>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace vb {

class Error : public std::runtime_error {
public:
    Error(long number, const QString &description, const QString &source = QString(),
          long nativeError = 0, const QString &sqlState = QString());

    long Number = 0;
    QString Description;
    QString Source;
    long NativeError = 0;
    QString SQLState;
};

// Common run-time numbers the program tests for.
enum ErrorNumber : long {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrSubscript = 9,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrFileAlreadyOpen = 55,
    ErrPathNotFound = 76,
    ErrObjectNotSet = 91,
    ErrObjectClosed = 3704,   // operation not allowed when the object is closed
    ErrObjectOpen = 3705,     // operation not allowed when the object is open
    ErrProvider = -2147467259 // E_FAIL: what ADO raises for provider failures
};

// The description as the operator reads it: the run-time's and the data
// objects' own messages, which the program raises in their English words, in
// the Spanish words the suite's run-time shows them; any other description
// (a database's, the program's own) unchanged.
QString DescripcionParaElOperador(const QString &descripcion);

// The answer of an error reporter (RespuestaError): 4 repeat the failed
// step, 5 go on with the next step, anything else leave the procedure.
enum Respuesta : int { RespAbortar = 3, RespReintentar = 4, RespIgnorar = 5 };

using Step = std::function<void()>;
using Reporter = std::function<int(const Error &)>;

// Runs the steps of a procedure in order under its error trap. When a step
// raises, the reporter answers: 4 runs the same step again, 5 goes on with the
// next one, anything else leaves. Returns true when every step ran to its end
// (skipped steps included), false when the procedure was left early.
bool RunSteps(std::initializer_list<Step> steps, const Reporter &reporter);
bool RunSteps(const std::vector<Step> &steps, const Reporter &reporter);

// The other trap styles, besides reporting and following the answer:
//
// Silent resume-next ("On Error Resume Next"): runs each step, swallowing
// any error, so a failing step is just skipped.
void ResumeNext(std::initializer_list<Step> steps);
void ResumeNext(const std::vector<Step> &steps);

// Silent end: the first failing step ends the procedure without a message.
// Returns true when every step ran to its end.
bool SilentEnd(std::initializer_list<Step> steps);
bool SilentEnd(const std::vector<Step> &steps);

// Runs one step, swallowing any error. Returns true when the step finished.
bool TrySilently(const Step &step);

// Reporter of the start-up rule: `alFallar` runs first (its own failure is
// ignored; the start-up closes its progress notice there); run-time error 5
// then goes on with the next step, any other error ends the program at once
// through app::End(0), with no message. For RunSteps.
Reporter StartupRule(Step alFallar = {});

// Reporter with a box of its own: the error's description only, Abort, Retry
// and Ignore with the critical icon, under `titulo`; no log line. The button
// pressed is the answer. For RunSteps.
Reporter OwnBox(const QString &titulo = QStringLiteral("Aviso al Operador"));

// Reporter of the loaders' rule: `reporter` is asked as usual, but an answer
// 5 runs the failed step again like 4 (a loader never skips a statement);
// any other answer leaves. For RunSteps.
Reporter RepeatOnIgnore(Reporter reporter);

// No handler: call the code directly; a vb::Error goes up to the caller's trap.

// Turns any exception escaping a step into a vb::Error (std exceptions
// become run-time error 5 with their message).
Error ToError(const std::exception &e);

} // namespace vb
