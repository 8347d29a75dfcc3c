// Posting of a stock voucher: the article lines of the voucher grid become
// V_MV_STOCK rows, one per lot, serial number, pair or size entry of each
// line and pass, followed by the accounting entry of the voucher. The
// window's events are handled as the lines go, at most every half
// millisecond: a pump at every step cost more than a short voucher's rows.
#include "stock/ClsCmnCptes_Posteo.h"

namespace posteo {

namespace {

const QString ElDelGrid = QStringLiteral("ELDELGRID");
const QChar Chr255(0xFF);

// A stock code fitted to its width and ready to stand between quotes.
QString Ajuste(const QString &texto, int ancho)
{
    return BriscaNet2::Funciones().FormatoSQL(texto, ancho);
}

// The lot of an outgoing size entry. The lot dialog hands it over followed
// by Chr(255); that mark goes before the lot is fitted, so a numeric lot
// keeps its alignment and a lot written without the mark (a voucher called
// up) keeps its last character.
QString LoteDeTalle(QString item)
{
    if (item.endsWith(Chr255))
        item.chop(1);
    return Ajuste(vb::Trim(item), 25);
}

// The whole number of a reference quantity times the pass sign; overflow
// (6) when it does not fit.
QString CantidadReferencia(const QString &celda, int signo)
{
    const int64_t valor = int64_t(vb::CLng(stocktexto::LeeCantidad(celda))) * signo;
    if (valor > std::numeric_limits<int32_t>::max() || valor < std::numeric_limits<int32_t>::min())
        throw vb::Error(vb::ErrOverflow, QStringLiteral("Desbordamiento"));
    return QString::number(valor);
}

} // namespace

bool Posteo::Prepara(bool &HayError)
{
    auto &fn = BriscaNet2::Funciones();
    if (vb::Trim(ModGlobal::gUnidadNegocio).isEmpty()) {
        ui::MsgBox(QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO") + QStringLiteral("\r\n") +
                       QStringLiteral("Verifique si el usuario tiene asignado una unidad de negocio"),
                   ui::vbCritical | ui::vbOKOnly, QStringLiteral("Atencion!"));
        HayError = true;
        return false;
    }
    bool asignaLoteIng = false, asignaLoteIngOP = false;
    Paso([&] {
        // The consumption of production inputs reads CargaInsumosProduccion itself.
        asignaLoteIng = Igual(ModGlobal::Cfg(QStringLiteral("AsignacionAutomaticaDeLoteING")), QStringLiteral("SI"));
        asignaLoteIngOP =
            Igual(ModGlobal::Cfg(QStringLiteral("AsignacionAutomaticaDeLoteINGOP")), QStringLiteral("SI"));
        confirmaUDEquiv = Igual(ModGlobal::Cfg(QStringLiteral("ConfirmaUDEquiv")), QStringLiteral("SI"));
    });
    Paso([&] {
        signo = SignoRemota != 0 ? SignoRemota : cls_.ObtieneSignoComprobante(TC, false);
        if (signo == 0)
            signo = -1;
    });
    if (!Concuerda(HayError))
        return false;
    if (MuestraCartel)
        gCartel().CartelInicio(QStringLiteral("Grabando Stock...."), false);
    cuentaTrabajo = Cuenta;
    ordenProduccion = Igual(TC, QStringLiteral("OP"));
    Paso([&] { *TcOrigen = fn.FormatoSQL(vb::Trim(*TcOrigen), 4); });
    if (ordenProduccion)
        Paso([&] { conSolicitud = cls_.TieneSPNL(TC, SucNroLetra); });
    Paso([&] {
        if (Igual(vb::Trim(*TcOrigen), ElDelGrid))
            tcDelGrid = true;
        else
            *TcOrigen = vb::Trim(*TcOrigen).isEmpty() ? QStringLiteral("NULL")
                                                       : QStringLiteral("'") + *TcOrigen + QStringLiteral("'");
    });
    Paso([&] {
        if (Igual(vb::Trim(*ComprobanteOrigen), ElDelGrid))
            cpteDelGrid = true;
        else
            *ComprobanteOrigen = vb::Trim(*ComprobanteOrigen).isEmpty() ? QStringLiteral("NULL")
                                                                         : Texto(*ComprobanteOrigen);
    });
    bool reciboObligatorio = false;
    Paso([&] {
        const QString v = vb::Trim(ModGlobal::Cfg(QStringLiteral("IR_Oblig")));
        reciboObligatorio = !(v.isEmpty() || Igual(v, QStringLiteral("NO")));
    });
    Paso([&] {
        // The purchase order receives the voucher's date as its reception
        // date. In text mode the statement joins the caller's batch, so a
        // voucher that is rolled back leaves the order as it was.
        if ((Igual(TC, QStringLiteral("FCC")) || Igual(TC, QStringLiteral("RMC"))) &&
            Igual(*TcOrigen, QStringLiteral("'OC'")) && !reciboObligatorio) {
            const QString sql = QStringLiteral("if exists(select * from c_mv_cpte  with(nolock)  where TC=") +
                                *TcOrigen + QStringLiteral(" and IDCOMPROBANTE=") + *ComprobanteOrigen +
                                QStringLiteral(" and fecharecepcion is null) ") +
                                QStringLiteral(" UPDATE c_mv_cpte set FechaRecepcion=") + Fecha(fecha) +
                                QStringLiteral(" where TC=") + *TcOrigen + QStringLiteral(" and IDCOMPROBANTE=") +
                                *ComprobanteOrigen;
            if (GeneraSentenciaSQL)
                *SqlTemp += QStringLiteral("\r") + sql;
            else
                gBaseDatos().EjecutaConsultaSQL(sql);
        }
    });
    Paso([&] {
        if (!(((ordenProduccion && asignaLoteIngOP) || asignaLoteIng) && signo == 1))
            return;
        *LoteFijo = cls_.ObtieneLoteAutomatico();
        loteAutomatico = true;
    });
    app::DoEventsBetweenStatements();
    Paso([&] {
        compras = Igual(fn.ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("V_TA_CPTE"), TC,
                                                                 QStringLiteral("SISTEMA"), QStringLiteral("Codigo"))),
                        QStringLiteral("COMPRAS"));
    });
    Paso([&] {
        if (Igual(vb::Trim(*IdDeposito), ElDelGrid))
            return;
        *IdDeposito = vb::Trim(*IdDeposito).isEmpty()
                          ? Codigo(ModGlobal::Cfg(QStringLiteral("DepositoDefault")), 4)
                          : Codigo(vb::Trim(*IdDeposito), 4);
    });
    Paso([&] {
        if (Igual(vb::Trim(*IdMotivoStock), ElDelGrid)) {
            motivoDelGrid = true;
            return;
        }
        *IdMotivoStock = fn.QuitaCaracteres(*IdMotivoStock, QStringLiteral("'"));
        if (!vb::Trim(*IdMotivoStock).isEmpty())
            *IdMotivoStock = Codigo(*IdMotivoStock, 4);
        else if (IdMotivoStock->isEmpty())
            *IdMotivoStock = Codigo(ModGlobal::Cfg(QStringLiteral("MotivoStockDefault")), 4);
        else
            *IdMotivoStock = QStringLiteral("NULL");
    });
    Paso([&] {
        *IdDepositoDestino = vb::Trim(*IdDepositoDestino).isEmpty() ? QStringLiteral("NULL")
                                                                     : Codigo(vb::Trim(*IdDepositoDestino), 4);
    });
    pasadas = (EsTransferencia || ordenProduccion) ? 2 : 1;
    if (conSolicitud)
        pasadas = 1;
    secuencia = SecuenciaFija > 0 ? SecuenciaFija : 0;
    if (ordenProduccion) {
        Paso([&] {
            *IdDepositoDestino = *IdDeposito;
            ado::Recordset rs;
            gBaseDatos().AbrirRecordset(
                QStringLiteral("SELECT MAX(SECUENCIA) AS MAX_SECUENCIA FROM V_MV_STOCK WHERE TC = '") +
                    fn.FormatoSQL(vb::Trim(TC), 4) + QStringLiteral("' AND IDCOMPROBANTE = '") +
                    dbtext::DoblaComillas(SucNroLetra) + QStringLiteral("'"),
                rs);
            secuencia = float(fn.TextoADoble(fn.ValorCampo(rs.Fields().Item(0))));
            gBaseDatos().CierraRecordset(rs);
            if (secuencia != 0)
                secuencia += 1;
        });
    }
    return true;
}

// Every line must agree with itself before anything is written or
// appended: a line that does not is refused by name and the voucher is not
// posted at all.
bool Posteo::Concuerda(bool &HayError)
{
    stockconcordancia::Posteo como;
    como.signo = signo;
    como.listasDeSalida = ListasDeSalida();
    como.transferencia = EsTransferencia;
    como.confirmaUDEquiv = confirmaUDEquiv;
    como.copiaRemota = SignoRemota == 1;
    como.tc = TC;
    como.idComprobante = SucNroLetra;
    como.deposito = Igual(vb::Trim(*IdDeposito), ElDelGrid) ? QString() : *IdDeposito;
    QString motivo;
    Paso([&] { motivo = stockconcordancia::Discordancia(g_, como); });
    if (motivo.isEmpty())
        return true;
    ui::MsgBox(motivo, ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
    HayError = true;
    return false;
}

// The row just built, for the balances it leaves: its values as Columnas
// reckoned them, never read back from the statement's text.
void Posteo::Anota()
{
    if (pasada == 1 && !secuenciaDeLinea.contains(fila))
        secuenciaDeLinea.insert(fila, double(secuencia));
    filaActual.lugar = LugarEscrito(LugarLlevado(false));
    filasNuevas.push_back(filaActual);
    if (cls_.PlanDelConteo)
        lugaresNuevas.push_back(LugarLlevado(false));
    ++cls_.FilasDelComprobante;
    if (tenencias)
        tenencias->Toma(filaActual);
}

// The balances the voucher's rows leave, before any is written. The copy
// of a transfer in another company's database is held there, in the
// database the save names.
bool Posteo::Saldos(bool &HayError)
{
    if (SignoRemota == 1 && !cls_.SaldosDeLaCopia)
        return true;
    saldosquedeja::Rechazo r;
    Paso([&] {
        if (SignoRemota == 1)
            r = saldosquedeja::Revisa(filasNuevas, TC, SucNroLetra, *cls_.SaldosDeLaCopia);
        else if (consumoRevisado)
            r = saldosquedeja::Revisa(
                filasNuevas, TC, SucNroLetra,
                saldosquedeja::OtraBase{&gBaseDatos(), lotesinsumos::ConSuConsumo(TC, SucNroLetra), QString()});
        else
            r = saldosquedeja::Revisa(filasNuevas, TC, SucNroLetra);
    });
    if (r.linea == 0)
        return true;
    if (MuestraCartel)
        gCartel().CartelCerrar();
    ui::MsgBox(stockconcordancia::Rechazo(r.linea, r.articulo, r.motivo), ui::vbCritical | ui::vbOKOnly,
               QStringLiteral("Aviso al Operador"));
    HayError = true;
    return false;
}

// Direct mode writes the voucher's rows once every one is built and the
// balances they leave hold: the passes build each row once, as values for
// the guard and as its statement, which is kept until then (and dropped if
// the guard refuses).
bool Posteo::Directo(bool &HayError)
{
    retenidas.clear();
    retiene = true;
    Pasadas(HayError);
    retiene = false;
    std::vector<std::pair<QString, int>> sentencias;
    sentencias.swap(retenidas);
    if (HayError || !PlaneaConsumos(HayError) || !Saldos(HayError))
        return false;
    filasNuevas.clear();
    bool escrita = true;
    for (const auto &[sql, linea] : sentencias) {
        Paso([&] { escrita = Emite(sql, HayError, linea ? AsientoDe(0, linea) : QString()); });
        if (!escrita)
            return false;
    }
    return true;
}

void Posteo::Pasadas(bool &HayError)
{
    tenencias.emplace(TC, SucNroLetra);
    const std::vector<int> lineas = LineasEnOrden();
    for (pasada = 1; pasada <= pasadas; ++pasada) {
        if (EsTransferencia)
            signo = pasada == 1 ? -1 : 1;
        if (ordenProduccion)
            signo = pasada == 1 ? 1 : -1;
        for (const int linea : lineas) {
            fila = linea;
            if (!Linea(HayError))
                return;
        }
    }
}

const consumoconteo::Momento &Posteo::MomentoDelConteo()
{
    if (!momento)
        momento.emplace(cls_.PlanDelConteo ? cls_.PlanDelConteo->filas : std::vector<consumoconteo::Fila>{},
                        [&](int linea) {
                            const QString deposito = vb::Trim(g_.TextMatrix(linea, LineaArticulo::IdDepositoArt));
                            return consumoconteo::SaldoDelKit{
                                vb::Trim(CodigoPlano(vb::Trim(g_.TextMatrix(linea, LineaArticulo::IdArticulo)), 25)),
                                Plano(deposito.isEmpty() ? *IdDeposito : deposito),
                                BriscaNet2::Funciones().QuitaCaracteres(
                                    vb::Trim(g_.TextMatrix(linea, LineaArticulo::Ancho)), QStringLiteral("'"))};
                        });
    return *momento;
}

std::vector<int> Posteo::LineasEnOrden()
{
    std::vector<int> lineas;
    for (int linea = 1; linea <= g_.Rows() - 1; ++linea)
        lineas.push_back(linea);
    // A count's typed kits are written first, by their turn, so their rows'
    // places stand before every typed line's (see
    // stock/Stock_ConsumoDelConteo.h).
    if (cls_.PlanDelConteo && pasadas == 1) {
        const consumoconteo::Momento &m = MomentoDelConteo();
        const auto turno = [&](int linea) { return m.EsKit(linea) ? m.Turno(linea) : std::numeric_limits<int>::max(); };
        std::stable_sort(lineas.begin(), lineas.end(), [&](int a, int b) { return turno(a) < turno(b); });
    }
    return lineas;
}

// The automatic lot is read before the caller's batch runs, so two receipts
// at once may take the same number: the batch reserves it in the number
// register, where a second reservation fails as a duplicate key and the save
// posts again, reading the next free lot. Only a posting whose rows took the
// number reserves it: a reservation no row uses would hold the next reading
// for ever. (A sign imposed by the caller is the copy of a transfer for
// another company's database, whose lots this database does not number.)
void Posteo::ReservaLoteAutomatico()
{
    const QString numero = vb::Trim(*LoteFijo);
    if (!loteAutomaticoTomado || !GeneraSentenciaSQL || SignoRemota != 0 || numero.isEmpty() || numero.size() > 8)
        return;
    *SqlTemp += QStringLiteral("\r INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('LOTE','0000','") +
                dbtext::DoblaComillas(vb::Right(QStringLiteral("00000000") + numero, 8)) + QStringLiteral("','L')");
}

// One grid line; false when a direct write failed and the posting ends.
bool Posteo::Linea(bool &HayError)
{
    bool salta = false;
    Paso([&] {
        // An incoming line naming several lots of its own, each with its
        // quantity (a count's differences lot by lot, which may cancel out
        // on the line): each lot posts its own, without serial numbers.
        const QString perecedero = vb::Trim(C(LineaArticulo::EsPerecedero));
        lotesPropios = signo == 1 && !Flag(LineaArticulo::PideTalle) && !Flag(LineaArticulo::AuxPideSerie) &&
                       !ListasDeSalida() &&
                       !ModGlobal::TextoABooleano(perecedero.isEmpty() ? QStringLiteral("0") : perecedero, true) &&
                       cls_.VariosLotesConCantidad(C(LineaArticulo::AuxNroLote), C(LineaArticulo::AuxNroSerie));
        bool algunLote = false;
        for (int32_t k = 1; lotesPropios && k <= Listas().lotesNombrados; ++k)
            algunLote = algunLote || DobleOCero(Extrae(LineaArticulo::AuxNroSerie, k)) != 0 || MigaDeLaEntrada(k) != 0;
        soloEnBase = Igual(vb::Trim(TC), QStringLiteral("SI")) && !lotesPropios && Q(LineaArticulo::Cantidad) == 0 &&
                     stocktexto::CantidadOCero(C(LineaArticulo::CantidadUD)) != 0;
        salta = !((Q(LineaArticulo::Cantidad) != 0 || Q(LineaArticulo::CantBL) != 0 || algunLote || soloEnBase) &&
                  !C(LineaArticulo::IdArticulo).isEmpty());
    });
    if (salta)
        return true;
    lote.clear();
    serie.clear();
    if (ordenProduccion && ((pasada == 1) != (C(LineaArticulo::AuxCantidadInsumo) == QLatin1String("-1"))))
        return true;

    const bool talle = Flag(LineaArticulo::PideTalle), conSerie = Flag(LineaArticulo::AuxPideSerie);
    // A receipt line of several lots of its own without a quantity per lot
    // has nothing to post beside an automatic lot: each lot would take the
    // whole line.
    if (signo == 1 && loteAutomatico && !talle && !conSerie && !ListasDeSalida() && !lotesPropios &&
        cls_.Cuenta_Series_Lotes(C(LineaArticulo::AuxNroLote), QString(), false) > 1) {
        if (MuestraCartel)
            gCartel().CartelCerrar();
        ui::MsgBox(QStringLiteral("El artículo ") + vb::Trim(C(LineaArticulo::IdArticulo)) +
                       QStringLiteral(" de la línea ") + QString::number(fila) +
                       QStringLiteral(" tiene varios lotes propios y los lotes se asignan automáticamente.") +
                       QStringLiteral("\r\n") + QStringLiteral("Informe un solo lote por línea."),
                   ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
        HayError = true;
        return false;
    }
    Paso([&] {
        if (lotesPropios) {
            cantidadEntradas = cls_.Cantidad_Series_Lotes(C(LineaArticulo::AuxNroLote));
        } else if (signo == 1) {
            if (talle || (conSerie && ListasDeSalida()) || ListasDeSalida())
                cantidadEntradas = cls_.Cuenta_Series_Lotes(C(LineaArticulo::AuxNroLote), QString(), false);
            else if (conSerie)
                cantidadEntradas =
                    cls_.Cuenta_Series_Lotes(C(LineaArticulo::AuxNroSerie), C(LineaArticulo::AuxNroLote), true);
            else
                cantidadEntradas =
                    cls_.Cuenta_Series_Lotes(C(LineaArticulo::AuxNroSerie), C(LineaArticulo::AuxNroLote), false);
        } else {
            cantidadEntradas = cls_.Cuenta_Series_Lotes(C(LineaArticulo::AuxNroLote), QString(), false);
        }
    });

    // The line's entries are settled first, then written: the row that
    // completes its confirmed equivalent is known before it is built.
    std::vector<Escrita> &escritas = escritas_;
    escritas.clear();
    resto_.reset();
    // A production order with request skips the rest of a line at its first
    // outgoing entry, whose number stays taken.
    bool cortada = false;
    entrada = 0;
    for (;;) {
        entrada += 1;
        bool descartada = false, sigue = true;
        Entrada(sigue, descartada);
        if (!descartada) {
            if (cantidadEntrada < 0 && ordenProduccion && conSolicitud) {
                cortada = true;
                break;
            }
            escritas.push_back({entrada, lote, serie, cantidadEntrada});
        }
        // Continuation: every entry of the list, and for incoming plain lines
        // not past the line's own quantity.
        bool otra = false;
        if (lotesPropios)
            otra = entrada < cantidadEntradas;
        else if (signo == 1 && !Flag(LineaArticulo::PideTalle) && !Flag(LineaArticulo::AuxPideSerie) &&
                 !ListasDeSalida())
            otra = entrada < CantidadLinea() && cantidadEntradas > 1 && entrada <= cantidadEntradas;
        else
            otra = entrada < cantidadEntradas && cantidadEntradas > 1;
        if (!otra)
            break;
    }
    unSentido = std::all_of(escritas.begin(), escritas.end(), [&](const Escrita &e) {
        return (e.cantidad >= 0) == (escritas.front().cantidad >= 0);
    });
    equivEscrito = 0;
    for (size_t i = 0; i < escritas.size(); ++i) {
        secuencia += 1;
        entrada = escritas[i].entrada;
        lote = escritas[i].lote;
        serie = escritas[i].serie;
        cantidadEntrada = escritas[i].cantidad;
        if (!Escribe(HayError, i == 0))
            return false;
    }
    if (cortada)
        secuencia += 1;
    return true;
}

// Settles the lot, serial number and quantity of the current entry.
void Posteo::Entrada(bool &sigue, bool &descartada)
{
    sigue = true;
    Paso([&] {
        descartada = false;
        cantidadEntrada = Q(LineaArticulo::Cantidad);
        app::DoEventsBetweenStatements();
        auto extrae = [&](int col) { return Extrae(col, entrada); };
        auto parte = [&](const QString &item, QString &l, QString &s) {
            const int p = item.indexOf(Chr255);
            if (p >= 0) {
                l = item.left(p);
                s = item.mid(p + 1);
                return true;
            }
            return false;
        };
        const bool talle = Flag(LineaArticulo::PideTalle), conSerie = Flag(LineaArticulo::AuxPideSerie),
                   conLote = Flag(LineaArticulo::AuxPidelote);
        if (lotesPropios) {
            lote = Ajuste(vb::Trim(extrae(23).remove(Chr255)), 25);
            cantidadEntrada = DobleOCero(extrae(24));
            descartada = cantidadEntrada == 0 && MigaDeLaEntrada(entrada) == 0;
        } else if (signo == 1) {
            lote = Ajuste(vb::Trim(extrae(23)), 25);
            serie = Ajuste(vb::Trim(extrae(24)), 25);
            // One lot named for a serial line is the lot of each of its
            // serial numbers, not of the first one only.
            if (conSerie && !talle && !ListasDeSalida() && Listas().lotesNombrados == 1)
                lote = Ajuste(vb::Trim(Extrae(LineaArticulo::AuxNroLote, 1)), 25);
            QString perecedero = C(LineaArticulo::EsPerecedero);
            if (vb::Trim(perecedero).isEmpty())
                perecedero = QStringLiteral("0");
            if (ModGlobal::TextoABooleano(vb::Trim(perecedero), true)) {
                lote = Ajuste(vb::Trim(C(LineaArticulo::AuxNroLote)), 25);
                if (vb::Trim(lote).isEmpty() && !vb::Trim(*LoteFijo).isEmpty())
                    lote = Ajuste(vb::Trim(*LoteFijo), 25);
            } else if (talle) {
                const QString item = extrae(23);
                if (!vb::Trim(item).isEmpty()) {
                    QString l = lote, s;
                    if (parte(item, l, s))
                        lote = Ajuste(vb::Trim(l), 25);
                    serie.clear();
                    cantidadEntrada = DobleOCero(extrae(24));
                    if (cantidadEntrada == 0)
                        descartada = true;
                }
            } else {
                if (!vb::Trim(lote).isEmpty() && lote.contains(Chr255))
                    lote = Ajuste(vb::Trim(lote.left(lote.size() - 1)), 25);
                if (vb::Trim(lote).isEmpty() && !vb::Trim(*LoteFijo).isEmpty())
                    lote = Ajuste(vb::Trim(*LoteFijo), 25);
                if (conSerie) {
                    const QString item = extrae(ListasDeSalida() ? 23 : 24);
                    if (!vb::Trim(item).isEmpty()) {
                        QString l, s;
                        // Fitted once: the lot and serial read above are
                        // fitted already, and fitting again would double a
                        // quote in them twice.
                        if (parte(item, l, s)) {
                            lote = Ajuste(vb::Trim(l), 25);
                            serie = Ajuste(vb::Trim(s), 25);
                        }
                        cantidadEntrada = ListasDeSalida() ? DobleOCero(extrae(24)) : 1;
                        if (cantidadEntrada == 0)
                            descartada = true;
                    }
                } else if (LoteFijo->isEmpty()) {
                    if (entrada >= 2 || (ListasDeSalida() && conLote))
                        cantidadEntrada = DobleOCero(extrae(24));
                    if (cantidadEntrada == 0) {
                        if ((talle || conSerie || conLote) && !soloEnBase)
                            descartada = true;
                        else
                            cantidadEntrada = CantidadLinea();
                    }
                }
            }
        } else {
            if (vb::Trim(C(LineaArticulo::PideTalle)).isEmpty())
                Pon(LineaArticulo::PideTalle, QStringLiteral("0"));
            if (talle) {
                lote = LoteDeTalle(extrae(23));
                serie.clear();
                cantidadEntrada = DobleOCero(extrae(24));
                if (cantidadEntrada == 0)
                    descartada = true;
            } else {
                const QString item = extrae(23);
                if (!vb::Trim(item).isEmpty()) {
                    QString l = item, s;
                    if (!parte(item, l, s))
                        s.clear();
                    lote = Ajuste(vb::Trim(l), 25);
                    serie = Ajuste(vb::Trim(s), 25);
                    cantidadEntrada = DobleOCero(extrae(24));
                    if (cantidadEntrada == 0)
                        descartada = true;
                }
            }
        }
    });
}

// Builds and appends (or runs) the row of the current entry; false when a
// direct write failed.
bool Posteo::Escribe(bool &HayError, bool primeraDeLaLinea)
{
    bool fallo = false;
    Paso([&] {
        app::DoEventsBetweenStatements();
        if (loteAutomatico && !vb::Trim(lote).isEmpty() && vb::Trim(lote) == vb::Trim(*LoteFijo))
            loteAutomaticoTomado = true;
        primeraEntrada = primeraDeLaLinea;
        Columnas();
        Anota();
        ColumnasValor();
        QString sql = QStringLiteral("INSERT INTO V_MV_STOCK");
        ModGlobal::ArmaValuesSQL(sql, ModGlobal::gCamposSQL, true);
        AnotaLugar(TC, SucNroLetra, false);
        app::DoEventsBetweenStatements();
        if (MuestraCartel) {
            bool cancelado = false;
            gCartel().CartelMostrar(cancelado, QStringLiteral("Grabando Stock..."),
                                    vb::Trim(C(LineaArticulo::IdArticulo)) + QStringLiteral("  ") +
                                        C(LineaArticulo::Descripcion),
                                    QString::number(fila) + QStringLiteral(" de ") + QString::number(g_.Rows() - 1));
        }
        // Direct mode: the line's accounting lines go with its first row
        // only, so a line written as several entries is valued once.
        if (retiene) {
            // Its accounting lines are built when it is written: a line's
            // entry adds to what the lines written before it left.
            retenidas.push_back({sql, primeraDeLaLinea ? fila : 0});
            return;
        }
        fallo = !Emite(sql, HayError, !GeneraSentenciaSQL && primeraDeLaLinea ? AsientoDe(0, fila) : QString());
    });
    return !fallo;
}

bool Posteo::Emite(QString sql, bool &HayError, const QString &asientoLinea)
{
    if (GeneraSentenciaSQL) {
        // Appended in place: a temporary of the joined text per row would
        // copy every statement twice.
        SqlTemp->append(QLatin1Char('\r')).append(sql);
        return true;
    }

    if (!asientoLinea.isNull())
        sql += QStringLiteral("\r\n ") + asientoLinea;
    dbfallos::Ejecuta(gBaseDatos(), sql);
    app::DoEventsBetweenStatements();
    auto &errores = gBaseDatos().gCnn().Errors();
    if (errores.Count() == 0)
        return true;
    ui::MsgBox(errores.Item(0).Description, ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador"));
    HayError = true;
    if (MuestraCartel)
        gCartel().CartelCerrar();
    return false;
}

// Columns TC to IdUnidadBase: which voucher and row, where, what and how much.
void Posteo::Columnas()
{
    auto &fn = BriscaNet2::Funciones();
    auto &campos = ModGlobal::gCamposSQL;
    campos.clear();
    auto pon = [&](const QString &campo, const QString &valor) {
        campos.push_back({campo, valor});
    };
    pon(QStringLiteral("TC"), Codigo(TC, 4));
    pon(QStringLiteral("IdComprobante"), Texto(SucNroLetra));
    if (!compras)
        pon(QStringLiteral("IdComplemento"), gBaseDatos().SQLValue(IdComplemento, QString()).toString());
    pon(QStringLiteral("Secuencia"), QString::number(double(secuencia), 'g', 9));
    pon(QStringLiteral("Fecha"), Fecha(fecha));
    if (!vb::Trim(ModGlobal::gCaja).isEmpty()) {
        ModGlobal::gCaja = fn.QuitaCaracteres(ModGlobal::gCaja, QStringLiteral("'"));
        pon(QStringLiteral("IdCaja"), Codigo(ModGlobal::gCaja, 4));
    }

    // The row as values, beside its statement's literals.
    filaActual = saldosquedeja::Fila{};
    filaActual.linea = fila;
    const auto plano = [](const QString &literal) { return Plano(literal); };

    // Warehouses by pass.
    QString deposito;
    if (pasada == 1) {
        if (SignoRemota == 1) {
            deposito = *IdDeposito;
            // The copy in another company's database names the warehouse it
            // came from: its rows are told from that company's own vouchers
            // of the same number by it.
            pon(QStringLiteral("IdDeposito"), deposito);
            pon(QStringLiteral("IDDEPOSITO_DESTINO"),
                vb::Trim(*IdDepositoDestino).isEmpty() ? QStringLiteral("null") : *IdDepositoDestino);
        } else {
            const QString linea = vb::Trim(C(LineaArticulo::IdDepositoArt));
            // The header warehouse is already a literal; a line's own code is fitted and quoted.
            deposito = linea.isEmpty() ? *IdDeposito : Codigo(linea, 4);
            origenPorFila.insert(fila, deposito);
            pon(QStringLiteral("IdDeposito"), deposito);
            // The exit of a transfer into another company's database keeps
            // its destination too, so the voucher called up is saved again
            // into the same warehouse.
            if (EsTransferencia || SignoRemota == -1)
                pon(QStringLiteral("IDDEPOSITO_DESTINO"),
                    vb::Trim(*IdDepositoDestino).isEmpty() ? QStringLiteral("null") : *IdDepositoDestino);
        }
    } else {
        pon(QStringLiteral("IdDeposito"), *IdDepositoDestino);
        if (EsTransferencia)
            pon(QStringLiteral("IDDEPOSITO_DESTINO"), origenPorFila.value(fila, QStringLiteral("null")));
    }

    filaActual.deposito = plano(pasada == 1 ? deposito : *IdDepositoDestino);
    filaActual.posicion = vb::Trim(fn.QuitaCaracteres(vb::Trim(C(LineaArticulo::Ancho)), QStringLiteral("'")));
    filaActual.articulo = vb::Trim(CodigoPlano(vb::Trim(C(LineaArticulo::IdArticulo)), 25));
    pon(QStringLiteral("IdPosicion"),
        Texto(fn.QuitaCaracteres(vb::Trim(C(LineaArticulo::Ancho)), QStringLiteral("'"))));
    pon(QStringLiteral("IdArticulo"), Codigo(vb::Trim(C(LineaArticulo::IdArticulo)), 25));
    QString descripcion = vb::Trim(C(LineaArticulo::Descripcion));
    if (vb::Len(descripcion) > cls_.gLenDesc)
        descripcion = vb::Left(descripcion, cls_.gLenDesc);
    pon(QStringLiteral("Descripcion"), Texto(fn.QuitaCaracteres(descripcion, QStringLiteral("'"))));

    const QString loteEscrito = Corta25(lote);
    pon(QStringLiteral("NroLote"), vb::Trim(loteEscrito).isEmpty() ? QStringLiteral("NULL")
                                                    : QStringLiteral("'") + loteEscrito + QStringLiteral("'"));
    filaActual.lote = vb::Trim(QString(loteEscrito).replace(QStringLiteral("''"), QStringLiteral("'")));

    // Customs data: the line, the caller, then the lot's dispatch row.
    QString cuerpoDespacho, origenDespacho;
    if (!vb::Trim(lote).isEmpty()) {
        QString plano = lote;
        plano.replace(QStringLiteral("''"), QStringLiteral("'"));
        ModGlobal::ObtieneDatosDespacho(plano, cuerpoDespacho, origenDespacho);
    }
    QString controlador;
    if (!vb::Trim(C(LineaArticulo::ControladoPor)).isEmpty())
        controlador = vb::Trim(C(LineaArticulo::ControladoPor));
    else if (!vb::Trim(C(LineaArticulo::Lote_Aduana)).isEmpty())
        controlador = fn.QuitaCaracteres(vb::Trim(C(LineaArticulo::Lote_Aduana)), QStringLiteral("'"));
    else if (!vb::Trim(Aduana).isEmpty())
        controlador = fn.QuitaCaracteres(vb::Trim(Aduana), QStringLiteral("'"));
    else
        controlador = cuerpoDespacho;
    pon(QStringLiteral("ControladoPor"), Texto(controlador));
    if (!vb::Trim(controlador).isEmpty())
        cls_.ControladorEnFilas = true;
    if (!vb::Trim(C(LineaArticulo::Lote_Origen)).isEmpty())
        pon(QStringLiteral("IdOrigen"), Codigo(vb::Trim(C(LineaArticulo::Lote_Origen)), 4));
    else if (!vb::Trim(LoteOrigen).isEmpty())
        pon(QStringLiteral("IdOrigen"), Codigo(vb::Trim(LoteOrigen), 4));
    else if (!vb::Trim(origenDespacho).isEmpty())
        pon(QStringLiteral("IdOrigen"), Codigo(vb::Trim(origenDespacho), 4));
    else
        pon(QStringLiteral("IdOrigen"), QStringLiteral("NULL"));

    const bool conSerie = Flag(LineaArticulo::AuxPideSerie);
    const QString serieEscrita = Corta25(serie);
    if ((ListasDeSalida() && !conSerie && signo == 1) || vb::Trim(serieEscrita).isEmpty()) {
        pon(QStringLiteral("NroSerie"), QStringLiteral("NULL"));
    } else {
        pon(QStringLiteral("NroSerie"), QStringLiteral("'") + serieEscrita + QStringLiteral("'"));
        filaActual.serie = vb::Trim(QString(serieEscrita).replace(QStringLiteral("''"), QStringLiteral("'")));
    }
    pon(QStringLiteral("IdUnidad"), vb::Trim(C(LineaArticulo::IdUnidad)).isEmpty()
                                        ? QStringLiteral("NULL")
                                        : Codigo(vb::Trim(C(LineaArticulo::IdUnidad)), 4));

    // Cantidad.
    const bool conLoteOSerie = !vb::Trim(lote).isEmpty() || !vb::Trim(serie).isEmpty();
    const double cantidadLinea = CantidadLinea();
    double cantidad = 0;
    if (signo == 1) {
        if (Flag(LineaArticulo::PideTalle))
            cantidad = cantidadEntrada;
        else if (!vb::Trim(serie).isEmpty() && vb::Trim(lote).isEmpty())
            cantidad = cantidadEntrada;
        else if (!conSerie || !conLoteOSerie)
            cantidad = cantidadEntrada;
        else
            cantidad = cantidadEntradas > 1 ? 1 : cantidadLinea;
        // A serial number on a line that takes stock away (a count below
        // the balance) leaves with it.
        if (cantidad > 0 && cantidadLinea < 0 && !vb::Trim(serie).isEmpty())
            cantidad = -cantidad;
    } else if (cantidadEntrada > 0 || conLoteOSerie) {
        // A blank coefficient is the base unit's 1 (the row writes it so below).
        const double coeficiente =
            vb::Trim(C(LineaArticulo::AuxCoeficiente)).isEmpty() ? 1 : Q(LineaArticulo::AuxCoeficiente);
        if (Igual(vb::Trim(C(LineaArticulo::IdUnidad)), vb::Trim(C(LineaArticulo::IdUnidadBase))) || coeficiente == 1) {
            cantidad = cantidadEntrada;
            Pon(LineaArticulo::CantidadUD, vb::FigureText(cantidadEntrada));
        } else {
            // In another unit each entry carries its own share; a single
            // entry carries the line.
            cantidad = cantidadEntradas > 1 ? cantidadEntrada : cantidadLinea;
        }
    } else {
        cantidad = cantidadLinea;
    }
    cantidad *= signo;
    const size_t enCantidad = campos.size();
    pon(QStringLiteral("Cantidad"), Numero(cantidad));
    filaActual.enLinea = cantidad;
    // The base figure and its unit, where the row writes none the quantity.
    filaActual.cantidad = cantidad;
    filaActual.unidad = vb::Trim(C(LineaArticulo::IdUnidad));
    std::optional<size_t> enBase;
    const auto base = [&](double ud, const QString &unidad) {
        enBase = campos.size();
        pon(QStringLiteral("CantidadUD"), Numero(ud));
        pon(QStringLiteral("IdUnidadBase"), Codigo(unidad, 4));
        filaActual.cantidad = ud;
        if (!unidad.isEmpty())
            filaActual.unidad = vb::Trim(CodigoPlano(unidad, 4));
    };

    // CantidadUD and IdUnidadBase: the row's base figure, in the article's
    // own unit, so no row holds it in a unit whose equivalence may change
    // after it was posted. A row that is one entry of several (a lot, a
    // serial number, or what the lots left on the dialog's closing row)
    // carries its own quantity's share, never the line's.
    const bool porEntrada = conLoteOSerie || cantidadEntradas > 1;
    bool acuerda = false, cuentaEquivalente = false;
    auto moneda = [&](int col) { return Q(col); };
    const bool pesable = Flag(LineaArticulo::EsPesable);
    if (pesable) {
        if (!vb::Trim(C(LineaArticulo::IdUnidadBase)).isEmpty()) {
            base(signo * moneda(76), vb::Trim(C(LineaArticulo::IdUnidadBase)));
        }
    } else if (confirmaUDEquiv && !vb::Trim(C(LineaArticulo::CantidadEquiv)).isEmpty() &&
               ConfirmadoEnUnidadDelArticulo() &&
               !(EquivalenteEnUnidadDeLinea() && !vb::Trim(C(LineaArticulo::IdUnidadBase)).isEmpty() &&
                 !Igual(vb::Trim(C(LineaArticulo::IdUnidad)), vb::Trim(C(LineaArticulo::IdUnidadBase))))) {
        // (A confirmed quantity left blank is no confirmation: the line's
        // own base quantity is written below, as without the setting.)
        // The line's other rows keep the confirmed sum: what this row
        // takes of it counts (below), though its lot's holding may win. The
        // row that takes what the others left is the person's figure.
        double parte = CantidadEquivDeLaEntrada(cantidad);
        if (entrada != ElResto().entrada)
            parte = EnPiezas(cantidad, parte);
        base(signo * parte, vb::Trim(C(LineaArticulo::IdUnidadEquiv)));
        cuentaEquivalente = true;
        acuerda = true;
    } else if (!vb::Trim(C(LineaArticulo::IdUnidadBase)).isEmpty()) {
        // A blank (or 0) base cell, as callers other than the window leave
        // it, is the quantity by the line's coefficient.
        double ud = 0;
        if (porEntrada)
            ud = EnPiezas(cantidad, BaseDeLaEntrada(cantidad));
        else if (moneda(76) != 0)
            ud = signo * moneda(76);
        else
            ud = EnUnidadBase(cantidad);
        base(ud, vb::Trim(C(LineaArticulo::IdUnidadBase)));
    } else {
        QString unidad = vb::Trim(C(LineaArticulo::IdUnidad));
        double ud = porEntrada ? cantidad : signo * moneda(8);
        EnUnidadDelArticulo(ud, unidad);
        base(ud, unidad);
    }
    // A row of a line the person changed that takes its lot to within one
    // row's rounding of what the lot holds, or its crumb, takes exactly
    // that, by the guard's own reckoning, so no lot is left at a part of a
    // piece and no proposal of the lot dialog is refused (a lot of 2,0006
    // taken as 2 confirmed units gives 2,0006); its crumb goes beyond the
    // confirmed figure. A line saved as it was called up writes its row's
    // figures as stored, whatever its lot holds since.
    const double factor = Stock::FactorDeLinea(g_, fila);
    const std::optional<comoseguardo::Guardado> guardado = comoseguardo::Vigente(g_, fila);
    const bool comoSeGuardo = guardado && guardado->enLinea != 0 && guardado->enBase != 0 && enBase &&
                              cantidadEntradas <= 1 && !Igual(vb::Trim(TC), QStringLiteral("SI"));
    bool entero = false;
    if (comoSeGuardo) {
        const double sentido = (filaActual.cantidad != 0 ? filaActual.cantidad : cantidad) < 0 ? -1 : 1;
        filaActual.cantidad = sentido * std::abs(guardado->enBase);
        campos[*enBase].Valor = Numero(filaActual.cantidad);
        cantidad = sentido * std::abs(guardado->enLinea);
        campos[enCantidad].Valor = Numero(cantidad);
        filaActual.enLinea = cantidad;
        acuerda = false;
    } else if (enBase && SignoRemota != 1 && filaActual.cantidad < 0) {
        if (!tenencias)
            tenencias.emplace(TC, SucNroLetra);
        const std::optional<double> tiene = tenencias->Antes(filaActual);
        entero = tiene && *tiene > 0 &&
                 stockcifras::TomaEntero(*tiene, -filaActual.cantidad,
                                         tenencias->Holgura(filaActual) + stockcifras::HolguraDeLote(*tiene, factor));
        if (entero && -filaActual.cantidad != *tiene) {
            filaActual.cantidad = -*tiene;
            campos[*enBase].Valor = Numero(filaActual.cantidad);
            acuerda = true;
        }
    }
    if (cuentaEquivalente) {
        const double tomado = std::abs(filaActual.cantidad);
        equivEscrito += stockcifras::DiezMilesimos(entero ? tomado - stockcifras::Miga(tomado) : tomado);
    }
    // The row's own figures agree: its quantity in the line's unit is its
    // base figure by the line's factor (a last row that took 10 of the
    // confirmed units stores 0,4762 of a bundle of 21, not the dialog's
    // 0,4761).
    if (acuerda && enBase && cantidad != 0 && filaActual.cantidad != 0 &&
        !Stock::ConcuerdaConUnidadBase(std::abs(cantidad), std::abs(filaActual.cantidad), factor)) {
        const double propia = Stock::EnUnidadDeLinea(std::abs(filaActual.cantidad), factor);
        if (propia > 0) {
            cantidad = cantidad < 0 ? -propia : propia;
            campos[enCantidad].Valor = Numero(cantidad);
            filaActual.enLinea = cantidad;
        }
    }
    Pon(LineaArticulo::IdUnidadEquiv, fn.FormatoSQL(vb::Trim(C(LineaArticulo::IdUnidadEquiv)), 4));
    if (vb::Trim(C(LineaArticulo::EsPesable)).isEmpty())
        Pon(LineaArticulo::EsPesable, QStringLiteral("0"));
}

// The place the row just built carries: the place of the stored row its
// line was called up from, while the line is that voucher's and the row
// keeps that row's balance (a transfer's entry by the line's warehouse of
// exit; an input's consumption by the line's article and warehouse), its
// figures changed or not. Nothing for a typed line, a row of another
// balance, or the other company's copy, whose places are that database's.
std::optional<double> Posteo::LugarLlevado(bool consumo)
{
    if (SignoRemota == 1)
        return std::nullopt;
    const std::optional<comoseguardo::Guardado> guardado = comoseguardo::Anotado(g_, fila);
    if (!guardado || guardado->lugar <= 0 || guardado->clave.size() != 5 ||
        guardado->comprobante != comoseguardo::Comprobante(TC, SucNroLetra))
        return std::nullopt;
    if (consumo) {
        const QString deposito = vb::Trim(C(LineaArticulo::IdDepositoArt));
        const QStringList linea = comoseguardo::Clave(
            CodigoPlano(vb::Trim(C(LineaArticulo::IdArticulo)), 25), deposito.isEmpty() ? Plano(*IdDeposito) : deposito,
            BriscaNet2::Funciones().QuitaCaracteres(vb::Trim(C(LineaArticulo::Ancho)), QStringLiteral("'")), QString(),
            QString());
        return linea.mid(0, 3) == guardado->clave.mid(0, 3) ? guardado->lugar : std::optional<double>();
    }
    const QString deposito =
        EsTransferencia && pasada == 2 ? Plano(origenPorFila.value(fila)) : filaActual.deposito;
    return comoseguardo::Clave(filaActual.articulo, deposito, filaActual.posicion, filaActual.lote, filaActual.serie) ==
                   guardado->clave
               ? guardado->lugar
               : std::optional<double>();
}

// This build writes a kit line's consumption at the line's place. An
// earlier build wrote a count's consumption at rows of its own, after the
// count's lines, and read the count's lines without it: a kit line called
// up whose consumption stands there keeps it there, each row where the
// stored row of its kit's input (lot, serial and position first) stood, so
// the count's other lines read what they read and a save that changes
// nothing moves nothing. A kit line whose consumption stands at its own
// place (one typed here into such a count) keeps it at its place: the
// earlier build's rows are another line's.
std::optional<double> Posteo::LugarDelConsumo(const QString &insumo, const QString &lote, const QString &serie,
                                              const QString &posicion)
{
    const std::optional<double> lugar = LugarLlevado(true);
    if (!lugar || !cls_.PlanDelConteo)
        return lugar;
    if (!consumoSinLinea) {
        consumoSinLinea.emplace();
        // The places of the count's own rows: consumption standing at one of
        // them is a line's, as this build writes it.
        QSet<double> deLineas;
        for (const filasguardadas::Fila &f : filasguardadas::DelComprobante(TC, SucNroLetra))
            deLineas.insert(f.lugar);
        const QString delConteo = QStringLiteral("IdComprobante_Origen = '") + dbtext::DoblaComillas(SucNroLetra) +
                                  QStringLiteral("' AND Tc_Origen = '") + dbtext::DoblaComillas(vb::Trim(TC)) +
                                  QStringLiteral("' AND TC = 'PE'");
        for (filasguardadas::Fila &f : filasguardadas::Lee(gBaseDatos(), delConteo, true)) {
            if (deLineas.contains(f.lugar))
                consumoEnSuLinea.insert(f.lugar);
            else
                consumoSinLinea->push_back({std::move(f), QString()});
        }
        // The kit each of the earlier build's rows names, read only where
        // there are such rows.
        if (!consumoSinLinea->empty()) {
            QHash<qint64, QString> kitDe;
            ado::Recordset rs;
            gBaseDatos().AbrirRecordset(QStringLiteral("SELECT ID, ControladoPor FROM V_MV_STOCK WHERE ") + delConteo,
                                        rs, &gBaseDatos().gCnn());
            auto &fn = BriscaNet2::Funciones();
            while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
                kitDe.insert(qint64(fn.TextoADoble(fn.ValorCampo(rs.Value(QStringLiteral("ID"))))),
                             vb::Trim(fn.ValorCampo(rs.Value(QStringLiteral("ControladoPor")))).toUpper());
                rs.MoveNext();
            }
            gBaseDatos().CierraRecordset(rs);
            for (SinLinea &s : *consumoSinLinea)
                s.kit = kitDe.value(s.fila.id);
        }
    }
    if (consumoSinLinea->empty() || consumoEnSuLinea.contains(*lugar))
        return lugar;
    const QString kit = vb::Trim(C(LineaArticulo::IdArticulo)).toUpper();
    const QString articulo = vb::Trim(CodigoPlano(vb::Trim(insumo), 25));
    std::optional<double> mismo, delInsumo, delKit;
    for (const SinLinea &s : *consumoSinLinea) {
        const filasguardadas::Fila &f = s.fila;
        if (s.kit != kit)
            continue;
        const auto menor = [&](std::optional<double> &m) { m = std::min(m.value_or(f.lugar), f.lugar); };
        menor(delKit);
        if (articulo.isEmpty() || !Igual(f.articulo, articulo))
            continue;
        menor(delInsumo);
        if (Igual(f.lote, vb::Trim(lote)) && Igual(f.serie, vb::Trim(serie)) && Igual(f.posicion, vb::Trim(posicion)))
            menor(mismo);
    }
    return mismo ? mismo : delInsumo ? delInsumo : delKit ? delKit : lugar;
}

// The place a row carrying `lugar` is written at, as the serials' history
// reads it: none (a new movement) where the database keeps no places.
double Posteo::LugarEscrito(const std::optional<double> &lugar)
{
    if (!guardaLugares)
        guardaLugares = lugaresllevados::Guardados(gBaseDatos());
    return *guardaLugares && lugar ? *lugar : 0;
}

// The place the row just built of voucher `tc` / `numero` carries, noted
// by its sequence for the statements after the voucher's rows.
void Posteo::AnotaLugar(const QString &tc, const QString &numero, bool consumo, const lotesinsumos::Parte *parte)
{
    if (SignoRemota == 1)
        return;
    if (!guardaLugares)
        guardaLugares = lugaresllevados::Guardados(gBaseDatos());
    if (!*guardaLugares)
        return;
    if (const std::optional<double> lugar =
            consumo ? LugarDelConsumo(this->consumo.codigoInsumo, parte ? parte->lote : QString(),
                                      parte ? parte->serie : QString(), parte ? parte->posicion : QString())
                    : LugarLlevado(false))
        llevados[{vb::Trim(tc).toUpper(), vb::Trim(numero)}].push_back({double(secuencia), *lugar, QString()});
    else if (consumo && secuenciaDeLinea.contains(fila))
        // A line written as a new movement stands at its first row's ID:
        // its inputs' rows stand there too, so a later save knows them as
        // that line's.
        llevados[{vb::Trim(tc).toUpper(), vb::Trim(numero)}].push_back(
            {double(secuencia), 0, filasguardadas::Condicion(TC, SucNroLetra), secuenciaDeLinea.value(fila)});
}

// After the rows, each carries its place, and each voucher written stands
// where the earliest of its rows stood.
bool Posteo::LugaresDeLosComprobantes(bool &HayError)
{
    // The complement the rows were written with, where they name one.
    QString complemento = compras ? QString() : vb::Trim(gBaseDatos().SQLValue(IdComplemento, QString()).toString());
    if (complemento.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        complemento.clear();
    for (auto it = llevados.cbegin(); it != llevados.cend(); ++it) {
        const auto &[tc, numero] = it.key();
        for (const QString &sql : lugaresllevados::DeLasFilasEscritas(tc, numero, complemento, it.value()))
            if (!Emite(sql, HayError))
                return false;
        // A place the batch reads from a row it writes is that row's ID,
        // after every place carried from before.
        std::optional<double> menor;
        for (const lugaresllevados::Llevado &l : it.value())
            if (l.deLaFila.isEmpty())
                menor = std::min(menor.value_or(l.lugar), l.lugar);
        if (menor && !Emite(lugaresllevados::DelComprobante(tc, numero, *menor), HayError))
            return false;
    }
    return true;
}

// Columns CuentaProveedor to CANT_M3: valuation, origin and attribution.
void Posteo::ColumnasValor()
{
    auto &fn = BriscaNet2::Funciones();
    auto &campos = ModGlobal::gCamposSQL;
    auto pon = [&](const QString &campo, const QString &valor) {
        campos.push_back({campo, valor});
    };
    auto monto = [&](int col) { return fn.TextoAMoneda(C(col)); };
    auto numeroCelda = [&](int col) { return Numero(C(col)); };
    const QString articulo = vb::Trim(C(LineaArticulo::IdArticulo));

    cuentaTrabajo = vb::Trim(Cuenta);
    // A called-up row keeps the supplier account it was stored with.
    const QString propia =
        g_.Cols() > LineaArticulo::AuxCuentaProveedor ? vb::Trim(C(LineaArticulo::AuxCuentaProveedor)) : QString();
    if (!propia.isEmpty()) {
        cuentaTrabajo = propia;
    } else if (Igual(cuentaTrabajo, QStringLiteral("PorDefault"))) {
        const QString codigo = CodigoPlano(articulo, 25);
        cuentaTrabajo = vb::Trim(fn.ValorCampo(Stock::CampoArticulo(codigo, QStringLiteral("CUENTAPROVEEDOR"), [&] {
            return gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo, QStringLiteral("CUENTAPROVEEDOR"),
                                           QStringLiteral("IDARTICULO"), 8, QString(), true, false);
        })));
        if (cuentaTrabajo.isEmpty())
            cuentaTrabajo = QStringLiteral("NULL");
    }
    if (!Igual(vb::Trim(cuentaTrabajo), QStringLiteral("NULL")))
        pon(QStringLiteral("CuentaProveedor"), Texto(cuentaTrabajo));

    if (motivoDelGrid)
        *IdMotivoStock = C(LineaArticulo::IdMotivoStock);
    *IdMotivoStock = fn.QuitaCaracteres(*IdMotivoStock, QStringLiteral("'"));
    pon(QStringLiteral("IdMotivoStock"), !motivoDelGrid && *IdMotivoStock == QLatin1String("NULL")
                             ? QStringLiteral("NULL")
                             : Codigo(vb::Trim(*IdMotivoStock), 4));

    pon(QStringLiteral("PrecioVenta"), Numero(monto(16)));
    pon(QStringLiteral("Importe_S_Iva"), Numero(monto(19)));
    // A line saved as it was called up is valued as its row was stored, a
    // cost of 0 included; any other line at its cell's cost, which a line
    // without one (a loader's, or typed before the article had a cost)
    // takes from the article's cost per its own unit by the line's factor.
    // The cell is left holding it, so the voucher's entry values the line
    // as its rows.
    if (C(LineaArticulo::AuxCoeficiente).isEmpty())
        Pon(LineaArticulo::AuxCoeficiente, QStringLiteral("1"));
    const std::optional<comoseguardo::Guardado> guardado = comoseguardo::Vigente(g_, fila);
    vb::Currency costo = monto(40);
    if (guardado && guardado->costo)
        costo = vb::Currency::FromDouble(*guardado->costo);
    else if (costo == vb::Currency())
        costo = Stock::ConviertePrecioUnidad(Stock::CostoDelArticulo(articulo), QStringLiteral("*"),
                                             Stock::FactorDeLinea(g_, fila));
    if (costo != monto(40))
        Pon(LineaArticulo::Costo, vb::CStr(costo));
    pon(QStringLiteral("Costo"), Numero(costo));
    pon(QStringLiteral("Impuestos"), Numero(monto(42) + monto(95)));
    pon(QStringLiteral("DtoItem"), Numero(monto(13)));

    // A line of the grid's origin "NULL" was stored under none, or issues a
    // request line of none: it keeps none, whatever the voucher's.
    const bool ningunoDelGrid = Igual(vb::Trim(C(LineaArticulo::AuxCpteOrigen)), QStringLiteral("NULL"));
    if (tcDelGrid)
        *TcOrigen = ningunoDelGrid ? QStringLiteral("NULL") : vb::Trim(vb::Mid(C(LineaArticulo::AuxCpteOrigen), 1, 4));
    const bool tcNulo = (!tcDelGrid || ningunoDelGrid) && *TcOrigen == QLatin1String("NULL");
    *TcOrigen = fn.QuitaCaracteres(*TcOrigen, QStringLiteral("'"));
    pon(QStringLiteral("Tc_Origen"), tcNulo ? QStringLiteral("NULL") : Texto(*TcOrigen));
    if (cpteDelGrid) {
        *ComprobanteOrigen = vb::Trim(vb::Mid(C(LineaArticulo::AuxCpteOrigen), 5, 13));
        pon(QStringLiteral("IdComprobante_Origen"), ningunoDelGrid ? QStringLiteral("NULL") : Texto(*ComprobanteOrigen));
    } else {
        pon(QStringLiteral("IdComprobante_Origen"), *ComprobanteOrigen);
    }
    pon(QStringLiteral("Id_Origen"), Numero(monto(37)));

    const vb::Currency tasa = monto(35);
    const int32_t exento = vb::CLng(monto(18).toDouble());
    pon(QStringLiteral("IVARI"), (tasa == vb::Currency() && exento != -1) ? Numero(cls_.TasaIVA()) : Numero(tasa));
    pon(QStringLiteral("IVARNI"), Numero(monto(47)));
    if (!Igual(vb::Trim(IdTecnico), QStringLiteral("NULL")))
        pon(QStringLiteral("IdTecnico"), Codigo(IdTecnico, 4));
    // A line saved as it was called up writes its row's factor and
    // packages as stored (see Stock_ComoSeGuardo.h).
    pon(QStringLiteral("EQUIV_UDBASE"), NumeroFlotante(guardado && guardado->equivalencia > 0
                                                           ? guardado->equivalencia
                                                           : Q(LineaArticulo::AuxCoeficiente)));
    pon(QStringLiteral("IDINSERT"), numeroCelda(LineaArticulo::IdInsert));
    pon(QStringLiteral("IDCOMPULSA"), numeroCelda(LineaArticulo::IdCompulsa));
    pon(QStringLiteral("Oferta"), numeroCelda(LineaArticulo::Oferta));
    pon(QStringLiteral("IdVendedor"), Texto(IdVendedor));
    pon(QStringLiteral("Importe_Ud"), numeroCelda(LineaArticulo::Importe_Ud));
    pon(QStringLiteral("Ud_Pr"), Codigo(C(LineaArticulo::Ud_Pr), 4));
    pon(QStringLiteral("UNEGOCIO"), Codigo(vb::Trim(ModGlobal::gUnidadNegocio), 4));
    pon(QStringLiteral("ARTMONEDA"), Codigo(ArtMoneda, 4));
    pon(QStringLiteral("ARTCOTIZACION"), Numero(ArtCotizacion));
    pon(QStringLiteral("EnComodato"), numeroCelda(LineaArticulo::EnComodato));
    if (!comodato)
        comodato = vb::Val(C(LineaArticulo::EnComodato)) == 1;
    // The line's packages, weight and volume count once: a line written as
    // several rows (lots, serials, sizes) carries them on its first row.
    const auto referencia = [&](int col, double comoSeGuardo) {
        if (!primeraEntrada)
            return QStringLiteral("0");
        if (!guardado)
            return CantidadReferencia(C(col), signo);
        // The stored figure goes with the row's quantity: a transfer's entry
        // row takes the exit's packages in.
        const double sentido = (filaActual.enLinea != 0 ? filaActual.enLinea : filaActual.cantidad) < 0 ? -1 : 1;
        return CantidadReferencia(Numero(comoSeGuardo * sentido), 1);
    };
    pon(QStringLiteral("CANT_BL"), referencia(65, guardado ? guardado->bultos : 0));
    pon(QStringLiteral("CANT_KG"), referencia(66, guardado ? guardado->kilos : 0));
    pon(QStringLiteral("CANT_M3"), referencia(64, guardado ? guardado->metros : 0));
}

// The accounting entry of the whole voucher, after its rows (text mode).
void Posteo::Asiento()
{
    auto &fn = BriscaNet2::Funciones();
    int16_t tipoMov = 0;
    Paso([&] {
        const QString origen = vb::Trim(fn.QuitaCaracteres(fn.LimpiaTexto(*TcOrigen), QStringLiteral("'")));
        const bool ir = Igual(TC, QStringLiteral("IR")), rm = Igual(TC, QStringLiteral("RM"));
        if (ir && Igual(origen, QStringLiteral("OC")))
            tipoMov = 5;
        else if (Igual(TC, QStringLiteral("RMC")))
            tipoMov = 5;
        else if (ir && Igual(origen, QStringLiteral("RM")))
            tipoMov = 4;
        else if (rm && comodato)
            tipoMov = 2;
        else if (rm && Igual(ModGlobal::Cfg(QStringLiteral("CuentaCtroDist")), cuentaTrabajo))
            tipoMov = 3;
        else if (rm)
            tipoMov = 1;
    });
    Paso([&] {
        *SqlTemp += QStringLiteral("\r") + AsientoDe(tipoMov, 0);
        app::DoEventsBetweenStatements();
    });
}

// The accounting lines of the voucher (SoloRegistro 0) or of one grid line,
// the voucher's own key and motive passed as the rows left them.
QString Posteo::AsientoDe(int16_t tipoMov, int32_t soloRegistro)
{
    QString tc = TC, suc = vb::Mid(SucNroLetra, 1, 4), nro = vb::Mid(SucNroLetra, 5, 8),
            letra = vb::Mid(SucNroLetra, 13, 1);
    bool esDebito = true;
    int16_t secuencia = 1;
    return cls_.GeneraAsientoStock(g_, *IdMotivoStock, tc, suc, nro, letra, fecha, esDebito, tipoMov, soloRegistro,
                                   secuencia);
}

// Consumption of production inputs: after the voucher's own rows, once, and
// for a transfer once more with the sign reversed.
bool Posteo::Descarga()
{
    if (!descarga)
        Paso([&] {
            descarga = !(ordenProduccion && conSolicitud) && !Igual(TC, QStringLiteral("SPL")) &&
                       !Igual(TC, QStringLiteral("AJP")) && !Igual(TC, QStringLiteral("AJN")) &&
                       !Igual(ModGlobal::Cfg(QStringLiteral("DescargaInsumosProduccion")), QStringLiteral("SI")) &&
                       !ordenProduccion;
        });
    return descarga.value_or(false);
}

bool Posteo::PlaneaConsumos(bool &HayError)
{
    return !Descarga() || PlaneaInsumos(HayError);
}

bool Posteo::Consumos(bool &HayError)
{
    if (!Descarga())
        return true;
    // After the passes the counter stands past the last one: 2 after a
    // single pass, 3 after a transfer's two. Both runs of a transfer write
    // the lots planned once, before the guard.
    if (!DescargaInsumos(HayError))
        return false;
    if (EsTransferencia) {
        pasada = 3;
        signo = -signo;
        if (!DescargaInsumos(HayError))
            return false;
    }
    return true;
}

bool Posteo::DescargaInsumos(bool &HayError)
{
    auto &c = consumo;
    c.numero.clear();
    if (pasada != 3)
        secuencia = 0;
    for (const Consumo::Linea &l : c.lineas) {
        fila = l.fila;
        c.codigoLinea = l.codigoLinea;
        c.cantidadLinea = l.cantidadLinea;
        c.unidadLinea = l.unidadLinea;
        c.porcentaje = l.porcentaje;
        c.cuentaInsumo.reset();
        Paso([&] {
            if (c.numero.isEmpty())
                c.numero = Stock::AsignarNumeroComprobante(QStringLiteral("PE"), QStringLiteral("0001"),
                                                           QStringLiteral("X"));
        });
        // A consumption that cannot be numbered (the numbering has told the
        // operator why) fails the posting: its rows never go without a voucher.
        if (vb::Trim(c.numero).isEmpty()) {
            if (MuestraCartel)
                gCartel().CartelCerrar();
            HayError = true;
            return false;
        }
        if (c.porcentaje) {
            c.producido = true;
            const bool escrita = ArmaMovimientoInsumo(HayError, nullptr);
            c.producido = false;
            if (!escrita)
                return false;
        }
        for (const Consumo::Necesidad &n : l.necesidades) {
            c.insumo = n.insumo;
            c.codigoInsumo = n.codigo;
            if (n.codigo == QLatin1String("*"))
                c.textoLibre = n.textoLibre;
            c.cantidadInsumo = n.cantidad;
            c.cuentaInsumo = n.cuenta;
            if (n.comoEstaban) {
                for (const lotesinsumos::Escrita &e : n.escritas)
                    if (!ArmaMovimientoInsumo(HayError, &e.lugar, &e))
                        return false;
                continue;
            }
            if (!n.conLotes) {
                if (!ArmaMovimientoInsumo(HayError, nullptr))
                    return false;
                continue;
            }
            // The shares are unsigned: a line of a negative figure moves
            // them the other way.
            const double sentido = n.cantidad < 0 ? -1 : 1;
            for (lotesinsumos::Parte lote : n.toma.lotes) {
                lote.cantidad *= sentido;
                if (!ArmaMovimientoInsumo(HayError, &lote))
                    return false;
            }
            if (n.toma.sinLote > 0) {
                Paso([&] {
                    UnidadDelInsumo();
                    c.cantidadInsumo = sentido * InsumoDesdeBase(n.toma.sinLote);
                });
                if (!ArmaMovimientoInsumo(HayError, nullptr))
                    return false;
            }
        }
    }
    Paso([&] {
        const QString numero = vb::Trim(c.numero);
        if (secuencia <= 0 || numero.isEmpty())
            return;
        // Each number is reserved once per batch: the two runs of a transfer
        // share one, and a second reservation of it would refuse the batch.
        if (numero == c.numeroReservado)
            return;
        QString tc = QStringLiteral("PE"), letra = vb::Mid(numero, 13, 1), sql;
        const QString siguiente = QStringLiteral(" ") + QString::number(qint64(vb::Val(vb::Mid(numero, 5, 8))) + 1);
        // The reservation row makes a second batch that took the same number
        // fail as a duplicate, so two saves never post one consumption voucher.
        ast::ConsultaComprobante(tc, QStringLiteral("STOCK"), vb::Left(numero, 4), siguiente, letra, true, sql, true,
                                 false);
        *SqlTemp += QStringLiteral("\r") + sql;
        c.numeroReservado = numero;
    });
    return true;
}

void Posteo::UnidadDelInsumo()
{
    auto &fn = BriscaNet2::Funciones();
    auto &c = consumo;
    const bool libre = c.codigoInsumo == QLatin1String("*");
    // The input's stock is kept in its own base unit: the bill's quantity
    // is converted to it (the produced line's unit only stands in for an
    // input without one).
    c.unidadBaseInsumo = c.unidadLinea;
    if (!libre) {
        const QString base = vb::Trim(fn.ValorCampo(gBaseDatos().DatosTabla(
            QStringLiteral("V_MA_ARTICULOS"), CodigoPlano(vb::Trim(c.codigoInsumo), 25), QStringLiteral("IdUnidad"),
            QStringLiteral("IDARTICULO"), 8, QString(), true, false)));
        if (!base.isEmpty())
            c.unidadBaseInsumo = base;
    }
    c.operador.clear();
    const QString unidadInsumo = vb::Trim(ModGlobal::LimpiaCadena(c.insumo.IdUnidadInsumo));
    // A bill entry without a unit converts nothing and states no factor.
    if (unidadInsumo.isEmpty())
        c.coeficiente = 0;
    if (!unidadInsumo.isEmpty() && Igual(unidadInsumo, c.unidadBaseInsumo)) {
        c.coeficiente = 1;
    } else if (!unidadInsumo.isEmpty()) {
        QString unidad = unidadInsumo;
        bool sinUnidad = false;
        double coeficiente = 0;
        QString operador;
        const bool hay = Stock::IdArticuloTieneEquivalencias(CodigoPlano(c.codigoInsumo, 25), c.unidadBaseInsumo,
                                                             operador, unidad, coeficiente, sinUnidad);
        c.coeficiente = coeficiente;
        if (hay)
            c.operador = operador;
        if (hay && c.operador == QLatin1String("*") && c.coeficiente == 0)
            throw vb::Error(11, QStringLiteral("División por cero"));
    }
}

double Posteo::InsumoEnBase(double cantidad) const
{
    const auto &c = consumo;
    if (c.operador == QLatin1String("*"))
        return cantidad / c.coeficiente;
    if (c.operador == QLatin1String("/"))
        return cantidad * c.coeficiente;
    return cantidad;
}

double Posteo::InsumoDesdeBase(double cantidad) const
{
    const auto &c = consumo;
    if (c.operador == QLatin1String("*"))
        return stocktexto::Cuatro(cantidad * c.coeficiente);
    if (c.operador == QLatin1String("/") && c.coeficiente != 0)
        return stocktexto::Cuatro(cantidad / c.coeficiente);
    return cantidad;
}

// One row of the consumption voucher: the produced article of a percentage
// line, an input, or an input's share of one lot.
bool Posteo::ArmaMovimientoInsumo(bool &HayError, const lotesinsumos::Parte *lote,
                                  const lotesinsumos::Escrita *escrita)
{
    auto &fn = BriscaNet2::Funciones();
    auto &c = consumo;
    bool emitida = true;
    Paso([&] {
        secuencia += 1;
        auto &campos = ModGlobal::gCamposSQL;
        campos.clear();
        auto pon = [&](const QString &campo, const QString &valor) {
            campos.push_back({campo, valor});
        };
        const bool libre = c.codigoInsumo == QLatin1String("*");
        const double direccionProducida = signo == -1 ? 1 : -1;
        // The produced row reads its cells as the inputs read them (Q).
        auto moneda = [&](int col) { return stocktexto::Cuatro(Q(col)); };

        double cantidad = 0, cantidadUd = 0;
        // A row written again as it was goes the way it went; a transfer's
        // second run, the other way.
        const double vuelta = signo == c.signoDelPlan ? 1 : -1;
        if (escrita) {
            cantidad = vuelta * escrita->direccion * escrita->enFila;
            cantidadUd = vuelta * escrita->direccion * escrita->lugar.cantidad;
        } else if (c.producido) {
            cantidad = moneda(8) * direccionProducida;
        } else {
            UnidadDelInsumo();
            // A lot's share is taken in the input's own unit, as its lot
            // holds it; a row without a lot is the bill's figure.
            if (lote) {
                cantidadUd = lote->cantidad * signo;
                cantidad = InsumoDesdeBase(lote->cantidad) * signo;
            } else {
                cantidad = c.cantidadInsumo * signo;
                cantidadUd = InsumoEnBase(cantidad);
            }
        }

        pon(QStringLiteral("TC"), Codigo(QStringLiteral("PE"), 4));
        pon(QStringLiteral("IdComprobante"), Texto(c.numero));
        if (!compras)
            pon(QStringLiteral("IdComplemento"), gBaseDatos().SQLValue(IdComplemento, QString()).toString());
        pon(QStringLiteral("Secuencia"), QString::number(double(secuencia), 'g', 9));
        pon(QStringLiteral("Fecha"), Fecha(fecha));
        QString deposito;
        if (pasada == 3) {
            deposito = *IdDepositoDestino;
        } else {
            deposito = vb::Trim(C(LineaArticulo::IdDepositoArt)).isEmpty() ? *IdDeposito
                                                                           : vb::Trim(C(LineaArticulo::IdDepositoArt));
            if (!deposito.endsWith(QLatin1Char('\'')))
                deposito = Codigo(deposito, 4);
        }
        pon(QStringLiteral("IdDeposito"), deposito);
        // Input rows read the article they resolved to, so a bill entry
        // stored as a barcode still gets its article's description and cost.
        const QString articuloInsumo = CodigoPlano(vb::Trim(c.codigoInsumo), 25);
        auto datoInsumo = [&](const char *columna) {
            return vb::Trim(fn.ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articuloInsumo,
                                                                  QString::fromLatin1(columna),
                                                                  QStringLiteral("IDARTICULO"), 8, QString(), true,
                                                                  false)));
        };
        if (escrita) {
            pon(QStringLiteral("IdArticulo"), Codigo(escrita->insumo, 25));
            pon(QStringLiteral("Descripcion"), Texto(escrita->descripcion));
        }
        if (c.producido) {
            pon(QStringLiteral("IdArticulo"), Codigo(c.codigoLinea, 25));
            pon(QStringLiteral("Descripcion"), Texto(vb::Trim(C(LineaArticulo::Descripcion))));
        } else {
            if (!escrita) {
                pon(QStringLiteral("IdArticulo"), Codigo(vb::Trim(c.codigoInsumo), 25));
                pon(QStringLiteral("Descripcion"), Texto(libre ? c.textoLibre
                                               : fn.QuitaCaracteres(datoInsumo("DESCRIPCION"), QStringLiteral("'"))));
            }
            // A share names where the input lies, as its balance keeps it:
            // its lot, and its serial and position where it has them (a
            // transfer's inputs arrive at no position of the other
            // warehouse).
            if (lote && !vb::Trim(lote->lote).isEmpty())
                pon(QStringLiteral("NroLote"), Codigo(fn.TextoFijo(lote->lote), 25));
            if (lote && !lote->serieNula)
                pon(QStringLiteral("NroSerie"), Texto(lote->serie));
            if (lote && !lote->posicionNula && pasada != 3)
                pon(QStringLiteral("IdPosicion"), Texto(lote->posicion));
        }
        if (c.producido) {
            pon(QStringLiteral("IdUnidad"), Codigo(C(LineaArticulo::IdUnidad), 4));
            if (Flag(LineaArticulo::EsPesable)) {
                pon(QStringLiteral("CantidadUD"), Numero(moneda(76) * direccionProducida));
                pon(QStringLiteral("IdUnidadBase"), Codigo(vb::Trim(C(LineaArticulo::IdUnidadBase)), 4));
            } else if (Igual(ModGlobal::Cfg(QStringLiteral("ConfirmaUDEquiv")), QStringLiteral("SI")) &&
                       !vb::Trim(C(LineaArticulo::CantidadEquiv)).isEmpty() && ConfirmadoEnUnidadDelArticulo()) {
                pon(QStringLiteral("CantidadUD"), Numero(moneda(11) * direccionProducida));
                pon(QStringLiteral("IdUnidadBase"), Codigo(vb::Trim(C(LineaArticulo::IdUnidadEquiv)), 4));
            } else {
                // As the line's own rows: the quantity in the article's unit
                // (a blank confirmation, or one in another unit, is none).
                double ud = EnUnidadBase(cantidad);
                QString unidad = vb::Trim(C(LineaArticulo::IdUnidadBase));
                if (unidad.isEmpty()) {
                    QString propia = vb::Trim(C(LineaArticulo::IdUnidad));
                    EnUnidadDelArticulo(ud, propia);
                    if (!Igual(propia, vb::Trim(C(LineaArticulo::IdUnidad))))
                        unidad = propia;
                }
                pon(QStringLiteral("CantidadUd"), Numero(ud));
                pon(QStringLiteral("IdUnidadBase"), Codigo(unidad, 4));
            }
        } else if (escrita) {
            // Each column as the row stored it, Null where it had none.
            const auto codigo = [](const QVariant &v) {
                return v.isNull() ? QStringLiteral("NULL") : Codigo(vb::Trim(v.toString()), 4);
            };
            pon(QStringLiteral("IdUnidad"), codigo(escrita->unidad));
            pon(QStringLiteral("CantidadUd"), escrita->enBase.isNull() ? QStringLiteral("NULL") : Numero(cantidadUd));
            pon(QStringLiteral("IdUnidadBase"), codigo(escrita->unidadBase));
        } else {
            const QString unidad = vb::Trim(ModGlobal::LimpiaCadena(c.insumo.IdUnidadInsumo));
            pon(QStringLiteral("IdUnidad"), unidad.isEmpty() ? QStringLiteral("NULL") : Codigo(unidad, 4));
            pon(QStringLiteral("CantidadUd"), Numero(cantidadUd));
            pon(QStringLiteral("IdUnidadBase"), Codigo(c.unidadBaseInsumo, 4));
        }
        if (escrita)
            pon(QStringLiteral("equiv_udbase"), escrita->equivalencia.isNull()
                                                    ? QStringLiteral("NULL")
                                                    : NumeroFlotante(escrita->equivalencia.toDouble()));
        else
            pon(QStringLiteral("equiv_udbase"), NumeroFlotante(c.coeficiente));
        pon(QStringLiteral("Cantidad"), Numero(cantidad));
        if (!vb::Trim(ModGlobal::gCaja).isEmpty()) {
            ModGlobal::gCaja = fn.QuitaCaracteres(ModGlobal::gCaja, QStringLiteral("'"));
            pon(QStringLiteral("IdCaja"), Codigo(ModGlobal::gCaja, 4));
        }
        cuentaTrabajo = vb::Trim(Cuenta);
        // A line whose rows keep their own account (the header left as the
        // call-up showed it) keeps its inputs' too.
        const bool cuentaPropia = !c.producido && g_.Cols() > LineaArticulo::AuxCuentaProveedor &&
                                  !vb::Trim(C(LineaArticulo::AuxCuentaProveedor)).isEmpty();
        const std::optional<QVariant> propia =
            !cuentaPropia ? std::nullopt : escrita ? std::optional<QVariant>(escrita->cuenta) : c.cuentaInsumo;
        if (propia) {
            cuentaTrabajo = vb::Trim(propia->toString());
            if (cuentaTrabajo.isEmpty())
                cuentaTrabajo = QStringLiteral("NULL");
        } else if (Igual(cuentaTrabajo, QStringLiteral("PorDefault"))) {
            const QString articulo = c.porcentaje ? CodigoPlano(c.codigoLinea, 25) : articuloInsumo;
            cuentaTrabajo = vb::Trim(fn.ValorCampo(
                gBaseDatos().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), articulo, QStringLiteral("CUENTAPROVEEDOR"),
                                        QStringLiteral("IDARTICULO"), 8, QString(), true, false)));
            if (cuentaTrabajo.isEmpty())
                cuentaTrabajo = QStringLiteral("NULL");
        }
        if (!Igual(cuentaTrabajo, QStringLiteral("NULL")))
            pon(QStringLiteral("CuentaProveedor"), Texto(cuentaTrabajo));
        *IdMotivoStock = fn.QuitaCaracteres(*IdMotivoStock, QStringLiteral("'"));
        // No motive stays an SQL null, as on the voucher's own rows.
        pon(QStringLiteral("IdMotivoStock"), Igual(vb::Trim(*IdMotivoStock), QStringLiteral("NULL"))
                                 ? QStringLiteral("NULL")
                                 : Codigo(vb::Trim(*IdMotivoStock), 4));
        pon(QStringLiteral("PrecioVenta"), Numero(0.0));
        pon(QStringLiteral("Importe_S_iva"), Numero(0.0));
        if (escrita)
            pon(QStringLiteral("Costo"), escrita->costo.isNull() ? QStringLiteral("NULL") : Numero(escrita->costo));
        else
            pon(QStringLiteral("Costo"), c.producido ? Numero(fn.TextoAMoneda(C(LineaArticulo::Costo)))
                                     : Numero(libre ? vb::Currency() : fn.TextoAMoneda(datoInsumo("Costo"))));
        if (tcDelGrid)
            *TcOrigen = Texto(vb::Trim(vb::Mid(C(LineaArticulo::AuxCpteOrigen), 1, 4)));
        pon(QStringLiteral("Tc_Origen"), Texto(TC));
        pon(QStringLiteral("IdComprobante_Origen"), Texto(SucNroLetra));
        pon(QStringLiteral("ControladoPor"), Texto(c.codigoLinea));
        pon(QStringLiteral("Unegocio"), Igual(ModGlobal::gUnidadNegocio, QStringLiteral("Null"))
                                            ? QStringLiteral("Null")
                                            : Texto(ModGlobal::gUnidadNegocio));
        pon(QStringLiteral("ARTMONEDA"), Codigo(ArtMoneda, 4));
        pon(QStringLiteral("ARTCOTIZACION"), Numero(ArtCotizacion));
        QString sql = QStringLiteral("INSERT INTO V_MV_STOCK");
        ModGlobal::ArmaValuesSQL(sql, campos, true);
        // A row written again as it was stands where its stored row stood.
        AnotaLugar(QStringLiteral("PE"), c.numero, true, escrita ? &escrita->lugar : lote);
        emitida = Emite(sql, HayError);
    });
    return emitida;
}

} // namespace posteo

void ClsCmnCptes::ActualizaStock(vb::MSFlexGrid &MSFlexGrid2, const QString &TC, const QString &SucNroLetra,
                                 const QString &IdComplemento, const QString &fecha, QString &IdDeposito,
                                 QString &IdDepositoDestino, QString &IdMotivoStock, QString &TcOrigen,
                                 QString &ComprobanteOrigen, bool EsTransferencia, const QString &Cuenta,
                                 bool GeneraSentenciaSQL, QString &SqlTemp, bool &HayError, const QString &IdTecnico,
                                 QString &LoteFijo, const QString &Aduana, const QString &LoteOrigen,
                                 int16_t SignoRemota, bool MuestraCartel, const QString &IdVendedor,
                                 float SecuenciaFija, const QString &ArtMoneda, vb::Currency ArtCotizacion)
{
    HayError = false;
    ControladorEnFilas = false;
    FilasDelComprobante = 0;
    posteo::Posteo p(*this, MSFlexGrid2);
    p.TC = TC;
    p.SucNroLetra = SucNroLetra;
    p.IdComplemento = IdComplemento;
    p.fecha = fecha;
    p.Cuenta = Cuenta;
    p.IdTecnico = IdTecnico;
    p.Aduana = Aduana;
    p.LoteOrigen = LoteOrigen;
    p.IdVendedor = IdVendedor;
    p.ArtMoneda = ArtMoneda;
    p.IdDeposito = &IdDeposito;
    p.IdDepositoDestino = &IdDepositoDestino;
    p.IdMotivoStock = &IdMotivoStock;
    p.TcOrigen = &TcOrigen;
    p.ComprobanteOrigen = &ComprobanteOrigen;
    p.LoteFijo = &LoteFijo;
    p.SqlTemp = &SqlTemp;
    p.EsTransferencia = EsTransferencia;
    p.GeneraSentenciaSQL = GeneraSentenciaSQL;
    p.MuestraCartel = MuestraCartel;
    p.SignoRemota = SignoRemota;
    p.SecuenciaFija = SecuenciaFija;
    p.ArtCotizacion = ArtCotizacion;
    const qsizetype largo = SqlTemp.size();
    try {
        if (!p.Prepara(HayError))
            return;
        if (GeneraSentenciaSQL) {
            p.Pasadas(HayError);
            if (!HayError && !p.PlaneaConsumos(HayError)) {
                SqlTemp.truncate(largo);
                return;
            }
        } else if (!p.Directo(HayError)) {
            return;
        }
        if (HayError)
            return;
        // A voucher whose rows would leave a balance wrong is not posted at
        // all: what it appended goes.
        if (GeneraSentenciaSQL && !p.Saldos(HayError)) {
            SqlTemp.truncate(largo);
            return;
        }
        p.ReservaLoteAutomatico();
        app::DoEventsBetweenStatements();
        if (!p.Consumos(HayError) || !p.LugaresDeLosComprobantes(HayError))
            return;
        if (MuestraCartel)
            gCartel().CartelCerrar();
        if (GeneraSentenciaSQL) {
            asientoAbandonado_ = false;
            p.Asiento();
            // An entry abandoned at an error box leaves the voucher without
            // its accounting lines: the save must not go on.
            if (asientoAbandonado_)
                HayError = true;
        }
    } catch (const posteo::Abandonada &) {
        // The operator ended the posting at an error box: what SqlTemp holds
        // is part of a voucher, never to be committed as the whole one.
        HayError = true;
    }
}
