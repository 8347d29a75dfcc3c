#include "shell/ModGlobal_Records.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "shell/ModGlobal_Estacion.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ModGlobal_SqlBuilders.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ModGlobal {

QString NombrePrograma()
{
    const QString n = QCoreApplication::applicationName();
    return n.isEmpty() ? QStringLiteral("panol") : n;
}

namespace {

QString AlineaIzquierda(const QString &Texto, int Ancho)
{
    return BriscaNet2::Funciones().AlineaIzquierda(Texto, Ancho);
}

// A text literal: the value between single quotes, its own quotes doubled.
QString Literal(const QString &valor)
{
    return QStringLiteral("'") + dbtext::DoblaComillas(valor) + QStringLiteral("'");
}

} // namespace

void GrabaAccionCpte(const QString &TC, const QString &IdComprobante, const QString &IdComplemento,
                     bool Nuevo, bool Modificado, const QString &SystemUser, const QString &Cuenta,
                     bool EsError)
{
    vb::ResumeNext({[&] {
        const QString accion = EsError ? QStringLiteral("ER")
                               : Nuevo ? QStringLiteral("A")
                               : Modificado ? QStringLiteral("M")
                                            : QStringLiteral("B");
        const QString complemento = IdComplemento.isEmpty() ? QStringLiteral("0") : IdComplemento;
        gCamposSQL.assign(11, CampoSQL{});
        auto pon = [](int i, const char *campo, const QString &valor) {
            gCamposSQL[size_t(i)].Campo = QString::fromLatin1(campo);
            gCamposSQL[size_t(i)].Valor = valor;
        };
        pon(0, "TC", QStringLiteral("'") + BriscaNet2::Funciones().FormatoSQL(TC.trimmed(), 4) + QStringLiteral("'"));
        pon(1, "IdComprobante", Literal(IdComprobante));
        pon(2, "IdComplemento", complemento);
        pon(3, "Tipo_accion", Literal(accion));
        pon(4, "FECHAHORA", Literal(vb::CStr(FechaServidor())));
        // Cut to the columns' widths: a longer typed name (a failed log-in) is
        // still recorded instead of failing the insert.
        pon(5, "Usuario", Literal(gUsuarioSistema.left(50)));
        pon(6, "PC", Literal(NombreEstacion()));
        pon(7, "SYSTEMUSER", Literal(AlineaIzquierda(SystemUser, 255).trimmed()));
        pon(8, "Proceso", Literal(AlineaIzquierda(NombrePrograma().trimmed() + QStringLiteral(" ") +
                                                      gParametroAdicional, 255)));
        pon(9, "ProcesoLote", QStringLiteral("''"));
        pon(10, "Cuenta", Literal(AlineaIzquierda(Cuenta.trimmed(), 15).trimmed()));
        QString sql = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
        ArmaValuesSQL(sql, gCamposSQL, true);
        gBaseDatos().EjecutaConsultaSQL(sql);
    }});
}

void GrabaErrorAux(const QString &Sql, const QString &Proceso, long Error, const QString &Descripcion)
{
    const QString proceso = Proceso.isEmpty() ? NombrePrograma() : Proceso;
    ado::Recordset rs;
    // The workstation clock to the minute ("dd/mm/yy hh:mm" in the original).
    QDateTime fecha = DB_Dll::Now();
    fecha.setTime(QTime(fecha.time().hour(), fecha.time().minute()));
    vb::ResumeNext({
        [&] {
            gBaseDatos().AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, nullptr,
                                        ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
        },
        [&] { rs.AddNew(); },
        [&] { rs.Fields().Item(QStringLiteral("Proceso")).Value = proceso; },
        [&] { rs.Fields().Item(QStringLiteral("fecha")).Value = fecha; },
        [&] { rs.Fields().Item(QStringLiteral("Error")).Value = qlonglong(Error); },
        [&] { rs.Fields().Item(QStringLiteral("Descripcion")).Value = AlineaIzquierda(Descripcion, 250); },
        [&] { rs.Fields().Item(QStringLiteral("Sql")).Value = Sql; },
        [&] { rs.Fields().Item(QStringLiteral("PC")).Value = NombreEstacion(); },
        [&] { rs.Fields().Item(QStringLiteral("Usuario")).Value = gUsuarioSistema; },
        [&] { rs.Update(); },
        [&] { gBaseDatos().CierraRecordset(rs); },
    });
}

} // namespace ModGlobal
