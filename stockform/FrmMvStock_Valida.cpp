// Field validation of the window: one routine for every header box and for
// the grid editor, dispatching on the box's data field. Each case is a list
// of statements run under the routine's error trap, so that the operator's
// answer to a run-time error repeats or skips exactly one of them.
#include "stockform/FrmMvStock_Valida.h"

#include "stock/Stock_Texto.h"
#include "vouchers/ClsCmnCptes.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QComboBox>

using namespace mvstock;

namespace {

// The names the frame refuses empty: a plain substring test on this text,
// shared with other voucher windows of the suite.
const QString kObligatorios = QStringLiteral(
    "FECHA,FECHAESTINICIO,FECHAESTFIN,SUCURSAL,NUMERO,LETRA,NOMBRE,DOMICILIO,LOCALIDAD,CODIGOPOSTAL,MATRICULA,"
    "MODELO,SERIE,CUENTA,IDDEPOSITO");

} // namespace

QString FrmMvStock::TipoElegido() const
{
    return vb::Trim(vb::Left(CmbLista->currentText(), 4));
}

void FrmMvStock::Falla(Caso &c, const QString &Mensaje)
{
    lHayError = true;
    c.Mensaje = Mensaje;
    MensajeValidacion = Mensaje;
    throw FinCaso{};
}

void FrmMvStock::CampoValida(QLineEdit *Texto)
{
    Caso c;
    c.Texto = Texto;
    lHayError = false;

    const vb::Reporter reporter = [&](const vb::Error &e) -> int {
        if (lImportando) {
            c.Abandonado = true;
            return vb::RespAbortar;
        }
        const int respuesta = F().ManejaError(e, 18, QStringLiteral("CAMPO_VALIDA"));
        if (respuesta != vb::RespReintentar && respuesta != vb::RespIgnorar)
            c.Abandonado = true;
        return respuesta;
    };

    c.Pasos = {
        [&] { c.TC = TipoElegido(); },
        [&] {
            if (!oCmnCptes)
                oCmnCptes = std::make_unique<ClsCmnCptes>();
        },
        [&] { c.Signo = SignoDelTipo(c.TC); },
        [&] {
            c.Valor = vb::Trim(Texto->text());
            c.Campo = vb::Trim(vb::DataField(Texto));
            vb::SetTag(this, vb::Trim(vb::Tag(Texto)));
        },
        [&] {
            if (c.Valor.isEmpty() && !c.Campo.isEmpty() && kObligatorios.contains(c.Campo, Qt::CaseInsensitive))
                Falla(c, QStringLiteral("Se debe informar el Campo: ") + vb::DataField(Texto));
            Despacha(c);
        },
    };

    // The dispatch step appends the case's own statements behind it, so the
    // runner walks the frame's entry and the case as one list.
    try {
        for (size_t i = 0; i < c.Pasos.size(); ++i) {
            const vb::Step paso = c.Pasos[i];
            if (!vb::RunSteps({paso}, reporter))
                break;
        }
    } catch (const FinCaso &) {
    }

    if (c.Abandonado || lImportando)
        return;
    if (!lHayError)
        return;
    ui::MsgBox(c.Mensaje, ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador..."));
}

void FrmMvStock::Despacha(Caso &c)
{
    using Metodo = void (FrmMvStock::*)(Caso &);
    struct Entrada {
        const char *campo;
        Metodo caso;
    };
    static const Entrada tabla[] = {
        {"TC_Origen", &FrmMvStock::CasoTCOrigen},
        {"FECHA", &FrmMvStock::CasoFecha},
        {"CUENTA", &FrmMvStock::CasoCuenta},
        {"SUCURSAL", &FrmMvStock::CasoSucursal},
        {"NUMERO", &FrmMvStock::CasoNumero},
        {"LETRA", &FrmMvStock::CasoLetra},
        {"SUCURSAL_O", &FrmMvStock::CasoSucursalO},
        {"NUMERO_O", &FrmMvStock::CasoNumeroO},
        {"LETRA_O", &FrmMvStock::CasoLetraO},
        {"IdMotivoStock", &FrmMvStock::CasoMotivo},
        {"IdDeposito", &FrmMvStock::CasoDeposito},
        {"IdDepositoDestino", &FrmMvStock::CasoDepositoDestino},
        {"DepositoDestino", &FrmMvStock::CasoDepositoDeDestino},
        {"IDARTICULO", &FrmMvStock::CasoArticulo},
        {"IdDepositoArt", &FrmMvStock::CasoDepositoArt},
        {"IDUNIDAD", &FrmMvStock::CasoUnidad},
        {"CANTIDAD", &FrmMvStock::CasoCantidad},
    };
    for (const auto &e : tabla) {
        if (c.Campo.compare(QLatin1String(e.campo), Qt::CaseInsensitive) == 0) {
            (this->*e.caso)(c);
            return;
        }
    }
}

bool FrmMvStock::ConfirmadaComoEsta(int Fila, int Columna, const QString &Valor)
{
    const vb::MSFlexGrid &g = *MSFlexGrid2;
    if (Fila < g.FixedRows() || Fila >= g.Rows() || Columna < 0 || Columna >= g.Cols())
        return false;
    const QString celda = vb::Trim(g.TextMatrix(Fila, Columna)), valor = vb::Trim(Valor);
    // A figure is the same figure in either separator and any number of
    // zeros; a blank cell holds 0.
    if (Columna == col::Cantidad)
        return stocktexto::EsCantidad(valor) && stocktexto::EsCantidad(celda) &&
               stocktexto::CantidadOCero(valor) == stocktexto::CantidadOCero(celda);
    if (valor.isEmpty() || !Igual(valor, celda))
        return false;
    if (Columna != col::Unidad)
        return true;
    // The unit stands as the line's only with the factor its check gave it:
    // the article's own unit, or another with a coefficient to it.
    const QString articulo = vb::Trim(g.TextMatrix(Fila, col::Articulo));
    if (articulo.isEmpty())
        return false;
    QString base = vb::Trim(g.TextMatrix(Fila, col::UnidadBase));
    if (base.isEmpty())
        base = UnidadDelArticulo(articulo).trimmed();
    return Igual(celda, base) || stocktexto::CantidadOCero(g.TextMatrix(Fila, col::Coeficiente)) > 0;
}
