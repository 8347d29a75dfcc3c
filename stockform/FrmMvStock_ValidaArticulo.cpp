// Field validation of a detail line: the article code (with the completion
// of the line from the article master), the line's warehouse and its unit
// with the unit equivalence and the package quantity.
#include "stockform/FrmMvStock_Valida.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "stock/FrmPideEquivalencia.h"
#include "stock/Stock.h"
#include "stock/Stock_CodigoArticulo.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/FigureText.h"
#include "vb/VbControls.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QCheckBox>
#include <QLabel>

using namespace mvstock;

namespace {

QString Valor(ado::Recordset &rs, const QString &campo)
{
    return F().ValorCampo(rs.Value(campo));
}

// A flag of the master as the line keeps it: "-1" when the value is there
// and true, "0" when it is Null, empty or false.
QString Bandera(ado::Recordset &rs, const QString &campo)
{
    const QVariant v = rs.Value(campo);
    if (v.isNull())
        return QStringLiteral("0");
    bool verdadero;
    if (v.typeId() == QMetaType::QString)
        verdadero = ModGlobal::TextoABooleano(v.toString(), false);
    else
        verdadero = v.toDouble() != 0;
    return verdadero ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

// ---- Article code ----------------------------------------------------------

void FrmMvStock::CasoArticulo(Caso &c)
{
    struct Estado {
        bool vacio = false;       // empty value: only the last two closing steps
        bool sinArticulo = false; // creation on the fly cancelled: closing steps only
        QString codigo;
        std::shared_ptr<ado::Recordset> rs;
        QString unidadBase;
        double cantidad = 0;
        vb::Currency importe;
        QString lote;
        // The line's unit cells, kept when its own article is confirmed again.
        std::vector<std::pair<int, QString>> propias;
    };
    auto e = std::make_shared<Estado>();
    const auto G = [this] { return MSFlexGrid2; };
    const auto celda = [this](int columna) { return MSFlexGrid2->TextMatrix(MSFlexGrid2->Row(), columna); };
    const auto escribe = [this](int columna, const QString &t) {
        MSFlexGrid2->SetTextMatrix(MSFlexGrid2->Row(), columna, t);
    };
    const auto enCierre = [e] { return !e->vacio; };

    c.Pasos.push_back([&, e, G] {
        if (!c.Valor.isEmpty())
            return;
        ModGlobal::LimpiaFilaGrilla(G(), G()->Row(), 1);
        e->vacio = true;
    });
    c.Pasos.push_back([&, e, G] {
        if (e->vacio)
            return;
        e->codigo = c.Valor;
        for (int vuelta = 0;; ++vuelta) {
            bool lector = ChkCodigoBarra->checkState() != Qt::Unchecked;
            QString descripcion;
            if (BuscaArticulo(e->codigo, e->rs, lector, descripcion, e->unidadBase, e->cantidad, e->importe,
                              e->lote))
                return;
            // A refused code leaves the line as it was: the operator corrects
            // the code or abandons it.
            if (!(ModGlobal::CfgSi(QStringLiteral("ArticulosPermitealtaAutomatica")) &&
                  Igual(c.TC, QStringLiteral("SI"))) ||
                !AltaArticulo)
                Falla(c, QStringLiteral("El Código Informado no es Correcto"));
            ModGlobal::LimpiaFilaGrilla(G(), G()->Row(), 1);
            bool aceptado = false;
            const QString nuevo = AltaArticulo(e->codigo, aceptado);
            // The item window may have added or changed articles.
            OlvidaArticulos();
            if (!aceptado || vb::Trim(nuevo).isEmpty() || vuelta > 8) {
                // Closed without creating: the line keeps only its code.
                e->sinArticulo = true;
                return;
            }
            e->codigo = nuevo;
        }
    });
    // A suspended article is refused before it reaches the line, which keeps
    // what it held.
    c.Pasos.push_back([&, e] {
        if (e->vacio || e->sinArticulo)
            return;
        const QVariant suspendido = e->rs->Value(QStringLiteral("suspendido"));
        if (!suspendido.isNull() && !suspendido.toString().isEmpty() && suspendido.toDouble() != 0)
            Falla(c, QStringLiteral("El Artículo fue dado de baja o esta suspendido!!!"));
    });
    c.Pasos.push_back([&, e, escribe, celda] {
        if (e->vacio || e->sinArticulo)
            return;
        const QString nuevo = vb::Trim(Valor(*e->rs, QStringLiteral("IdArticulo")));
        const QString anterior = vb::Trim(celda(col::Articulo));
        // The same article confirmed again, the code carrying nothing (the
        // editor opened on the code and left by Enter, or by the save): the
        // unit the operator gave the line stays, or 1 box would be stored
        // as 1 unit.
        if (ConfirmadaComoEsta(MSFlexGrid2->Row(), col::Articulo, nuevo) && !vb::Trim(celda(col::Unidad)).isEmpty() &&
            e->cantidad == 0 && e->importe == vb::Currency() && vb::Trim(e->lote).isEmpty())
            for (int columna : {int(col::Unidad), int(col::Coeficiente), int(col::Operador), int(col::UnidadEquiv),
                                int(col::CantidadEquiv), int(col::CantidadBase), int(col::Costo),
                                int(col::CostoBase)})
                e->propias.emplace_back(columna, celda(columna));
        // Another article on the line: what the old one put there (its lots,
        // serial numbers or sizes, position, unit and equivalence, reference
        // quantities) is not the new one's and would be posted under it.
        if (!anterior.isEmpty() && !Igual(anterior, nuevo))
            for (int columna : {int(col::Unidad), 4, int(col::Coeficiente), int(col::UnidadEquiv),
                                int(col::CantidadEquiv), int(col::PideSerie), int(col::PideLote), int(col::Lotes),
                                int(col::Series), int(col::Operador), int(col::UnidadBase), 38, 39,
                                int(col::PideTalle), 64, int(col::CantBL), 66, int(col::UnidadBaseCopia),
                                int(col::CantidadBase), 89})
                escribe(columna, QString());
        escribe(col::Articulo, nuevo);
        // An import has just put this code into the box: setting it again
        // would only lay the same text out once more.
        if (!lImportando || c.Texto->text() != e->codigo)
            c.Texto->setText(e->codigo);
    });
    c.Pasos.push_back([&, e, celda] {
        if (e->vacio || e->sinArticulo)
            return;
        MostrarImagen(vb::Trim(celda(col::Articulo)));
    });
    c.Pasos.push_back([&, e, escribe] {
        if (e->vacio || e->sinArticulo)
            return;
        if (e->cantidad != 0)
            EspecialPDV(e->cantidad);
        if (e->importe != vb::Currency())
            escribe(col::Importe, ModGlobal::FmtMoneda(vb::CStr(e->importe), -1, false));
        if (!vb::Trim(e->lote).isEmpty()) {
            escribe(col::Lotes, QStringLiteral("|") + e->lote + vb::Chr(255) + QStringLiteral("|"));
            escribe(col::Series, QStringLiteral("|1|"));
        }
    });
    c.Pasos.push_back([&, e] {
        if (e->vacio || e->sinArticulo || lGrabando)
            return;
        CompletaLinea(c, *e->rs, e->unidadBase, e->propias);
    });

    // Closing steps: the stock of the line and what is shown of it.
    c.Pasos.push_back([&, e, celda, escribe, enCierre] {
        if (!enCierre())
            return;
        const double stock = StockDeLinea(vb::Trim(celda(col::Deposito)), e->codigo, vb::Trim(celda(col::Unidad)));
        escribe(col::Stock, TextoStock(stock));
    });
    c.Pasos.push_back([&, e, celda, escribe, enCierre] {
        if (enCierre() && EsSi(celda(col::PideEquivalencia)))
            escribe(col::StockBultos,
                    QString::number(Stock::ObtieneStockBultos(e->codigo, celda(col::Deposito))));
    });
    c.Pasos.push_back([&, enCierre] {
        if (enCierre())
            MuestraInfoStock();
    });
    c.Pasos.push_back([&] {
        if (Igual(MostrarStockEnConsultas, QStringLiteral("SI")))
            ObtieneMinimoMaximo(MSFlexGrid2, false);
    });
    c.Pasos.push_back([&] { MuestraMarca(); });
}

void FrmMvStock::CompletaLinea(Caso &c, ado::Recordset &rs, const QString &UnidadBase,
                               const std::vector<std::pair<int, QString>> &Propias)
{
    const int r = MSFlexGrid2->Row();
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const auto celda = [&](int columna) { return g.TextMatrix(r, columna); };
    const auto escribe = [&](int columna, const QString &t) { g.SetTextMatrix(r, columna, t); };

    escribe(col::Descripcion, vb::Trim(Valor(rs, QStringLiteral("Descripcion"))));
    escribe(col::Presentacion, vb::Trim(Valor(rs, QStringLiteral("Presentacion"))));
    escribe(col::Marca, DescripcionTipoArticulo(Valor(rs, QStringLiteral("idTipo"))));
    escribe(col::CodProveedor, Valor(rs, QStringLiteral("codigoArtProveedor")));
    if (lTipoArtEnDescripcion)
        escribe(col::Descripcion, vb::Trim(vb::Trim(Valor(rs, QStringLiteral("Descripcion"))) + QStringLiteral(" (") +
                                           vb::Trim(celda(col::Marca)) + QStringLiteral(") ") +
                                           vb::Trim(celda(col::Presentacion))));
    escribe(col::PideEquivalencia, Bandera(rs, QStringLiteral("PIDEEQUIVALENCIA")));
    if (vb::Trim(UnidadBase).isEmpty()) {
        escribe(col::UnidadBase, Valor(rs, QStringLiteral("IdUnidad")));
    } else {
        escribe(col::UnidadBase, UnidadBase);
        escribe(col::UnidadBaseCopia, UnidadBase);
    }
    // The article's cost is per its own unit; the line's unit's is reckoned
    // from it (PasoEquivalencia).
    escribe(col::Costo, vb::Trim(Valor(rs, QStringLiteral("Costo"))));
    escribe(col::CostoBase, QString::number(F().TextoAMoneda(celda(col::Costo)).toDouble(), 'g', 17));
    escribe(col::Unidad, rs.Value(QStringLiteral("UD_STOCK")).isNull() ? vb::Trim(Valor(rs, QStringLiteral("IdUnidad")))
                                                                      : vb::Trim(Valor(rs, QStringLiteral("UD_STOCK"))));
    escribe(col::Impuestos, Valor(rs, QStringLiteral("Impuestos")));
    escribe(col::Exento, Bandera(rs, QStringLiteral("Exento")));
    escribe(col::PideSerie, Bandera(rs, QStringLiteral("UsaSerie")));
    escribe(col::PideLote, Bandera(rs, QStringLiteral("UsaLote")));
    if (ModGlobal::gAsignaLoteIng) {
        escribe(col::PideLote, QStringLiteral("-1"));
        // "-0": no lot is asked even under automatic lots.
        if (Bandera(rs, QStringLiteral("NO_CONTROLA_STOCK")) == QLatin1String("-1"))
            escribe(col::PideLote, QStringLiteral("-0"));
    }
    escribe(col::Perecedero, Bandera(rs, QStringLiteral("Perecedero")));
    if (EsSi(celda(col::Perecedero))) {
        escribe(col::DiasVida, Valor(rs, QStringLiteral("Largo")));
        if (F().TextoAMoneda(celda(col::DiasVida)) == vb::Currency())
            escribe(col::DiasVida, QStringLiteral("2"));
    }
    escribe(col::PideTalle, Bandera(rs, QStringLiteral("UsaTalle")));
    escribe(col::InsumosPorPorcentaje, Bandera(rs, QStringLiteral("InsumosPorPorcentaje")));
    escribe(col::CodProveedorCopia, Valor(rs, QStringLiteral("codigoArtProveedor")));
    if (vb::Trim(celda(col::Cantidad)).isEmpty())
        escribe(col::Cantidad, QStringLiteral("1"));
    escribe(col::CantidadBase, celda(col::Cantidad));

    if (Propias.empty())
        PasoEquivalencia(c);
    for (const auto &[columna, texto] : Propias)
        escribe(columna, texto);

    const QString depositoCabecera = Campo(QStringLiteral("IdDeposito"))->text();
    if (pEsTransferencia || vb::Trim(celda(col::Deposito)).isEmpty())
        escribe(col::Deposito, depositoCabecera);
    escribe(col::Maximo, vb::FigureText(F().TextoADoble(Valor(rs, QStringLiteral("PuntoMaximo")))));
    escribe(col::Minimo, vb::FigureText(F().TextoADoble(Valor(rs, QStringLiteral("PuntoPedido")))));
    escribe(col::DepositoCopia, celda(col::Deposito));
}

void FrmMvStock::CasoDepositoArt(Caso &c)
{
    c.Pasos.push_back([&] {
        if (!gBaseDatos().ExisteEnTabla(QStringLiteral("V_TA_Deposito"), c.Valor, QStringLiteral("IdDeposito")))
            Falla(c, QStringLiteral("El Deposito Informado es Inexistente"));
        const int r = MSFlexGrid2->Row();
        const double stock = Stock::ControlStock(c.Valor, MSFlexGrid2->TextMatrix(r, col::Articulo),
                                                 vb::Trim(MSFlexGrid2->TextMatrix(r, col::Unidad)));
        MSFlexGrid2->SetTextMatrix(r, col::Stock, TextoStock(stock));
    });
}

// ---- Unit ------------------------------------------------------------------

void FrmMvStock::CasoUnidad(Caso &c)
{
    // The unit the line holds confirmed as it stands (Enter on its cell, or
    // the same unit typed over) types nothing: the line keeps its factor,
    // base figure and cost, a called-up line those it was stored with,
    // whatever box size the article has today.
    auto comoEsta = std::make_shared<bool>(false);
    c.Pasos.push_back([&, comoEsta] {
        *comoEsta = ConfirmadaComoEsta(MSFlexGrid2->Row(), col::Unidad, c.Valor);
        if (!*comoEsta &&
            !gBaseDatos().ExisteEnTabla(QStringLiteral("V_TA_UNIDAD"), c.Valor, QStringLiteral("IDUNIDAD")))
            Falla(c, QStringLiteral("La Unidad informada no existe!!!"));
    });
    // Another unit changes the line: its cost per the article's unit is
    // noted (a called-up line's, the article's today) before the new unit
    // replaces the old one.
    c.Pasos.push_back([&, comoEsta] {
        if (*comoEsta)
            return;
        Stock::NotaCostoPorUnidadBase(*MSFlexGrid2, MSFlexGrid2->Row());
        MSFlexGrid2->SetTextMatrix(MSFlexGrid2->Row(), col::Unidad, c.Valor);
    });
    c.Pasos.push_back([&, comoEsta] {
        if (!*comoEsta)
            PasoEquivalencia(c);
    });
    c.Pasos.push_back([&, comoEsta] {
        if (!*comoEsta)
            LotesDeLaUnidad(c);
    });
    // The stock figure is in the line's unit: read again in the new one, so
    // the footer never shows one unit's figure under another's name.
    c.Pasos.push_back([&] {
        if (lGrabando)
            return;
        LeeStockDeFila(MSFlexGrid2->Row());
        MuestraInfoStock();
    });
    // The unit and the lots it asked for are the line's accepted state now.
    c.Pasos.push_back([&] {
        if (!lGrabando)
            RecuerdaLinea(MSFlexGrid2->Row());
        MuestraMarca();
    });
}

// A unit changed after the line's lots or serial numbers were taken: their
// quantities were taken in the old unit, so they are asked for again in the
// new one, as a changed quantity asks for them. An exit's lots are proposed
// afresh (a size line keeps its sizes to start from); a dialog left with
// Cancelar puts the line back as it was before the change.
void FrmMvStock::LotesDeLaUnidad(Caso &c)
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const int r = g.Row();
    const auto celda = [&](int columna) { return g.TextMatrix(r, columna); };
    const auto vacia = [](QString lista) {
        return lista.remove(QLatin1Char('|')).remove(QChar(0xFF)).trimmed().isEmpty();
    };
    if (lGrabando || Igual(c.TC, QStringLiteral("DVPE")) || (vacia(celda(col::Lotes)) && vacia(celda(col::Series))))
        return;
    // The unit of the line's last accepted state; a unit set by the
    // program, not typed into its cell, asks nothing.
    if (filaEditor_ != r || colEditor_ != col::Unidad)
        return;
    const QString antes = filaAntesDelCambio_ == r && lineaAntesDelCambio_.size() > col::Unidad
                              ? lineaAntesDelCambio_[col::Unidad]
                              : textoAntesDelEditor_;
    if (Igual(antes, c.Valor))
        return;
    double q = LeeCantidad(celda(col::Cantidad));
    if (q == 0)
        return;
    const QString pideLote = vb::Trim(celda(col::PideLote));
    const bool lote = pideLote == QLatin1String("-1") || (pideLote == QLatin1String("0") && ModGlobal::gAsignaLoteIng);
    const bool serie = EsSi(celda(col::PideSerie)), perecedero = EsSi(celda(col::Perecedero)),
               talle = EsSi(celda(col::PideTalle));
    if (c.Signo == -1) {
        if (!(lote || serie || perecedero || talle))
            return;
        TomaLotesDeSalida(c, q, lote || perecedero || talle, serie, talle, talle ? celda(col::Lotes) : QString(),
                          talle ? celda(col::Series) : QString());
        return;
    }
    if (!serie)
        return;
    QString series, lotes;
    if (!oCmnCptes->PideSerieLote(celda(col::Articulo), q, celda(col::Series), celda(col::Lotes), series, lotes, serie,
                                  lote || perecedero, talle))
        DialogoCancelado(c);
    g.SetTextMatrix(r, col::Series, series);
}

void FrmMvStock::PasoEquivalencia(Caso &c)
{
    const int r = MSFlexGrid2->Row();
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const QString articulo = vb::Trim(g.TextMatrix(r, col::Articulo));
    QString unidadBase = UnidadDelArticulo(articulo).trimmed();
    if (unidadBase.isEmpty())
        Falla(c, QStringLiteral("El Articulo Informado no Tiene Informada una Unidad Base"));
    // A called-up line held in the article's own unit comes without its
    // base unit; a unit typed on it is reckoned against the article's, or
    // its lots would be asked and posted as if a box were a unit.
    if (vb::Trim(g.TextMatrix(r, col::UnidadBase)).isEmpty())
        g.SetTextMatrix(r, col::UnidadBase, unidadBase);
    QString operador;
    const QString unidad = vb::Trim(g.TextMatrix(r, col::Unidad));
    // The cost and factor are those of the unit the line ends with, however
    // often or in whatever order its cells were confirmed: the article's own
    // unit takes back a factor of 1 that another unit left, and the cost is
    // reckoned from the one per base unit, never from what the cell holds.
    if (Igual(unidad, unidadBase)) {
        const QString factor = vb::Trim(g.TextMatrix(r, col::Coeficiente));
        if (!factor.isEmpty() && stocktexto::CantidadOCero(factor) != 1) {
            g.SetTextMatrix(r, col::Coeficiente, vb::FigureText(1.0));
            g.SetTextMatrix(r, col::Operador, QStringLiteral("*"));
        }
        Stock::CostoEnUnidadDeLinea(g, r);
        return;
    }
    double coeficiente = 0;
    bool sinUnidad = false;
    if (Stock::IdArticuloTieneEquivalencias(articulo, unidad, operador, unidadBase, coeficiente, sinUnidad)) {
        g.SetTextMatrix(r, col::Coeficiente, vb::FigureText(coeficiente));
        g.SetTextMatrix(r, col::Operador, operador);
        Stock::CostoEnUnidadDeLinea(g, r);
        return;
    }
    g.SetTextMatrix(r, col::Coeficiente, QStringLiteral("0.00"));
    g.SetTextMatrix(r, col::Operador, QStringLiteral("*"));
    Falla(c, QStringLiteral("La Unidad Informada no Tiene Equivalencias con la unidad Base"));
}

void FrmMvStock::ObtieneEquivalencia()
{
    const int r = MSFlexGrid2->Row();
    vb::MSFlexGrid &g = *MSFlexGrid2;
    if (g.TextMatrix(r, col::PideEquivalencia) != QLatin1String("-1"))
        return;
    const QString bulto = ModGlobal::gUnidadBL;
    auto dialogo = std::make_unique<FrmPideEquivalencia>(this);
    dialogo->lblArticulo->setText(g.TextMatrix(r, col::Articulo) + QStringLiteral(" - ") +
                                  g.TextMatrix(r, col::Descripcion));
    dialogo->txtUD->setText(bulto);
    if (Igual(g.TextMatrix(r, col::Unidad), bulto)) {
        g.SetTextMatrix(r, col::CantBL, g.TextMatrix(r, col::Cantidad));
    } else {
        const QString articulo = F().FormatoSQL(g.TextMatrix(r, col::Articulo), 25);
        const QString unidad = F().FormatoSQL(g.TextMatrix(r, col::Unidad), 4);
        const QString paquete = F().FormatoSQL(bulto, 4);
        const auto lee = [&](const QString &desde, const QString &hacia) {
            return gBaseDatos()
                .DatosTabla(QStringLiteral("s_ta_equiv"), articulo, QStringLiteral("Coeficiente"),
                            QStringLiteral("idarticulo"), 8,
                            QStringLiteral(" idarticulo = '") + articulo + QStringLiteral("' and idunidad = '") + desde +
                                QStringLiteral("' and idunidad_equiv= '") + hacia + QStringLiteral("'"),
                            true, false)
                .toString();
        };
        QString texto = lee(unidad, paquete);
        bool inversa = false;
        if (texto.isEmpty()) {
            texto = lee(paquete, unidad);
            inversa = !texto.isEmpty();
        }
        double coeficiente = vb::Round(F().TextoAMoneda(texto).toDouble(), 0);
        if (coeficiente == 0) {
            coeficiente = 1;
            inversa = false;
        }
        const double cantidad = F().TextoAMoneda(g.TextMatrix(r, col::Cantidad)).toDouble();
        dialogo->txtEquiv->setText(vb::FigureText(inversa ? cantidad / coeficiente : cantidad * coeficiente));
        ui::ShowModal(dialogo.get());
        g.SetTextMatrix(r, col::CantBL, dialogo->Equiv);
    }
    g.SetTextMatrix(r, col::UnidadEquiv, g.TextMatrix(r, col::Unidad));
    g.SetTextMatrix(r, col::CantidadEquiv, g.TextMatrix(r, col::Cantidad));
}

void FrmMvStock::EspecialPDV(double &CantidadEsp)
{
    if (CantidadEsp != 0)
        MSFlexGrid2->SetTextMatrix(MSFlexGrid2->Row(), col::Cantidad, vb::FigureText(CantidadEsp));
}
