// A voucher called up is saved or annulled only as the window showed it:
// F2 and F4 pressed after another station changed or annulled it store
// nothing and say so. Left alone, a called-up voucher is saved and annulled
// from the toolbar as before, the return-of-part window's part included,
// whose rows are of another type than the window's own.
#include "GrabacionFixture.h"

#include "stock/Stock.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>

namespace {

const char *const kOtraEstacion = "Otra estación modificó o anuló este comprobante después de que usted lo llamó. "
                                  "Llámelo de nuevo para ver cómo quedó.";

class ComoSeMostroTest : public GrabacionTest {
protected:
    // Screws and nuts received; an exit (VS 9) and a receipt (AJP 2) stored;
    // a consumption part (PE 5) of screws, and one (PE 6) of a drill whose
    // serial came in again after it left.
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras,
                       X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES
    ('PE', 0, 'PARTE DE EGRESO', 'STOCK', 'H', 'S', -1, 'X', '0001', 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TALADRO', 'TALADRO', 'UN', 10, 1, 0, 0);
INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, Descripcion, IdUnidad, IdDeposito, Cantidad,
                        CantidadUD, IdUnidadBase, IdMotivoStock, NroSerie, Anulado) VALUES
    ('AJP', '000100000001X', '20261201', 'TORN', 'TORNILLO', 'UN', '   1', 30, 30, 'UN', '   1', NULL, 0),
    ('AJP', '000100000001X', '20261201', 'TUERCA', 'TUERCA', 'UN', '   1', 10, 10, 'UN', '   1', NULL, 0),
    ('AJP', '000100000001X', '20261201', 'TALADRO', 'TALADRO', 'UN', '   1', 1, 1, 'UN', '   1', 'T1', 0),
    ('AJP', '000100000002X', '20261202', 'TORN', 'TORNILLO', 'UN', '   1', 5, 5, 'UN', '   1', NULL, 0),
    ('VS', '000100000009X', '20261210', 'TORN', 'TORNILLO', 'UN', '   1', -3, -3, 'UN', '   1', NULL, 0),
    ('VS', '000100000009X', '20261210', 'TUERCA', 'TUERCA', 'UN', '   1', -2, -2, 'UN', '   1', NULL, 0),
    ('PE', '000100000005X', '20261211', 'TORN', 'TORNILLO', 'UN', '   1', -4, -4, 'UN', '   1', NULL, 0),
    ('PE', '000100000006X', '20261211', 'TALADRO', 'TALADRO', 'UN', '   1', -1, -1, 'UN', '   1', 'T1', 0),
    ('AJP', '000100000003X', '20261212', 'TALADRO', 'TALADRO', 'UN', '   1', 1, 1, 'UN', '   1', 'T1', 0);
INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES
    ('VS', '0001', '00000009', 'X'), ('AJP', '0001', '00000002', 'X');
)");
    }

    // The voucher's number typed and confirmed with Enter in the letter box
    // of the window on the screen.
    void Llama(const char *tc, const char *numero)
    {
        MuestraVentana();
        LlamaPorNumero(L(tc), L(numero));
    }
    // A function key pressed where the focus is, as the window system
    // queues it.
    void Pulsa(Qt::Key tecla)
    {
        QLineEdit *caja = f->Campo(L("ControladoPor"));
        caja->setFocus();
        testsupport::VaciaCola();
        testsupport::PostaTecla(caja, tecla);
        testsupport::VaciaCola();
    }
    // The voucher's stored rows, in order.
    QStringList Filas(const char *tc, const char *numero)
    {
        return GrabacionTest::Filas(L("SELECT ID, IdArticulo, Cantidad, CantidadUD, NroSerie, Anulado FROM V_MV_STOCK "
                                      "WHERE TC = '%1' AND IdComprobante = '0001%2X' ORDER BY ID")
                                        .arg(L(tc), L(numero)));
    }
    // The same without the ids: what a save writes again.
    QStringList Contenido(const char *tc, const char *numero)
    {
        return GrabacionTest::Filas(L("SELECT IdArticulo, Cantidad, CantidadUD, NroSerie, Anulado FROM V_MV_STOCK "
                                      "WHERE TC = '%1' AND IdComprobante = '0001%2X' ORDER BY IdArticulo")
                                        .arg(L(tc), L(numero)));
    }
    // Every kept balance is the plain sum of the live rows.
    void SaldosSonLaSuma()
    {
        for (const char *articulo : {"TORN", "TUERCA", "TALADRO"}) {
            const double suma = Uno(L("SELECT COALESCE(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE IdArticulo = '%1' "
                                      "AND Anulado = 0")
                                        .arg(L(articulo)))
                                    .toDouble();
            EXPECT_DOUBLE_EQ(Stock::ControlStock(L("1"), L(articulo), L("UN")), suma) << articulo;
        }
    }
    // Another station, on a connection of its own, runs `sql`.
    void OtraEstacion(const QString &sql)
    {
        const auto cnn = db_->Open();
        cnn->Execute(sql);
        ASSERT_EQ(cnn->Errors().Count(), 0) << sql.toStdString();
    }
};

// Left alone, a voucher called up is saved again unchanged by F2 (the same
// rows) and annulled by F4, each from the toolbar's keys, whatever its type.
TEST_F(ComoSeMostroTest, LeftAloneACalledUpVoucherIsSavedAndAnnulledFromTheKeys)
{
    const struct {
        const char *tc, *numero;
        double torn;  // the screws in stock once it is annulled, the cases before it too
    } casos[] = {{"VS", "00000009", 30 + 5 - 4}, {"AJP", "00000002", 30 - 4}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tc);
        const QStringList antes = Contenido(c.tc, c.numero);
        ops->clear();
        Llama(c.tc, c.numero);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        Pulsa(Qt::Key_F2);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(Contenido(c.tc, c.numero), antes);

        ops->clear();
        Llama(c.tc, c.numero);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        Pulsa(Qt::Key_F4);
        EXPECT_EQ(ops->prompts().value(2), L("El Comprobante fue anulado con éxito"))
            << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(Contenido(c.tc, c.numero), QStringList(antes).replaceInStrings(L("|false"), L("|true")));
        EXPECT_DOUBLE_EQ(Stock::ControlStock(L("1"), L("TORN"), L("UN")), c.torn);
        SaldosSonLaSuma();
    }
}

// The return-of-part window calls up the consumption part (PE) under its
// own type (DVPE), and F4 annuls the part: its rows are what the window
// showed. The balances the part leaves are those of its own rows: a serial
// it issued that came in again since would be held twice, and is refused.
TEST_F(ComoSeMostroTest, TheReturnOfPartWindowAnnulsThePartItCalledUp)
{
    Llama("DVPE", "00000005");
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(1, 0), L("TORN"));
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    Pulsa(Qt::Key_F4);

    EXPECT_EQ(ops->prompts(), (QStringList{L("Confirma la baja de este registro?"),
                                           L("¿Realmente desea anular este comprobante?"),
                                           L("El Comprobante fue anulado con éxito")}));
    EXPECT_EQ(Contenido("PE", "00000005"), QStringList{L("TORN|-4|-4|<null>|true")});
    EXPECT_DOUBLE_EQ(Stock::ControlStock(L("1"), L("TORN"), L("UN")), 30 + 5 - 3);
    SaldosSonLaSuma();

    ops->clear();
    const QStringList serie = Filas("PE", "00000006");
    Llama("DVPE", "00000006");
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    Pulsa(Qt::Key_F4);

    ASSERT_EQ(ops->boxes.size(), 3u) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_TRUE(ops->boxes[2].prompt.startsWith(L("El Comprobante no fue anulado\r\n\r\nEl artículo TALADRO no se "
                                                  "puede anular: ")))
        << ops->boxes[2].prompt.toStdString();
    EXPECT_EQ(Filas("PE", "00000006"), serie);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(L("1"), L("TALADRO"), L("UN")), 1);
    SaldosSonLaSuma();
}

// A part a live return gives back in part is not annulled alone: its rows
// would give back all it issued while the return already gave back some.
// The person who does not let the return go with it keeps both. Once the
// return is annulled, the window shows the whole part to return again and
// annuls it without asking about returns.
TEST_F(ComoSeMostroTest, APartWithALiveReturnIsAnnulledOnlyWithItOrOnceItIsAnnulled)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, Descripcion, IdUnidad, IdDeposito, "
              "Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Anulado, Id_Origen) SELECT 'DVPE', "
              "'000100000007X', '20261212', 'TORN', 'TORNILLO', 'UN', '   1', 1, 1, 'UN', '   1', 0, ID FROM "
              "V_MV_STOCK WHERE TC = 'PE' AND IdComprobante = '000100000005X'"));
    const QStringList parte = Filas("PE", "00000005");
    Llama("DVPE", "00000005");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, FrmMvStock::colCantidad), L("3"));
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
    Pulsa(Qt::Key_F4);

    ASSERT_EQ(ops->boxes.size(), 4u) << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(ops->boxes[2].prompt, L("El parte de consumo tiene devoluciones (DVPE) grabadas: 0001-00000007-X.\r\n"
                                      "Para anular el parte se anulan también sus devoluciones.\r\n¿Anula el parte y "
                                      "sus devoluciones?"));
    EXPECT_EQ(ops->boxes[3].prompt, L("El Comprobante no fue anulado\r\n\r\nEl parte de consumo tiene devoluciones (DVPE) "
                                      "grabadas: se anula solo junto con ellas."));
    EXPECT_EQ(Filas("PE", "00000005"), parte);
    EXPECT_DOUBLE_EQ(Stock::ControlStock(L("1"), L("TORN"), L("UN")), 30 + 5 - 3 - 4 + 1);
    SaldosSonLaSuma();

    // The return annulled elsewhere gave nothing back.
    Ejecuta(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = 'DVPE' AND IdComprobante = '000100000007X'"));
    ops->clear();
    Llama("DVPE", "00000005");
    EXPECT_EQ(f->MSFlexGrid2->TextMatrix(1, FrmMvStock::colCantidad), L("4"));
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    Pulsa(Qt::Key_F4);
    EXPECT_EQ(ops->prompts().value(2), L("El Comprobante fue anulado con éxito"))
        << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Contenido("PE", "00000005"), QStringList{L("TORN|-4|-4|<null>|true")});
    EXPECT_DOUBLE_EQ(Stock::ControlStock(L("1"), L("TORN"), L("UN")), 30 + 5 - 3);
    SaldosSonLaSuma();
}

// The number of another stored voucher typed over the one called up, left
// without Enter: F2 and F4 store nothing over a voucher the window never
// showed, and say so in those words, not as another station's change.
TEST_F(ComoSeMostroTest, ANumberRetypedWithoutEnterIsNeitherSavedNorAnnulled)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, Descripcion, IdUnidad, IdDeposito, "
              "Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Anulado) VALUES ('VS', '000100000010X', "
              "'20261211', 'TUERCA', 'TUERCA', 'UN', '   1', -1, -1, 'UN', '   1', 0)"));
    for (const Qt::Key tecla : {Qt::Key_F2, Qt::Key_F4}) {
        SCOPED_TRACE(tecla == Qt::Key_F2 ? "F2" : "F4");
        const QString todas = GrabacionTest::Filas(L("SELECT ID, Cantidad, Anulado FROM V_MV_STOCK ORDER BY ID")).join(L(";"));
        ops->clear();
        Llama("VS", "00000009");
        QLineEdit *numero = f->Campo(L("NUMERO"));
        numero->setFocus();
        numero->selectAll();
        testsupport::VaciaCola();
        testsupport::PostaTexto(numero, L("00000010"));
        testsupport::VaciaCola();
        ops->answerMsg(ui::vbYes);
        if (tecla == Qt::Key_F4)
            ops->answerMsg(ui::vbYes);
        ops->answerMsg(ui::vbOK);
        Pulsa(tecla);
        EXPECT_TRUE(f->lHayError);
        ASSERT_FALSE(ops->boxes.empty());
        EXPECT_EQ(ops->boxes.back().prompt,
                  (tecla == Qt::Key_F2 ? L("El comprobante no se grabó.") : L("El Comprobante no fue anulado")) +
                      L("\r\n\r\nEn pantalla está el comprobante VS 000100000009X, no el VS 000100000010X: su "
                        "número se cambió sin llamarlo. Llame con Enter el comprobante que quiere grabar o anular."))
            << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(GrabacionTest::Filas(L("SELECT ID, Cantidad, Anulado FROM V_MV_STOCK ORDER BY ID")).join(L(";")), todas);
        ops->clear();
        f->Inicializa();
    }
}

// Station A calls a voucher up; another station changes it (its line of
// screws now 6) or annuls it; A presses F2 or F4: nothing is stored, the
// voucher stays as the other station left it, and A reads why. The same
// for the part the return-of-part window called up.
TEST_F(ComoSeMostroTest, AfterAnotherStationsChangeF2AndF4StoreNothingAndSaySo)
{
    const struct {
        const char *nombre, *tc, *tipoFilas, *numero;
        Qt::Key tecla;
        const char *otra;  // what the other station did
        const char *dice;  // how A's last box begins
    } casos[] = {
        {"exit changed, F4", "VS", "VS", "00000009", Qt::Key_F4, "cambia",
         "El Comprobante no fue anulado\r\n\r\n"},
        {"exit changed, F2", "VS", "VS", "00000009", Qt::Key_F2, "cambia", "El comprobante no se grabó.\r\n\r\n"},
        {"exit annulled, F4", "VS", "VS", "00000009", Qt::Key_F4, "anula", "El Comprobante Fue Anulado Previamente"},
        {"exit annulled, F2", "VS", "VS", "00000009", Qt::Key_F2, "anula", "El Comprobante Fue Anulado Previamente"},
        {"part changed, F4", "DVPE", "PE", "00000005", Qt::Key_F4, "cambia",
         "El Comprobante no fue anulado\r\n\r\n"},
        {"part changed, F2", "DVPE", "PE", "00000005", Qt::Key_F2, "cambia", "El comprobante no se grabó.\r\n\r\n"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from the stored voucher as the fixture has it.
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = '%1' AND IdComprobante = '0001%2X'").arg(L(c.tipoFilas), L(c.numero)));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, Descripcion, IdUnidad, IdDeposito, "
                  "Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Anulado) VALUES ('%1', '0001%2X', '20261210', "
                  "'TORN', 'TORNILLO', 'UN', '   1', -3, -3, 'UN', '   1', 0)")
                    .arg(L(c.tipoFilas), L(c.numero)));
        ops->clear();
        Llama(c.tc, c.numero);

        const bool cambiado = QString::fromLatin1(c.otra) == L("cambia");
        if (cambiado)
            OtraEstacion(L("DELETE FROM V_MV_STOCK WHERE TC = '%1' AND IdComprobante = '0001%2X'; "
                           "INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, Descripcion, IdUnidad, "
                           "IdDeposito, Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Anulado) VALUES ('%1', "
                           "'0001%2X', '20261210', 'TORN', 'TORNILLO', 'UN', '   1', -6, -6, 'UN', '   1', 0)")
                             .arg(L(c.tipoFilas), L(c.numero)));
        else
            OtraEstacion(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = '%1' AND IdComprobante = '0001%2X'")
                             .arg(L(c.tipoFilas), L(c.numero)));
        const QStringList dejadas = Filas(c.tipoFilas, c.numero);
        const QString todas = Uno(L("SELECT COUNT(*) FROM V_MV_STOCK"));
        const QString acciones = Uno(L("SELECT COUNT(*) FROM V_MV_CPTEACCIONES"));

        // Sure (and, annulling, really); the refusal. A voucher annulled
        // there is refused as soon as the key calls it up again.
        ops->answerMsg(ui::vbYes);
        if (c.tecla == Qt::Key_F4 && cambiado)
            ops->answerMsg(ui::vbYes);
        ops->answerMsg(ui::vbOK);
        Pulsa(c.tecla);

        EXPECT_TRUE(f->lHayError);
        ASSERT_FALSE(ops->boxes.empty());
        const QString dicho = ops->boxes.back().prompt;
        EXPECT_TRUE(dicho.startsWith(L(c.dice))) << dicho.toStdString();
        if (cambiado) {
            EXPECT_TRUE(dicho.endsWith(L(kOtraEstacion))) << dicho.toStdString();
        }
        EXPECT_EQ(Filas(c.tipoFilas, c.numero), dejadas);
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_STOCK")), todas);
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), acciones);
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
        SaldosSonLaSuma();
        f->Inicializa();
    }
}

} // namespace

// Drawn at random: a voucher called up (an exit, a receipt, or a part in
// the return-of-part window), another station leaving it alone, changing
// another voucher, saving it again unchanged, changing a line or annulling
// it, then F2 or F4. The key stores exactly when the voucher's rows are
// still the ones called up, and every balance stays the sum of the rows.
TEST_F(ComoSeMostroTest, DrawnAtRandomAKeyStoresOnlyOverWhatTheWindowShowed)
{
    struct Vale {
        const char *tc, *tipoFilas, *numero;
        int signo;
    };
    const Vale vales[] = {{"VS", "VS", "00000009", -1}, {"AJP", "AJP", "00000002", 1}, {"DVPE", "PE", "00000005", -1}};
    const auto reescribe = [&](ado::Connection *cnn, const Vale &v, int torn, int tuerca) {
        QString sql = L("DELETE FROM V_MV_STOCK WHERE TC = '%1' AND IdComprobante = '0001%2X'")
                          .arg(L(v.tipoFilas), L(v.numero));
        for (const auto &[articulo, q] : {std::pair<const char *, int>{"TORN", torn}, {"TUERCA", tuerca}})
            if (q > 0)
                sql += L(" INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, Descripcion, IdUnidad, "
                         "IdDeposito, Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Anulado) VALUES ('%1', "
                         "'0001%2X', '20261210', '%3', '%3', 'UN', '   1', %4, %4, 'UN', '   1', 0)")
                           .arg(L(v.tipoFilas), L(v.numero), L(articulo))
                           .arg(v.signo * q);
        if (cnn) {
            cnn->Execute(sql);
            ASSERT_EQ(cnn->Errors().Count(), 0) << sql.toStdString();
        } else {
            Ejecuta(sql);
        }
    };
    const char *const acciones[] = {"nothing", "another voucher changed", "saved again unchanged", "a line changed",
                                    "annulled"};

    unsigned semilla = 10303;
    if (const char *dada = std::getenv("MOSTRADO_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (MOSTRADO_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };

    for (int ronda = 0; ronda < 24; ++ronda) {
        const Vale &v = vales[entre(0, 2)];
        // Each round's voucher live, of one or two lines.
        reescribe(nullptr, v, entre(1, 5), entre(0, 3));
        const int accion = entre(0, 4);
        const bool anula = std::string(v.tc) == "DVPE" || entre(0, 1) == 1;
        SCOPED_TRACE("round " + std::to_string(ronda) + ": " + v.tc + ", " + acciones[accion] + ", " +
                     (anula ? "F4" : "F2"));
        ops->clear();
        Llama(v.tc, v.numero);
        const QStringList llamadas = Filas(v.tipoFilas, v.numero);
        const QStringList contenido = Contenido(v.tipoFilas, v.numero);

        {
            const auto cnn = db_->Open();
            if (accion == 1) {
                const Vale &otro = vales[(&v - vales + 1) % 3];
                reescribe(cnn.get(), otro, entre(1, 5), 0);
            } else if (accion == 2) {
                const QString ids =
                    QStringList(llamadas).replaceInStrings(QRegularExpression(L("\\|.*")), QString()).join(L(","));
                cnn->Execute(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdArticulo, Descripcion, IdUnidad, "
                               "IdDeposito, Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Anulado, NroSerie) "
                               "SELECT TC, IdComprobante, Fecha, IdArticulo, Descripcion, IdUnidad, IdDeposito, Cantidad, "
                               "CantidadUD, IdUnidadBase, IdMotivoStock, 0, NroSerie FROM V_MV_STOCK WHERE ID IN (%1) "
                               "DELETE FROM V_MV_STOCK WHERE ID IN (%1)")
                                 .arg(ids));
                ASSERT_EQ(cnn->Errors().Count(), 0);
            } else if (accion == 3) {
                reescribe(cnn.get(), v, entre(6, 9), 0);
            } else if (accion == 4) {
                cnn->Execute(L("UPDATE V_MV_STOCK SET Anulado = 1 WHERE TC = '%1' AND IdComprobante = '0001%2X'")
                                 .arg(L(v.tipoFilas), L(v.numero)));
            }
        }
        const QStringList dejadas = Filas(v.tipoFilas, v.numero);
        const bool igual = accion <= 1;
        ASSERT_EQ(dejadas == llamadas, igual);

        // Sure (and, annulling, really); then what the key ends with.
        ops->answerMsg(ui::vbYes);
        if (anula && accion != 4)
            ops->answerMsg(ui::vbYes);
        ops->answerMsg(igual && !anula ? ui::vbNo : ui::vbOK);
        Pulsa(anula ? Qt::Key_F4 : Qt::Key_F2);

        const QString dicho = ops->prompts().isEmpty() ? QString() : ops->prompts().last();
        if (!igual) {
            EXPECT_TRUE(f->lHayError) << dicho.toStdString();
            EXPECT_EQ(Filas(v.tipoFilas, v.numero), dejadas) << dicho.toStdString();
            if (accion != 4) {
                EXPECT_TRUE(dicho.endsWith(L(kOtraEstacion))) << dicho.toStdString();
            }
        } else if (anula) {
            EXPECT_EQ(dicho, L("El Comprobante fue anulado con éxito"));
            EXPECT_EQ(Contenido(v.tipoFilas, v.numero), QStringList(contenido).replaceInStrings(L("|false"), L("|true")));
        } else {
            EXPECT_FALSE(f->lHayError) << dicho.toStdString();
            EXPECT_EQ(Contenido(v.tipoFilas, v.numero), contenido);
        }
        EXPECT_EQ(Uno(L("SELECT @@TRANCOUNT")), L("0"));
        SaldosSonLaSuma();
        f->Inicializa();
    }
}
