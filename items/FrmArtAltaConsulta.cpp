// The item window's lookups: F5 on the focused box (the item search or the
// code lookup of its table), F7 and the barcode check asking the master item
// base, and the descriptions shown beside the coded fields.
#include "items/FrmArtAlta.h"

#include "items/FrmArtAltaCodigos.h"
#include "items/FrmArtAltaMaestra.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/Lib_ClsCons3.h"
#include "lookup/Def_QConsulta_Tabla.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_ManejaError.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"

#include <QPointer>

namespace FrmArtAlta {

namespace {

auto &F() { return BriscaNet2::Funciones(); }

bool Igual(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

const char *const kNoConfigurado = "NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, Configuracion "
                                   "del Sistema, Solapa Articulos";

void Proceso(QLabel *l, const QString &texto, const char *fondo, bool repinta = true)
{
    l->setText(texto);
    if (fondo)
        l->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(fondo)));
    if (repinta)
        l->repaint();
}

// Steps that stop running once `fin` is set: the routine's early exits
// inside its error trap.
auto Hasta(bool &fin)
{
    return [&fin](std::function<void()> f) -> vb::Step {
        return [&fin, f] {
            if (!fin)
                f();
        };
    };
}

constexpr const char *kAmarillo = "rgb(255, 255, 0)";
constexpr const char *kVerde = "rgb(0, 255, 0)";
constexpr const char *kBlanco = "rgb(255, 255, 255)";

} // namespace

QString Ventana::ObtenerDescMaestra(const QString &Codigo, bool &pError, QString &Mensaje)
{
    QString resultado, base, cuerpo;
    RespuestaMaestra r;
    bool fin = false;
    auto paso = Hasta(fin);
    const bool completo = vb::RunSteps(
        {
            paso([&] {
                if (!ChkBaseMaestra->isChecked()) {
                    Proceso(LblProceso, QStringLiteral("Consultando Base Maestra DESACTIVADA..."), kAmarillo);
                    fin = true;
                }
            }),
            paso([&] { Proceso(LblProceso, QStringLiteral("Consultando Base Maestra..."), kAmarillo); }),
            paso([&] {
                base = ModGlobal::Cfg(QStringLiteral("WSArticulos")).trimmed();
                if (base.isEmpty()) {
                    Proceso(LblProceso, QString::fromLatin1(kNoConfigurado), nullptr);
                    pError = false;
                    fin = true;
                }
            }),
            paso([&] {
                if (!Codigo.trimmed().isEmpty())
                    return;
                Mensaje = QStringLiteral("Debe informar el codigo.");
                ui::MsgBox(QStringLiteral("Debe informar el numero de Codigo de Barras"), ui::vbCritical,
                           QStringLiteral("Aviso al Operador"));
                pError = true;
                fin = true;
            }),
            // What the line keeps when the request fails.
            paso([&] { LblProceso->setText(QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS")); }),
            paso([&] { cuerpo = ConsultaHttp(DireccionMaestra(base, Codigo)); }),
            paso([&] { r = LeeRespuestaMaestra(cuerpo); }),
            paso([&] {
                if (r.Encontrado)
                    return;
                pError = true;
                Mensaje = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");
                Proceso(LblProceso, Mensaje, kBlanco);
                fin = true;
            }),
            paso([&] { resultado = r.Descripcion; }),
            paso([&] {
                QString *descripciones[] = {&r.DescRubro, &r.DescMarca, &r.DescUnidad};
                const char *tablas[] = {"v_ta_rubros", "V_TA_TipoArticulo", "v_ta_unidad"};
                const char *campos[] = {"idRubro", "idTipo", "idUnidad"};
                QString codigos[3];
                for (int i = 0; i < 3; ++i)
                    codigos[i] = ElCodigo(QString::fromLatin1(tablas[i]), *descripciones[i]);
                for (int i = 0; i < 3; ++i)
                    if (auto *c = Campo(QString::fromLatin1(campos[i])))
                        c->setText(codigos[i]);
                for (int i = 0; i < 3; ++i)
                    for (QLabel *l : lblDesc)
                        if (vb::DataField(l).compare(QLatin1String(campos[i]), Qt::CaseInsensitive) == 0)
                            l->setText(*descripciones[i]);
            }),
            paso([&] { Proceso(LblProceso, QStringLiteral("Encontrado..."), kVerde); }),
        },
        ModGlobal::ReporterManejaError(QStringLiteral("ObtenerDescMaestra")));
    maestraFallida_ = !completo;
    return resultado;
}

void Ventana::CmdMaestro_Click()
{
    QString descripcion, mensaje;
    bool error = false, fin = false;
    auto *desc = Campo(QStringLiteral("Descripcion"));
    auto paso = Hasta(fin);
    vb::ResumeNext({
        paso([&] { descripcion = ObtenerDescMaestra(Campo(QStringLiteral("Codigo"))->text(), error, mensaje); }),
        paso([&] {
            if (!error && !maestraFallida_)
                return;
            fin = true;
            // A lookup left by an error found nothing: the line says the
            // service failed instead of reporting success.
            if (maestraFallida_)
                Proceso(LblProceso, QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"), kAmarillo);
            desc->clear();
            desc->setFocus();
        }),
        paso([&] {
            if (!LblProceso->text().startsWith(QLatin1String("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS"))) {
                LblProceso->setText(QStringLiteral("Correcto."));
                LblProceso->repaint();
            }
        }),
        paso([&] { desc->setText(descripcion); }),
        paso([&] { Campo(QStringLiteral("Precio"))->setFocus(); }),
    });
}

void Ventana::Consultar()
{
    QPointer<QLineEdit> caja = ultimaCaja_;
    QString tabla, resultado;
    bool fin = false;
    auto paso = Hasta(fin);
    vb::RunSteps(
        {
            paso([&] {
                // A tag of blanks names no table: those boxes offer no lookup.
                tabla = caja ? vb::Tag(caja) : QString();
                fin = tabla.trimmed().isEmpty();
            }),
            paso([&] {
                if (!Igual(tabla, "V_MA_ARTICULOS")) {
                    QString d, extra, condicion;
                    bool directa = true;
                    Def_QConsulta::ConsultaTabla(tabla, d, resultado, extra, directa, condicion);
                    return;
                }
                QString t = QStringLiteral("V_MA_Articulos"), texto, condicion, d1, d2, d3;
                ModGlobal::SubConsultaLike(t, texto, resultado, 0, false, condicion, d1, d2, d3);
                gConsultas().CampoDevuelto = QStringLiteral("IdArticulo");
                if (resultado.trimmed().isEmpty())
                    resultado = F().ValorCampo(gConsultas().ValorDevuelto);
                if (resultado.trimmed().isEmpty())
                    return;
                if (!gBaseDatos().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), resultado.trimmed(),
                                                QStringLiteral("IDARTICULO"), &RsArticulo, 8, QString(), true))
                    return;
                auto *barra = Campo(QStringLiteral("Codigo"));
                barra->setText(F().ValorCampo(RsArticulo.Value(QStringLiteral("codigobarra"))));
                AsignarDatos();
                VerRelacion();
                for (int i = 0; i < 3; ++i)
                    TxtDesc[i]->setText(lblDesc[i]->text());
                esNuevo_ = false;
                existe_ = true;
                // The barcode goes to its own box only: the code box keeps the
                // item's code, which the save takes as its key.
                barra->setText(barra->text().trimmed());
                fin = true;
            }),
            paso([&] {
                if (resultado.trimmed().isEmpty() || !caja)
                    return;
                caja->setText(resultado.trimmed());
                CajaEnter(caja);
            }),
        },
        ModGlobal::ReporterManejaError(QStringLiteral("Consultar")));
}

void Ventana::VerRelacion()
{
    for (QLabel *l : lblDesc) {
        const QString campoEtiqueta = vb::DataField(l).trimmed();
        for (const auto &[i, caja] : txtFields) {
            const QString campo = vb::DataField(caja).trimmed();
            const QString tag = vb::Tag(caja).trimmed();
            if (campo.isEmpty() || tag.isEmpty() || Igual(tag, "FECHA") ||
                campoEtiqueta.compare(campo, Qt::CaseInsensitive) != 0)
                continue;
            const QString texto = caja->text().trimmed();
            if (texto.isEmpty()) {
                l->setText(QStringLiteral("..."));
                continue;
            }
            const QString columna = Igual(campoEtiqueta, "CUENTAPROVEEDOR") ? QStringLiteral("CODIGO") : campoEtiqueta;
            const QVariant v = Igual(tag, "VT_PROVEEDORES")
                                   ? gBaseDatos().DatosTabla(QStringLiteral("MA_CUENTAS"), texto,
                                                             QStringLiteral("DESCRIPCION"), columna, 8, QString(), true,
                                                             false)
                                   : gBaseDatos().DatosTabla(vb::Tag(caja), texto, vb::Tag(l).trimmed(), columna, 8,
                                                             QString(), true, false);
            const QString valor = F().ValorCampo(v);
            l->setText(valor);
            l->setToolTip(valor);
        }
    }
}

void Ventana::EnfocaProveedor()
{
    vb::ResumeNext({[&] { Campo(QStringLiteral("cuentaproveedor"))->setFocus(); }});
}

} // namespace FrmArtAlta
