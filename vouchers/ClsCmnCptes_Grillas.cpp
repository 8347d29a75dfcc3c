// The voucher class: layout of the voucher grids and the floating editor's
// rules per column.
#include "vouchers/ClsCmnCptes.h"

#include "vouchers/LineasCpte.h"
#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Run.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QCoreApplication>
#include <algorithm>
#include <initializer_list>

namespace {

using vb::Igual;

// A setting that says yes: "SI" without regard to case, blanks count.
bool EsSi(const QString &valor) { return Igual(valor, "SI"); }

// Raises the VB error for an unset object. Being noreturn, it lets callers use the pointer right
// after their null test.
[[noreturn]] void ObjetoNoAsignado()
{
    throw vb::Error(vb::ErrObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

// A missing editor is an error here, not a case to skip. The task grid relies on this, while the
// article grid tests its editor itself and tolerates a null one.
void Oculta(QWidget *editor)
{
    if (!editor)
        ObjetoNoAsignado();
    editor->setVisible(false);
}

// First letter of every blank-separated word upper case, the rest lower.
QString PrimeraMayuscula(const QString &texto)
{
    QString r = texto;
    bool inicio = true;
    for (QChar &ch : r) {
        // The flag refers to the character before this one, and only a blank sets it. "CÓDIGO
        // interno" becomes "Código Interno", but "a-b" becomes "A-b".
        ch = inicio ? ch.toUpper() : ch.toLower();
        inicio = ch == QLatin1Char(' ');
    }
    return r;
}

// The grid seen through the layout's vocabulary: widths in twips, headers
// on row 0.
struct Columnas {
    vb::MSFlexGrid *g;
    int operator[](int c) const { return g->ColWidth(c); }
    void Ancho(int c, int twips) const { g->SetColWidth(c, twips); }
    // Adds to the width the column has now, so it must come after the call that sets the first
    // width. A negative amount gives room back to another column.
    void Suma(int c, int twips) const { g->SetColWidth(c, g->ColWidth(c) + twips); }
    // The index counts cells from the top left along the row, so a column number below the column
    // count lands on header row 0.
    void Titulo(int c, const QString &t) const { g->SetTextArray(c, t); }
    void Columna(int c, int twips, const QString &t) const
    {
        // Overwrites both width and header, so when a column is laid out twice the later call
        // wins. InicializaGrids depends on that in several places.
        Ancho(c, twips);
        Titulo(c, t);
    }
    // Hidden columns with their headers, in the order given.
    void Ocultas(std::initializer_list<std::pair<int, const char *>> cols) const
    {
        for (auto &[c, t] : cols)
            Columna(c, 0, QString::fromUtf8(t));
    }
    // Hidden columns with empty headers, from..to each.
    void Vacias(std::initializer_list<std::pair<int, int>> tramos) const
    {
        // Both ends of a stretch belong to it: {40, 41} empties two columns and {48, 48} just one.
        for (auto &[desde, hasta] : tramos)
            for (int c = desde; c <= hasta; ++c)
                Columna(c, 0, QString());
    }
};

bool EsProgramaMovimientosStock()
{
    return QCoreApplication::applicationName().compare(ClsCmnCptes::ProgramaMovimientosStock, Qt::CaseInsensitive) ==
           0;
}

// One row of the editor rules: the column's data field, lookup source and
// typing limit.
struct Regla {
    // Grid column the rule is for. The tables are searched by this value, not by position, so they
    // may have gaps.
    int columna;
    const char *campo;
    const char *tag;
    // Longest text in characters; 0 means the rule sets no limit.
    int largo;
};

constexpr Regla kTareas[] = {
    {0, "IdTarea", "v_ta_tareas", 4}, {1, "Descripcion", "", 0}, {2, "HorasEstimadas", "", 0},
    {3, "ValorHora", "", 0},          {4, "Total", "", 0},
};

// Columns without an entry, such as 18 and 19, leave the editor with no data field, limit or
// lookup tag.
constexpr Regla kArticulos[] = {
    {0, "IdArticulo", "v_ma_articulos", 35},
    {1, "Descripcion", "", 50},
    {2, "IdListaPrecioArticulo", "V_MA_PRECIOS", 4},
    {3, "Espesor", "", 0},
    {4, "Ancho", "", 0},
    {5, "IdUnidad", "V_TA_UNIDAD", 4},
    {6, "IdDepositoArt", "V_TA_DEPOSITO", 4},
    {7, "ImporteLista", "", 0},
    {8, "Cantidad", "", 0},
    {9, "Largo", "", 0},
    {10, "IdUnidadEquiv", "V_TA_UNIDAD", 4},
    {11, "CantidadEquiv", "", 0},
    {12, "ProcDtoArticuloRenglon", "", 0},
    {13, "PorcDtoArticulo", "", 0},
    {14, "Ud_Pr", "V_TA_UNIDAD", 4},
    {15, "Importe_Ud", "", 0},
    {16, "ArtImporte", "", 0},
    {17, "Total", "", 0},
    {20, "TotalFinal", "", 0},
    {35, "TasaIVA", "", 0},
    {42, "Impuestos", "", 0},
    {95, "ITC", "", 0},
    // Beyond the 117 columns of the layout; kept for grids of more columns.
    {119, "porcentaje_cantidad", "", 0},
};

constexpr Regla kOtrosConceptos[] = {
    {0, "OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200},
    {1, "OCImporteSinIva", "", 0},
    {2, "OCImporte", "", 0},
};

} // namespace

// Finds the voucher's system and the visibility flags first, then lays out each grid that was
// passed; a null grid is skipped. Widths are built up step by step, many from the current width of
// other columns, so the order of the calls is part of the layout. A hidden column is one of width
// 0: its cells still hold line data that other methods read.
void ClsCmnCptes::InicializaGrids(vb::MSFlexGrid *MSFlexGrid1, vb::MSFlexGrid *MSFlexGrid2,
                                  vb::MSFlexGrid *MSFlexGrid3, QWidget *txtEdit, QWidget *txtEdit2, QWidget *txtEdit3,
                                  QWidget *obj, const QString &TC, vb::MSFlexGrid *MSFlexGrid4)
{
    auto &fn = BriscaNet2::Funciones();
    // Widths are given in characters and measured as that many X's on `obj`, so the layout follows
    // its font. Zero is answered without measuring.
    const auto W = [&](int n) { return n == 0 ? 0 : vb::TextWidth(obj, QString(n, QLatin1Char('X'))); };
    const auto Cfg = [](const char *clave) { return ModGlobal::Cfg(QString::fromLatin1(clave)); };

    // System of the voucher type.
    QString sistema;
    {
        const QString sql = QStringLiteral("SELECT Sistema FROM V_TA_CPTE with(nolock) WHERE CODIGO = '") +
                            fn.FormatoSQL(vb::Trim(TC), 4) + QStringLiteral("'");
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
        // A voucher type absent from the table still needs a layout: the stock movements program
        // falls back to STOCK, any other program to Ventas.
        if (!rs.EOF_())
            sistema = vb::Trim(fn.ValorCampo(rs.Fields().Item(QStringLiteral("Sistema"))));
        else
            sistema = EsProgramaMovimientosStock() ? QStringLiteral("STOCK") : QStringLiteral("Ventas");
        gBaseDatos().CierraRecordset(rs);
    }
    // At most one of these is true. A system with some other name leaves all three false and so
    // gets the columns of the `!stock` branches.
    const bool stock = Igual(sistema, "STOCK");
    const bool ventas = Igual(sistema, "Ventas");
    const bool compras = Igual(sistema, "Compras");

    // Flags.
    bool depositoVisible = EsSi(Cfg("PideDepositoEnCptes"));
    bool importesOcultos = false;
    // OP hides amounts outright and OT only if its setting says so. For OT and PR the warehouse
    // column stays hidden whatever PideDepositoEnCptes says.
    if (Igual(TC, "OP")) {
        importesOcultos = true;
    } else if (Igual(TC, "OT")) {
        importesOcultos = EsSi(Cfg("NoMostrarImportesEnOT"));
        depositoVisible = false;
    } else if (Igual(TC, "PR")) {
        depositoVisible = false;
    }

    // Task grid.
    if (MSFlexGrid1) {
        const Columnas t{MSFlexGrid1};
        MSFlexGrid1->Clear();
        MSFlexGrid1->SetRows(2);
        MSFlexGrid1->SetCols(LineaTarea::Columnas);
        t.Columna(0, W(7), QStringLiteral("Código"));
        t.Columna(1, W(37), QStringLiteral("Descripción"));
        MSFlexGrid1->SetColAlignment(1, 1);
        t.Columna(2, W(7), QStringLiteral("Cantidad"));
        t.Columna(3, W(11), QStringLiteral("Importe"));
        t.Columna(4, W(11), QStringLiteral("Total"));
        if (importesOcultos) {
            // The description takes over the room of the amounts. Their widths must be added
            // before they are set to 0: 370, 110 and 110 twips give a description of 590, while
            // the reverse order would leave it at 370.
            t.Suma(1, t[3] + t[4]);
            t.Ancho(3, 0);
            t.Ancho(4, 0);
        }
        // OT gives up its quantity column as well, in the same add-then-hide order; OP keeps it.
        if (importesOcultos && Igual(vb::Trim(TC), "OT")) {
            t.Suma(1, t[2]);
            t.Ancho(2, 0);
        }
        t.Ocultas({{6, "ImporteSinIVA"},
                   {7, "AuxObservAdic"},
                   {5, "AuxEsExento"},
                   {8, "AuxFechaInicio"},
                   {9, "AuxFechaFin"},
                   {10, "AuxIdTecnico"},
                   {11, "CodigoOriginal"},
                   {12, "AuxFechaREALInicio"},
                   {13, "AuxFechaREALFin"},
                   {14, "AuxCuentaContable"},
                   {15, "Prioridad"},
                   {16, "Usuario"},
                   {23, "AuxTasaIVA"},
                   {17, "AuxFhPresentacion"},
                   {18, "AuxFhEmision"},
                   {19, "AuxNroExp"},
                   {20, "AuxFhEntrega"}});
        MSFlexGrid1->Refresh();
        Oculta(txtEdit);
    }

    // Article header.
    QString encabezado = Cfg("NombreArticulos");
    // A blank setting would leave the code column without a header, so "Código" stands in for it.
    if (vb::Trim(encabezado).isEmpty())
        encabezado = QStringLiteral("Código");
    encabezado = PrimeraMayuscula(encabezado);

    // Article grid.
    if (MSFlexGrid2) {
        vb::MSFlexGrid *g = MSFlexGrid2;
        const Columnas a{g};
        g->Clear();
        // Fill style 1 applies a cell property to the whole selection, and 0 to the current cell
        // alone. It goes back to 0 so that later cell formatting, such as PintarFila's, touches
        // one cell at a time.
        g->SetFillStyle(1);
        g->SetCellAlignment(0);
        g->SetFillStyle(0);
        g->SetFontSize(10);
        // Two rows are the header and one empty line to type in.
        g->SetRows(2);
        g->SetCols(LineaArticulo::Columnas);

        a.Columna(0, W(15), encabezado);
        g->SetColAlignment(0, 1);
        a.Columna(1, stock ? W(39) : W(29), QStringLiteral("Descripción"));
        g->SetColAlignment(1, 1);

        a.Columna(2, 0, QStringLiteral("Lista"));
        // The price list column shows only in sales with its setting on. Its 4 characters come out
        // of the code (1) and the description (3), which keeps the overall width about the same.
        if (EsSi(Cfg("V_ListaPreciosPorItemArticulos")) && ventas) {
            a.Suma(0, -W(1));
            a.Suma(1, -W(3));
            a.Ancho(2, W(4));
        }

        a.Columna(5, W(4), QStringLiteral("UD"));
        a.Columna(7, 0, QStringLiteral("Imp. Lista"));
        a.Columna(12, 0, QStringLiteral("% Dto."));
        a.Columna(8, W(6), QStringLiteral("Cant."));
        a.Ancho(10, 0);
        a.Ancho(11, 0);
        if (EsSi(Cfg("ConfirmaUDEquiv"))) {
            a.Columna(10, W(7), QStringLiteral("UDEquiv"));
            a.Columna(11, W(9), QStringLiteral("Cant. Equiv"));
        }

        a.Columna(6, depositoVisible ? W(4) : 0, QStringLiteral("Dep."));
        a.Columna(16, W(11), QStringLiteral("Importe"));

        if (!stock) {
            a.Columna(13, 0, QStringLiteral("% Dto."));
            // Opens the discount column with 5 characters taken from amount (1), code (1) and
            // description (3). It must run after column 16 has its width. The system cannot be
            // both Ventas and Compras, so it runs at most once.
            const auto descuento = [&] {
                a.Suma(16, -W(1));
                a.Suma(0, -W(1));
                a.Suma(1, -W(3));
                a.Ancho(13, W(5));
            };
            if (EsSi(Cfg("V_DescuentoPorArticulos")) && ventas)
                descuento();
            if (EsSi(vb::Trim(Cfg("ComprasDescuentoPorArticulo"))) && compras)
                descuento();
        } else {
            a.Columna(13, 0, QString());
        }

        a.Columna(17, 0, QStringLiteral("Total"));
        if (!stock)
            a.Columna(20, W(10), QStringLiteral("TOTAL"));
        else
            a.Columna(20, 0, QString());

        if (importesOcultos) {
            // Same add-then-hide order as in the task grid. Column 17 is already at 0 here, so the
            // gain comes from 16 and 20.
            a.Suma(1, a[16] + a[17] + a[20]);
            a.Ancho(16, 0);
            a.Ancho(17, 0);
            a.Ancho(20, 0);
        }

        a.Ocultas({{18, "AuxEsExento"}, {19, "AuxPrecioSinIVA"}});

        if (!stock) {
            a.Columna(42, W(10), QStringLiteral("Impuestos"));
            a.Columna(95, EsSi(Cfg("TransporteCombustibles")) ? W(10) : 0, QStringLiteral("ITC"));
        } else {
            a.Columna(95, 0, QString());
            a.Columna(42, 0, QString());
        }

        a.Ocultas({{21, "AuxPideSerie"},
                   {22, "AuxPidelote"},
                   {48, "Auxesperecedero"},
                   {63, "AuxPideTalle"},
                   {96, "AuxPideEquivalencia"},
                   {70, "Aux_InsumosPorPorcentaje"},
                   {88, "MotivoStock"},
                   {89, "ControladoPor"}});

        // For DVPE the serial and lot columns are visible, measured on a caption slightly longer
        // than the one shown, which leaves a small margin. For other types they exist only to hold
        // data.
        if (Igual(TC, "DVPE")) {
            a.Columna(24, vb::TextWidth(obj, QStringLiteral("Nro. de Serie")), QStringLiteral("Nro. Serie"));
            a.Columna(23, vb::TextWidth(obj, QStringLiteral("Nro. de Lote")), QStringLiteral("Nro. Lote"));
        } else {
            a.Columna(24, 0, QStringLiteral("AuxNroSerie"));
            a.Columna(23, 0, QStringLiteral("AuxNroLote"));
        }

        a.Ocultas({{25, "AuxRestoPorAplicar"}});

        if (stock) {
            // Stock vouchers show no amounts: the description receives that width less 480 twips,
            // and unit and quantity are widened. Column 16 has to be read before it is set to 0.
            a.Suma(1, a[16] - 480);
            a.Ancho(16, 0);
            a.Ancho(35, 0);
            a.Suma(1, a[17]);
            a.Ancho(17, 0);
            a.Suma(5, W(4));
            a.Suma(8, W(7));
        }

        a.Ocultas({{27, "AuxRubroArticulo"},
                   {26, "AuxTipoArticulo"},
                   {28, "AuxListaConIVA"},
                   {29, "AuxPrecioConIVA"},
                   {30, "AuxCantidadInsumo"},
                   {31, "AuxImporteDescuentoArticulo"},
                   {32, "AuxTipoCoeficiente"},
                   {9, "AuxCoeficiente"},
                   {33, "AuxStockDisponible"},
                   {34, "AuxStockMinimo"}});

        // Gives column 35 a width again even though the stock block above set it to 0, so the
        // stock case has to be hidden once more after this line.
        a.Columna(35, W(10), QStringLiteral("IVA"));
        if (stock) {
            a.Columna(35, 0, QString());
            a.Columna(42, 0, QString());
        }

        a.Ocultas({{36, "AuxCpteOrigen"},
                   {37, "AuxIdCpteOrigen"},
                   {116, "AuxCodigoPercepcion"},
                   {38, "Lote_Origen"},
                   {39, "Lote_Aduana"}});

        // This also empties the headers given above to 48, 63, 96, 70, 88 and 89.
        a.Vacias({{40, 41}, {43, 47}, {48, 48}, {63, 63}, {96, 96}, {70, 70}, {49, 62}, {63, 63}, {96, 96},
                  {70, 70}, {88, 88}, {89, 89}});

        // This column and 99 depend on no setting or system; only the width cap at the end can
        // narrow them.
        a.Columna(65, W(5), QStringLiteral("Bl/Pq"));
        a.Columna(99, W(11), QStringLiteral("Cod.Proveedor"));

        a.Vacias({{64, 64}, {66, 68}, {71, 72}, {69, 69}, {74, 74}, {73, 73}, {75, 84}});

        // Must follow the hidden lists above, because it reopens columns 9 and 89 that they
        // closed. The amount then shows in column 15 and 16 is hidden. The other branch does not
        // mention 9, which is already at 0.
        if (Igual(sistema, "VENTAS") && ModGlobal::gMaderera) {
            a.Columna(3, W(7), QStringLiteral("Espesor"));
            a.Columna(4, W(7), QStringLiteral("Ancho"));
            a.Columna(9, W(7), QStringLiteral("Largo"));
            a.Columna(14, W(4), QStringLiteral("UDP"));
            a.Columna(15, W(9), QStringLiteral("Importe"));
            a.Ancho(16, 0);
            a.Columna(89, W(10), QStringLiteral("ML/M2"));
        } else {
            a.Ancho(3, 0);
            a.Ancho(4, 0);
            a.Ancho(14, 0);
            a.Ancho(15, 0);
        }

        a.Ocultas({{85, "PideMedidas"},
                   {86, "LargoAnt"},
                   {87, ""},
                   {90, "EnComodato"},
                   {91, "MKBaseFamilia"},
                   {92, "CodError"},
                   {93, "Moneda"},
                   {94, "Cotizacion"},
                   {97, "AuxSecuenciaOrigen"},
                   {98, "AuxRedondeoLinea"},
                   {100, "ColorDefault"},
                   {101, "SexoDefault"}});
        a.Vacias({{102, 105}});

        // One width governs the three supplier columns, so they appear together for Compras and
        // are hidden together otherwise.
        const int compra = compras ? W(10) : 0;
        a.Columna(108, compra, QStringLiteral("Precio Proveedor"));
        a.Columna(106, compra, QStringLiteral("Descuentos"));
        a.Columna(107, compra, QStringLiteral("Recargos"));

        a.Vacias({{115, 115}, {109, 114}});

        // No column but the code is wider than the grid less 400 twips. A
        // grid too narrow for that keeps its columns at 0 (a negative width
        // would bring a hidden column back).
        const int limite = std::max(0, vb::Width(g) - 400);
        for (int c = 1; c < g->Cols(); ++c)
            if (a[c] > limite)
                a.Ancho(c, limite);

        g->Refresh();
        if (txtEdit2)
            txtEdit2->setVisible(false);
    }

    // Other-concepts grid.
    if (MSFlexGrid3) {
        const Columnas o{MSFlexGrid3};
        // Tested before the grid is touched, so a missing editor raises the error with this grid
        // still unchanged. The task and article grids have been laid out by then.
        if (!txtEdit3)
            ObjetoNoAsignado();
        vb::SetText(txtEdit3, QString());
        MSFlexGrid3->Clear();
        MSFlexGrid3->SetRows(2);
        MSFlexGrid3->SetCols(LineaOtroConcepto::Columnas);
        o.Columna(0, W(20), QStringLiteral("Detalle"));
        o.Columna(1, W(8), QStringLiteral("Importe S/Iva"));
        o.Columna(2, W(8), QStringLiteral("Importe"));
        o.Columna(3, 0, QStringLiteral("Cuenta"));
        MSFlexGrid3->SetColAlignment(0, 1);
        // The detail column absorbs both amount columns, again before they are closed.
        if (importesOcultos) {
            o.Suma(0, o[1] + o[2]);
            o.Ancho(1, 0);
            o.Ancho(2, 0);
        }
        o.Vacias({{5, 5}, {4, 4}});
    }

    // Totals grid; the totals panel fills and resizes it.
    if (MSFlexGrid4) {
        const Columnas s{MSFlexGrid4};
        MSFlexGrid4->Clear();
        MSFlexGrid4->SetRows(5);
        MSFlexGrid4->SetCols(LineaTotalizador::Columnas);
        s.Columna(0, W(50), QStringLiteral("Descripcion"));
        MSFlexGrid4->SetColAlignment(0, 1);
        s.Columna(1, W(15), QStringLiteral("Cantidad ITEM'S"));
        s.Columna(2, W(10), QStringLiteral("Cantidad"));
    }
}

// Prepares the floating editor for one grid column. The control's name chooses the rule table and
// the column chooses the rule within it. For TxtEdit2 on column 2 this gives the field
// IdListaPrecioArticulo, a limit of 4 and the tag V_MA_PRECIOS.
void ClsCmnCptes::TextPropiedades(QWidget *Texto, long Columna)
{
    if (!Texto)
        ObjetoNoAsignado();
    // The same editor moves from column to column, so everything is cleared first; otherwise a
    // column without a rule would keep the field, limit and tag of the previous one.
    vb::SetDataField(Texto, QString());
    vb::SetMaxLength(Texto, 0);
    vb::SetTag(Texto, QString());

    const QString nombre = vb::Trim(vb::Name(Texto));
    const Regla *desde = nullptr, *hasta = nullptr;
    if (Igual(nombre, "TxtEdit")) {
        desde = std::begin(kTareas);
        hasta = std::end(kTareas);
    } else if (Igual(nombre, "TxtEdit2") || Igual(nombre, "TXTAUX1") || Igual(nombre, "TXTAUX2") ||
               Igual(nombre, "TXTAUX3")) {
        // The three auxiliary editors share the article rules with TxtEdit2.
        desde = std::begin(kArticulos);
        hasta = std::end(kArticulos);
    } else if (Igual(nombre, "TxtEdit3")) {
        desde = std::begin(kOtrosConceptos);
        hasta = std::end(kOtrosConceptos);
    }
    // With an unknown name both pointers are null, the range is empty and the search returns
    // `hasta` at once. That case and a column without a rule both end with the editor just
    // cleared.
    const Regla *r = std::find_if(desde, hasta, [&](const Regla &x) { return x.columna == Columna; });
    if (r == hasta)
        return;
    vb::SetDataField(Texto, QString::fromLatin1(r->campo));
    if (r->largo > 0)
        vb::SetMaxLength(Texto, r->largo);
    if (*r->tag)
        vb::SetTag(Texto, QString::fromLatin1(r->tag));
}
