#pragma once
// The running state of one stock posting and its steps, shared by the
// posting's own file and the kits' plan (Stock_PlanDeInsumos.cpp).
#include "vouchers/ClsCmnCptes.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Fallos.h"
#include "db/DB_Dll_Text.h"
#include "shell/Dll_Display.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ModGlobal_SqlBuilders.h"
#include "stock/ModGlobal_Despachos.h"
#include "stock/Stock.h"
#include "stock/Stock_ArticulosLeidos.h"
#include "stock/Stock_Cifras.h"
#include "stock/Stock_FilasGuardadas.h"
#include "stock/Stock_LotesDeInsumos.h"
#include "stock/Stock_CodigoArticulo.h"
#include "stock/Stock_Concordancia.h"
#include "stock/Stock_ConsumoDelConteo.h"
#include "stock/Stock_Comprobantes.h"
#include "stock/Stock_ComoSeGuardo.h"
#include "stock/Stock_LugaresLlevados.h"
#include "stock/Stock_Posteo.h"
#include "stock/Stock_SaldosQueDeja.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "vb/FigureText.h"
#include "vouchers/LineasCpte.h"
#include "vouchers/ast_Numeracion.h"
#include "vb/App.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>

namespace posteo {

using stocktexto::Igual;
using namespace stockposteo;

// Marks a posting the operator abandoned at an error box.
struct Abandonada {};

// A list entry read as a quantity: "-" (an empty dialog cell) and other
// texts that are no number count 0, as the lists hold them beside numbers.
inline double DobleOCero(const QString &texto)
{
    return stocktexto::CantidadOCero(texto);
}

// A fitted text of at most 25 characters: cut on the text itself, so a
// doubled quote is never split in two.
inline QString Corta25(const QString &ajustado)
{
    QString plano = ajustado;
    plano.replace(QStringLiteral("''"), QStringLiteral("'"));
    if (vb::Len(vb::Trim(plano)) <= 25)
        return ajustado;
    return dbtext::DoblaComillas(vb::Left(plano, 25));
}

// A code literal of the posting's own ('...' or NULL) as the row holds it.
inline QString Plano(const QString &literal)
{
    QString v = vb::Trim(literal);
    if (v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QString();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        v = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return vb::Trim(v);
}

// The running state of one posting and its steps.
class Posteo {
public:
    Posteo(ClsCmnCptes &cls, vb::MSFlexGrid &g) : cls_(cls), g_(g) {}

    // Parameters.
    QString TC, SucNroLetra, IdComplemento, fecha, Cuenta, IdTecnico, Aduana, LoteOrigen, IdVendedor, ArtMoneda;
    QString *IdDeposito = nullptr, *IdDepositoDestino = nullptr, *IdMotivoStock = nullptr, *TcOrigen = nullptr,
            *ComprobanteOrigen = nullptr, *LoteFijo = nullptr, *SqlTemp = nullptr;
    bool EsTransferencia = false, GeneraSentenciaSQL = true, MuestraCartel = false;
    int16_t SignoRemota = 0;
    float SecuenciaFija = 0;
    vb::Currency ArtCotizacion;

    // Settled at the start.
    bool confirmaUDEquiv = false, compras = false, ordenProduccion = false, conSolicitud = false;
    bool tcDelGrid = false, cpteDelGrid = false, motivoDelGrid = false;
    int pasadas = 1;

    // Running values.
    int pasada = 0;
    int signo = -1;
    int fila = 0;
    int32_t entrada = 0, cantidadEntradas = 0;
    // The line names several lots of its own, each with its quantity.
    bool lotesPropios = false;
    // A count's line whose difference is below its unit's last decimal (a
    // lot left a crumb off the pieces counted in bundles): 0 in its own
    // unit, its base figure, which the count writes for every line, holds it.
    bool soloEnBase = false;
    float secuencia = 0;
    QString lote, serie;
    double cantidadEntrada = 0;
    // The entry being written is its line's first row in this pass, and
    // whether the line's entries all go one way (a count's lots may cancel
    // out on a line).
    bool primeraEntrada = true, unSentido = true;
    // What the line's rows written so far in this pass took of its confirmed
    // equivalent, as each row stores it (a lot's crumb left out), in exact
    // ten-thousandths: one row (ElResto) takes the rest, so the rows add up
    // to the confirmed figure by construction.
    int64_t equivEscrito = 0;
    // The line's entries as they are written.
    struct Escrita {
        int32_t entrada;
        QString lote, serie;
        double cantidad;
    };
    std::vector<Escrita> escritas_;
    // The entry that takes what the line's other rows leave of its
    // confirmed figure: the last whose share the crumb rule leaves free,
    // by what its lot holds (lots 2,0004 and 3,0004 of a bundle of 21
    // typed 0,0802 and 0,1429 for 4,6842 confirmed units: the first gives
    // 1,6842, the second its lot whole, 3 of them), else the last; and what
    // the entries after it give, in ten-thousandths. Found at the line's
    // first confirmed row.
    struct Resto {
        int32_t entrada = 0;
        int64_t despues = 0;
    };
    std::optional<Resto> resto_;
    const Resto &ElResto()
    {
        if (resto_)
            return *resto_;
        resto_ = Resto{escritas_.empty() ? 0 : escritas_.back().entrada, 0};
        const double factor = Listas().factor;
        // Only an exit takes a lot whole.
        const bool deSalida = SignoRemota != 1 && signo == -1;
        if (deSalida && !tenencias)
            tenencias.emplace(TC, SucNroLetra);
        int64_t despues = 0;
        for (auto e = escritas_.rbegin(); e != escritas_.rend(); ++e) {
            if (e->cantidad == 0)
                continue;
            std::optional<double> tiene;
            if (deSalida && !vb::Trim(e->lote).isEmpty() && vb::Trim(e->serie).isEmpty()) {
                saldosquedeja::Fila suya = filaActual;
                suya.lote = vb::Trim(Corta25(e->lote).replace(QStringLiteral("''"), QStringLiteral("'")));
                suya.serie.clear();
                suya.unidad = UnidadDelArticulo();
                suya.cantidad = -1;
                tiene = tenencias->Antes(suya);
            }
            const double saldo = std::max(0.0, tiene.value_or(0));
            if (!stockcifras::DaPiezasFijas(e->cantidad, factor, saldo)) {
                resto_ = Resto{e->entrada, despues};
                break;
            }
            despues += stockcifras::DiezMilesimos(std::abs(stockcifras::PiezasQueDa(e->cantidad, factor, saldo)));
        }
        return *resto_;
    }
    QString cuentaTrabajo;
    bool comodato = false;
    // The origin warehouse each line's outgoing row named, for the incoming
    // row of the same line in a transfer.
    QMap<int, QString> origenPorFila;

    // The current line's entries summed in the article's unit, for the pass
    // and line they were summed for.
    struct EntradasDeLaLinea {
        int pasada = -1, fila = -1;
        std::optional<double> base;
        bool algunaExacta = false;
    };
    mutable EntradasDeLaLinea entradas_;

    // The current line's lists (columns 23, 24 and 45) split once for the
    // pass, and its factor: a line of thousands of lots reads each list once,
    // not once for every entry.
    struct ListasDeLaLinea {
        int pasada = -1, fila = -1;
        QStringList lotes, cantidades, enBase;
        int32_t lotesNombrados = 0;  // Cantidad_Series_Lotes of column 23
        double factor = 1;
    };
    mutable ListasDeLaLinea listas_;
    const ListasDeLaLinea &Listas() const
    {
        if (listas_.pasada != pasada || listas_.fila != fila) {
            listas_.lotes = stocktexto::EntradasDeLista(C(LineaArticulo::AuxNroLote));
            listas_.cantidades = stocktexto::EntradasDeLista(C(LineaArticulo::AuxNroSerie));
            listas_.enBase = g_.Cols() > LineaArticulo::AuxCantidadesUD
                                 ? C(LineaArticulo::AuxCantidadesUD).split(QLatin1Char('|'))
                                 : QStringList();
            listas_.lotesNombrados = cls_.Cantidad_Series_Lotes(C(LineaArticulo::AuxNroLote));
            listas_.factor = Stock::FactorDeLinea(g_, fila);
            listas_.pasada = pasada;
            listas_.fila = fila;
        }
        return listas_;
    }
    // Entry k (from 1) of column 23 or 24, as ExtraeSerieLote reads it.
    QString Extrae(int col, int32_t k) const
    {
        const QStringList &l = col == LineaArticulo::AuxNroLote ? Listas().lotes : Listas().cantidades;
        return k >= 1 && k <= l.size() ? l[k - 1] : QString();
    }

    // LoteFijo holds the automatic lot number read for this posting, and a
    // row took it.
    bool loteAutomatico = false, loteAutomaticoTomado = false;
    void ReservaLoteAutomatico();

    // Consumption of production inputs.
    struct Consumo {
        QString numero;                         // IdComprobante of the "PE" voucher
        QString numeroReservado;                // the number whose reservation is in the batch
        std::vector<Stock::InsumoArticulo> insumos;
        Stock::InsumoArticulo insumo;           // the bill entry being written
        QString codigoLinea, unidadLinea;
        QString unidadBaseInsumo;               // the unit the input row's CantidadUd is in
        double cantidadLinea = 0;
        bool porcentaje = false, producido = false;
        QString codigoInsumo, textoLibre;
        double cantidadInsumo = 0;
        std::optional<QVariant> cuentaInsumo;   // the input's earlier account (Necesidad::cuenta)
        QString operador;
        double coeficiente = 0;
        std::optional<bool> hayInsumos;         // whether any article has inputs, read once per posting
        int signoDelPlan = -1;                  // the sign the lines were planned with
        // One input of one line, its lots taken before any row is written.
        struct Necesidad {
            Stock::InsumoArticulo insumo;
            QString codigo, textoLibre;
            double cantidad = 0;        // in the bill's unit
            bool conLotes = false;
            lotesinsumos::Toma toma;    // in the input's own unit
            // A line saved as it stood: the rows its earlier consumption
            // wrote of the input, written again as they were while the plan
            // takes, place by place, what they took.
            std::vector<lotesinsumos::Escrita> escritas;
            bool comoEstaban = false;
            // The account the line's earlier rows of the input carried, for
            // a line whose rows keep their own.
            std::optional<QVariant> cuenta;
        };
        struct Linea {
            int fila = 0;
            QString codigoLinea, unidadLinea;
            double cantidadLinea = 0;
            bool porcentaje = false;
            std::vector<Necesidad> necesidades;
        };
        // The lines with inputs, planned at the first pass; a transfer's
        // incoming pass writes the same lots.
        std::vector<Linea> lineas;
    } consumo;

    QString C(int col) const { return g_.TextMatrix(fila, col); }
    // A quantity in the line's unit taken to the article's base unit by the
    // line's coefficient and operator, as the line's column 76 is reckoned:
    // a lot or serial entry of 2 boxes of 10 is 20 units. The line in its
    // base unit, or without coefficient, keeps the quantity.
    double EnUnidadBase(double cantidad) const
    {
        if (vb::Trim(C(LineaArticulo::IdUnidadBase)).isEmpty() ||
            Igual(vb::Trim(C(LineaArticulo::IdUnidad)), vb::Trim(C(LineaArticulo::IdUnidadBase))))
            return cantidad;
        const double coeficiente =
            vb::Trim(C(LineaArticulo::AuxCoeficiente)).isEmpty() ? 1 : Q(LineaArticulo::AuxCoeficiente);
        if (coeficiente == 0)
            return cantidad;
        return vb::Trim(C(LineaArticulo::AuxTipoCoeficiente)) == QLatin1String("/") ? cantidad / coeficiente
                                                                                    : cantidad * coeficiente;
    }
    // The base quantity of the entry whose signed quantity in the line's
    // unit is `cantidad`. The base unit's figure holds where the line has
    // it: the entry's own in column 45 (a lot's whole stock, a count's
    // difference) or, for an entry that carries the whole line, column 76;
    // either only while it agrees with the quantity to four decimals.
    // Otherwise the quantity by the line's coefficient.
    double BaseDeLaEntrada(double cantidad) const { return BaseDeLaEntrada(cantidad, entrada); }
    double BaseDeLaEntrada(double cantidad, int32_t k) const
    {
        if (cantidad == 0)
            if (const double miga = MigaDeLaEntrada(k))
                return miga;
        double exacta = 0;
        if (fila >= 1 && fila < g_.Rows() &&
            Stock::EntradaEnUnidadBase(Listas().enBase, Listas().factor, k, cantidad, exacta))
            return exacta;
        const double linea = std::abs(CantidadLinea()), base = std::abs(Q(LineaArticulo::CantidadUD));
        if (soloEnBase && cantidad == 0)
            return signo * Q(LineaArticulo::CantidadUD);
        if (cantidad != 0 && std::abs(cantidad) == linea && !vb::Trim(C(LineaArticulo::CantidadUD)).isEmpty() &&
            Stock::ConcuerdaConUnidadBase(linea, base, Stock::FactorDeLinea(g_, fila)))
            return cantidad < 0 ? -base : base;
        return EnUnidadBase(cantidad);
    }
    // A count's lot whose difference is below the last decimal of the
    // line's unit (a lot holding a crumb off the pieces counted in
    // bundles): 0 in that unit, its figure in the article's unit, from the
    // list the count writes, holds it, as `soloEnBase` does for a line of
    // one lot. Nothing for any other entry.
    double MigaDeLaEntrada(int32_t k) const
    {
        if (!lotesPropios || !Igual(vb::Trim(TC), QStringLiteral("SI")) ||
            DobleOCero(Extrae(LineaArticulo::AuxNroSerie, k)) != 0)
            return 0;
        const QStringList &enBase = Listas().enBase;
        if (k < 1 || k >= enBase.size() - 1 || vb::Trim(enBase[k]).isEmpty() || !stocktexto::EsCantidad(enBase[k]))
            return 0;
        const double base = stocktexto::LeeCantidad(enBase[k]);
        return stocktexto::Cuatro(base / Listas().factor) == 0 ? base : 0;
    }
    // The line's base figure as its entries make it (the sum of what each
    // entry of column 24 takes in the article's unit), where those entries
    // are the whole line; nothing otherwise. A lot taken whole holds its
    // exact figure in column 45 while the line's own (column 76) may be
    // the four-decimal product of the quantity: the shares are of the sum.
    std::optional<double> BaseDeLasEntradas(bool &algunaExacta) const
    {
        // Asked once per entry: the line's entries are summed once per pass,
        // or a line of many serial numbers would read them all for each.
        if (entradas_.pasada != pasada || entradas_.fila != fila) {
            entradas_.base = SumaDeLasEntradas(entradas_.algunaExacta);
            entradas_.pasada = pasada;
            entradas_.fila = fila;
        }
        algunaExacta = entradas_.algunaExacta;
        return entradas_.base;
    }
    std::optional<double> SumaDeLasEntradas(bool &algunaExacta) const
    {
        algunaExacta = false;
        const double linea = std::abs(CantidadLinea());
        if (cantidadEntradas < 1 || linea == 0)
            return std::nullopt;
        double enLinea = 0, base = 0;
        for (int32_t k = 1; k <= cantidadEntradas; ++k) {
            const double q = DobleOCero(Extrae(LineaArticulo::AuxNroSerie, k));
            if (q == 0)
                continue;
            double exacta = 0;
            algunaExacta = algunaExacta || Stock::EntradaEnUnidadBase(Listas().enBase, Listas().factor, k, q, exacta);
            enLinea += std::abs(q);
            base += std::abs(BaseDeLaEntrada(q, k));
        }
        // The entries make the line to its four decimals, or, lots taken
        // whole (two pieces of a bundle of seven, 0,1429 each), by what they
        // take in the article's unit.
        if (base == 0 || (stocktexto::Cuatro(enLinea) != stocktexto::Cuatro(linea) &&
                          !Stock::ConcuerdaConUnidadBase(linea, base, Stock::FactorDeLinea(g_, fila))))
            return std::nullopt;
        return base;
    }
    // The confirmed equivalent quantity (column 11) of the entry whose signed
    // quantity is `cantidad`: its share of the line's, so the rows of a line
    // taken from several lots add up to the line's once, exactly: one row
    // (ElResto) takes what the others leave of it (a line confirmed as 29
    // units stores rows summing 29, never 29,001). The others take their
    // exact base figure where the entries make the line (a lot of two cans
    // taken whole from a box of three gives exactly two of the three
    // confirmed), else their share of it.
    double CantidadEquivDeLaEntrada(double cantidad)
    {
        const double equivalente = Q(LineaArticulo::CantidadEquiv), linea = CantidadLinea();
        if (linea == 0)
            return equivalente;
        const double factor = Stock::FactorDeLinea(g_, fila), base76 = std::abs(Q(LineaArticulo::CantidadUD));
        bool algunaExacta = false;
        const std::optional<double> entradas = BaseDeLasEntradas(algunaExacta);
        const double baseLinea = entradas ? *entradas
                                 : !vb::Trim(C(LineaArticulo::CantidadUD)).isEmpty() &&
                                         Stock::ConcuerdaConUnidadBase(std::abs(linea), base76, factor)
                                     ? base76
                                     : std::abs(EnUnidadBase(linea));
        const double baseEntrada = std::abs(BaseDeLaEntrada(cantidad));
        const bool hacenLaLinea =
            entradas && baseEntrada > 0 && Stock::ConcuerdaConUnidadBase(std::abs(linea), *entradas, factor);
        // A confirmed figure that only restates what the entries take (the
        // 0,9996 the window shows for a lot of one taken whole as 0,0476 of a
        // box of 21, or their own sum) is that figure: an entry with an exact
        // one of its own takes it, so the lot is left at nothing.
        const double confirmada = stocktexto::Cuatro(std::abs(equivalente));
        if (hacenLaLinea && algunaExacta &&
            Stock::ConcuerdaConUnidadBase(std::abs(linea), std::abs(equivalente), factor) &&
            (confirmada == stocktexto::Cuatro(std::abs(linea) * factor) || confirmada == stocktexto::Cuatro(*entradas)))
            return baseEntrada;
        const Resto &suyo = ElResto();
        const bool tomaResto = entrada == suyo.entrada;
        const int64_t resto = stockcifras::DiezMilesimos(confirmada) - equivEscrito - (tomaResto ? suyo.despues : 0);
        if (tomaResto && unSentido && equivalente > 0 && resto > 0)
            return stockcifras::DeDiezMilesimos(resto);
        if (hacenLaLinea)
            return baseEntrada;
        if (baseLinea > 0 && baseEntrada > 0)
            return equivalente * baseEntrada / baseLinea;
        return equivalente * std::abs(cantidad) / std::abs(linea);
    }
    // A lot's share the person wrote as whole pieces is those pieces
    // (0,7143 of a bundle of 7 is 5, not 5,0001): `base`, the row's figure
    // in the article's unit, within one row's rounding of them, is taken as
    // them. A count's difference is no share.
    double EnPiezas(double cantidad, double base) const
    {
        if (vb::Trim(lote).isEmpty() || !vb::Trim(serie).isEmpty() || Igual(vb::Trim(TC), QStringLiteral("SI")))
            return base;
        const double factor = Listas().factor;
        const std::optional<double> piezas = stockcifras::Piezas(cantidad, factor);
        if (!piezas || std::abs(std::abs(base) - std::abs(*piezas)) > stockcifras::HolguraDeFila(factor) + stocktexto::kCero)
            return base;
        return base < 0 ? -std::abs(*piezas) : std::abs(*piezas);
    }
    // A quantity confirmed in the line's own unit restates the line's
    // quantity: where that unit is not the article's, the base figure
    // holds, as without the setting (a package counted as 2 BL is 24 units,
    // not 1.8333 packages of 12).
    bool EquivalenteEnUnidadDeLinea() const
    {
        return vb::Trim(C(LineaArticulo::IdUnidadEquiv)).isEmpty() ||
               Igual(vb::Trim(C(LineaArticulo::IdUnidadEquiv)), vb::Trim(C(LineaArticulo::IdUnidad)));
    }
    // The article's own unit (blank when it has none), read once a line.
    QString UnidadDelArticulo()
    {
        if (unidadDelArticulo.first != fila)
            unidadDelArticulo = {fila, vb::Trim(Stock::ObtieneUnidadArticulo(vb::Trim(C(LineaArticulo::IdArticulo))))};
        return unidadDelArticulo.second;
    }
    std::pair<int, QString> unidadDelArticulo{-1, QString()};
    // A quantity confirmed in the article's own unit is the row's base
    // figure. One confirmed in another unit was checked against the line's
    // quantity (the posting's check) and the row carries the quantity in
    // the article's unit instead: a base figure in boxes would take
    // another number of units from the balances once a box holds more.
    bool ConfirmadoEnUnidadDelArticulo()
    {
        const QString confirmada = vb::Trim(C(LineaArticulo::IdUnidadEquiv)).isEmpty()
                                       ? vb::Trim(C(LineaArticulo::IdUnidad))
                                       : vb::Trim(C(LineaArticulo::IdUnidadEquiv));
        return UnidadDelArticulo().isEmpty() || Igual(confirmada, UnidadDelArticulo());
    }
    // A line with no base unit of its own (a called-up row that was kept in
    // its own unit, its unit then typed over; a caller's line) in another
    // unit than the article's: `q` taken to the article's unit by the
    // article's equivalence (the one the window gives the line), else by
    // the line's coefficient, and `unidad` made the article's. Without
    // either both stay as they are.
    void EnUnidadDelArticulo(double &q, QString &unidad)
    {
        const QString articulo = UnidadDelArticulo();
        if (articulo.isEmpty() || unidad.isEmpty() || Igual(unidad, articulo))
            return;
        QString operador, hacia = articulo;
        double factor = 0;
        bool sinUnidad = false;
        if (!Stock::IdArticuloTieneEquivalencias(vb::Trim(C(LineaArticulo::IdArticulo)), unidad, operador, hacia,
                                                 factor, sinUnidad) ||
            factor <= 0 || (operador != QLatin1String("*") && operador != QLatin1String("/"))) {
            factor = Q(LineaArticulo::AuxCoeficiente);
            operador = vb::Trim(C(LineaArticulo::AuxTipoCoeficiente)) == QLatin1String("/") ? QStringLiteral("/")
                                                                                          : QStringLiteral("*");
        }
        if (factor <= 0)
            return;
        q = operador == QLatin1String("/") ? q / factor : q * factor;
        unidad = articulo;
    }
    void Pon(int col, const QString &t) { g_.SetTextMatrix(fila, col, t); }
    bool Flag(int col) const { return ModGlobal::TextoABooleano(vb::Trim(C(col)), true); }
    // The entry of a transfer, here or as its copy in another company's
    // database, reads the lists the exit was given: lot and serial pairs
    // with their quantities.
    bool ListasDeSalida() const { return EsTransferencia || SignoRemota == 1; }
    // Every quantity cell is read as the window reads it.
    double Q(int col) const { return stocktexto::LeeCantidad(C(col)); }
    double CantidadLinea() const { return Q(LineaArticulo::Cantidad); }

    // Runs one step under the posting's error treatment: 4 repeats it, 5
    // goes on, any other answer abandons the posting.
    void Paso(const vb::Step &paso)
    {
        const vb::Reporter reporter = [](const vb::Error &e) {
            gCartel().CartelCerrar();
            return gBaseDatos().TratamientoErrores(e, std::nullopt, QStringLiteral("ActualizaStock"));
        };
        if (!vb::RunSteps({paso}, reporter))
            throw Abandonada{};
    }

    // The rows built, for the balances they leave.
    std::vector<saldosquedeja::Fila> filasNuevas;
    // Under a count's reckoning, the place each of the passes' rows carries
    // (none: a line typed, at its own ID), beside filasNuevas.
    std::vector<std::optional<double>> lugaresNuevas;
    // What the lots the rows take from hold, read as the guard reads them.
    std::optional<saldosquedeja::Tenencias> tenencias;
    saldosquedeja::Fila filaActual;  // the row Columnas builds, as values
    void Anota();
    bool Saldos(bool &HayError);
    bool Directo(bool &HayError);
    // Direct mode's rows held while the passes build them: each statement
    // and the grid line whose accounting lines go with it (0: none).
    bool retiene = false;
    std::vector<std::pair<QString, int>> retenidas;

    bool Prepara(bool &HayError);
    bool Concuerda(bool &HayError);
    void Pasadas(bool &HayError);
    // A count's moment by the plan its lines were reckoned with, read once.
    std::optional<consumoconteo::Momento> momento;
    const consumoconteo::Momento &MomentoDelConteo();
    // The grid lines in the order their rows are written.
    std::vector<int> LineasEnOrden();
    bool Linea(bool &HayError);
    void Entrada(bool &sigue, bool &descartada);
    bool Escribe(bool &HayError, bool primeraDeLaLinea);
    void Columnas();
    void ColumnasValor();
    void Asiento();
    QString AsientoDe(int16_t tipoMov, int32_t soloRegistro);

    // Places carried (see Stock_LugaresLlevados.h): whether this database
    // keeps them, read once a posting, and the place each row written
    // carries by its sequence, for each voucher (type and number).
    std::optional<bool> guardaLugares;
    QMap<QPair<QString, QString>, std::vector<lugaresllevados::Llevado>> llevados;
    std::optional<double> LugarLlevado(bool consumo);
    // The place a row carrying `lugar` is written at, for the guard (0: a
    // new movement).
    double LugarEscrito(const std::optional<double> &lugar);
    // A count's consumption row of the current line, of input `insumo` at
    // its lot, serial and position (blank input: the line's first), written
    // where the count's stored consumption of that line stood.
    std::optional<double> LugarDelConsumo(const QString &insumo = QString(), const QString &lote = QString(),
                                          const QString &serie = QString(), const QString &posicion = QString());
    // The count's stored consumption an earlier build wrote at its own rows,
    // each with the kit it names, read once (none elsewhere), and the places
    // of the count's lines whose consumption stands at the line's own place.
    struct SinLinea {
        filasguardadas::Fila fila;
        QString kit;  // ControladoPor, trimmed, upper case
    };
    std::optional<std::vector<SinLinea>> consumoSinLinea;
    QSet<double> consumoEnSuLinea;
    void AnotaLugar(const QString &tc, const QString &numero, bool consumo,
                    const lotesinsumos::Parte *parte = nullptr);
    bool LugaresDeLosComprobantes(bool &HayError);

    // Consumption of production inputs: planned after the passes, before
    // the guard, which holds its rows as any other; written after it.
    std::optional<bool> descarga;
    bool Descarga();
    bool PlaneaConsumos(bool &HayError);
    // The voucher's earlier consumption is among the rows the save replaces.
    bool consumoRevisado = false;
    // The sequence of each grid line's first row, so the consumption of a
    // typed line keeps that row's place.
    QHash<int, double> secuenciaDeLinea;
    bool Consumos(bool &HayError);
    bool DescargaInsumos(bool &HayError);
    bool PlaneaInsumos(bool &HayError);
    Consumo::Linea LineaComoEstaba(const std::vector<lotesinsumos::Escrita> &escritas) const;
    bool ArmaMovimientoInsumo(bool &HayError, const lotesinsumos::Parte *lote,
                              const lotesinsumos::Escrita *escrita = nullptr);
    // The input's base unit, coefficient and operator for the bill's unit.
    void UnidadDelInsumo();
    // A figure in the bill's unit in the input's own unit, and back.
    double InsumoEnBase(double cantidad) const;
    double InsumoDesdeBase(double cantidad) const;
    // Appends the statement (text mode) or runs it; false when a direct write failed.
    bool Emite(QString sql, bool &HayError, const QString &asientoLinea = QString());

private:
    ClsCmnCptes &cls_;
    vb::MSFlexGrid &g_;
};

} // namespace posteo
