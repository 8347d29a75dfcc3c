#include "items/FrmArtAltaNuevoCodigo.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_CodigoArticulo.h"
#include "vb/Vb.h"
#include "vb/ui.h"

#include <memory>

namespace FrmArtAlta {

namespace {

const QString Serie = QStringLiteral(
    " SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTIculo,1) = 0");

std::optional<QString> Maximo(const QString &condicion)
{
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT MAX(IDARTICULO) AS MAXIMO FROM V_MA_ARTICULOS WHERE")
                                    + condicion,
                                rs);
    std::optional<QString> r;
    if (!rs.EOF_() && !rs.Value(0).isNull())
        r = rs.Value(0).toString().trimmed();
    gBaseDatos().CierraRecordset(rs);
    return r;
}

// One more than a whole number held in decimal digits, kept in digits so
// codes longer than a double's precision still grow by exactly one. A text
// that is no whole number counts as 0.
QString MasUno(const QString &digitos)
{
    QString d;
    for (const QChar c : digitos)
        if (c >= u'0' && c <= u'9')
            d += c;
        else
            return QStringLiteral("1");
    if (d.isEmpty())
        return QStringLiteral("1");
    int i = int(d.size()) - 1;
    while (i >= 0 && d[i] == u'9')
        d[i--] = u'0';
    if (i < 0)
        d.prepend(u'1');
    else
        d[i] = QChar(d[i].unicode() + 1);
    while (d.size() > 1 && d[0] == u'0')
        d.remove(0, 1);
    return d;
}

// The successor of a series maximum, with the maximum's leading zeros.
QString Siguiente(const QString &maximo)
{
    QString c = MasUno(maximo);
    if (maximo.size() > c.size())
        c = QString(maximo.size() - c.size(), u'0') + c;
    return BriscaNet2::Funciones().FormatoSQL(c, 25);
}

} // namespace

std::optional<QString> ObtieneNuevoCodigo(const std::function<void(const QString &)> &Progreso)
{
    const auto primero = Maximo(Serie);
    QString candidato = primero ? Siguiente(*primero) : BriscaNet2::Funciones().FormatoSQL(QStringLiteral("1"), 25);
    while (gBaseDatos().ExisteEnTabla(QStringLiteral("V_MA_ARTICULOS"), candidato, QStringLiteral("IdArticulo"),
                                      nullptr, 8, QString(), true)) {
        const auto mayor = Maximo(QStringLiteral(" IDARTICULO > '") + dbtext::DoblaComillas(candidato)
                                  + QStringLiteral("' and") + Serie);
        // With no series code above the occupied candidate, the climb goes
        // on from the candidate itself, so it always moves up and ends.
        candidato = Siguiente(mayor ? *mayor : candidato.trimmed());
        if (Progreso)
            Progreso(QStringLiteral("Buscando Codigo ") + candidato);
    }
    QString buscado = BriscaNet2::Funciones().FormatoSQL(candidato, 25);
    std::shared_ptr<ado::Recordset> rs;
    bool barraPrimero = false;
    QString desc, unidad, lote;
    double cantidad = 0;
    vb::Currency importe;
    int16_t aviso = 0;
    const bool existe = ModGlobal::BuscaArticuloPorCodigo(buscado, rs, true, barraPrimero, desc, QString(), unidad,
                                                          QString(), cantidad, importe, lote, QString(), aviso);
    if (rs)
        gBaseDatos().CierraRecordset(rs);
    if (existe) {
        ui::MsgBox(QStringLiteral("No se pudo dar de alta automaticamente\r\nError al obtener el nuevo codigo ")
                       + candidato,
                   ui::vbCritical, QStringLiteral("Atención"));
        return std::nullopt;
    }
    return candidato;
}

} // namespace FrmArtAlta
