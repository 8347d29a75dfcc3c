#include "vouchers/Def_QConsulta.h"

#include "db/DB_Dll.h"
#include "platform/Vb.h"
#include "platform/VbError.h"
#include "vouchers/Numeracion_Util.h"
#include "vouchers/ast_Numeracion.h"

#include <vector>

using namespace numeracion;

namespace Def_QConsulta {

namespace {

bool EnLista(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *v : lista)
        if (Igual(valor.trimmed(), QString::fromLatin1(v)))
            return true;
    return false;
}

// The 8-digit number of a stored voucher id (characters 5 to 12).
double NumeroDeId(const QString &id)
{
    return Moneda(id.mid(4, 8));
}

} // namespace

void Obtener_Nro_Comprobante(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                             bool &ModificaNumeracion, bool Verificar, const QString &Texto,
                             const QString &UNegocio, bool SinAlias)
{
    Q_UNUSED(Texto);
    if (TC.trimmed().isEmpty())
        return;
    DB_Dll &db = gBaseDatos();
    ado::Recordset rs;
    bool hecho = false;  // the check that applies has been chosen
    // Every check below uses the voucher's own code, never its alias.
    const QString tc = Q(TC);

    // Rows a and b: the type's own table of vouchers.
    auto tablaPropia = [&](const QString &tabla) -> std::vector<vb::Step> {
        return {
            [&, tabla] {
                db.AbrirRecordset(QStringLiteral("SELECT * From ") + tabla + QStringLiteral("  with(nolock)  WHERE TC = '") +
                                      tc + QStringLiteral("' AND IDCOMPROBANTE = '") + Q(Sucursal + Numero + Letra) +
                                      QStringLiteral("'"),
                                  rs);
            },
            [&, tabla] {
                if (rs.EOF_())
                    return;
                db.AbrirRecordset(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From ") + tabla +
                                      QStringLiteral(" WHERE TC = '") + tc +
                                      QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE,1,4)= '") + Q(Sucursal) +
                                      QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE,13,1) = '") + Q(Letra) +
                                      QStringLiteral("'"),
                                  rs);
                if (!rs.EOF_() && !EsNulo(rs, QStringLiteral("ULTIMO"))) {
                    const double ultimo = NumeroDeId(numeracion::Texto(rs, QStringLiteral("ULTIMO")));
                    if (Moneda(Numero) <= ultimo)
                        Numero = Fmt(ultimo + 1, 8);
                }
            },
        };
    };

    std::vector<vb::Step> pasos = {
        [&] {
            QString tcLibro = SinAlias ? TC : ast::TcNumeracion(TC);
            QString hasta = QStringLiteral("99999999");
            ast::Obtener_Nro_Comprobante_Contable(tcLibro, Sucursal, Numero, Letra, ModificaNumeracion, QString(),
                                                  UNegocio, hasta);
        },
    };
    std::vector<vb::Step> controles;
    const std::vector<vb::Step> viajes = tablaPropia(QStringLiteral("MV_VIAJES"));
    const std::vector<vb::Step> stock = tablaPropia(QStringLiteral("V_MV_STOCK"));

    // Which check applies (first match wins).
    enum class Control { Ninguno, Viajes, Stock, Asientos, Compras, Liberar } control = Control::Ninguno;
    pasos.push_back([&] {
        if (!Verificar) {
            hecho = true;
            return;
        }
        QString nroAsiento;
        if (EnLista(TC, {"VJ"}))
            control = Control::Viajes;
        else if (EnLista(TC, {"AJP", "AJN", "VS", "IR"}))
            control = Control::Stock;
        else if (ObtieneNroAsiento(TC, Sucursal, Numero, Letra, nroAsiento, QString(), true))
            control = Control::Asientos;
        else if (EnLista(TC, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP", "EEFC",
                              "EEND", "EENC", "SI", "TRP"}))
            control = Control::Ninguno;
        else if (EnLista(TC, {"OC"}))
            control = Control::Compras;
        else
            control = Control::Liberar;
    });
    for (size_t i = 0; i < viajes.size(); ++i) {
        pasos.push_back([&, i] {
            if (!hecho && control == Control::Viajes)
                viajes[i]();
        });
        pasos.push_back([&, i] {
            if (!hecho && control == Control::Stock)
                stock[i]();
        });
    }
    // Row c: the number already has accounting entry lines.
    pasos.push_back([&] {
        if (hecho || control != Control::Asientos)
            return;
        db.AbrirRecordset(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock) WHERE TC = '") +
                              tc + QStringLiteral("' AND SUCURSAL= '") + Q(Sucursal) +
                              QStringLiteral("' AND LETRA = '") + Q(Letra) + QStringLiteral("'"),
                          rs);
        if (rs.EOF_() || EsNulo(rs, QStringLiteral("ULTIMO"))) {
            Numero = QStringLiteral("00000001");
            hecho = true;
            return;
        }
        Numero = Fmt(Moneda(numeracion::Texto(rs, QStringLiteral("ULTIMO"))) + 1, 8);
    });
    pasos.push_back([&] {
        if (hecho || control != Control::Asientos || !EnLista(TC, {"CBFP"}))
            return;
        db.AbrirRecordset(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From V_MV_CPTE WHERE TC = '") + tc +
                              QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE,1,4)= '") + Q(Sucursal) +
                              QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE,13,1) = '") + Q(Letra) +
                              QStringLiteral("'"),
                          rs);
        if (!rs.EOF_() && !EsNulo(rs, QStringLiteral("ULTIMO"))) {
            const double ultimo = NumeroDeId(numeracion::Texto(rs, QStringLiteral("ULTIMO")));
            if (Moneda(Numero) < ultimo)
                Numero = Fmt(ultimo + 1, 8);
        }
    });
    // Row e: purchase orders.
    pasos.push_back([&] {
        if (hecho || control != Control::Compras)
            return;
        db.AbrirRecordset(QStringLiteral("SELECT * From C_MV_CPTE  with(nolock)  WHERE TC = '") + tc +
                              QStringLiteral("' AND IDCOMPROBANTE = '") + Q(Sucursal + Numero + Letra) +
                              QStringLiteral("'"),
                          rs);
        if (rs.EOF_())
            hecho = true;
    });
    pasos.push_back([&] {
        if (hecho || control != Control::Compras)
            return;
        db.AbrirRecordset(QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE TC = '") +
                              tc + QStringLiteral("' AND SUCURSAL = '") + Q(Sucursal) +
                              QStringLiteral("' AND NUMERO < '") + QStringLiteral("99999999") +
                              QStringLiteral("' AND LETRA = '") + Q(Letra) + QStringLiteral("' "),
                          rs);
        if (rs.EOF_() || EsNulo(rs, QStringLiteral("ULTIMO")))
            Numero = QStringLiteral("00000001");
        else
            Numero = Fmt(Moneda(numeracion::Texto(rs, QStringLiteral("ULTIMO"))) + 1, 8);
    });
    // Row f: release the reservation row of exactly the proposed key.
    pasos.push_back([&] {
        if (hecho || control != Control::Liberar)
            return;
        db.EjecutaConsultaSQL(QStringLiteral("DELETE V_MV_CTROL_CPTE WHERE TC = '") + tc +
                              QStringLiteral("' AND SUCURSAL = '") + Q(Sucursal) + QStringLiteral("' AND NUMERO = '") +
                              Q(Numero) + QStringLiteral("' AND LETRA = '") + Q(Letra) + QStringLiteral("'"));
    });

    vb::RunSteps(pasos, db.Reporter(QStringLiteral("Obtener_Nro_Comprobante")));
    db.CierraRecordset(rs);
}

QString LetraComprobante(const QString &CondicionIvaEmisor, const QString &CondicionIvaCliente,
                         const std::function<QDateTime()> &FechaServidor)
{
    QString letra;
    vb::ResumeNext({[&] {
        const double emisor = Val(CondicionIvaEmisor);
        const double cliente = Val(CondicionIvaCliente);
        if (emisor != 1)
            letra = QStringLiteral("C");
        else if (cliente <= 2)
            letra = QStringLiteral("A");
        else if (cliente == 5)
            letra = FechaServidor() < QDateTime(QDate(2021, 7, 1), QTime(0, 0)) ? QStringLiteral("B")
                                                                                  : QStringLiteral("A");
        else
            letra = QStringLiteral("B");
    }});
    return letra;
}

QString LetraComprobante(const QString &CondicionIvaEmisor, const QString &CondicionIvaCliente)
{
    return LetraComprobante(CondicionIvaEmisor, CondicionIvaCliente, [] { return FechaServidor(); });
}

bool ObtieneNroAsiento(const QString &TC, const QString &Sucursal, const QString &Numero, const QString &Letra,
                       QString &NroAsiento, const QString &Cuenta, bool SinBloqueo)
{
    if (Igual(TC.trimmed(), QStringLiteral("OC")))
        return false;
    DB_Dll &db = gBaseDatos();
    QString sql = SinBloqueo ? QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '")
                             : QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = '");
    sql += Code4(TC) + QStringLiteral("' AND SUCURSAL = '") + Q(Sucursal) + QStringLiteral("' AND NUMERO = '") +
           Q(Numero) + QStringLiteral("' AND LETRA = '") + Q(Letra) + QStringLiteral("'");
    if (!Cuenta.isEmpty())
        sql += QStringLiteral(" AND CUENTA = '") + Q(Cuenta) + QStringLiteral("'");
    ado::Recordset rs;
    struct Cierre {
        DB_Dll &db;
        ado::Recordset &rs;
        ~Cierre() { db.CierraRecordset(rs); }
    } cierre{db, rs};
    db.AbrirRecordset(sql, rs);
    if (rs.EOF_())
        return false;
    NroAsiento = vb::Format(numeracion::Texto(rs, QStringLiteral("Mes_Operativo")), QStringLiteral("00")) +
                 QStringLiteral(" - ") +
                 vb::Format(numeracion::Texto(rs, QStringLiteral("numero asiento")), QStringLiteral("000000"));
    return true;
}

} // namespace Def_QConsulta
