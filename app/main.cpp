// The program's entry. The main window is the storeroom's start-up window:
// its load starts the program (parameter line, connection, log-in) and its
// unload shuts it down and ends the process.
#include "lookup/Consultas_Stock.h"
#include "printing/MotorReportes.h"
#include "queries/Consultas_Ventanas.h"
#include "requests/FrmQuelvo.h"
#include "traceability/Colecta_Dialogos.h"
#include "vb/App.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication a(argc, argv);
    a.setApplicationName(QStringLiteral("panol"));
    // The report printer prints through the program's own report engine.
    printing::RegistraMotorReportes();
    // The voucher class collects lots, serials and positions in the real dialogs.
    traceability::InstalaDialogosColecta();
    // The equivalence dialog looks units up in the lookup window.
    lookup::InstalaConsultasStock();
    // The voucher class looks vouchers up in the voucher query window.
    queries::RegistraVentanasConsulta();
    FrmQuelvo w;
    // A logout or a service stop closes the window as "Salir" does: the exit
    // time is written and the connections close, undoing unfinished work.
    app::OnEndSignals([&w] { w.close(); });
    // Ends the program itself when the connection or the log-in fails.
    w.Form_Load();
    w.showMaximized();
    return a.exec();
}
