// The last trap of the program: an error that a window's handler lets escape
// is caught where the program's application object delivers the event,
// logged with the window and handler, shown once, and the program and the
// window go on. This program's application object is the real one, so the
// events below travel the same road as the operator's.
#include "shell/Aplicacion.h"
#include "support/ScriptedOperator.h"

#include "vb/App.h"
#include "vb/VbError.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A window whose key handler changes its state and then fails, as a handler
// that converts a typed word does.
class VentanaQueFalla : public QWidget {
public:
    int teclas = 0;
    QString error = QStringLiteral("vb");

protected:
    void keyPressEvent(QKeyEvent *) override
    {
        ++teclas;
        if (error == QLatin1String("vb"))
            throw vb::Error(vb::ErrTypeMismatch, QStringLiteral("Type mismatch"), QStringLiteral("BriscaNet2"));
        if (error == QLatin1String("std"))
            throw std::runtime_error("vector::at");
        if (error == QLatin1String("fin"))
            app::End(3);
    }
};

class AplicacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        qputenv("TEMP", carpeta.path().toUtf8());
        qputenv("TMP", carpeta.path().toUtf8());
        w.setObjectName(QStringLiteral("FrmPrueba"));
        w.show();
    }
    void Tecla(QWidget *destino)
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(destino, &e);
    }
    QStringList Log() const
    {
        QFile f(QDir(carpeta.path()).filePath(QStringLiteral("VDERR.LOG")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir carpeta;
    testsupport::ScopedOperator ops;
    VentanaQueFalla w;
};

TEST_F(AplicacionTest, AnErrorEscapingAHandlerIsLoggedShownOnceAndTheWindowGoesOn)
{
    ops->answerMsg(ui::vbOK);
    Tecla(&w);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("Ha ocurrido el Siguiente Error (13) No coinciden los tipos"));
    EXPECT_EQ(ops->boxes[0].title, QStringLiteral("BriscaNet2 - FrmPrueba KeyPress Aviso al operador!!! - 2 "));
    EXPECT_EQ(ops->boxes[0].style, ui::vbOKOnly | ui::vbCritical);
    const QStringList log = Log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("FrmPrueba KeyPress"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("No coinciden los tipos"))) << log[0].toStdString();

    // The window is still there, as the handler left it, and takes the next event.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.teclas, 1);
    w.error.clear();
    Tecla(&w);
    EXPECT_EQ(w.teclas, 2);
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(AplicacionTest, AnyExceptionOfAControlInsideAWindowNamesBoth)
{
    auto *boton = new QPushButton(QStringLiteral("&Aceptar"), &w);
    boton->setObjectName(QStringLiteral("cmdAceptar"));
    int pulsado = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] {
        ++pulsado;
        throw std::out_of_range("indice fuera de rango");
    });
    // Pressed with the keyboard, the click arrives through an event.
    boton->setFocus();
    ops->answerMsg(ui::vbOK);
    QKeyEvent baja(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent sube(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(boton, &baja);
    QApplication::sendEvent(boton, &sube);
    EXPECT_EQ(pulsado, 1);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("Ha ocurrido el Siguiente Error (5) indice fuera de rango"));
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("FrmPrueba.cmdAceptar KeyRelease")))
        << ops->boxes[0].title.toStdString();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(AplicacionTest, AControlDeletedByItsOwnFailingHandlerIsStillNamed)
{
    // No object name: the control is named by its class.
    auto *boton = new QPushButton(QStringLiteral("&Borrar"), &w);
    QObject::connect(boton, &QPushButton::clicked, [boton] {
        delete boton;
        throw vb::Error(vb::ErrInvalidCall, QStringLiteral("se fue"));
    });
    boton->setFocus();
    ops->answerMsg(ui::vbOK);
    QKeyEvent baja(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent sube(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QPointer<QPushButton> vigilado(boton);
    QApplication::sendEvent(boton, &baja);
    QApplication::sendEvent(boton, &sube);
    EXPECT_TRUE(vigilado.isNull());
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("FrmPrueba.QPushButton KeyRelease")))
        << ops->boxes[0].title.toStdString();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(AplicacionTest, TheProgramsOwnEndIsNotAnError)
{
    w.error = QStringLiteral("fin");
    EXPECT_THROW(Tecla(&w), app::Ended);
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacion app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ui::install(std::make_shared<testsupport::ScriptedOperator>());
    app::setEndHook([](int code) { throw app::Ended{code}; });
    return RUN_ALL_TESTS();
}
