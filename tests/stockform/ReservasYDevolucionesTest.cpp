// What a save reserves and what other vouchers point at, saved from the
// toolbar and called up again: automatic lots with receipts that carry
// their own lot, a modification whose batch meets a number another station
// took, and a voucher whose consumption of inputs has returns.
#include "GrabacionFixture.h"

#include "stock/Stock.h"
#include "stock/Stock_Texto.h"
#include "stockform/DevolucionesConsumo.h"
#include "vb/Vb.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

class ReservasTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'AsignacionAutomaticaDeLoteING', 'SI');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 4);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('ACEITE', 'ACEITE', 'UN', 10, 0, 1, 0), ('BANCO', 'BANCO', 'UN', 300, 0, 0, 0);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('BANCO', 'TORN', NULL, 4), ('BANCO', 'TUERCA', NULL, 1.5);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, Cantidad, IdDeposito) VALUES
    ('AJP', '000100000001X', 'TORN', 'UN', 30, '   1'), ('AJP', '000100000001X', 'TUERCA', 'UN', 10, '   1');
)");
    }
    void SetUp() override
    {
        GrabacionTest::SetUp();
        ModGlobal::gAsignaLoteIng = true;
    }
    void TearDown() override
    {
        ModGlobal::gAsignaLoteIng = false;
        GrabacionTest::TearDown();
    }

    // The voucher on the window, its type item ending in its code as the
    // window's list writes it.
    void Cpte(const char *tc, const char *numero, const std::vector<Linea> &lineas)
    {
        Comprobante(L(tc), L(numero), lineas);
        f->CmbLista->setItemText(0, f->CmbLista->itemText(0) + L(" ") + L(tc).rightJustified(4));
    }

    // A lot line of a receipt; an empty lot leaves it to the automatic number.
    static Linea Aceite(const char *cantidad, const char *lote)
    {
        Linea l = Art("ACEITE", cantidad);
        l[22] = L("-1");
        l[23] = *lote ? L("|%1|").arg(L(lote)) : QString();
        l[24] = *lote ? L("||") : QString();
        return l;
    }

    // The toolbar's save, confirmed; the next box (the load report of a
    // saved voucher) answered `luego`.
    void Guarda(int luego = ui::vbNo)
    {
        ops->answerMsg(ui::vbYes).answerMsg(luego);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
    }
    // The number typed into the header and the letter confirmed with Enter.
    void Llama(const char *tc, const char *numero)
    {
        Cpte(tc, numero, {});
        f->gPermiteModificar = true;
        QLineEdit *letra = f->Campo(L("LETRA"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, L("\r"));
        QApplication::sendEvent(letra, &enter);
    }

    QStringList Movimientos(const char *donde = "1 = 1")
    {
        return Filas(L("SELECT ID, TC, IdComprobante, IdArticulo, IdDeposito, NroLote, NroSerie, IdUnidad, Cantidad, "
                       "CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen, Id_Origen, Anulado FROM V_MV_STOCK "
                       "WHERE %1 ORDER BY ID")
                         .arg(L(donde)));
    }
    QStringList Lotes()
    {
        return Filas(L("SELECT LTRIM(NroLote), CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'ACEITE' "
                       "ORDER BY LTRIM(NroLote)"));
    }
    QStringList Reservas()
    {
        return Filas(L("SELECT NUMERO FROM V_MV_CTROL_CPTE WHERE TC = 'LOTE' ORDER BY NUMERO"));
    }
    double Saldo(const char *articulo) { return Stock::ControlStock(L("1"), L(articulo), L("UN")); }
    // Two benches saved (8 screws and 3 nuts consumed) with automatic lots
    // off, so that a return is a receipt of articles without lots; the
    // consumption part's number.
    QString DosBancos()
    {
        Ejecuta(L("UPDATE TA_CONFIGURACION SET Valor = 'NO' WHERE Clave = 'AsignacionAutomaticaDeLoteING'"));
        ModGlobal::gAsignaLoteIng = false;
        Cpte("VS", "00000002", {Art("BANCO", "2")});
        f->lEsAlta = true;
        Guarda();
        EXPECT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        return Uno(L("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'PE'"));
    }
};

// Receipts in a row while automatic lots are on: one that carries its own
// lot reserves no number, so the next receipt's automatic lot is free; a
// reservation a receipt left before is passed over; and a receipt called up
// and saved unchanged writes the same rows and reserves nothing.
TEST_F(ReservasTest, ReceiptsWithTheirOwnLotNeverBlockTheAutomaticLots)
{
    struct Paso {
        const char *nombre, *numero, *cantidad, *lote;
        const char *loteGrabado;  // the lot the stored row carries
        QStringList reservas;     // the lot reservations after the save
    };
    const Paso pasos[] = {
        {"its own lot", "00000002", "4", "L9", "L9", {}},
        {"the automatic lot", "00000003", "3", "", "1", {L("00000001")}},
        {"its own lot again", "00000004", "2", "L9", "L9", {L("00000001")}},
        {"the next automatic lot", "00000005", "5", "", "2", {L("00000001"), L("00000002")}},
    };
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.nombre);
        Cpte("AJP", p.numero, {Aceite(p.cantidad, p.lote)});
        f->lEsAlta = true;
        Guarda();
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(Filas(L("SELECT LTRIM(NroLote), Cantidad FROM V_MV_STOCK WHERE TC = 'AJP' AND IdComprobante = '0001%1X'")
                            .arg(L(p.numero))),
                  QStringList{L("%1|%2").arg(L(p.loteGrabado), L(p.cantidad))});
        EXPECT_EQ(Reservas(), p.reservas);
        ops->clear();
    }
    EXPECT_EQ(Lotes(), (QStringList{L("1|3"), L("2|5"), L("L9|6")}));

    // A reservation that no row took (left by an earlier version) is passed.
    Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('LOTE', '0000', '00000007', 'L')"));
    Cpte("AJP", "00000006", {Aceite("1", "")});
    f->lEsAlta = true;
    Guarda();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Lotes(), (QStringList{L("1|3"), L("2|5"), L("8|1"), L("L9|6")}));

    // Called up and saved unchanged: the same rows, no reservation more.
    const QStringList filas = Movimientos(), reservas = Reservas(), lotes = Lotes();
    ops->clear();
    Llama("AJP", "00000002");
    ASSERT_TRUE(f->lEsModificacion);
    Guarda();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    QStringList sinId, antesSinId;
    for (const QString &fila : Movimientos())
        sinId << fila.section(L("|"), 1);
    for (const QString &fila : filas)
        antesSinId << fila.section(L("|"), 1);
    sinId.sort();
    antesSinId.sort();
    EXPECT_EQ(sinId, antesSinId);
    EXPECT_EQ(Reservas(), reservas);
    EXPECT_EQ(Lotes(), lotes);
    EXPECT_DOUBLE_EQ(Saldo("ACEITE"), 4 + 3 + 2 + 5 + 1);
}

// A receipt modified so that it takes a new automatic lot, while another
// station's receipt takes that very lot between the reading and the batch.
// The modification keeps its number: saved with the next free lot when the
// clash passes, or left as it was when it does not; never a second voucher.
// A receipt line of several lots of its own without a quantity per lot has
// nothing to post beside an automatic lot: each lot would take the whole
// line, and the automatic one once more. The posting refuses it, naming the
// line; nothing is written. With a quantity per lot it posts each lot's own.
TEST_F(ReservasTest, AReceiptLineOfSeveralOwnLotsUnderAutomaticLotsPostsOnlyWithAQuantityPerLot)
{
    Linea l = Aceite("10", "L1");
    l[23] = L("|L1|L2|");
    l[24] = L("|||");
    Cpte("AJP", "00000002", {Art("TORN", "1"), l});
    f->lEsAlta = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    QString clave = L("GRABAR");
    f->Toolvex1_Event9(clave);
    EXPECT_TRUE(f->lHayError);
    ASSERT_EQ(ops->prompts().size(), 2) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_TRUE(ops->prompts()[1].contains(L("ACEITE de la línea 2"))) << ops->prompts()[1].toStdString();
    EXPECT_TRUE(Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'AJP' AND IdComprobante = '000100000002X'")).isEmpty());
    EXPECT_TRUE(Reservas().isEmpty());

    // Each lot with its own quantity: each posts its own, and the automatic
    // lot is neither taken nor reserved.
    ops->clear();
    l[24] = L("|4|6|");
    Cpte("AJP", "00000002", {Art("TORN", "1"), l});
    f->lEsAlta = true;
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
    f->Toolvex1_Event9(clave);
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Filas(L("SELECT IdArticulo, NroLote, NroSerie, Cantidad FROM V_MV_STOCK WHERE TC = 'AJP' AND "
                      "IdComprobante = '000100000002X' ORDER BY Secuencia")),
              (QStringList{L("TORN|") + QString(24, QLatin1Char(' ')) + L("1|<null>|1"), L("ACEITE|L1|<null>|4"),
                           L("ACEITE|L2|<null>|6")}));
    EXPECT_EQ(Reservas(), QStringList{L("00000001")});
}

TEST_F(ReservasTest, AModificationThatMeetsAClashKeepsItsNumberAndOneSetOfRows)
{
    struct Caso {
        const char *nombre;
        int choques;           // how many batches meet another station's receipt
        bool guardado;
        const char *lote;      // the lot of the voucher's row afterwards
        double cantidad;       // and its quantity
    };
    const Caso casos[] = {
        {"the clash passes", 1, true, "3", 6},
        {"the clash stays", 99, false, "1", 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC <> 'AJP' OR IdComprobante <> '000100000001X'; "
                  "DELETE FROM V_MV_CTROL_CPTE; DELETE FROM V_MV_CPTEACCIONES"));
        ops->clear();
        Cpte("AJP", "00000002", {Aceite("3", "")});
        f->lEsAlta = true;
        f->lEsModificacion = false;
        Guarda();
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        ASSERT_EQ(Reservas(), QStringList{L("00000001")});

        ops->clear();
        Llama("AJP", "00000002");
        ASSERT_TRUE(f->lEsModificacion);
        // The line changed: another quantity, and its lot left to a new number.
        f->MSFlexGrid2->SetTextMatrix(1, 8, L("6"));
        f->MSFlexGrid2->SetTextMatrix(1, 76, L("6"));
        f->MSFlexGrid2->SetTextMatrix(1, 23, QString());
        f->MSFlexGrid2->SetTextMatrix(1, 24, QString());
        int choques = c.choques, otra = 8;
        dbtext::gTrace = [&](const QString &sql) {
            trazas << sql;
            static const QRegularExpression reserva(L("VALUES \\('LOTE','0000','(\\d{8})','L'\\)"));
            const QRegularExpressionMatch m = reserva.match(sql);
            if (!sql.startsWith(L("BEGIN TRANSACTION ")) || !m.hasMatch() || choques-- <= 0)
                return;
            // Another station's receipt, committed with that lot first. The
            // save holds the write lock from its reading to its commit, which
            // on the embedded engine keeps every other station out; on the
            // server a lot number's reservation is no balance row the save
            // locks, so another station can take it meanwhile. The test lets
            // it in: the save's transaction, which has written nothing yet,
            // ends, the receipt is committed, and the transaction begins again.
            const QString numero = m.captured(1);
            ++otra;
            gBaseDatos().gCnn().Execute(L("COMMIT TRANSACTION"));
            gBaseDatos().gCnn().Execute(
                L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('LOTE', '0000', '%1', 'L'); "
                  "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, IdUnidad, Cantidad, NroLote) "
                  "VALUES ('IR', '0001%2X', 'ACEITE', '   1', 'UN', 1, '%3')")
                    .arg(numero)
                    .arg(otra, 8, 10, QLatin1Char('0'))
                    .arg(QString::number(numero.toInt()).rightJustified(25)));
            gBaseDatos().gCnn().Execute(L("BEGIN TRANSACTION"));
        };
        Guarda(c.guardado ? ui::vbNo : ui::vbOK);  // the load report, or the duplicate number's notice

        // One voucher under its own number, with its old rows or its new ones.
        EXPECT_EQ(Filas(L("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'AJP' ORDER BY 1")),
                  (QStringList{L("000100000001X"), L("000100000002X")}));
        EXPECT_EQ(Filas(L("SELECT LTRIM(NroLote), Cantidad FROM V_MV_STOCK WHERE TC = 'AJP' AND "
                          "IdComprobante = '000100000002X'")),
                  QStringList{L("%1|%2").arg(L(c.lote)).arg(c.cantidad)});
        // Never told of another number; a voucher not saved stays on the window.
        for (const QString &aviso : ops->prompts())
            EXPECT_FALSE(aviso.startsWith(L("El numero asignado es"))) << aviso.toStdString();
        if (!c.guardado) {
            EXPECT_EQ(f->Campo(L("NUMERO"))->text(), L("00000002"));
        }
        const double otras = otra - 8;  // one unit per receipt of the other station
        EXPECT_DOUBLE_EQ(Saldo("ACEITE"), c.cantidad + otras);
        if (!c.guardado) {
            EXPECT_TRUE(ops->prompts().contains(L("Comprobante duplicado, verifique la numeracion y vuelva a grabar!!!")));
        }
        dbtext::gTrace = [this](const QString &sql) { trazas << sql; };
    }
}

// A voucher whose consumption of inputs has a return saved against it: the
// return names the consumption rows, so the voucher is not saved again
// (its consumption would be written anew and could be returned once more);
// once the return is annulled it is.
TEST_F(ReservasTest, AVoucherWhoseConsumptionWasReturnedIsNotRewritten)
{
    const QString parte = DosBancos();
    ASSERT_EQ(parte.size(), 13);
    EXPECT_DOUBLE_EQ(Saldo("TORN"), 30 - 8);

    // The consumption part called up for a return: 3 screws come back.
    ops->clear();
    Llama("DVPE", vb::Mid(parte, 5, 8).toLatin1().constData());
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    // The part's header names the voucher it came from, which a return
    // does not take as its origin.
    Texto("TC_Origen", QString());
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 0), L("TORN"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("8"));
    f->MSFlexGrid2->SetTextMatrix(1, 8, L("3"));
    f->MSFlexGrid2->SetTextMatrix(1, 76, L("3"));
    f->MSFlexGrid2->SetTextMatrix(2, 8, L("0"));
    f->MSFlexGrid2->SetTextMatrix(2, 76, L("0"));
    Guarda();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Filas(L("SELECT D.Cantidad, P.IdArticulo, P.Cantidad FROM V_MV_STOCK D JOIN V_MV_STOCK P ON "
                      "P.ID = D.Id_Origen WHERE D.TC = 'DVPE'")),
              QStringList{L("3|TORN|-8")});
    EXPECT_DOUBLE_EQ(Saldo("TORN"), 30 - 8 + 3);
    EXPECT_TRUE(devoluciones::ConsumoTieneDevoluciones(L("VS"), L("000100000002X")));

    // The bench voucher called up, changed to 3 benches: refused, with the
    // reason, and nothing stored changes.
    const QStringList antes = Movimientos();
    ops->clear();
    Llama("VS", "00000002");
    ASSERT_TRUE(f->lEsModificacion);
    f->MSFlexGrid2->SetTextMatrix(1, 8, L("3"));
    f->MSFlexGrid2->SetTextMatrix(1, 76, L("3"));
    Guarda(ui::vbOK);  // the refusal
    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(ops->prompts().contains(devoluciones::AvisoConsumoDevuelto())) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Movimientos(), antes);
    EXPECT_DOUBLE_EQ(Saldo("TORN"), 30 - 8 + 3);
    EXPECT_DOUBLE_EQ(Saldo("TUERCA"), 10 - 3);

    // Annulled instead: refused the same way, nothing flagged, the returned
    // screws still in stock.
    ops->clear();
    Llama("VS", "00000002");
    ASSERT_TRUE(f->lEsModificacion);
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    QString borrar = L("BORRAR");
    f->Toolvex1_Event9(borrar);
    EXPECT_TRUE(ops->prompts().contains(devoluciones::AvisoConsumoDevuelto())) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Movimientos(), antes);
    EXPECT_DOUBLE_EQ(Saldo("TORN"), 30 - 8 + 3);

    // What is left to return is what was not returned: 5 screws, no more.
    ops->clear();
    Llama("DVPE", vb::Mid(parte, 5, 8).toLatin1().constData());
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("5"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 25), L("5"));

    // The return annulled: the voucher is modified, its consumption anew.
    Ejecuta(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'DVPE'"));
    EXPECT_FALSE(devoluciones::ConsumoTieneDevoluciones(L("VS"), L("000100000002X")));
    ops->clear();
    Llama("VS", "00000002");
    f->MSFlexGrid2->SetTextMatrix(1, 8, L("3"));
    f->MSFlexGrid2->SetTextMatrix(1, 76, L("3"));
    Guarda();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_DOUBLE_EQ(Saldo("TORN"), 30 - 12);
    EXPECT_DOUBLE_EQ(Saldo("TUERCA"), 10 - 4.5);
}

// Two stations return one part at once: this window called up the 8 screws
// it issued and types 5 back; another station saves a return of 4 first.
// The save reads what is left inside its transaction and refuses the 5,
// storing nothing; called up again, the 4 left go back as shown.
TEST_F(ReservasTest, TwoStationsReturningOnePartGiveBackNoMoreThanItIssued)
{
    const QString parte = DosBancos();
    ASSERT_EQ(parte.size(), 13);
    const QString id = Uno(L("SELECT MIN(ID) FROM V_MV_STOCK WHERE TC = 'PE' AND IdArticulo = 'TORN'"));
    ASSERT_FALSE(id.isEmpty());
    const auto devuelve = [&](const char *cantidad) {
        Texto("TC_Origen", QString());
        ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 0), L("TORN"));
        f->MSFlexGrid2->SetTextMatrix(1, 8, L(cantidad));
        f->MSFlexGrid2->SetTextMatrix(1, 76, L(cantidad));
        f->MSFlexGrid2->SetTextMatrix(2, 8, L("0"));
        f->MSFlexGrid2->SetTextMatrix(2, 76, L("0"));
    };
    ops->clear();
    Llama("DVPE", vb::Mid(parte, 5, 8).toLatin1().constData());
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 25), L("8"));
    devuelve("5");
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
              "IdUnidadBase, Anulado, Id_Origen) VALUES ('DVPE', '000100000009X', '   1', 'TORN', 'UN', 4, 4, 'UN', "
              "0, ") + id + L(")"));
    const QStringList antes = Movimientos();
    Guarda(ui::vbOK);  // the refusal
    EXPECT_TRUE(f->lHayError);
    ASSERT_FALSE(ops->prompts().isEmpty());
    EXPECT_TRUE(ops->prompts().last().startsWith(
        L("El comprobante no se grabó.\r\n\r\nNo puede Superar la Cantidad Original  (4) del Parte de Egreso, "
          "Articulo: TORN\r\n")))
        << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Movimientos(), antes);
    EXPECT_DOUBLE_EQ(Saldo("TORN"), 30 - 8 + 4);

    ops->clear();
    Llama("DVPE", vb::Mid(parte, 5, 8).toLatin1().constData());
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 25), L("4"));
    // The screws' line left as shown: the 4 left, in its unit and in the
    // base unit (the consumption row names no unit of its own).
    Texto("TC_Origen", QString());
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("4"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 76), L("4"));
    f->MSFlexGrid2->SetTextMatrix(2, 8, L("0"));
    f->MSFlexGrid2->SetTextMatrix(2, 76, L("0"));
    Guarda();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Filas(L("SELECT SUM(D.Cantidad) FROM V_MV_STOCK D WHERE D.TC = 'DVPE' AND D.Anulado = 0 AND "
                      "D.Id_Origen = ") + id),
              QStringList{L("8")});
    EXPECT_DOUBLE_EQ(Saldo("TORN"), 30);
}

// Seeded runs over one consumption part of 8 screws and 3 nuts: returns
// typed on the window (some lines left at 0, halves too), another station's
// return saved while the window holds the part, a return annulled
// elsewhere, the part annulled from the window with its live returns or
// kept when the person refuses to let them go. A model of the returns
// says what is left to return, whether a save or an annulment is refused,
// and every balance; no part row is ever given back beyond what it issued.
// DEVOLUCIONES_SEMILLA repeats a seed.
TEST_F(ReservasTest, SeededReturnsOfAPartNeverGiveBackMoreThanItIssued)
{
    unsigned semilla = 20261216;
    int vidas = 4;
    if (const char *e = std::getenv("DEVOLUCIONES_SEMILLA")) {
        semilla = unsigned(std::strtoul(e, nullptr, 10));
        vidas = 1;
    }
    for (int n = 0; n < vidas && !HasFailure(); ++n, ++semilla) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (DEVOLUCIONES_SEMILLA repeats it)");
        std::mt19937 azar(semilla);
        const auto al = [&](int k) { return int(azar() % unsigned(k)); };
        if (n > 0) {
            TearDown();
            SetUp();
        }
        const QString parte = DosBancos();
        ASSERT_EQ(parte.size(), 13);
        const QByteArray numero = vb::Mid(parte, 5, 8).toLatin1();
        const std::map<QString, double> emitido{{L("TORN"), 8}, {L("TUERCA"), 3}};
        const std::map<QString, double> inicial{{L("TORN"), 30}, {L("TUERCA"), 10}};
        std::map<QString, QString> fila;  // the part's row of each article
        for (const auto &[articulo, q] : emitido)
            fila[articulo] = Uno(L("SELECT ID FROM V_MV_STOCK WHERE TC = 'PE' AND IdArticulo = '%1'").arg(articulo));
        struct Devolucion {
            QString comprobante, articulo;
            double cantidad;
            bool viva;
        };
        std::vector<Devolucion> devoluciones;
        bool parteViva = true;
        int otras = 0;
        const auto devuelto = [&](const QString &articulo) {
            double q = 0;
            for (const Devolucion &d : devoluciones)
                q += d.viva && d.articulo == articulo ? d.cantidad : 0;
            return q;
        };
        const auto libros = [&](const std::string &paso) {
            SCOPED_TRACE(paso);
            for (const auto &[articulo, q] : emitido) {
                const double vivas = Uno(L("SELECT COALESCE(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE TC = 'DVPE' AND "
                                           "Anulado = 0 AND Id_Origen = ") + fila[articulo])
                                         .toDouble();
                EXPECT_DOUBLE_EQ(vivas, devuelto(articulo)) << articulo.toStdString();
                EXPECT_LE(vivas, q + 1e-9) << articulo.toStdString() << " given back beyond what it issued";
                const double saldo = inicial.at(articulo) - (parteViva ? q : 0) + devuelto(articulo);
                EXPECT_DOUBLE_EQ(Saldo(articulo.toLatin1().constData()), saldo) << articulo.toStdString();
                EXPECT_DOUBLE_EQ(Uno(L("SELECT SUM(Cantidad) FROM V_MV_STOCK WHERE Anulado = 0 AND IdArticulo = '%1'")
                                         .arg(articulo))
                                     .toDouble(),
                                 saldo)
                    << articulo.toStdString();
            }
        };
        for (int paso = 0; paso < 14 && parteViva && !HasFailure(); ++paso) {
            const int accion = al(10);
            ops->clear();
            f->Inicializa();  // the window as a save or a call-up leaves it for the next
            if (accion < 6) {
                // A return typed on the window, another station's perhaps
                // saved before it.
                MuestraVentana();
                Llama("DVPE", numero.constData());
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                Texto("TC_Origen", QString());
                std::map<QString, double> tecleado;
                bool algo = false;
                for (int k = 1; k < f->MSFlexGrid2->Rows(); ++k) {
                    const QString articulo = f->MSFlexGrid2->TextMatrix(k, 0).trimmed();
                    if (articulo.isEmpty())
                        continue;
                    const double queda = emitido.at(articulo) - devuelto(articulo);
                    EXPECT_DOUBLE_EQ(stocktexto::CantidadOCero(f->MSFlexGrid2->TextMatrix(k, 25)), queda)
                        << articulo.toStdString();
                    const int medios = int(std::floor(queda * 2 + 1e-9));
                    const double q = al(4) == 0 ? 0 : al(medios + 1) / 2.0;
                    tecleado[articulo] = q;
                    algo = algo || q > 0;
                    // Typed as the operator does, with a decimal comma.
                    TecleaEnGrilla(k, 8, QString::number(q).replace(QLatin1Char('.'), QLatin1Char(',')) + L("\r"));
                }
                if (!algo)
                    continue;
                if (al(3) == 0) {
                    const QString articulo = al(2) ? L("TORN") : L("TUERCA");
                    const int medios = int(std::floor((emitido.at(articulo) - devuelto(articulo)) * 2 + 1e-9));
                    if (medios > 0) {
                        const double q = (1 + al(medios)) / 2.0;
                        const QString otra = L("0009%1X").arg(++otras, 8, 10, QLatin1Char('0'));
                        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, "
                                  "Cantidad, CantidadUD, IdUnidadBase, Anulado, Id_Origen) VALUES ('DVPE', '%1', "
                                  "'   1', '%2', 'UN', %3, %3, 'UN', 0, %4)")
                                    .arg(otra, articulo, QString::number(q), fila[articulo]));
                        devoluciones.push_back({otra, articulo, q, true});
                    }
                }
                bool cabe = true;
                for (const auto &[articulo, q] : tecleado)
                    cabe = cabe && q <= emitido.at(articulo) - devuelto(articulo) + 1e-9;
                // Sure; no proof of loading, or the refusal; the new number.
                ops->answerMsg(ui::vbYes).answerMsg(cabe ? ui::vbNo : ui::vbOK).answerMsg(ui::vbOK);
                QString grabar = L("GRABAR");
                f->Toolvex1_Event9(grabar);
                EXPECT_EQ(f->lHayError, !cabe) << ops->prompts().join(L(" | ")).toStdString();
                if (cabe) {
                    const QString nuevo =
                        Uno(L("SELECT MAX(IdComprobante) FROM V_MV_STOCK WHERE TC = 'DVPE' AND IdComprobante NOT "
                              "LIKE '0009%'"));
                    for (const auto &[articulo, q] : tecleado)
                        if (q > 0)
                            devoluciones.push_back({nuevo, articulo, q, true});
                }
                libros("step " + std::to_string(paso) + (cabe ? ": a return saved" : ": a return refused"));
            } else if (accion < 8) {
                std::vector<size_t> vivas;
                for (size_t k = 0; k < devoluciones.size(); ++k)
                    if (devoluciones[k].viva)
                        vivas.push_back(k);
                if (vivas.empty())
                    continue;
                const QString comprobante = devoluciones[vivas[size_t(al(int(vivas.size())))]].comprobante;
                Ejecuta(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'DVPE' AND IdComprobante = '%1'").arg(comprobante));
                for (Devolucion &d : devoluciones)
                    d.viva = d.viva && d.comprobante != comprobante;
                libros("step " + std::to_string(paso) + ": a return annulled elsewhere");
            } else {
                Llama("DVPE", numero.constData());
                ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
                Texto("TC_Origen", QString());
                // The live returns are named and, now and then, refused:
                // the part stays; else they go with it.
                QStringList vivas;
                for (const Devolucion &d : devoluciones)
                    if (d.viva && !vivas.contains(d.comprobante))
                        vivas << d.comprobante;
                vivas.sort();
                const bool conDevoluciones = !vivas.isEmpty();
                const bool conEllas = !conDevoluciones || al(3) != 0;
                ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes);
                if (conDevoluciones)
                    ops->answerMsg(conEllas ? ui::vbYes : ui::vbNo);
                ops->answerMsg(ui::vbOK);
                QString borrar = L("BORRAR");
                f->Toolvex1_Event9(borrar);
                if (conDevoluciones)
                    EXPECT_EQ(ops->prompts().value(2), devoluciones::PreguntaAnularConDevoluciones(vivas));
                EXPECT_EQ(ops->prompts().last(), conEllas ? L("El Comprobante fue anulado con éxito")
                                                          : L("El Comprobante no fue anulado\r\n\r\n") +
                                                                devoluciones::AvisoParteDevuelta())
                    << ops->prompts().join(L(" | ")).toStdString();
                parteViva = !conEllas;
                if (conEllas)
                    for (Devolucion &d : devoluciones)
                        d.viva = false;
                libros("step " + std::to_string(paso) + (conEllas ? ": the part annulled with its returns"
                                                                  : ": the part kept with its returns"));
            }
        }
        ops->clear();  // the new number's box is not shown when it is the one on the window
    }
}

// A request voucher's row holds in Id_Origen the number of the request line
// it issues; where that number equals a consumption row's id, the row is no
// return of it: what is left to return stays the whole consumption.
TEST_F(ReservasTest, ARequestRowNamingALineNumberEqualToThePartRowsIdIsNoReturn)
{
    const QString parte = DosBancos();
    ASSERT_EQ(parte.size(), 13);
    const QString id = Uno(L("SELECT MIN(ID) FROM V_MV_STOCK WHERE TC = 'PE' AND IdArticulo = 'TORN'"));
    ASSERT_FALSE(id.isEmpty());
    // A request's row naming line `id` of its request: 1.5 screws issued.
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, "
              "IdUnidadBase, Anulado, Id_Origen) VALUES ('SPNL', '000100000003X', '   1', 'TORN', 'UN', -1.5, -1.5, "
              "'UN', 0, ") + id + L(")"));
    ops->clear();
    Llama("DVPE", vb::Mid(parte, 5, 8).toLatin1().constData());
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 0), L("TORN"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 8), L("8"));
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, 25), L("8"));
}

} // namespace
