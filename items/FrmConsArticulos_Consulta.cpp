// F5 in the item lookup window: the lookup of the text box the operator is
// in, chosen by its tag; the chosen value is confirmed as with Enter.
#include "items/FrmConsArticulos.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/Lib_ClsCons3.h"
#include "lookup/Def_QConsulta_Tabla.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

namespace {

bool EsTag(const QString &tag, const char *nombre) { return tag.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; }

// One lookup of the engine: the column to return, the query or definition,
// the tree window or the list; the chosen value, empty when none.
QString Busca(const QString &campo, const QString &sql, bool arbol = false)
{
    gConsultas().CampoDevuelto = campo;
    gConsultas().ValorDevuelto = QVariant();
    QString clave, busqueda, where, opcional, defecto;
    Coleccion ninguna;
    gConsultas().ConsultaSearch(sql, ninguna, clave, busqueda, where, opcional, arbol, defecto);
    return gConsultas().ValorDevuelto.toString();
}

QString BuscaTabla(const QString &tag, const QString &condicion)
{
    QString tabla = tag, descripcion, codigo, extra, cond = condicion;
    bool directa = true;
    Def_QConsulta::ConsultaTabla(tabla, descripcion, codigo, extra, directa, cond);
    return codigo;
}

} // namespace

void FrmConsArticulos::cmdConsultar_Click()
{
    QLineEdit *control = CampoActivo;
    if (!control)
        return;
    QString filtros;
    for (const char *f : {"DescripcionArticulo", "Codigo", "DescripcionRubro", "DescripcionTipo", "DescripcionFamilia",
                          "NombreProveedor", "CodigoArtProveedor"})
        if (QLineEdit *c = Campo(QString::fromLatin1(f)))
            filtros += c->text();
    const bool hayFiltro = !filtros.isEmpty();
    const QString tag = vb::Tag(control).trimmed();
    const bool buscaEnLista = EsTag(tag, "V_MA_ARTICULOS2") || EsTag(tag, "V_MA_ARTICULOS") ||
                              EsTag(tag, "V_TA_FAMILIAS") || EsTag(tag, "VT_PROVEEDORES") ||
                              EsTag(tag, "V_TA_RUBROS") || EsTag(tag, "V_ta_tipoarticulo");
    if (buscaEnLista && hayFiltro) {
        CmdBuscar_Click();
        return;
    }
    QString valor;
    const bool esBorrador = EsTag(tag, "V_CPTES_MODELO_CAB");
    if (esBorrador)
        valor = Busca(QStringLiteral("nombre"),
                      QStringLiteral("select nombre,detalle from v_cptes_modelo_cab order by nombre"));
    else if (EsTag(tag, "V_MA_ARTICULOS2"))
        valor = Busca(QStringLiteral("Descripcion"), QStringLiteral("V_MA_ARTICULOS"));
    else if (EsTag(tag, "V_MA_ARTICULOS"))
        valor = Busca(QStringLiteral("IDARTICULO"), QStringLiteral("V_MA_ARTICULOS"));
    else if (EsTag(tag, "V_TA_FAMILIAS")) {
        const QString id = Busca(QStringLiteral("IdFAmilia"),
                                 QStringLiteral("SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA"), true);
        if (!id.isEmpty())
            valor = BriscaNet2::Funciones().ValorCampo(gBaseDatos().DatosTabla(
                QStringLiteral("v_ta_familias"), id, QStringLiteral("Descripcion"), QStringLiteral("idfamilia")));
    } else if (EsTag(tag, "VT_PROVEEDORES"))
        valor = Busca(QStringLiteral("Razon_Social"), QStringLiteral("vt_proveedores"));
    else if (EsTag(tag, "V_TA_RUBROS") || EsTag(tag, "V_ta_tipoarticulo"))
        valor = Busca(QStringLiteral("DESCRIPCION"), tag);
    else if (EsTag(tag, "V_TA_Cpra_Vta"))
        valor = BuscaTabla(tag, QStringLiteral(" WHERE (HABILITADOPARA = 'V' OR HABILITADOPARA IS NULL)"));
    else if (EsTag(tag, "V_MA_PRECIOSCAB")) {
        const QString tipo = EsVentas ? QStringLiteral("WHERE (TIPOLISTA = 'V') ")
                             : EsCompras ? QStringLiteral("WHERE (TIPOLISTA = 'C') ")
                                         : QString();
        valor = Busca(QStringLiteral("IDLISTA"),
                      QStringLiteral("SELECT NOMBRE,IDLISTA FROM V_MA_PRECIOSCAB ") + tipo + QStringLiteral("ORDER BY NOMBRE"));
    } else if (!tag.isEmpty())
        valor = BuscaTabla(tag, QString());
    if (valor.isEmpty())
        return;
    if (esBorrador)
        ObtieneArt(MSFlexGrid2, true);
    control->setText(valor);
    if (control == txtEdit2) {
        txtEdit2->show();
        txtEdit2->setFocus();
        txtEdit2_KeyDown(13, 0);
        return;
    }
    txtFields_KeyDown(control, 13, 0);
    ObtieneArt(MSFlexGrid2, false);
}

void FrmConsArticulos::ObtieneArt(vb::MSFlexGrid *grilla, bool Obtiene)
{
    if (Obtiene) {
        articulosRecordados_.clear();
        for (int r = 1; r < grilla->Rows(); ++r)
            if (!grilla->TextMatrix(r, colCodigo).trimmed().isEmpty())
                articulosRecordados_.emplace_back(grilla->TextMatrix(r, colCodigo), grilla->TextMatrix(r, colCantidad));
        return;
    }
    const auto recordados = std::move(articulosRecordados_);
    articulosRecordados_.clear();
    for (const auto &[codigo, cantidad] : recordados) {
        const int filas = grilla->Rows();
        Insertar(codigo, false);
        // Added: the new line is the one before the spare last row.
        if (grilla->Rows() > filas)
            grilla->SetTextMatrix(grilla->Rows() - 2, colCantidad, cantidad);
    }
}

void FrmConsArticulos::Validar()
{
    for (int i : {7, 3, 8}) {
        CampoActivo = txtFields[i];
        CampoValida(txtFields[i]);
    }
}
