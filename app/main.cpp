// The program's entry: start-up (parameter line, connection, log-in), the
// main window, and the shutdown when the window closes.
#include "shell/ModGlobal_Inicio.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication a(argc, argv);
    a.setApplicationName(QStringLiteral("panol"));
    // Ends the program itself when the connection or the log-in fails.
    ModGlobal::IniciaAplicacion(false, QString(), QString(), 3);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Pañol"));
    w.show();
    const int rc = a.exec();
    ModGlobal::FinalizaAplicacion();
    return rc;
}
