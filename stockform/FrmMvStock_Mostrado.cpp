// The voucher the window called up, as it showed it. BORRAR and F2 call the
// voucher up again before they save or annul (the whole-voucher check reads
// the number anew), so what the person saw is noted at the call-up itself
// and compared, inside the save's or annulment's transaction, with the rows
// stored then: another station's change leaves other rows, and nothing is
// stored over a version the person never saw.
#include "stockform/FrmMvStock.h"
#include "stockform/LoteGrabacion.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "stock/Stock_FilasGuardadas.h"
#include "vb/Vb.h"

namespace {

// The IDs of the voucher's live rows as stored now, in order.
QStringList FilasVivas(const QString &tc, const QString &idComprobante)
{
    QStringList ids;
    for (const filasguardadas::Fila &f : filasguardadas::Lee(gBaseDatos(), filasguardadas::Condicion(tc, idComprobante)))
        ids << QString::number(f.id);
    ids.sort();
    return ids;
}

// The IDs of the live rows a call-up read, in order.
QStringList FilasLlamadas(ado::Recordset &rs)
{
    QStringList ids;
    if (rs.State() != ado::adStateOpen || rs.BOF())
        return ids;
    rs.MoveFirst();
    while (!rs.EOF_()) {
        if (!vb::CBool(rs.Value(QStringLiteral("Anulado"))))
            ids << QString::number(qint64(vb::CDbl(rs.Value(QStringLiteral("ID")))));
        rs.MoveNext();
    }
    rs.MoveFirst();
    ids.sort();
    return ids;
}

} // namespace

QString FrmMvStock::TipoLlamado(const QString &TC)
{
    return vb::Trim(TC).compare(QLatin1String("DVPE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("PE") : TC;
}

void FrmMvStock::AnotaMostrado(const QString &TC, const QString &IdComprobante)
{
    Mostrado = ComprobanteMostrado{vb::Trim(TC), vb::Trim(IdComprobante),
                                   rsMovimiento ? FilasLlamadas(*rsMovimiento) : QStringList()};
}

bool FrmMvStock::SigueComoSeMostro(const QString &TC, const QString &IdComprobante, bool YSuRecordset)
{
    const QString tipo = vb::Trim(TipoLlamado(TC));
    const QStringList vivas = FilasVivas(tipo, IdComprobante);
    if (Mostrado && (Mostrado->TC.compare(tipo, Qt::CaseInsensitive) != 0 ||
                     Mostrado->IdComprobante != vb::Trim(IdComprobante) || Mostrado->Filas != vivas))
        return false;
    if (!YSuRecordset || !rsMovimiento || rsMovimiento->State() != ado::adStateOpen || rsMovimiento->BOF())
        return true;
    return FilasLlamadas(*rsMovimiento) == vivas;
}

QString FrmMvStock::AvisoNoComoSeMostro(const QString &TC, const QString &IdComprobante) const
{
    const QString tipo = vb::Trim(TipoLlamado(TC));
    if (!Mostrado ||
        (Mostrado->TC.compare(tipo, Qt::CaseInsensitive) == 0 && Mostrado->IdComprobante == vb::Trim(IdComprobante)))
        return grabacion::AvisoOtraEstacion();
    return QStringLiteral("En pantalla está el comprobante ") + Mostrado->TC + QStringLiteral(" ") +
           Mostrado->IdComprobante + QStringLiteral(", no el ") + tipo + QStringLiteral(" ") +
           vb::Trim(IdComprobante) +
           QStringLiteral(": su número se cambió sin llamarlo. Llame con Enter el comprobante que quiere grabar o "
                          "anular.");
}
