// Field validation of a line's quantity: the check of the value and the
// traceability data it collects (family variants, lots and serial numbers,
// expiry dates, dispatch, sizes), the stock of an exit, the limit of a
// returned consumption part and the package quantity; and the routines that
// keep the lines of one product family together.
#include "stockform/FrmMvStock_Valida.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "queries/FrmDespacho.h"
#include "stock/ModGlobal_Despachos.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock.h"
#include "stock/Stock_Cifras.h"
#include "stock/Stock_Colecta.h"
#include "stock/Stock_Concordancia.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "traceability/FrmSexoTalleColor.h"
#include "traceability/FrmTalle.h"
#include "vb/FigureText.h"
#include "vb/VbControls.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <cmath>

using namespace mvstock;

namespace mvstock {

double LeeCantidad(const QString &texto)
{
    return stocktexto::LeeCantidad(texto);
}

QString CantidadFueraDeRango(double cantidad, const QString &que)
{
    if (std::fabs(cantidad) <= kCantidadMaxima)
        return QString();
    return que + QStringLiteral(" supera la máxima que se puede registrar (") +
           QLocale(QLocale::Spanish, QLocale::Argentina).toString(qlonglong(kCantidadMaxima)) + QStringLiteral(")");
}

bool Verdadero(const QVariant &valor)
{
    if (valor.isNull())
        return false;
    if (valor.typeId() == QMetaType::QString)
        return ModGlobal::TextoABooleano(valor.toString(), false);
    return valor.toDouble() != 0;
}

} // namespace mvstock

namespace {

// A family variant code: base, size, colour and sex joined by "|".
bool EsVariante(const QString &codigo, QString *base = nullptr)
{
    const QStringList partes = vb::Trim(codigo).split(QLatin1Char('|'));
    if (partes.size() != 4)
        return false;
    if (base)
        *base = partes[0];
    return true;
}

// The rows holding a variant of the same family as row `fila` (itself
// included); none when that row holds no variant. Another article whose code
// merely begins with the same characters is not of the family.
std::vector<int> FilasDeLaFamilia(const vb::MSFlexGrid &g, int fila)
{
    std::vector<int> filas;
    QString base;
    if (!EsVariante(g.TextMatrix(fila, col::Articulo), &base))
        return filas;
    for (int i = 1; i < g.Rows(); ++i) {
        QString otra;
        if (EsVariante(g.TextMatrix(i, col::Articulo), &otra) && Igual(otra, base))
            filas.push_back(i);
    }
    return filas;
}

// A text meant literally inside a LIKE pattern.
QString LiteralLike(const QString &texto)
{
    QString t = dbtext::DoblaComillas(texto);
    t.replace(QLatin1Char('['), QStringLiteral("[[]"));
    t.replace(QLatin1Char('%'), QStringLiteral("[%]"));
    t.replace(QLatin1Char('_'), QStringLiteral("[_]"));
    return t;
}

// yyyymmdd shown as dd/mm/yyyy.
QString FechaDeLote(const QString &lote)
{
    const QString t = vb::Trim(lote);
    if (t.isEmpty())
        return lote;
    return vb::Right(t, 2) + QStringLiteral("/") + vb::Mid(t, 5, 2) + QStringLiteral("/") + vb::Left(t, 4);
}

// A quantity retyped takes today's figures, as a new line does: a line in
// another unit than the article's today's coefficient, and every line the
// article's cost today by that factor. A called-up line kept the factor
// and cost it was posted with only while it stays as it was.
void CoeficienteDeHoy(vb::MSFlexGrid &g, int r)
{
    const QString articulo = vb::Trim(g.TextMatrix(r, col::Articulo)), unidad = vb::Trim(g.TextMatrix(r, col::Unidad));
    if (articulo.isEmpty())
        return;
    Stock::NotaCostoPorUnidadBase(g, r);
    QString base = vb::Trim(Stock::ObtieneUnidadArticulo(articulo)), operador;
    double coeficiente = 0;
    bool sinUnidad = false;
    if (!unidad.isEmpty() && !base.isEmpty() && !Igual(unidad, base) &&
        Stock::IdArticuloTieneEquivalencias(articulo, unidad, operador, base, coeficiente, sinUnidad) &&
        coeficiente > 0) {
        g.SetTextMatrix(r, col::Coeficiente, vb::FigureText(coeficiente));
        g.SetTextMatrix(r, col::Operador, operador);
    }
    Stock::CostoEnUnidadDeLinea(g, r);
}

} // namespace

void FrmMvStock::CasoCantidad(Caso &c)
{
    struct Estado {
        bool lote = false, serie = false, perecedero = false, talle = false;
        QString textoLote;
        double qOrigen = 0;
    };
    auto e = std::make_shared<Estado>();
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const auto celda = [&g](int columna) { return g.TextMatrix(g.Row(), columna); };
    const auto escribe = [&g](int columna, const QString &t) { g.SetTextMatrix(g.Row(), columna, t); };

    // A quantity that is no number is refused where it is typed: left in
    // the line, it would stop the totals and the save.
    c.Pasos.push_back([&] {
        if (!stocktexto::EsCantidad(c.Valor))
            Falla(c, QStringLiteral("La cantidad debe ser un dato numerico"));
    });
    c.Pasos.push_back([&] {
        // The typed decimal separator is read as such, so "-0,5" is negative.
        QString t = c.Valor;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        if (vb::Val(t) < 0 && !Igual(c.TC, QStringLiteral("SI")) && !Igual(c.TC, QStringLiteral("AJP")))
            Falla(c, QStringLiteral("La cantidad debe ser mayor a cero"));
        const QString fuera = CantidadFueraDeRango(vb::Val(t));
        if (!fuera.isEmpty())
            Falla(c, fuera);
    });
    // A figure is stored to four decimals: rounded once here, before any
    // figure is derived from it, the base quantity, the equivalent and the
    // lots all come from what is stored.
    c.Pasos.push_back([&] {
        const double q = LeeCantidad(c.Valor), enCuatro = vb::Currency::FromDouble(q).toDouble();
        if (enCuatro == q)
            return;
        c.Valor = vb::FigureText(enCuatro);
        if (c.Texto)
            c.Texto->setText(c.Valor);
    });
    c.Pasos.push_back([&] {
        if (!lGrabando && !ConfirmadaComoEsta(MSFlexGrid2->Row(), col::Cantidad, c.Valor))
            CoeficienteDeHoy(*MSFlexGrid2, MSFlexGrid2->Row());
    });
    c.Pasos.push_back([&, e, celda] {
        const QString pideLote = vb::Trim(celda(col::PideLote));
        e->lote = pideLote == QLatin1String("-1") || (pideLote == QLatin1String("0") && ModGlobal::gAsignaLoteIng);
        e->serie = EsSi(celda(col::PideSerie));
        e->perecedero = EsSi(celda(col::Perecedero));
        e->talle = EsSi(celda(col::PideTalle));
    });
    c.Pasos.push_back([&, celda, escribe] {
        // The figure being confirmed, taken before the size dialog: moving
        // back to the line clears an editor that is not on the screen (a
        // loader's), and a line whose sizes were not given keeps its figure.
        const QString tecleado = c.Texto->text();
        if (!verificaTalle(celda(col::Articulo))) {
            escribe(col::Cantidad, tecleado);
            c.Texto->setText(tecleado);
            c.Valor = vb::Trim(celda(col::Cantidad));
        }
    });
    c.Pasos.push_back([&, e, celda, escribe] {
        if (Igual(c.TC, QStringLiteral("DVPE")) ||
            !(e->lote || e->serie || (e->perecedero && c.Signo == 1) || e->talle))
            return;
        if (c.Signo == -1) {
            if (!lControlSalida)
                VerificaTalleColorLoteSalida();
            double q = LeeCantidad(c.Valor);
            TomaLotesDeSalida(c, q, e->lote || e->perecedero || e->talle, e->serie, e->talle, celda(col::Lotes),
                              celda(col::Series));
            c.Texto->setText(vb::FigureText(q));
            c.Valor = c.Texto->text();
            return;
        }
        if (e->serie) {
            const double q = LeeCantidad(c.Valor);
            QString series, lotes;
            if (!oCmnCptes->PideSerieLote(celda(col::Articulo), q, celda(col::Series), celda(col::Lotes), series,
                                          lotes, e->serie, e->lote || e->perecedero, e->talle))
                DialogoCancelado(c);
            escribe(col::Series, series);
        }
        if (e->perecedero) {
            if (vb::Val(celda(col::DiasVida)) > 0 && vb::Trim(celda(col::Lotes)).isEmpty()) {
                const QDateTime fecha = vb::CDate(Campo(QStringLiteral("fecha"))->text());
                escribe(col::Lotes, vb::Format(fecha.addDays(qint64(vb::Val(celda(col::DiasVida)))),
                                               QStringLiteral("yyyymmdd")));
            }
            FrmDespacho dialogo(this);
            dialogo.Aduana = QStringLiteral("PERECEDERO");
            dialogo.Despacho = vb::Trim(celda(col::Lotes)).isEmpty() ? celda(col::Lotes) : FechaDeLote(celda(col::Lotes));
            dialogo.TxtFields[1]->setText(dialogo.Despacho);
            if (vb::Trim(dialogo.Despacho).isEmpty() || MnuPedirVtoPerecederos->isChecked())
                ui::ShowModal(&dialogo);
            if (!vb::IsDate(dialogo.Despacho))
                Falla(c, QStringLiteral("Fecha de Vencimiento incorrecta"));
            e->textoLote = vb::Format(vb::CDate(dialogo.Despacho), QStringLiteral("yyyymmdd"));
        }
        if (e->lote) {
            if (ModGlobal::gAsignaLoteIng) {
                DespachoGeneral.clear();
            } else {
                FrmDespacho dialogo(this);
                // The dialog shows the line's own dispatch; leaving it
                // without accepting keeps it.
                const QString loteLinea = celda(col::Lotes);
                QString plano = vb::Trim(loteLinea);
                if (plano.startsWith(QLatin1Char('|')) && plano.endsWith(QLatin1Char('|')) && plano.size() >= 2 &&
                    plano.count(QLatin1Char('|')) == 2)
                    plano = vb::Trim(plano.mid(1, plano.size() - 2));
                dialogo.Despacho = plano;
                dialogo.Origen = celda(LineaArticulo::Lote_Origen);
                dialogo.Aduana = celda(LineaArticulo::Lote_Aduana);
                // A count names what is on the shelf: a lot the system holds
                // has its dispatch already, only a new lot is asked for it.
                const bool conteo = Igual(c.TC, QStringLiteral("SI"));
                const QString articulo = vb::Trim(celda(col::Articulo));
                if (conteo)
                    dialogo.DespachoConocido = [articulo](const QString &lote, QString &origen, QString &aduana) {
                        return ModGlobal::DespachoDeLoteGuardado(articulo, lote, origen, aduana);
                    };
                QString origenGuardado, aduanaGuardada;
                if (conteo && ModGlobal::DespachoDeLoteGuardado(articulo, plano, origenGuardado, aduanaGuardada)) {
                    e->textoLote = loteLinea;
                    if (vb::Trim(celda(LineaArticulo::Lote_Origen)).isEmpty() &&
                        vb::Trim(celda(LineaArticulo::Lote_Aduana)).isEmpty()) {
                        escribe(LineaArticulo::Lote_Origen, origenGuardado);
                        escribe(LineaArticulo::Lote_Aduana, aduanaGuardada);
                    }
                } else if (ui::ShowModal(&dialogo) == QDialog::Accepted || plano.isEmpty()) {
                    e->textoLote = dialogo.Despacho;
                    // This line's origin and customs office: its own columns,
                    // which the posting reads for this line only.
                    escribe(LineaArticulo::Lote_Origen, dialogo.Origen);
                    escribe(LineaArticulo::Lote_Aduana, dialogo.Aduana);
                } else {
                    e->textoLote = loteLinea;
                }
                escribe(col::Lotes, e->textoLote);
                VerificaTalleColorLote();
            }
        }
        if (e->talle) {
            FrmTalle dialogo(this);
            dialogo.TalleColorSexo = celda(col::Lotes);
            dialogo.Cantidades = celda(col::Series);
            dialogo.CantidadPedida = LeeCantidad(c.Valor);
            dialogo.eIdArticulo = celda(col::Articulo);
            dialogo.ePermiteModificarCantidades = true;
            ui::ShowModal(&dialogo);
            escribe(col::Lotes, dialogo.TalleColorSexo);
            escribe(col::Series, dialogo.Cantidades);
            e->textoLote = dialogo.TalleColorSexo;
            c.Texto->setText(vb::FigureText(dialogo.CantidadPedida));
            escribe(col::Cantidad, vb::FigureText(dialogo.CantidadPedida));
            escribe(col::CantidadBase, celda(col::Cantidad));
        }
        if (!e->lote && !e->perecedero && !e->talle)
            e->textoLote.clear();
        escribe(col::Lotes, e->textoLote);
    });
    c.Pasos.push_back([&, e, celda] { e->qOrigen = LeeCantidad(celda(col::RestoPorAplicar)); });
    c.Pasos.push_back([&, celda, escribe] {
        if (c.Signo != -1)
            return;
        const double s = StockDeLinea(vb::Trim(celda(col::Deposito)), vb::Trim(celda(col::Articulo)),
                                      vb::Trim(celda(col::Unidad)));
        escribe(col::Stock, TextoStock(s));
        const double q = LeeCantidad(c.Valor);
        // An exit above the stock is only marked: the save checks it.
        MSFlexGrid2->SetCellBackColor(q != 0 && s < q ? vb::OleColor(0x0000FFFF)
                                                      : MSFlexGrid2->palette().color(QPalette::Base));
    });
    c.Pasos.push_back([&, e] {
        if (Igual(c.TC, QStringLiteral("DVPE")) && LeeCantidad(c.Valor) > e->qOrigen)
            Falla(c, QStringLiteral("No puede Superar la Cantidad Original  (") + vb::CStr(e->qOrigen) +
                         QStringLiteral(") del Parte de Egreso"));
    });
    c.Pasos.push_back([&, celda] {
        if (lGrabando)
            return;
        Stock::CalculaUnidadesReferencia(*MSFlexGrid2);
        if (celda(col::PideEquivalencia) == QLatin1String("-1"))
            ObtieneEquivalencia();
    });
    // A quantity retyped after its equivalent was confirmed: the equivalent
    // follows the new quantity (or, with no equivalence to take it there,
    // is confirmed no more), so the save never posts the old one.
    c.Pasos.push_back([&, celda, escribe] {
        if (vb::Trim(celda(col::CantidadEquiv)).isEmpty() ||
            !vb::IgualSinBlancos(ModGlobal::Cfg(QStringLiteral("ConfirmaUDEquiv")), "SI"))
            return;
        const QString articulo = vb::Trim(celda(col::Articulo)), unidad = vb::Trim(celda(col::Unidad));
        const QString unidadEquiv =
            vb::Trim(celda(col::UnidadEquiv)).isEmpty() ? unidad : vb::Trim(celda(col::UnidadEquiv));
        const double q = LeeCantidad(celda(col::Cantidad));
        // Confirmed in the line's base unit, the equivalent is what the
        // posting takes from the lots: it follows the quantity by the
        // line's own coefficient, the one the lots were just proposed by (a
        // called-up line retyped with its own figure keeps the one it was
        // posted with; a new figure took today's above): the pieces its
        // bundle figure names (0,1429 of 7 is 1, not 1,0003), else the
        // line's base figure while that one agrees.
        const QString base = vb::Trim(celda(col::UnidadBase));
        if (!base.isEmpty() && Igual(unidadEquiv, base) && !Igual(unidad, unidadEquiv) &&
            LeeCantidad(celda(col::Coeficiente)) > 0) {
            // A figure the save's check takes as agreeing stays as confirmed.
            const double factor = Stock::FactorDeLinea(*MSFlexGrid2, MSFlexGrid2->Row());
            const double confirmada = stocktexto::CantidadOCero(celda(col::CantidadEquiv));
            if (Stock::ConcuerdaConUnidadBase(q, confirmada, factor) ||
                stockconcordancia::EquivalenteConcuerda(articulo, unidad, q, unidadEquiv, confirmada))
                return;
            const double enBase = stocktexto::CantidadOCero(celda(col::CantidadBase));
            escribe(col::CantidadEquiv,
                    vb::FigureText(stockcifras::PiezasQueNombra(q, factor).value_or(
                        Stock::ConcuerdaConUnidadBase(q, enBase, factor) ? enBase : stocktexto::Cuatro(q * factor))));
            return;
        }
        if (stockconcordancia::EquivalenteConcuerda(articulo, unidad, q, unidadEquiv,
                                                    stocktexto::CantidadOCero(celda(col::CantidadEquiv))))
            return;
        const std::optional<double> equivalente = stockconcordancia::Equivalente(articulo, unidad, q, unidadEquiv);
        escribe(col::CantidadEquiv, equivalente ? vb::FigureText(*equivalente) : QString());
    });
    // The quantity and what its dialogs gave are the line's accepted state
    // now: a later change cancelled comes back to it.
    c.Pasos.push_back([&] {
        if (!lGrabando)
            RecuerdaLinea(MSFlexGrid2->Row());
        MuestraMarca();
    });
}

// The lots and serial numbers the exit line on the grid's current row takes
// for `q` in the line's unit, asked in their dialog from the entries
// `lotes` and `series` (none: the dialog proposes them). The line takes what
// the dialog gives (the quantity too, which the dialog may adjust, returned
// in `q`); a dialog left with Cancelar puts the line back as it was before
// the change and ends the case.
void FrmMvStock::TomaLotesDeSalida(Caso &c, double &q, bool lote, bool serie, bool talle, const QString &lotes,
                                   const QString &series)
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const int r = g.Row();
    const QString articulo = g.TextMatrix(r, col::Articulo);
    const bool usaLote = Verdadero(gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), vb::Trim(articulo),
                                                           QStringLiteral("UsaLote"), QStringLiteral("idarticulo"), 8,
                                                           QString(), true, false));
    QString nuevosLotes, nuevasSeries, enBase;
    QString deposito = g.TextMatrix(r, col::Deposito);
    // A called-up voucher's save replaces its stored rows: the lots they
    // took are the line's to take again.
    colecta::ComprobantePropio propio;
    if (lEsModificacion) {
        propio.Tc = TipoSeleccionado();
        propio.IdComprobante = vb::Trim(TextoCampo("SUCURSAL") + TextoCampo("NUMERO") + TextoCampo("LETRA"));
    }
    if (!oCmnCptes->PideSerieLote_Salidas(g, articulo, g.TextMatrix(r, col::Descripcion), q, lotes, series,
                                          nuevosLotes, nuevasSeries, lote, serie, talle, deposito, usaLote || serie,
                                          &enBase, &propio))
        DialogoCancelado(c);
    g.SetTextMatrix(r, col::Lotes, nuevosLotes);
    g.SetTextMatrix(r, col::Series, nuevasSeries);
    g.SetTextMatrix(r, LineaArticulo::AuxCantidadesUD, enBase);
    g.SetTextMatrix(r, col::Cantidad, vb::FigureText(q));
    g.SetTextMatrix(r, col::CantidadBase, g.TextMatrix(r, col::Cantidad));
}

// The operator cancelled the lot or serial dialog the change opened: the
// line goes back to what it held before the change (quantity, unit, lots),
// the editor shows the cell it edits as it is again, and nothing else of
// the change runs.
void FrmMvStock::DialogoCancelado(Caso &c)
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const int columna = c.Campo.compare(QLatin1String("IDUNIDAD"), Qt::CaseInsensitive) == 0 ? col::Unidad
                                                                                              : col::Cantidad;
    if (!RestituyeLinea(g.Row()) && filaEditor_ == g.Row() && colEditor_ == columna)
        g.SetTextMatrix(g.Row(), columna, textoAntesDelEditor_);
    c.Texto->setText(g.TextMatrix(g.Row(), columna));
    c.Valor = vb::Trim(c.Texto->text());
    MuestraMarca();
    throw FinCaso{};
}

// ---- Product families ------------------------------------------------------

bool FrmMvStock::verificaTalle(const QString &Articulo)
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const int filaLinea = g.Row();
    int fila = filaLinea;
    if (!PuedeTenerVariantes(Articulo))
        return false;
    ado::Recordset rs;
    // Only whether the family has variants: one column is read.
    gBaseDatos().AbrirRecordset(QStringLiteral("select idarticulo from v_ma_articulos where ltrim(idarticulo) like '") +
                                    LiteralLike(vb::Trim(Articulo)) + QStringLiteral("|%' and TalleDefault<>''"),
                                rs);
    if (rs.State() != ado::adStateOpen || rs.EOF_())
        return false;
    gBaseDatos().CierraRecordset(rs);

    auto dialogo = std::make_unique<FrmSexoTalleColor>(this);
    dialogo->pArticulo = Articulo;
    dialogo->DepositoBuscado = vb::Trim(Campo(QStringLiteral("IdDeposito"))->text());
    dialogo->pCantOriginal = LeeCantidad(txtEdit2->text());
    ui::ShowModal(dialogo.get());

    bool escritas = false;
    if (dialogo->pAceptar) {
        vb::MSFlexGrid &d = *dialogo->MSFlexGrid1;
        for (int j = 1; j < d.Rows(); ++j) {
            const QString cantidad = d.TextMatrix(j, 6);
            // Read without raising: a cell that is no number is no variant taken.
            double q = 0;
            vb::TrySilently([&] { q = LeeCantidad(cantidad); });
            if (q <= 0)
                continue;
            if (escritas) {
                // The next variant takes a row of its own: a line the operator
                // entered below is moved down, never written over.
                if (fila >= g.Rows())
                    g.SetRows(g.Rows() + 1);
                else if (!vb::Trim(g.TextMatrix(fila, col::Articulo)).isEmpty())
                    g.AddItem(QString(), fila);
            }
            if (g.Row() >= g.Rows() - 1)
                g.SetRows(g.Rows() + 1);
            g.SetTextMatrix(fila, col::Cantidad, cantidad);
            txtEdit2->setText(cantidad);
            g.SetTextMatrix(fila, col::Articulo, d.TextMatrix(j, 1));
            g.SetRowCol(fila, col::Articulo);
            if (!oCmnCptes)
                oCmnCptes = std::make_unique<ClsCmnCptes>();
            oCmnCptes->TextPropiedades(txtEdit2, col::Articulo);
            txtEdit2->setText(d.TextMatrix(j, 1));
            CampoValida(txtEdit2);
            g.SetTextMatrix(fila, col::Cantidad, cantidad);
            ++fila;
            escritas = true;
        }
    }
    dialogo.reset();
    if (g.Row() >= g.Rows() - 1)
        g.SetRows(g.Rows() + 1);
    // The steps that follow work on the last size written, or on the line
    // itself when none was: never on another line below it.
    g.SetRowCol(escritas ? fila - 1 : filaLinea, col::Cantidad);
    return escritas;
}

void FrmMvStock::VerificaTalleColorLote()
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const int fila = g.Row();
    const QString lote = vb::Trim(g.TextMatrix(fila, col::Lotes));
    const std::vector<int> familia = FilasDeLaFamilia(g, fila);
    if (familia.empty())
        return;
    for (int i : familia) {
        g.SetRowCol(i, col::Lotes);
        g.SetTextMatrix(i, col::Lotes, lote);
        g.SetTextMatrix(i, col::PideLote, QStringLiteral("-1"));
    }
    g.SetRow(fila);
}

void FrmMvStock::VerificaTalleColorLoteSalida()
{
    vb::MSFlexGrid &g = *MSFlexGrid2;
    const int fila = g.Row();
    const std::vector<int> familia = FilasDeLaFamilia(g, fila);
    if (familia.empty())
        return;
    for (int i : familia) {
        g.SetRowCol(i, col::Cantidad);
        if (!oCmnCptes)
            oCmnCptes = std::make_unique<ClsCmnCptes>();
        oCmnCptes->TextPropiedades(txtEdit2, col::Cantidad);
        txtEdit2->setText(g.TextMatrix(i, col::Cantidad));
        lControlSalida = true;
        CampoValida(txtEdit2);
        lControlSalida = false;
    }
    g.SetRow(fila);
}
