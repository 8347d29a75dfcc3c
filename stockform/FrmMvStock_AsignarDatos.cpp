// A saved stock voucher back on the window: the header from its first stock
// row, one grid line per stock row (of a transfer only the exit rows). The
// cells are written directly; no rule of manual entry runs.
#include "stockform/FrmMvStock.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Cfg.h"
#include "stock/Stock_ComoSeGuardo.h"
#include "stock/Stock_FilasGuardadas.h"
#include "stock/Stock_LugaresLlevados.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "stockform/DevolucionesConsumo.h"
#include "stockform/FrmMvStock_Conteo.h"
#include "vb/FigureText.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QLineEdit>

#include <cmath>
#include <optional>

namespace {

// A flag of the item master as a grid flag: "0" when false, "-1" when true.
// An article without a row, or a Null flag, reads as false.
QString Bandera(const QString &articulo, const char *columna)
{
    const QVariant v = gBaseDatos().DatosTabla(QStringLiteral("V_ma_articulos"),
                                               BriscaNet2::Funciones().FormatoSQL(articulo, 25),
                                               QString::fromLatin1(columna), QStringLiteral("idarticulo"), 8,
                                               QString(), true, false);
    const QString t = vb::Trim(BriscaNet2::Funciones().ValorCampo(v));
    if (t.isEmpty())
        return QStringLiteral("0");
    return vb::CBool(v) ? QStringLiteral("-1") : QStringLiteral("0");
}

QString Numero(double v)
{
    return vb::FigureText(v);
}

// The operator that took the row's quantity to its base quantity by its
// coefficient: the one that gives the stored base quantity ("/" when the
// base unit is the larger, a box of ten units).
QString Operador(double cantidad, double cantidadUD, double coeficiente)
{
    cantidad = std::abs(cantidad);
    cantidadUD = std::abs(cantidadUD);
    if (coeficiente == 0)
        return QStringLiteral("*");
    return std::abs(cantidadUD - cantidad / coeficiente) < std::abs(cantidadUD - cantidad * coeficiente)
               ? QStringLiteral("/")
               : QStringLiteral("*");
}

// The lot list (column 23), the serial list (column 24) and the serial and
// lot flags (21, 22) of a line that stands for one stored stock row.
struct Listas {
    QString lotes, series, pideSerie, pideLote;
};

// An exit (and a transfer, whose entry is posted from its exit line) reads
// each lot with its serial number from column 23 and the entry's quantity
// from column 24; a receipt reads the lot from column 23, the serial number
// from column 24 and the line's own quantity. A line with sizes keeps its
// quantity in column 24, as the size entry wrote it.
Listas ListasDeLaFila(const QString &lote, const QString &serie, const QString &cantidad, bool talle, bool salida,
                      bool conteo)
{
    const QString barra = QStringLiteral("|");
    Listas l;
    l.pideSerie = serie.isEmpty() || talle ? QStringLiteral("0") : QStringLiteral("-1");
    l.pideLote = lote.isEmpty() ? QStringLiteral("0") : QStringLiteral("-1");
    if (talle) {
        // An outgoing size entry takes its lot as the lot dialog gives it,
        // followed by Chr(255).
        l.lotes = barra + lote + (salida && !lote.isEmpty() ? QString(QChar(0xFF)) : QString()) + barra;
        l.series = barra + cantidad + barra;
    } else if (salida) {
        l.lotes = barra + lote + (serie.isEmpty() ? QString() : QString(QChar(0xFF)) + serie) + barra;
        l.series = barra + cantidad + barra;
    } else {
        // A receipt's serial number keeps its flag: a quantity typed again
        // asks its serial numbers again, one piece each. A count's line
        // counts the serial number it names: typed again it counts that one.
        if (conteo)
            l.pideSerie = QStringLiteral("0");
        l.lotes = barra + lote + barra;
        l.series = barra + serie + barra;
    }
    return l;
}

// The factor stored row `id` gave its lot balance the article's units by,
// when it was posted in `unidad`, another than the article's own
// `unidadArticulo`; nothing when none was kept or the units are one.
std::optional<double> FactorPosteado(DB_Dll &db, long id, const QString &unidad, const QString &unidadArticulo)
{
    if (unidad.isEmpty() || unidadArticulo.isEmpty() || unidad.compare(unidadArticulo, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const std::vector<filasguardadas::Fila> filas = filasguardadas::Lee(db, QStringLiteral("ID = ") + QString::number(id));
    if (filas.empty() || filas.front().factor <= 0 ||
        filas.front().unidadFactor.compare(vb::Trim(unidad), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return filas.front().factor;
}

// Line `f`, of `enLinea` in its own unit, held as `enBase` of the article's
// unit: the exact base figure, and the coefficient between them (the one
// given, or the one the two figures make).
void PonEnUnidadDelArticulo(vb::MSFlexGrid &g, int f, const QString &unidadArticulo, double enLinea, double enBase,
                            double coeficiente = 0, const QString &operador = QStringLiteral("*"))
{
    if (coeficiente == 0)
        coeficiente = std::abs(enBase / enLinea);
    g.SetTextMatrix(f, LineaArticulo::AuxCoeficiente, Numero(coeficiente));
    g.SetTextMatrix(f, LineaArticulo::IdUnidadBase, unidadArticulo);
    g.SetTextMatrix(f, LineaArticulo::CantidadUD, Numero(std::abs(enBase)));
    g.SetTextMatrix(f, LineaArticulo::AuxTipoCoeficiente, operador);
}

} // namespace

void FrmMvStock::AsignarDatos()
{
    auto &fn = BriscaNet2::Funciones();
    DB_Dll &db = gBaseDatos();
    QString tc, id;
    bool fin = false;
    bool primera = true;
    // What a count's balances held before it, read once for all its lines.
    std::optional<conteo::AntesDelConteo> antesDelConteo;
    // The places the voucher's rows keep from earlier writes, by ID.
    std::optional<QHash<qint64, double>> lugares;
    const bool confirmaEquivalencia =
        vb::Trim(ModGlobal::Cfg(QStringLiteral("ConfirmaUDEquiv"))).compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    // The controller the header box gives the rows that carry no customs
    // office of their own.
    QString controladorCabecera;
    // How the save will post the lines: as exits (also a transfer's), or as
    // receipts.
    bool salida = true;
    if (!rsMovimiento)
        rsMovimiento = std::make_unique<ado::Recordset>();
    ado::Recordset &rs = *rsMovimiento;

    auto valor = [&](const char *columna) {
        return vb::Trim(fn.ValorCampo(rs.Fields().Item(QString::fromLatin1(columna))));
    };
    auto campo = [&](const char *dataField, const QString &texto) {
        if (QLineEdit *caja = Campo(QString::fromLatin1(dataField)))
            caja->setText(texto);
    };
    auto reporte = [](const vb::Error &e) -> int {
        return BriscaNet2::Funciones().ManejaError(e, 18, QStringLiteral("Asignar Datos"));
    };

    // One line of the grid from the current row; each cell its own step.
    auto linea = [&]() -> bool {
        const int f = MSFlexGrid2->Rows() - 1;
        double cantidad = 0;
        const bool esParte = vb::Trim(fn.ValorCampo(rs.Fields().Item(QStringLiteral("TC"))))
                                 .compare(QLatin1String("PE"), Qt::CaseInsensitive) == 0;
        const QString lote = valor("NroLote");
        // What the row stored, noted on the line once all its cells are
        // written: the factor only where the line keeps the stored one.
        comoseguardo::Guardado guardado;
        return vb::RunSteps(
            {
                [&] { MSFlexGrid2->SetTextMatrix(f, colArticulo, valor("IdArticulo")); },
                [&] { MSFlexGrid2->SetTextMatrix(f, colDescripcion, valor("Descripcion")); },
                [&] { MSFlexGrid2->SetTextMatrix(f, colUnidad, valor("IdUnidad")); },
                [&] {
                    const QVariant c = rs.Fields().Item(QStringLiteral("Cantidad")).Value;
                    cantidad = c.isNull() ? 0 : std::abs(vb::CDbl(c));
                    MSFlexGrid2->SetTextMatrix(f, colCantidad, Numero(cantidad));
                },
                [&] { MSFlexGrid2->SetTextMatrix(f, colDeposito, valor("IdDeposito")); },
                [&] {
                    const QVariant p = rs.Fields().Item(QStringLiteral("PrecioVenta")).Value;
                    MSFlexGrid2->SetTextMatrix(f, colImporte, p.isNull() ? QString() : Numero(vb::CDbl(p)));
                },
                // A Null quantity or price counts as 0.
                [&] {
                    const QVariant p = rs.Fields().Item(QStringLiteral("PrecioVenta")).Value;
                    const double precio = p.isNull() ? 0 : vb::CDbl(p);
                    MSFlexGrid2->SetTextMatrix(f, colTotal, vb::Trim(Numero(cantidad * precio)));
                },
                // What a consumption part still has to return: its quantity
                // plus the returns already saved against it and not annulled
                // (an annulled return gave nothing back). Only a return
                // names the part's row by its id; a request's row holds a
                // request line's number in the same column.
                [&] {
                    if (!esParte)
                        return;
                    const qint64 idParte = vb::CLng(rs.Fields().Item(QStringLiteral("id")).Value);
                    const QMap<qint64, double> queda = devoluciones::PorDevolver({idParte});
                    if (queda.contains(idParte))
                        MSFlexGrid2->SetTextMatrix(f, colCantidad, Numero(std::abs(queda.value(idParte))));
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::AuxRestoPorAplicar,
                                               MSFlexGrid2->TextMatrix(f, colCantidad));
                },
                // Each row's own supplier account: the header shows the
                // first row's, and rows may differ.
                [&] {
                    const QString cuenta = valor("CuentaProveedor");
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::AuxCuentaProveedor,
                                               cuenta.isEmpty() ? QStringLiteral("NULL") : cuenta);
                },
                [&] {
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::PideTalle,
                                               Bandera(fn.ValorCampo(rs.Fields().Item(QStringLiteral("IdArticulo"))),
                                                       "USATALLE"));
                },
                // An article that asks its packages asks them again when a
                // called-up line's quantity changes, as a typed line does,
                // rather than taking them by the equivalence.
                [&] {
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::PideEquivalencia,
                                               Bandera(fn.ValorCampo(rs.Fields().Item(QStringLiteral("IdArticulo"))),
                                                       "PIDEEQUIVALENCIA"));
                },
                // The lists in the form the posting reads back into this very
                // row, so a voucher saved again unchanged writes the same rows.
                [&] {
                    const Listas l = ListasDeLaFila(
                        lote, valor("NroSerie"), Numero(std::abs(cantidad)),
                        MSFlexGrid2->TextMatrix(f, LineaArticulo::PideTalle) == QLatin1String("-1"), salida,
                        tc.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0);
                    MSFlexGrid2->SetTextMatrix(f, colNroLote, l.lotes);
                    MSFlexGrid2->SetTextMatrix(f, colNroSerie, l.series);
                    MSFlexGrid2->SetTextMatrix(f, colPideSerie, l.pideSerie);
                    // A size key is no lot: a size line asks for a lot only
                    // when its article keeps lots.
                    const bool talle = MSFlexGrid2->TextMatrix(f, LineaArticulo::PideTalle) == QLatin1String("-1");
                    MSFlexGrid2->SetTextMatrix(
                        f, colPideLote,
                        talle ? Bandera(fn.ValorCampo(rs.Fields().Item(QStringLiteral("IdArticulo"))), "USALOTE")
                              : l.pideLote);
                },
                // The package, weight and volume counts and, for a row kept
                // in another unit, its base unit, equivalence and base
                // quantity: the posting writes them from these columns.
                [&] {
                    const auto absoluto = [&](const char *columna) {
                        const QVariant v = rs.Fields().Item(QString::fromLatin1(columna)).Value;
                        return v.isNull() ? QString() : Numero(std::abs(vb::CDbl(v)));
                    };
                    const auto numero = [&](const char *columna) {
                        const QVariant v = rs.Fields().Item(QString::fromLatin1(columna)).Value;
                        return v.isNull() ? 0.0 : vb::CDbl(v);
                    };
                    // No packages is an empty cell, as a typed line leaves it.
                    const QString bultos = absoluto("CANT_BL");
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::CantBL,
                                               bultos == QLatin1String("0") ? QString() : bultos);
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::CantKG, absoluto("CANT_KG"));
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::CantM3, absoluto("CANT_M3"));
                    const QString base = valor("IdUnidadBase");
                    // A row kept in another unit than the article's gave its
                    // lot the article's units by the factor of the day it
                    // was posted: the line keeps that factor, so a save
                    // unchanged takes from the lot what the row took.
                    const QString unidadArticulo = Stock::ObtieneUnidadArticulo(valor("IdArticulo"));
                    const std::optional<double> posteado =
                        FactorPosteado(db, vb::CLng(rs.Fields().Item(QStringLiteral("id")).Value), base, unidadArticulo);
                    const double cantidadUd = std::abs(numero("CantidadUD")), enLinea = std::abs(numero("Cantidad"));
                    // The stored coefficient holds where the row's own two
                    // figures agree with it; a row in another unit that kept
                    // the column's default of 1, or a coefficient below
                    // 0,0001 cut to 0 by earlier builds, carries its factor
                    // in them.
                    double equivalencia = std::abs(numero("EQUIV_UDBASE"));
                    if (enLinea != 0 && cantidadUd != 0 && !base.isEmpty() &&
                        base.compare(valor("IdUnidad"), Qt::CaseInsensitive) != 0 &&
                        (equivalencia == 0 || (!Stock::ConcuerdaConUnidadBase(enLinea, cantidadUd, equivalencia) &&
                                               !Stock::ConcuerdaConUnidadBase(enLinea, cantidadUd, 1 / equivalencia))))
                        equivalencia = std::max(cantidadUd / enLinea, enLinea / cantidadUd);
                    // The line works by a factor its figures agree with; its
                    // row keeps the one it stored, but for the default 1 or
                    // a 0 that the figures mend.
                    if (const double almacenada = std::abs(numero("EQUIV_UDBASE")); almacenada != 0 && almacenada != 1)
                        guardado.equivalencia = almacenada;
                    // Each as it goes with the row's quantity (a count's
                    // packages take out what its difference takes out).
                    const double sentido = numero("Cantidad") < 0 ? -1 : 1;
                    guardado.bultos = numero("CANT_BL") * sentido;
                    guardado.kilos = numero("CANT_KG") * sentido;
                    guardado.metros = numero("CANT_M3") * sentido;
                    // Its quantities, where its base figure is in the
                    // article's unit, as the posting writes it again.
                    if (!base.isEmpty() && base.compare(unidadArticulo, Qt::CaseInsensitive) == 0) {
                        guardado.enLinea = enLinea;
                        guardado.enBase = cantidadUd;
                    }
                    // Under confirmed equivalences the posting writes the
                    // base unit and quantity from the confirmed pair.
                    if (confirmaEquivalencia) {
                        MSFlexGrid2->SetTextMatrix(f, LineaArticulo::IdUnidadEquiv, base);
                        MSFlexGrid2->SetTextMatrix(f, LineaArticulo::CantidadEquiv, absoluto("CantidadUD"));
                    }
                    if (equivalencia != 0)
                        MSFlexGrid2->SetTextMatrix(f, LineaArticulo::AuxCoeficiente, Numero(equivalencia));
                    // A pair confirmed in another unit than the article's is
                    // no base quantity: the line's base unit is the article's,
                    // its quantity there taken by the line's coefficient.
                    if (confirmaEquivalencia && !base.isEmpty() && !unidadArticulo.isEmpty() &&
                        base.compare(unidadArticulo, Qt::CaseInsensitive) != 0) {
                        if (unidadArticulo.compare(valor("IdUnidad"), Qt::CaseInsensitive) == 0)
                            return;
                        QString operador, unidad = unidadArticulo;
                        double coeficiente = 0;
                        bool sinUnidad = false;
                        if (!Stock::IdArticuloTieneEquivalencias(valor("IdArticulo"), valor("IdUnidad"), operador, unidad,
                                                                 coeficiente, sinUnidad) ||
                            coeficiente == 0 || (operador != QLatin1String("*") && operador != QLatin1String("/")))
                            return;
                        if (equivalencia != 0)
                            coeficiente = equivalencia;
                        if (posteado && enLinea != 0)
                            PonEnUnidadDelArticulo(*MSFlexGrid2, f, unidadArticulo, enLinea, cantidadUd * *posteado);
                        else
                            PonEnUnidadDelArticulo(*MSFlexGrid2, f, unidadArticulo, enLinea,
                                                   vb::Currency::FromDouble(operador == QLatin1String("*")
                                                                                ? enLinea * coeficiente
                                                                                : enLinea / coeficiente)
                                                       .toDouble(),
                                                   coeficiente, operador);
                        return;
                    }
                    if (!confirmaEquivalencia && posteado && enLinea != 0 &&
                        unidadArticulo.compare(valor("IdUnidad"), Qt::CaseInsensitive) != 0) {
                        PonEnUnidadDelArticulo(*MSFlexGrid2, f, unidadArticulo, enLinea, cantidadUd * *posteado);
                        return;
                    }
                    if (base.isEmpty() || base.compare(valor("IdUnidad"), Qt::CaseInsensitive) == 0)
                        return;
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::IdUnidadBase, base);
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::CantidadUD, absoluto("CantidadUD"));
                    MSFlexGrid2->SetTextMatrix(
                        f, LineaArticulo::AuxTipoCoeficiente,
                        Operador(numero("Cantidad"), numero("CantidadUD"), equivalencia));
                },
                // The row's place, customs office and origin, and the values
                // the posting would otherwise read afresh from the item
                // master or the settings.
                [&] {
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::Ancho, valor("IdPosicion"));
                    // A request's voucher may hold the lines of several origins;
                    // a row stored under none keeps none ("NULL", or "''" for
                    // an empty text), not the voucher's.
                    const QString tcOrigen = valor("Tc_Origen");
                    if (!tcOrigen.isEmpty() && tcOrigen.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
                        MSFlexGrid2->SetTextMatrix(f, LineaArticulo::AuxCpteOrigen,
                                                   fn.AlineaIzquierda(tcOrigen, 4) + valor("IdComprobante_Origen"));
                    else
                        MSFlexGrid2->SetTextMatrix(f, LineaArticulo::AuxCpteOrigen,
                                                   rs.Fields().Item(QStringLiteral("Tc_Origen")).Value.isNull()
                                                       ? QStringLiteral("NULL")
                                                       : QStringLiteral("''"));
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::Lote_Origen, valor("IdOrigen"));
                    const QString controlador = valor("ControladoPor");
                    if (!controlador.isEmpty() && (controlador != vb::Trim(controladorCabecera) || !valor("IdOrigen").isEmpty()))
                        MSFlexGrid2->SetTextMatrix(f, LineaArticulo::Lote_Aduana, controlador);
                    const auto plano = [&](int col, const char *columna) {
                        const QVariant v = rs.Fields().Item(QString::fromLatin1(columna)).Value;
                        MSFlexGrid2->SetTextMatrix(f, col, v.isNull() ? QString() : Numero(vb::CDbl(v)));
                    };
                    plano(LineaArticulo::AuxPrecioSinIVA, "Importe_S_Iva");
                    plano(LineaArticulo::Costo, "Costo");
                    plano(LineaArticulo::Impuestos, "Impuestos");
                    plano(LineaArticulo::PorcDtoArticulo, "DtoItem");
                    plano(LineaArticulo::TasaIVA, "IVARI");
                    // A rate of 0 was written for an exempt line; a blank
                    // rate would take the default one.
                    if (vb::Trim(MSFlexGrid2->TextMatrix(f, LineaArticulo::TasaIVA)) == QLatin1String("0"))
                        MSFlexGrid2->SetTextMatrix(f, LineaArticulo::AuxEsExento, QStringLiteral("-1"));
                    plano(LineaArticulo::IVARNI, "IVARNI");
                    plano(LineaArticulo::IdInsert, "IDINSERT");
                    plano(LineaArticulo::IdCompulsa, "IDCOMPULSA");
                    plano(LineaArticulo::Oferta, "Oferta");
                    plano(LineaArticulo::Importe_Ud, "Importe_Ud");
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::Ud_Pr, valor("Ud_Pr"));
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::EnComodato,
                                               vb::CBool(rs.Fields().Item(QStringLiteral("EnComodato")).Value)
                                                   ? QStringLiteral("1")
                                                   : QStringLiteral("0"));
                },
                // A count row holds the difference it posted: the line gets
                // back the counted quantity, the balance it names (without
                // the count's rows) plus that difference.
                [&] {
                    if (tc.compare(QLatin1String("SI"), Qt::CaseInsensitive) != 0)
                        return;
                    const QVariant c = rs.Fields().Item(QStringLiteral("Cantidad")).Value;
                    const double diferencia = (c.isNull() ? 0 : vb::CDbl(c)) * (salida ? -1 : 1);
                    const QVariant ud = rs.Fields().Item(QStringLiteral("CantidadUD")).Value;
                    std::optional<double> diferenciaBase;
                    if (!ud.isNull())
                        diferenciaBase = vb::CDbl(ud) * (salida ? -1 : 1);
                    // The difference the row posted, in the article's unit by
                    // the factor it was posted with, not today's.
                    QString unidadBase = valor("IdUnidadBase");
                    const QString unidadArticulo = Stock::ObtieneUnidadArticulo(valor("IdArticulo"));
                    const QString unidadFila = diferenciaBase && !unidadBase.isEmpty() ? unidadBase : valor("IdUnidad");
                    if (const std::optional<double> posteado = FactorPosteado(
                            db, vb::CLng(rs.Fields().Item(QStringLiteral("id")).Value), unidadFila, unidadArticulo)) {
                        diferenciaBase = (diferenciaBase ? *diferenciaBase : diferencia) * *posteado;
                        unidadBase = unidadArticulo;
                    }
                    if (!antesDelConteo)
                        antesDelConteo.emplace(tc, id);
                    conteo::RecuperaContado(*MSFlexGrid2, f, TextoCampo("idDeposito"), *antesDelConteo, diferencia,
                                            confirmaEquivalencia, diferenciaBase, unidadBase);
                },
                // A consumption part's row is what its return points at;
                // any other row keeps the origin row it was saved with.
                [&] {
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::AuxIdCpteOrigen,
                                               esParte ? rs.Fields().Item(QStringLiteral("id")).Value.toString()
                                                       : valor("Id_Origen"));
                },
                [&] {
                    MSFlexGrid2->SetTextMatrix(f, LineaArticulo::InsumosPorPorcentaje,
                                               Bandera(fn.ValorCampo(rs.Fields().Item(QStringLiteral("IdArticulo"))),
                                                       "INSUMOSPORPORCENTAJE"));
                },
                // A part's line shows what is left to return: its base
                // figures follow that quantity by the row's own factor, or
                // the line disagrees with itself and its return is refused.
                [&] {
                    const double resto = stocktexto::CantidadOCero(MSFlexGrid2->TextMatrix(f, colCantidad));
                    if (!esParte || cantidad == 0 || resto == cantidad)
                        return;
                    for (const int columna : {int(LineaArticulo::CantidadUD), int(LineaArticulo::CantidadEquiv)}) {
                        const QString texto = MSFlexGrid2->TextMatrix(f, columna);
                        if (!vb::Trim(texto).isEmpty() && stocktexto::EsCantidad(texto))
                            MSFlexGrid2->SetTextMatrix(f, columna,
                                                       Numero(stocktexto::LeeCantidad(texto) * resto / cantidad));
                    }
                },
                // The row's place in time, voucher and balance: the save
                // writes the line again at that place (see
                // Stock_LugaresLlevados.h). Read once for all the lines. Its
                // cost too: a line saved unchanged is valued as stored.
                [&] {
                    if (esParte)
                        return;
                    if (!lugares)
                        lugares = lugaresllevados::DeLasFilas(db, filasguardadas::Condicion(tc, id));
                    const qint64 idFila = rs.Fields().Item(QStringLiteral("id")).Value.toLongLong();
                    guardado.lugar = lugares->value(idFila, double(idFila));
                    guardado.comprobante = comoseguardo::Comprobante(tc, id);
                    const QVariant costo = rs.Fields().Item(QStringLiteral("Costo")).Value;
                    if (!costo.isNull())
                        guardado.costo = vb::CDbl(costo);
                    guardado.clave = comoseguardo::Clave(valor("IdArticulo"), valor("IdDeposito"), valor("IdPosicion"),
                                                         lote, valor("NroSerie"));
                },
                // A line saved as it was called up writes its row's factor
                // and packages as stored; a part's line is the return's.
                [&] {
                    if (!esParte)
                        comoseguardo::Anota(*MSFlexGrid2, f, guardado);
                },
            },
            reporte);
    };

    vb::RunSteps(
        {
            [&] { InicializaGrids(); },
            [&] { fin = rs.State() != ado::adStateOpen || (rs.BOF() && rs.EOF_()); },
            [&] {
                if (fin)
                    return;
                rs.MoveFirst();
                tc = vb::Trim(fn.ValorCampo(rs.Fields().Item(QStringLiteral("TC"))));
                salida = pEsTransferencia || tc.compare(QLatin1String("TR"), Qt::CaseInsensitive) == 0 ||
                         SignoDelTipo(TipoSeleccionado()) != 1;
                id = vb::Trim(fn.ValorCampo(rs.Fields().Item(QStringLiteral("IdComprobante"))));
            },
            [&] {
                if (!fin)
                    campo("FECHA", fn.ValorCampo(rs.Fields().Item(QStringLiteral("fecha"))));
            },
            [&] {
                if (fin)
                    return;
                BriscaNet2::ClsControles::Arreglo cajas(txtFields.begin(), txtFields.end());
                BriscaNet2::Controles().AsignaCampos(cajas, rs);
                CuentaCargada = TextoCampo("CuentaProveedor");
            },
            [&] {
                if (fin)
                    return;
                // A transfer's destination: its column is named apart from
                // the box, so the copy by data field misses it.
                // A transfer's destination, and the company it belongs to,
                // are the stored rows', whatever the window held before: the
                // voucher saved unchanged goes where it went.
                const QVariant c = rs.Fields().Item(QStringLiteral("Cantidad")).Value;
                const bool entrada = tc.compare(QLatin1String("TR"), Qt::CaseInsensitive) == 0 && !c.isNull() &&
                                     vb::CDbl(c) > 0;
                const QString destino = entrada ? valor("IdDeposito") : valor("IDDEPOSITO_DESTINO");
                campo("IdDepositoDestino", destino);
                EmpresaRemota = EmpresaDelDeposito(destino);
                campo("SUCURSAL", vb::Mid(id, 1, 4));
                campo("NUMERO", vb::Mid(id, 5, 8));
                campo("LETRA", vb::Mid(id, 13, 1));
            },
            // The header's controller is the one on the rows without an
            // origin of their own (the first row may be a lot's customs
            // office); a row that differs from it keeps its own. A save
            // under a header with one writes it on every row without its
            // own, so a row stored without one was saved under an empty
            // header: the header is empty again, or an unchanged save would
            // give that row another's.
            [&] {
                if (fin)
                    return;
                const auto controlador = [&] {
                    return fn.ValorCampo(rs.Fields().Item(QStringLiteral("ControladoPor")));
                };
                controladorCabecera = controlador();
                bool hallado = false;
                for (; !rs.EOF_(); rs.MoveNext()) {
                    const QVariant c = rs.Fields().Item(QStringLiteral("Cantidad")).Value;
                    const bool toma = tc.compare(QLatin1String("TR"), Qt::CaseInsensitive) != 0 ||
                                      (!c.isNull() && vb::CDbl(c) < 0);
                    if (!toma || !valor("IdOrigen").isEmpty())
                        continue;
                    if (!hallado)
                        controladorCabecera = controlador();
                    hallado = true;
                    if (vb::Trim(controlador()).isEmpty()) {
                        controladorCabecera.clear();
                        break;
                    }
                }
                rs.MoveFirst();
                campo("CONTROLADOPOR", controladorCabecera);
            },
            [&] {
                if (fin)
                    return;
                QLineEdit *origen = Campo(QStringLiteral("tc_origen"));
                if (!origen)
                    return;
                if (origen->text().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                    origen->clear();
                if (!vb::Trim(origen->text()).isEmpty() && vb::Trim(TextoCampo("SUCURSAL_O")).isEmpty())
                    origen->clear();
            },
            // The lines, in the order the save wrote the rows.
            [&] {
                while (!fin && !rs.EOF_()) {
                    const QVariant c = rs.Fields().Item(QStringLiteral("Cantidad")).Value;
                    const bool toma = tc.compare(QLatin1String("TR"), Qt::CaseInsensitive) != 0 ||
                                      (!c.isNull() && vb::CDbl(c) < 0);
                    if (toma) {
                        if (!primera)
                            MSFlexGrid2->SetRows(MSFlexGrid2->Rows() + 1);
                        primera = false;
                        if (!linea()) {
                            fin = true;  // the operator ended the loading
                            break;
                        }
                    }
                    rs.MoveNext();
                }
            },
        },
        reporte);
}
