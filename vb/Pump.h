#pragma once
// The hold on input while work pumps events (app::DoEvents and the pump run
// between statements): windows keep painting, but no key, click or wheel is
// handled in the middle of the handler that pumps. Input that arrives
// meanwhile, from the window system or posted to the queue, waits and is
// delivered in its order once that handler has returned to the event loop.
// The pump between statements leaves timers for the end of the handler too:
// an item view lays itself out again from a timer, and a list half filled
// would be laid out again at every pass.

class QWidget;

namespace app {

// Marks a window whose own input is taken while work pumps (a progress
// notice's "Cancelar"); input meant for every other window still waits.
void TakesInputDuringWork(QWidget *window, bool takes = true);

// Held for the length of a local wait (an event loop run inside a handler
// until a program ends or a time runs out): the wait follows DoEvents' rule.
// Run the loop with QEventLoop::ExcludeUserInputEvents as well.
class InputHeld {
public:
    InputHeld();
    ~InputHeld();
    InputHeld(const InputHeld &) = delete;
    InputHeld &operator=(const InputHeld &) = delete;
};

} // namespace app
