/*
 * Loads the stored settings into the program's global values and answers questions about VAT rates
 * and company data from the same settings. CargaConfiguracion runs a list of independent steps,
 * one of which calls CargaUnidadNegocio, so gUsuarioSistema must already name the user. Both pass
 * over run-time errors and leave their results in globals. CargaAlicuotasIva and DatosEmpresa read
 * the settings again at each call, keep nothing and let errors reach the caller.
 */
#include "shell/ModGlobal_Configuracion.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_CfgDetalle.h"
#include "shell/ModGlobal_Run.h"

namespace ModGlobal {

namespace {
// A colour setting: the text as an amount, then as a whole number.
qint32 ColorDe(const QString &clave)
{
    // A blank setting gives 0; a text that is no number raises an error, which skips the caller's
    // step and leaves that colour as it was.
    return vb::CLng(QVariant(detalle::LeeImporte(Cfg(clave)).toDouble()));
}
} // namespace

void CargaConfiguracion(const QString &Carpeta)
{
    Q_UNUSED(Carpeta);
    auto cfgTrim = [](const char *clave) { return vb::Trim(Cfg(QString::fromLatin1(clave))); };
    auto si = [](const char *clave) { return CfgSi(QString::fromLatin1(clave)); };

    // Each value has a step of its own, because an error abandons the rest of its lambda: two
    // values in one step would be lost together. The order matters for the background colour,
    // which is read first and given its default afterwards.
    vb::ResumeNext({
        [&] { gTablaConfiguracion = QStringLiteral("ta_configuracion"); },
        [&] { gMostrarStockConsultas = si("MostrarStockenConsultas"); },
        [&] { gTituloClientes = cfgTrim("TituloClientes"); },
        [&] { gTituloProveedores = cfgTrim("TituloProveedores"); },
        [&] { gExigeClaveConsultaLike = si("EXIGECLAVECONSULTALIKEARTICULOS"); },
        [&] { gCantidadDecimales = Cfg(QStringLiteral("CantidadDecimales")); },
        [&] { gConfidencialidad = si("SS_CONFIDENCIALIDAD"); },
        // The sales and invoicing programs of the suite take their decimals
        // from CantidadDecimalesVentas; the storeroom program is none of them.
        [&] { gUsaStockUdKg = si("USA_STK_STOCK_UDKG"); },
        [&] { CargaUnidadNegocio(); },
        [&] { gUnidadM3 = cfgTrim("UNIDADDEMEDIDA_M3"); },
        [&] { gUnidadBL = cfgTrim("UNIDADDEMEDIDA_BL"); },
        [&] { gUnidadKG = cfgTrim("UNIDADDEMEDIDA_KG"); },
        [&] { gPeriodo = vb::CInt(QVariant(vb::Val(Cfg(QStringLiteral("PERIODO"))))); },
        [&] { gRazonSocialPorUneg = cfgTrim("RazonSocialPorUneg").compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; },
        [&] { gColorFondo = ColorDe(QStringLiteral("CFondo")); },
        [&] { gColorLetra = ColorDe(QStringLiteral("CLetra")); },
        [&] {
            // Blank and a configured 0 (black) look the same here, so both give cyan. The letter
            // colour has no such default and may stay 0.
            if (gColorFondo == 0)
                gColorFondo = ColorCyan;
        },
        [&] {
            const QString v = Cfg(QStringLiteral("MADERERA"));
            // Any text that is neither blank nor NO turns this on, so "SI", "1" and even "0" all
            // count as yes.
            gMaderera = !(vb::Trim(v).isEmpty() || v.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0);
        },
        [&] { gMadTiras = cfgTrim("MAD_TIRAS"); },
        [&] { gUsaFechaDia = si("UTILIZARFECHADIA"); },
        [&] { gAsignaLoteIng = si("AsignacionAutomaticaDeLoteING"); },
        [&] { gAsignaLoteIngOP = si("AsignacionAutomaticaDeLoteINGOP"); },
        [&] {
            gTopDefault = Cfg(QStringLiteral("Top_Default"));
            if (vb::Trim(gTopDefault).isEmpty())
                gTopDefault = QStringLiteral("1000");
        },
    });
}

void CargaUnidadNegocio()
{
    // A user without a row works in no unit: unit 1 would hand them its
    // requests to confirm and annul.
    gUnidadNegocio.clear();
    // Tells a user whose row names no unit from a user without a row, since both leave
    // gUnidadNegocio empty. It is set before the field is read, so an error while reading the
    // field still ends in unit 1.
    bool conFila = false;
    vb::ResumeNext({
        [&] {
            DB_Dll &base = gBaseDatos();
            ado::Recordset rs;
            // Doubling the quotes keeps a user name that contains one inside the SQL literal.
            QString texto = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = '")
                            + dbtext::DoblaComillas(gUsuarioSistema) + QStringLiteral("'");
            base.AbrirRecordset(texto, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
                conFila = true;
                gUnidadNegocio = dbtext::ValorCampo(rs.Value(QStringLiteral("UNegocio")));
            }
            base.CierraRecordset(rs);
        },
    });
    if (conFila && gUnidadNegocio.isEmpty())
        gUnidadNegocio = QStringLiteral("   1");
}

// A float of 10.3 widens to about 10.30000019 as a double; held to four decimals it is 10.3 again,
// so the equality test below can succeed.
bool CargaAlicuotasIva(float Alicuota)
{
    // The rate as the same four-decimal amount the settings are read as, so
    // 10.5 and "10.5" (or "10,5") are equal.
    const vb::Currency tasa = vb::Currency::FromDouble(double(Alicuota));
    for (const char *clave : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"}) {
        // A blank setting reads as 0, so a rate of 0 matches as soon as one blank key is reached.
        // A setting that is no number raises an error to the caller before the keys after it are
        // tried.
        if (detalle::LeeImporte(Cfg(QString::fromLatin1(clave))) == tasa)
            return true;
    }
    return false;
}

// Works in two passes: the unit's row and its "_UN_" keys first, then the general keys for
// whatever is still empty. PDV has no general key, so without a row it keeps what the caller
// passed.
void DatosEmpresa(const QString &UnidadNegocio, QString &RazonSocial, QString &Cuit, QString &InicioActividades,
                  QString &IngresosBrutos, QString &CondicionIva, QString &PDV, QString &Domicilio)
{
    if (!UnidadNegocio.isEmpty()) {
        ado::Recordset rs;
        const QString codigo = detalle::AlineaCodigo(UnidadNegocio, 4);
        if (gBaseDatos().ExisteEnTabla(QStringLiteral("v_ta_unidadNegocio"), codigo, QStringLiteral("codigo"), &rs, 8,
                                       QString(), true)) {
            RazonSocial = dbtext::ValorCampo(rs.Value(QStringLiteral("razon_social")));
            Cuit = dbtext::ValorCampo(rs.Value(QStringLiteral("Cuit")));
            // The settings keys carry the code without padding: "   1" and "1" both lead to
            // INICIO_ACTIVIDADES_UN_1.
            const QString un = vb::Trim(UnidadNegocio);
            // The tax number decides for the whole group: without it the fields are emptied so
            // that the general keys supply them all, and a voucher does not mix the data of two
            // companies.
            if (!Cuit.isEmpty()) {
                InicioActividades = vb::Trim(Cfg(QStringLiteral("INICIO_ACTIVIDADES_UN_") + un));
                IngresosBrutos = vb::Trim(Cfg(QStringLiteral("INGRESOS_BRUTOS_UN_") + un));
                CondicionIva = vb::Trim(Cfg(QStringLiteral("CONDICIONIVA_UN_") + un));
                Domicilio = vb::Trim(Cfg(QStringLiteral("DOMICILIO_UN_") + un));
            } else {
                // The unit's name is not used without its tax number.
                RazonSocial.clear();
                InicioActividades.clear();
                IngresosBrutos.clear();
                CondicionIva.clear();
                Domicilio.clear();
            }
            // Taken from the unit's row even when the row has no tax number.
            PDV = vb::Trim(dbtext::ValorCampo(rs.Value(QStringLiteral("PDV"))));
        }
        // Stands outside the test so that the recordset is also closed when no row was found.
        gBaseDatos().CierraRecordset(rs);
    }
    if (RazonSocial.isEmpty())
        RazonSocial = Cfg(QStringLiteral("NOMBRE"));
    if (Cuit.isEmpty())
        Cuit = Cfg(QStringLiteral("cuit"));
    if (CondicionIva.isEmpty())
        CondicionIva = Cfg(QStringLiteral("CONDIVAEMPRESA"));
    if (InicioActividades.isEmpty())
        InicioActividades = vb::Trim(Cfg(QStringLiteral("INICIOACTIVIDADES")));
    if (IngresosBrutos.isEmpty())
        IngresosBrutos = vb::Trim(Cfg(QStringLiteral("NROINGRESOSBRUTOS")));
    // The fixed blanks are joined in even when the four keys are blank, so the address then comes
    // out as four spaces, not as an empty text.
    if (Domicilio.isEmpty())
        Domicilio = Cfg(QStringLiteral("CALLE")) + QStringLiteral(" ") + Cfg(QStringLiteral("NUMERO"))
                    + QStringLiteral("  ") + Cfg(QStringLiteral("PISO")) + QStringLiteral(" ")
                    + Cfg(QStringLiteral("Departamento"));
}

} // namespace ModGlobal
