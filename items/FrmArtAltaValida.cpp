// The item window's field check: one box at a time, by its data field. A
// failed check is told once, at the end, and keeps the focus after Enter.
#include "items/FrmArtAlta.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Configuracion.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/ModGlobal_Cuentas.h"

namespace FrmArtAlta {

namespace {

auto &F() { return BriscaNet2::Funciones(); }

// Ignores case, so a data field written idrubro or IdRubro reaches the same check.
bool Igual(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Ties a box's data field to the table and key column where its code is looked up.
struct Clase {
    const char *campo, *tabla, *clave;
};
// CampoValida's branch tests these same three names and then uses the entry without a null check,
// so a new classification must be added in both places.
const Clase kClases[] = {
    {"IdUnidad", "v_ta_unidad", "idunidad"},
    {"idTipo", "v_ta_tipoarticulo", "idTipo"},
    {"idRubro", "v_ta_rubros", "idRubro"},
};

// A control array element that does not exist.
constexpr long kErrElementoInexistente = 340;

} // namespace

// Returns the refusal text, or an empty string when there is nothing to refuse: another field, a
// blank box or a readable number. "abc" in Costo is refused as "El costo", while an empty Costo
// passes.
QString CifraRechazada(const QString &campo, const QString &texto)
{
    const char *nombre = Igual(campo, "Costo")     ? "El costo"
                         : Igual(campo, "Precio")  ? "El precio"
                         : Igual(campo, "Utl_P1")  ? "La utilidad"
                         : Igual(campo, "TasaIVA") ? "La alícuota de IVA"
                                                   : nullptr;
    const QString t = texto.trimmed();
    if (!nombre || t.isEmpty() || vb::IsNumeric(t))
        return QString();
    return CifraIlegible(QString::fromUtf8(nombre), t);
}

QString CifraIlegible(const QString &nombre, const QString &texto)
{
    // Both values go in one arg call, so a %1 or %2 typed by the operator is not taken for a
    // placeholder.
    return QStringLiteral("%1 \"%2\" no es una cifra: escriba los decimales tras una coma (10,5) o un punto (10.5); el "
                          "punto de miles separa grupos de tres cifras (1.234,56).")
        .arg(nombre, texto);
}

// Labels and text boxes are paired by index, so both arrays must keep the same order.
void Ventana::CopiaDescripciones()
{
    // "..." is the label's caption for no description: it never becomes one.
    for (int i = 0; i < 3; ++i) {
        const QString t = lblDesc[i]->text();
        TxtDesc[i]->setText(t == QLatin1String("...") ? QString() : t);
    }
}

// Picks the steps by the box's data field, runs them, and only then shows the message that falla
// recorded. The steps may capture locals by reference because they run before this method returns.
// huboError_ is reset on entry and outlives the call, so it tells afterwards whether the check
// failed.
void Ventana::CampoValida(QLineEdit *caja)
{
    if (!caja)
        return;
    QString mensaje;
    huboError_ = false;
    const QString texto = caja->text();
    const QString t = texto.trimmed();
    const QString campo = vb::DataField(caja);
    // Only records the failure: it throws nothing, so it does not by itself keep later steps from
    // running, and a second call replaces the first message.
    auto falla = [&](const QString &m) {
        mensaje = m;
        huboError_ = true;
    };
    // Stays empty for Descripcion and for any field without a branch, which then pass with
    // huboError_ false.
    std::vector<vb::Step> pasos;

    // A figure box holding no number is refused by name before a step
    // reads it, never read as some other figure.
    if (const QString rechazo = CifraRechazada(campo, texto); !rechazo.isEmpty()) {
        pasos = {[&, rechazo] { falla(rechazo); }};
    } else if (Igual(campo, "Descripcion")) {
        // No check.
    } else if (Igual(campo, "Codigo")) {
        // The steps capture by value, so the flag sits behind a shared pointer: the second step
        // has to see what the first one wrote.
        auto encontrado = std::make_shared<bool>(false);
        pasos = {
            [=, this] {
                if (t.isEmpty())
                    return;
                *encontrado = gBaseDatos().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), t,
                                                         QStringLiteral("codigobarra"), &RsArticulo, 8, QString(), true);
            },
            [=, this] {
                // Three outcomes: a blank barcode marks the item as new and fills nothing, a known
                // one loads the stored item, and an unknown one is asked of the master item base.
                if (t.isEmpty()) {
                    esNuevo_ = true;
                    existe_ = false;
                    return;
                }
                if (*encontrado) {
                    AsignarDatos();
                    VerRelacion();
                    // Runs last of the three so that it copies the captions as the two calls
                    // before it leave them.
                    CopiaDescripciones();
                    esNuevo_ = false;
                    existe_ = true;
                    return;
                }
                bool error = false;
                QString m;
                const QString descripcion = ObtenerDescMaestra(texto, error, m);
                auto *desc = Campo(QStringLiteral("Descripcion"));
                // A description from the master base fills the box. Without one, ChkLimpiar
                // decides: unchecked, the description is cleared; checked, it is kept, the item
                // code is cleared and the operator is asked to complete it.
                if (!descripcion.isEmpty())
                    desc->setText(descripcion);
                else if (!ChkLimpiar->isChecked())
                    desc->clear();
                else {
                    Campo(QStringLiteral("IdArticulo"))->clear();
                    ui::MsgBox(QStringLiteral("El producto no existe, complete la descripcion para darlo de alta!"),
                               ui::vbInformation, QStringLiteral("Atenciòn"));
                }
                CopiaDescripciones();
                esNuevo_ = true;
                existe_ = false;
            },
            [=, this] {
                // Runs for all three outcomes, but only while no picture is shown. With a blank
                // barcode, DescargarImagen asks the operator for one.
                if (PicLogo->pixmap().isNull() && ChkBuscarImagen->isChecked())
                    DescargarImagen();
            },
        };
    } else if (Igual(campo, "Utl_P1")) {
        pasos = {[=, this] {
            // While grabando_ is set, the check leaves the prices as they stand.
            if (!grabando_)
                CalculaPrecio(QStringLiteral("Utl_P1"), texto, true);
        }};
    } else if (Igual(campo, "TasaIVA")) {
        pasos = {[&] {
            if (t.isEmpty())
                return;
            // Blank and zero pass without consulting the configured rates. Currency counts in
            // ten-thousandths, so 100 * 10000 is exactly 100: a rate of 100 goes on to the
            // configuration check, and 100,01 is refused.
            const vb::Currency v = F().TextoAMoneda(t);
            if (v == vb::Currency())
                return;
            if (v < vb::Currency() || v > vb::Currency::FromRaw(100 * 10000))
                falla(QStringLiteral("Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"));
            else if (!ModGlobal::CargaAlicuotasIva(static_cast<float>(v.toDouble())))
                falla(QStringLiteral("Alicuota de IVA no habilitada en configuración"));
        }};
    } else if (Igual(campo, "Costo") || Igual(campo, "Precio")) {
        const bool esCosto = Igual(campo, "Costo");
        pasos = {
            [&] {
                // Counts the text as typed, including surrounding blanks: "1234567,89" has 10
                // characters and passes.
                if (texto.size() > 10)
                    falla(esCosto ? QStringLiteral("Verifique el campo COSTO, limite 10 caracteres")
                                  : QStringLiteral("Verifique el campo precio, limite 10 caracteres"));
            },
            [&] {
                if (grabando_)
                    return;
                const vb::Currency v = F().TextoAMoneda(texto);
                // A reference to the member, so the assignment after the calculation updates the
                // remembered cost or price itself.
                vb::Currency &ultimo = esCosto ? ultimoCosto_ : ultimoPrecio_;
                // Compares values, not texts: changing "10,5" to "10,50" or just leaving the box
                // does not recalculate.
                if (v == ultimo)
                    return;
                CalculaPrecio(esCosto ? QStringLiteral("Costo") : QStringLiteral("Precio"), texto, false);
                // Remembered only after CalculaPrecio returns; if that throws, the old value stays
                // and the next check calculates again.
                ultimo = v;
            },
        };
    } else if (Igual(campo, "IdUnidad") || Igual(campo, "idTipo") || Igual(campo, "idRubro")) {
        const Clase *c = nullptr;
        // The pointer refers to the constant table, so it stays valid when the steps copy it.
        for (const Clase &k : kClases)
            if (Igual(campo, k.campo))
                c = &k;
        pasos = {
            [&, c] {
                QLabel *etiqueta = nullptr;
                // The label is found by its data field rather than by position; when none matches,
                // only the text box receives the description.
                for (QLabel *l : lblDesc)
                    if (Igual(vb::DataField(l), c->campo))
                        etiqueta = l;
                QLineEdit *desc = Desc(QString::fromLatin1(c->campo));
                if (gBaseDatos().ExisteEnTabla(QString::fromLatin1(c->tabla), texto, QString::fromLatin1(c->clave),
                                               &RsClasificacion, 8, QString(), true)) {
                    const QString d = F().ValorCampo(RsClasificacion.Value(QStringLiteral("Descripcion")));
                    if (etiqueta)
                        etiqueta->setText(d);
                    if (desc)
                        desc->setText(d);
                } else if (desc) {
                    // Not found: a description may be typed; the save makes its code.
                    desc->setFocus();
                }
            },
            [&, c] {
                // Of the three classifications, only the rubro carries the scale mark.
                if (!Igual(QString::fromLatin1(c->campo), "idRubro") || t.isEmpty())
                    return;
                ado::Recordset rs;
                // Selecting every column lets the code test whether pesable exists before reading
                // it; naming it in the query would fail on a table without it.
                gBaseDatos().AbrirRecordset(
                    QStringLiteral("select * from v_ta_rubros where idrubro = ") + LiteralCodigo(t, 4), rs);
                // A rubro table without the scale mark leaves the box as it is.
                if (rs.State() == ado::adStateOpen && !rs.EOF_() && rs.Fields().IndexOf(QStringLiteral("pesable")) >= 0) {
                    const QVariant p = rs.Value(QStringLiteral("pesable"));
                    // A null mark unchecks the box, the same as false.
                    if (auto *chk = Chk(QStringLiteral("pesable")))
                        chk->setChecked(!p.isNull() && p.toBool());
                }
                gBaseDatos().CierraRecordset(rs);
            },
        };
    } else if (Igual(campo, "CuentaProveedor")) {
        pasos = {[&] {
            if (t.isEmpty())
                return;
            QString cuenta = texto;
            ado::Recordset rs;
            bool porOpcional = false;
            if (!ModGlobal::ExisteCuenta(cuenta, rs, true, porOpcional)) {
                falla(QStringLiteral("El Codigo Ingresado es inexistente!!!"));
                return;
            }
            // Both values are copied out before the recordset is closed.
            const QString codigo = F().ValorCampo(rs.Value(QStringLiteral("Codigo")));
            const QString vista = F().ValorCampo(rs.Value(QStringLiteral("TipoVista"))).trimmed();
            gBaseDatos().CierraRecordset(rs);
            // The box takes the stored code even when the account's kind is refused next.
            caja->setText(codigo);
            // Accounts of kind CL are accepted as well as PR, whatever the case or surrounding
            // blanks.
            if (!Igual(vista, "PR") && !Igual(vista, "CL")) {
                falla(QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor "));
                return;
            }
            VerRelacion();
            // Written again so that the box ends with the account's code, whatever VerRelacion
            // left in it.
            caja->setText(codigo);
            EnfocaProveedor();
        }};
    } else if (Igual(campo, "CodigoArtProveedor")) {
        // Looks for an item with the same supplier account and supplier code together. A match
        // only informs: falla is not called, so huboError_ stays false and the check passes.
        pasos = {[&] {
            if (t.isEmpty())
                return;
            ado::Recordset rs;
            gBaseDatos().AbrirRecordset(
                QStringLiteral("select idarticulo from v_ma_articulos where cuentaproveedor= ") +
                    gBaseDatos().SQLValue(Campo(QStringLiteral("CuentaProveedor"))->text(), QStringLiteral("'")).toString() +
                    QStringLiteral(" and codigoartproveedor=") + LiteralCodigo(t, 25),
                rs);
            // Read before the recordset is closed, since the test needs it open.
            const bool hay = rs.State() == ado::adStateOpen && !rs.EOF_();
            gBaseDatos().CierraRecordset(rs);
            // Only a new item is warned: a loaded one whose barcode box was
            // left empty counts as new to the barcode's check, yet is the
            // item the save goes into (and holds the code itself).
            if (hay && !existe_ && !HayArticuloCargado())
                ui::MsgBox(QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede "
                                          "continuar"),
                           ui::vbInformation, QStringLiteral("Atencion"));
        }};
    }

    // An error about a missing control array element is answered with RespIgnorar; for any other,
    // the answer comes from TratamientoErrores.
    const bool completo = vb::RunSteps(pasos, [](const vb::Error &e) {
        if (e.Number == kErrElementoInexistente)
            return int(vb::RespIgnorar);
        return gBaseDatos().TratamientoErrores(e, std::nullopt, QStringLiteral("CAMPO_VALIDA"));
    });
    // The recorded message is shown only if RunSteps returned true; otherwise it is dropped, while
    // huboError_ keeps what falla set.
    if (completo && huboError_)
        ui::MsgBox(mensaje, ui::vbCritical, QStringLiteral("Aviso al operador..."));
}

} // namespace FrmArtAlta
