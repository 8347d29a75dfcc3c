// A storeroom request confirmed again after the voucher that confirmed it
// was annulled, or whose number a voucher of another request holds (that
// voucher took the number before the request was filed). The voucher
// found keeps its number and its rows, so the request's pending lines go
// under another number: the live voucher that confirmed the request again
// before (one voucher holds what a request has issued), or a new voucher
// under a number of the book that names neither a voucher nor a request. A confirmation whose number another voucher
// took meanwhile takes such a number too. The audit row of a voucher that
// confirms a request under another number names the request, so that the
// voucher can be called up by its number and its annulment reopens it.
#include "stockform/FrmMvStock.h"
#include "stockform/GrillaComoEstaba.h"
#include "stockform/LineasSolicitud.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_ComoSeGuardo.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QLineEdit>
#include <QSet>
#include <algorithm>

namespace {

QString Lit(const QString &s)
{
    return dbtext::DoblaComillas(s);
}

// The first field of the first row, trimmed; empty when there is none.
QString Primero(const QString &sql)
{
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(sql, rs);
    QString valor;
    if (rs.State() == ado::adStateOpen && !rs.EOF_())
        valor = vb::Trim(BriscaNet2::Funciones().ValorCampo(rs.Fields()[0].Value));
    gBaseDatos().CierraRecordset(rs);
    return valor;
}

// "0001-00000006-X", as the operator reads a voucher number.
QString Legible(const QString &id)
{
    return vb::Left(id, 4) + QStringLiteral("-") + vb::Mid(id, 5, 8) + QStringLiteral("-") + vb::Mid(id, 13, 1);
}

// The number part of the highest 13-character id of the query, 0 when none.
qint64 Mayor(const QString &sql)
{
    return qint64(vb::Val(vb::Mid(Primero(sql), 5, 8)));
}

} // namespace

QString FrmMvStock::ProcesoDeSolicitud(const QString &NroSolicitud)
{
    return lineassolicitud::Proceso(NroSolicitud);
}

QString FrmMvStock::SolicitudDelNumero(const QString &IdComprobante) const
{
    const QString id = vb::Trim(IdComprobante);
    if (!NumeroReconfirmacion.isEmpty() && !SolicitudEnConfirmacion.isEmpty() && id == NumeroReconfirmacion)
        return SolicitudEnConfirmacion;
    return id;
}

QString FrmMvStock::SolicitudConfirmadaPor(const QString &IdComprobante)
{
    return lineassolicitud::ConfirmadaPor(IdComprobante);
}

QString FrmMvStock::NumeroSinSolicitud()
{
    // The book's number, moved past every request voucher and every request
    // of its branch and letter: under a request's number the voucher would
    // be taken for that request's own.
    AsignarNumeroComprobante();
    const QString propuesto = IdComprobanteCabecera();
    const QString sucursal = vb::Left(propuesto, 4), letra = vb::Mid(propuesto, 13, 1);
    const QString mismaSerie = QStringLiteral(", 1, 4) = '") + Lit(sucursal) + QStringLiteral("' AND SUBSTRING(");
    const qint64 siguiente = std::max(
        {qint64(vb::Val(vb::Mid(propuesto, 5, 8))),
         Mayor(QStringLiteral("SELECT MAX(IdComprobante) FROM V_MV_STOCK with(nolock) WHERE TC = 'SPNL' AND "
                              "SUBSTRING(IdComprobante") +
               mismaSerie + QStringLiteral("IdComprobante, 13, 1) = '") + Lit(letra) + QStringLiteral("'")) +
             1,
         Mayor(QStringLiteral("SELECT MAX(NroSolicitud) FROM SOLICITUDPNL with(nolock) WHERE SUBSTRING(NroSolicitud") +
               mismaSerie + QStringLiteral("NroSolicitud, 13, 1) = '") + Lit(letra) + QStringLiteral("'")) +
             1});
    const QString numero = sucursal + QStringLiteral("%1").arg(siguiente, 8, 10, QLatin1Char('0')) + letra;
    txtFields[fSucursal]->setText(vb::Left(numero, 4));
    txtFields[fNumero]->setText(vb::Mid(numero, 5, 8));
    txtFields[fLetra]->setText(vb::Mid(numero, 13, 1));
    return numero;
}

FrmMvStock::Reconfirmacion FrmMvStock::ReconfirmaSolicitud(const QString &Guardado, bool Anulado)
{
    const QString solicitud = SolicitudEnConfirmacion;
    // The live voucher that confirmed the request again, the latest first.
    QString guardado;
    {
        ado::Recordset acciones;
        gBaseDatos().AbrirRecordset(
            QStringLiteral("SELECT IdComprobante FROM V_MV_CPTEACCIONES with(nolock) WHERE TC = 'SPNL' AND "
                           "ProcesoLote = '") +
                Lit(ProcesoDeSolicitud(solicitud)) + QStringLiteral("' ORDER BY ID DESC"),
            acciones);
        while (guardado.isEmpty() && acciones.State() == ado::adStateOpen && !acciones.EOF_()) {
            const QString id =
                vb::Trim(BriscaNet2::Funciones().ValorCampo(acciones.Fields().Item(QStringLiteral("IdComprobante"))));
            if (!id.isEmpty() &&
                !Primero(QStringLiteral("SELECT TOP 1 IdComprobante FROM V_MV_STOCK with(nolock) WHERE TC = 'SPNL' "
                                        "AND IdComprobante = '") +
                         Lit(id) + QStringLiteral("' AND Anulado = 0"))
                     .isEmpty())
                guardado = id;
            acciones.MoveNext();
        }
        gBaseDatos().CierraRecordset(acciones);
    }

    const QString numero = guardado.isEmpty() ? NumeroSinSolicitud() : guardado;
    txtFields[fSucursal]->setText(vb::Left(numero, 4));
    txtFields[fNumero]->setText(vb::Mid(numero, 5, 8));
    txtFields[fLetra]->setText(vb::Mid(numero, 13, 1));
    NumeroReconfirmacion = numero;
    AbreComprobanteGuardado(numero, QStringLiteral("SPNL"));

    const QString causa =
        Anulado ? QStringLiteral("El comprobante SPNL ") + Legible(Guardado) +
                      QStringLiteral(" que confirmó esta solicitud fue anulado y conserva su número: ")
                : QStringLiteral("El comprobante SPNL ") + Legible(Guardado) +
                      QStringLiteral(" lleva el número de esta solicitud pero salió por la solicitud ") +
                      SolicitudConfirmadaPor(Guardado) + QStringLiteral(": ");
    ui::MsgBox(causa + (guardado.isEmpty()
                              ? QStringLiteral("esta salida se graba como SPNL ") + Legible(numero) + QStringLiteral(".")
                              : QStringLiteral("la solicitud se volvió a confirmar en el SPNL ") + Legible(numero) +
                                    QStringLiteral(", que se carga para agregarle esta salida.")),
               ui::vbInformation, QStringLiteral("Aviso al Operador"));
    return guardado.isEmpty() ? Reconfirmacion::Nueva : Reconfirmacion::Guardada;
}

bool FrmMvStock::OrigenesPorLinea()
{
    auto &fn = BriscaNet2::Funciones();
    const QString cabecera = fn.AlineaIzquierda(vb::Trim(TcOrigenSolicitud), 4) + vb::Trim(CpteOrigenSolicitud);
    // A line of none ("NULL") is of the header's origin when that is none too.
    const auto mismo = [](QString a, const QString &b) {
        if (vb::Trim(a).compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            a.clear();
        return vb::Trim(vb::Mid(a, 1, 4)).compare(vb::Trim(vb::Mid(b, 1, 4)), Qt::CaseInsensitive) == 0 &&
               vb::Trim(vb::Mid(a, 5, 13)).compare(vb::Trim(vb::Mid(b, 5, 13)), Qt::CaseInsensitive) == 0;
    };
    bool otro = false;
    for (int fila = 1; fila < MSFlexGrid2->Rows() && !otro; ++fila) {
        const QString origen = MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxCpteOrigen);
        otro = !vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)).isEmpty() && !vb::Trim(origen).isEmpty() &&
               !mismo(origen, cabecera);
    }
    if (!otro)
        return false;
    // A line typed here names the header's origin.
    for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
        if (!vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)).isEmpty() &&
            vb::Trim(MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxCpteOrigen)).isEmpty())
            MSFlexGrid2->SetTextMatrix(fila, LineaArticulo::AuxCpteOrigen, cabecera);
    }
    return true;
}

bool FrmMvStock::PuedeSumarseDeNuevo() const
{
    const QString id = IdComprobanteVentana();
    return lModoSolicitud && pLlamadaInterna && !SolicitudEnConfirmacion.isEmpty() && lEsModificacion &&
           !ComprobanteNoLlamado.isEmpty() && id == ComprobanteNoLlamado && LineasAjenas() == AjenasAlTomar;
}

QStringList FrmMvStock::LineasAjenas() const
{
    QStringList notas;
    for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila) {
        if (vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)).isEmpty() ||
            !comoseguardo::Anotado(*MSFlexGrid2, fila))
            continue;
        if (!comoseguardo::Vigente(*MSFlexGrid2, fila))
            return {QStringLiteral("cambiada")};
        notas << MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxComoSeGuardo);
    }
    return notas;
}

QString FrmMvStock::AvisoSumadaAlGuardado() const
{
    return QStringLiteral("Otra estación grabó otra parte de la solicitud ") + SolicitudEnConfirmacion +
           QStringLiteral(" mientras usted preparaba esta: sus líneas se agregaron a ese comprobante, ") +
           Legible(SumadaAlGuardado) + QStringLiteral(".");
}

struct FrmMvStock::AntesDeSumar {
    GrillaComoEstaba grilla;
    QStringList cabecera;
    bool modificacion, alta, baja;
    QStringList guardadas, ajenas;
    QString noLlamado, sumada, tc, cpte;
    QList<int> alAbrir, alLeer;
    std::optional<ComprobanteMostrado> mostrado;
};

void FrmMvStock::TerminaSuma(bool Guardado)
{
    const std::shared_ptr<AntesDeSumar> antes = std::move(antesDeSumar_);
    if (!antes || Guardado)
        return;
    antes->grilla.Restituye();
    for (size_t i = 0; i < txtFields.size() && i < size_t(antes->cabecera.size()); ++i)
        if (txtFields[i])
            txtFields[i]->setText(antes->cabecera[qsizetype(i)]);
    lEsModificacion = antes->modificacion;
    lEsAlta = antes->alta;
    lEsBaja = antes->baja;
    LineasGuardadas = antes->guardadas;
    AjenasAlTomar = antes->ajenas;
    ComprobanteNoLlamado = antes->noLlamado;
    SumadaAlGuardado = antes->sumada;
    TcOrigenSolicitud = antes->tc;
    CpteOrigenSolicitud = antes->cpte;
    PendientesAlAbrir = antes->alAbrir;
    pPendientesAlLeer = antes->alLeer;
    Mostrado = antes->mostrado;
}

bool FrmMvStock::SeSumaAlComprobanteGuardado()
{
    const QString id = IdComprobanteVentana();
    if (SolicitudEnConfirmacion.isEmpty())
        return false;
    // A new voucher whose number another part of the request took, or the
    // voucher this window took, saved again since.
    const bool nuevo = lEsAlta && id == SolicitudEnConfirmacion && NumeroReconfirmacion.isEmpty();
    const bool tomado = !nuevo && PuedeSumarseDeNuevo();
    if (!nuevo && !tomado)
        return false;
    // Written by a confirmation of this request: its live rows name the
    // request's lines, and no audit row ties it to another request.
    const lineassolicitud::Nombradas suyas =
        lineassolicitud::DeFilas(QStringLiteral("Anulado = 0 AND IdComprobante = '") + Lit(id) + QStringLiteral("'"));
    const QString otra = SolicitudConfirmadaPor(id);
    if ((nuevo && suyas.secuencias.isEmpty()) ||
        (!otra.isEmpty() && otra != id && otra != SolicitudEnConfirmacion))
        return false;
    vb::MSFlexGrid &g = *MSFlexGrid2;
    // This part's lines as the person left them, every cell: on the voucher
    // taken before, the lines not called up from it.
    QList<QStringList> propias;
    QSet<int> nombradas;
    for (int fila = 1; fila < g.Rows(); ++fila) {
        if (vb::Trim(g.TextMatrix(fila, colArticulo)).isEmpty() || (tomado && comoseguardo::Anotado(g, fila)))
            continue;
        QStringList celdas;
        for (int col = 0; col < g.Cols(); ++col)
            celdas << g.TextMatrix(fila, col);
        propias << celdas;
        nombradas.insert(int(vb::Val(g.TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen))));
    }
    // A part with no line of its own has nothing to add: it is not saved
    // as if its lines were in the voucher, and the window stays as it was.
    if (propias.isEmpty())
        return false;
    if (!antesDeSumar_) {
        QStringList cabecera;
        for (QLineEdit *t : txtFields)
            cabecera << (t ? t->text() : QString());
        antesDeSumar_ = std::make_shared<AntesDeSumar>(
            AntesDeSumar{GrillaComoEstaba(g), cabecera, lEsModificacion, lEsAlta, lEsBaja, LineasGuardadas,
                         AjenasAlTomar, ComprobanteNoLlamado, SumadaAlGuardado, TcOrigenSolicitud,
                         CpteOrigenSolicitud, PendientesAlAbrir, pPendientesAlLeer, Mostrado});
    }
    AbreComprobanteGuardado(id, QStringLiteral("SPNL"));
    if (rsMovimiento->State() != ado::adStateOpen || rsMovimiento->EOF_())
        return false;
    // The voucher as the window loads one it finds stored under the
    // request's number: its rows, its header, this confirmation's origin.
    const QString tc = TcOrigenSolicitud, cpte = CpteOrigenSolicitud;
    lEsModificacion = true;
    lEsAlta = false;
    lEsBaja = false;
    AsignarDatos();
    AnotaMostrado(QStringLiteral("SPNL"), id);
    DetalleOn(true);
    LineasGuardadas = FilasGuardadas(id);
    AjenasAlTomar = LineasAjenas();
    ComprobanteNoLlamado = id;
    SumadaAlGuardado = id;
    TcOrigenSolicitud = tc;
    CpteOrigenSolicitud = cpte;
    EscribeOrigenCabecera();
    // The lines its rows issue were issued when the window took it: the
    // save finds them confirmed by the voucher it rewrites, not elsewhere.
    // A line this part's own lines name stays watched: issued there too,
    // the save is refused as confirmed at another station.
    const auto emitida = [&](int secuencia) {
        return suyas.secuencias.contains(secuencia) && !nombradas.contains(secuencia);
    };
    PendientesAlAbrir.removeIf(emitida);
    pPendientesAlLeer.removeIf(emitida);
    if (!vb::Trim(g.TextMatrix(g.Rows() - 1, colArticulo)).isEmpty())
        g.SetRows(g.Rows() + 1);
    for (const QStringList &celdas : propias) {
        const int fila = g.Rows() - 1;
        for (int col = 0; col < celdas.size() && col < g.Cols(); ++col)
            g.SetTextMatrix(fila, col, celdas[col]);
        g.SetRows(g.Rows() + 1);
    }
    return true;
}
