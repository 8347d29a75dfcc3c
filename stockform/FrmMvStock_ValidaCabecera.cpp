// Field validation of the header: voucher number, letter and date, the
// warehouses and the motive, and the origin voucher with its check.
#include "stockform/FrmMvStock_Valida.h"
#include "stockform/Toolvex.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "db/LBM_Common.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Progreso.h"
#include "shell/PictureBox.h"
#include "sync/BriscaCloud.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QComboBox>
#include <QLabel>

using namespace mvstock;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Texto(ado::Recordset &rs, const char *campo)
{
    return F().ValorCampo(rs.Value(QString::fromLatin1(campo)));
}

} // namespace

// ---- Number, letter, date --------------------------------------------------

void FrmMvStock::CasoFecha(Caso &c)
{
    c.Pasos.push_back([&] {
        if (!vb::IsDate(c.Valor))
            Falla(c, QStringLiteral("La Fecha Ingresada no es válida!!!"));
    });
}

void FrmMvStock::CasoCuenta(Caso &c)
{
    c.Pasos.push_back([&] {
        if (!c.Valor.isEmpty() && !gBaseDatos().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), c.Valor,
                                                              QStringLiteral("CODIGO")))
            Falla(c, QStringLiteral("La Cuenta Informada no Existe!!!"));
    });
}

void FrmMvStock::CasoSucursal(Caso &c)
{
    c.Pasos.push_back([&] {
        if (!F().EsNumerico(c.Valor))
            Falla(c, QStringLiteral("El campo sucursal debe ser un dato numerico"));
        c.Texto->setText(vb::Format(c.Valor, QStringLiteral("0000")));
    });
}

void FrmMvStock::CasoNumero(Caso &c)
{
    c.Pasos.push_back([&] {
        if (!F().EsNumerico(c.Valor))
            Falla(c, QStringLiteral("El campo numero debe ser un dato numerico"));
        c.Texto->setText(vb::Format(c.Valor, QStringLiteral("00000000")));
    });
}

QString FrmMvStock::IdComprobanteCabecera() const
{
    return vb::Format(F().TextoAEntero(Campo(QStringLiteral("SUCURSAL"))->text()), QStringLiteral("0000")) +
           vb::Format(F().TextoAEntero(Campo(QStringLiteral("NUMERO"))->text()), QStringLiteral("00000000")) +
           vb::Trim(Campo(QStringLiteral("LETRA"))->text());
}

void FrmMvStock::EscribeOrigenCabecera()
{
    Campo(QStringLiteral("TC_Origen"))->setText(TcOrigenSolicitud);
    Campo(QStringLiteral("SUCURSAL_O"))->setText(vb::Mid(CpteOrigenSolicitud, 1, 4));
    Campo(QStringLiteral("NUMERO_O"))->setText(vb::Mid(CpteOrigenSolicitud, 5, 8));
    Campo(QStringLiteral("LETRA_O"))->setText(vb::Mid(CpteOrigenSolicitud, 13, 1));
}

void FrmMvStock::AbreComprobanteGuardado(const QString &IdComprobante, const QString &TipoBuscado)
{
    if (!rsMovimiento)
        rsMovimiento = std::make_unique<ado::Recordset>();
    gBaseDatos().AbrirRecordset(QStringLiteral("Select * from v_mv_stock  with(nolock) where idcomprobante='") +
                                    dbtext::DoblaComillas(IdComprobante) + QStringLiteral("' and tc='") +
                                    F().FormatoSQL(vb::Trim(TipoBuscado), 4) + QStringLiteral("'"),
                                *rsMovimiento, nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
}

void FrmMvStock::CasoLetra(Caso &c)
{
    // Values of this call, kept between its statements.
    struct Estado {
        QString id;
        QString tipoBuscado;
        bool anulado = false;
        QString idViaje, tcOrigen, idOrigen;
        // The confirmation opened a voucher already stored under its
        // request's number: its own origin, to put back over the stored one.
        bool guardadoAjeno = false;
        // That voucher confirmed another request: it took the number before
        // this request was filed.
        bool deOtraSolicitud = false;
        QString tcConfirmacion, cpteConfirmacion;
        // Found by the save's check under the number of a new voucher: a
        // voucher the window never called up holds it.
        bool numeroTomado = false;
    };
    auto e = std::make_shared<Estado>();

    c.Pasos.push_back([&, e] { e->id = IdComprobanteCabecera(); });
    c.Pasos.push_back([&] {
        if (!Igual(c.TC, QStringLiteral("SPNL")) && !lGrabando)
            AsignarNumeroComprobante();
    });
    c.Pasos.push_back([&, e] {
        if (!Igual(c.TC, QStringLiteral("SPNL")))
            return;
        if (!rsMovimiento)
            rsMovimiento = std::make_unique<ado::Recordset>();
        // A request confirmed again under another number is checked by its
        // own number; so is a voucher called up by such a number.
        QString solicitud = SolicitudDelNumero(e->id);
        const auto tieneLineas = [&] {
            return gBaseDatos().ExisteEnTabla(QStringLiteral("SolicitudPNLdet"), QString(), QString(),
                                              rsMovimiento.get(), 8,
                                              QStringLiteral(" WHERE NROSOLICITUD = '") +
                                                  dbtext::DoblaComillas(solicitud) + QStringLiteral("'"));
        };
        if (!tieneLineas()) {
            solicitud = SolicitudConfirmadaPor(e->id);
            if (solicitud.isEmpty() || !tieneLineas())
                Falla(c, QStringLiteral("No existe el numero de solicitud buscado!"));
        }
        // The request the opener handed over is the one this voucher
        // confirms; another number shown later (after "Nuevo") confirms none.
        if (pLlamadaInterna && !lGrabando && pNroSolicitud > 0 && solicitud == vb::Trim(e->id) &&
            qint32(vb::Val(vb::Mid(e->id, 5, 8))) == pNroSolicitud) {
            SolicitudEnConfirmacion = vb::Trim(e->id);
            LeePendientesAlAbrir();
        }
        // Another request's number (after "Nuevo"): the voucher takes that
        // request's origin, not the one of the request the window was
        // opened for.
        const bool otraSolicitud = pLlamadaInterna && solicitud != SolicitudEnConfirmacion;
        if ((!pLlamadaInterna || otraSolicitud) && !lGrabando) {
            lModoSolicitud = true;
            TcOrigenSolicitud = Texto(*rsMovimiento, "TcOrigen");
            CpteOrigenSolicitud = Texto(*rsMovimiento, "cpteorigen");
            EscribeOrigenCabecera();
        }
    });
    c.Pasos.push_back([&, e] {
        e->tipoBuscado = TipoLlamado(c.TC);
        // A call-up shows another voucher, or none; the one BORRAR or F2
        // makes again shows nothing new.
        if (!lGrabando)
            Mostrado.reset();
        AbreComprobanteGuardado(vb::Trim(e->id), e->tipoBuscado);
    });
    c.Pasos.push_back([&, e] {
        if (rsMovimiento->EOF_()) {
            if (Igual(e->tipoBuscado, QStringLiteral("PE")))
                Falla(c, QStringLiteral("El Parte de Egreso Informado no Existe!"));
            lEsModificacion = false;
            lEsAlta = true;
            lEsBaja = false;
            if (!lGrabando) {
                ComprobanteNoLlamado.clear();
                LineasGuardadas.clear();
            }
            if (!NombreModelo.isEmpty())
                DetalleOn(true);
            throw FinCaso{};
        }
        e->anulado = !rsMovimiento->Value(QStringLiteral("Anulado")).isNull() &&
                     rsMovimiento->Value(QStringLiteral("Anulado")).toBool();
        e->idViaje = Texto(*rsMovimiento, "IdViaje");
        e->tcOrigen = Texto(*rsMovimiento, "Tc_Origen");
        e->idOrigen = Texto(*rsMovimiento, "IdComprobante_origen");
        if (!gPermiteModificar && !lGrabando)
            Falla(c, QStringLiteral(
                         "El comprobante ya existe, para modificarlo debe seleccionar la opción Carga y Modificación!"));
        if (!lGrabando) {
            lEsModificacion = true;
            lEsAlta = false;
            lEsBaja = false;
            // Written by the confirmation under its request's number, never
            // typed by the operator: what is stored there must survive.
            e->guardadoAjeno = pLlamadaInterna && !SolicitudEnConfirmacion.isEmpty() &&
                               vb::Trim(e->id) == SolicitudEnConfirmacion && !txtFields[fNumero]->isEnabled();
            ComprobanteNoLlamado = e->guardadoAjeno ? vb::Trim(e->id) : QString();
            if (e->guardadoAjeno) {
                const QString otra = SolicitudConfirmadaPor(e->id);
                e->deOtraSolicitud = !otra.isEmpty() && otra != vb::Trim(e->id);
            }
            e->tcConfirmacion = TcOrigenSolicitud;
            e->cpteConfirmacion = CpteOrigenSolicitud;
        } else if (!lEsModificacion && !lEsBaja) {
            // The window holds a new voucher (a model's, or one whose number
            // was never confirmed) and another voucher holds its number,
            // stored after it was proposed: it is saved as the new voucher it
            // is, and the save gives it the next number and says so.
            lEsAlta = true;
            e->numeroTomado = true;
        }
    });
    c.Pasos.push_back([&, e] {
        // The voucher that confirmed the request this window confirms was
        // annulled, or the voucher under the request's number holds another
        // request's rows: the request's pending lines are confirmed under
        // another number, the voucher found stays as it is.
        if (!lGrabando && e->guardadoAjeno && (e->anulado || e->deOtraSolicitud)) {
            const Reconfirmacion r = ReconfirmaSolicitud(vb::Trim(e->id), !e->deOtraSolicitud);
            e->id = NumeroReconfirmacion;
            if (r == Reconfirmacion::Nueva) {
                lEsModificacion = false;
                lEsAlta = true;
                lEsBaja = false;
                ComprobanteNoLlamado.clear();
                LineasGuardadas.clear();
                if (!NombreModelo.isEmpty())
                    DetalleOn(true);
                throw FinCaso{};
            }
            e->anulado = false;
            e->idViaje = Texto(*rsMovimiento, "IdViaje");
            e->tcOrigen = Texto(*rsMovimiento, "Tc_Origen");
            e->idOrigen = Texto(*rsMovimiento, "IdComprobante_origen");
            ComprobanteNoLlamado = e->id;
            return;
        }
        if (!e->anulado || e->numeroTomado)
            return;
        // The latest action on the voucher names who annulled it.
        ado::Recordset acciones;
        QString mensaje = QStringLiteral("El Comprobante Fue Anulado Previamente ");
        if (gBaseDatos().ExisteEnTabla(QStringLiteral("V_MV_cpteACCIONES"), QString(), QString(), &acciones, 8,
                                       QStringLiteral(" WHERE IDCOMPROBANTE = '") +
                                           dbtext::DoblaComillas(vb::Trim(e->id)) + QStringLiteral("' AND TC = '") +
                                           dbtext::DoblaComillas(c.TC) + QStringLiteral("' ORDER BY ID DESC"))) {
            mensaje = QStringLiteral("El Comprobante Fue Anulado Previamente en la Terminal ") +
                      vb::Trim(Texto(acciones, "PC")) + QStringLiteral(" Por el Usuario de Red") +
                      vb::Trim(Texto(acciones, "Usuario")) + QStringLiteral(" (") +
                      vb::Trim(Texto(acciones, "SYSTEMUSER")) + QStringLiteral(")") + QStringLiteral(" el ") +
                      vb::Trim(Texto(acciones, "FechaHora"));
        }
        Falla(c, mensaje);
    });
    c.Pasos.push_back([&, e] {
        if (!Igual(c.TC, QStringLiteral("TR")) || !lEsModificacion)
            return;
        if (TieneViajesAsociados(e->idViaje, e->id))
            Falla(c, QStringLiteral("El comprobante ingresado tiene viajes asociados.") + kCrLf +
                         QStringLiteral("Para comprobar esto tiene que ir a la opción del sistema: ") + kCrLf +
                         QStringLiteral("Logistica -> Transferencias Entre Depósitos por OC"));
        // A book that forbids changing the number refuses the transfer.
        if (!lNumeroManual)
            Falla(c, QStringLiteral("El comprobante ya existe, para modificarlo debe habilitar la opcion Modifica "
                                    "Numeración, desde Tabla de comprobantes!"));
    });
    c.Pasos.push_back([&, e] {
        if (lGrabando)
            return;
        const QString origen = vb::Trim(e->tcOrigen);
        if (Igual(c.TC, QStringLiteral("IR")) && lEsModificacion && !origen.isEmpty() &&
            origen.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) {
            const QString aplicado = QStringLiteral("El Informe de Recepcion esta aplicado al comprobante:") + kCrLf +
                                     e->tcOrigen + QStringLiteral(" ") + e->idOrigen + kCrLf +
                                     QStringLiteral("No puede modificar este IR.");
            if (ui::MsgBox(aplicado + kCrLf + QStringLiteral("Desea Anularlo?"), ui::vbYesNo | ui::vbExclamation) !=
                ui::vbYes)
                Falla(c, aplicado);
            lEsModificacion = false;
            lEsAlta = false;
            lEsBaja = true;
            AsignarDatos();
            AnotaMostrado(e->tipoBuscado, e->id);
            DetalleOn(true);
            QString borrar = QStringLiteral("BORRAR");
            emit Toolvex1->Event9(borrar);
            lGrabando = false;
            // The annulment may have moved the recordset: read the voucher again.
            AbreComprobanteGuardado(vb::Trim(e->id), e->tipoBuscado);
        }
    });
    c.Pasos.push_back([&, e] {
        if (lGrabando)
            return;
        AsignarDatos();
        AnotaMostrado(e->tipoBuscado, e->id);
        DetalleOn(true);
        if (e->guardadoAjeno) {
            LineasGuardadas = FilasGuardadas(e->id);
            AjenasAlTomar = LineasAjenas();
            // Another station may have stored this voucher between the read
            // of the request's pending lines and this one: the lines its rows
            // issue were issued when the window took it, by rows this save
            // rewrites, not elsewhere.
            for (int fila = 1; fila < MSFlexGrid2->Rows(); ++fila)
                if (!vb::Trim(MSFlexGrid2->TextMatrix(fila, colArticulo)).isEmpty())
                    PendientesAlAbrir.removeAll(
                        int(vb::Val(MSFlexGrid2->TextMatrix(fila, LineaArticulo::AuxIdCpteOrigen))));
            // The request's origin, not the stored voucher's, is what this
            // confirmation loads.
            TcOrigenSolicitud = e->tcConfirmacion;
            CpteOrigenSolicitud = e->cpteConfirmacion;
            EscribeOrigenCabecera();
        }
        if (Igual(e->tcOrigen, QStringLiteral("I"))) {
            ui::MsgBox(QStringLiteral("Este comprobante fue generado por una Interface") + kCrLf +
                           QStringLiteral("Imposible Modificar"),
                       ui::vbInformation, QStringLiteral("Aviso al Usuario"));
            Toolvex1->SetHabilitado(Toolvex::PropGrabar, false);
        }
    });
}

// ---- Warehouses and motive ------------------------------------------------

void FrmMvStock::CasoMotivo(Caso &c)
{
    c.Pasos.push_back([&] {
        if (c.Valor.isEmpty())
            Falla(c, QStringLiteral("Debe Informar el Motivo de Stock"));
        ado::Recordset rs;
        if (!gBaseDatos().ExisteEnTabla(QStringLiteral("V_TA_MotivoStock"), c.Valor, QStringLiteral("IdMotivoStock"),
                                        &rs)) {
            lblDescMotivo->setText(QStringLiteral("..."));
            Falla(c, QStringLiteral("El motivo de Stock Informado es Inexistente"));
        }
        lblDescMotivo->setText(vb::Trim(Texto(rs, "Descripcion")));
    });
}

void FrmMvStock::CasoDeposito(Caso &c)
{
    c.Pasos.push_back([&] {
        ado::Recordset rs;
        if (!gBaseDatos().ExisteEnTabla(QStringLiteral("V_TA_Deposito"), c.Valor, QStringLiteral("IdDeposito"), &rs)) {
            LblDescDeposito->setText(QStringLiteral("..."));
            Falla(c, QStringLiteral("El Deposito Informado es Inexistente"));
        }
        LblDescDeposito->setText(vb::Trim(Texto(rs, "Descripcion")));
        if (!vb::Trim(Texto(rs, "Empresa")).isEmpty())
            Falla(c, QStringLiteral("No puede utilizar como Origen de la Transferencia una Empresa Remota!"));
    });
    c.Pasos.push_back([&] {
        if (!Igual(c.Valor, DepositoAnterior) && !vb::Trim(DepositoAnterior).isEmpty() &&
            !ModGlobal::CfgSi(QStringLiteral("PideDepositoEnCptes"))) {
            for (int r = 1; r < MSFlexGrid2->Rows(); ++r)
                if (!vb::Trim(MSFlexGrid2->TextMatrix(r, 0)).isEmpty())
                    MSFlexGrid2->SetTextMatrix(r, LineaArticulo::IdDepositoArt, c.Valor);
        }
        DepositoAnterior = c.Valor;
    });
    c.Pasos.push_back([&] {
        if (!pEsTransferencia)
            DetalleOn(true);
    });
}

bool FrmMvStock::BaseRegistrada(const QString &Empresa)
{
    // Only what this lookup reads counts: a missing BASES.TXT, or a name it
    // lacks, is a company not registered, never the previous lookup's server.
    LBM_Common::gRegServidor.clear();
    LBM_Common::gRegBase.clear();
    QString nombre, base, usuario, clave, servidor;
    LBM_Common::LeeBase(Empresa, nombre, base, usuario, clave, servidor);
    if (vb::Trim(servidor).isEmpty())
        return false;
    return !vb::Trim(LBM_Common::SeparaServidorPuerto(servidor, base)).isEmpty();
}

void FrmMvStock::CasoDepositoDestino(Caso &c)
{
    c.Pasos.push_back([&] {
        if (!pEsTransferencia)
            throw FinCaso{};
        if (c.Valor.isEmpty())
            Falla(c, QStringLiteral("Debe Informar el Deposito"));
        ado::Recordset rs;
        if (!gBaseDatos().ExisteEnTabla(QStringLiteral("V_TA_Deposito"), c.Valor, QStringLiteral("IdDeposito"), &rs)) {
            LblDescDeposito->setText(QStringLiteral("..."));
            Falla(c, QStringLiteral("El Deposito Informado es Inexistente"));
        }
        if (Igual(c.Valor, Campo(QStringLiteral("IdDeposito"))->text()))
            Falla(c, QStringLiteral("El Deposito Destino no puede ser igual al Depósito Origen"));
        EmpresaRemota = Texto(rs, "Empresa");
    });
    c.Pasos.push_back([&] {
        if (vb::Trim(EmpresaRemota).isEmpty())
            return;
        ModGlobal::MuestraMensajePicture(*picStatus, QStringLiteral("CONECTANDO A LA BASE ") + EmpresaRemota);
        if (!BaseRegistrada(EmpresaRemota)) {
            const QString aviso = QStringLiteral("NO SE HA PODIDO CONECTAR A LA BASE ") + EmpresaRemota;
            ModGlobal::MuestraMensajePicture(*picStatus, aviso);
            if (lGrabando)
                Falla(c, aviso);
            ui::MsgBox(aviso, ui::vbInformation, QStringLiteral("Aviso al Operador!"));
        } else {
            ModGlobal::MuestraMensajePicture(*picStatus, QStringLiteral("Conectado a la base ") + EmpresaRemota);
        }
    });
    c.Pasos.push_back([&] { DetalleOn(true); });
}

void FrmMvStock::CasoDepositoDeDestino(Caso &c)
{
    c.Pasos.push_back([&] {
        if (c.Valor.isEmpty())
            Falla(c, QStringLiteral("Debe Informar el Deposito de Destino"));
        ado::Recordset rs;
        if (!gBaseDatos().ExisteEnTabla(QStringLiteral("V_TA_Deposito"), c.Valor, QStringLiteral("IdDeposito"), &rs)) {
            LblDescDeposito->setText(QStringLiteral("..."));
            Falla(c, QStringLiteral("El Deposito Informado es Inexistente"));
        }
        LblDescDeposito->setText(vb::Trim(Texto(rs, "Descripcion")));
        if (Igual(c.Valor, Campo(QStringLiteral("IdDeposito"))->text()))
            Falla(c, QStringLiteral(
                         "El Deposito de origen es igual al de Destino, no es posible realizar la transferencia"));
        const QString empresa = Texto(rs, "Empresa");
        if (!vb::Trim(empresa).isEmpty()) {
            ModGlobal::MuestraMensajePicture(*picStatus, QStringLiteral("Conectando a la base ") + empresa);
            BaseRegistrada(empresa);
        }
    });
}

// ---- Origin voucher -------------------------------------------------------

void FrmMvStock::CasoTCOrigen(Caso &c)
{
    c.Pasos.push_back([&] {
        if (vb::Len(c.Valor) <= 4)
            return;
        // A scanned key: the 13-character voucher id, then the type.
        Campo(QStringLiteral("SUCURSAL_O"))->setText(vb::Mid(c.Valor, 1, 4));
        Campo(QStringLiteral("NUMERO_O"))->setText(vb::Mid(c.Valor, 5, 8));
        Campo(QStringLiteral("LETRA_O"))->setText(vb::Mid(c.Valor, 13, 1));
        Campo(QStringLiteral("TC_Origen"))->setText(vb::Trim(vb::Mid(c.Valor, 14)));
        CmdCargarOrigen_Click();
    });
}

void FrmMvStock::CasoSucursalO(Caso &c)
{
    c.Pasos.push_back([&] { c.Texto->setText(vb::Format(c.Valor, QStringLiteral("0000"))); });
}

void FrmMvStock::CasoNumeroO(Caso &c)
{
    c.Pasos.push_back([&] { c.Texto->setText(vb::Format(c.Valor, QStringLiteral("00000000"))); });
}

void FrmMvStock::CasoLetraO(Caso &c)
{
    c.Pasos.push_back([&] { c.Texto->setText(c.Valor); });
    c.Pasos.push_back([&] {
        // The whole-voucher check before a save or an annulment asks nothing
        // here: the save checks the origin itself, and an annulment takes a
        // voucher off whatever origin it names.
        if (lGrabando)
            return;
        bool respuesta = true;
        ValidaOrigen(respuesta);
    });
}

QString FrmMvStock::OrigenInexistente(const QString &Tc, const QString &Cpte)
{
    const QString tc = vb::Trim(Tc);
    const auto existe = [&](const QString &tabla) {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("select * from ") + tabla + QStringLiteral(" where tc = '") +
                                        dbtext::DoblaComillas(tc) + QStringLiteral("' and idcomprobante = '") +
                                        dbtext::DoblaComillas(vb::Trim(Cpte)) + QStringLiteral("'"),
                                    rs);
        return rs.State() == ado::adStateOpen && !rs.EOF_();
    };
    if (Igual(tc, QStringLiteral("OP")) || Igual(tc, QStringLiteral("OT")) || Igual(tc, QStringLiteral("RM")))
        return existe(QStringLiteral("v_mv_cpte")) ? QString() : QStringLiteral("Comprobante origen inexistente");
    if (Igual(tc, QStringLiteral("SPNL")))
        return existe(QStringLiteral("v_mv_stock")) ? QString() : QStringLiteral("Comprobante origen inexistente");
    return QStringLiteral("Comprobante origen no valido! solo esta permitido RM, OP y OT");
}

void FrmMvStock::ValidaOrigen(bool &Respuesta)
{
    Respuesta = true;
    TcOrigenSolicitud = vb::Trim(Campo(QStringLiteral("TC_Origen"))->text());
    if (TcOrigenSolicitud.isEmpty())
        return;
    CpteOrigenSolicitud = vb::Trim(Campo(QStringLiteral("SUCURSAL_O"))->text()) +
                          vb::Trim(Campo(QStringLiteral("NUMERO_O"))->text()) +
                          vb::Trim(Campo(QStringLiteral("LETRA_O"))->text());

    QString mensaje = OrigenInexistente(TcOrigenSolicitud, CpteOrigenSolicitud);
    if (!mensaje.isEmpty() && Igual(TcOrigenSolicitud, QStringLiteral("RM")) &&
        Igual(vb::Right(CmbLista->currentText(), 10), QStringLiteral("IR"))) {
        LblMensaje->setText(QStringLiteral("Verificando servidor remoto..."));
        // One copy from the central server and one more look: a copy that
        // still cannot be read here is refused, never fetched again.
        const bool traido = BriscaCloud::TraeOrigenDelCentral(TcOrigenSolicitud, CpteOrigenSolicitud, [&] {
            return OrigenInexistente(TcOrigenSolicitud, CpteOrigenSolicitud).isEmpty();
        });
        LblMensaje->setText(QStringLiteral("..."));
        if (traido)
            mensaje.clear();
    }
    if (mensaje.isEmpty())
        return;
    ui::MsgBox(mensaje, ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador"));
    Respuesta = false;
}

bool FrmMvStock::TieneViajesAsociados(const QString &IdViaje, const QString &IdComprobante)
{
    if (!vb::Trim(IdViaje).isEmpty())
        return true;
    return gBaseDatos().ExisteEnTabla(QStringLiteral("MV_APLICACION"), QString(), QString(), nullptr, 8,
                                      QStringLiteral("TC='TR' AND IDCOMPROBANTE = '") +
                                          dbtext::DoblaComillas(IdComprobante) +
                                          QStringLiteral("' AND TCO_ORIGEN = 'VJ'"));
}
