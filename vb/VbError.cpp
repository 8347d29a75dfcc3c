/*
 * Runs a procedure as a list of callable steps and decides, when one throws, whether to repeat it,
 * skip it or leave. RunSteps and SilentEnd both go through RunRange, which turns the exception
 * into an Error with ToError and obeys the number a Reporter returns; ResumeNext instead passes
 * its steps one by one to TrySilently and asks nobody. StartupRule, OwnBox and RepeatOnIgnore
 * build reporters to hand to RunSteps. Exceptions not derived from std::exception are not caught
 * here and pass through to the caller.
 */
#include "vb/VbError.h"

#include <QHash>

#include "vb/App.h"
#include "vb/ui.h"

#include <vector>

namespace vb {

// The base class gets the description as UTF-8, so what() gives the same text that ToError would
// read back with fromUtf8.
Error::Error(long number, const QString &description, const QString &source, long nativeError,
             const QString &sqlState)
    : std::runtime_error(description.toStdString()), Number(number), Description(description),
      Source(source), NativeError(nativeError), SQLState(sqlState)
{
}

Error ToError(const std::exception &e)
{
    // An exception that already is an Error keeps its number, source, native code and SQL state;
    // reporters such as StartupRule choose by that number.
    if (auto *v = dynamic_cast<const Error *>(&e))
        return *v;
    // Source and SQL state stay empty and the native error 0, since a plain std::exception carries
    // only its message.
    return Error(ErrInvalidCall, QString::fromUtf8(e.what()));
}

namespace {

// The steps are run where they stand: the initializer-list forms are called
// around every statement, and copying their steps into a vector first cost
// an allocation per step.
bool RunRange(const Step *steps, size_t count, const Reporter &reporter)
{
    // The index moves only when a step finishes or is ignored, so a retry calls the same step
    // again from its start, with no limit on the number of tries. With three steps where the
    // second throws, answer 5 takes i from 1 to 2, the third runs and the result is true; answer 3
    // returns false with the third never run.
    for (size_t i = 0; i < count;) {
        try {
            steps[i]();
            ++i;
        } catch (const std::exception &e) {
            // An empty reporter counts as abort: the first error leaves the procedure.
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
    // Neither 4 nor 5, so RunRange leaves at the first error.
    return 0;
}

} // namespace

bool RunSteps(const std::vector<Step> &steps, const Reporter &reporter)
{
    return RunRange(steps.data(), steps.size(), reporter);
}

bool RunSteps(std::initializer_list<Step> steps, const Reporter &reporter)
{
    // The list's elements live until the caller's full expression ends, so the pointer stays valid
    // for the whole run.
    return RunRange(steps.begin(), steps.size(), reporter);
}

void ResumeNext(const std::vector<Step> &steps)
{
    // An empty step throws std::bad_function_call when called, which TrySilently swallows like any
    // other failure.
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
    // The lambda owns the wrapped reporter, so it can outlive the caller's copy. Answer 5 becomes
    // 4 and 3 stays 3; without a wrapped reporter the answer is abort, which also ends the
    // retries.
    return [reporter = std::move(reporter)](const Error &e) -> int {
        const int answer = reporter ? reporter(e) : RespAbortar;
        return answer == RespIgnorar ? RespReintentar : answer;
    };
}

Reporter StartupRule(Step alFallar)
{
    return [alFallar = std::move(alFallar)](const Error &e) -> int {
        // This runs on every reported error, also on those that are then skipped, so alFallar must
        // bear being called more than once.
        if (alFallar)
            TrySilently(alFallar);
        // ToError gives number 5 to any std::exception that is not an Error, so those failures are
        // skipped too, not just invalid calls raised as such.
        if (e.Number == ErrInvalidCall)
            return RespIgnorar;
        app::End(app::kExitFailure);
    };
}

QString DescripcionParaElOperador(const QString &descripcion)
{
    // Built once, on the first call. The keys are matched whole and with regard to case, so a
    // message raised in other words or with added detail finds no entry.
    static const QHash<QString, QString> espanol = {
        {QStringLiteral("Invalid procedure call or argument"), QStringLiteral("Llamada a procedimiento o argumento no válidos")},
        {QStringLiteral("Overflow"), QStringLiteral("Desbordamiento")},
        {QStringLiteral("Out of memory"), QStringLiteral("Memoria insuficiente")},
        {QStringLiteral("Subscript out of range"), QStringLiteral("El subíndice está fuera del intervalo")},
        {QStringLiteral("Division by zero"), QStringLiteral("División por cero")},
        {QStringLiteral("Type mismatch"), QStringLiteral("No coinciden los tipos")},
        {QStringLiteral("Bad file name or number"), QStringLiteral("Nombre o número de archivo incorrecto")},
        {QStringLiteral("File not found"), QStringLiteral("No se encontró el archivo")},
        {QStringLiteral("Device I/O error"), QStringLiteral("Error de E/S de dispositivo")},
        {QStringLiteral("Path/File access error"), QStringLiteral("Error de acceso a la ruta o el archivo")},
        {QStringLiteral("Path not found"), QStringLiteral("No se encontró la ruta de acceso")},
        {QStringLiteral("Object variable or With block variable not set"),
         QStringLiteral("Variable de tipo objeto o de bloque With no establecida")},
        {QStringLiteral("Object variable not set"), QStringLiteral("Variable de tipo objeto no establecida")},
        {QStringLiteral("Invalid use of Null"), QStringLiteral("Uso no válido de Null")},
        {QStringLiteral("Invalid property value"), QStringLiteral("El valor de la propiedad no es válido")},
        {QStringLiteral("Object doesn't support this property or method"),
         QStringLiteral("El objeto no admite esta propiedad o método")},
        {QStringLiteral("This key is already associated with an element of this collection"),
         QStringLiteral("Esta clave ya está asociada con un elemento de esta colección")},
        {QStringLiteral("Key is not unique in collection"), QStringLiteral("La clave no es única en la colección")},
        {QStringLiteral("Index out of bounds"), QStringLiteral("Índice fuera de los límites")},
        {QStringLiteral("Invalid Row value"), QStringLiteral("Valor de fila no válido")},
        {QStringLiteral("Invalid Col value"), QStringLiteral("Valor de columna no válido")},
        {QStringLiteral("Port already open"), QStringLiteral("El puerto ya está abierto")},
        {QStringLiteral("Invalid Port Number"), QStringLiteral("Número de puerto no válido")},
        {QStringLiteral("Operation is not allowed when the object is closed."),
         QStringLiteral("No se permite realizar esta operación si el objeto está cerrado.")},
        {QStringLiteral("Operation is not allowed when the object is open."),
         QStringLiteral("No se permite realizar esta operación si el objeto está abierto.")},
        {QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."),
         QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o al ordinal solicitado.")},
        {QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in "
                        "this context."),
         QStringLiteral("No se puede usar la conexión para realizar esta operación. Está cerrada o no es válida en "
                        "este contexto.")},
    };
    // Blanks around the text are dropped for the lookup only: " Overflow " gives "Desbordamiento",
    // while a text without an entry comes back with its blanks.
    const auto it = espanol.constFind(descripcion.trimmed());
    return it == espanol.constEnd() ? descripcion : *it;
}

Reporter OwnBox(const QString &titulo)
{
    return [titulo](const Error &e) {
        // The box's answers Abort 3, Retry 4 and Ignore 5 have the same values as Respuesta, so
        // RunRange can follow them without a translation.
        return ui::MsgBox(DescripcionParaElOperador(e.Description), ui::vbAbortRetryIgnore | ui::vbCritical, titulo);
    };
}

bool TrySilently(const Step &step)
{
    // The result is the only trace of a failure; the message is dropped, so a caller that needs
    // the reason must use RunSteps with a reporter.
    try {
        step();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace vb
