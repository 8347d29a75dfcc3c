// Replication of a master-data change to the points of sale and the group company.
#include "sync/ModGruposEmp.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/Dll_Display.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Records.h"
#include "sync/ModGlobal_Remoto.h"
#include "sync/Sync_Valores.h"
#include "vb/App.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace ModGruposEmp {

namespace {

const QString kMarca = QStringLiteral("@ADMIN_");

bool EnLista(const QString &tabla, const QStringList &nombres)
{
    return nombres.contains(tabla, Qt::CaseInsensitive);
}

const QStringList &TablasArticulos()
{
    static const QStringList l{"V_MA_ARTICULOS", "V_MA_INSUMOS", "S_TA_EQUIV", "V_MA_ARTCATREL"};
    return l;
}
const QStringList &TablasPrecios()
{
    static const QStringList l{"V_MA_PRECIOS", "V_MA_PRECIOSCAB", "V_MA_Precios_Borrador"};
    return l;
}
const QStringList &TablasCuentas()
{
    static const QStringList l{"MA_CUENTAS", "VT_CLIENTES", "VT_PROVEEDORES", "MA_CUENTASADIC", "MA_CLAVEPIN"};
    return l;
}
const QStringList &TablasCodigos()
{
    static const QStringList l{
        "TA_CCOSTO", "TA_CONDIVA", "TA_CUENTASIVA", "TA_ESTADOS", "TA_MONEDAS", "TA_PAISES", "TA_TAREAS",
        "TA_TIPODOCUMENTO", "TA_TIPOVEHICULO", "TA_USUARIOS", "V_TA_BANCOS", "V_TA_CAJAS", "V_TA_CATEGORIA",
        "V_TA_COLORES", "V_TA_CPRA_VTA", "V_TA_CPRA_VTADIAS", "V_TA_DEPOSITO", "V_TA_FAMILIAS", "V_TA_INPUT_COMPRAS",
        "V_TA_INPUT_VENTAS", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK", "V_TA_PERCEPCION", "V_TA_ORIGEN",
        "V_TA_RUBROS", "V_TA_STATUS", "V_TA_TAREAS", "V_TA_TECNICOS", "V_TA_UNIDAD", "V_TA_UNIDADNEGOCIO",
        "V_TA_VENDEDORES"};
    return l;
}

bool Flag(const ado::Recordset &rs, const QString &campo)
{
    const QVariant v = rs.Fields().Item(campo).Value;
    return !v.isNull() && ModGlobal::TextoABooleano(sincro::Texto(v), false);
}

// Whether the point of sale of the current row takes a change of the table.
bool TomaTabla(const ado::Recordset &tpv, const QString &tabla)
{
    if (EnLista(tabla, TablasArticulos()))
        return !Flag(tpv, QStringLiteral("OL_ExceptoArticulos"));
    if (EnLista(tabla, TablasPrecios()))
        return !Flag(tpv, QStringLiteral("OL_ExceptoPrecios"));
    if (EnLista(tabla, TablasCuentas()))
        return !Flag(tpv, QStringLiteral("OL_ExceptoCuentas"));
    if (EnLista(tabla, TablasCodigos()))
        return !Flag(tpv, QStringLiteral("OL_ExceptoTablas"));
    // Settings reach every point of sale, whatever it leaves out.
    return EnLista(tabla, {QStringLiteral("TA_CONFIGURACION")});
}

// The pending-data mark of a point of sale that missed a change, by the
// table's group (the statements the suite's maintenance programs write).
void MarcaPendiente(const QString &codigo, const QString &tabla)
{
    QString set;
    if (EnLista(tabla, TablasArticulos()) || EnLista(tabla, TablasPrecios()))
        set = QStringLiteral("PEND_ARTICULOS = 1,PEND_PRECIOS = 1");
    else if (EnLista(tabla, TablasCuentas()))
        set = QStringLiteral("PEND_CLIENTES= 1, PEND_PROVEEDORES = 1");
    else if (EnLista(tabla, TablasCodigos()))
        set = QStringLiteral("PEND_TABLAS = 1");
    else
        return;
    gBaseDatos().EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_TPV SET ") + set + QStringLiteral(" WHERE CODIGO = '") +
                                    BriscaNet2::Funciones().FormatoSQL(codigo) + QStringLiteral("'"));
}

QString NombrePrograma()
{
    const QString n = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return n.isEmpty() ? QCoreApplication::applicationName() : n;
}

// The WHERE part shared by every statement of one target.
QString Condicion(const QString &condicion, const std::array<QString, 8> &claves, const QString (&valores)[6],
                  bool &valida)
{
    valida = true;
    QString c;
    if (!condicion.isEmpty())
        c = condicion.contains(QLatin1String("WHERE "), Qt::CaseInsensitive) ? condicion
                                                                             : QStringLiteral(" WHERE ") + condicion;
    for (int i = 0; i < 6; ++i) {
        if (valores[i].isEmpty())
            continue;
        // A value without its key column would give " WHERE  = x".
        if (claves[size_t(i)].isEmpty())
            valida = false;
        if (c.isEmpty())
            c = (i == 1 ? QStringLiteral(" Where ") : QStringLiteral(" WHERE ")) + claves[size_t(i)] +
                QStringLiteral(" = ") + valores[i];
        else
            c += QStringLiteral(" AND ") + claves[size_t(i)] + QStringLiteral(" = ") + valores[i];
    }
    // A statement without any condition would reach every row of the target.
    if (c.trimmed().isEmpty())
        valida = false;
    return c;
}

// Checks the target's error list after a statement; true when it failed.
bool FalloDestino(const QString &sql, bool registra)
{
    const ado::Errors &errores = gBaseGrupo().gCnn().Errors();
    if (errores.Count() == 0)
        return false;
    const QString descripcion = errores.Item(0).Description;
    const long nativo = errores.Item(0).NativeError;
    if (!registra) {
        gCartel().CartelCerrar();
        ui::MsgBox(QStringLiteral("Error en base de datos ") + descripcion, ui::vbInformation,
                   QStringLiteral("Atencion"));
        return true;
    }
    ModGlobal::GrabaErrorAux(sql, NombrePrograma() + QStringLiteral("/") + gBaseGrupo().gServidor, nativo,
                             descripcion);
    gCartel().CartelCerrar();
    ui::MsgBox(descripcion + QStringLiteral("\r\n") + QStringLiteral("No se pudo actualizar la base de datos ") +
                   gBaseGrupo().gDBName + QStringLiteral(" Server: ") + gBaseGrupo().gServidor,
               ui::vbCritical, QStringLiteral("Atención"));
    return true;
}

void EjecutaEnDestino(const QString &sql)
{
    gBaseGrupo().gCnn().Errors().Clear();
    gBaseGrupo().EjecutaConsultaSQL(sql);
}

struct Cambio {
    QString tabla;
    long accion = 0;
    QString valores[6];
    QString condicion;
};

// Writes the change into one target. Returns false when the operator ended
// the operation; `recibido` tells whether the target opened and took every
// statement sent to it.
bool Replica(const Cambio &cambio, const QString &permisos, QString servidor, QString base, bool &recibido)
{
    recibido = false;
    const vb::Reporter reporter = ModGlobal::ReporterManejaError(QStringLiteral("ActualizaGEmpresas"));
    const QString &tabla = cambio.tabla;
    const auto permite = [&](int i) { return permisos.size() > i && permisos.at(i) == QLatin1Char('1'); };
    std::array<QString, 8> claves;
    QString columnas, condicion;
    bool valida = true;
    if (!vb::RunSteps({[&] { ConectaEmpresaGrupo(servidor, base); }}, reporter))
        return false;
    // A target that did not open takes no statement (the open has told the operator).
    if (!gBaseGrupo().gOpenFlag)
        return true;
    if (!vb::RunSteps({[&] { claves = ClavesDeTabla(tabla); },
                       [&] {
                           QString tipos;
                           columnas = VerificaCampos(QString(tabla).remove(kMarca, Qt::CaseInsensitive), gBaseGrupo(),
                                                     QStringLiteral("ID"), QStringLiteral("IMAGEN"),
                                                     QStringLiteral("TRANSMISION"), QStringLiteral("RECEPCION"),
                                                     QStringLiteral("OBSERVACIONES"), false, tipos);
                       },
                       [&] { condicion = Condicion(cambio.condicion, claves, cambio.valores, valida); }},
                      reporter))
        return false;
    recibido = true;
    if (!valida)
        return true;

    if (cambio.accion == 1 || cambio.accion == 2) {
        static const QStringList conMarca{"MA_CUENTAS", "V_TA_DEPOSITO", "MV_ASIENTOS", "V_TA_FAMILIAS", "V_TA_CAJAS"};
        const QString nombre = EnLista(tabla, conMarca) ? QStringLiteral("@admin_") + tabla : tabla;
        ado::Recordset destino;
        bool existe = false;
        // A read that did not open was told to the operator by the open itself,
        // whatever the answer: the operation ends there instead of failing
        // again on the closed recordset.
        const auto lee = [&](DB_Dll &base, const QString &sql, ado::Recordset &rs) {
            return vb::RunSteps({[&] {
                                    base.AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly,
                                                        -1, true);
                                }},
                                reporter) &&
                   rs.State() == ado::adStateOpen;
        };
        if (!lee(gBaseGrupo(), QStringLiteral("SELECT * FROM ") + nombre + condicion, destino) ||
            !vb::RunSteps({[&] { existe = !destino.EOF_(); }}, reporter))
            return false;
        bool sigue = true;
        if (!existe && permite(0)) {
            // One INSERT per source row, so no matching row is lost.
            ado::Recordset origen;
            sigue = lee(gBaseDatos(),
                        QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM [") + gBaseDatos().gDBName +
                            QStringLiteral("].DBO.") + tabla + condicion,
                        origen) &&
                    vb::RunSteps(
                {[&] {
                     QStringList inserciones;
                     while (!origen.EOF_()) {
                         app::DoEvents();
                         QStringList valores;
                         for (const ado::Field &f : origen.Fields().list())
                             valores << sincro::Literal(f.Value, f.Type, sincro::Apostrofes::Doblar);
                         inserciones << QStringLiteral("INSERT INTO ") + tabla + QStringLiteral("(") + columnas +
                                            QStringLiteral(") ") + QStringLiteral(" VALUES (") +
                                            valores.join(QLatin1Char(',')) + QStringLiteral(")");
                         origen.MoveNext();
                     }
                     gBaseDatos().CierraRecordset(origen);
                     for (const QString &sql : inserciones) {
                         EjecutaEnDestino(sql);
                         if (FalloDestino(sql, false)) {
                             recibido = false;
                             break;
                         }
                     }
                 }},
                reporter);
        } else if (existe && permite(1)) {
            ado::Recordset origen;
            QString asignaciones;
            sigue = lee(gBaseDatos(), QStringLiteral("SELECT * FROM  ") + tabla + condicion, origen) &&
                    vb::RunSteps(
                {[&] {
                     if (origen.EOF_())
                         return;
                     static const QStringList fuera{"ID", "IMAGE", "IMAGEN", "OBSERVACIONES", "DescripcionAdicional"};
                     const BriscaNet2::ClsFunciones &fn = BriscaNet2::Funciones();
                     for (const ado::Field &f : destino.Fields().list()) {
                         // Pictures are never compared or written as text.
                         if (EnLista(f.Name, fuera) || sincro::EsBinario(f.Type))
                             continue;
                         const ado::Field &o = origen.Fields().Item(f.Name);
                         if (fn.ValorCampo(f.Value) == fn.ValorCampo(o.Value))
                             continue;
                         asignaciones += f.Name + QStringLiteral("=") + sincro::Asignado(o.Value, o.Type) +
                                         QStringLiteral("  , ");
                     }
                 },
                 [&] { gBaseDatos().CierraRecordset(origen); },
                 [&] {
                     asignaciones = asignaciones.trimmed();
                     if (asignaciones.isEmpty())
                         return;
                     asignaciones.chop(1);
                     const QString sql = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones +
                                         condicion;
                     EjecutaEnDestino(sql);
                     if (FalloDestino(sql, true))
                         recibido = false;
                 }},
                reporter);
        }
        gBaseGrupo().CierraRecordset(destino);
        return sigue;
    }
    if (cambio.accion == 3 && permite(2)) {
        return vb::RunSteps({[&] {
                                const QString sql = QStringLiteral("DELETE ") + tabla + condicion;
                                EjecutaEnDestino(sql);
                                if (FalloDestino(sql, true))
                                    recibido = false;
                            }},
                            reporter);
    }
    return true;
}

} // namespace

QString VerificaCampos(const QString &Tabla, DB_Dll &Conexion, const QString &Excluido1, const QString &Excluido2,
                       const QString &Excluido3, const QString &Excluido4, const QString &Excluido5,
                       bool ConCorchetes, QString &Tipos)
{
    return sincro::ListaCampos(Tabla, Conexion, {Excluido1, Excluido2, Excluido3, Excluido4, Excluido5},
                               ConCorchetes, Tipos);
}

void ConectaEmpresaGrupo(QString &Servidor, QString &Base)
{
    if (Servidor.isEmpty())
        Servidor = ModGlobal::Cfg(QStringLiteral("GRP_Server"));
    if (Base.isEmpty())
        Base = ModGlobal::Cfg(QStringLiteral("GRP_Base"));
    DB_Dll &grupo = gBaseGrupo();
    if (grupo.gOpenFlag)
        grupo.gCnn().Close();
    grupo.gOpenFlag = false;
    const qsizetype dosPuntos = Servidor.indexOf(QLatin1Char(':'));
    grupo.gServidor = dosPuntos < 0 ? Servidor : Servidor.left(dosPuntos);
    grupo.gDBName = Base;
    grupo.gUsuario = DB_Dll::LoginUserFor(Base);
    grupo.gUserPassWord = DB_Dll::LoginPasswordFor(Base);
    grupo.OpenServerADODB(false, ado::adUseClient, QString(), true, true);
}

void ActualizaGEmpresas(QString &Tabla, long Accion, const QString &Valor1, const QString &Valor2,
                        const QString &Valor3, const QString &Valor4, const QString &Valor5, const QString &Valor6,
                        const QString &Condicion, const QString &, bool)
{
    Tabla.remove(kMarca, Qt::CaseInsensitive);
    const Cambio cambio{Tabla, Accion, {Valor1, Valor2, Valor3, Valor4, Valor5, Valor6}, Condicion};
    const vb::Reporter reporter = ModGlobal::ReporterManejaError(QStringLiteral("ActualizaGEmpresas"));

    ado::Recordset tpv;
    bool hayPuntos = false;
    if (!vb::RunSteps({[&] {
                          gBaseDatos().AbrirRecordset(
                              QStringLiteral("SELECT * FROM V_TA_TPV  with(nolock)  WHERE INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO "),
                              tpv, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
                      },
                      [&] { hayPuntos = tpv.State() == ado::adStateOpen && !tpv.EOF_(); }},
                      reporter))
        return;
    // Ends the operation after the operator chose to: the point of sale being
    // written did not take the change, and none after it was visited, so each
    // of them is marked pending and the change reaches it later.
    const auto termina = [&](const QString &codigo, bool toma) {
        if (toma) {
            vb::TrySilently([&] { ModGlobal::MarcaDesconectado(codigo); });
            vb::TrySilently([&] { MarcaPendiente(codigo, Tabla); });
        }
        vb::TrySilently([&] {
            for (tpv.MoveNext(); !tpv.EOF_(); tpv.MoveNext())
                vb::TrySilently([&] {
                    if (TomaTabla(tpv, Tabla))
                        MarcaPendiente(sincro::Texto(tpv.Value(QStringLiteral("CODIGO"))), Tabla);
                });
        });
        vb::TrySilently([&] { gBaseDatos().CierraRecordset(tpv); });
    };
    while (hayPuntos && !tpv.EOF_()) {
        QString codigo, servidor, base, descripcion;
        bool toma = false, responde = false;
        if (!vb::RunSteps({[&] {
                              codigo = sincro::Texto(tpv.Value(QStringLiteral("CODIGO")));
                              servidor = sincro::Texto(tpv.Value(QStringLiteral("Server")));
                              base = sincro::Texto(tpv.Value(QStringLiteral("Dbname")));
                              descripcion = sincro::Texto(tpv.Value(QStringLiteral("Descripcion")));
                              toma = TomaTabla(tpv, Tabla);
                          },
                          [&] {
                              if (toma)
                                  responde = ModGlobal::ConectaServidorRemoto(
                                      servidor, base, DB_Dll::LoginUserFor(base), DB_Dll::LoginPasswordFor(base),
                                      codigo, QString());
                          }},
                          reporter)) {
            termina(codigo, toma);
            return;
        }
        if (toma && !responde) {
            ui::MsgBox(QStringLiteral("No se pudo conectar al Punto de ventas ") + descripcion, ui::vbInformation,
                       QStringLiteral("Aviso al operador"));
            // Not lost: the mark tells the suite's maintenance programs to send it again.
            MarcaPendiente(codigo, Tabla);
        } else if (toma) {
            if (!vb::RunSteps({[] {
                                  gBaseRemota().gCnn().Close();
                                  gBaseRemota().gOpenFlag = false;
                              }},
                              reporter)) {
                termina(codigo, toma);
                return;
            }
            bool recibido = false;
            if (!Replica(cambio, QStringLiteral("111"), ModGlobal::ServidorDeCadena(servidor.trimmed()), base, recibido)) {
                termina(codigo, toma);
                return;
            }
            // A point of sale that answered but did not take the change (it
            // did not open, refused a statement or timed out) is marked as an
            // unreachable one is, so the change is sent again.
            if (!recibido) {
                ModGlobal::MarcaDesconectado(codigo);
                MarcaPendiente(codigo, Tabla);
            }
        }
        tpv.MoveNext();
    }
    gBaseDatos().CierraRecordset(tpv);

    if (!TablaHabilitadaGrupo(Tabla))
        return;
    const QString permisos = ModGlobal::Cfg(QStringLiteral("GRP_Tipos"));
    const QString servidor = ModGlobal::Cfg(QStringLiteral("GRP_Server"));
    const QString base = ModGlobal::Cfg(QStringLiteral("GRP_Base"));
    bool recibido = false;
    Replica(cambio, permisos, servidor, base, recibido);
}

void ReplicaArticulo(const QString &IdArticulo)
{
    QString tabla = QStringLiteral("V_MA_ARTICULOS");
    ActualizaGEmpresas(tabla, 2, QStringLiteral("'") + BriscaNet2::Funciones().FormatoSQL(IdArticulo, 25) +
                                     QStringLiteral("'"));
}

} // namespace ModGruposEmp
