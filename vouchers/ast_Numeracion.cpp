/*
 * Numbers vouchers from books, the rows of V_TA_CPTE, which hold a branch, a running number, a
 * range and an expiry date for each letter in columns named after that letter. One routine picks a
 * usable book and proposes its number, another checks a number against its book, and a third
 * stores the number or builds the SQL that does. They share the chosen book through gTalonario, so
 * a validation can change the book that a later write reaches. The last two routines are separate:
 * they find the register of a voucher type and the next entry number of a month.
 */
#include "vouchers/ast_Numeracion.h"

#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "vb/VbError.h"
#include "vb/Vb.h"
#include "vb/ui.h"
#include "shell/ModGlobal_Run.h"
#include "vouchers/Numeracion_Util.h"

#include <QDate>
#include <QDateTime>
#include <vector>

using namespace numeracion;

namespace ast {

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString CR = QStringLiteral("\r");

// A date of a field or a text (vb's reading: date values as they are, texts
// in the regional order or year first). Invalid when it is neither.
QDate FechaDe(const QVariant &v)
{
    if (v.isNull() || !v.isValid() || !vb::IsDate(v))
        return {};
    return vb::CDate(v).date();
}

// "fecha de vencimiento anterior a la fecha": both read as dates, compared
// by day. Texts that are not dates never expire a book.
bool VenceAntes(const QVariant &vence, const QString &fecha)
{
    const QDate v = FechaDe(vence);
    const QDate f = FechaDe(fecha);
    // The comparison is strict: a book that expires on the 15th still serves a voucher dated the
    // 15th and fails on the 16th.
    return v.isValid() && f.isValid() && v < f;
}

// A number stored in a field compared with a value; a Null field fails.
bool CampoEsCero(const ado::Recordset &rs, const QString &campo)
{
    // The Null test comes first because NumCampo reads Null as 0, which would make an unset limit
    // look like a limit of zero.
    return !EsNulo(rs, campo) && NumCampo(rs, campo) == 0;
}

} // namespace

// Lets one type draw its numbers from the books of another: if the key NUM_AA holds BB, type AA is
// numbered as BB. Without a setting the code returns exactly as passed, blanks included.
QString TcNumeracion(const QString &TC)
{
    const QString alias = Cfg(QStringLiteral("NUM_") + TC.trimmed()).trimmed();
    if (!alias.isEmpty())
        return alias;
    return TC;
}

QString AvisoTalonariosUtilizados(const QString &TC)
{
    return QStringLiteral("Todos los talonarios del comprobante ") + TC +
           QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario para el comprobante ") + TC;
}

// Takes the first book, in query order, that still has numbers, is in date and fits the branch.
// Sucursal and Letra are wishes on entry and results on exit; a leading "*" on either also narrows
// the query. Besides its outputs it sets gTalonario when a book is chosen.
void Obtener_Nro_Comprobante_Contable(const QString &TC, QString &Sucursal, QString &Numero, QString &Letra,
                                      bool &ModificaNumeracion, const QString &Fecha, const QString &UNegocio,
                                      QString &NroHasta)
{
    DB_Dll &db = gBaseDatos();
    const vb::Reporter reporte = db.Reporter(QStringLiteral("Obtener_Nro_Comprobante_Contable"));
    const QString tc = TC.trimmed();
    const QString code4 = FormatoSQL(tc, 4);
    ado::Recordset rs;
    QString filtro;
    bool fin = false;       // no book at all: the procedure ends
    bool abandono = false;  // the operator left the procedure
    bool agotado = false;   // a used-up book was seen and none chosen
    bool elegido = false;
    QString sucAlternativa, nroAlternativo;
    // The current book's branch and next number for the letter in force.
    auto sucursalDelLibro = [&] { return Fmt(NumCampo(rs, Letra.trimmed() + QStringLiteral("_SUC_DEFAULT")), 4); };
    auto numeroDelLibro = [&] {
        const double ult = NumCampo(rs, Letra.trimmed() + QStringLiteral("_ULTIMO_NRO"));
        // The column holds the next number to give, not the last one used: 125 is proposed as
        // "00000125" without adding one, and 0 stands for a book not yet started.
        return ult == 0 ? QStringLiteral("00000001") : Fmt(ult, 8);
    };

    // A return inside a step leaves only that step. The flags declared above are what carries an
    // early end over to the later steps.
    const std::vector<vb::Step> pasos = {
        // The user's own branch and letter for the types numbered by workstation.
        [&] {
            if (!EnLista(tc, {"OT", "FC", "NC", "ND"}) || !Sucursal.trimmed().isEmpty())
                return;
            ado::Recordset ru;
            if (AbreTablaPorCampo(QStringLiteral("TA_Usuarios"), ModGlobal::gUsuarioSistema,
                                  QStringLiteral("Nombre"), ru)) {
                const QString sucot = ValorCampo(ru, QStringLiteral("sucot"));
                // A user's branch of "0000" counts as none, the same as a blank one.
                if (!sucot.trimmed().isEmpty() && sucot.trimmed() != QLatin1String("0000")) {
                    // The star makes the branch step further down restrict the query, so this step
                    // has to run before it.
                    Sucursal = QStringLiteral("*") + sucot;
                    const QString letot = ValorCampo(ru, QStringLiteral("letot"));
                    if (!letot.trimmed().isEmpty())
                        Letra = letot;
                }
            }
            db.CierraRecordset(ru);
        },
        [&] {
            // The letter becomes part of column names, so it must not be blank by the time the
            // book is read: without it the walk would ask for a column called "_ULTIMO_NRO".
            if (Letra.trimmed().isEmpty())
                Letra = QStringLiteral("X");
        },
        // "*" + letter: only the books that serve the letter.
        [&] {
            // The length test leaves a lone "*" as it is. "*B" becomes "B" and keeps the books
            // whose letters contain B.
            if (Letra.trimmed().size() > 1 && Letra.startsWith(QLatin1Char('*'))) {
                Letra = Letra.mid(1);
                filtro = QStringLiteral(" AND (LETRAs LIKE('%") + dbtext::DoblaComillas(Letra) + QStringLiteral("%')) ");
            }
        },
        // "*" + branch: only the books of the branch, when there are any.
        [&] {
            if (Sucursal.trimmed().size() > 1 && Sucursal.startsWith(QLatin1Char('*'))) {
                Sucursal = Sucursal.mid(1);
                filtro = QStringLiteral(" AND A_SUC_DEFAULT = '") + dbtext::DoblaComillas(Sucursal) + QStringLiteral("'");
                db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = '") + code4 +
                                      QStringLiteral("' ") + filtro,
                                  rs);
                // The trial query above only tells whether the branch has books of this type. If
                // it has none the condition is dropped, but Sucursal keeps the branch without its
                // star and the walk still compares it for the types it lists.
                if (rs.EOF_())
                    filtro.clear();
            }
        },
        [&] {
            if (UNegocio.trimmed().isEmpty()) {
                db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE   WHERE CODIGO = '") + code4 +
                                      QStringLiteral("'") + filtro + QStringLiteral(" ORDER BY TALONARIO"),
                                  rs);
            } else {
                // The descending order puts the unit's own books ahead of the shared ones, whose
                // unit is empty or Null, so the walk reaches a shared book only after the unit's
                // own have been passed over.
                db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE WHERE  CODIGO = '") + code4 +
                                      QStringLiteral("' AND (UNEGOCIO = '") + FormatoSQL(UNegocio, 4) +
                                      QStringLiteral("' OR (UNEGOCIO = '' OR UNEGOCIO is null) ) ") + filtro +
                                      QStringLiteral("  ORDER BY UNEGOCIO DESC, TALONARIO"),
                                  rs);
            }
        },
        // No book of the unit: every book of the type.
        [&] {
            // This retry also leaves out the letter and branch conditions held in filtro.
            if (rs.EOF_() && !UNegocio.trimmed().isEmpty())
                db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  WHERE CODIGO = '") + code4 +
                                      QStringLiteral("' ORDER BY TALONARIO"),
                                  rs);
        },
        [&] {
            // With no book configured the caller gets 1, 1 and X, unpadded and without a message.
            // NroHasta, ModificaNumeracion and gTalonario keep their earlier values.
            if (rs.EOF_()) {
                Sucursal = QStringLiteral("1");
                Numero = QStringLiteral("1");
                Letra = QStringLiteral("X");
                fin = true;
            }
        },
        // The walk over the books in the query's order.
        [&] {
            if (fin)
                return;
            while (!rs.EOF_() && !elegido) {
                bool saltar = false;
                const std::vector<vb::Step> libro = {
                    [&] {
                        const QVariant letras = Campo(rs, QStringLiteral("Letras"));
                        if (letras.isNull() || Igual(tc, QStringLiteral("OT")))
                            return;
                        const QString l = ValorCampo(letras);
                        // A book that does not serve the letter imposes its own first one: with
                        // Letras "AB" and a wish for "C" the letter becomes "A". The change is
                        // made to Letra itself, so the books that follow are tried with "A" too.
                        // An empty Letras yields an empty letter, which the next step turns into
                        // X.
                        if (!l.contains(Letra, Qt::CaseInsensitive))
                            Letra = l.left(1);
                    },
                    [&] {
                        if (Letra.trimmed().isEmpty())
                            Letra = QStringLiteral("X");
                    },
                    [&] {
                        const QString L = Letra.trimmed();
                        const QString ult = L + QStringLiteral("_ULTIMO_NRO");
                        const QString hasta = L + QStringLiteral("_NRO_HASTA");
                        // A book is used up as soon as its number reaches the limit: 99 with a
                        // limit of 100 passes, 100 does not. A Null in either column counts as
                        // used up as well.
                        if (EsNulo(rs, ult) || EsNulo(rs, hasta) || !(NumCampo(rs, ult) < NumCampo(rs, hasta))) {
                            agotado = true;
                            saltar = true;
                        }
                    },
                    [&] {
                        // Without a date expiry is not checked. An expired book is passed over
                        // without setting agotado, so by itself it does not lead to the used-up
                        // message.
                        if (saltar || Fecha.isEmpty())
                            return;
                        const QString vence = QStringLiteral("Vence") + Letra.trimmed();
                        if (!ValorCampo(rs, vence).trimmed().isEmpty() && VenceAntes(Campo(rs, vence), Fecha))
                            saltar = true;
                    },
                    [&] {
                        if (saltar)
                            return;
                        // Remembered before the branch test on purpose: this book has numbers and
                        // is in date, and may fail only on its branch. Each such book overwrites
                        // the one before, so the last one remains for the closing step.
                        sucAlternativa = sucursalDelLibro();
                        nroAlternativo = numeroDelLibro();
                    },
                    [&] {
                        if (saltar || !EnLista(tc, {"FP", "FC", "NC", "ND", "OT", "PR"}) ||
                            Sucursal.trimmed().isEmpty())
                            return;
                        // Branches are compared as numbers, so "0003" matches a stored 3. Types
                        // outside the list, and calls without a branch, accept the book whatever
                        // its branch.
                        if (NumCampo(rs, Letra.trimmed() + QStringLiteral("_SUC_DEFAULT")) != Val(Sucursal))
                            saltar = true;
                    },
                    [&] {
                        if (saltar)
                            return;
                        Sucursal = sucursalDelLibro();
                        Numero = numeroDelLibro();
                        NroHasta = Fmt(NumCampo(rs, Letra.trimmed() + QStringLiteral("_NRO_HASTA")), 8);
                        // Keeps the book's number for ConsultaComprobante, which looks the row up
                        // again by gTalonario when the voucher is recorded.
                        gTalonario = EnteroCorto(Campo(rs, QStringLiteral("TALONARIO")));
                        ModificaNumeracion = TextoABooleano(ValorCampo(rs, QStringLiteral("ModificaNumeracion")), true);
                        // Clears what earlier used-up books left behind; otherwise the closing
                        // step would warn although a number was found.
                        agotado = false;
                        elegido = true;
                    },
                };
                // A false result ends the walk, and abandono then keeps the closing step from
                // proposing a number or showing the warning.
                if (!vb::RunSteps(libro, reporte)) {
                    abandono = true;
                    return;
                }
                if (!elegido)
                    rs.MoveNext();
            }
        },
        [&] {
            if (fin || abandono)
                return;
            Letra = Letra.trimmed();
            // The alternative is offered only when the caller brought no number. If the walk
            // remembered no book, both texts end up empty.
            if (!elegido && Numero.isEmpty()) {
                Sucursal = sucAlternativa;
                Numero = nroAlternativo;
            }
            // Still set only when a used-up book was seen and none was chosen, so the warning can
            // appear together with an alternative number.
            if (agotado)
                ui::MsgBox(AvisoTalonariosUtilizados(TC), ui::vbOKOnly, ui::AppTitle());
        },
    };
    vb::RunSteps(pasos, reporte);
    db.CierraRecordset(rs);
}

// Checks in order the letter, whether the type is numbered externally, which book of the branch
// covers the number, and that book's expiry and range. It also changes state: a blank Letra
// becomes X and gTalonario moves to the covering book. Mensaje is empty whenever the result is
// true.
bool ValidaNroTalonario(const QString &TC, const QString &Sucursal, const QString &Numero, QString &Letra,
                        QString &Mensaje, const QString &Fecha)
{
    DB_Dll &db = gBaseDatos();
    const double numero = Val(Numero);
    const bool hayNumero = numero > 0;
    const QString code4 = FormatoSQL(TC.trimmed(), 4);

    // The letter is put into the SQL below as part of a column name, so it has to pass this list
    // first. A blank letter passes too, since an empty text is contained in any text, and becomes
    // X just after.
    if (!LetrasValidas.contains(Letra.trimmed(), Qt::CaseInsensitive)) {
        Mensaje = QStringLiteral(" La letra Informada no es Valida, la misma debe ser ") + LetrasValidas;
        return false;
    }
    if (Letra.trimmed().isEmpty())
        Letra = QStringLiteral("X");
    const QString L = Letra.trimmed();

    const QString externo = ValorCampo(db.DatosTabla(QStringLiteral("V_TA_CPTE"), TC, QStringLiteral("EXTERNO"),
                                                  QStringLiteral("CODIGO"), 8, QString(), true));
    // An externally numbered type is accepted without looking at its books, and gTalonario stays
    // as it was.
    if (!externo.isEmpty() && TextoABooleano(externo, true)) {
        Mensaje.clear();
        return true;
    }

    ado::Recordset rs;
    bool externoFila = false;
    // True for a book that may be renumbered and whose limits are both 0, which means it has no
    // range and takes any number. Null limits do not qualify.
    auto libreONoExterno = [&](const ado::Recordset &r) {
        return NumCampo(r, QStringLiteral("ModificaNumeracion")) != 0 &&
               CampoEsCero(r, L + QStringLiteral("_NRO_DESDE")) && CampoEsCero(r, L + QStringLiteral("_NRO_HASTA"));
    };
    // Closes the recordset on every return below and also when an error is raised. It is declared
    // after rs, so it is destroyed while rs still exists.
    struct Cierre {
        DB_Dll &db;
        ado::Recordset &rs;
        ~Cierre() { db.CierraRecordset(rs); }
    } cierre{db, rs};

    db.AbrirRecordset(QStringLiteral("Select * from v_ta_cpte  with(nolock)  where codigo = '") + code4 +
                          QStringLiteral("' and ") + L + QStringLiteral("_SUC_DEFAULT = ") +
                          Decimal(TextoAMoneda(Sucursal)),
                      rs);
    if (!rs.EOF_()) {
        // The scan goes on after a match, so where ranges overlap the last covering book wins. If
        // no range covers the number, gTalonario keeps its earlier value and the checks below
        // judge the number against that book.
        while (!rs.EOF_()) {
            externoFila = EsNulo(rs, QStringLiteral("Externo"))
                              ? false
                              : TextoABooleano(ValorCampo(rs, QStringLiteral("Externo")), true);
            if (externoFila || libreONoExterno(rs))
                break;
            const QString desde = L + QStringLiteral("_NRO_DESDE");
            const QString hasta = L + QStringLiteral("_NRO_HASTA");
            if (!EsNulo(rs, desde) && !EsNulo(rs, hasta) && numero >= NumCampo(rs, desde) &&
                numero <= NumCampo(rs, hasta))
                gTalonario = EnteroCorto(Val(ValorCampo(rs, QStringLiteral("Talonario"))));
            rs.MoveNext();
        }
    }

    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = '") + code4 +
                          QStringLiteral("' and Talonario = ") + QString::number(gTalonario),
                      rs);
    if (rs.EOF_()) {
        Mensaje = QStringLiteral("Debe configurar la numeracióN de Comprobantes");
        return false;
    }
    if (externoFila || libreONoExterno(rs)) {
        Mensaje.clear();
        return true;
    }

    // A number that is zero, negative or not numeric fails from the start. The range tests are
    // then skipped, and unless the book has expired only the closing advice is added to the
    // message.
    bool resultado = hayNumero;
    const QString vence = QStringLiteral("Vence") + L;
    if (!Fecha.isEmpty() && !ValorCampo(rs, vence).trimmed().isEmpty() && VenceAntes(Campo(rs, vence), Fecha)) {
        Mensaje = QStringLiteral("El rango de numeracion del comprobante ") + TC + QStringLiteral(" Control nro: ") +
                  QString::number(gTalonario) +
                  QStringLiteral(" se encuenta vencida...! Debe dar de alta un nuevo talonario para el comprobante ") +
                  TC;
        resultado = false;
    } else if (resultado) {
        const QString desde = L + QStringLiteral("_NRO_DESDE");
        const QString hasta = L + QStringLiteral("_NRO_HASTA");
        // Both limits are inclusive and a Null limit is not tested: with a range of 1 to 100,
        // number 100 passes and 101 is refused.
        if (!EsNulo(rs, desde) && numero < NumCampo(rs, desde)) {
            Mensaje += CR + QStringLiteral("El Número de comprobante (") + Decimal(numero) +
                       QStringLiteral(") no respeta el parametro NRO DESDE del comprobante (") + ValorCampo(rs, desde) +
                       QStringLiteral(") , Nro de Control: ") + QString::number(gTalonario);
            resultado = false;
        } else if (!EsNulo(rs, hasta) && numero > NumCampo(rs, hasta)) {
            Mensaje += CR + QStringLiteral("El Número de comprobante (") + Decimal(numero) +
                       QStringLiteral(") no respeta el parametro NRO HASTA del comprobante (") + ValorCampo(rs, hasta) +
                       QStringLiteral(") , Nro de Control: ") + QString::number(gTalonario);
            resultado = false;
        }
    }
    // Added on every path that gets here; on success the whole message is emptied afterwards,
    // including any text the caller passed in.
    Mensaje += CR + CR + QStringLiteral("Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo");
    if (resultado)
        Mensaje.clear();
    return resultado;
}

// Records Numero, the next number to give, in its book. With ModoTexto nothing is written: the
// statements are left in Sentencias for the caller's batch. The book is sought in V_TA_CPTE, then
// in TA_Comprobantes for the given Sistema, and terminado stops the search once a step has found
// its row, whether or not it wrote anything.
void ConsultaComprobante(QString &TC, const QString &Sistema, const QString &Sucursal, const QString &Numero,
                         QString &Letra, bool ModoTexto, QString &Sentencias, bool ForzarReserva, bool SinUpdate)
{
    DB_Dll &db = gBaseDatos();
    const vb::Reporter reporte = db.Reporter(QStringLiteral("ConsultaComprobante"));
    const QString tcLlamador = TC;
    ado::Recordset rs;
    bool avanza = true;
    bool terminado = false;  // nothing more to build or write
    bool reservar = false;   // the reservation step is due (text mode)
    QString codigo;          // the code in use, fitted for the SELECTs

    auto letra = [&] { return Letra.trimmed(); };
    // Compared as numbers, so "0002" and 2 are the same branch; a Null branch in the book counts
    // as 0.
    auto sucursalDistinta = [&] {
        return TextoADoble(Sucursal) != TextoADoble(ValorCampo(rs, letra() + QStringLiteral("_SUC_DEFAULT")));
    };

    const std::vector<vb::Step> pasos = {
        [&] {
            // From here to the end TC is the code that owns the books, so the statements built
            // below carry that code. The caller's own code is put back on the last line.
            TC = TcNumeracion(TC);
            codigo = FormatoSQL(TC.trimmed(), 4);
            avanza = true;
        },
        [&] {
            QString mensaje;
            // Called for its side effects: it points gTalonario at the book that covers Numero and
            // fills a blank Letra. The verdict and the message are dropped, so a refused number
            // does not stop the recording.
            ValidaNroTalonario(TC, Sucursal, Numero, Letra, mensaje, QString());
        },
        [&] {
            db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = '") + codigo +
                                  QStringLiteral("' AND TALONARIO =") + QString::number(gTalonario),
                              rs, &db.gCnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
        },
        // The book is a V_TA_CPTE row.
        [&] {
            if (rs.EOF_())
                return;
            // Set before the branch test, so a book of another branch ends the work with nothing
            // written instead of moving on to the other table.
            terminado = true;
            rs.MoveFirst();
            if (Letra.trimmed().isEmpty())
                Letra = QStringLiteral("X");
            if (sucursalDistinta())
                return;
            const QString ult = letra() + QStringLiteral("_ULTIMO_NRO");
            // The stored next number only ever moves forward.
            if (!EsNulo(rs, ult) && TextoAMoneda(ValorCampo(rs, ult)) + 1 > TextoAMoneda(Numero))
                avanza = false;
            if (ModoTexto) {
                // If the book does not advance, or SinUpdate is given, Sentencias keeps the
                // caller's text and the reservation is appended to it. Otherwise the UPDATE
                // replaces that text.
                if (avanza && !SinUpdate)
                    Sentencias = QStringLiteral(" UPDATE V_TA_CPTE SET ") + letra() +
                                 QStringLiteral("_ULTIMO_NRO = ") + NumeroSQL(Numero) +
                                 QStringLiteral(" WHERE CODIGO = '") + FormatoSQL(TC, 4) + QStringLiteral("' AND TALONARIO=") +
                                 QString::number(gTalonario);
                // Due even when the number did not advance: a voucher recorded out of order still
                // needs its own number reserved.
                reservar = true;
            } else {
                if (avanza) {
                    rs.Fields().Item(ult.trimmed()).Value = ValorNumerico(Numero);
                    rs.Fields().Item(QStringLiteral("FechaHora_Modificacion")).Value = AhoraAlMinuto();
                }
                rs.Update();
            }
        },
        // Otherwise a book of the accounting systems.
        [&] {
            if (terminado)
                return;
            db.AbrirRecordset(QStringLiteral("SELECT * FROM TA_Comprobantes WHERE CODIGO = '") + codigo +
                                  QStringLiteral("' AND SISTEMA = '") + dbtext::DoblaComillas(Sistema.trimmed()) +
                                  QStringLiteral("' AND TALONARIO = ") + QString::number(gTalonario),
                              rs, &db.gCnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
            // Leaving without setting terminado is what lets the next step deal with a type that
            // has no matching book.
            if (rs.EOF_())
                return;
            terminado = true;
            rs.MoveFirst();
            if (Letra.trimmed().isEmpty())
                Letra = QStringLiteral("X");
            if (sucursalDistinta())
                return;
            if (ModoTexto) {
                Sentencias = QStringLiteral(" UPDATE V_TA_CPTE SET ") + letra() + QStringLiteral("_ULTIMO_NRO = ") +
                             NumeroSQL(Numero) + QStringLiteral(" WHERE CODIGO = '") + FormatoSQL(TC, 4) +
                             QStringLiteral("' AND TALONARIO =") + QString::number(gTalonario);
                reservar = true;
            } else {
                rs.Fields().Item(letra() + QStringLiteral("_ULTIMO_NRO")).Value = ValorNumerico(Numero);
                rs.Fields().Item(QStringLiteral("FechaHora_Modificacion")).Value = AhoraAlMinuto();
                rs.Update();
            }
        },
        // Neither: an externally numbered type, or a type that is not configured.
        [&] {
            if (terminado)
                return;
            terminado = true;
            // Searches by code alone, without the book number, to tell a type that exists from one
            // that is not configured at all.
            db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = '") + codigo +
                                  QStringLiteral("'"),
                              rs, &db.gCnn(), ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
            if (!rs.EOF_()) {
                rs.MoveFirst();
                // An external type leaves the caller nothing to run, so any statements already in
                // the text are dropped.
                if (!EsNulo(rs, QStringLiteral("Externo")) && NumCampo(rs, QStringLiteral("Externo")) != 0)
                    Sentencias.clear();
            } else {
                ui::MsgBox(QStringLiteral("Error en grabación del Comprobante, no se ha encontrado el comprobante "
                                          "configurado"),
                           ui::vbCritical | ui::vbOKOnly, QStringLiteral("ATENCION"));
            }
        },
        // The reservation of the voucher's own number, for the caller's batch.
        [&] {
            if (!reservar)
                return;
            // rs still stands on the book found earlier, so Sistema is read from that row. Numero
            // is the next number, hence the voucher's own is one less: branch "3" and Numero "121"
            // reserve '0003' and '00000120'.
            if (Igual(ValorCampo(rs, QStringLiteral("Sistema")), QStringLiteral("Contable")) || ForzarReserva ||
                Igual(TC, QStringLiteral("OC")))
                Sentencias += CRLF +
                              QStringLiteral(" INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('") +
                              FormatoSQL(TC, 4) + QStringLiteral("','") + Fmt(TextoAMoneda(Sucursal), 4) + QStringLiteral("','") +
                              Fmt(TextoAMoneda(Numero) - 1, 8) + QStringLiteral("','") + dbtext::DoblaComillas(letra()) +
                              QStringLiteral("')") + CRLF;
        },
    };
    vb::RunSteps(pasos, reporte);
    db.CierraRecordset(rs);
    TC = tcLlamador;
}

// Returns the type's register only if that register also exists in MA_SUBDIARIOS. A type without a
// row, or one whose register is unknown, gives four blanks.
QString ObtieneTipoRegCont(const QString &TC)
{
    DB_Dll &db = gBaseDatos();
    QString resultado;
    ado::Recordset rs, rsSub;
    bool fin = false;
    QString subdiario;
    const std::vector<vb::Step> pasos = {
        [&] {
            db.AbrirRecordset(QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES  with(nolock)  WHERE TC = '") +
                                  FormatoSQL(TC.trimmed()) + QStringLiteral("'"),
                              rs);
        },
        [&] {
            if (rs.EOF_()) {
                resultado = QStringLiteral("    ");
                fin = true;
            }
        },
        [&] {
            if (fin)
                return;
            const QVariant sub = Campo(rs, QStringLiteral("Subdiario"));
            // A Null register cannot be looked up.
            if (sub.isNull())
                throw vb::Error(94, QStringLiteral("Invalid use of Null"));
            subdiario = ValorCampo(sub);
            db.AbrirRecordset(QStringLiteral("SELECT * FROM MA_SUBDIARIOS  with(nolock)  WHERE CODIGO = '") +
                                  dbtext::DoblaComillas(subdiario) + QStringLiteral("'"),
                              rsSub);
        },
        [&] {
            if (fin)
                return;
            if (rsSub.EOF_())
                resultado = QStringLiteral("    ");
            else
                resultado = ValorCampo(rs, QStringLiteral("Subdiario"));
        },
    };
    vb::RunSteps(pasos, db.Reporter(QStringLiteral("ObtieneTipoRegCont$")));
    db.CierraRecordset(rs);
    db.CierraRecordset(rsSub);
    return resultado;
}

// Gives the next entry number for a month, period and register type: the highest in use plus one,
// moved on if cost-centre lines already hold it. The result is 1 when there are no entries and 0
// when the steps did not complete.
qint32 ValidaTCRegistraciones(const QVariant &MesOperativo, const QVariant &Periodo, const QVariant &TipoReg)
{
    DB_Dll &db = gBaseDatos();
    ado::Recordset rs, rsCC;
    qint32 n = 0;
    QString mes, periodo, condicion;

    // condicion ends in "PERIODO = ", so periodo has to follow it directly: month 3, type AB and
    // period 2024 give "MES_OPERATIVO = 3 AND TIPO_REG = 'AB' AND PERIODO = 2024". The texts are
    // read at the call, after the first step has filled them.
    auto maximo = [&](const QString &tabla) {
        return QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM ") + tabla +
               QStringLiteral(" WITH(NOLOCK) WHERE MES_OPERATIVO = ") + mes + condicion + periodo;
    };

    const std::vector<vb::Step> pasos = {
        [&] {
            mes = ValorCampo(MesOperativo);
            // The month goes into the statement as a bare number.
            if (!EsNumeroSimple(mes))
                throw vb::Error(vb::ErrTypeMismatch, QStringLiteral("Type mismatch"));
            periodo = Decimal(Val(ValorCampo(Periodo)));
            const QString tipo = ValorCampo(TipoReg).trimmed();
            // Without a type, entries carrying either of two stored values share one sequence. The
            // parentheses keep the OR from escaping the month and period conditions.
            if (!tipo.isEmpty())
                condicion = QStringLiteral(" AND TIPO_REG = '") + dbtext::DoblaComillas(tipo) + QStringLiteral("' AND PERIODO = ");
            else
                condicion = QStringLiteral(" AND (TIPO_REG = '") + QChar(0xFF) + QStringLiteral("RS") +
                            QStringLiteral("' OR TIPO_REG = '') AND PERIODO = ");
        },
        [&] { db.AbrirRecordset(maximo(QStringLiteral("@ADMIN_MV_ASIENTOS")), rs, &db.gCnn()); },
        [&] {
            // MAX without matching rows still returns one row, holding Null, so the end-of-file
            // test alone would not detect an empty month.
            if (rs.EOF_() || EsNulo(rs, QStringLiteral("Nro_Asiento")))
                n = 1;
            else
                n = qint32(NumCampo(rs, QStringLiteral("Nro_Asiento"))) + 1;
            db.CierraRecordset(rs);
        },
        [&] {
            db.AbrirRecordset(QStringLiteral("SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM ") +
                                  QStringLiteral("@ADMIN_MV_ASIENTOSCCOSTO") +
                                  QStringLiteral(" WITH(NOLOCK) WHERE MES_OPERATIVO = ") + mes + condicion + periodo +
                                  QStringLiteral(" AND [NUMERO ASIENTO] = ") + QString::number(n),
                              rsCC, &db.gCnn());
        },
        // The number is already used by cost-centre lines: past their highest.
        [&] {
            // A candidate that no cost-centre line uses is kept, even if higher numbers exist
            // there. If entries end at 41 the candidate is 42; when cost-centre lines use 42 and
            // run up to 45, the result is 46.
            if (rsCC.EOF_() || EsNulo(rsCC, QStringLiteral("Nro_Asiento")))
                return;
            db.AbrirRecordset(maximo(QStringLiteral("@ADMIN_MV_ASIENTOSCCOSTO")), rs, &db.gCnn());
            if (!rs.EOF_() && !EsNulo(rs, QStringLiteral("Nro_Asiento")))
                n = qint32(NumCampo(rs, QStringLiteral("Nro_Asiento"))) + 1;
        },
    };
    // n may already hold a candidate when a later step fails, so it is reset; real numbers start
    // at 1, which lets the caller tell 0 apart.
    if (!vb::RunSteps(pasos, db.Reporter(QStringLiteral("ValidaTCRegistraciones"))))
        n = 0;
    db.CierraRecordset(rs);
    db.CierraRecordset(rsCC);
    return n;
}

} // namespace ast
