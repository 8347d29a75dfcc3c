// The replicated tables' key columns and the group company's table choice.
#include "sync/ModGruposEmp.h"

#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Run.h"

#include <QStringList>
#include <initializer_list>

namespace ModGruposEmp {

namespace {

// Compares the whole name without regard to case, so a longer name that merely begins like an
// entry does not match: "V_MV_CPTEDOC" is not "V_MV_CPTE". Tables to be caught by the start of
// their name go through Empieza instead.
bool Es(const QString &tabla, std::initializer_list<const char *> nombres)
{
    for (const char *n : nombres)
        if (tabla.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Empieza(const QString &tabla, const char *prefijo)
{
    return tabla.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive);
}

// "ID" and the name after `saltar` characters, a final "S" dropped unless kept.
QString ReglaId(const QString &tabla, int saltar, bool quitaS = true)
{
    // V_TA_Rubros with saltar 5 leaves "Rubros" and gives IDRubros, then IDRubro once the S is
    // dropped. P_TA_Areas asks to keep the S and gives IDAreas. The case of the table name passes
    // into the key name.
    QString k = QStringLiteral("ID") + tabla.mid(saltar);
    if (quitaS && k.endsWith(QLatin1Char('S'), Qt::CaseInsensitive))
        k.chop(1);
    return k;
}

QStringList Lista(std::initializer_list<const char *> claves)
{
    QStringList l;
    for (const char *c : claves)
        l << QString::fromLatin1(c);
    return l;
}

// The first test that matches decides, so the order is part of the rules: a table named in full
// has to stand before the TA_, MA_ and MV_ prefix branches, which return for whatever reaches
// them. The name must arrive without the "@ADMIN_" marker, since every test looks at the full name
// or its start.
QStringList Claves(const QString &t)
{
    if (Es(t, {"V_TA_CategoriaArticulo"}))
        return Lista({"IdCategoria"});
    if (Es(t, {"s_ta_equiv"}))
        return Lista({"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"});
    if (Es(t, {"V_MA_ARTCATREL"}))
        return Lista({"IDARTICULO", "IDCATEGORIA"});
    if (Es(t, {"V_TA_INTERODBC"}))
        return Lista({"Proveedor"});
    if (Es(t, {"AC_VENTASDIARIA", "AC_VENTASMES"}))
        return Lista({"UNEGOCIO", "FECHA", "IDARTICULO"});
    if (Es(t, {"ta_cai"}))
        return Lista({"cuenta", "cai", "vencimiento", "tc", "Sucursal", "Letra"});
    if (Es(t, {"V_TA_Cpte"}))
        return Lista({"CODIGO", "TALONARIO"});
    if (Es(t, {"V_TA_PERCEPCION"}))
        return Lista({"IDPERCEPCION"});
    if (Es(t, {"V_TA_RETENCIONES"}))
        return Lista({"IDRETENCION"});
    if (Es(t, {"V_ta_PoliticaPrecios"}))
        return Lista({"codigo"});
    if (Es(t, {"V_TA_TarifaFlete"}))
        return Lista({"IdTarifaFlete"});
    if (Es(t, {"V_TA_UnidadNegocio"}))
        return Lista({"Codigo"});
    if (Es(t, {"V_TA_FAMILIAS"}))
        return Lista({"IdFamilia"});
    if (Es(t, {"V_TA_FAMILIAS_USUARIOS"}))
        return Lista({"GrupoUser", "IdFamilia"});
    // These tables follow the ReglaId pattern after the five characters of "V_TA_". The three
    // tested inside are exceptions: the pattern would give IDCPRA_VTA, IDTipoArticulo and IDCaja,
    // which are not their key columns. A new exception has to be tested before the ReglaId line.
    if (Es(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito", "V_TA_Tecnicos",
               "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros", "V_TA_MotivoStock", "V_TA_CPRA_VTA",
               "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        if (Es(t, {"V_TA_CPRA_VTA"}))
            return Lista({"IDCOND_CPRA_VTA"});
        if (Es(t, {"V_TA_TipoArticulo"}))
            return Lista({"IDTIPO"});
        if (Es(t, {"V_TA_Cajas"}))
            return Lista({"IDCajas"});
        return {ReglaId(t, 5)};
    }
    // Same pattern, where "P_TA_" and "P_MA_" are both five characters long: P_MA_Empresas gives
    // IDEmpresa. Only P_TA_Areas keeps its final S here.
    if (Es(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
               "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial", "P_TA_MotivoEgreso",
               "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS", "P_TA_TITULOs",
               "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"}))
        return {ReglaId(t, 5, !Es(t, {"P_TA_Areas"}))};
    if (Es(t, {"P_SINDICATOS"}))
        return Lista({"IdSindicato"});
    // Keeps the final S, so the key is IDFunciones; dropping it would give IDFuncione.
    if (Es(t, {"P_TA_Funciones"}))
        return {ReglaId(t, 5, false)};
    // Here the prefix is three characters long, so TA_Rubros gives IDRubro, the same key as
    // V_TA_Rubros. These names must be tested before the general TA_ branch, which would answer
    // CODIGO for them.
    if (Es(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"}))
        return Es(t, {"TA_TipoArticulo"}) ? Lista({"IDTIPO"}) : QStringList{ReglaId(t, 3)};
    if (Es(t, {"P_MA_Clientes"}))
        return Lista({"IDCLIENTE"});
    if (Es(t, {"TA_Cpte"}))
        return Lista({"CODIGO", "DESCRIPCION"});
    if (Es(t, {"V_MA_ARTICULOS"}))
        return {ReglaId(t, 5)};
    // The item table without the "V_" prefix has a second key column, DESCRIPCION, besides the
    // IDARTICULO that both names produce.
    if (Es(t, {"MA_ARTICULOS"}))
        return {ReglaId(t, 3), QStringLiteral("DESCRIPCION")};
    // From here to MA_CONTACTOS the MA_ tables have keys that the prefix branch further down would
    // get wrong: MA_CONTACTOS, for one, would fall into the MA_CON family and get "id" instead of
    // IDCONTACTO.
    if (Es(t, {"MA_MODELOS"}))
        return Lista({"TIPO_REG", "NOMBRE", "SECUENCIA"});
    if (Es(t, {"MA_CHOFERES"}))
        return Lista({"CODIGO", "NOMBRES"});
    if (Es(t, {"MA_DESTINATARIOS"}))
        return Lista({"CODIGO", "NOMBRE"});
    if (Es(t, {"MA_VEHICULOS"}))
        return Lista({"PATENTE", "MODELO"});
    if (Es(t, {"MA_CONTACTOS_CUENTAS"}))
        return Lista({"IDCONTACTO", "CUENTA"});
    if (Es(t, {"MA_CONTACTOS"}))
        return Lista({"IDCONTACTO"});
    if (Es(t, {"MV_EJERCICIOS"}))
        return Lista({"PERIODO"});
    if (Es(t, {"TA_USUARIOS"}))
        return Lista({"NOMBRE", "GRUPO"});
    // Eight columns fill every place of the array that ClavesDeTabla returns; a ninth would be cut
    // off there without notice.
    if (Es(t, {"MV_APLICACION"}))
        return Lista({"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "IDCOMPROBANTE_ORIGEN",
                      "IDCOMPROBANTE_PRINT"});
    // This list also has the full eight columns. [NUMERO ASIENTO] carries its brackets in the key
    // text itself because the column name contains a space and could not stand bare in a SQL
    // condition.
    if (Es(t, {"MV_ASIENTOS"}))
        return Lista({"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]", "MES_OPERATIVO"});
    if (Es(t, {"MV_ASIENTOSCCOSTO"}))
        return Lista({"PERIODO", "MES_OPERATIVO", "[NUMERO ASIENTO]", "CUENTA", "SECUENCIA", "CCOSTO", "TIPO_REG"});
    // The exact names of this group come before the MA_CUE family, whose last line would reduce
    // them to CODIGO alone and so address all the cost centre rows of an account at once.
    if (Es(t, {"MA_CUENTASCCOSTO"}))
        return Lista({"CODIGO", "CCOSTO"});
    if (Es(t, {"MA_CUENTASCCOSTO_UNEG"}))
        return Lista({"CODIGO", "CCOSTO", "UNEGOCIO"});
    if (Es(t, {"MA_CUENTAS_CCDIST"}))
        return Lista({"ID"});
    if (Es(t, {"TA_REPORTES"}))
        return Lista({"NOMBRE"});
    // Any TA_ table not named above or in this branch is taken to be keyed by CODIGO, even one
    // this list has never heard of. A new TA_ table with another key therefore needs its own line
    // before that fallback.
    if (Empieza(t, "TA_")) {
        if (Es(t, {"ta_configuracion"}))
            return Lista({"Clave"});
        if (Es(t, {"ta_cotizacion"}))
            return Lista({"FECHA_HORA"});
        if (Es(t, {"ta_config_form"}))
            return Lista({"Formulario", "Usuario", "TipoObjeto", "Nombre"});
        if (Es(t, {"TA_CONFIG_IMP_CPTE"}))
            return Lista({"tc", "letra", "usuario"});
        if (Es(t, {"TA_LOGOS"}))
            return Lista({"IDLOGO"});
        if (Es(t, {"ta_cuentasiva"}))
            return Lista({"CFI_IVARI"});
        if (Es(t, {"ta_menu"}))
            return Lista({"Menu", "Clave"});
        if (Es(t, {"TA_RANGOS_DATOS_ADIC"}))
            return Lista({"DESCRIPCION"});
        if (Es(t, {"TA_TAREAS"}))
            return Lista({"USUARIO", "SISTEMA", "TAREA"});
        if (Es(t, {"TA_VISTAS"}))
            return Lista({"Nombre", "Campo", "TipoVista"});
        if (Es(t, {"TA_MONEDAS_BILLETE"}))
            return Lista({"CUENTA", "DENOMINACION"});
        return Lista({"CODIGO"});
    }
    if (Empieza(t, "MA_")) {
        // The first six characters pick a family, so MA_PROVEEDORES is tested as "MA_PRO". Es
        // still compares whole texts, but against this shortened name; the tests on t further down
        // use the full name again.
        const QString seis = t.left(6);
        if (Es(seis, {"MA_PRO", "MA_VEN", "MA_TRA", "MA_AGE"}))
            return Lista({"Codigo", "Razon_Social"});
        if (Es(seis, {"MA_CLI"}))
            return Lista({"Codigo", "Codigo_sucursal"});
        if (Es(seis, {"MA_CON"}))
            return Lista({"id"});
        // Within this family the accounts tables differ in their keys, so they are told apart by
        // full name. Others, such as MA_CUENTASADIC, end at CODIGO.
        if (Es(seis, {"MA_CUE"})) {
            if (Es(t, {"MA_CUENTAS_USUARIOS"}))
                return Lista({"GrupoUser", "Cuenta"});
            if (Es(t, {"MA_CUENTAS"}))
                return Lista({"codigo"});
            if (Es(t, {"MA_CUENTASSUC"}))
                return Lista({"CODIGO", "SUCURSAL"});
            if (Es(t, {"MA_CUENTAS_AUTOCPTES"}))
                return Lista({"CUENTA", "SUCURSALCUENTA"});
            if (Es(t, {"MA_CUENTAS_SALDOS"}))
                return Lista({"CUENTA", "IDVENDEDOR"});
            return Lista({"CODIGO"});
        }
        if (Es(seis, {"MA_EST"}))
            return Lista({"ID"});
        if (Es(t, {"MA_ClavePIN"}))
            return Lista({"CUENTA", "MOTIVO", "FECHASOLICITUD"});
        if (Es(t, {"MA_SUBDIARIOSCOMPROBANTES"}))
            return Lista({"SUBDIARIO", "TC"});
        if (Es(t, {"MA_CALENDARIO"}))
            return Lista({"FECHA"});
        if (Es(t, {"MA_CASH_CONTROL", "MA_CASH-DETALLE", "MA_CASH_PROYECTADO", "MA_CASH_CTAS_PRINCIPALES"}))
            return Lista({"ID"});
        if (Es(t, {"MA_CASH-GRUPO"}))
            return Lista({"CODIGO_CASH"});
        // Fallback for the remaining MA_ tables, as CODIGO is for the TA_ ones.
        return Lista({"Codigo"});
    }
    // A name written in brackets keeps them in the comparison, so it passes by all the tests above
    // and is recognised only here. "[MA_CA..." gets two keys; any other "[MA..." name gets none.
    if (Empieza(t, "[MA"))
        return Empieza(t, "[MA_CA") ? Lista({"Codigo", "nombre"}) : QStringList();
    // MV_EJERCICIOS, MV_APLICACION and the MV_ASIENTOS tables have already returned above. Of the
    // rest only the two families named here have keys; unlike TA_ and MA_, there is no default
    // column.
    if (Empieza(t, "MV_")) {
        if (Empieza(t, "MV_PRO"))
            return Lista({"ID", "ASUNTO"});
        if (Empieza(t, "MV_AGE"))
            return Lista({"ID"});
        return {};
    }
    // From here on the names are compared in full and no prefix branch follows, so the order of
    // these tests does not matter.
    if (Es(t, {"v_ta_input_compras"}))
        return Lista({"IdMotivoCpra", "CondIva"});
    if (Es(t, {"v_ta_input_ventas"}))
        return Lista({"IdMotivoVta", "CondIva"});
    if (Es(t, {"v_ta_colores"}))
        return Lista({"Color"});
    if (Es(t, {"v_ta_ctrl_chequeras"}))
        return Lista({"idbanco", "Serie", "Talonario"});
    if (Es(t, {"v_ta_cuentascomision"}))
        return Lista({"id"});
    if (Es(t, {"v_ta_interfaces"}))
        return Lista({"nombre"});
    if (Es(t, {"V_TA_Interfaces_Detalle"}))
        return Lista({"INTERFACE", "NOMBRE_CAMPO"});
    if (Es(t, {"V_TA_Interfaces_asignacionCampos"}))
        return Lista({"INTERFACE", "CAMPO_ORIGEN", "CAMPO_TABLA", "TABLA_ORIGEN", "CAMPO"});
    if (Es(t, {"V_TA_Interfaces_EquiSueldo"}))
        return Lista({"TIPO", "SECUENCIA"});
    if (Es(t, {"V_TA_Interfaces_Equivalencia"}))
        return Lista({"INTERFACE", "CAMPO_ORIGEN", "CAMPO"});
    if (Es(t, {"V_TA_INTERFACES_FILTROS"}))
        return Lista({"NOMBRE_INTERFACE", "CAMPO"});
    if (Es(t, {"v_ta_vendedores", "v_ta_vendedorescm"}))
        return Lista({"idvendedor"});
    if (Es(t, {"P_MA_FAMILIAR"}))
        return Lista({"IDEMPRESA", "LEGAJO", "APELLIDO", "NOMBRE"});
    if (Es(t, {"P_MA_LEGAJOS"}))
        return Lista({"IDEMPRESA", "LEGAJO"});
    if (Es(t, {"V_MA_INSUMOS"}))
        return Lista({"IDARTICULO", "IDARTICULOINSUMO"});
    if (Es(t, {"V_MA_PRECIOS"}))
        return Lista({"IDLISTA", "TipoLista", "IDARTICULO"});
    if (Es(t, {"V_MA_PRECIOSCAB"}))
        return Lista({"IDLISTA", "TIPOLISTA"});
    if (Es(t, {"V_MV_STATUS"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDTAREA", "FECHAHORA"});
    // The V_MV_CPTE tables share their first three columns or, as with the electronic ones, the
    // first two, and add what tells several rows of one voucher apart. Each needs its own line
    // because the exact comparison does not extend this one to the longer names.
    if (Es(t, {"V_MV_CPTE"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"});
    if (Es(t, {"V_MV_CPTE_ELECTRONICOS"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDREQUERIMIENTO"});
    if (Es(t, {"V_MV_CPTE_OBSERV"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"});
    if (Es(t, {"V_MV_CPTEACCIONES"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA", "SYSTEMUSER"});
    if (Es(t, {"V_MV_CPTEDOC"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "DOCUMENTO"});
    if (Es(t, {"V_MV_CPTEENCOMISION"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "IMPORTE"});
    if (Es(t, {"V_MV_CPTEINSUMOS"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA"});
    if (Es(t, {"V_MV_CPTETAREAS"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDTAREA", "SECUENCIA"});
    if (Es(t, {"V_MV_CPTETERCEROS"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "DETALLE"});
    if (Es(t, {"C_MV_CPTE"}))
        return Lista({"TC", "IDCOMPROBANTE", "CUENTA"});
    if (Es(t, {"C_MV_CPTE_OBSERV"}))
        return Lista({"TC", "IDCOMPROBANTE", "CUENTA", "TIPO_OBS"});
    if (Es(t, {"C_MV_CPTEINSUMOS"}))
        return Lista({"TC", "IDCOMPROBANTE", "CUENTA", "IDARTICULO", "CANTIDAD"});
    if (Es(t, {"C_MV_CPTETAREAS"}))
        return Lista({"TC", "IDCOMPROBANTE", "CUENTA", "IDTAREA", "HORAS"});
    if (Es(t, {"P_MV_CTROLHORARIOS"}))
        return Lista({"IDEMPRESA", "LEGAJO", "FECHAOPERATIVA"});
    if (Es(t, {"P_MV_LIQUIDACIONES"}))
        return Lista({"EMPRESA", "NRO_LiQ", "LEGAJO", "PRIORIDAD", "CONCEPTO"});
    if (Es(t, {"P_MV_LIQUIDACIONESCAB"}))
        return Lista({"EMPRESA", "NRO_LiQ", "LEGAJO"});
    if (Es(t, {"V_MV_COMANDA"}))
        return Lista({"COMANDA", "IDCOMPROBANTE", "IDCOMPROBANTEG"});
    if (Es(t, {"V_MV_PRECIOSHIS"}))
        return Lista({"FECHAHORA", "IDARTICULO", "USUARIO"});
    if (Es(t, {"V_MV_STOCK"}))
        return Lista({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO"});
    // An unknown table has no keys; ClavesDeTabla then returns eight empty texts.
    return {};
}

} // namespace

// Tabla is a copy, so removing the marker does not touch the caller's text. "@ADMIN_V_TA_Rubros"
// gives "IDRubro" in place 0 and empty texts in places 1 to 7. The order of the lists in Claves is
// kept, so reordering one changes which column stands at each place.
std::array<QString, 8> ClavesDeTabla(QString Tabla)
{
    Tabla.remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
    std::array<QString, 8> out;
    const QStringList claves = Claves(Tabla);
    for (int i = 0; i < claves.size() && i < 8; ++i)
        out[size_t(i)] = claves[i];
    return out;
}

bool TablaHabilitadaGrupo(const QString &Tabla)
{
    const QString tabla = QString(Tabla).remove(QStringLiteral("@ADMIN_"), Qt::CaseInsensitive);
    QString lista;
    const QString deshabilitado = ModGlobal::Cfg(QStringLiteral("GRP_Deshabilitado"));
    ModGlobal::Cfg(QStringLiteral("GRP_Tablas"), lista);
    // Only the exact text "0" lets the table go on to the other tests; an empty setting or any
    // other value stops replication to the group, whatever the lists say.
    if (deshabilitado != QLatin1String("0"))
        return false;
    bool resultado = false;
    if (!lista.trimmed().isEmpty()) {
        // Each entry is searched with a bar on both sides, so that MA_CUENTAS is not found inside
        // MA_CUENTASSUC. The first entry gets its opening bar here: "MA_CUENTAS|TA_LOGOS|" becomes
        // "|MA_CUENTAS|TA_LOGOS|". Closing bars come from the setting.
        if (!lista.startsWith(QLatin1Char('|')))
            lista.prepend(QLatin1Char('|'));
        if (lista.contains(QLatin1Char('|') + tabla + QLatin1Char('|'), Qt::CaseInsensitive))
            resultado = true;
        // A match anywhere in the name lets in the whole family, V_MV_CPTEINSUMOS included,
        // without an entry of its own. It applies only while GRP_Tablas is not blank.
        if (Tabla.contains(QLatin1String("V_MV_STATUS"), Qt::CaseInsensitive) ||
            Tabla.contains(QLatin1String("V_MV_CPTE"), Qt::CaseInsensitive))
            resultado = true;
    }
    // These two go to the group even with a blank GRP_Tablas.
    if (Es(tabla, {"ma_contactos_cuentas", "ma_cuentas_servicios"}))
        resultado = true;
    // This step can only take permission away, so it has to come after the tests that grant it.
    // GRP_CHECKS is read by position: the first character when gParametroAdicional is "1",
    // otherwise the third. With "110" the tables are refused in the second case and left as
    // decided in the first.
    if (Es(tabla, {"MA_CUENTASADIC", "MA_CUENTAS"})) {
        const QString checks = ModGlobal::Cfg(QStringLiteral("GRP_CHECKS")).trimmed();
        if (!checks.isEmpty()) {
            const bool modo1 = ModGlobal::gParametroAdicional == QLatin1String("1");
            const int pos = modo1 ? 0 : 2;
            // A text too short to have the position leaves the result unchanged, and the size test
            // keeps at() within range.
            if (checks.size() > pos && checks.at(pos) == QLatin1Char('0'))
                resultado = false;
        }
    }
    return resultado;
}

} // namespace ModGruposEmp
