#pragma once
// A test operator: records every box the program shows and answers from
// queues filled by the test. A box with no queued answer fails the running
// test (it never blocks) and gets a harmless answer.
//
//   testsupport::ScopedOperator ops;          // installed until scope ends
//   ops->answerMsg(ui::vbYes);                // next MsgBox answers Yes
//   ops->answerInput("1234");                 // next InputBox returns "1234"
//   ops->answerModal([](QDialog *d) { ...fill d...; return QDialog::Accepted; });
//   RunTheCode();
//   ASSERT_EQ(ops->boxes.size(), 1u);
//   EXPECT_EQ(ops->boxes[0].prompt, "...");
//   EXPECT_EQ(ops->boxes[0].style, ui::vbYesNo | ui::vbCritical);
#include "QtPrinters.h"
#include "vb/ui.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

struct Box {
    enum Kind { Msg, Input, OpenFile, SaveFile, Modal };
    Kind kind = Msg;
    QString prompt;     // MsgBox/InputBox text; for a modal window its objectName
    QString title;      // as the program gave it ("" when it gave none)
    int style = 0;      // MsgBox style bits
    QString defaultText;          // InputBox default
    ui::FileFilter filter;        // OpenFile/SaveFile
    QDialog *dialog = nullptr;    // Modal: the window shown (may be gone later)
    bool answered = true;         // false when no answer was queued
    // The window the box would open over (ui::ParentWindow when it was
    // shown); null when it would open over none, in the screen's corner.
    QPointer<QWidget> parent;
};

class ScriptedOperator : public ui::Operator {
public:
    using ModalAnswer = std::function<int(QDialog *)>;
    static constexpr int kKeepResult = -1;

    // Every box shown, in order.
    std::vector<Box> boxes;

    std::deque<int> msgAnswers;
    std::deque<QString> inputAnswers;
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    // For ShowModal: called with the shown window; may fill it and press its
    // buttons; returns the result ShowModal gives back, or kKeepResult to
    // give back what the window's own buttons left (accept()/reject()).
    std::deque<ModalAnswer> modalAnswers;

    ScriptedOperator &answerMsg(int answer) { msgAnswers.push_back(answer); return *this; }
    ScriptedOperator &answerInput(const QString &text) { inputAnswers.push_back(text); return *this; }
    ScriptedOperator &answerOpen(const QString &path) { openAnswers.push_back(path); return *this; }
    ScriptedOperator &answerSave(const QString &path) { saveAnswers.push_back(path); return *this; }
    ScriptedOperator &answerModal(ModalAnswer answer) { modalAnswers.push_back(std::move(answer)); return *this; }
    // Shorthand: the modal window is closed with this result, untouched.
    ScriptedOperator &answerModal(int result);

    // Answers queued and not used yet.
    size_t pending() const;
    // The boxes of one kind, and their prompts.
    std::vector<Box> boxesOf(Box::Kind kind) const;
    QStringList prompts(Box::Kind kind = Box::Msg) const;
    // Forgets recorded boxes and queued answers.
    void clear();

    int MsgBox(const QString &prompt, int style, const QString &title) override;
    QString InputBox(const QString &prompt, const QString &title, const QString &def) override;
    QString OpenFile(const ui::FileFilter &f) override;
    QString SaveFile(const ui::FileFilter &f) override;
    int ShowModal(QDialog *dialog) override;
};

// Installs a ScriptedOperator for the scope and puts the previous operator
// back at its end. At the end, answers still queued fail the test (a box the
// test expected was never shown) unless allowUnused() was called.
class ScopedOperator {
public:
    ScopedOperator();
    ~ScopedOperator();
    ScopedOperator(const ScopedOperator &) = delete;
    ScopedOperator &operator=(const ScopedOperator &) = delete;

    ScriptedOperator *operator->() const { return op_.get(); }
    ScriptedOperator &operator*() const { return *op_; }
    ScriptedOperator &get() const { return *op_; }
    void allowUnused(bool allow = true) { allowUnused_ = allow; }

private:
    std::shared_ptr<ScriptedOperator> op_;
    std::shared_ptr<ui::Operator> previous_;
    bool allowUnused_ = false;
};

} // namespace testsupport
