// The automatic mail of a voucher just saved: rule, mail folder, report
// runs into the folder, the window filled, then sent or shown.
#include "mail/FrmEnviar.h"
#include "mail/SmtpCorreo.h"
#include "mail/eMailAux.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "printing/IMP_Recibos.h"
#include "printing/MotorReportes.h"
#include "printing/ModGlobal_Impresion.h"
#include "printing/ModGlobal_Reportes.h"
#include "printing/ModGlobal_Staging.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBrowser>

namespace {

// The voucher's print rows come from the print staging run (complement "0",
// section caption blocks of three rows, as every caller passes).
FrmEnviar::EtapaComprobante &Etapa()
{
    static FrmEnviar::EtapaComprobante e = [](const QString &TC, const QString &Sucursal, const QString &Numero,
                                              const QString &Letra) {
        QString tc = TC;
        ModGlobal::GeneraAuxiliarComprobantes(tc, Sucursal, Numero, Letra, QStringLiteral("0"), 3);
    };
    return e;
}
// Receipts, payment orders and retention vouchers come from the receipt
// staging, which also hands back the receipt's report formulas.
FrmEnviar::EtapaRecibo &EtapaRec()
{
    static FrmEnviar::EtapaRecibo e = [](const QString &TC, const QString &Sucursal, const QString &Numero,
                                         const QString &Letra, const QString &Cuenta, QStringList &Formulas,
                                         int CopiasPorPagina, int ItemsPorPagina) {
        IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(TC, Sucursal, Numero, Letra, Cuenta, Formulas, CopiasPorPagina,
                                                       ItemsPorPagina);
    };
    return e;
}

bool Es(const QString &tc, std::initializer_list<const char *> tipos)
{
    for (const char *t : tipos)
        if (tc.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void FrmEnviar::setEtapas(EtapaComprobante comprobante, EtapaRecibo recibo)
{
    Etapa() = std::move(comprobante);
    EtapaRec() = std::move(recibo);
}

void FrmEnviar::VerificaeMail(QString &Cuenta, QString &TC, QString &IdComprobante, bool &PorPantalla,
                              bool &ForzarEnvio)
{
    const auto &f = BriscaNet2::Funciones();
    auto &rep = BriscaNet2::Reportes();
    bool sinConfirmacion = false;
    bool hayRegla = false;
    ado::Recordset regla;
    QString carpeta, archivoHtml, adjunto, seleccion, fallaAdjunto;
    QStringList orden{QString()}, formulas{QString()};
    bool terminar = false;   // preview only: nothing more to do

    const QString sucursal = IdComprobante.mid(0, 4), numero = IdComprobante.mid(4, 8), letra = IdComprobante.mid(12, 1);
    // The attachment is printed to a file: the next print of the program
    // goes where it went before this mail, never into that file.
    struct DevuelveDestino {
        BriscaNet2::ClsReporte &r;
        int destino;
        QVariant archivo, tipo;
        ~DevuelveDestino()
        {
            if (r.Destino() != destino)
                r.DestinoLet(destino);
            if (r.Propiedad(QStringLiteral("PrintFileName")) != archivo)
                r.AsignaPropiedad(QStringLiteral("PrintFileName"), archivo);
            if (r.Propiedad(QStringLiteral("PrintFileType")) != tipo)
                r.AsignaPropiedad(QStringLiteral("PrintFileType"), tipo);
        }
    } devuelve{rep, rep.Destino(), rep.Propiedad(QStringLiteral("PrintFileName")),
               rep.Propiedad(QStringLiteral("PrintFileType"))};
    auto corre = [&] {
        qint16 destino = qint16(rep.Destino());
        bool contable = false;
        const bool recibo = Es(TC, {"CB", "CBCT", "CBFP", "PG", "PGFP", "OPG", "IBR", "IVA", "GAN"});
        ModGlobal::ImprimirComprobante(TC, IdComprobante, QStringLiteral("0"), TC, orden, seleccion, formulas, destino,
                                       false, QString(), recibo ? QString() : QStringLiteral("Todos"), contable, true);
    };

    // Attachment preparation.
    const std::vector<vb::Step> preparacion = {
        [&] {
            if (Cuenta.trimmed().isEmpty())
                Cuenta = IdComprobante;
        },
        [&] {
            carpeta = eMailAux::CarpetaEnvio(QDateTime::currentDateTime());
            archivoHtml = carpeta + Cuenta + QStringLiteral(".htm");
        },
        [&] {
            rep.AsignaPropiedad(QStringLiteral("PrintFileName"), archivoHtml);
            rep.AsignaPropiedad(QStringLiteral("PrintFileType"), QStringLiteral("22"));
            rep.DestinoLet(PorPantalla ? rep.DestinoPantalla() : rep.DestinoArchivo());
        },
        [&] {
            seleccion.clear();
            if (Es(TC, {"FCC", "NCC", "LNCC", "NDC", "LNDC", "RMC", "FPC", "NCCP"}))
                seleccion = QStringLiteral("{C_MV_CPTE.CUENTA}= '") + dbtext::DoblaComillas(Cuenta.trimmed()) +
                            QStringLiteral("'");
        },
        [&] {
            if (Es(TC, {"@CJA"})) {
                seleccion = QStringLiteral("{V_MV_CIERRECAJA.IDCIERRE}= ") + IdComprobante.trimmed();
                const QString empresa = QStringLiteral("empresa = '") + ModGlobal::Cfg(QStringLiteral("NOMBRE")) +
                                        QStringLiteral("'");
                rep.ImprimeReporte(ModGlobal::NombreReporte(QStringLiteral("RP_CIERRECAJA"), QString()), orden, seleccion,
                                   ModGlobal::gCadenaDSN, {empresa, QString(), QString(), QString(), QString()},
                                   {QStringLiteral("rp_cierrecajasr"), QStringLiteral("rp_cierrecajasrc"), QString()});
                return;
            }
            const bool cobranza = Es(TC, {"CB", "CBCT", "CBFP"});
            if (cobranza || Es(TC, {"PG", "PGFP", "OPG", "IBR", "IVA", "GAN"})) {
                const int copias = f.TextoAEntero(ModGlobal::Cfg(QStringLiteral("CobranzasCopiasPorPagina")).trimmed());
                const int items = f.TextoAEntero(ModGlobal::Cfg(QStringLiteral("CobranzasItems")).trimmed());
                if (EtapaRec())
                    EtapaRec()(TC, sucursal, numero, letra, cobranza ? QString() : Cuenta, formulas, copias, items);
            } else if (Etapa()) {
                Etapa()(TC, sucursal, numero, letra);
            }
            corre();
            const eMailAux::FormatoAdjunto fmt = eMailAux::LeeFormatoAdjunto();
            adjunto = carpeta + Cuenta + QStringLiteral("1.") + (fmt.esPdf ? QStringLiteral("RPT") : fmt.palabra);
            rep.AsignaPropiedad(QStringLiteral("PrintFileName"), adjunto);
            rep.AsignaPropiedad(QStringLiteral("PrintFileType"), fmt.codigo);
            corre();
            eMailAux::Privado(archivoHtml);
            eMailAux::Privado(adjunto);
            const eMailAux::FormatoAdjunto conv = eMailAux::LeeFormatoAdjunto();
            if (conv.esPdf) {
                const QString pdf = carpeta + Cuenta + QStringLiteral("1.") + conv.palabra;
                // A mail without its document is not sent: the failure is
                // logged in its place.
                if (eMailAux::ExportarArchivo(adjunto, pdf, 31)) {
                    eMailAux::Privado(pdf);
                    adjunto = pdf;
                } else {
                    fallaAdjunto = QStringLiteral("No se pudo generar el adjunto ") + pdf;
                    adjunto.clear();
                }
            }
        },
        [&] { terminar = PorPantalla; },
        [&] {
            if (terminar)
                return;
            FrmEnviar &w = FrmEnviarCargado();
            w.WebBrowser1->show();
            QString pie;
            w.GeneraArchivoPie(pie);
            QFile p(pie);
            if (p.open(QIODevice::ReadOnly))
                w.WebBrowser1->setHtml(QString::fromUtf8(p.readAll()));
        },
    };

    // Window filling on the default instance.
    const std::vector<vb::Step> llenado = {
        [&] {
            FrmEnviar &w = FrmEnviarCargado();
            QString pie;
            w.GeneraArchivoPie(pie);
            w.ArchivoWeb = pie;
            w.TC = TC;
            w.IdComprobante = IdComprobante;
            w.Cuenta = Cuenta;
            w.txtAttach->setText(adjunto);
        },
        [&] {
            FrmEnviar &w = gFrmEnviar();
            if (ForzarEnvio) {
                w.setCampo(QStringLiteral("Mensaje"), QString());
                w.TxtComen->clear();
                return;
            }
            w.setCampo(QStringLiteral("De"), f.ValorCampo(regla.Value(QStringLiteral("De"))));
            QString para = ModGlobal::ObtieneMailsCuenta(TC, Cuenta);
            if (para.trimmed().isEmpty())
                para = f.ValorCampo(regla.Value(QStringLiteral("Para")));
            w.setCampo(QStringLiteral("Para"), para);
            w.setCampo(QStringLiteral("Asunto"), f.ValorCampo(regla.Value(QStringLiteral("Asunto"))) + QStringLiteral("(") +
                                                     TC + QStringLiteral(" ") + IdComprobante + QStringLiteral(")"));
            const QString mensaje = f.ValorCampo(regla.Value(QStringLiteral("Mensaje")));
            w.setCampo(QStringLiteral("Mensaje"), mensaje);
            w.TxtComen->setPlainText(mensaje);
        },
        [&] {
            FrmEnviar &w = gFrmEnviar();
            if (!fallaAdjunto.isEmpty()) {
                w.RegistrarEnvio(true, fallaAdjunto, QString());
                UnloadFrmEnviar();
            } else if (sinConfirmacion) {
                w.MostrarAntes = false;
                w.desatendido_ = true;
                w.cmdSend_Click();
                w.desatendido_ = false;
                const QString falla = w.ultimaFalla_;
                const QString para = w.Campo(QStringLiteral("Para"));
                UnloadFrmEnviar();
                // Nobody confirmed this mail, but the operator who saved the
                // voucher is there: told once, after the save, in place of
                // the transport's boxes; the log row keeps the whole error.
                if (!falla.isEmpty())
                    ui::MsgBox(QStringLiteral("No se envió el correo del comprobante ") + TC.trimmed() +
                                   QLatin1Char(' ') + IdComprobante + QStringLiteral(" a ") + mail::Visible(para) +
                                   QStringLiteral(".\r\n\r\nMotivo: ") + mail::MotivoDeFalla(falla) +
                                   QStringLiteral("\r\n\r\nEl error quedó anotado en el registro de correos."),
                               ui::vbExclamation, QStringLiteral("Aviso al Operador"));
            } else {
                w.MostrarAntes = true;
                w.registrado_ = false;
                w.salida_.clear();
                ui::ShowModal(&w);
                // A voucher's mail the operator left unsent is logged as
                // such, with the way it was left.
                if (!w.registrado_)
                    w.RegistrarEnvio(true,
                                     QStringLiteral("No enviado: ") +
                                         (w.salida_.isEmpty() ? QStringLiteral("la ventana se cerró sin enviarlo")
                                                              : w.salida_),
                                     QString());
            }
        },
        [&] { QFile::remove(archivoHtml); },
    };

    std::vector<vb::Step> pasos;
    pasos.push_back([&] {
        if (ForzarEnvio) {
            sinConfirmacion = false;
            PorPantalla = false;
            hayRegla = true;
            return;
        }
        gBaseDatos().AbrirRecordset(QStringLiteral("select * from v_ma_email where codigoactivador like '%") +
                                        dbtext::DoblaComillas(TC) + QStringLiteral("%' and baja = 0"),
                                    regla);
        hayRegla = regla.State() != 0 && !regla.EOF_();
        if (hayRegla && !regla.Value(QStringLiteral("SinConfirmacion")).isNull())
            sinConfirmacion = regla.Value(QStringLiteral("SinConfirmacion")).toBool();
    });
    for (const auto &p : preparacion)
        pasos.push_back([&, p] {
            if (hayRegla)
                p();
        });
    for (const auto &p : llenado)
        pasos.push_back([&, p] {
            if (hayRegla && !terminar)
                p();
        });
    pasos.push_back([&] { gBaseDatos().CierraRecordset(regla); });
    pasos.push_back([&] {
        if (!terminar)
            UnloadFrmEnviar();
    });
    vb::RunSteps(pasos, ModGlobal::ReporterManejaError(QStringLiteral("VerificaeMail")));
    gBaseDatos().CierraRecordset(regla);
}

void FrmEnviar::ComponeConReporte(const QString &pdf, const QString &titulo)
{
    FrmEnviar &w = gFrmEnviar();
    QString pie;
    w.GeneraArchivoPie(pie);
    w.ArchivoWeb = pie;
    w.MostrarAntes = true;
    FrmEnviar &cargada = FrmEnviarCargado();
    cargada.setCampo(QStringLiteral("Asunto"), titulo);
    cargada.txtAttach->setText(pdf);
    ui::ShowModal(&cargada);
    UnloadFrmEnviar();
}

void FrmEnviar::InstalaEnReportes()
{
    printing::RegistraCorreoReportes(&FrmEnviar::ComponeConReporte);
}
