/*
 * Works out the number and letter of a new voucher and looks up a voucher's accounting entry. The
 * number proposal takes the book's figure first, picks at most one check from the voucher code,
 * lets that check move the number on, and then compares a moved number with the end of the book.
 * The entry lookup also helps to pick the check, and the branch condition narrows the
 * highest-number query of the travel and stock checks. The steps share one recordset and the
 * caller's branch, number and letter by reference, so their order matters. The letter rule uses
 * none of that state.
 */
#include "vouchers/Def_QConsulta.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vb/ui.h"
#include "vouchers/Numeracion_Util.h"
#include "vouchers/ast_Numeracion.h"

#include <QRegularExpression>
#include <vector>

using namespace numeracion;

namespace Def_QConsulta {

namespace {

// The 8-digit number of a stored voucher id (characters 5 to 12).
double NumeroDeId(const QString &id)
{
    // Positions count from 0 here, so 000100000123A gives 00000123, read as 123.
    return TextoAMoneda(id.mid(4, 8));
}

} // namespace

void Obtener_Nro_Comprobante(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                             bool &ModificaNumeracion, bool Verificar, const QString &Texto,
                             const QString &UNegocio, bool SinAlias)
{
    Q_UNUSED(Texto);
    // An empty code returns at once and leaves branch, number, letter and the modify flag as the
    // caller passed them.
    if (TC.isEmpty())  // a code of blanks is a code
        return;
    DB_Dll &db = gBaseDatos();
    const vb::Reporter reporte = db.Reporter(QStringLiteral("Obtener_Nro_Comprobante"));
    // One recordset serves the queries of the checks in turn and is closed once, after the last
    // step.
    ado::Recordset rs;
    // Every check uses the voucher's own code, never its alias.
    const QString tc = dbtext::DoblaComillas(TC);
    // Starts as Ninguno, so the book's proposal stands when Verificar is false or when the steps
    // stop before a check is chosen.
    enum class Control { Ninguno, Viajes, Stock, Asientos, Compras, Liberar } control = Control::Ninguno;
    QString tcLibro = TC;
    QString hasta = QStringLiteral("99999999");  // the chosen book's last number
    QString propuesto;                            // the book's own proposal

    // The book's proposal, then which check applies (the first that fits).
    const bool sigue = vb::RunSteps(
        {
            [&] {
                // Kept outside the step because the notice at the end names the book actually
                // used, which may be the alias's and not TC's.
                tcLibro = SinAlias ? TC : ast::TcNumeracion(TC);
                ast::Obtener_Nro_Comprobante_Contable(tcLibro, Sucursal, Numero, Letra, ModificaNumeracion,
                                                      QString(), UNegocio, hasta);
                // The later limit test applies only when a check changed the number, so the
                // untouched proposal is remembered here.
                propuesto = Numero;
            },
            [&] {
                if (!Verificar)
                    return;
                QString nroAsiento;
                // The order of these tests matters. VJ and the stock codes are settled before the
                // accounting query is made. That query comes before the long list, so an FC whose
                // number already has an entry is renumbered, while an FC without one keeps the
                // proposal. OC passes the query because ObtieneNroAsiento answers false for it,
                // and so reaches its own check. The entry number obtained is not used.
                if (EnLista(TC, {"VJ"}))
                    control = Control::Viajes;
                else if (EnLista(TC, {"AJP", "AJN", "VS", "IR"}))
                    control = Control::Stock;
                else if (ObtieneNroAsiento(TC, Sucursal, Numero, Letra, nroAsiento, QString(), true))
                    control = Control::Asientos;
                else if (EnLista(TC, {"OPG", "PG", "FC", "NC", "ND", "NP", "GF", "PR", "RM", "TK", "TKFC", "FP",
                                      "EEFC", "EEND", "EENC", "SI", "TRP"}))
                    control = Control::Ninguno;
                else if (EnLista(TC, {"OC"}))
                    control = Control::Compras;
                else
                    control = Control::Liberar;
            },
        },
        reporte);

    bool libre = false;  // the proposed key is free: the proposal stands
    std::vector<vb::Step> pasos;
    // When the steps above did not complete, no check is built over a proposal that may be half
    // made.
    switch (sigue ? control : Control::Ninguno) {
    case Control::Ninguno:
        break;
    case Control::Viajes:
    case Control::Stock: {
        // The type's own table: a taken key moves past the highest number in use.
        const QString tabla = control == Control::Viajes ? QStringLiteral("MV_VIAJES") : QStringLiteral("V_MV_STOCK");
        // The steps run after the switch, when this block's variables are gone, so tabla is
        // captured by value. The other captures are references to variables of the whole function.
        pasos = {
            [&, tabla] {
                db.AbrirRecordset(QStringLiteral("SELECT * From ") + tabla +
                                      QStringLiteral("  with(nolock)  WHERE TC = '") + tc +
                                      QStringLiteral("' AND IDCOMPROBANTE = '") + dbtext::DoblaComillas(Sucursal + Numero + Letra) +
                                      QStringLiteral("'"),
                                  rs);
                // No row with this key means the proposal is free, and the next step then leaves
                // it alone.
                libre = rs.EOF_();
            },
            [&, tabla] {
                if (libre)
                    return;
                // Ids are compared as text. With one branch and zero-filled numbers, the greatest
                // id also carries the greatest number.
                db.AbrirRecordset(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From ") + tabla +
                                      QStringLiteral(" WHERE TC = '") + tc + QStringLiteral("' AND ") +
                                      EnSucursal(QStringLiteral("IDCOMPROBANTE"), Sucursal) +
                                      QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = '") + dbtext::DoblaComillas(Letra) +
                                      QStringLiteral("'"),
                                  rs);
                // A MAX without GROUP BY gives one row even when nothing matches, with NULL in it,
                // so testing for end of rows is not enough. In that case Numero keeps its value.
                if (!rs.EOF_() && !EsNulo(rs, QStringLiteral("ULTIMO"))) {
                    const double ultimo = NumeroDeId(ValorCampo(rs, QStringLiteral("ULTIMO")));
                    // For example, if 00000120 is taken and the highest in use is 134, the voucher
                    // gets 00000135. A number already above the highest is kept.
                    if (TextoAMoneda(Numero) <= ultimo)
                        Numero = Fmt(ultimo + 1, 8);
                }
            },
        };
        break;
    }
    case Control::Asientos:
        // The number already has accounting entry lines.
        pasos = {
            [&] {
                // The highest number of the code, branch and letter is taken, not the first gap:
                // if 00000050 has an entry and the highest is 72, the result is 00000073.
                db.AbrirRecordset(
                    QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From MV_ASIENTOS with(nolock) WHERE TC = '") + tc +
                        QStringLiteral("' AND SUCURSAL= '") + dbtext::DoblaComillas(Sucursal) + QStringLiteral("' AND LETRA = '") +
                        dbtext::DoblaComillas(Letra) + QStringLiteral("'"),
                    rs);
                // With no highest number the series starts at 1, and libre makes the next step
                // leave that number as it is.
                if (rs.EOF_() || EsNulo(rs, QStringLiteral("ULTIMO"))) {
                    Numero = QStringLiteral("00000001");
                    libre = true;
                } else {
                    Numero = Fmt(TextoAMoneda(ValorCampo(rs, QStringLiteral("ULTIMO"))) + 1, 8);
                }
            },
            [&] {
                // Only CBFP is also compared with the voucher ids. For the other codes the figure
                // taken from the entries is final.
                if (libre || !EnLista(TC, {"CBFP"}))
                    return;
                db.AbrirRecordset(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From V_MV_CPTE WHERE TC = '") +
                                      tc + QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE,1,4)= '") + dbtext::DoblaComillas(Sucursal) +
                                      QStringLiteral("' AND SUBSTRING(IDCOMPROBANTE,13,1) = '") + dbtext::DoblaComillas(Letra) +
                                      QStringLiteral("'"),
                                  rs);
                if (!rs.EOF_() && !EsNulo(rs, QStringLiteral("ULTIMO"))) {
                    const double ultimo = NumeroDeId(ValorCampo(rs, QStringLiteral("ULTIMO")));
                    if (TextoAMoneda(Numero) < ultimo)
                        Numero = Fmt(ultimo + 1, 8);
                }
            },
        };
        break;
    case Control::Compras:
        // Purchase orders: a taken key gives the highest purchase number plus 1.
        pasos = {
            [&] {
                // The key is branch, number and letter joined without separators, the same layout
                // that NumeroDeId cuts up.
                db.AbrirRecordset(QStringLiteral("SELECT * From C_MV_CPTE  with(nolock)  WHERE TC = '") + tc +
                                      QStringLiteral("' AND IDCOMPROBANTE = '") + dbtext::DoblaComillas(Sucursal + Numero + Letra) +
                                      QStringLiteral("'"),
                                  rs);
                libre = rs.EOF_();
            },
            [&] {
                if (libre)
                    return;
                // The row numbered 99999999 is left out of the maximum, since adding 1 to it would
                // give nine digits. With 99999998 as the highest, the result is 99999999.
                db.AbrirRecordset(
                    QStringLiteral("SELECT MAX(NUMERO) AS ULTIMO From C_MV_CPTE  with(nolock) WHERE TC = '") + tc +
                        QStringLiteral("' AND SUCURSAL = '") + dbtext::DoblaComillas(Sucursal) + QStringLiteral("' AND NUMERO < '") +
                        QStringLiteral("99999999") + QStringLiteral("' AND LETRA = '") + dbtext::DoblaComillas(Letra) +
                        QStringLiteral("' "),
                    rs);
                if (rs.EOF_() || EsNulo(rs, QStringLiteral("ULTIMO")))
                    Numero = QStringLiteral("00000001");
                else
                    Numero = Fmt(TextoAMoneda(ValorCampo(rs, QStringLiteral("ULTIMO"))) + 1, 8);
            },
        };
        break;
    case Control::Liberar:
        // Every other type: a reservation row is a number some save took
        // (the saved voucher's, or another workstation's in flight); this
        // program holds none of its own outside a save's batch, which takes
        // it back on a rollback. So no row is released: the proposal moves
        // past reserved numbers to the next free one.
        pasos = {
            [&] {
                // Each turn tests one number and stops at the first without a reservation: with
                // 00000007 and 00000008 reserved, a proposal of 7 becomes 00000009. The number is
                // padded to eight digits before the query because the column is compared with a
                // quoted text. At most 10000 numbers are tried.
                for (int vuelta = 0; vuelta < 10000; ++vuelta) {
                    const QString numero = Fmt(TextoAMoneda(Numero), 8);
                    db.AbrirRecordset(QStringLiteral("SELECT NUMERO FROM V_MV_CTROL_CPTE  with(nolock)  WHERE TC = '") +
                                          tc + QStringLiteral("' AND SUCURSAL = '") + dbtext::DoblaComillas(Sucursal) +
                                          QStringLiteral("' AND NUMERO = '") + dbtext::DoblaComillas(numero) +
                                          QStringLiteral("' AND LETRA = '") + dbtext::DoblaComillas(Letra) +
                                          QStringLiteral("'"),
                                      rs);
                    // The state is tested first, so a recordset that did not open ends the search
                    // without being asked for its end. Numero is not rewritten here, so a proposal
                    // that is free at once still equals propuesto.
                    if (rs.State() != ado::adStateOpen || rs.EOF_())
                        return;
                    Numero = Fmt(TextoAMoneda(numero) + 1, 8);
                }
            },
        };
        break;
    }
    // Ninguno leaves the list empty and nothing runs. The result is not tested, because the
    // recordset must be closed and the limit compared in either case.
    vb::RunSteps(pasos, reporte);
    db.CierraRecordset(rs);
    // A check that moved the number past the book's last number, or past
    // what the key's eight digits hold, found the book used up: the voucher
    // gets no number rather than one outside its book.
    if (Numero != propuesto && !Numero.isEmpty()) {
        const double numero = TextoAMoneda(Numero);
        const double tope = TextoAMoneda(hasta);
        // A book end that reads as 0 sets no limit of its own, and only the eight digits count.
        // With a book ending at 00000500, a number moved to 500 is kept and one moved to 501 is
        // cleared.
        if (numero > 99999999 || (tope > 0 && numero > tope)) {
            ui::MsgBox(ast::AvisoTalonariosUtilizados(tcLibro), ui::vbOKOnly, ui::AppTitle());
            Numero.clear();
        }
    }
}

QString EnSucursal(const QString &columna, const QString &sucursal)
{
    const QString prueba = QStringLiteral("SUBSTRING(") + columna + QStringLiteral(",1,4)= '") +
                           dbtext::DoblaComillas(sucursal) + QStringLiteral("'");
    // Only a branch of four digits has a range every collation agrees on:
    // a number that starts with 0001 sorts from 0001 up to 0002.
    static const QRegularExpression cuatroDigitos(QStringLiteral("^[0-9]{4}$"));
    // Other branch texts get the plain equality test alone, with quotes doubled. Past this point
    // the text is four digits and can be put in the SQL as it is.
    if (!cuatroDigitos.match(sucursal).hasMatch())
        return prueba;
    QString rango = columna + QStringLiteral(" >= '") + sucursal + QStringLiteral("'");
    // Branch 0009 gets the upper bound 0010. For 9999 the next value would be 10000, which sorts
    // before 9999 as text and would leave the range empty, so no upper bound is added.
    if (sucursal != QLatin1String("9999"))
        rango += QStringLiteral(" AND ") + columna + QStringLiteral(" < '") +
                 QStringLiteral("%1").arg(sucursal.toInt() + 1, 4, 10, QLatin1Char('0')) + QStringLiteral("'");
    return rango + QStringLiteral(" AND ") + prueba;
}

QString LetraComprobante(const QString &CondicionIvaEmisor, const QString &CondicionIvaCliente,
                         const std::function<QDateTime()> &FechaServidor)
{
    QString letra;
    // The letter is declared outside the step, so a failure before it is assigned leaves it empty.
    vb::ResumeNext({[&] {
        const double emisor = Val(CondicionIvaEmisor);
        const double cliente = Val(CondicionIvaCliente);
        // An issuer whose condition is not 1 gives C whatever the customer is. For issuer 1,
        // customer values up to 2, including 0, give A. The clock is called only for customer 5,
        // so the other cases need no server date.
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
    // Inside the other overload the parameter hides the function of the same name. Here the name
    // still means the shared server clock, called only if the rule asks for it.
    return LetraComprobante(CondicionIvaEmisor, CondicionIvaCliente, [] { return FechaServidor(); });
}

bool ObtieneNroAsiento(const QString &TC, const QString &Sucursal, const QString &Numero, const QString &Letra,
                       QString &NroAsiento, const QString &Cuenta, bool SinBloqueo)
{
    // Answers before any query is made and leaves NroAsiento unchanged, as the no-entry case below
    // also does.
    if (Igual(TC, QStringLiteral("OC")))
        return false;
    DB_Dll &db = gBaseDatos();
    // With nolock the read does not wait for other sessions' locks, but it may see rows not yet
    // committed.
    QString sql = SinBloqueo ? QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = '")
                             : QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = '");
    sql += FormatoSQL(TC, 4) + QStringLiteral("' AND SUCURSAL = '") + dbtext::DoblaComillas(Sucursal) + QStringLiteral("' AND NUMERO = '") +
           dbtext::DoblaComillas(Numero) + QStringLiteral("' AND LETRA = '") + dbtext::DoblaComillas(Letra) + QStringLiteral("'");
    // An empty account means that a line on any account counts as an entry.
    if (!Cuenta.isEmpty())
        sql += QStringLiteral(" AND CUENTA = '") + dbtext::DoblaComillas(Cuenta) + QStringLiteral("'");
    ado::Recordset rs;
    // Closes the recordset on every way out, including an error thrown while opening or reading.
    // It is declared after rs, so it is destroyed first and its reference is still valid.
    struct Cierre {
        DB_Dll &db;
        ado::Recordset &rs;
        ~Cierre() { db.CierraRecordset(rs); }
    } cierre{db, rs};
    db.AbrirRecordset(sql, rs);
    if (rs.EOF_())
        return false;
    // Read from the first row returned. Month 3 and entry 125 give "03 - 000125".
    NroAsiento = vb::Format(ValorCampo(rs, QStringLiteral("Mes_Operativo")), QStringLiteral("00")) +
                 QStringLiteral(" - ") +
                 vb::Format(ValorCampo(rs, QStringLiteral("numero asiento")), QStringLiteral("000000"));
    return true;
}

} // namespace Def_QConsulta
