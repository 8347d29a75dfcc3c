#include "ScriptedOperator.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {
// The answer that leaves whatever asked: the button that cancels or refuses.
int HarmlessAnswer(int style)
{
    switch (style & 0x7) {
    case ui::vbOKOnly: return ui::vbOK;
    case ui::vbAbortRetryIgnore: return ui::vbAbort;
    case ui::vbYesNo: return ui::vbNo;
    default: return ui::vbCancel;
    }
}
} // namespace

ScriptedOperator &ScriptedOperator::answerModal(int result)
{
    return answerModal([result](QDialog *) { return result; });
}

size_t ScriptedOperator::pending() const
{
    return msgAnswers.size() + inputAnswers.size() + openAnswers.size() + saveAnswers.size() +
           modalAnswers.size();
}

std::vector<Box> ScriptedOperator::boxesOf(Box::Kind kind) const
{
    std::vector<Box> out;
    for (const auto &b : boxes)
        if (b.kind == kind)
            out.push_back(b);
    return out;
}

QStringList ScriptedOperator::prompts(Box::Kind kind) const
{
    QStringList out;
    for (const auto &b : boxes)
        if (b.kind == kind)
            out << b.prompt;
    return out;
}

void ScriptedOperator::clear()
{
    boxes.clear();
    msgAnswers.clear();
    inputAnswers.clear();
    openAnswers.clear();
    saveAnswers.clear();
    modalAnswers.clear();
}

int ScriptedOperator::MsgBox(const QString &prompt, int style, const QString &title)
{
    Box b;
    b.kind = Box::Msg;
    b.parent = ui::ParentWindow();
    b.prompt = prompt;
    b.title = title;
    b.style = style;
    if (msgAnswers.empty()) {
        b.answered = false;
        boxes.push_back(b);
        ADD_FAILURE() << "Unexpected message box (no answer queued): title \"" << title.toStdString()
                      << "\", style " << style << ", prompt \"" << prompt.toStdString() << "\"";
        return HarmlessAnswer(style);
    }
    boxes.push_back(b);
    const int answer = msgAnswers.front();
    msgAnswers.pop_front();
    return answer;
}

QString ScriptedOperator::InputBox(const QString &prompt, const QString &title, const QString &def)
{
    Box b;
    b.kind = Box::Input;
    b.parent = ui::ParentWindow();
    b.prompt = prompt;
    b.title = title;
    b.defaultText = def;
    if (inputAnswers.empty()) {
        b.answered = false;
        boxes.push_back(b);
        ADD_FAILURE() << "Unexpected input box (no answer queued): title \"" << title.toStdString()
                      << "\", prompt \"" << prompt.toStdString() << "\"";
        return QString();
    }
    boxes.push_back(b);
    const QString answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

namespace {
// One file chooser: recorded, answered from its queue or failing the test.
QString Choose(std::vector<Box> &boxes, std::deque<QString> &answers, Box::Kind kind, const char *what,
               const ui::FileFilter &f)
{
    Box b;
    b.kind = kind;
    b.parent = ui::ParentWindow();
    b.prompt = f.title;
    b.title = f.title;
    b.filter = f;
    if (answers.empty()) {
        b.answered = false;
        boxes.push_back(b);
        ADD_FAILURE() << "Unexpected " << what << " chooser (no answer queued): \"" << f.title.toStdString()
                      << "\" filter \"" << f.filter.toStdString() << "\"";
        return QString();
    }
    boxes.push_back(b);
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
}
} // namespace

QString ScriptedOperator::OpenFile(const ui::FileFilter &f)
{
    return Choose(boxes, openAnswers, Box::OpenFile, "open-file", f);
}

QString ScriptedOperator::SaveFile(const ui::FileFilter &f)
{
    return Choose(boxes, saveAnswers, Box::SaveFile, "save-file", f);
}

int ScriptedOperator::ShowModal(QDialog *dialog)
{
    Box b;
    b.kind = Box::Modal;
    b.dialog = dialog;
    if (dialog) {
        b.prompt = dialog->objectName();
        b.title = dialog->windowTitle();
    }
    if (modalAnswers.empty()) {
        b.answered = false;
        boxes.push_back(b);
        ADD_FAILURE() << "Unexpected modal window (no answer queued): \"" << b.prompt.toStdString()
                      << "\" titled \"" << b.title.toStdString() << "\"";
        if (dialog)
            dialog->setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    boxes.push_back(b);
    ModalAnswer answer = std::move(modalAnswers.front());
    modalAnswers.pop_front();
    if (!dialog)
        return answer(nullptr);
    // Shown as exec() would, so show handlers run and widgets are visible;
    // the answer drives it, then it is closed the way exec() leaves it.
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    int result = answer(dialog);
    if (result < 0)
        result = dialog->result();  // what the window's own buttons left
    else
        dialog->setResult(result);
    if (dialog->isVisible())
        dialog->hide();
    return result;
}

ScopedOperator::ScopedOperator() : op_(std::make_shared<ScriptedOperator>())
{
    previous_ = ui::install(op_);
}

ScopedOperator::~ScopedOperator()
{
    if (!allowUnused_ && op_->pending() > 0)
        ADD_FAILURE() << op_->pending()
                      << " queued operator answer(s) never used: a box the test expected was not shown";
    ui::install(previous_);
}

} // namespace testsupport
