#include "shell/ModGlobal_Cfg.h"

#include "ado/AdoEngine.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "shell/ModGlobal_Estadistica.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"

namespace ModGlobal {

namespace {

const QString kTablaEstadistica = QStringLiteral("TA_CONFIGURACION");

// The readers' error trap: every failure goes to the common reporter under
// the routine's name; Ignore goes on with the next step, any other answer
// (Retry included) leaves the reader.
vb::Reporter ReporterLector(const QString &rutina)
{
    return [rutina](const vb::Error &e) {
        const int respuesta = ManejaError(e, std::nullopt, rutina);
        return respuesta == vb::RespIgnorar ? int(vb::RespIgnorar) : int(vb::RespAbortar);
    };
}

QString TextoLectura(const QString &tabla, const QString &clave)
{
    return QStringLiteral("SELECT VALOR, valoraux FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE CLAVE = '")
           + dbtext::DoblaComillas(vb::Trim(clave)) + QStringLiteral("'");
}

bool EsClaveDeFecha(const QString &clave)
{
    const QString k = vb::UCase(vb::Trim(clave));
    return k == QLatin1String("[FECHA DESDE]") || k == QLatin1String("[FECHA HASTA]");
}

// The reader's work on one database object: build the text, open, read the
// row, close, and the THEME rule. The caller has made its own test of the
// connection and of the table's name. With soloAux (CfgAux) the result is
// the row's auxiliary value, Valor (when not empty) must match too, ValorAux
// is not touched and there is no THEME rule.
QString LeeClave(DB_Dll &base, const QString &tabla, const QString &Clave, QString &ValorAux,
                 const QString &rutina, bool exigeAbierta, bool soloAux = false,
                 const QString &Valor = QString())
{
    QString resultado;
    QString texto;
    ado::Recordset rs;
    const bool completo = vb::RunSteps(
        {
            [&] {
                // A database that was never connected is a failure of the
                // reader, not a lost link to repair (whose question could
                // end the program).
                if (exigeAbierta && !base.gOpenFlag)
                    throw vb::Error(vb::ErrObjectClosed,
                                    QStringLiteral("Operation is not allowed when the object is closed."),
                                    QStringLiteral("ADODB.Connection"));
                texto = TextoLectura(tabla, Clave);
                if (soloAux && !Valor.isEmpty())
                    texto += QStringLiteral(" AND VALOR = '") + dbtext::DoblaComillas(Valor) + QStringLiteral("'");
                if (EsClaveDeFecha(Clave))
                    texto = texto.toUpper();
            },
            [&] {
                dbtext::Trace(texto);
                base.AbrirRecordset(texto, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            },
            [&] {
                if (soloAux) {
                    resultado = rs.BOF() ? QStringLiteral(" ")
                                         : dbtext::ValorCampo(rs.Value(QStringLiteral("ValorAux")));
                } else if (rs.BOF()) {
                    resultado = QStringLiteral(" ");
                    ValorAux.clear();
                } else {
                    resultado = dbtext::ValorCampo(rs.Value(QStringLiteral("Valor")));
                    ValorAux = dbtext::ValorCampo(rs.Value(QStringLiteral("ValorAux")));
                }
            },
            [&] { base.CierraRecordset(rs); },
            [&] {
                if (!soloAux && Clave.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0
                    && vb::Trim(resultado).isEmpty())
                    resultado = QStringLiteral("1");
            },
        },
        ReporterLector(rutina));
    if (!completo) {
        vb::ResumeNext({[&] { base.CierraRecordset(rs); }});
        return QString();
    }
    return resultado;
}

// The writers' steps on one database object: find the key's row (by the key
// it stores), add one when missing, set the fields, save. Each failing step
// is passed over without a message.
void GrabaClave(DB_Dll &base, const QString &tabla, const QString &Clave, const QVariant &Valor,
                const QString &ValorAux, bool PoliticaNegocio, const QString &Grupo, bool QuitaEspacios,
                bool Borrar)
{
    const QString clave = vb::UCase(vb::Trim(Clave));
    QString texto = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE CLAVE = '")
                    + dbtext::DoblaComillas(clave) + QStringLiteral("'");
    ado::Recordset rs;
    bool borrado = false;
    vb::ResumeNext({
        [&] {
            dbtext::Trace(texto);
            base.AbrirRecordset(texto, rs, &base.gCnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
        },
        [&] {
            // A key without a row is added, whatever the delete flag says.
            if (rs.EOF_()) {
                rs.AddNew();
            } else if (Borrar) {
                borrado = true;
                rs.Delete();
            }
        },
    });
    if (borrado) {
        vb::ResumeNext({[&] { base.CierraRecordset(rs); }});
        return;
    }
    const QString valor = QuitaEspacios ? vb::Trim(dbtext::ValorCampo(Valor)) : dbtext::ValorCampo(Valor);
    vb::ResumeNext({
        [&] { rs.Fields().Item(QStringLiteral("Grupo")).Value = Grupo; },
        [&] { rs.Fields().Item(QStringLiteral("Clave")).Value = clave; },
        [&] { rs.Fields().Item(QStringLiteral("Valor")).Value = valor; },
        [&] { rs.Fields().Item(QStringLiteral("PoliticaNegocio")).Value = PoliticaNegocio; },
        [&] {
            if (!ValorAux.isEmpty())
                rs.Fields().Item(QStringLiteral("ValorAux")).Value = QuitaEspacios ? vb::Trim(ValorAux) : ValorAux;
        },
        [&] { rs.Update(); },
        [&] { base.CierraRecordset(rs); },
    });
}

} // namespace

QString Cfg(const QString &Clave, QString &ValorAux)
{
    if (!gBaseDatos().gOpenFlag)
        return QString();
    if (vb::Trim(gTablaConfiguracion).isEmpty())
        gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    return LeeClave(gBaseDatos(), gTablaConfiguracion, Clave, ValorAux, QStringLiteral("Cfg"), false);
}

QString Cfg(const QString &Clave)
{
    QString aux;
    return Cfg(Clave, aux);
}

QString CfgAux(const QString &Clave, const QString &Valor)
{
    if (vb::Trim(gTablaConfiguracion).isEmpty())
        gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    QString sinUso;
    return LeeClave(gBaseDatos(), gTablaConfiguracion, Clave, sinUso, QStringLiteral("CfgAux"), false, true, Valor);
}

void GrabaDfg(const QString &Clave, const QVariant &Valor, const QString &ValorAux, bool PoliticaNegocio,
              const QString &Grupo, bool QuitaEspacios, bool Borrar)
{
    // A blank table name would lose the write; it names the same table the
    // readers fall back to.
    if (vb::Trim(gTablaConfiguracion).isEmpty())
        gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    // A window closing before its database opened, or on a database this
    // station may only read (its title says so), has nothing to store there:
    // the write would only end in the engine's error box.
    DB_Dll &base = gBaseDatos();
    if (base.gCnn().State() != ado::adStateOpen || ado::IsReadOnlyDatabase(base.gDBName))
        return;
    GrabaClave(base, gTablaConfiguracion, Clave, Valor, ValorAux, PoliticaNegocio, Grupo, QuitaEspacios,
               Borrar);
}

QString CfgVD(const QString &Clave, QString &ValorAux)
{
    BaseEstadisticaAbierta();
    return LeeClave(gBaseEstadistica(), kTablaEstadistica, Clave, ValorAux, QStringLiteral("CfgVD"), true);
}

QString CfgVD(const QString &Clave)
{
    QString aux;
    return CfgVD(Clave, aux);
}

void GrabaCfgVD(const QString &Clave, const QVariant &Valor, const QString &ValorAux, bool PoliticaNegocio,
                const QString &Grupo, bool QuitaEspacios)
{
    // Not connected: the write fails silently, as every failure of a writer.
    if (!BaseEstadisticaAbierta())
        return;
    GrabaClave(gBaseEstadistica(), kTablaEstadistica, Clave, Valor, ValorAux, PoliticaNegocio, Grupo,
               QuitaEspacios, false);
}

bool CfgSi(const QString &Clave)
{
    return Cfg(Clave).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

} // namespace ModGlobal
