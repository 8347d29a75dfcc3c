// A purchase request of the suite built from the selection grid: one header
// in SOLICITUDCPRA and one line per selected item with a quantity.
#include "items/FrmConsArticulos.h"
#include "items/FrmConsArticulos_Seleccion.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Fallos.h"
#include "db/DB_Dll_Text.h"
#include "db/ModGlobal_RunDb.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ast_Numeracion.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

BriscaNet2::ClsFunciones &F() { return BriscaNet2::Funciones(); }

// A refused header draws its number again this many times in all.
constexpr int kIntentosCabecera = 6;

QString Comillas(const QString &texto) { return QLatin1Char('\'') + dbtext::DoblaComillas(texto) + QLatin1Char('\''); }

// Runs one statement; the first error's description, empty when it ran.
QString Ejecuta(const QString &sql)
{
    ado::Errors &errores = gBaseDatos().gCnn().Errors();
    errores.Clear();
    QString texto = sql;
    long afectados = 0;
    dbfallos::Ejecuta(gBaseDatos(), texto, &afectados);
    if (errores.Count() == 0)
        return QString();
    QString descripcion = errores.Item(0).Description;
    errores.Clear();
    return descripcion.isEmpty() ? QStringLiteral(" ") : descripcion;
}

} // namespace

void FrmConsArticulos::AsignaNroComprobanteSC(QString &Sucursal, QString &Numero, QString &Letra)
{
    Sucursal.clear();
    Numero.clear();
    Letra.clear();
    for (const char *tc : {"FC", "RM", "CC"}) {
        if (!Sucursal.isEmpty())
            break;
        bool modifica = false;
        QString hasta = QStringLiteral("99999999");
        ast::Obtener_Nro_Comprobante_Contable(QString::fromLatin1(tc), Sucursal, Numero, Letra, modifica, QString(),
                                              ModGlobal::gUnidadNegocio, hasta);
    }
    if (Sucursal.isEmpty())
        Sucursal = QStringLiteral("0001");
    // A branch of fewer digits (a code without numbering books gives "1")
    // would never equal the first four characters of a stored number, and
    // every request would get number 1 again.
    if (Sucursal.size() < 4)
        Sucursal = Sucursal.rightJustified(4, QLatin1Char('0'));
    qint64 numero = 1;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("select max(NroSolicitud) as NroSolicitud from solicitudcpra where "
                                               "substring(nrosolicitud,1,4) = ") +
                                    Comillas(Sucursal),
                                rs);
    if (rs.State() == ado::adStateOpen && !rs.EOF_() && !rs.Value(QStringLiteral("NroSolicitud")).isNull())
        numero = qint64(vb::Val(F().ValorCampo(rs.Value(QStringLiteral("NroSolicitud"))).mid(4, 8))) + 1;
    gBaseDatos().CierraRecordset(rs);
    Numero = QString::number(numero).rightJustified(8, QLatin1Char('0'));
    Letra = QStringLiteral("X");
}

void FrmConsArticulos::CmdSolicitudCpra_Click()
{
    const QString fechaCarga = vb::CStr(ModGlobal::FechaServidor());
    const QString fechaComprometido = vb::CStr(ModGlobal::FechaServidor());
    const QString comentario = Campo(QStringLiteral("detalle"))->text().trimmed();
    const QString proveedor, modo = QStringLiteral("Desde Ventas");
    const QString unidadNegocio = ModGlobal::gUnidadNegocio;
    const QString usuario = ModGlobal::gUsuarioSistema;
    // Every line typed is stored, or none: a quantity that makes no number is
    // refused by its line before anything is written, never taken as 0.
    const vb::MSFlexGrid &g = *MSFlexGrid2;
    std::vector<double> cantidades(std::max(g.Rows(), 1), 0.0);
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.TextMatrix(r, colCodigo).isEmpty())
            continue;
        const std::optional<double> cantidad = seleccion::Cantidad(g.TextMatrix(r, colCantidad));
        if (!cantidad) {
            ui::MsgBox(seleccion::CantidadRechazada(QStringLiteral("La cantidad de la línea %1 (%2)")
                                                        .arg(r)
                                                        .arg(g.TextMatrix(r, colCodigo).trimmed()),
                                                    g.TextMatrix(r, colCantidad)) +
                           QStringLiteral("\r\nNo se generó la Solicitud de Compra."),
                       ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Aviso al operador..."));
            return;
        }
        cantidades[r] = *cantidad;
    }
    QString nro;
    // Header and lines go in one transaction: a request is written whole or
    // not at all.
    for (int intento = 1;; ++intento) {
        QString sucursal, numero, letra;
        AsignaNroComprobanteSC(sucursal, numero, letra);
        nro = sucursal + numero + letra;
        Ejecuta(QStringLiteral("BEGIN TRANSACTION"));
        const QString error = Ejecuta(
            QStringLiteral("INSERT INTO SOLICITUDCPRA (NROSOLICITUD,FECHACARGA,FECHACOMPROMETIDO,USUARIO,COMENTARIO,"
                           "PROVEEDORSUG,UNEGOCIO, Modo) VALUES (") +
            QStringList{Comillas(nro), Comillas(fechaCarga), Comillas(fechaComprometido), Comillas(usuario),
                        Comillas(comentario), Comillas(proveedor), Comillas(unidadNegocio), Comillas(modo)}
                .join(QLatin1Char(',')) +
            QLatin1Char(')'));
        if (error.isEmpty())
            break;
        Ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
        if (intento >= kIntentosCabecera) {
            ui::MsgBox(error, ui::vbOKOnly);
            return;
        }
    }
    bool hayLineas = false;
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.TextMatrix(r, colCodigo).isEmpty())
            continue;
        const QString codigo = F().FormatoSQL(g.TextMatrix(r, colCodigo), 25);
        const QString unidad = F().FormatoSQL(g.TextMatrix(r, colUnidad), 4);
        const double cantidad = cantidades[r];
        if (codigo.trimmed().isEmpty() || cantidad <= 0)
            continue;
        const QString error = Ejecuta(
            QStringLiteral("INSERT INTO SOLICITUDCPRADET (NROSOLICITUD, IDARTICULO, DESCRIPCION,UNIMED, CANTIDAD, "
                           "ESTADO,USUARIO,SECUENCIA, CLIENTE, OT, PRECIO) VALUES (") +
            Comillas(nro) + QStringLiteral(",'") + codigo + QStringLiteral("',") +
            Comillas(g.TextMatrix(r, colDescripcion)) + QStringLiteral(",'") + unidad + QStringLiteral("',") +
            gBaseDatos().SQLValue(cantidad, QStringLiteral("@")).toString() +
            QStringLiteral(",1,") + Comillas(usuario) + QLatin1Char(',') + QString::number(r) + QLatin1Char(',') +
            gBaseDatos().SQLValue(QString(), QStringLiteral("'")).toString() + QLatin1Char(',') +
            gBaseDatos().SQLValue(QString(), QStringLiteral("'")).toString() + QLatin1Char(',') +
            gBaseDatos().SQLValue(QStringLiteral("0"), QStringLiteral("@")).toString() + QLatin1Char(')'));
        if (!error.isEmpty()) {
            // A line the database refuses takes the whole request back.
            Ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
            ui::MsgBox(error, ui::vbOKOnly);
            return;
        }
        hayLineas = true;
    }
    const QString error = Ejecuta(QStringLiteral("COMMIT TRANSACTION"));
    if (!error.isEmpty()) {
        Ejecuta(QStringLiteral("ROLLBACK TRANSACTION"));
        ui::MsgBox(error, ui::vbOKOnly);
        return;
    }
    if (hayLineas)
        ui::MsgBox(QStringLiteral("Se ha generado la Solicitud de Compra nro: ") + nro + QStringLiteral("\r\n") +
                       QStringLiteral("-Puede realizar el seguimiento de su estado desde la opcion Solicitud de Compra!"),
                   ui::vbOKOnly);
}
