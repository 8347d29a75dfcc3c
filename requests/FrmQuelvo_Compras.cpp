// The purchase order from the checked articles, the print of a purchase
// request and the lookup of the window's active field.
#include "requests/FrmQuelvo.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "db/Lib_ClsCons3.h"
#include "db/ModGlobal_RunDb.h"
#include "lookup/Def_QConsulta_Tabla.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Inicio_Detalle.h"
#include "shell/ModGlobal_Run.h"
#include "vb/App.h"
#include "vb/Pump.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>

// Writes the checked rows as one bar-separated text, each row giving its columns 1, 2 and 5,
// trimmed. The head already ends in a bar and every row begins with one, so the first row follows
// a double bar: rows A1/Bolt/10 and B2/Nut/5 give "SCOT||A1|Bolt|10|B2|Nut|5|". With nothing
// checked it still returns "SCOT||", which is why the caller asks HayItemsMarcados first.
QString FrmQuelvo::ListaItemsOrdenCompra() const
{
    QString lista = QStringLiteral("SCOT|");
    for (vb::ListItem *fila : LvwCab->Items())
        if (fila->Checked())
            lista += QStringLiteral("|") + vb::Trim(fila->SubItems(1)) + QStringLiteral("|") +
                     vb::Trim(fila->SubItems(2)) + QStringLiteral("|") + vb::Trim(fila->SubItems(5));
    return lista + QStringLiteral("|");
}

// Hands the checked articles to the purchase program and waits for it to end, so that the list is
// reloaded with whatever that program changed. No is the default button, and any answer but Yes
// leaves the list and its checks untouched.
void FrmQuelvo::GenerarOrdenCompra()
{
    if (ui::MsgBox(QStringLiteral("Se generará una Orden de compra con todos los items de las solicitudes "
                                  "seleccionadas, - Confirma? "),
                   ui::vbYesNo | ui::vbDefaultButton2, QStringLiteral("Atención")) != ui::vbYes)
        return;
    // ListaItemsOrdenCompra reads its columns as article rows, so in the other view no program is
    // started and the confirmed command only reloads the list.
    if (optArticulos->isChecked()) {
        if (!HayItemsMarcados()) {
            ui::MsgBox(QStringLiteral("No se encontraron Artículos seleccionados para la Orden de Compra"),
                       ui::vbInformation, QStringLiteral("Aviso al Usuario"));
        } else {
            const DB_Dll &db = gBaseDatos();
            // The connection data, the item list and the session's user and till are joined as ";
            // @name=value" pairs into one string, which the program receives as a single argument.
            const QString linea = QStringLiteral(" ; @server=") + db.gServidor + QStringLiteral("; @dbname=") +
                                  db.gDBName + QStringLiteral("; @usuario=") + db.gUsuario +
                                  QStringLiteral("; @Password=") + db.gUserPassWord +
                                  QStringLiteral("; @ParametroAdicional=") + ListaItemsOrdenCompra() +
                                  QStringLiteral("; ") + ModGlobal::inicio_detalle::kMarcador +
                                  QStringLiteral(" ; @UsuarioLogeado = ") + ModGlobal::gUsuarioSistema +
                                  QStringLiteral("; @Caja=") + ModGlobal::gCaja + QStringLiteral(";");
            // Started with an argument list, never through a shell: the
            // descriptions in the item list cannot change the command.
            const QString programa = BriscaNet2::Funciones().AgregaBarra(app::DataFolder()) + ProgramaCompras;
            // The process object belongs to this block, and destroying a QProcess kills a program
            // still running; the wait below must therefore last until the program has ended.
            QProcess proceso;
            proceso.setWorkingDirectory(app::DataFolder());
            proceso.start(programa, QStringList{linea});
            if (proceso.waitForStarted()) {
                // The window keeps painting while the purchase program runs,
                // but takes no key or click until the list is loaded again;
                // the program's state is looked at once a second.
                app::InputHeld retenida;
                QEventLoop espera;
                QTimer reloj;
                reloj.setInterval(1000);
                QObject::connect(&reloj, &QTimer::timeout, &espera, [&] {
                    if (proceso.state() == QProcess::NotRunning)
                        espera.quit();
                });
                // The end signal leaves the wait at once; the timer's look at the state is the
                // second way out, should the signal not arrive.
                QObject::connect(&proceso, &QProcess::finished, &espera, &QEventLoop::quit);
                reloj.start();
                // A quit that comes before exec has no effect, so the loop is entered only while
                // the program is still running.
                if (proceso.state() != QProcess::NotRunning)
                    espera.exec(QEventLoop::ExcludeUserInputEvents);
            }
        }
    }
    Inicializa();
}

// Prints the one SCOT voucher whose number is given, with the configured company name passed as a
// report formula.
void FrmQuelvo::ImprimirSolicitudCompra(const QString &NroComprobante)
{
    const QString empresa = ModGlobal::Cfg(QStringLiteral("NOMBRE"));
    auto &reportes = BriscaNet2::Reportes();
    // The report object is shared with the other prints, so all three options are set here,
    // whatever an earlier report left in them.
    reportes.OpcionLogica2(true);
    reportes.OpcionLogica3(true);
    reportes.OpcionLogica1(false);
    reportes.ImprimeReporte(QStringLiteral("SCOT-X"), QStringList{QString(), QString()},
                            QStringLiteral("{C_MV_CPTE.TC} = 'SCOT' AND {C_MV_CPTE.IDCOMPROBANTE} = '") +
                                dbtext::DoblaComillas(NroComprobante) + QStringLiteral("'"),
                            ModGlobal::gCadenaDSN,
                            {QStringLiteral("NombreEmpresa = '") + empresa + QStringLiteral("'"), std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt},
                            {QString(), QString(), QString()});
}

// The Tag of the active field, compared without regard to case, chooses the lookup. Some branches
// finish on their own and return; the others leave their choice in valor, which the end of the
// method writes to the field. Without an active field or a tag nothing opens.
void FrmQuelvo::cmdConsultar()
{
    if (!ControlActivo)
        return;
    const QString tag = vb::Tag(ControlActivo);
    auto es = [&](const char *t) { return tag.compare(QString::fromLatin1(t), Qt::CaseInsensitive) == 0; };
    // The lambda below captures this filter by reference; it is empty for every tag but
    // MA_CUENTAS, so the cost centre list opens unfiltered.
    QString filtro = es("MA_CUENTAS") ? QStringLiteral(" TIPOVISTA= 'PR'") : QString();
    if (tag.isEmpty())
        return;
    // The list lookup on a table whose code column the engine returns; the
    // field gets the choice, or nothing when the operator cancels.
    auto lista = [&](const QString &tabla) {
        // The lookup object is shared and the article branch sets another return column on it, so
        // the column is set again before each search.
        Lib_ClsCons3 &c = gConsultas();
        c.CampoDevuelto = QStringLiteral("CODIGO");
        Coleccion devueltos;
        QString clave, busqueda, opcional, defecto;
        bool arbol = false;
        c.ConsultaSearch(tabla, devueltos, clave, busqueda, filtro, opcional, arbol, defecto);
        ControlActivo->setText(vb::Trim(BriscaNet2::Funciones().ValorCampo(c.ValorDevuelto)));
    };
    QString valor;
    if (es("ConsLotes") || es("COMPROBANTES")) {
        return;
    } else if (es("FECHA") || es("FechaComprometido")) {
        // A committed date is a date too: it opens the date picker.
        if (BriscaNet2::Funciones().PideFecha(ModGlobal::gFechaElegida))
            valor = ModGlobal::gFechaElegida;
    } else if (es("PR_COMPROBANTES")) {
        QString respuesta, complemento = QStringLiteral("0"), proveedor;
        Comprobantes().ConsultaComprobante(QStringLiteral("SCOT"), respuesta, QString(), complemento, proveedor);
        return;
    } else if (es("V_MA_ARTICULOS")) {
        gConsultas().CampoDevuelto = QStringLiteral("IDARTICULO");
        QString tabla = QStringLiteral("V_MA_ARTICULOS");
        QString texto = ControlActivo->text();
        QString condicion, d1, d2, d3;
        const bool porCodigo = vb::Trim(ModGlobal::Cfg(QStringLiteral("ConsultaPorCodigo"))) == QLatin1String("SI");
        ModGlobal::SubConsultaLike(tabla, texto, valor, 0, porCodigo, condicion, d1, d2, d3);
        // The typed text was copied before the search, so the field can be emptied here; when the
        // search returns nothing, it stays empty.
        ControlActivo->clear();
    } else if (es("CCOSTOS")) {
        lista(QStringLiteral("TA_CCOSTO"));
        return;
    } else if (es("MA_CUENTAS")) {
        lista(QStringLiteral("MA_CUENTAS"));
        return;
    } else {
        // Any other tag is itself taken as the name of the table to look up.
        QString tabla = tag, nada, extra;
        bool directa = true;
        QString texto;
        Def_QConsulta::ConsultaTabla(tabla, nada, valor, extra, directa, texto);
    }
    // A blank choice writes nothing: a date field whose picker was cancelled keeps its earlier
    // date.
    if (vb::Trim(valor).isEmpty())
        return;
    if (es("FECHA") || es("FechaComprometido"))
        ControlActivo->setText(ModGlobal::gFechaElegida);
    else
        ControlActivo->setText(vb::Trim(valor));
}
