/*
 * Works out from a table name which columns a list lookup needs, runs it on the object gConsultas
 * returns and hands the choice back. ConsultaTabla lets Reglas fill in the columns, corrects them
 * for postal codes, then takes one of two ways: with consultas.vdr present it asks by table name,
 * otherwise, if ConsultaDirecta is set, with a finished select text. CampoCodigo goes in as a
 * column name and comes back as the chosen value. With neither the file nor the flag, no list is
 * shown and it keeps the column name.
 */
#include "lookup/Def_QConsulta_Tabla.h"

#include "db/Lib_ClsCons3.h"
#include "vb/App.h"
#include "vb/Vb.h"
#include "vb/Win1252.h"
#include "shell/ModGlobal_Files.h"

#include <initializer_list>

namespace {

const Qt::CaseSensitivity CI = Qt::CaseInsensitive;

bool Es(const QString &tabla, std::initializer_list<const char *> nombres)
{
    for (const char *n : nombres)
        if (tabla.compare(QLatin1String(n), CI) == 0)
            return true;
    return false;
}

// "ID" and the name after its prefix, a final S (either case) removed.
QString Derivado(const QString &tabla, int prefijo, bool sinS = true)
{
    // prefijo is the length to drop: 5 for "V_TA_", 3 for "TA_". "V_TA_Rubros" gives "IDRubro";
    // only one S at the very end goes, so "P_TA_FormasDePago" gives "IDFormasDePago". The caller's
    // letter case is kept.
    QString parte = tabla.mid(prefijo);
    if (sinS && parte.endsWith(QLatin1Char('S'), CI))
        parte.chop(1);
    return QStringLiteral("ID") + parte;
}

// The three columns of a table name by the fixed rules; false when none matches.
bool Reglas(QString &Tabla, QString &desc, QString &codigo, QString &extra)
{
    // Returns true so that a rule can set the three columns and leave in one statement; when no
    // rule matches they are not touched.
    auto pon = [&](const QString &d, const QString &c, const QString &e) {
        desc = d;
        codigo = c;
        extra = e;
        return true;
    };
    // A copy, because one rule renames Tabla. The first match wins, so exact names must stay above
    // the prefix tests at the end: "TA_Rubros" would otherwise get the general "TA_" columns.
    const QString t = Tabla;
    const QString seis = t.left(6);
    if (Es(t, {"vt_proveedores", "vt_clientes"}))
        return pon(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QString());
    if (Es(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        Tabla = QStringLiteral("VT_TA_Cpte");
        return pon(QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QString());
    }
    if (Es(t, {"V_TA_PERCEPCION"}))
        return pon(QStringLiteral("DESCRIPCION"), QStringLiteral("IDPERCEPCION"), QString());
    if (Es(t, {"V_TA_RETENCIONES"}))
        return pon(QStringLiteral("DESCRIPCION"), QStringLiteral("IDRETENCION"), QString());
    if (Es(t, {"V_TA_UNIDADNEGOCIO"}))
        return pon(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QString());
    if (Es(t, {"V_ta_PoliticaPrecios"}))
        return pon(QStringLiteral("Descripcion"), QStringLiteral("codigo"), QString());
    if (Es(t, {"V_TA_CATEGORIAARTICULO"}))
        return pon(QStringLiteral("DESCRIPCION"), QStringLiteral("idcategoria"), QString());
    if (Es(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito", "V_TA_Tecnicos",
               "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros", "V_TA_MotivoStock", "V_TA_CPRA_VTA",
               "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // The general derivation comes first and three tables replace it; "V_TA_Cajas", for one,
        // would give "IDCaja" instead of "IDCajas".
        QString c = Derivado(t, 5);
        if (Es(t, {"V_TA_CPRA_VTA"}))
            c = QStringLiteral("IDCOND_CPRA_VTA");
        else if (Es(t, {"V_TA_TipoArticulo"}))
            c = QStringLiteral("IDTIPO");
        else if (Es(t, {"V_TA_Cajas"}))
            c = QStringLiteral("IDCajas");
        return pon(Es(t, {"V_TA_Tecnicos"}) ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION"), c, QString());
    }
    // Only "P_TA_Areas" keeps its final S here and gives "IDAreas"; "P_TA_IDIOMAS" gives
    // "IDIDIOMA".
    if (Es(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
               "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial", "P_TA_MotivoEgreso",
               "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS", "P_TA_TITULOs",
               "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"}))
        return pon(Es(t, {"P_MA_Empresas"}) ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"),
                   Derivado(t, 5, !Es(t, {"P_TA_Areas"})), QString());
    if (Es(t, {"P_SINDICATOS"}))
        return pon(QStringLiteral("Descripcion"), QStringLiteral("IdSindicato"), QString());
    if (Es(t, {"P_TA_Funciones"}))
        return pon(QStringLiteral("DESCRIPCION"), Derivado(t, 5, false), QString());
    if (Es(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"}))
        return pon(QStringLiteral("DESCRIPCION"),
                   Es(t, {"TA_TipoArticulo"}) ? QStringLiteral("IDTIPO") : Derivado(t, 3), QString());
    if (Es(t, {"P_MA_Clientes"}))
        return pon(QStringLiteral("RAZON_SOCIAL"), QStringLiteral("IDCLIENTE"), QString());
    if (Es(t, {"TA_Cpte"}))
        return pon(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    if (Es(t, {"V_TA_VENDEDORES"}))
        return pon(QStringLiteral("NOMBRE"), QStringLiteral("idvendedor"), QStringLiteral("NOMBRE"));
    if (Es(t, {"V_MA_ARTICULOS"}))
        return pon(QStringLiteral("DESCRIPCION"), Derivado(t, 5), QStringLiteral("DESCRIPCION"));
    if (Es(t, {"V_MV_COTIZAR"}))
        return pon(QStringLiteral("COT_OBSERVACIONES"), QStringLiteral("IDARTICULO"), QStringLiteral("COT_OBSERVACIONES"));
    if (Es(t, {"MA_ARTICULOS"}))
        return pon(QStringLiteral("DESCRIPCION"), Derivado(t, 3), QStringLiteral("DESCRIPCION"));
    if (Es(t, {"MA_MODELOS"}))
        return pon(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
    if (Es(t, {"MA_CHOFERES"}))
        return pon(QStringLiteral("APELLIDO"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRES"));
    if (Es(t, {"MA_DESTINATARIOS"}))
        return pon(QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"));
    // The description may be a list of columns, since ConsultaTabla puts it as it stands between
    // "select" and the code column.
    if (Es(t, {"MA_VEHICULOS"}))
        return pon(QStringLiteral("PATENTE,TIPO_VEHICULO,MODELO,TIPO"), QStringLiteral("PATENTE"), QStringLiteral("MODELO"));
    if (Es(t, {"MV_EJERCICIOS"}))
        return pon(QStringLiteral("DESCRIPCION"), QStringLiteral("PERIODO"), QStringLiteral("DESCRIPCION"));
    if (Es(t, {"TA_USUARIOS"}))
        return pon(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QString());
    // Catches the "TA_" tables without a rule of their own; names starting with "V_TA_" do not
    // match.
    if (t.startsWith(QLatin1String("TA_"), CI))
        return pon(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    if (t.startsWith(QLatin1String("MA_"), CI)) {
        // The first six characters choose the family: "MA_PROVEEDORES" is tested as "MA_PRO" and
        // shows Razon_Social, while a name outside these families falls to Descripcion.
        if (Es(seis, {"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE"}))
            return pon(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Razon_Social"));
        if (Es(seis, {"MA_CLI"}))
            return pon(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Codigo_sucursal"));
        return pon(QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QStringLiteral("Descripcion"));
    }
    // The bracket counts among the six characters, hence "[MA_CA"; other bracketed names match no
    // rule.
    if (t.startsWith(QLatin1String("[MA"), CI) && Es(seis, {"[MA_CA"}))
        return pon(QStringLiteral("nombre"), QStringLiteral("Codigo"), QStringLiteral("nombre"));
    if (t.startsWith(QLatin1String("MV_"), CI) && Es(seis, {"MV_PRO"}))
        return pon(QStringLiteral("ASUNTO"), QStringLiteral("ID"), QStringLiteral("ASUNTO"));
    return false;
}

} // namespace

namespace Def_QConsulta {

void ConsultaTabla(QString &Tabla, QString &CampoDescripcion, QString &CampoCodigo, QString &CampoExtra,
                   bool &ConsultaDirecta, QString &Condicion)
{
    // The result is not needed: for a table no rule knows, the columns the caller passed in are
    // used.
    Reglas(Tabla, CampoDescripcion, CampoCodigo, CampoExtra);
    // The "TA_" rule has already set DESCRIPCION and CODIGO for this table, so this replacement
    // must follow Reglas.
    if (Tabla.compare(QLatin1String("ta_codigospostales"), CI) == 0) {
        CampoDescripcion = QStringLiteral("LOCALIDAD");
        CampoCodigo = QStringLiteral("cp");
        CampoExtra = QStringLiteral("LOCALIDAD");
    }
    Lib_ClsCons3 &cons = gConsultas();
    // This program is none of the three sibling programs that skip the file.
    const bool conDefiniciones =
        ModGlobal::ExisteArchivo(win1252::FindFile(app::DataFolder(), QStringLiteral("consultas.vdr")));
    QString vacio1, vacio2, vacio3;
    bool arbol = false;
    if (conDefiniciones) {
        if (Es(Tabla, {"VT_CLIENTES", "VT_PROVEEDORES"}))
            CampoCodigo = QStringLiteral("CODIGO");
        // Condicion is appended unchanged, so for this text it must bring its own "where". For
        // "MA_CHOFERES" the text begins "select APELLIDO,CODIGO from MA_CHOFERES".
        QString plana = QStringLiteral("select ") + CampoDescripcion + QLatin1Char(',') + CampoCodigo +
                        QStringLiteral(" from ") + Tabla + QLatin1Char(' ') + Condicion;
        cons.CampoDevuelto = CampoCodigo;
        if (!CampoExtra.isEmpty())
            cons.CmpsDevueltos->append(CampoExtra);
        Coleccion campos = cons.CmpsDevueltos;
        cons.ConsultaSearch(Tabla, campos, vacio1, vacio2, Condicion, plana, arbol, vacio3);
        // An empty value counts as nothing chosen: both variables are then cleared, so the caller
        // does not take the column names for an answer.
        if (!cons.ValorDevuelto.toString().isEmpty()) {
            CampoCodigo = cons.ValorDevuelto.toString();
            if (cons.Valores && !cons.Valores->isEmpty())
                CampoExtra = cons.Valores->first();
        } else {
            CampoCodigo.clear();
            CampoExtra.clear();
        }
    } else if (ConsultaDirecta) {
        // Blank when neither a rule nor the caller named a description; the select list would then
        // begin with a comma.
        if (vb::Trim(CampoDescripcion).isEmpty())
            CampoDescripcion = QStringLiteral(" * ");
        cons.CampoDevuelto = CampoCodigo;
        const QString plana = QStringLiteral("select ") + CampoDescripcion + QLatin1Char(',') + CampoCodigo +
                              QStringLiteral(" from ") + Tabla + QLatin1Char(' ') + Condicion;
        Coleccion ninguna;
        QString vacio4;
        // The select text takes the place of the table name and already holds the condition, so
        // Condicion is not passed again. CampoExtra is not asked for this way and keeps its column
        // name.
        cons.ConsultaSearch(plana, ninguna, vacio1, vacio2, vacio3, vacio4, arbol, vacio4);
        CampoCodigo = cons.ValorDevuelto.toString();
    }
}

} // namespace Def_QConsulta
