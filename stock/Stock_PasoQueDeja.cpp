// The step a refusal of a serial's history names.
#include "stock/Stock_PasoQueDeja.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "stock/Stock_FilasGuardadas.h"
#include "stock/Stock_LotesDeInsumos.h"
#include "stock/Stock_Texto.h"
#include "vb/Vb.h"

#include <QSet>

namespace pasoquedeja {

namespace {

using saldosquedeja::ALaVista;
using saldosquedeja::Rechazo;

// The line a stored row belongs to, as the person finds it in its voucher:
// the kit whose consumption it is, or its own article, and its serial.
QString LineaDe(DB_Dll &db, qint64 fila)
{
    auto &fn = BriscaNet2::Funciones();
    QString articulo, serie;
    ado::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT TC, IdArticulo, NroSerie, ControladoPor FROM V_MV_STOCK WHERE ID = ") +
                          QString::number(fila),
                      rs, &db.gCnn());
    if (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const auto campo = [&](const char *c) { return vb::Trim(fn.ValorCampo(rs.Value(QString::fromLatin1(c)))); };
        const bool deKit = stocktexto::Igual(campo("TC"), QStringLiteral("PE")) && !campo("ControladoPor").isEmpty();
        articulo = campo(deKit ? "ControladoPor" : "IdArticulo");
        serie = campo("NroSerie");
    }
    db.CierraRecordset(rs);
    return QStringLiteral("su línea de ") + articulo + QStringLiteral(" que mueve la serie ") + serie;
}

// A step's own checks name no step.
constexpr int kPasos = 64;

} // namespace

QString Paso(DB_Dll &db, const Rechazo &r, const QString &tc, const QString &idComprobante)
{
    QString suTc = r.tcQueTraba, suId = r.idQueTraba;
    qint64 fila = r.filaQueTraba;
    double lugar = r.lugarQueTraba;
    QSet<QString> vistos;
    for (int paso = 0; paso < kPasos; ++paso) {
        const QString clave = suTc.toUpper() + QChar(0x1F) + suId + QChar(0x1F) + QString::number(lugar, 'f', 0);
        if (vistos.contains(clave))
            break;
        vistos.insert(clave);
        const bool este = stocktexto::Igual(suTc, tc) && stocktexto::Igual(suId, idComprobante);
        const QString suyas = lotesinsumos::ConSuConsumo(suTc, suId);
        const saldosquedeja::OtraBase sinPaso{&db, suyas, QString(), false};
        // That voucher annulled.
        Rechazo anula;
        if (!este) {
            anula = saldosquedeja::Revisa({}, suTc, suId, sinPaso);
            if (anula.linea == 0)
                return paso == 0 ? QStringLiteral("; anule primero ese comprobante")
                                 : QStringLiteral("; anule primero el comprobante ") + ALaVista(suTc, suId);
        }
        // Its rows from the row's place on taken out: what it was given
        // there and after, the rest saved as it stands.
        std::vector<saldosquedeja::Fila> quedan;
        for (const filasguardadas::Fila &g : filasguardadas::Lee(db, suyas, true)) {
            if (g.lugar >= lugar)
                continue;
            saldosquedeja::Fila f;
            f.linea = int(quedan.size()) + 1;
            f.articulo = g.articulo;
            f.deposito = g.deposito;
            f.posicion = g.posicion;
            f.lote = g.lote;
            f.serie = g.serie;
            f.cantidad = g.enArticulo;
            f.enLinea = g.enArticulo;
            f.lugar = g.lugar;
            quedan.push_back(f);
        }
        Rechazo sigue = anula;
        if (!quedan.empty()) {
            sigue = saldosquedeja::Revisa(quedan, suTc, suId, sinPaso);
            if (sigue.linea == 0)
                return QStringLiteral("; borre primero ") +
                       (este ? QStringLiteral("de este comprobante ")
                             : QStringLiteral("del comprobante ") + ALaVista(suTc, suId) + QStringLiteral(" ")) +
                       LineaDe(db, fila);
        }
        if (sigue.tcQueTraba.isEmpty())
            break;
        suTc = sigue.tcQueTraba;
        suId = sigue.idQueTraba;
        fila = sigue.filaQueTraba;
        lugar = sigue.lugarQueTraba;
    }
    // None found: the voucher that holds it up, as before.
    return QStringLiteral("; anule primero ese comprobante");
}

} // namespace pasoquedeja
