/*
 * Prints the accounting entries of a voucher and reads two things kept beside it: how its receipt
 * was paid and which mail addresses its account has. ImprimeAsientosComprobante cuts the voucher
 * id into branch, number and letter, queries the entries and hands the rows one by one to
 * ImprimeAsiento, which writes a record selection and drives the shared report object.
 * ObtieneMediosDePagoRecibo and ObtieneMailsCuenta print nothing: they go through the database
 * object, give their answer in output parameters or a return value, and close their recordset on
 * every normal way out.
 */
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "printing/ModGlobal_Impresion.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Run.h"
#include "vb/Vb.h"

namespace ModGlobal {

namespace {
// The outer quotes belong to the literal and the inner ones are doubled, so D'Oro goes into the
// selection as 'D''Oro'.
QString Q(const QString &v)
{
    return QLatin1Char('\'') + dbtext::DoblaComillas(v) + QLatin1Char('\'');
}
} // namespace

void ImprimeAsiento(const QString &TC, const QString &Sucursal, const QString &Numero, const QString &Letra,
                    const QString &MesOperativo, const QString &NumeroAsiento, const QVariant &Periodo,
                    bool CentroCosto, bool Pantalla, bool Ochenta)
{
    // The values are literals of the selection (quotes doubled), so a value
    // can never end its literal early; MES_OPERATIVO and NUMERO ASIENTO are
    // numbers in the selection and must read as numbers there.
    const QString voucher = QStringLiteral("{MV_ASIENTOS.TC} = ") + Q(TC.trimmed())
                            + QStringLiteral(" AND {MV_ASIENTOS.SUCURSAL} = ") + Q(Sucursal.trimmed())
                            + QStringLiteral(" AND {MV_ASIENTOS.NUMERO} = ") + Q(Numero.trimmed())
                            + QStringLiteral(" AND {MV_ASIENTOS.LETRA} = ") + Q(Letra.trimmed());
    // An empty PERIODO (a NULL column) is not 0: the entry is chosen by its numbers.
    const bool periodoCero = !Periodo.toString().trimmed().isEmpty() && dbtext::Val(Periodo.toString()) == 0;
    // With a zero period the month and entry number are left out, so they may be empty in that
    // case. In the longer form both are joined without quotes and must therefore hold a number,
    // while the period is compared as text.
    const QString seleccion = periodoCero
        ? voucher
        : QStringLiteral("{MV_ASIENTOS.PERIODO} = ") + Q(Periodo.toString()) + QStringLiteral(" AND ") + voucher
              + QStringLiteral(" AND {MV_ASIENTOS.MES_OPERATIVO} = ") + MesOperativo
              + QStringLiteral(" AND {MV_ASIENTOS.NUMERO ASIENTO} = ") + NumeroAsiento.trimmed();
    auto &r = BriscaNet2::Reportes();
    // The destination has to be set before ImprimeReporte, because the report object is shared and
    // would otherwise still point to where the previous print went.
    r.DestinoLet(Pantalla ? r.DestinoPantalla() : r.DestinoImpresora());
    r.OpcionNumerica(-1);
    // The cost-centre form is tested first, so a call with both CentroCosto and Ochenta true
    // prints AsientoCCosto and the 80-mm request has no effect.
    const QString reporte = CentroCosto ? QStringLiteral("AsientoCCosto")
                            : Ochenta   ? QStringLiteral("Asientos_80mm")
                                        : QStringLiteral("Asientos");
    // Only the cost-centre form brings a sub-report; the other two pass an empty name in that
    // place.
    const QString subReporte = CentroCosto ? QStringLiteral("AsientoSueldosCC") : QString();
    const QString empresa = Cfg(QStringLiteral("NOMBRE"));
    r.ImprimeReporte(reporte, {QString()}, seleccion, gCadenaDSN,
                     {QStringLiteral("EMPRESA = '") + empresa + QLatin1Char('\''), QStringLiteral("ENQUEMONEDA = '1'"),
                      std::nullopt, std::nullopt, std::nullopt},
                     {subReporte, QString(), QString()});
    r.OpcionNumerica2(10);
}

void ImprimeAsientosComprobante(const QString &TC, const QString &IdComprobante, const QString &Fecha,
                                bool CentroCosto)
{
    // The id has fixed positions: "000100001234A" gives branch "0001", number "00001234" and
    // letter "A". An id cut short gives empty parts, not an error, and the query then simply looks
    // for empty values.
    const QString sucursal = IdComprobante.mid(0, 4), numero = IdComprobante.mid(4, 8),
                  letra = IdComprobante.mid(12, 1);
    ado::Recordset rs;
    // An entry has several lines in the table, and the GROUP BY folds those sharing number, month
    // and period into one row. Without it an entry of six lines would be previewed six times.
    gBaseDatos().AbrirRecordset(
        QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO FROM "
                       "@ADMIN_MV_ASIENTOS with(nolock) WHERE TC='")
            + dbtext::DoblaComillas(TC) + QStringLiteral("' AND SUCURSAL='") + dbtext::DoblaComillas(sucursal)
            + QStringLiteral("' AND NUMERO='") + dbtext::DoblaComillas(numero) + QStringLiteral("' AND LETRA='")
            + dbtext::DoblaComillas(letra) + QStringLiteral("' AND FECHA='") + dbtext::DoblaComillas(Fecha)
            + QStringLiteral("' GROUP BY TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO],MES_OPERATIVO,PERIODO"),
        rs);
    // A recordset that did not open is treated like one without rows: nothing is printed and
    // control still reaches the closing call.
    if (rs.State() == ado::adStateOpen) {
        while (!rs.isEOF()) {
            // Branch, number and letter come from the id, while month, entry number and period
            // come from the row. The period travels as text, which is why ImprimeAsiento tests it
            // for emptiness before reading it as a number.
            ImprimeAsiento(TC, sucursal, numero, letra, dbtext::ValorCampo(rs.Value(QStringLiteral("Mes_Operativo"))),
                           dbtext::ValorCampo(rs.Value(QStringLiteral("numero asiento"))),
                           dbtext::ValorCampo(rs.Value(QStringLiteral("Periodo"))), CentroCosto, true, false);
            rs.MoveNext();
        }
    }
    gBaseDatos().CierraRecordset(rs);
}

void ObtieneMediosDePagoRecibo(const QString &TC, const QString &IdComprobante, double &Efectivo, double &Tarjeta,
                               QString &DescEfectivo, QString &DescTarjeta, QString &DescOtros, double &Otros,
                               QString &DescCheque, double &Cheque)
{
    // The outputs are reset before any query, so the early return below hands back zeros and empty
    // texts instead of whatever the caller had in its variables.
    Efectivo = Tarjeta = Otros = Cheque = 0;
    DescEfectivo.clear();
    DescTarjeta.clear();
    DescOtros.clear();
    DescCheque.clear();
    // FP looks for a CBFP receipt; any other type, not just FC, looks for CBCT.
    const QString recibo = TC.compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CBFP")
                                                                                     : QStringLiteral("CBCT");
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("select * from mv_aplicacion where (tc = '") + recibo
                                    + QStringLiteral("' ) and sucursal_origen = '")
                                    + dbtext::DoblaComillas(IdComprobante.mid(0, 4)) + QStringLiteral("' and numero_origen = '")
                                    + dbtext::DoblaComillas(IdComprobante.mid(4, 8)) + QStringLiteral("' and letra_origen = '")
                                    + dbtext::DoblaComillas(IdComprobante.mid(12, 1)) + QLatin1Char('\''),
                                rs);
    // No receipt applied to this voucher, or a query that did not open: the outputs stay at their
    // reset values.
    if (rs.State() != ado::adStateOpen || rs.isEOF()) {
        gBaseDatos().CierraRecordset(rs);
        return;
    }
    // The receipt's own branch, number and letter must be copied out before closing, because the
    // same recordset is reused for the second query. Only the first application row is read, so
    // the totals cover one receipt.
    const QString sucursal = dbtext::ValorCampo(rs.Value(QStringLiteral("Sucursal")));
    const QString numero = dbtext::ValorCampo(rs.Value(QStringLiteral("Numero")));
    const QString letra = dbtext::ValorCampo(rs.Value(QStringLiteral("Letra")));
    gBaseDatos().CierraRecordset(rs);
    // The inner join leaves out lines whose account is not in ma_cuentas, and the last condition
    // leaves out lines without a means of payment.
    gBaseDatos().AbrirRecordset(
        QStringLiteral("Select cuenta,importe, mediodepago, [DEBE-HABER], DESCRIPCION  from mv_asientos INNER JOIN "
                       "ma_cuentas on cuenta = codigo where tc = '")
            + recibo + QStringLiteral("' and sucursal = '") + dbtext::DoblaComillas(sucursal)
            + QStringLiteral("' and numero = '") + dbtext::DoblaComillas(numero) + QStringLiteral("' and letra = '")
            + dbtext::DoblaComillas(letra) + QStringLiteral("'  and not MedioDePago is null"),
        rs);
    // Ties one kind of payment to the caller's total and description through pointers, so the loop
    // below can treat the four kinds alike. The field primera keeps the kind's first description
    // for comparing the later rows with it.
    struct Clase {
        double *total;
        QString *descripcion;
        const char *palabra;
        QString primera;
    };
    Clase efectivo{&Efectivo, &DescEfectivo, "EFECTIVO", {}}, tarjeta{&Tarjeta, &DescTarjeta, "TARJETA", {}},
        cheque{&Cheque, &DescCheque, "CHEQUE", {}}, otros{&Otros, &DescOtros, "OTROS", {}};
    while (rs.State() == ado::adStateOpen && !rs.isEOF()) {
        const QString medio = dbtext::ValorCampo(rs.Value(QStringLiteral("MedioDePago"))).trimmed().toUpper();
        // The code was trimmed and put in upper case above, so these comparisons can be exact. A
        // code other than EF, TJ or CH, a blank one included, counts as otros.
        Clase &c = medio == QLatin1String("EF")   ? efectivo
                   : medio == QLatin1String("TJ") ? tarjeta
                   : medio == QLatin1String("CH") ? cheque
                                                  : otros;
        const QString descripcion = dbtext::ValorCampo(rs.Value(QStringLiteral("Descripcion")));
        if (c.primera.isEmpty())
            c.primera = descripcion;
        *c.descripcion = descripcion.compare(c.primera, Qt::CaseInsensitive) == 0 ? descripcion
                                                                                 : QString::fromLatin1(c.palabra);
        // Four-decimal currency, as the amounts are stored.
        const double importe = vb::Round(rs.Value(QStringLiteral("Importe")).toDouble(), 4);
        // Debit lines add and all others subtract: a debit of 1500.50 and a credit of 200 leave
        // 1300.50. Rounding after every step keeps binary fractions from piling up in the total.
        const bool debe = dbtext::ValorCampo(rs.Value(QStringLiteral("DEBE-HABER"))).compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
        *c.total = vb::Round(*c.total + (debe ? importe : -importe), 4);
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
}

QString ObtieneMailsCuenta(const QString &TC, const QString &Cuenta)
{
    QString lista;
    ado::Recordset rs;
    // The comparison with '' also drops rows whose email is NULL, since SQL does not count NULL as
    // different from anything.
    gBaseDatos().AbrirRecordset(QStringLiteral("Select * from ma_contactos where mailPGCB = 1 and CuentaRel = '")
                                    + dbtext::DoblaComillas(Cuenta) + QStringLiteral("' and email <> ''"),
                                rs);
    const QString tipo = TC.trimmed().toUpper();
    // The list is compared with the type in upper case, so a new entry has to be written in upper
    // case too.
    const QStringList pagos = {QStringLiteral("PG"), QStringLiteral("OPG"), QStringLiteral("PGFP"),
                               QStringLiteral("CB"), QStringLiteral("CBFP"), QStringLiteral("CBCT")};
    // Reads the row the recordset stands on, so it may be called only inside the loop and before
    // MoveNext. A NULL flag counts as not marked.
    const auto marcado = [&](const char *campo) {
        const QVariant v = rs.Value(QString::fromLatin1(campo));
        return !v.isNull() && v.toDouble() != 0;
    };
    while (rs.State() == ado::adStateOpen && !rs.isEOF()) {
        // Payment and receipt types, OT and OC are filtered by a flag of their own; other types
        // take every row the query returned.
        const bool va = pagos.contains(tipo)              ? marcado("mailPGCB")
                        : tipo == QLatin1String("OT")     ? marcado("MAILOT")
                        : tipo == QLatin1String("OC")     ? marcado("MAILOC")
                                                          : true;
        if (va)
            lista += dbtext::ValorCampo(rs.Value(QStringLiteral("EMail"))) + QLatin1Char(';');
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    // The account's own mail is looked up only when the loop collected nothing, so it replaces the
    // contacts and is not added to them.
    if (lista.trimmed().isEmpty())
        lista = dbtext::ValorCampo(gBaseDatos().DatosTabla(QStringLiteral("ma_cuentasadic"), Cuenta,
                                                           QStringLiteral("mail"), QStringLiteral("Codigo")));
    // The loop puts ";" after every address, so the last one is taken off: "uno;dos;" becomes
    // "uno;dos". The account's own mail passes through here as well.
    const QString recortada = lista.trimmed();
    if (!recortada.isEmpty() && recortada.endsWith(QLatin1Char(';')))
        return recortada.left(recortada.size() - 1);
    return lista;
}

} // namespace ModGlobal
