// The kits' plan of a save: what each kit line's inputs take, where, and by
// which lot and serial, before any row is written.
#include "stock/ClsCmnCptes_Posteo.h"

namespace posteo {

namespace {

// Whether a plan takes, place by place, just what a line's earlier rows of
// the input took: then those rows are written again as they were.
bool TomaLoEscrito(const lotesinsumos::Toma &toma, bool conLotes, const std::vector<lotesinsumos::Escrita> &escritas)
{
    using stockcifras::DiezMilesimos;
    const auto clave = [](const lotesinsumos::Parte &p) {
        return vb::Trim(p.lote).toUpper() + QChar(0x1F) + vb::Trim(p.serie).toUpper() + QChar(0x1F) +
               vb::Trim(p.posicion).toUpper();
    };
    QMap<QString, int64_t> escrito, tomado;
    int64_t sinLote = 0;
    for (const lotesinsumos::Escrita &e : escritas) {
        if (vb::Trim(e.lugar.lote).isEmpty() && vb::Trim(e.lugar.serie).isEmpty())
            sinLote += DiezMilesimos(e.lugar.cantidad);
        else
            escrito[clave(e.lugar)] += DiezMilesimos(e.lugar.cantidad);
    }
    if (!conLotes)
        return escrito.isEmpty();
    for (const lotesinsumos::Parte &p : toma.lotes)
        tomado[clave(p)] += DiezMilesimos(p.cantidad);
    return DiezMilesimos(toma.sinLote) == sinLote && tomado == escrito;
}

} // namespace

// Every line's inputs and the lots they take, before any row is written.
// The batch replaces the voucher's earlier consumption, so the lots are read
// with it given back; the lines saved as they were called up take their
// lots first, as they took them, and the others what is left, in lot order.
bool Posteo::PlaneaInsumos(bool &HayError)
{
    auto &fn = BriscaNet2::Funciones();
    auto &c = consumo;
    c.lineas.clear();
    c.signoDelPlan = signo;
    // The lots are read where the line's rows take from.
    const auto DepositoDeLaLinea = [&] {
        return vb::Trim(C(LineaArticulo::IdDepositoArt)).isEmpty() ? *IdDeposito
                                                                    : vb::Trim(C(LineaArticulo::IdDepositoArt));
    };
    // A count reckons each line with the consumption of the kits placed
    // before it: its rows come to the lots as its kits come, in place order,
    // and its refusal waits until the plan is the one its lines were
    // reckoned with.
    const bool conteo = cls_.PlanDelConteo != nullptr;
    static const std::vector<saldosquedeja::Fila> ninguna;
    std::optional<lotesinsumos::Reparto> reparto;
    Paso([&] {
        reparto.emplace(TC, SucNroLetra, conteo ? ninguna : filasNuevas);
        if (conteo)
            reparto->Listadas(cls_.PlanDelConteo->series);
    });
    // The lines that give up a serial their earlier rows took.
    QSet<int> otraSerie;
    // The inputs' rows follow their lines' order.
    for (const int enOrden : LineasEnOrden()) {
        fila = enOrden;
        bool toma = false;
        Paso([&] {
            toma = Q(LineaArticulo::Cantidad) != 0 && !C(LineaArticulo::IdArticulo).isEmpty();
            if (!toma)
                return;
            c.codigoLinea = vb::Trim(C(LineaArticulo::IdArticulo));
            c.cantidadLinea = Q(LineaArticulo::Cantidad);
            c.unidadLinea = vb::Trim(C(LineaArticulo::IdUnidad));
            c.porcentaje =
                !C(LineaArticulo::InsumosPorPorcentaje).isEmpty() && Flag(LineaArticulo::InsumosPorPorcentaje);
            if (c.porcentaje && Q(LineaArticulo::CantidadUD) > 0)
                c.cantidadLinea = Q(LineaArticulo::CantidadUD);
        });
        if (!toma)
            continue;
        // What the line's earlier consumption wrote, where it is known as
        // the line's: a line saved as it stood writes those rows again,
        // whatever the bill or the article says now.
        std::optional<std::vector<lotesinsumos::Escrita>> escritas;
        bool comoEstaba = false;
        Paso([&] {
            // A transfer writes both runs of its inputs where it delivers.
            if (reparto)
                escritas = reparto->Escritas({LugarLlevado(true), c.codigoLinea},
                                             EsTransferencia ? *IdDepositoDestino : DepositoDeLaLinea());
            comoEstaba = comoseguardo::Vigente(g_, fila).has_value();
        });
        // A line whose earlier rows took a serial the count now lists is
        // planned again: that serial stands as the count lists it.
        if (escritas && std::any_of(escritas->begin(), escritas->end(), [&](const lotesinsumos::Escrita &e) {
                return reparto->Listada(e.insumo, e.lugar.serie);
            }))
            otraSerie.insert(fila);
        if (escritas && comoEstaba && !otraSerie.contains(fila)) {
            // A line that wrote none writes none.
            if (!escritas->empty())
                c.lineas.push_back(LineaComoEstaba(*escritas));
            continue;
        }
        Paso([&] {
            const QString procedencia =
                fn.ValorCampo(Stock::CampoArticulo(c.codigoLinea, QStringLiteral("PROCEDENCIA"), [&] {
                    return gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), c.codigoLinea,
                                                   QStringLiteral("PROCEDENCIA"), QStringLiteral("IDARTICULO"), 8,
                                                   QString(), true, false);
                }));
            const bool producido = Igual(vb::Trim(procedencia), QStringLiteral("PRODUCCION"));
            if (!producido && !c.hayInsumos)
                c.hayInsumos = Stock::HayInsumos();
            toma = !producido && *c.hayInsumos && Stock::IdArticuloTieneInsumos(c.codigoLinea, c.insumos, false);
        });
        if (!toma)
            continue;
        Consumo::Linea linea{fila, c.codigoLinea, c.unidadLinea, c.cantidadLinea, c.porcentaje, {}};
        for (const Stock::InsumoArticulo &insumo : std::vector<Stock::InsumoArticulo>(c.insumos)) {
            Consumo::Necesidad n;
            n.insumo = insumo;
            bool sigue = true;
            Paso([&] {
                n.codigo = ModGlobal::LimpiaCadena(insumo.IdArticuloInsumo);
                if (n.codigo.isEmpty()) {
                    sigue = false;
                    return;
                }
                if (n.codigo.size() > 1 && n.codigo.startsWith(QLatin1Char('*'))) {
                    n.textoLibre = n.codigo.mid(1);
                    n.codigo = QStringLiteral("*");
                }
                n.cantidad = c.porcentaje ? c.cantidadLinea * insumo.Cantidad / 100 : c.cantidadLinea * insumo.Cantidad;
            });
            // An input of nothing writes no row.
            if (!sigue || stockcifras::DiezMilesimos(n.cantidad) == 0)
                continue;
            Paso([&] {
                if (n.codigo == QLatin1String("*"))
                    return;
                std::shared_ptr<ado::Recordset> rs;
                bool barraPrimero = false;
                QString descripcion, unidadBase, loteLeido;
                double cantidadLeida = 0;
                vb::Currency importeLeido;
                int16_t aviso = 0;
                QString codigo = n.codigo;
                sigue = ModGlobal::BuscaArticuloPorCodigo(codigo, rs, true, barraPrimero, descripcion, QString(),
                                                          unidadBase, QString(), cantidadLeida, importeLeido,
                                                          loteLeido, QString(), aviso);
                if (sigue)
                    n.codigo = codigo;
            });
            if (!sigue)
                continue;
            // A line changed keeps the account its earlier rows of the
            // input carried, where its rows keep their own.
            if (escritas)
                for (const lotesinsumos::Escrita &e : *escritas)
                    if (Igual(e.insumo, n.codigo)) {
                        n.cuenta = e.cuenta;
                        break;
                    }
            linea.necesidades.push_back(n);
        }
        c.lineas.push_back(std::move(linea));
    }
    // A line of a negative figure moves its inputs the other way (a count
    // that finds fewer kits takes their inputs as an exit does).
    const auto direccion = [&](const Consumo::Necesidad &n) { return n.cantidad < 0 ? -signo : signo; };
    const auto aBase = [&](const Consumo::Linea &l, const Consumo::Necesidad &n) {
        c.insumo = n.insumo;
        c.codigoInsumo = n.codigo;
        c.unidadLinea = l.unidadLinea;
        UnidadDelInsumo();
        return InsumoEnBase(std::abs(n.cantidad));
    };
    std::optional<QString> rechazo;
    {
        // Every line first takes again what its inputs took (a line called
        // up keeps it, changed or not), then each takes what it still
        // needs from the lots in their order, so no line's extra takes
        // what another kept. A line saved as it stood moves its inputs as
        // its earlier rows did: an input its bill gained since, or a
        // quantity the bill changed since, is not its.
        std::vector<lotesinsumos::LineaKit> lineasKit;  // by the line's index in c.lineas
        for (Consumo::Linea &l : c.lineas) {
            fila = l.fila;
            lineasKit.push_back({LugarLlevado(true), l.codigoLinea});
            const lotesinsumos::LineaKit &linea = lineasKit.back();
            const QString deposito = DepositoDeLaLinea();
            const bool comoEstaba = comoseguardo::Vigente(g_, fila).has_value();
            std::vector<bool> ajenas(l.necesidades.size(), false);
            for (size_t k = 0; k < l.necesidades.size(); ++k) {
                Consumo::Necesidad &n = l.necesidades[k];
                if (n.codigo != QLatin1String("*"))
                    Paso([&] {
                        double base = aBase(l, n);
                        const std::optional<lotesinsumos::Tomado> tomado =
                            comoEstaba ? reparto->Tomo(linea, n.codigo, deposito, direccion(n))
                                       : std::optional<lotesinsumos::Tomado>();
                        if (tomado && stockcifras::DiezMilesimos(tomado->enBase) == 0) {
                            ajenas[k] = true;
                            return;
                        }
                        if (tomado) {
                            base = tomado->enBase;
                            n.cantidad = (n.cantidad < 0 ? -1 : 1) * tomado->enFila;
                        }
                        n.toma = reparto->Retoma(linea, n.codigo, deposito, base, direccion(n));
                    });
            }
            for (size_t k = l.necesidades.size(); k-- > 0;)
                if (ajenas[k])
                    l.necesidades.erase(l.necesidades.begin() + std::ptrdiff_t(k));
        }
        // A place in time: a called-up line's place, else a line typed at
        // its own rows, after every stored one, by its turn in the save's
        // moment (the typed kits first).
        using Orden = std::tuple<bool, double, int>;
        const auto orden = [&](const std::optional<double> &lugar, int linea) {
            return Orden{!lugar, lugar.value_or(0), lugar ? linea : MomentoDelConteo().Turno(linea)};
        };
        std::vector<std::pair<Orden, size_t>> kits;
        for (size_t m = 0; m < c.lineas.size(); ++m) {
            Consumo::Linea &l = c.lineas[m];
            fila = l.fila;
            kits.push_back({conteo ? orden(LugarDelConsumo(), l.fila) : Orden{}, m});
        }
        std::vector<std::pair<Orden, size_t>> llegan;
        if (conteo) {
            std::stable_sort(kits.begin(), kits.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            for (size_t k = 0; k < std::min(filasNuevas.size(), lugaresNuevas.size()); ++k)
                llegan.push_back({orden(lugaresNuevas[k], filasNuevas[k].linea), k});
            std::stable_sort(llegan.begin(), llegan.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        }
        size_t llegadas = 0;
        for (const auto &[suOrden, m] : kits) {
            Consumo::Linea &l = c.lineas[m];
            for (; llegadas < llegan.size() && llegan[llegadas].first < suOrden; ++llegadas)
                reparto->Llega(filasNuevas[llegan[llegadas].second]);
            fila = l.fila;
            const QString deposito = DepositoDeLaLinea();
            // A line saved as it stood is never refused, but one that gives
            // up a serial the count lists takes another or is.
            const bool comoEstaba = comoseguardo::Vigente(g_, fila).has_value() && !otraSerie.contains(l.fila);
            for (Consumo::Necesidad &n : l.necesidades) {
                if (n.codigo == QLatin1String("*"))
                    continue;
                bool sigue = true;
                Paso([&] {
                    const double total = aBase(l, n);
                    reparto->Completa(n.toma, lineasKit[m], n.codigo, deposito, direccion(n));
                    n.conLotes = n.toma.porLotes || !n.toma.lotes.empty();
                    // A transfer's two runs cancel out in every balance:
                    // its rows go as they were whatever the lots hold now.
                    n.comoEstaban = !n.escritas.empty() &&
                                    (EsTransferencia || TomaLoEscrito(n.toma, n.conLotes, n.escritas));
                    // An input kept by lot leaves only what its lots hold: a
                    // row without a lot would leave its lots apart from its
                    // stock.
                    if (!n.toma.porLotes || n.toma.sinLote <= 0 || comoEstaba)
                        return;
                    const QString motivo =
                        direccion(n) < 0
                            ? QStringLiteral("los lotes de su insumo ") + vb::Trim(n.codigo) + QStringLiteral(" tienen ") +
                                  stocktexto::NumeroCuatro(total - n.toma.sinLote) + QStringLiteral(" ") +
                                  c.unidadBaseInsumo + QStringLiteral(" de los ") + stocktexto::NumeroCuatro(total) +
                                  QStringLiteral(" que consume")
                            : QStringLiteral("su insumo ") + vb::Trim(n.codigo) +
                                  (n.toma.porSerie ? QStringLiteral(" se lleva por serie y el depósito no tiene serie "
                                                                    "suya donde devolver ")
                                                   : QStringLiteral(" se lleva por lote y el depósito no tiene lote "
                                                                    "suyo donde devolver ")) +
                                  stocktexto::NumeroCuatro(n.toma.sinLote) + QStringLiteral(" ") + c.unidadBaseInsumo;
                    if (conteo) {
                        if (!rechazo)
                            rechazo = stockconcordancia::Rechazo(l.fila, l.codigoLinea, motivo);
                        return;
                    }
                    ui::MsgBox(stockconcordancia::Rechazo(l.fila, l.codigoLinea, motivo),
                               ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
                    sigue = false;
                });
                if (!sigue) {
                    if (MuestraCartel)
                        gCartel().CartelCerrar();
                    HayError = true;
                    return false;
                }
            }
        }
    }
    // The rows the consumption will write, for the guard: a transfer's two
    // runs cancel each other, and another company's copy has none.
    if (EsTransferencia || SignoRemota == 1)
        return true;
    std::vector<saldosquedeja::Fila> filas;
    for (const Consumo::Linea &l : c.lineas) {
        fila = l.fila;
        const QString deposito = Plano(DepositoDeLaLinea());
        for (const Consumo::Necesidad &n : l.necesidades) {
            if (n.codigo == QLatin1String("*"))
                continue;
            Paso([&] {
                aBase(l, n);
                const double sentido = n.cantidad < 0 ? -signo : signo;
                const auto fila_ = [&](const lotesinsumos::Parte &lote, double base) {
                    saldosquedeja::Fila f;
                    f.linea = l.fila;
                    f.articulo = vb::Trim(CodigoPlano(vb::Trim(n.codigo), 25));
                    f.deposito = deposito;
                    f.lote = vb::Trim(lote.lote);
                    f.serie = lote.serie;
                    f.posicion = lote.posicion;
                    f.unidad = c.unidadBaseInsumo;
                    f.cantidad = sentido * base;
                    f.enLinea = sentido * InsumoDesdeBase(base);
                    // Where its row is written (a line typed: with the line).
                    f.lugar = LugarEscrito(LugarDelConsumo(f.articulo, f.lote, f.serie, f.posicion));
                    filas.push_back(f);
                };
                if (!n.conLotes) {
                    fila_({}, InsumoEnBase(std::abs(n.cantidad)));
                    return;
                }
                for (const lotesinsumos::Parte &lote : n.toma.lotes)
                    fila_(lote, lote.cantidad);
                if (n.toma.sinLote > 0)
                    fila_({}, n.toma.sinLote);
            });
        }
    }
    if (conteo) {
        std::vector<consumoconteo::Fila> plan;
        for (const saldosquedeja::Fila &f : filas) {
            fila = f.linea;
            plan.push_back({f.linea, LugarDelConsumo(f.articulo, f.lote, f.serie, f.posicion), f.articulo,
                            vb::Trim(f.deposito), f.lote, f.serie, f.posicion, f.cantidad});
        }
        consumoconteo::Plan &reckonado = *cls_.PlanDelConteo;
        if (plan != reckonado.filas || rechazo) {
            if (MuestraCartel)
                gCartel().CartelCerrar();
            HayError = true;
            if (plan != reckonado.filas) {
                reckonado.filas = std::move(plan);
                reckonado.otro = true;
            } else {
                ui::MsgBox(*rechazo, ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
            }
            return false;
        }
    }
    filasNuevas.insert(filasNuevas.end(), filas.begin(), filas.end());
    consumoRevisado = true;
    return true;
}

// A line saved as it stood: its inputs are the ones its earlier rows
// wrote the way the line goes now, in the order written, each with those
// rows.
Posteo::Consumo::Linea Posteo::LineaComoEstaba(const std::vector<lotesinsumos::Escrita> &escritas) const
{
    const auto &c = consumo;
    Consumo::Linea linea{fila, c.codigoLinea, c.unidadLinea, c.cantidadLinea, c.porcentaje, {}};
    const double sentido = c.cantidadLinea < 0 ? -1 : 1;
    const int direccion = int(sentido) * signo;
    for (const lotesinsumos::Escrita &e : escritas) {
        // The produced row of a line by percentage is the line's own,
        // written apart.
        if (e.direccion != direccion || (c.porcentaje && Igual(e.insumo, c.codigoLinea)))
            continue;
        const bool libre = e.insumo == QLatin1String("*");
        auto n = libre ? linea.necesidades.end()
                       : std::find_if(linea.necesidades.begin(), linea.necesidades.end(),
                                      [&](const Consumo::Necesidad &m) { return Igual(m.codigo, e.insumo); });
        if (n == linea.necesidades.end()) {
            Consumo::Necesidad nueva;
            nueva.codigo = e.insumo;
            nueva.insumo.IdArticuloInsumo = e.insumo;
            nueva.insumo.IdUnidadInsumo = e.unidad.toString();
            nueva.cuenta = e.cuenta;
            // A text of the bill takes no stock: its row goes as it was.
            if (libre) {
                nueva.textoLibre = e.descripcion.toString();
                nueva.comoEstaban = true;
            }
            linea.necesidades.push_back(std::move(nueva));
            n = std::prev(linea.necesidades.end());
        }
        n->cantidad += sentido * e.enFila;
        n->escritas.push_back(e);
    }
    return linea;
}

} // namespace posteo
