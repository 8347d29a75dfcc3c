#pragma once
// The lines of the voucher grids. A line has no object of its own: it is a
// grid row, read and written by column number everywhere (layout, editor
// rules, totals, stock posting, conversion, the stock movement window and
// the item lookup's selection grid). Row 0 is the header; every cell holds
// text; flags are "-1" (yes) and "0" (no) and an empty flag reads as no.
// Column numbers are fixed: hidden columns keep their meaning, and reserved
// ones keep the numbers after them in place.

// A task line (task grid, 24 columns).
namespace LineaTarea {
enum Columna : int {
    IdTarea = 0,
    Descripcion = 1,
    Cantidad = 2,          // hours as an hours text ("h:mm" or hours)
    Importe = 3,           // value per hour
    Total = 4,
    AuxEsExento = 5,
    ImporteSinIVA = 6,
    AuxObservAdic = 7,
    AuxFechaInicio = 8,
    AuxFechaFin = 9,
    AuxIdTecnico = 10,
    CodigoOriginal = 11,
    AuxFechaREALInicio = 12,
    AuxFechaREALFin = 13,
    AuxCuentaContable = 14,
    Prioridad = 15,
    Usuario = 16,
    AuxFhPresentacion = 17,
    AuxFhEmision = 18,
    AuxNroExp = 19,
    AuxFhEntrega = 20,
    AuxTasaIVA = 23,
};
inline constexpr int Columnas = 24;
} // namespace LineaTarea

// An article line (article grid, 117 columns). The comments name the stock
// row column the posting fills where it is not the same word.
namespace LineaArticulo {
enum Columna : int {
    IdArticulo = 0,
    Descripcion = 1,
    IdListaPrecioArticulo = 2,
    Espesor = 3,                 // timber sales
    Ancho = 4,                   // timber sales; in stock vouchers the position (IdPosicion)
    IdUnidad = 5,
    IdDepositoArt = 6,           // IdDeposito
    ImporteLista = 7,
    Cantidad = 8,
    AuxCoeficiente = 9,          // to the base unit, empty = 1 (EQUIV_UDBASE); timber sales: Largo
    IdUnidadEquiv = 10,
    CantidadEquiv = 11,
    ProcDtoArticuloRenglon = 12,
    PorcDtoArticulo = 13,        // DtoItem
    Ud_Pr = 14,
    Importe_Ud = 15,
    ArtImporte = 16,             // PrecioVenta
    Total = 17,
    AuxEsExento = 18,
    AuxPrecioSinIVA = 19,        // Importe_S_Iva
    TotalFinal = 20,
    AuxPideSerie = 21,
    AuxPidelote = 22,
    AuxNroLote = 23,             // lot list (ListaSerieLote)
    AuxNroSerie = 24,            // serial list, or the quantities of an outgoing line
    AuxRestoPorAplicar = 25,
    AuxTipoArticulo = 26,
    AuxRubroArticulo = 27,
    AuxListaConIVA = 28,
    AuxPrecioConIVA = 29,
    AuxCantidadInsumo = 30,      // "-1": input line of a production order
    AuxImporteDescuentoArticulo = 31,
    AuxTipoCoeficiente = 32,     // "*" or "/"
    AuxStockDisponible = 33,
    AuxStockMinimo = 34,
    TasaIVA = 35,                // IVARI
    AuxCpteOrigen = 36,          // type in characters 1-4, number from 5
    AuxIdCpteOrigen = 37,        // Id_Origen
    Lote_Origen = 38,            // IdOrigen
    Lote_Aduana = 39,            // ControladoPor when column 89 is empty
    Costo = 40,
    CuentaContable = 41,
    Impuestos = 42,
    IdUnidadBase = 43,
    AuxCostoUDBase = 44,         // the line's cost per the article's own unit, from which column 40 is
                                 // reckoned in the line's unit (blank until first needed)
    AuxCantidadesUD = 45,        // the entries of column 24 in the base unit, where
                                 // that figure holds (a lot's whole stock, a count's difference)
    IVARNI = 47,
    EsPerecedero = 48,
    StockEnBultos = 60,
    DescripcionTipo = 61,
    Presentacion = 62,
    PideTalle = 63,
    CantM3 = 64,
    CantBL = 65,
    CantKG = 66,
    IdUnidadOrigen = 69,
    InsumosPorPorcentaje = 70,
    NroCpteOrigen = 71,
    StockMinimoDeposito = 73,    // the warehouse's reorder point (PuntoPedido)
    StockMaximo = 74,            // the warehouse's maximum (PuntoMaximo)
    CantidadUD = 76,             // quantity in the base unit
    CodigoArtProveedorOrigen = 77,
    EsPesable = 78,
    CodigoBarra = 79,
    PrecioSinIVAOrigen = 80,
    PrecioListaOrigen = 81,
    IdInsert = 82,
    IdCompulsa = 83,
    AuxComoSeGuardo = 84,        // a called-up row's stored factor and packages, with the cells they go with
    PideMedidas = 85,
    LargoAnt = 86,
    Oferta = 87,
    IdMotivoStock = 88,
    ControladoPor = 89,          // timber sales: ML/M2
    EnComodato = 90,
    MKBaseFamilia = 91,
    CodError = 92,
    Moneda = 93,
    Cotizacion = 94,
    ITC = 95,
    PideEquivalencia = 96,
    AuxSecuenciaOrigen = 97,
    AuxRedondeoLinea = 98,
    CodProveedor = 99,
    ColorDefault = 100,
    SexoDefault = 101,
    AuxCuentaProveedor = 102,    // a called-up row's own supplier account ("NULL": none)
    Descuentos = 106,
    Recargos = 107,
    PrecioProveedor = 108,
    AuxCodigoPercepcion = 116,
};
inline constexpr int Columnas = 117;
} // namespace LineaArticulo

// An other-concept line (other-concepts grid, 7 columns).
namespace LineaOtroConcepto {
enum Columna : int {
    OCDescripcion = 0,
    OCImporteSinIva = 1,
    OCImporte = 2,
    Cuenta = 3,
};
inline constexpr int Columnas = 7;
} // namespace LineaOtroConcepto

// A row of the totals grid (3 columns).
namespace LineaTotalizador {
enum Columna : int {
    Descripcion = 0,
    CantidadItems = 1,
    Cantidad = 2,
};
inline constexpr int Columnas = 3;
} // namespace LineaTotalizador
