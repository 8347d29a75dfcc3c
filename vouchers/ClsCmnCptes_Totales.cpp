// The voucher class: the totals panel and the line counts of the voucher
// grids.
#include "vouchers/ClsCmnCptes.h"

#include "vouchers/LineasCpte.h"
#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Look.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

namespace {

// Colours of the totals rows (VB values).
constexpr long kAmarilloClaro = 12648447;  // RGB(255, 255, 192): a tab's row
// VB packs a colour as red + green * 256 + blue * 65536, so this one is 255 + 57344 + 12582912 =
// 12640511. A value written in the usual RRGGBB order would swap red and blue.
constexpr long kNaranjaClaro = 12640511;   // RGB(255, 224, 192): an article group
constexpr long kAzul = 16711680;           // RGB(0, 0, 255): the empty row after the last

// Column 0 alone decides whether a row is a line. A row with a quantity but no code does not
// count, and a blank row is passed over without ending the scan.
bool Presente(const vb::MSFlexGrid *g, int fila) { return !vb::Trim(g->TextMatrix(fila, 0)).isEmpty(); }

// The lines present in a grid (column 0 not blank); an absent grid has none.
long LineasPresentes(const vb::MSFlexGrid *g)
{
    long n = 0;
    if (g)
        for (int r = 1; r < g->Rows(); ++r)
            n += Presente(g, r) ? 1 : 0;
    return n;
}

// How the article groups are formed: key column, and where the key's
// description is read.
struct Agrupacion {
    // Grid column whose text is the group key of a line.
    int columna;
    QString tabla;
    // Key field of `tabla` that the group key is matched against.
    QString campo;
};

// The group by AuxRubroArticulo wins when both flags are set; with neither, each article code
// forms its own group.
Agrupacion AgrupacionDe(bool porRubro, bool porTipo)
{
    if (porRubro)
        return {LineaArticulo::AuxRubroArticulo, QStringLiteral("V_ta_Rubros"), QStringLiteral("IdRubro")};
    // The brand table's key is IdTipo (the item master and every other
    // reader name it so).
    if (porTipo)
        return {LineaArticulo::AuxTipoArticulo, QStringLiteral("V_ta_TipoArticulo"), QStringLiteral("IdTipo")};
    // Grouped by code: the group's description is the article's own.
    return {LineaArticulo::IdArticulo, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("IdArticulo")};
}

} // namespace

// Refills the totals grid from the other three: it is cut to two rows, then tasks, articles and
// other concepts each append their rows if their tab is visible, and the empty row left at the end
// is painted blue. A failing step ends the whole run, and the rows already written stay.
void ClsCmnCptes::TotalizadorControl(vb::MSFlexGrid *MSFlexGrid1, vb::MSFlexGrid *MSFlexGrid2,
                                     vb::MSFlexGrid *MSFlexGrid3, vb::MSFlexGrid *MSFlexGrid4, vb::SSTab *SSTab1,
                                     bool AbiertoPorRubro, bool AbiertoPorTipo)
{
    auto &fn = BriscaNet2::Funciones();
    const vb::Reporter reporte = gBaseDatos().Reporter(QStringLiteral("TotalizadorControl"));
    // A reference to the shared global vector, not a copy. The groups of the last run therefore
    // remain there after the method returns.
    auto &grupos = ModGlobal::gVectorTotales;

    // Writes a row into the last row of the totals grid, paints it and
    // leaves a fresh empty row behind it. Columns given as null are not written.
    const auto agrega = [&](const QString &c0, const QVariant &c1, const QVariant &c2, long color) {
        // The last row is the free one. After the cut to 2 rows the first call writes row 1 and
        // adds row 2, which the next call fills.
        const int fila = MSFlexGrid4->Rows() - 1;
        MSFlexGrid4->SetTextMatrix(fila, LineaTotalizador::Descripcion, c0);
        if (!c1.isNull())
            MSFlexGrid4->SetTextMatrix(fila, LineaTotalizador::CantidadItems, c1.toString());
        if (!c2.isNull())
            MSFlexGrid4->SetTextMatrix(fila, LineaTotalizador::Cantidad, c2.toString());
        // Painting moves the totals grid's current row to the one just written.
        PintarFila(fila, MSFlexGrid4, color);
        MSFlexGrid4->SetRows(MSFlexGrid4->Rows() + 1);
    };

    const auto tareas = [&]() -> bool {
        // Hours of every task in minutes, split at the end: the minutes
        // carry into hours (1:30 and 1:45 make 3:15).
        long minutos = 0, cuenta = 0;
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
            if (!Presente(MSFlexGrid1, r))
                continue;
            // Minutes first, count second: a task whose hours cannot be converted is not counted,
            // and the totals stop there.
            if (!vb::RunSteps({[&] {
                                   const double m = ModGlobal::SumaHoras(
                                       MSFlexGrid1->TextMatrix(r, LineaTarea::Cantidad), QStringLiteral("HHHH"),
                                       QStringLiteral("MM"), true);
                                   minutos += long(vb::Round(m));
                               },
                               [&] { ++cuenta; }},
                              reporte))
                return false;
        }
        // The tab's row is written even when there are no tasks, with a count of 0.
        return vb::RunSteps({[&] {
                                 agrega(SSTab1->TabCaption(0), QString::number(cuenta),
                                        QString::number(minutos / 60) + QLatin1Char(':') +
                                            QString::number(minutos % 60),
                                        kAmarilloClaro);
                             }},
                            reporte);
    };

    const auto articulos = [&]() -> bool {
        // Starts over with a single default entry at index 0, dropping the groups of an earlier
        // run. New groups are appended behind it, so they begin at index 1.
        grupos.assign(1, ModGlobal::LineaTotal{});
        bool presente = false;
        long cuenta = 0;
        double total = 0;
        const Agrupacion grupo = AgrupacionDe(AbiertoPorRubro, AbiertoPorTipo);
        for (int r = 1; r < MSFlexGrid2->Rows(); ++r) {
            if (!Presente(MSFlexGrid2, r))
                continue;
            QString clave;
            double q = 0;
            long i = -1;
            // Finds the line's group and adds its quantity: a first line of key A with 2 appends A
            // with "2", and a second one with 3 turns that into "5". Group totals are kept as
            // text, hence the conversion on each addition. The index from BuscaEnVector is used
            // directly on `grupos`, so it must refer to this same vector.
            if (!vb::RunSteps(
                    {[&] { clave = vb::Trim(MSFlexGrid2->TextMatrix(r, grupo.columna)); },
                     [&] { presente = true; },
                     [&] { q = fn.TextoADoble(MSFlexGrid2->TextMatrix(r, LineaArticulo::Cantidad)); },
                     [&] { i = ModGlobal::BuscaEnVector(clave); },
                     [&] {
                         if (i == -1)
                             grupos.push_back({clave, vb::CStr(q)});
                         else
                             grupos[size_t(i)].Total = vb::CStr(fn.TextoADoble(grupos[size_t(i)].Total) + q);
                     },
                     [&] { total += q; },
                     [&] { ++cuenta; }},
                    reporte))
                return false;
        }
        // The tab's own row with the overall count and quantity goes in ahead of its groups.
        if (!vb::RunSteps({[&] { agrega(SSTab1->TabCaption(1), QString::number(cuenta), vb::CStr(total),
                                        kAmarilloClaro); }},
                          reporte))
            return false;
        // With no article lines the tab's row stands alone and no group rows follow.
        if (!presente)
            return true;
        for (size_t i = 0; i < grupos.size(); ++i) {
            QString descripcion;
            if (!vb::RunSteps(
                    {[&] {
                         // The cleaned key is used only to look up the description; the row itself
                         // shows the key as stored.
                         const QString clave = vb::Trim(
                             fn.QuitaCaracteres(grupos[i].Grupo, vb::Chr(255), QString(QChar(0))));
                         descripcion = fn.ValorCampo(gBaseDatos().DatosTabla(grupo.tabla, clave,
                                                                              QStringLiteral("Descripcion"),
                                                                              grupo.campo, 8, QString(), true, false));
                     },
                     [&] {
                         // The item count is passed as null, so a group row shows only its
                         // quantity.
                         agrega(grupos[i].Grupo + QLatin1Char('-') + descripcion, QVariant(), grupos[i].Total,
                                kNaranjaClaro);
                     }},
                    reporte))
                return false;
        }
        return true;
    };

    const auto otros = [&]() -> bool {
        return vb::RunSteps(
            {[&] { agrega(SSTab1->TabCaption(2), QString::number(LineasPresentes(MSFlexGrid3)), QVariant(),
                          kAmarilloClaro); }},
            reporte);
    };

    // All five controls are required, even those of hidden tabs, and are tested before the
    // sections below use them. The check runs inside a step so that it is reported like the other
    // errors.
    if (!vb::RunSteps({[&] {
                           if (!MSFlexGrid1 || !MSFlexGrid2 || !MSFlexGrid3 || !MSFlexGrid4 || !SSTab1)
                               throw vb::Error(vb::ErrObjectNotSet,
                                               QStringLiteral("Object variable or With block variable not set"));
                       },
                       [&] { MSFlexGrid4->SetRows(2); }},
                      reporte))
        return;
    // A false result from a section skips the remaining ones and the blue closing row.
    if (SSTab1->TabVisible(0) && !tareas())
        return;
    if (SSTab1->TabVisible(1) && !articulos())
        return;
    if (SSTab1->TabVisible(2) && !otros())
        return;
    vb::RunSteps({[&] { PintarFila(MSFlexGrid4->Rows() - 1, MSFlexGrid4, kAzul); }}, reporte);
}

long ClsCmnCptes::CuentaItems(vb::MSFlexGrid *MSFlexGrid1, vb::MSFlexGrid *MSFlexGrid2, vb::MSFlexGrid *MSFlexGrid3)
{
    // Receives the separate counts only to drop them; this form returns just the sum.
    long t = 0, a = 0, o = 0;
    double u = 0;
    return CuentaItems(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, t, a, o, u);
}

long ClsCmnCptes::CuentaItems(vb::MSFlexGrid *MSFlexGrid1, vb::MSFlexGrid *MSFlexGrid2, vb::MSFlexGrid *MSFlexGrid3,
                              long &CantTareas, long &CantArticulos, long &CantOtrosConceptos, double &TotUnidades)
{
    auto &fn = BriscaNet2::Funciones();
    const vb::Reporter reporte = gBaseDatos().Reporter(QStringLiteral("CuentaItems&"));
    // The results are cleared before counting, so values from an earlier call cannot leak in. If a
    // later step fails the method returns 0, but these may already hold part of the count.
    CantTareas = CantArticulos = CantOtrosConceptos = 0;
    TotUnidades = 0;

    if (!vb::RunSteps({[&] { CantTareas = LineasPresentes(MSFlexGrid1); }}, reporte))
        return 0;
    if (MSFlexGrid2) {
        for (int r = 1; r < MSFlexGrid2->Rows(); ++r) {
            if (!Presente(MSFlexGrid2, r))
                continue;
            // Carried in fixed point: every quantity counts to four decimals.
            if (!vb::RunSteps({[&] { ++CantArticulos; },
                               [&] {
                                   // Plain doubles drift: 0.1 added ten times gives
                                   // 0.9999999999999999, while in fixed point it gives exactly 1.
                                   const vb::Currency suma =
                                       vb::Currency::FromDouble(TotUnidades) +
                                       fn.TextoAMoneda(vb::Trim(MSFlexGrid2->TextMatrix(r, LineaArticulo::Cantidad)));
                                   TotUnidades = suma.toDouble();
                               }},
                              reporte))
                return 0;
        }
    }
    if (!vb::RunSteps({[&] { CantOtrosConceptos = LineasPresentes(MSFlexGrid3); }}, reporte))
        return 0;
    // Adds up lines, not units; the quantities go out only through TotUnidades.
    return CantTareas + CantArticulos + CantOtrosConceptos;
}

bool ClsCmnCptes::ValidaCantidadLineasCpte(const QString &TC, const QString &Letra, vb::MSFlexGrid *MSFlexGrid1,
                                           vb::MSFlexGrid *MSFlexGrid2, vb::MSFlexGrid *MSFlexGrid3)
{
    int16_t lineas = 0, usadas = 0;
    return ValidaCantidadLineasCpte(TC, Letra, MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, lineas, usadas);
}

// Answers whether the voucher's lines, plus `Agragarle` more, fit the limit configured for its
// type and letter. CantLineas is both input and output: it is read from the table or, when
// LineasAnteriores is -1, taken as the caller passed it.
bool ClsCmnCptes::ValidaCantidadLineasCpte(const QString &TC, const QString &Letra, vb::MSFlexGrid *MSFlexGrid1,
                                           vb::MSFlexGrid *MSFlexGrid2, vb::MSFlexGrid *MSFlexGrid3,
                                           int16_t &CantLineas, int16_t &CantLineasUsadas, long Agragarle,
                                           int16_t LineasAnteriores)
{
    // Electronic vouchers have no line limit, so neither the table nor the grids are read and
    // CantLineasUsadas keeps its value.
    if (esElectronica) {
        CantLineas = 0;
        return true;
    }
    auto &fn = BriscaNet2::Funciones();
    // Starts as false so that a step that fails before the comparison answers no.
    bool cabe = false;
    ado::Recordset rs;
    long usadas = 0;
    vb::RunSteps(
        {[&] {
             if (LineasAnteriores == -1)
                 return;
             // Type and letter go in as given, their quotes doubled.
             const QString sql = QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC='") +
                                 dbtext::DoblaComillas(TC) + QStringLiteral("' AND LETRA='") +
                                 dbtext::DoblaComillas(Letra) + QStringLiteral("' ORDER BY ID");
             // ORDER BY ID makes the lowest ID decide when several rows match. No row at all gives
             // 0, which the next step treats as no limit.
             gBaseDatos().AbrirRecordset(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly);
             if (rs.EOF_())
                 CantLineas = 0;
             else
                 CantLineas = vb::CInt(
                     fn.TextoAMoneda(fn.ValorCampo(rs.Fields().Item(QStringLiteral("CantLineas")))).toDouble());
             gBaseDatos().CierraRecordset(rs);
         },
         [&] {
             // A limit of 0 accepts any number of lines. The lines are not counted in this case,
             // so CantLineasUsadas is left as it came in.
             if (CantLineas == 0) {
                 cabe = true;
                 return;
             }
             CantLineasUsadas = 0;
             usadas = LineasPresentes(MSFlexGrid1) + LineasPresentes(MSFlexGrid2) + LineasPresentes(MSFlexGrid3);
             // The count goes out as a 16-bit number. Beyond 32767 the cast below would wrap to a
             // wrong value, so an overflow error is raised first.
             if (usadas > 32767)
                 throw vb::Error(vb::ErrOverflow, QStringLiteral("Overflow"));
             CantLineasUsadas = int16_t(usadas);
             // Reaching the limit exactly still fits: with 20 allowed and 18 used, adding 2 gives
             // true and adding 3 gives false.
             cabe = CantLineas >= CantLineasUsadas + Agragarle;
         }},
        gBaseDatos().Reporter(QStringLiteral("ValidaCantidadLineasCpte")));
    // Also reached when a step failed between opening and closing the recordset, so it is closed
    // here whatever happened above.
    gBaseDatos().CierraRecordset(rs);
    return cabe;
}
