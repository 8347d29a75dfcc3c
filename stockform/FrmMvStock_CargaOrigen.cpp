// Loading the lines of an origin voucher or of a storeroom request: the
// origin is checked, its lines are read and each line is typed into the grid
// as an operator would: its article code, its unit and its quantity, each
// through its cell's check; the article flags come from the loader's reads.
#include "FrmMvStock.h"
#include "FrmMvStock_Carga.h"
#include "LineasSolicitud.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "sync/BriscaCloud.h"
#include "vb/App.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace {

const QString kTitulo = QStringLiteral("Aviso al operador");

void Aviso(const QString &texto)
{
    ui::MsgBox(texto, ui::vbCritical, kTitulo);
}

// Values typed in the header reach the statements as literals; a quote in
// them must not end the literal.
QString Lit(const QString &texto)
{
    return dbtext::DoblaComillas(texto);
}

// A request line still to be issued: not annulled, not confirmed yet.
QString LineasPendientes()
{
    return QStringLiteral(" and ") + lineassolicitud::Pendiente();
}

// True when the statement returns a row (its recordset is closed again).
bool HayFila(const QString &sql)
{
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs);
    const bool hay = rs.State() == ado::adStateOpen && !rs.EOF_();
    gBaseDatos().CierraRecordset(rs);
    return hay;
}

} // namespace

void FrmMvStock::CmdCargarOrigen_Click()
{
    // The save checks every header box again, the origin key among them:
    // the lines being saved are the operator's, never reloaded meanwhile.
    if (lGrabando)
        return;
    carga::EnCurso enCurso(lCargando);
    if (!enCurso.libre())
        return;
    auto &fn = BriscaNet2::Funciones();
    const auto apagaReloj = [&fn] { fn.RelojEspera(0); };
    const auto paso = [&](const vb::Step &s) { carga::Paso(s, apagaReloj); };
    const auto texto = [this](const char *campo) {
        QLineEdit *t = Campo(QString::fromLatin1(campo));
        return t ? t->text() : QString();
    };

    try {
        QString fuente;
        QString origenCargado;
        bool expandeProduccion = false;
        bool pidioAlCentral = false;
        // The number of the request as the opening window wrote it (the
        // request's own when it is confirmed again under another number).
        const QString nroSolicitud = SolicitudDelNumero(txtFields[fSucursal]->text() + txtFields[fNumero]->text() +
                                                        txtFields[fLetra]->text());
        for (;;) {
            paso([&] { TcOrigenSolicitud = vb::Trim(texto("TC_Origen")); });
            if (TcOrigenSolicitud.isEmpty()) {
                if (!lModoSolicitud)
                    return;
                fuente = QStringLiteral("select * from SolicitudPnlDet where nrosolicitud = '") + Lit(nroSolicitud) +
                         QStringLiteral("'") + LineasPendientes() + QStringLiteral("  order by secuencia");
                origenCargado = QStringLiteral("|");
                break;
            }
            CpteOrigenSolicitud = vb::Trim(texto("SUCURSAL_O")) + vb::Trim(texto("NUMERO_O")) +
                                  vb::Trim(texto("LETRA_O"));
            const QString tc = Lit(TcOrigenSolicitud);
            const QString id = Lit(CpteOrigenSolicitud);
            if (lModoSolicitud) {
                fuente = QStringLiteral("select * from SolicitudPnlDet where nrosolicitud = '") + Lit(nroSolicitud) +
                         QStringLiteral("' and tcorigen = '") + tc + QStringLiteral("' and cpteorigen = '") + id +
                         QStringLiteral("'") + LineasPendientes() + QStringLiteral(" order by secuencia");
                origenCargado = TcOrigenSolicitud + QLatin1Char('|') + CpteOrigenSolicitud;
                break;
            }
            const QString tipo = TcOrigenSolicitud.toUpper();
            const QString lineasCpte = QStringLiteral("select * from v_mv_cpteinsumos where tc = '") + tc +
                                       QStringLiteral("' and idcomprobante = '") + id +
                                       QStringLiteral("' order by secuencia");
            if (tipo == QLatin1String("RM")) {
                const QString cabecera = QStringLiteral("select * from v_mv_cpte where tc = '") + tc +
                                         QStringLiteral("' and idcomprobante = '") + id + QStringLiteral("'");
                bool existe = false;
                paso([&] { existe = HayFila(cabecera); });
                if (!existe) {
                    const QString tipoCpte = vb::Trim(vb::Right(CmbLista->currentText(), 10));
                    // The central server is asked once per load: a copy that
                    // still cannot be read locally is not fetched again.
                    if (tipoCpte.compare(QLatin1String("IR"), Qt::CaseInsensitive) == 0 && !pidioAlCentral) {
                        pidioAlCentral = true;
                        bool traido = false;
                        paso([&] {
                            LblMensaje->setText(QStringLiteral("Verificando servidor remoto..."));
                            LblMensaje->setVisible(true);
                            LblMensaje->repaint();
                            traido = BriscaCloud::TraeOrigenDelCentral(TcOrigenSolicitud, CpteOrigenSolicitud,
                                                                       [&] { return HayFila(cabecera); });
                            LblMensaje->setText(QStringLiteral("..."));
                        });
                        if (traido)
                            continue;  // start again with the origin now at hand
                    }
                    Aviso(QStringLiteral("Comprobante origen inexistente"));
                    return;
                }
                ado::Recordset rs;
                paso([&] {
                    gBaseDatos().AbrirRecordset(QStringLiteral("select * from v_mv_stock where TC = 'IR' AND (TC_Origen = '") +
                                                    tc + QStringLiteral("' and IdComprobante_Origen = '") + id +
                                                    QStringLiteral("') AND ANULADO = 0"),
                                                rs);
                });
                if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
                    const QString recepcion = carga::Campo(rs, QStringLiteral("IdComprobante"));
                    const QVariant fecha = rs.Value(QStringLiteral("fecha"));
                    gBaseDatos().CierraRecordset(rs);
                    Aviso(QStringLiteral("Comprobante origen ya fue cargado en el IR ") + recepcion +
                          QStringLiteral(" con fecha ") + vb::Format(fecha, QStringLiteral("Short Date")));
                    return;
                }
                gBaseDatos().CierraRecordset(rs);
                fuente = lineasCpte;
            } else if (tipo == QLatin1String("OP") || tipo == QLatin1String("OT")) {
                bool existe = false;
                paso([&] {
                    existe = HayFila(QStringLiteral("select * from v_mv_cpte where tcorigen = '") + tc +
                                     QStringLiteral("' and idcomprobante = '") + id + QStringLiteral("'")) ||
                             HayFila(QStringLiteral("select * from v_mv_cpte where tc = '") + tc +
                                     QStringLiteral("' and idcomprobante = '") + id + QStringLiteral("'"));
                });
                if (!existe) {
                    Aviso(QStringLiteral("Comprobante origen inexistente"));
                    return;
                }
                fuente = lineasCpte;
                expandeProduccion = tipo == QLatin1String("OP");
            } else if (tipo == QLatin1String("SPNL")) {
                fuente = QStringLiteral("select * from v_mv_stock where tc = '") + tc +
                         QStringLiteral("' and idcomprobante = '") + id + QStringLiteral("' order by secuencia");
            } else {
                Aviso(QStringLiteral("Comprobante origen no valido! solo esta permitido RM, OP, OT y SPNL"));
                return;
            }
            break;
        }

        // A source was chosen: the lines entered before are discarded, but
        // for the lines of a voucher already stored under the request's
        // number, which stay and are followed by the request's.
        const bool conservaGuardadas = lModoSolicitud && lEsModificacion && !ComprobanteNoLlamado.isEmpty();
        if (conservaGuardadas) {
            paso([&] {
                if (!vb::Trim(MSFlexGrid2->TextMatrix(MSFlexGrid2->Rows() - 1, colArticulo)).isEmpty())
                    MSFlexGrid2->SetRows(MSFlexGrid2->Rows() + 1);
            });
        } else {
            paso([&] { InicializaGrids(); });
            paso([&] {
                if (MSFlexGrid2->Rows() > 3)
                    MSFlexGrid2->SetRows(2);
            });
        }
        if (lModoSolicitud)
            OrigenCargado = origenCargado;
        // A stored row naming no line (typed when no order the voucher took
        // asked its article, or on a hand voucher under the request's
        // number) issues, once saved, a line of its article this load
        // brings: the line is offered less what such rows issue of it, or
        // not at all when they cover it, so that it leaves once.
        QMap<int, double> emitidas;
        if (conservaGuardadas)
            paso([&] { emitidas = LoQueEmitenLasFilasSinLinea(); });
        DescontadoAlCargar = emitidas;
        paso([&] { fn.RelojEspera(1); });
        ado::Recordset lineas;
        paso([&] { gBaseDatos().AbrirRecordset(fuente, lineas); });
        if (lineas.State() != ado::adStateOpen || lineas.EOF_()) {
            fn.RelojEspera(0);
            return;
        }
        const bool listaLotes = !lModoSolicitud;
        const bool loteAutomatico = ModGlobal::gAsignaLoteIng;
        while (!lineas.EOF_()) {
            QString codigo, unidadOrigen;
            double cantidad = 0;
            bool cubierta = false;  // in part or whole by stored rows naming no line
            paso([&] {
                codigo = vb::Trim(carga::Campo(lineas, QStringLiteral("IdArticulo")));
                cantidad = std::fabs(fn.TextoAMoneda(carga::Campo(lineas, QStringLiteral("Cantidad"))).toDouble());
                // The unit the origin's figure is in: a request line's, or
                // the voucher line's.
                unidadOrigen = vb::Trim(carga::Campo(lineas, QStringLiteral("UniMed"), QStringLiteral("IdUnidad")));
                const auto emitida = emitidas.constFind(int(vb::Val(carga::Campo(lineas, QStringLiteral("Secuencia")))));
                cubierta = emitida != emitidas.cend();
                if (cubierta)
                    cantidad = stocktexto::Cuatro(cantidad - emitida.value());
            });
            if (cubierta && cantidad <= stocktexto::kMedioDecimal) {
                lineas.MoveNext();
                continue;
            }
            const QString lotes = listaLotes ? carga::ListaLotesOrigen(carga::Campo(lineas, QStringLiteral("Nro_Lote"), QStringLiteral("NroLote")),
                                                                       carga::Campo(lineas, QStringLiteral("Nro_Serie"), QStringLiteral("NroSerie")))
                                             : QString();
            const bool expande = expandeProduccion && !lModoSolicitud;
            // A product ordered in another unit than its own is expanded
            // per unit of its own, as its bill of materials is.
            if (expande)
                paso([&] {
                    cantidad = carga::EnUnidad(codigo, Stock::ObtieneUnidadArticulo(codigo), cantidad, unidadOrigen);
                });
            const QString clave = fn.FormatoSQL(codigo, 25);
            const QString sqlArticulo =
                expande ? QStringLiteral("SELECT * FROM V_MA_ARTICULOS a inner join v_ma_insumos b on a.idarticulo = "
                                         "b.idarticuloINSUMO  WHERE b.IDARTICULO = '") +
                              clave + QStringLiteral("'")
                        : QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = '") + clave + QStringLiteral("'");
            ado::Recordset articulos;
            paso([&] { gBaseDatos().AbrirRecordset(sqlArticulo, articulos); });
            while (articulos.State() == ado::adStateOpen && !articulos.EOF_()) {
                paso([&] { MSFlexGrid2->SetRow(MSFlexGrid2->Rows() - 1); });
                const int fila = MSFlexGrid2->Row();
                const QString entra = vb::Trim(carga::Campo(articulos, expande ? QStringLiteral("IdArticuloInsumo")
                                                                               : QStringLiteral("IdArticulo")));
                paso([&] { MSFlexGrid2->SetTextMatrix(fila, colArticulo, entra); });
                paso([&] {
                    txtEdit2->setText(entra);
                    vb::SetDataField(txtEdit2, QStringLiteral("IdArticulo"));
                    vb::SetTag(txtEdit2, QStringLiteral("v_ma_articulos"));
                    CampoValida(txtEdit2);
                });
                // A refused code still gets its line: the validation has
                // told the operator, who corrects the line before saving.
                QString unidadLinea;
                paso([&] {
                    auto celda = [&](int col, const QString &valor) { MSFlexGrid2->SetTextMatrix(fila, col, valor); };
                    celda(colDescripcion, vb::Trim(carga::Campo(articulos, QStringLiteral("Descripcion"))));
                    // The unit the article is kept in is typed through its
                    // cell below; until then the line keeps the one the
                    // code's check gave it.
                    const QString delCodigo = MSFlexGrid2->TextMatrix(fila, colUnidad);
                    carga::ColumnasArticulo(*MSFlexGrid2, fila, articulos, loteAutomatico);
                    unidadLinea = vb::Trim(MSFlexGrid2->TextMatrix(fila, colUnidad));
                    celda(colUnidad, delCodigo);
                    if (pEsTransferencia)
                        celda(colDeposito, texto("IdDeposito"));
                    if (!lotes.isEmpty())
                        celda(colNroSerie, lotes);
                    // A request line keeps its own origin in the voucher
                    // that holds the lines of several, and the line names
                    // the request line it issues.
                    if (lModoSolicitud) {
                        const QString tc = vb::Trim(carga::Campo(lineas, QStringLiteral("TcOrigen")));
                        celda(LineaArticulo::AuxCpteOrigen,
                              tc.isEmpty() ? QStringLiteral("NULL")
                                           : fn.AlineaIzquierda(tc, 4) +
                                                 vb::Trim(carga::Campo(lineas, QStringLiteral("CpteOrigen"))));
                        celda(LineaArticulo::AuxIdCpteOrigen,
                              QString::number(int(vb::Val(carga::Campo(lineas, QStringLiteral("Secuencia"))))));
                    }
                });
                // The quantity last, as the operator types it: a line asked
                // in another unit than the line's leaves in the line's,
                // converted by the article's equivalence; an input of a
                // product is its quantity per product, in its own unit.
                paso([&] {
                    if (expande)
                        TecleaLineaCargada(
                            fila, unidadLinea,
                            fn.TextoAMoneda(carga::Campo(articulos, QStringLiteral("Cantidad"))).toDouble() * cantidad,
                            vb::Trim(carga::Campo(articulos, QStringLiteral("IdUnidadInsumo"))));
                    else
                        TecleaLineaCargada(fila, unidadLinea, cantidad, unidadOrigen);
                });
                paso([&] { MSFlexGrid2->SetRows(MSFlexGrid2->Rows() + 1); });
                articulos.MoveNext();
            }
            gBaseDatos().CierraRecordset(articulos);
            lineas.MoveNext();
            app::DoEvents();
        }
        gBaseDatos().CierraRecordset(lineas);
        ui::MsgBox(QStringLiteral("Proceso Completado!"), ui::vbOKOnly);
        fn.RelojEspera(0);
    } catch (const carga::Abandono &) {
        fn.RelojEspera(0);
    }
}
