#pragma once
// The base of tests that touch program-wide state: a scripted operator, an
// End hook that throws app::Ended, a private program data folder and the
// program-wide values reset before and after each test.
//
//   class MyTest : public testsupport::PanolTest {};
//   TEST_F(MyTest, AsksFirst) {
//       ops->answerMsg(ui::vbNo);
//       EXPECT_THROW(Something(), app::Ended);
//       EXPECT_EQ(ops->boxes[0].title, "Aviso al operador!!!");
//   }
#include "ScriptedOperator.h"
#include "vb/App.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// Puts every program-wide value back to its start-up state. Each module that
// adds globals adds its reset line in TestGlobals.cpp.
void ResetGlobals();

class PanolTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program data folder of this test (PANOL_HOME) and the embedded
    // databases' folder (PANOL_DATOS = home/datos).
    QString home() const { return home_->path(); }
    QString datos() const;

    std::unique_ptr<ScopedOperator> ops_;
    // The scripted operator of this test.
    ScriptedOperator *ops = nullptr;

private:
    std::unique_ptr<QTemporaryDir> home_;
    QByteArray oldHome_, oldDatos_;
    bool hadHome_ = false, hadDatos_ = false;
};

} // namespace testsupport
