#pragma once
// The shared voucher class. Each window that needs it creates one instance
// and keeps it for its life. The class is declared here, in the voucher
// library, and defined where each side belongs: the grid side and the
// stock side (posting, balances) and the conversion in stock/: the conversion
// looks articles up and recomputes reference units, which are stock services.
#include "briscanet2/BriscaNet2.h"
#include "shell/ModGlobal_Cfg.h"
#include "vouchers/VentanasCpte.h"
#include "vb/Vb.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace saldosquedeja {
struct OtraBase;
}
namespace consumoconteo {
struct Plan;
}

class QWidget;
namespace ado {
class Recordset;
}
namespace colecta {
struct ComprobantePropio;
}
namespace vb {
class MSFlexGrid;
class SSTab;
class StatusBar;
} // namespace vb

class ClsCmnCptes {
public:
    // The value of an optional argument that was not given.
    static inline const QString Ignorar = QStringLiteral("Ignorar");

    // Public flag the owning window sets when its voucher is electronic.
    bool esElectronica = false;

    // ---- Grid side (vouchers/) ----
    // The voucher grids (tasks, articles, other concepts, totals) hold their
    // lines as the rows of vouchers/LineasCpte.h. Grids are the control
    // vocabulary's MSFlexGrid; every operation here works on grids and
    // editors by their members, so it needs no focus and no shown window.

    // Lays the grids out for a voucher of type TC: empties them and sets
    // rows, columns, headers and widths by the type's system (V_TA_CPTE
    // "Sistema": "STOCK", "Ventas", "Compras"; "Ventas" without a row) and
    // the layout settings. A grid passed as nullptr is skipped with all that
    // belongs to it; a task or other-concepts grid needs its editor, the
    // article editor is optional. Widths are measured in obj's font. Traps
    // nothing: a failed system query stops the layout with the error.
    void InicializaGrids(vb::MSFlexGrid *MSFlexGrid1, vb::MSFlexGrid *MSFlexGrid2, vb::MSFlexGrid *MSFlexGrid3,
                         QWidget *txtEdit, QWidget *txtEdit2, QWidget *txtEdit3, QWidget *obj,
                         const QString &TC = QString(), vb::MSFlexGrid *MSFlexGrid4 = nullptr);

    // Dresses the floating editor for a column: its data field (the column
    // the window's validation dispatches on), typing limit (0: none) and tag
    // (the lookup source). The rules follow the editor's name: "TxtEdit"
    // tasks; "TxtEdit2", "TXTAUX1".."TXTAUX3" articles; "TxtEdit3" other
    // concepts. Anything else is left cleared. Traps nothing.
    void TextPropiedades(QWidget *Texto, long Columna);

    // Rewrites the totals grid from the three detail grids: one row per
    // visible tab of SSTab1 (tasks, articles, other concepts) and, after the
    // articles row, one row per article group (by category, by type, or by
    // code), kept in ModGlobal::gVectorTotales. Errors go to the database
    // object's error box ("TotalizadorControl").
    void TotalizadorControl(vb::MSFlexGrid *MSFlexGrid1, vb::MSFlexGrid *MSFlexGrid2, vb::MSFlexGrid *MSFlexGrid3,
                            vb::MSFlexGrid *MSFlexGrid4, vb::SSTab *SSTab1, bool AbiertoPorRubro = false,
                            bool AbiertoPorTipo = false);

    // Lines present in the grids (column 0 not blank; absent grids count 0)
    // and the article quantities summed to four decimals. Returns the three
    // counts added. Errors go to the error box ("CuentaItems&").
    long CuentaItems(vb::MSFlexGrid *MSFlexGrid1, vb::MSFlexGrid *MSFlexGrid2, vb::MSFlexGrid *MSFlexGrid3);
    long CuentaItems(vb::MSFlexGrid *MSFlexGrid1, vb::MSFlexGrid *MSFlexGrid2, vb::MSFlexGrid *MSFlexGrid3,
                     long &CantTareas, long &CantArticulos, long &CantOtrosConceptos, double &TotUnidades);

    // True when the voucher still fits the lines its printed form allows
    // (TA_CONFIG_IMP_CPTE.CANTLINEAS of the type and letter, lowest ID; 0:
    // no limit) with Agragarle lines more. LineasAnteriores -1 takes the
    // CantLineas given instead of reading the limit. An electronic voucher
    // always fits. Errors go to the error box ("ValidaCantidadLineasCpte").
    bool ValidaCantidadLineasCpte(const QString &TC, const QString &Letra, vb::MSFlexGrid *MSFlexGrid1,
                                  vb::MSFlexGrid *MSFlexGrid2, vb::MSFlexGrid *MSFlexGrid3);
    bool ValidaCantidadLineasCpte(const QString &TC, const QString &Letra, vb::MSFlexGrid *MSFlexGrid1,
                                  vb::MSFlexGrid *MSFlexGrid2, vb::MSFlexGrid *MSFlexGrid3, int16_t &CantLineas,
                                  int16_t &CantLineasUsadas, long Agragarle = 0, int16_t LineasAnteriores = 0);

    // The current line shown in a status-bar panel (panels numbered from 1).
    void MuestraDetalle(const QString &Detalle, vb::StatusBar *StatB, long Columna = 4);
    void MuestraDetalleTareas(vb::MSFlexGrid *MSFlexGrid1, vb::StatusBar *StatB);
    // Also shows "Stock: " and column 33 in the first panel keyed "Stock".
    void MuestraDetalleArticulos(vb::MSFlexGrid *MSFlexGrid2, vb::StatusBar *StatB, long Columna = 4);
    void MuestraDetalleOtrosConceptos(vb::MSFlexGrid *MSFlexGrid3, vb::StatusBar *StatB);

    // Paints every cell of a row (the row stays current, the column is put
    // back) or of a column between two rows (-1: first and last row; the
    // row is put back, the column stays current). Colours are VB values.
    static constexpr long kAmarillo = 65535;
    void PintarFila(long Fila, vb::MSFlexGrid *MsFlexGrid, long Color = kAmarillo);
    void PintarColuma(long Columna, vb::MSFlexGrid *MsFlexGrid, long FilaDesde = -1, long FilaHasta = -1,
                      long Color = kAmarillo);

    // Code searches on column 0, trimmed and without regard to case.
    // ExisteEnGrid searches the header row too; the others skip it and the
    // row FilaIgnorar, and give the row found in FilaEncontrada.
    bool ExisteEnGrid(vb::MSFlexGrid *MsFlexGrid, const QString &idArt);
    bool TareaRepetida(vb::MSFlexGrid *MSFlexGrid1, const QString &Tarea, long FilaIgnorar = -1);
    bool TareaRepetida(vb::MSFlexGrid *MSFlexGrid1, const QString &Tarea, long FilaIgnorar, long &FilaEncontrada);
    bool ArticuloRepetido(vb::MSFlexGrid *MSFlexGrid2, const QString &Articulo, long FilaIgnorar = -1);
    bool ArticuloRepetido(vb::MSFlexGrid *MSFlexGrid2, const QString &Articulo, long FilaIgnorar,
                          long &FilaEncontrada);
    bool OtrosConceptosRepetidos(vb::MSFlexGrid *MSFlexGrid3, const QString &OtroConcepto, long FilaIgnorar = -1);
    bool OtrosConceptosRepetidos(vb::MSFlexGrid *MSFlexGrid3, const QString &OtroConcepto, long FilaIgnorar,
                                 long &FilaEncontrada);

    // True when the number has a fraction (compared with its rounding to a
    // 16-bit whole number, halves to even: overflow error 6 outside it).
    bool NumeroEsFraccion(const QVariant &Numero);

    // Opens the voucher query window on the type and hands back the chosen
    // voucher's number (empty when cancelled), complement and account.
    // Errors go to the error box ("ConsultaComprobante").
    void ConsultaComprobante(const QString &TC, QString &Respuesta);
    void ConsultaComprobante(const QString &TC, QString &Respuesta, const QString &Filtro);
    void ConsultaComprobante(const QString &TC, QString &Respuesta, const QString &Filtro, QString &IdComplemento);
    void ConsultaComprobante(const QString &TC, QString &Respuesta, const QString &Filtro, QString &IdComplemento,
                             QString &Proveedor);
    // The pending balance of the account's real charges (0 without charges).
    vb::Currency ImporteCargosReales(const QString &Cuenta);
    // Shows the real-charges control window for the account. Traps nothing.
    void ControlDeCargosReales(IFrmCtrlCargosReales &FrmCtrlCargosReales, const QString &Cliente,
                               const QString &Matricula = QString());
    // True when a voucher not annulled (or any, with TenerEnCuentaAnulados)
    // has this one as its origin, complement included. Traps nothing.
    bool EstaRelacionadoAOtroComprobante(const QString &TC, const QString &SucNroLetra,
                                         const QString &Complemento = QStringLiteral("0"),
                                         bool TenerEnCuentaAnulados = false);
    // The amounts of the vouchers not annulled whose origin is this one,
    // whatever their origin complement. Traps nothing.
    vb::Currency ObtieneImporteCptesAsociados(const QString &TC, const QString &SucNroLetra);

    // The factory of the voucher query window (set by its folder at start-up).
    static void setFrmConsComprobantes(FabricaConsComprobantes fabrica);

    // The name of the suite's stock movement program: running under it, a
    // voucher type unknown to V_TA_CPTE lays out as a stock voucher.
    static inline const QString ProgramaMovimientosStock = QStringLiteral("MovStock");

    // ---- Stock side (stock/) ----

    // When true a "ND" is a supplier debit note and takes -1 in the VAT book.
    bool DebitoProveedor = false;

private:
    // Values the instance reads once when it is created; a later change of
    // the settings reaches only instances created afterwards. Read here
    // rather than in stock/ so that every library that creates the class
    // links without the stock library.
    struct ValoresCreacion {
        double TasaIVA = 0;              // PIVA, the default VAT rate
        double TasaIVARec = 0;           // PIVARec
        bool AsientosXStockActivo = false; // AsientosXStock = "SI"
        int16_t LenDesc = 100;           // LenDescripcion, 0 read as 100
    };
    static ValoresCreacion Class_Initialize()
    {
        auto &fn = BriscaNet2::Funciones();
        ValoresCreacion v;
        v.TasaIVA = fn.TextoAMoneda(ModGlobal::Cfg(QStringLiteral("PIVA"))).toDouble();
        v.TasaIVARec = fn.TextoAMoneda(ModGlobal::Cfg(QStringLiteral("PIVARec"))).toDouble();
        v.AsientosXStockActivo =
            ModGlobal::Cfg(QStringLiteral("AsientosXStock")).compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0;
        v.LenDesc = vb::CInt(vb::Val(ModGlobal::Cfg(QStringLiteral("LenDescripcion"))));
        if (v.LenDesc == 0)
            v.LenDesc = 100;
        return v;
    }
    ValoresCreacion creacion_ = Class_Initialize();

public:
    // The longest description written into a stock movement row.
    int16_t gLenDesc = creacion_.LenDesc;
    double TasaIVA() const { return creacion_.TasaIVA; }
    double TasaIVARec() const { return creacion_.TasaIVARec; }
    bool AsientosXStockActivo() const { return creacion_.AsientosXStockActivo; }

    // Lot and serial lists (ListaSerieLote): "|" first and every entry
    // followed by "|"; a pair (ParLoteSerie) is lot + CHR(255) + serial.
    // Readers trim the whole list and drop one leading "|"; how each treats
    // a list without its final "|" is said at each.

    // The next automatic lot: the largest lot of V_MV_STOCK that begins with
    // a blank, plus one ("1" when there is none).
    QString ObtieneLoteAutomatico();
    // The distinct entries followed by "|", each trimmed and after a blank
    // (" A B"); case is ignored when comparing. "" for a list without "|".
    QString StrSerieLote(const QString &Serie_Lote);
    // Splits the list: elements 0 to n-1 the trimmed entries, element n "".
    // A final entry without its "|" is taken; empty entries and duplicates stay.
    static void DescomponeSerieLote(const QString &Serie_Lote, QStringList &arreglo);
    // Splits a position list ("|A-01*5|B-02*2|") into positions and
    // quantities, and the lot list into lots; each array ends with "".
    // A position entry without "*", or a final one without its "|", is
    // reported (Cuenta_Series_Y_Lotes%); going on keeps an entry without "*"
    // whole as the position with an empty quantity, and leaves out a final
    // entry without its "|".
    void DescomponePosicionCantidadLote(const QString &Posicion_Lote, const QString &PIPELotes,
                                        QStringList &ArrPosiciones, QStringList &ArrCantidades,
                                        QStringList &ArrLote);
    // How many stock rows a serial list and a lot list stand for: the
    // distinct non-empty serials, or lots when no serial list is given;
    // SinConsolidar counts every entry instead.
    int32_t Cuenta_Series_Lotes(const QString &PipeSeries, const QString &PIPELotes, bool SinConsolidar = false);
    // The lot paired with the first positive quantity. Both arguments lose
    // every CHR(255).
    QString ExtraeSerieLoteConValor(QString &Serie, QString &Lote);
    // Entry QuePosicion (from 1) as written, untrimmed; "" when there is none
    // or it lacks its final "|".
    QString ExtraeSerieLote(const QString &Serie_Lote, int16_t QuePosicion);
    // The number of entries (0 for the empty text).
    static int32_t Cantidad_Series_Lotes(const QString &Pipes);
    // An incoming line naming several lots of its own, each with its
    // quantity: two entries or more in the lot list, as many in the other
    // list, each a quantity.
    static bool VariosLotesConCantidad(const QString &PipeLotes, const QString &PipeCantidades);
    // "|L1|L2|" becomes "|L1ÿ|L2ÿ|": each entry a pair without serial. The
    // first character is dropped whatever it is.
    QString InsertaCHR255(const QString &iPipe);
    // The position (from 1) of the first entry equal, trimmed and without
    // regard to case, to QueSerieLote; 0 when absent. Only entries followed
    // by "|" are examined.
    int32_t Busca_Lotes_Series(const QString &PipeSeriesLotes, const QString &QueSerieLote);

    // Lots and serial numbers of an incoming quantity: the lot dialog with
    // the line's previous lists; the new lists come back trimmed. Quantity 0
    // gives empty lists without a dialog. False when the operator cancelled
    // the dialog: the lists come back as they were.
    bool PideSerieLote(const QString &Articulo, double Cantidad, const QString &SerieAnt, const QString &LoteAnt,
                       QString &SerieNvo, QString &LoteNvo, bool Serie = false, bool Lote = false,
                       bool Talle = false);
    // Lots and serial numbers taken from stock for an outgoing quantity: the
    // pairs (lot + CHR(255) + serial) and their quantities, untrimmed, and the
    // quantity the dialog settled. An empty Deposito becomes DepositoDefault
    // (also at quantity 0, which otherwise changes nothing). MostrarForm
    // False runs the dialog's accept step without showing it. CantidadesUDNvo,
    // when given, gets the quantities in the article's unit (column 45).
    // Propio, when given, is the called-up voucher the line belongs to: the
    // lots its stored rows took are offered again.
    // False when the dialog was cancelled: the lists come back as they were.
    bool PideSerieLote_Salidas(vb::MSFlexGrid &Grilla, const QString &Articulo, const QString &Descripcion,
                               double &Cantidad, const QString &SeriesLoteAnt, const QString &CantidadANT,
                               QString &SeriesLoteNvo, QString &CantidadesNvo, bool Lote, bool Serie, bool Talle,
                               QString &Deposito, bool MostrarForm = true, QString *CantidadesUDNvo = nullptr,
                               const colecta::ComprobantePropio *Propio = nullptr);
    // The lot lists (column 23) and quantity lists (column 24) of every grid
    // line of the article (any letter case), joined into one list each; the
    // row `FilaExcluida` (the line being edited) is left out, so a line's own
    // quantities never count against it, and, given that row, only the
    // lines of its place count (warehouse and position, as the guard keys a
    // balance; a line without a warehouse of its own at `Deposito`): a lot
    // taken from another shelf leaves this shelf's balance as it is. The
    // quantities come in the unit of that row; CantidadesUDEnGrid, when
    // given, gets them in the article's unit, as the posting will write them.
    void CuentaLotesEnGrilla(vb::MSFlexGrid &Grilla, const QString &Articulo, QString &LotesEnGrid,
                             QString &CantidadesEnGrid, int FilaExcluida = -1, QString *CantidadesUDEnGrid = nullptr,
                             const QString &Deposito = QString());
    // Storage positions and lots: the position dialog; the new lists come
    // back trimmed. Quantity 0 gives empty lists without a dialog.
    void PidePosicionLote(const QString &Articulo, const QString &IdUnidad, double Cantidad, const QString &Deposito,
                          const QString &PosicionAnt, const QString &LoteAnt, QString &PosicionNVO,
                          QString &LoteNvo, bool Posicion = true, bool Lote = false);

    // The sign of a voucher type: +1 brings stock in, -1 takes it out
    // (LibroIVA false), or its sign in the VAT book (LibroIVA true). 0, after
    // a message, when the type does not exist.
    int16_t ObtieneSignoComprobante(const QString &TC, bool LibroIVA);
    // True when a storeroom request issue ("spnl" rows) exists for the origin voucher.
    bool TieneSPNL(const QString &Tcp, const QString &IdCptep);

    // The stock balance of an article.
    // - Lot and serial number both "Ignorar": the balance in warehouse
    //   IdDeposito ("Ignorar": the setting DepositoDefault, written back;
    //   blank: all warehouses) in unit IdUnidad ("Ignorar": the article's own
    //   unit, written back). IdPosicion plays no part.
    // - Otherwise: the sum over STK_SERIES_Y_LOTES narrowed by each of
    //   warehouse, lot, serial number and position that is given (blank or
    //   "Ignorar" does not narrow); an article without lots counts only rows
    //   without a lot, one without serial numbers only rows without one.
    // "Ignorar" is compared without regard to case. 0 when there is no row.
    double ObtieneStock(const QString &IdArticulo, QString &IdDeposito, QString &NroLote, QString &NroSerie,
                        QString &IdPosicion, QString &IdUnidad);
    // The same with the optional arguments given by value.
    double ObtieneStock(const QString &IdArticulo, const QString &IdDeposito = Ignorar);
    // The balance of one lot in a warehouse; an empty lot counts the stock
    // without a lot.
    double ObtieneStockLOTE(const QString &IdArticulo, const QString &IdDeposito, const QString &NroLote);
    // The balance in the base unit and, when udEquivBuscada is given, the
    // same converted to it (0 without such an equivalence).
    void ObtieneStockxEquiv(const QString &IdDeposito, const QString &IdArticulo, const QString &UdBase,
                            const QString &udEquivBuscada, double &StockUdBase, double &StockEquiv);

    // Posting of a stock voucher: one V_MV_STOCK row for every entry (lot,
    // serial number, pair or size) of every article line of MSFlexGrid2,
    // once per pass (two for a transfer and a production order), then the
    // accounting entry of the voucher. Text mode (GeneraSentenciaSQL) writes
    // nothing: every statement is appended to SqlTemp behind a carriage
    // return, the purchase order's reception date included, so the caller's
    // transaction holds all of them; direct mode runs each row at once.
    // HayError is set when the posting could not be prepared, a direct write
    // failed, or the operator abandoned an error: SqlTemp then holds only
    // part of the voucher and must not be run. IdDeposito, IdDepositoDestino,
    // IdMotivoStock, TcOrigen and ComprobanteOrigen come back as the rows
    // wrote them; LoteFijo may receive the automatic lot.
    void ActualizaStock(vb::MSFlexGrid &MSFlexGrid2, const QString &TC, const QString &SucNroLetra,
                        const QString &IdComplemento, const QString &fecha, QString &IdDeposito,
                        QString &IdDepositoDestino, QString &IdMotivoStock, QString &TcOrigen,
                        QString &ComprobanteOrigen, bool EsTransferencia, const QString &Cuenta,
                        bool GeneraSentenciaSQL, QString &SqlTemp, bool &HayError, const QString &IdTecnico,
                        QString &LoteFijo, const QString &Aduana, const QString &LoteOrigen, int16_t SignoRemota,
                        bool MuestraCartel, const QString &IdVendedor, float SecuenciaFija,
                        const QString &ArtMoneda, vb::Currency ArtCotizacion);

    // The accounting entry (MV_ASIENTOS lines) of a stock movement as
    // statements, each behind CR LF; "" when none is due (entries off, a type
    // without a stock entry, a motive without account, a voucher that
    // already has its entry, no register type, nothing to value). TipoMov:
    // 1 delivery note, 2 on loan, 3 to the distribution centre, 4 entry from
    // a delivery note, 5 reception of a purchase order, 99 cost of sales,
    // else by voucher type. SoloRegistro 0 values the whole grid, n only row
    // n. Secuencia is the first line's number and comes back past the last.
    // The entry always balances: a negative total goes on the other side.
    QString GeneraAsientoStock(vb::MSFlexGrid &Grid, QString &eMotivoStock, QString &TC, QString &Suc, QString &Nro,
                               QString &Letra, const QString &fecha, bool &EsDebito, int16_t TipoMov,
                               int32_t SoloRegistro, int16_t &Secuencia);
    QString GeneraAsientoStock(vb::MSFlexGrid &Grid, QString &eMotivoStock, QString &TC, QString &Suc, QString &Nro,
                               QString &Letra, const QString &fecha, bool &EsDebito, int16_t TipoMov,
                               int32_t SoloRegistro = 0);
    // The last entry number this instance gave out (0 before the first).
    double UltimoNroAsiento = 0;
    // Set by a save whose batch deletes the voucher's accounting entry before
    // the new one is written (a modified voucher): the whole-grid entry is
    // then built although the old lines are still stored while it is prepared.
    bool ReemplazaAsiento = false;
    // Set by the last posting when one of its rows took a controlling body of
    // its own (the line's, the lot's customs, the caller's or the lot's
    // dispatch row): the header's controller then goes only where none was.
    bool ControladorEnFilas = false;
    // The rows the last posting built for the voucher: none means the save
    // would store nothing (every line without a quantity).
    int FilasDelComprobante = 0;
    // Set by the save of a transfer into another company while it posts the
    // copy: where the rows the copy leaves there are held to the guard (that
    // database, the copy's stored rows there, the company). Null: not held.
    const saldosquedeja::OtraBase *SaldosDeLaCopia = nullptr;
    // Set by the save of a count while it posts: the kits' consumption its
    // lines were reckoned with. A posting that plans another hands it back
    // there (see stock/Stock_ConsumoDelConteo.h), says nothing and writes
    // nothing. Null: any other save.
    consumoconteo::Plan *PlanDelConteo = nullptr;

    // The audit row (V_MV_CPTEACCIONES) of a voucher action: 'A' creation,
    // else 'M' change, else 'B' removal. GeneraSentencia returns the INSERT in
    // SentenciaSQL; otherwise it runs at once. Failing steps are passed over.
    void ActualizaBuchon(const QString &TC, const QString &SucNroLetra, const QString &IdComplemento, bool lEsAlta,
                         bool lEsModificacion, bool GeneraSentencia = true, QString *SentenciaSQL = nullptr,
                         const QString &NroAsiento = QString(), const QString &Cuenta = QString(),
                         const QString &ProcesoLote = QString());

private:
    // Set by GeneraAsientoStock when the operator abandoned an error, so the
    // posting that asked for the entry reports the voucher as not prepared.
    bool asientoAbandonado_ = false;

public:
    // ---- Conversion (stock/) ----

    // The customer account and the voucher of the last order converted into
    // an invoice that needed more than one printed sheet; "" when it fitted.
    // They keep their values between calls.
    QString NPP_Cliente;
    QString NPP_IDCpte;

    // Loads a stored source voucher (order "NP", delivery note "RM", "PR",
    // or a purchase voucher with Compras) into the grids of a destination
    // voucher laid out by InicializaGrids: its tasks into MSFlexGrid1, its
    // article lines with the quantities still pending, prices, taxes,
    // batches and serial numbers into MSFlexGrid2, its "OC" notes into
    // MSFlexGrid3; each from the grid's last row on, one empty row after
    // the last loaded row, no row at all for an empty source. IdComplemento
    // is a whole number (anything else loads nothing); WhrTareas and
    // WhrInsumos are the caller's own SQL conditions. Orders of branch
    // "9999" have their stored lines settled first (taxes and final prices).
    // The by-address arguments come back changed: LrcsCpte receives the
    // source header (open), IdRepartoRM (-98 on entry reverses the article
    // quantities) its delivery run unless the source type is of the
    // purchases system, LetraDestino "A" when it was empty for an order
    // turned into "FC" or "FP". Errors go to the error box
    // ("AsignarDatosPresupuesto"): 4 repeats the step, 5 skips it, any other
    // answer stops the load where it is.
    void AsignarDatosComprobante(const QString &TC, const QString &SucNroLetra, const QString &IdComplemento,
                                 vb::MSFlexGrid *MSFlexGrid1, vb::MSFlexGrid *MSFlexGrid2,
                                 vb::MSFlexGrid *MSFlexGrid3, bool Inicializar = false,
                                 std::shared_ptr<ado::Recordset> *LrcsCpte = nullptr, bool Compras = false,
                                 const QString &Proveedor = QString(), int16_t *IdRepartoRM = nullptr,
                                 bool ConvertirMoneda = false, const QString &WhrTareas = QString(),
                                 const QString &CpteDestino = QString(), QString *LetraDestino = nullptr,
                                 bool esModificacion = false, const QString &WhrInsumos = QString());

    // What of the article is still to deliver on the voucher: its quantity
    // on the voucher's lines less what the stock rows delivered against the
    // voucher, never below 0. Aplicado receives the delivered quantity. No
    // error trap: failures reach the caller.
    double CantRepartoPend(const QString &TC, const QString &SucNroLetra, const QString &IdArticulo,
                           double *Aplicado = nullptr);
};
