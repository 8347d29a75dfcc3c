// The staging of a receipt or payment order for its report: body rows that
// pair the vouchers it settles with its means of payment, the vouchers
// applied with it, page filling, copies, and the totals of its formulas.
#include "printing/IMP_Recibos.h"

#include "ado/ado.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "db/DB_Dll_Text.h"
#include "db/ErrorLog.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Formatos.h"
#include "shell/ModGlobal_ManejaError.h"
#include "shell/ModGlobal_Run.h"
#include "vb/Vb.h"
#include "vb/VbError.h"
#include "vouchers/ModGlobal_Cuentas.h"
#include "vouchers/ast_Cuentas.h"

#include <memory>

namespace IMP_Recibos {

namespace {

// Names the operation both in the log line and in the call to ManejaError.
const QString kRutina = QStringLiteral("GeneraAuxiliarRecibo_PagoCobranza");
// The local currency code as the staging rows carry it.
const QString kMonedaLocal = QStringLiteral("   1");

BriscaNet2::ClsFunciones &F() { return BriscaNet2::Funciones(); }

using vb::Igual;
bool EsUno(const QString &a, std::initializer_list<const char *> lista)
{
    for (const char *b : lista)
        if (Igual(a, QLatin1String(b)))
            return true;
    return false;
}

// Every value placed between quotes in a statement has its quotes doubled.
QString Lit(const QString &v) { return dbtext::DoblaComillas(v); }

QString Texto(const ado::Recordset &rs, const char *campo)
{
    return F().ValorCampo(rs.Value(QString::fromLatin1(campo)));
}

// Reading a row that is not there fails as the recordset would.
void ExigeFila(const std::shared_ptr<ado::Recordset> &rs)
{
    // A null or closed recordset, as left by a query that P passed over, counts as having no row
    // and raises the same 3021.
    if (!rs || rs->State() == 0 || rs->EOF_() || rs->BOF())
        throw vb::Error(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                             "Requested operation requires a current record."));
}

// Leaves the operation after an answer other than Retry or Ignore.
struct Salida {};

// One staging run over one receipt. The key texts are copied, but Formulas is a reference, so the
// caller's list must outlive the run. The steps share three recordsets: rsAux, through which the
// body rows are written; aplicados, the vouchers the receipt settles; and asientos, its entry
// lines. The totals gather in t and become formulas in the last step, so an abort in an earlier
// step leaves Formulas as it was, though rows already staged are not taken back here.
class Corrida {
public:
    Corrida(const QString &tc, const QString &sucursal, const QString &numero, const QString &letra,
            const QString &cuentaFiltro, QStringList &formulas, int copias, int items)
        : Tc(tc), Sucursal(sucursal), Numero(numero), Letra(letra), CuentaFiltro(cuentaFiltro), Formulas(formulas),
          CopiasPorPagina(copias), ItemsPorPagina(items)
    {
    }

    // The recordsets are closed after a normal end, an early return and an abort alike. The caller
    // is not told which of these happened.
    void Corre()
    {
        try {
            Flujo();
        } catch (const Salida &) {
        }
        db().CierraRecordset(rsAux);
        db().CierraRecordset(aplicados);
        db().CierraRecordset(asientos);
    }

private:
    DB_Dll &db() { return gBaseDatos(); }

    // One statement under the operation's trap. A statement the database
    // rejects (and error 401) is passed over without a box, but written to
    // the error log so a receipt printed short can be traced.
    void P(const vb::Step &paso)
    {
        // An ignored step is given up where it failed, and the run goes on with the next P call.
        // For other errors the answer of ManejaError decides, and Retry runs the whole lambda
        // again from its start. A lambda given to P should therefore do what can fail before it
        // changes a total.
        const vb::Reporter reporter = [](const vb::Error &e) -> int {
            if (e.Number == 401 || e.Number == -2147217900L || e.Number == vb::ErrProvider) {
                errorlog::Append(errorlog::FileInFolder(ModGlobal::CarpetaLogErrores(), QStringLiteral("VDERR.LOG")),
                                 errorlog::Line(DB_Dll::Now(), errorlog::RoutinePart(kRutina), errorlog::Prompt(e), 0));
                return vb::RespIgnorar;
            }
            return ModGlobal::ManejaError(e, std::nullopt, kRutina);
        };
        // Salida does not derive from std::exception, so the handlers in RunSteps let it through
        // and it unwinds straight to Corre.
        if (!vb::RunSteps({paso}, reporter))
            throw Salida{};
    }

    // A statement run on the connection itself, through the same rewriting
    // for restricted users as the database object's own statements.
    std::shared_ptr<ado::Recordset> Directo(const QString &sql) { return db().gCnn().Execute(db().SS_TSinonimos(sql)); }

    // The voucher key as the tables hold it: branch, number and letter joined without separators,
    // so 0001, 00000123 and A give 000100000123A. The parts must come in already padded, since
    // nothing is padded here.
    QString Cpte() const { return Sucursal + Numero + Letra; }
    // The type as the voucher tables are searched for it. The staging rows carry Tc as it was
    // passed, which is why FilasPropias compares with Tc and not with this.
    QString TipoSql() const { return F().FormatoSQL(Tc.trimmed(), 4); }
    // Starts with AND, so it can be added only to a statement that already has a WHERE condition.
    // Without an account it is empty and the statement covers all accounts.
    QString CondicionCuenta() const
    {
        return CuentaFiltro.trimmed().isEmpty()
                   ? QString()
                   : QStringLiteral(" AND CUENTA = '") + Lit(CuentaFiltro.trimmed()) + QStringLiteral("' ");
    }
    bool EsCobranza() const { return EsUno(Tc, {"CB", "CBFP", "CBCT"}); }

    // Goes to the last row first because a cursor may not know its row count until its end has
    // been reached, then back to the first row, where the body loop begins. A closed or empty
    // recordset gives 0 without being moved.
    static long Cuenta(ado::Recordset &rs)
    {
        if (rs.State() == 0 || (rs.BOF() && rs.EOF_()))
            return 0;
        rs.MoveLast();
        const long n = rs.RecordCount();
        rs.MoveFirst();
        return n;
    }

    // Starts a pending row with the fields the body rows and the other applied vouchers share;
    // GuardaFila writes it. USUARIO holds the station key by which Flujo deletes and FilasPropias
    // selects, and Tipo 1 marks the first copy, the one Copias duplicates.
    void NuevaFila()
    {
        rsAux.AddNew();
        Pone("USUARIO", ModGlobal::gSeccionIni);
        Pone("TC", Tc);
        Pone("IdComprobante", Cpte());
        Pone("IdComplemento", QStringLiteral("0"));
        Pone("Tipo", QStringLiteral("1"));
    }
    // A row the database refuses is dropped, so it cannot hold back the
    // rows written after it.
    void GuardaFila()
    {
        try {
            rsAux.Update();
        } catch (const vb::Error &) {
            // A failure of CancelUpdate is swallowed here, so the rethrow below still carries the
            // error of Update to P.
            vb::TrySilently([&] { rsAux.CancelUpdate(); });
            throw;
        }
    }
    void Pone(const char *columna, const QVariant &valor) { rsAux.Fields()[columna].Value = valor; }
    // Reads back from the pending staging row, not from a source recordset.
    QString Columna(const char *columna) const { return F().ValorCampo(rsAux.Value(QString::fromLatin1(columna))); }

    // The order of the steps matters. The station's old rows go before new ones are written, and
    // both sources are counted before the guide is chosen. After the body loop the other applied
    // vouchers are added before Relleno counts the rows, and Relleno runs before Copias, so the
    // filler rows are copied too. The formulas come last, when the header has had its chance to
    // supply missing totals.
    void Flujo()
    {
        P([&] { bIncluirCuitLibrador = Igual(ModGlobal::Cfg(QStringLiteral("IncluirCuitLibrador")), QStringLiteral("SI")); });
        // Called for the discount account alone; the other three results are dropped when the
        // lambda ends. AsignaMedioDePago later compares each entry line with ctaDescuento.
        P([&] {
            QString iva, ib, gan;
            ast::CuentaIVADF(iva, ib, gan, ctaDescuento, EsCobranza());
        });
        P([&] {
            db().EjecutaConsultaSQL(QStringLiteral("DELETE AUX_MV_CPTE WHERE USUARIO = '") + Lit(ModGlobal::gSeccionIni) +
                                    QStringLiteral("'"));
        });
        // The row this may fetch is not used. The recordset is opened so that AddNew has the
        // table's columns to fill.
        P([&] {
            db().AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM AUX_MV_CPTE "), rsAux, nullptr, ado::adOpenDynamic,
                                ado::adLockOptimistic);
        });
        // Grouped so that several applications to one voucher and account make one body row: parts
        // of 60 and 40 arrive as a single IMPORTE of 100.
        P([&] {
            db().AbrirRecordset(
                QStringLiteral("SELECT CUENTA,TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, TC_PRINT, "
                               "IDCOMPROBANTE_PRINT, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN From MV_APLICACION ") +
                    QStringLiteral(" WHERE TC_PRINT = '") + TipoSql() + QStringLiteral("' AND IDCOMPROBANTE_PRINT = '") +
                    Lit(Cpte()) +
                    QStringLiteral("' GROUP BY CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, TC_PRINT, IDCOMPROBANTE_PRINT, "
                                   "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN ORDER BY TCO_ORIGEN, IDCOMPROBANTE_ORIGEN"),
                aplicados);
        });
        P([&] { nAplicados = Cuenta(aplicados); });
        // The lines in the order they were entered: the pairing and the
        // concept depend on it.
        P([&] {
            db().AbrirRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = '") + TipoSql() +
                                    QStringLiteral("' AND SUCURSAL = '") + Lit(Sucursal) + QStringLiteral("' AND NUMERO = '") +
                                    Lit(Numero) + QStringLiteral("' AND LETRA = '") + Lit(Letra) +
                                    QStringLiteral("' ORDER BY SECUENCIA, ID"),
                                asientos);
        });
        P([&] { nAsientos = Cuenta(asientos); });
        // With neither applications nor entry lines the run ends here. Formulas is untouched, but
        // the station's earlier rows have already been deleted.
        if (nAplicados == 0 && nAsientos == 0)
            return;

        // The longer list guides the loop, and on a tie the applied vouchers do. With 3 vouchers
        // and 5 entry lines the lines guide: the loop makes at most five rows, vouchers fill the
        // first three and the rest hold payments only. FechaEImporte also chooses its queries by
        // this flag.
        aplicadosGuian = nAplicados >= nAsientos;
        ado::Recordset &guia = aplicadosGuian ? aplicados : asientos;
        ado::Recordset &pareja = aplicadosGuian ? asientos : aplicados;
        // A closed recordset counts as finished, so a source whose query was rejected takes no
        // part in the loop.
        auto alFinal = [](const ado::Recordset &rs) { return rs.State() == 0 || rs.EOF_(); };

        while (!alFinal(guia)) {
            P([&] { NuevaFila(); });
            if (!alFinal(aplicados)) {
                P([&] {
                    Pone("COLUMNA2", Texto(aplicados, "TCO_ORIGEN") + QStringLiteral("-") + Texto(aplicados, "SUCURSAL_ORIGEN") +
                                         Texto(aplicados, "NUMERO_ORIGEN") + Texto(aplicados, "LETRA_ORIGEN"));
                });
                FechaEImporte();
                P([&] { Saldo(); });
                P([&] { Pone("COLUMNA3", ModGlobal::FmtMoneda(Texto(aplicados, "IMPORTE"), -1, false)); });
            }
            // The totals add up the texts just placed in the row, so they agree with what the row
            // shows. This has to come before GuardaFila, while the row is still pending.
            P([&] {
                t.totImporteCpte += F().TextoAMoneda(Columna("COLUMNA9"));
                t.totAplicado += F().TextoAMoneda(Columna("COLUMNA3"));
                t.totSaldo += F().TextoAMoneda(Columna("COLUMNA11"));
            });
            if (!alFinal(asientos))
                P([&] { AsignaMedioDePago(); });
            P([&] { GuardaFila(); });
            P([&] {
                // AsignaMedioDePago may already have moved the entry lines to their end while
                // passing over lines, and moving on from there would fail. The other list advances
                // only while the guide still has a row to pair it with.
                if (alFinal(guia))
                    return;
                guia.MoveNext();
                if (!alFinal(guia) && !alFinal(pareja))
                    pareja.MoveNext();
            });
        }

        OtrosAplicados();
        Relleno();
        Copias();
        TotalesDelEncabezado();
        P([&] { ArmaFormulasRecibo(t, Tc, Formulas); });
    }

    // ---- The settled voucher: date, amount and balance -------------------

    QString TipoOrigen() const { return F().FormatoSQL(Texto(aplicados, "TCO_ORIGEN"), 4); }
    // These read the current row of aplicados, so they hold only while it is on a row; the body
    // loop tests that before it calls FechaEImporte and Saldo.
    QString SucOrigen() const { return Lit(Texto(aplicados, "SUCURSAL_ORIGEN")); }
    QString NumOrigen() const { return Lit(Texto(aplicados, "NUMERO_ORIGEN")); }
    QString LetOrigen() const { return Lit(Texto(aplicados, "LETRA_ORIGEN")); }

    // Puts the settled voucher's date in COLUMNA1 and its amount in COLUMNA9. The voucher header
    // is tried first, then the entry lines. When the vouchers guide, the entry lines give FECHA
    // and IMPORTE; when the lines guide, they give CABIMPORTE and prefer FECHASUBDIARIO as the
    // date.
    void FechaEImporte()
    {
        std::shared_ptr<ado::Recordset> rs;
        bool compras = false;
        const QString clave = QStringLiteral(" WHERE TC = '") + TipoOrigen() + QStringLiteral("' AND IDCOMPROBANTE = '") +
                              SucOrigen() + NumOrigen() + LetOrigen() + QStringLiteral("' ") + CondicionCuenta();
        // The type's system is looked up only when the vouchers guide. Otherwise compras stays
        // false and the header is sought in V_MV_CPTE.
        if (aplicadosGuian) {
            P([&] {
                compras = Igual(F().ValorCampo(db().DatosTabla(QStringLiteral("V_TA_CPTE"), Texto(aplicados, "TCO_ORIGEN"),
                                                               QStringLiteral("SISTEMA"), QStringLiteral("Codigo"), 8,
                                                               QString(), true, false))
                                    .trimmed(),
                                QStringLiteral("COMPRAS"));
            });
        }
        P([&] {
            rs = Directo((compras ? QStringLiteral("SELECT FECHA,IMPORTE FROM C_MV_CPTE")
                                  : QStringLiteral("SELECT FECHA,IMPORTE FROM V_MV_CPTE")) +
                         clave);
        });
        // A rejected query is passed over by P and leaves rs null. That counts as not found, so
        // the entry lines are tried next.
        const bool enCabecera = rs && !rs->EOF_();
        if (enCabecera || aplicadosGuian) {
            if (!enCabecera) {
                P([&] {
                    rs = Directo(QStringLiteral("SELECT FECHA,IMPORTE FROM MV_ASIENTOS WHERE TC = '") + TipoOrigen() +
                                 QStringLiteral("' AND SUCURSAL + NUMERO + LETRA = '") + SucOrigen() + NumOrigen() +
                                 LetOrigen() + QStringLiteral("' ") + CondicionCuenta());
                });
            }
            P([&] {
                // Checked before the first Pone, so a voucher found nowhere raises 3021 with both
                // columns still unset.
                ExigeFila(rs);
                Pone("COLUMNA1", Texto(*rs, "FECHA"));
                Pone("COLUMNA9", ModGlobal::FmtMoneda(Texto(*rs, "IMPORTE"), -1, false));
            });
            return;
        }
        P([&] {
            rs = Directo(QStringLiteral("SELECT FECHA,CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = '") +
                         TipoOrigen() + QStringLiteral("' AND SUCURSAL = '") + SucOrigen() +
                         QStringLiteral("' AND NUMERO = '") + NumOrigen() + QStringLiteral("' AND LETRA = '") + LetOrigen() +
                         QStringLiteral("' ") + CondicionCuenta());
        });
        P([&] {
            ExigeFila(rs);
            const QVariant subdiario = rs->Value(QStringLiteral("FECHASUBDIARIO"));
            // FECHASUBDIARIO is used when it has a value; FECHA stands in when it is null.
            Pone("COLUMNA1", subdiario.isNull() ? Texto(*rs, "FECHA") : F().ValorCampo(subdiario));
            Pone("COLUMNA9", ModGlobal::FmtMoneda(Texto(*rs, "CABIMPORTE"), -1, false));
        });
    }

    // Has no P of its own: the caller's step covers it, so a rejected query leaves COLUMNA11
    // unset, while a query that finds no row puts 0 there.
    void Saldo()
    {
        auto rs = Directo(QStringLiteral("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = '") + TipoOrigen() +
                          QStringLiteral("' AND SUCURSAL_ORIGEN = '") + SucOrigen() +
                          QStringLiteral("' AND NUMERO_ORIGEN = '") + NumOrigen() +
                          QStringLiteral("' AND LETRA_ORIGEN = '") + LetOrigen() + QStringLiteral("' ") + CondicionCuenta());
        Pone("COLUMNA11", rs && !rs->EOF_() ? ModGlobal::FmtMoneda(Texto(*rs, "SALDO"), -1, false) : QStringLiteral("0"));
    }

    // ---- The means of payment of the current body row --------------------

    void AsignaMedioDePago()
    {
        // The first test that matches decides the line's kind, so the order of the tests is part
        // of the rule. Retention and discount lines add to their totals and return with the
        // payment columns unset; they still use up the row, as the body loop then moves to the
        // next line. Only a line of no kind is passed over here, and the next one is tried for the
        // same row.
        for (;;) {
            QString cuenta = Texto(asientos, "Cuenta");
            // Marks a line that posts to the account the receipt was made for, and so is the other
            // side of the entry instead of a means of payment. That holds when the current applied
            // voucher has the same account, or when the account counts as cash. The mark bars the
            // cash, DB, card and DC tests below, but not the cheque and bank ones.
            bool esContrapartida = false;
            if (!CuentaFiltro.isEmpty() && Igual(cuenta, CuentaFiltro) && !aplicados.EOF_() &&
                Igual(cuenta, Texto(aplicados, "CUENTA"))) {
                esContrapartida = true;
            } else {
                QString d;
                esContrapartida = ast::CuentaMedioPagoEfectivo(QString(), d, cuenta) && Igual(CuentaFiltro, cuenta);
            }
            // When the receipt was made for the discount account itself, its lines must not be
            // counted as discounts. The clearing lasts for the rest of the run, since ctaDescuento
            // is read once in Flujo.
            if (!esContrapartida && Igual(CuentaFiltro, ctaDescuento))
                ctaDescuento.clear();
            // The first non-blank Detalle met becomes the concept, whatever the kind of its line;
            // later ones are not looked at.
            if (t.sConcepto.trimmed().isEmpty())
                t.sConcepto = Texto(asientos, "Detalle").trimmed();

            // A line without an account is no retention nor discount: it
            // would otherwise match the empty answer of the tests.
            const bool conCuenta = !cuenta.isEmpty();
            auto monto = [&] { return F().TextoAMoneda(Texto(asientos, "Importe")); };
            // The retention tests answer the account itself or an empty text, hence the comparison
            // with cuenta. For this kind the setting CTA_RET_OTRA_ plus the account chooses the
            // total: SU sends the amount to totRetSUSS, anything else to totRetIVA2, which the
            // formulas print added to totRetIVA.
            if (conCuenta && Igual(EsCuentaRetencionOtra(cuenta), cuenta)) {
                if (Igual(ModGlobal::Cfg(QStringLiteral("CTA_RET_OTRA_") + cuenta), QStringLiteral("SU")))
                    t.totRetSUSS += monto();
                else
                    t.totRetIVA2 += monto();
                return;
            }
            if (conCuenta && Igual(EsCuentaRetencionIVA(cuenta), cuenta)) {
                t.totRetIVA += monto();
                return;
            }
            if (conCuenta && Igual(EsCuentaRetencionIBrutos(cuenta), cuenta)) {
                t.totRetIB += monto();
                return;
            }
            if (conCuenta && Igual(EsCuentaRetencionGanancias(cuenta), cuenta)) {
                t.totRetGan += monto();
                return;
            }
            if (conCuenta && Igual(cuenta, ctaDescuento)) {
                t.totDescuentos += monto();
                return;
            }
            QString descripcion;
            // Mind the argument order in these tests: the cash, cheque and card ones take the
            // description before the account, the bank, DB and DC ones after it. Both are QString,
            // so the compiler does not notice a swap.
            if (ast::CuentaMedioPagoEfectivo(QString(), descripcion, cuenta) && !esContrapartida) {
                ComoEfectivo(descripcion);
                return;
            }
            // The guard against the counterpart applies to the DB test alone, because && binds
            // tighter than ||. A cheque or bank account is accepted even when it is the receipt's
            // own account.
            if (ModGlobal::CuentaMedioPagoCheque(QString(), descripcion, cuenta) ||
                ast::CuentaMedioPagoBanco(QString(), cuenta, descripcion) ||
                (ModGlobal::CuentaMedioPagoDB(QString(), cuenta, descripcion) && !esContrapartida)) {
                Cheque(descripcion);
                return;
            }
            if (ModGlobal::CuentaMedioPagoTarjeta(QString(), descripcion, cuenta) && !esContrapartida) {
                Tarjeta(descripcion);
                return;
            }
            if (ast::CuentaMedioPagoDC(QString(), cuenta, descripcion) && !esContrapartida) {
                ComoEfectivo(descripcion);
                return;
            }
            // A line of no kind takes no row: the next line fills this one.
            asientos.MoveNext();
            // When the lines run out here the row is still saved, with its voucher half if it has
            // one.
            if (asientos.EOF_())
                return;
        }
    }

    // A null amount raises error 94 instead of counting as zero, and the callers ask for it before
    // they change the row or the total.
    static QVariant ImporteGuardado(const ado::Recordset &rs)
    {
        const QVariant v = rs.Value(QStringLiteral("Importe"));
        if (v.isNull())
            throw vb::Error(94, QStringLiteral("Uso no v\u00e1lido de Null"));
        return v;
    }
    static QString DosDecimales(const QVariant &importe) { return vb::Format(importe, QStringLiteral("########0.00")); }

    // Cash and "DC" lines. Every value is worked out before the row or the
    // total changes, so a failing line repeated by the operator is never
    // counted twice.
    void ComoEfectivo(const QString &descripcion)
    {
        const QVariant importe = ImporteGuardado(asientos);
        const QString dh = Texto(asientos, "Debe-Haber");
        // In a CB or CBFP receipt a line on side H counts against the payment total, and in a
        // payment order a line on side D does: 100 on side H of a CB is shown and added as -100.
        // CBCT is in neither list, so its lines keep their stored sign.
        const bool niega = (EsUno(Tc, {"CB", "CBFP"}) && Igual(dh, QStringLiteral("H"))) ||
                           (EsUno(Tc, {"PG", "OPG", "PGFP"}) && Igual(dh, QStringLiteral("D")));
        const vb::Currency guardado = F().TextoAMoneda(F().ValorCampo(importe));
        const vb::Currency firmado = niega ? -guardado : guardado;
        const QString moneda = Texto(asientos, "Moneda");
        const QVariant cotizacion = asientos.Value(QStringLiteral("Cotizacion"));
        QString cantidad, cambio;
        // Currency is held in ten-thousandths, so raw 10000 is the number 1. Code 1 is therefore
        // local and 2 or higher foreign.
        const bool extranjera = F().TextoAMoneda(moneda) > vb::Currency::FromRaw(10000);
        if (extranjera) {
            // The foreign quantity is the amount divided by the rate: 5000 at 1000 gives 5. A null
            // rate leaves the quantity empty, and a zero rate raises error 11 before the row is
            // touched.
            if (!cotizacion.isNull()) {
                if (cotizacion.toDouble() == 0)
                    throw vb::Error(11, QStringLiteral("Divisi\u00f3n por cero"));
                cantidad = F().ValorCampo(QVariant(importe.toDouble() / cotizacion.toDouble()));
            }
            cambio = QStringLiteral("Cotiz: ") + F().ValorCampo(cotizacion) + QStringLiteral(" Cant: ") + cantidad;
        } else {
            cantidad = F().ValorCampo(importe);
        }

        Pone("COLUMNA4", descripcion);
        // COLUMNA8 and the total take the signed amount, while the quantity in COLUMNA13 comes
        // from the amount as stored.
        Pone("COLUMNA8", DosDecimales(firmado.toDouble()));
        t.totMediosPago += firmado;
        Pone("COLUMNA10", moneda);
        Pone("COLUMNA12", F().ValorCampo(cotizacion));
        Pone("COLUMNA13", cantidad);
        if (extranjera)
            Pone("COLUMNA6", cambio);
    }

    void Cheque(const QString &descripcion)
    {
        const bool propio = asientos.Value(QStringLiteral("ChPropio")).toBool();
        const QString numero = Texto(asientos, "NROCOMPROBANTEBANCARIO").toUpper();
        const QString observacion = Texto(asientos, "tj_observaciones").trimmed();
        const QString banco = Texto(asientos, "IdBanco");
        const QString nombreBanco =
            F().ValorCampo(db().DatosTabla(QStringLiteral("V_TA_BANCOS"), banco, QStringLiteral("DESCRIPCION"),
                                           QStringLiteral("IDBANCO"), 8, QString(), true, false));
        // The bank lookup and this null check come before the first Pone, so if either fails the
        // payment columns are still unset and the total is unchanged.
        const QVariant importe = ImporteGuardado(asientos);

        Pone("COLUMNA4", descripcion + (propio ? QStringLiteral("(Propio)") : QString()));
        // The bracketed text is added only when the setting IncluirCuitLibrador is SI and the line
        // has a non-blank tj_observaciones; otherwise the number stands alone.
        Pone("COLUMNA5", bIncluirCuitLibrador && !observacion.isEmpty()
                             ? numero + QStringLiteral(" (") +
                                   F().QuitaCaracteres(observacion, QStringLiteral("-"), QStringLiteral("/")) +
                                   QStringLiteral(")")
                             : numero);
        Pone("COLUMNA6", banco + QStringLiteral("-") + nombreBanco);
        Pone("COLUMNA7", Texto(asientos, "vencimiento"));
        ImporteSinSigno(importe);
    }

    void Tarjeta(const QString &descripcion)
    {
        const QVariant socio = asientos.Value(QStringLiteral("TJ_NroSocio"));
        const QVariant importe = ImporteGuardado(asientos);
        Pone("COLUMNA4", descripcion + QStringLiteral("(Propio)"));
        Pone("COLUMNA5", Texto(asientos, "TJ_NroCupon").toUpper());
        // Without a member number the column is set to null, so no bare "Socio: " label is
        // printed.
        Pone("COLUMNA6", socio.isNull() ? QVariant() : QVariant(QStringLiteral("Socio: ") + F().ValorCampo(socio)));
        Pone("COLUMNA7", QStringLiteral(" N\u00ba Cuotas ") + Texto(asientos, "TJ_cuotas"));
        ImporteSinSigno(importe);
    }

    // Cheques and cards print and add their amount as stored, in the local
    // currency, whatever the side of the line.
    void ImporteSinSigno(const QVariant &importe)
    {
        // Cheque and Tarjeta call this last, so a failure in their own columns comes before the
        // total changes.
        Pone("COLUMNA8", DosDecimales(importe));
        t.totMediosPago += F().TextoAMoneda(F().ValorCampo(importe));
        Pone("COLUMNA10", kMonedaLocal);
    }

    // ---- After the body rows ---------------------------------------------

    void OtrosAplicados()
    {
        // Holds the end of a statement: its first quote closes the IDCOMPROBANTE_PRINT value
        // opened in the query below. The voucher types that may be listed depend on the side of
        // the receipt, and retention vouchers return without adding rows.
        QString tipos;
        if (EsCobranza())
            tipos = QStringLiteral("' AND (TC = 'NC' OR TC = 'CB' OR TC = 'CBCT' OR TC = 'CBFP') ");
        else if (EsUno(Tc, {"PG", "OPG", "PGFP"}))
            tipos = QStringLiteral("' AND (TC = 'NCC' OR TC = 'NCCP' OR TC = 'ND' OR TC = 'FC'  OR TC = 'PG' OR TC = "
                                   "'OPG' OR TC = 'CJA' OR TC = 'CC' OR TC = 'RC') ");
        else
            return;
        ado::Recordset otros;
        P([&] {
            // The last condition leaves out the receipt itself, which would otherwise appear among
            // the vouchers applied with it.
            db().AbrirRecordset(QStringLiteral("SELECT * FROM MV_APLICACION WHERE TC_PRINT = '") + TipoSql() +
                                    QStringLiteral("' AND IDCOMPROBANTE_PRINT = '") + Lit(Cpte()) + tipos +
                                    CondicionCuenta() + QStringLiteral(" AND (TC + IDCOMPROBANTE <> '") + Lit(Tc) +
                                    Lit(Cpte()) + QStringLiteral("')") + QStringLiteral(" ORDER BY IDCOMPROBANTE_PRINT"),
                                otros);
        });
        while (otros.State() != 0 && !otros.EOF_()) {
            P([&] { NuevaFila(); });
            P([&] { Pone("COLUMNA4", Texto(otros, "TC")); });
            P([&] { Pone("COLUMNA6", Texto(otros, "TC") + QStringLiteral(" ") + Texto(otros, "IDCOMPROBANTE")); });
            P([&] { Pone("COLUMNA8", ModGlobal::FmtMoneda(Texto(otros, "IMPORTE"), -1, false)); });
            // These amounts count as means of payment, so they raise the total printed in words as
            // well as the closing TOTAL or Anticipo figure.
            P([&] { t.totMediosPago += F().TextoAMoneda(Texto(otros, "IMPORTE")); });
            P([&] { Pone("COLUMNA10", kMonedaLocal); });
            P([&] { GuardaFila(); });
            P([&] { otros.MoveNext(); });
        }
        db().CierraRecordset(otros);
    }

    // The receipt's own rows of this station: another station staging the
    // same receipt at the same time neither fills nor copies these.
    QString FilasPropias() const
    {
        return QStringLiteral(" WHERE TC = '") + Lit(Tc) + QStringLiteral("' AND IDCOMPROBANTE = '") + Lit(Cpte()) +
               QStringLiteral("' AND USUARIO = '") + Lit(ModGlobal::gSeccionIni) + QStringLiteral("'");
    }

    void Relleno()
    {
        if (ItemsPorPagina == -1)
            return;
        long filas = 0;
        P([&] {
            auto rs = Directo(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE") + FilasPropias());
            filas = rs && !rs->EOF_() ? rs->Value(0).toLongLong() : 0;
        });
        // A count of zero, which is also what a rejected count leaves, gets no filler. Nor does a
        // receipt that already fills the page: 12 rows with 10 per page are not padded to 20.
        if (filas <= 0 || filas >= ItemsPorPagina)
            return;
        // With 7 rows and 10 per page this runs for 7, 8 and 9 and adds three rows. They carry
        // Tipo 1 like the body rows, so Copias takes them along.
        for (long i = filas; i < ItemsPorPagina; ++i) {
            P([&] {
                Directo(QStringLiteral(" INSERT INTO AUX_MV_CPTE (TC,IDCOMPROBANTE,IDCOMPLEMENTO, USUARIO,COLUMNA4,TIPO) "
                                       "VALUES ('") +
                        Lit(Tc) + QStringLiteral("','") + Lit(Cpte()) + QStringLiteral("',0,'") +
                        Lit(ModGlobal::gSeccionIni) + QStringLiteral("','  ','1')"));
            });
        }
    }

    // Copy n of the first copy's rows, the copy number in Tipo. The columns
    // are named, so the copy does not depend on the table's column order.
    void Copias()
    {
        // CopiasPorPagina includes the first copy: 3 runs this for 2 and 3, and 1 or less adds
        // nothing. The condition Tipo = '1' keeps a later pass from copying the rows of an earlier
        // one; without it the third copy would hold the second as well. Ordering by ID inserts the
        // rows in the order they were staged.
        for (int n = 2; n <= CopiasPorPagina; ++n) {
            P([&] {
                Directo(QStringLiteral(" INSERT INTO AUX_MV_CPTE (TC, USUARIO, Tipo, Seccion, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                       "COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, "
                                       "Encabezado, PieDePagina, COLUMNA9, COLUMNA10, COLUMNA11, COLUMNA12, COLUMNA13)"
                                       " SELECT TC, USUARIO, '") +
                        QString::number(n) +
                        QStringLiteral("', Seccion, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, COLUMNA2, COLUMNA3, "
                                       " COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, "
                                       " COLUMNA8, Encabezado, PieDePagina, COLUMNA9, "
                                       " COLUMNA10, COLUMNA11, COLUMNA12, COLUMNA13 FROM AUX_MV_CPTE") +
                        FilasPropias() + QStringLiteral(" AND Tipo = '1' ORDER BY ID"));
            });
        }
    }

    void TotalesDelEncabezado()
    {
        const vb::Currency cero;
        const QString cabecera = QStringLiteral("SELECT * From V_MV_CPTE ") + QStringLiteral(" WHERE TC = '") + TipoSql() +
                                 QStringLiteral("' AND IDCOMPROBANTE = '") + Lit(Cpte()) + QStringLiteral("'");
        ado::Recordset rs;
        // Reads whatever row rs is on when it is called, so it may be used only after the open and
        // the end test below.
        auto moneda = [&](const char *campo) { return F().TextoAMoneda(Texto(rs, campo)); };
        // The header supplies these totals only when the receipt has no entry lines. If it has
        // some, what their classification found stands, even when that is zero.
        if (t.totRetGan + t.totRetIVA + t.totRetIB + t.totDescuentos == cero && nAsientos == 0) {
            P([&] { db().AbrirRecordset(cabecera, rs); });
            if (rs.State() != 0 && !rs.EOF_()) {
                // One step per field, so a field that is passed over keeps its former total and
                // the others are still read.
                P([&] { t.totRetGan = moneda("RetGan_Importe"); });
                P([&] { t.totRetIVA = moneda("RetIVA_importe"); });
                P([&] { t.totRetIB = moneda("RETIBR_Importe"); });
                P([&] { t.totDescuentos = moneda("ImpDescuento1"); });
                P([&] { t.totRetSUSS = moneda("retsuss_importe"); });
            }
            db().CierraRecordset(rs);
        }
        // Asked separately because it does not depend on the entry lines: a receipt whose lines
        // gave no such amount still takes it from the header.
        if (t.totRetSUSS == cero) {
            P([&] { db().AbrirRecordset(cabecera, rs); });
            if (rs.State() != 0 && !rs.EOF_())
                P([&] { t.totRetSUSS = moneda("retsuss_importe"); });
            db().CierraRecordset(rs);
        }
    }

    const QString Tc, Sucursal, Numero, Letra, CuentaFiltro;
    QStringList &Formulas;
    const int CopiasPorPagina, ItemsPorPagina;

    ado::Recordset rsAux, aplicados, asientos;
    long nAplicados = 0, nAsientos = 0;
    bool aplicadosGuian = true;
    bool bIncluirCuitLibrador = false;
    QString ctaDescuento;
    TotalesRecibo t;
};

// Runs a query on each call and keeps no result, so classifying one entry line can cost four of
// them. An empty account is answered without asking the database. Errors are not caught here; in
// the body loop they reach the P around AsignaMedioDePago.
QString EsCuentaRetencion(const QString &Cuenta, const char *medio)
{
    if (Cuenta.isEmpty())
        return QString();
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("select * from ma_cuentas where codigo = '") + Lit(Cuenta) +
                                    QStringLiteral("' and MedioDePago = '") + QLatin1String(medio) + QStringLiteral("'"),
                                rs);
    const bool hay = rs.State() != 0 && !rs.EOF_();
    gBaseDatos().CierraRecordset(rs);
    return hay ? Cuenta : QString();
}

} // namespace

QString EsCuentaRetencionIVA(const QString &Cuenta) { return EsCuentaRetencion(Cuenta, "RI"); }
QString EsCuentaRetencionGanancias(const QString &Cuenta) { return EsCuentaRetencion(Cuenta, "RG"); }
QString EsCuentaRetencionIBrutos(const QString &Cuenta) { return EsCuentaRetencion(Cuenta, "RB"); }
QString EsCuentaRetencionOtra(const QString &Cuenta) { return EsCuentaRetencion(Cuenta, "RO"); }

void GeneraAuxiliarRecibo_PagoCobranza(const QString &Tc, const QString &Sucursal, const QString &Numero,
                                       const QString &Letra, const QString &CuentaFiltro, QStringList &Formulas,
                                       int CopiasPorPagina, int ItemsPorPagina)
{
    // The object lives for this statement only, so neither totals nor open recordsets carry over
    // from one receipt to the next.
    Corrida(Tc, Sucursal, Numero, Letra, CuentaFiltro, Formulas, CopiasPorPagina, ItemsPorPagina).Corre();
}

} // namespace IMP_Recibos
