// Lines that loaders write (an origin voucher's, a model's, a draft's) saved
// as loaded and stored in the article's own unit, as the same lines typed by
// hand store them; every balance against a figure written by hand.
#include "GrabacionFixture.h"

#include "items/FrmConsArticulos.h"
#include "shell/ModGlobal_Files.h"
#include "stock/Stock.h"
#include "stock/Stock_Texto.h"
#include "stock/Stock_Unidades.h"
#include "stockform/StuffBorrador.h"
#include "traceability/FrmTalle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

namespace {

class CargaComoTecleadaTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        // TORN in boxes of 100; CABLE kept in metres, half a kilo each (the
        // equivalence stored the other way round); MOTOR built of 2 TORN and
        // 1,5 kg of CABLE, ordered in boxes of 10.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('KG', 'KILO'), ('MT', 'METRO');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('CABLE', 'CABLE', 'MT', 1, 0, 0, 0),
    ('MOTOR', 'MOTOR', 'UN', 1, 0, 0, 0),
    ('LIJA', 'LIJA', 'UN', 1, 0, 1, 0),
    ('SERIE', 'SERIE TALADRO', 'UN', 1, 1, 0, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TORN', 'CJ', 'UN', 100), ('CABLE', 'MT', 'KG', 0.5), ('MOTOR', 'CJ', 'UN', 10), ('LIJA', 'CJ', 'UN', 10);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('MOTOR', 'TORN', 'UN', 2), ('MOTOR', 'CABLE', 'KG', 1.5);
INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES
    ('OT', '000100000078X'), ('OP', '000100000077X'), ('RM', '000100000010R');
INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, IdUnidad, Cantidad, CantidadUd) VALUES
    ('OT', '000100000078X', 1, 'TORN', 'CJ', 2, 200),
    ('OT', '000100000078X', 2, 'TUERCA', 'UN', 3, 3),
    ('OT', '000100000078X', 3, 'CABLE', 'KG', 4, 8),
    ('OP', '000100000077X', 1, 'MOTOR', 'CJ', 1, 10),
    ('RM', '000100000010R', 1, 'TORN', 'CJ', -3, -300),
    ('RM', '000100000010R', 2, 'CABLE', 'MT', 2.5, 2.5),
    ('RM', '000100000010R', 3, 'TUERCA', NULL, 7, 7);
)");
    }

    void SetUp() override
    {
        GrabacionTest::SetUp();
        stockform::InstalaBorrador();
    }
    void TearDown() override
    {
        FrmConsArticulos::TraerBorrador() = nullptr;
        GrabacionTest::TearDown();
    }

    // The stock each case starts from, in the articles' own units.
    void Existencias()
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
                  "IdUnidadBase) VALUES "
                  "('AJP', '000100000001X', 'TORN', 'UN', '   1', 1000, 1000, 'UN'),"
                  "('AJP', '000100000001X', 'TUERCA', 'UN', '   1', 50, 50, 'UN'),"
                  "('AJP', '000100000001X', 'CABLE', 'MT', '   1', 100, 100, 'MT')"));
        // Sandpaper in two lots, for the lines that take lots.
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
                  "IdUnidadBase, NroLote) VALUES "
                  "('AJP', '000100000001X', 'LIJA', 'UN', '   1', 30, 30, 'UN', 'L1'),"
                  "('AJP', '000100000001X', 'LIJA', 'UN', '   1', 30, 30, 'UN', 'L2'),"
                  "('AJP', '000100000001X', 'REMERA', 'UN', '   1', 4, 4, 'UN', 'S-ROJO-H'),"
                  "('AJP', '000100000001X', 'REMERA', 'UN', '   1', 4, 4, 'UN', 'M-ROJO-H')"));
        // Two drills, each by its serial number.
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
                  "IdUnidadBase, NroSerie) VALUES "
                  "('AJP', '000100000001X', 'SERIE', 'UN', '   1', 1, 1, 'UN', 'S1'),"
                  "('AJP', '000100000001X', 'SERIE', 'UN', '   1', 1, 1, 'UN', 'S2')"));
    }
    // A new voucher on the window, shown.
    void Nuevo(const QString &tc, const char *numero)
    {
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(tc, L(numero), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    QStringList Filas(const QString &tc, const char *numero)
    {
        return GrabacionTest::Filas(L("SELECT IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM V_MV_STOCK "
                                      "WHERE TC = '") +
                                    tc + L("' AND IdComprobante = '0001") + L(numero) +
                                    L("X' AND Anulado = 0 ORDER BY Secuencia"));
    }
    // Every column a line's rows carry, but the voucher's own number and
    // the row's id.
    QStringList Renglones(const QString &tc, const char *numero)
    {
        return GrabacionTest::Filas(
            L("SELECT Secuencia, IdDeposito, IdPosicion, IdArticulo, Descripcion, NroLote, NroSerie, IdUnidad, "
              "Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Costo, Impuestos, EQUIV_UDBASE, CANT_BL, CANT_KG, "
              "CANT_M3, Tc_Origen, IdComprobante_Origen, Id_Origen, Anulado FROM V_MV_STOCK WHERE TC = '") +
            tc + L("' AND IdComprobante = '0001") + L(numero) + L("X' ORDER BY Secuencia, ID"));
    }
    void Saldos(const std::map<QString, double> &esperados)
    {
        for (const auto &[articulo, saldo] : esperados) {
            const QString unidad = Stock::ObtieneUnidadArticulo(articulo);
            EXPECT_NEAR(Stock::ControlStock(L("1"), articulo, unidad), saldo, 1e-9) << articulo.toStdString();
        }
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    // A line as the operator picks it in the item lookup's basket, or types
    // it into the grid: code, unit, quantity.
    struct Pieza {
        const char *codigo, *unidad, *cantidad;
    };
    // The basket opened from the window, on the screen and active.
    FrmConsArticulos *AbreCesta()
    {
        f->CmdBorrador_Click();
        auto *cesta = qobject_cast<FrmConsArticulos *>(f->Borrador());
        if (cesta) {
            cesta->resize(1100, 700);
            cesta->show();
            QApplication::setActiveWindow(cesta);
            testsupport::VaciaCola();
        }
        return cesta;
    }
    static void TecleaEnCaja(QLineEdit *caja, const QString &texto)
    {
        caja->setFocus();
        caja->selectAll();
        testsupport::PostaTexto(caja, texto);
    }
    // The article looked up by its code, chosen in the list, and its
    // quantity box answered: the unit typed over, the quantity, Enter.
    void EligeEnCesta(FrmConsArticulos &cesta, const Pieza &p)
    {
        TecleaEnCaja(cesta.TxtBusqueda, L(p.codigo) + L("\r"));
        vb::ListItem *item = nullptr;
        for (vb::ListItem *it : cesta.ListView1->Items())
            if (it->Text().trimmed() == L(p.codigo))
                item = it;
        ASSERT_NE(item, nullptr) << p.codigo;
        cesta.ListView1->SetSelectedItem(item);
        cesta.MuestraCantidad(false);  // as a double click on the item opens it
        ASSERT_FALSE(cesta.FrmCantidad->isHidden());
        TecleaEnCaja(cesta.TxtUnidad, L(p.unidad));
        TecleaEnCaja(cesta.txtCantidad, L(p.cantidad) + L("\r"));
        ASSERT_TRUE(cesta.FrmCantidad->isHidden()) << Mensajes().toStdString();
    }
    // The basket's lines handed to the window with F2.
    void EntregaCesta(FrmConsArticulos &cesta)
    {
        cesta.ListView1->setFocus();
        testsupport::PostaTecla(cesta.ListView1, Qt::Key_F2);
        testsupport::VaciaCola();
    }
    // Each line typed by hand on its own row: code and Enter, the unit when
    // it is not the article's own, the quantity and Enter.
    void TecleaPiezas(const std::vector<Pieza> &piezas)
    {
        for (size_t i = 0; i < piezas.size(); ++i) {
            const int fila = int(i) + 1;
            TecleaEnGrilla(fila, 0, L(piezas[i].codigo) + L("\r"));
            if (!stocktexto::Igual(L(piezas[i].unidad), Stock::ObtieneUnidadArticulo(L(piezas[i].codigo))))
                TecleaEnGrilla(fila, 5, L(piezas[i].unidad) + L("\r"));
            TecleaEnGrilla(fila, 8, L(piezas[i].cantidad) + L("\r"));
        }
    }

    // What one voucher of the given lines met and left: picked in the
    // basket (saved as a draft, emptied and called back by its name when
    // `borrador`) and handed over with F2 as number 2; typed by hand as
    // number 3. `avisos`: the boxes the lines' checks show, answered OK.
    struct Resultado {
        QStringList avisosCesta, avisosTecleo;  // what the lines' checks said
        QStringList renglonesCesta, renglonesTecleo, filasCesta;
        std::map<QString, double> saldosCesta, saldosTecleo;
    };
    std::map<QString, double> SaldosLeidos()
    {
        std::map<QString, double> saldos;
        for (const char *a : {"TORN", "TUERCA", "CABLE", "LIJA"})
            saldos[L(a)] = Stock::ControlStock(L("1"), L(a), Stock::ObtieneUnidadArticulo(L(a)));
        return saldos;
    }
    // A new voucher number 2 of type `tc` and its basket holding the lines,
    // picked one by one; with `borrador`, saved as a draft, emptied and
    // called back by its name.
    void LlenaCesta(const QString &tc, const std::vector<Pieza> &piezas, bool borrador, FrmConsArticulos *&cesta)
    {
        Existencias();
        Nuevo(tc, "00000002");
        cesta = AbreCesta();
        ASSERT_NE(cesta, nullptr);
        for (const Pieza &p : piezas) {
            EligeEnCesta(*cesta, p);
            ASSERT_FALSE(HasFatalFailure());
        }
        if (!borrador)
            return;
        cesta->Campo(L("NOMBRE"))->setText(L("SEMANA"));
        cesta->CmdGuardaBorrador->click();
        ASSERT_FALSE(cesta->HuboError);
        ops->answerMsg(ui::vbYes);
        cesta->CmdVaciar->click();
        ASSERT_EQ(cesta->MSFlexGrid2->TextMatrix(1, FrmConsArticulos::colCodigo), L(""));
        TecleaEnCaja(cesta->Campo(L("NOMBRE")), L("SEMANA\r"));
        ASSERT_EQ(cesta->MSFlexGrid2->TextMatrix(1, FrmConsArticulos::colCodigo), L(piezas[0].codigo));
        ops->clear();
    }
    // `lotes`: the lot dialogs the lines open, each accepted as it proposes.
    void CestaYTecleo(const QString &tc, const std::vector<Pieza> &piezas, bool borrador, int avisos, Resultado &r,
                      int lotes = 0)
    {
        FrmConsArticulos *cesta = nullptr;
        LlenaCesta(tc, piezas, borrador, cesta);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < avisos; ++i)
            ops->answerMsg(ui::vbOK);
        for (int i = 0; i < lotes; ++i)
            AceptaPropuestaDeLotes();
        EntregaCesta(*cesta);
        r.avisosCesta = ops->prompts();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        r.renglonesCesta = Renglones(tc, "00000002");
        r.filasCesta = Filas(tc, "00000002");
        r.saldosCesta = SaldosLeidos();

        Existencias();
        Nuevo(tc, "00000003");
        for (int i = 0; i < avisos; ++i)
            ops->answerMsg(ui::vbOK);
        for (int i = 0; i < lotes; ++i)
            AceptaPropuestaDeLotes();
        TecleaPiezas(piezas);
        r.avisosTecleo = ops->prompts();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        r.renglonesTecleo = Renglones(tc, "00000003");
        r.saldosTecleo = SaldosLeidos();
    }
    // The basket's rows are the typed ones, column by column.
    static void MismosRenglones(const Resultado &r)
    {
        EXPECT_EQ(r.avisosCesta, r.avisosTecleo);
        ASSERT_EQ(r.renglonesCesta.size(), r.renglonesTecleo.size());
        for (qsizetype i = 0; i < r.renglonesTecleo.size(); ++i)
            EXPECT_EQ(r.renglonesCesta[i].split(L("|")), r.renglonesTecleo[i].split(L("|"))) << "line " << i + 1;
    }
    // Each line typed on its own row: code, Enter, quantity, Enter.
    void Teclea(const QStringList &lineas)
    {
        for (int i = 0; i < lineas.size(); ++i) {
            TecleaEnGrilla(i + 1, 0, lineas[i]);
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        }
    }
};

// An origin's lines in the article's unit and in another (boxes, kilos),
// loaded, saved as loaded, and typed by hand as the loader wrote them.
TEST_F(CargaComoTecleadaTest, AnOriginsLinesLeaveInTheArticlesUnitAsTheSameLinesTyped)
{
    struct Caso {
        const char *tc, *origen, *id;
        QStringList grilla;   // code|unit|quantity|base figure of each loaded line
        QStringList filas;    // the stored rows
        std::map<QString, double> saldos;
    };
    const Caso casos[] = {
        {"VS", "OT", "000100000078X",
         {L("TORN|UN|200|200"), L("TUERCA|UN|3|3"), L("CABLE|MT|8|8")},
         {L("TORN|UN|-200|-200|UN"), L("TUERCA|UN|-3|-3|UN"), L("CABLE|MT|-8|-8|MT")},
         {{L("TORN"), 800}, {L("TUERCA"), 47}, {L("CABLE"), 92}}},
        // A product ordered in boxes: ten motors' inputs, the cable's kilos in metres.
        {"VS", "OP", "000100000077X",
         {L("TORN|UN|20|20"), L("CABLE|MT|30|30")},
         {L("TORN|UN|-20|-20|UN"), L("CABLE|MT|-30|-30|MT")},
         {{L("TORN"), 980}, {L("CABLE"), 70}, {L("MOTOR"), 0}}},
        {"IR", "RM", "000100000010R",
         {L("TORN|UN|300|300"), L("CABLE|MT|2,5|2,5"), L("TUERCA|UN|7|7")},
         {L("TORN|UN|300|300|UN"), L("CABLE|MT|2.5|2.5|MT"), L("TUERCA|UN|7|7|UN")},
         {{L("TORN"), 1300}, {L("TUERCA"), 57}, {L("CABLE"), 102.5}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.origen);
        const QString tc = L(c.tc), id = L(c.id);
        Existencias();
        Nuevo(tc, "00000002");
        Texto("TC_Origen", L(c.origen));
        Texto("SUCURSAL_O", id.left(4));
        Texto("NUMERO_O", id.mid(4, 8));
        Texto("LETRA_O", id.mid(12));
        ops->answerMsg(ui::vbOK);
        f->CmdCargarOrigen_Click();
        ASSERT_EQ(Mensajes(), L("Proceso Completado!"));
        QStringList grilla;
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            if (!f->MSFlexGrid2->TextMatrix(r, 0).isEmpty())
                grilla << QStringList{f->MSFlexGrid2->TextMatrix(r, 0), f->MSFlexGrid2->TextMatrix(r, 5),
                                      f->MSFlexGrid2->TextMatrix(r, 8), f->MSFlexGrid2->TextMatrix(r, 76)}
                              .join(L("|"));
        EXPECT_EQ(grilla, c.grilla);
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas(tc, "00000002"), c.filas);
        Saldos(c.saldos);

        // The same lines typed by hand store the same rows.
        Existencias();
        Nuevo(tc, "00000003");
        QStringList tecleadas;
        for (const QString &l : c.grilla)
            tecleadas << l.section(L("|"), 0, 0) + L("\r") + l.section(L("|"), 2, 2) + L("\r");
        Teclea(tecleadas);
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas(tc, "00000003"), c.filas);
        Saldos(c.saldos);
    }
}

// A model's voucher and a draft the item lookup saved (both stored as
// models), loaded and saved as loaded; loaded again with a quantity typed
// over, saved with what was typed.
TEST_F(CargaComoTecleadaTest, AModelAndADraftSaveTheirLinesAsLoadedAndAsEdited)
{
    Ejecuta(L("INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, "
              "DepositoDestino, IdMotivoStock) VALUES (7, 'SEMANAL', 'SEMANAL', 'VS', '1', '', '1');"
              "INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES "
              "(7, 'TORN', 'UN', 2), (7, 'TORN', 'CJ', 1), (7, 'CABLE', 'KG', -4)"));
    const QStringList filas{L("TORN|UN|-2|-2|UN"), L("TORN|UN|-100|-100|UN"), L("CABLE|MT|-8|-8|MT")};
    const QStringList editadas{L("TORN|UN|-5|-5|UN"), L("TORN|UN|-100|-100|UN"), L("CABLE|MT|-8|-8|MT")};
    for (const char *modelo : {"SEMANAL", "CESTA"}) {
        SCOPED_TRACE(modelo);
        Existencias();
        Nuevo(L("VS"), "00000002");
        if (QString::fromLatin1(modelo) == L("CESTA")) {
            // The same lines collected in the item lookup and saved as a draft.
            f->CmdBorrador_Click();
            auto *cesta = qobject_cast<FrmConsArticulos *>(f->Borrador());
            ASSERT_NE(cesta, nullptr);
            for (const auto &[codigo, unidad, cantidad] : {std::tuple{"TORN", "UN", "2"}, std::tuple{"TORN", "CJ", "1"},
                                                            std::tuple{"CABLE", "KG", "4"}}) {
                cesta->TxtUnidad->setText(L(unidad));
                cesta->txtCantidad->setText(L(cantidad));
                cesta->Insertar(L(codigo), false);
            }
            cesta->Campo(L("NOMBRE"))->setText(L("CESTA"));
            cesta->ActualizarDatos();
            ASSERT_FALSE(cesta->HuboError);
            cesta->close();
        }
        f->CargarModelo(L(modelo));
        ASSERT_TRUE(ops->boxes.empty()) << Mensajes().toStdString();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas(L("VS"), "00000002"), filas);
        Saldos({{L("TORN"), 898}, {L("CABLE"), 92}});

        Existencias();
        Nuevo(L("VS"), "00000003");
        f->CargarModelo(L(modelo));
        TecleaEnGrilla(1, 8, L("5\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas(L("VS"), "00000003"), editadas);
        Saldos({{L("TORN"), 895}, {L("CABLE"), 92}});
    }
}

// Work orders drawn at random (seeded): lines in either unit of articles
// whose equivalence is stored either way round, figures to four decimals;
// each loaded and saved as loaded, every row and balance against the figure
// worked out here.
TEST_F(CargaComoTecleadaTest, RandomWorkOrdersLeaveTheirFiguresInTheArticlesUnit)
{
    struct Forma {
        const char *articulo, *unidad;
        double factor;  // one of `unidad` in the article's own unit
    };
    const Forma formas[] = {{"TORN", "UN", 1},   {"TORN", "CJ", 100}, {"CABLE", "MT", 1},
                            {"CABLE", "KG", 2},  {"TUERCA", "UN", 1}, {"TUERCA", "BL", 12}};
    Ejecuta(L("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('BL', 'BULTO');"
              "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
              "('TUERCA', 'BL', 'UN', 12)"));
    std::mt19937 azar(115);
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        SCOPED_TRACE(vuelta);
        Ejecuta(L("DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'OT'"));
        const int lineas = 1 + int(azar() % 4);
        QStringList esperadas;
        std::map<QString, double> saldos{{L("TORN"), 1000}, {L("TUERCA"), 50}, {L("CABLE"), 100}};
        for (int i = 1; i <= lineas; ++i) {
            const Forma &fo = formas[azar() % std::size(formas)];
            const double q = double(1 + azar() % 40000) / 10000;  // 0,0001 to 4
            const double enArticulo = std::round(q * fo.factor * 10000) / 10000;
            Ejecuta(L("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, IdUnidad, Cantidad) "
                      "VALUES ('OT', '000100000078X', %1, '%2', '%3', %4)")
                        .arg(i)
                        .arg(L(fo.articulo), L(fo.unidad))
                        .arg(q, 0, 'f', 4));
            const QString unidad = Stock::ObtieneUnidadArticulo(L(fo.articulo));
            esperadas << QStringList{L(fo.articulo), unidad, QString::number(-enArticulo, 'g', 15),
                                     QString::number(-enArticulo, 'g', 15), unidad}
                             .join(L("|"));
            saldos[L(fo.articulo)] -= enArticulo;
        }
        Existencias();
        Nuevo(L("VS"), "00000002");
        Texto("TC_Origen", L("OT"));
        Texto("SUCURSAL_O", L("0001"));
        Texto("NUMERO_O", L("00000078"));
        Texto("LETRA_O", L("X"));
        ops->answerMsg(ui::vbOK);
        f->CmdCargarOrigen_Click();
        ASSERT_EQ(Mensajes(), L("Proceso Completado!"));
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Filas(L("VS"), "00000002"), esperadas);
        Saldos(saldos);
    }
}

}  // namespace



namespace {

// Lines picked in the item lookup's basket (in the article's unit, in boxes,
// in kilos, with decimals, in a unit the article has no equivalence for),
// handed over with F2 and saved, and a saved draft called back into the
// basket by its name: the rows and the messages of the same lines typed by
// hand, and each balance a plain sum worked out here.
TEST_F(CargaComoTecleadaTest, BasketLinesLeaveAsTheSameLinesTyped)
{
    struct Caso {
        const char *nombre;
        std::vector<Pieza> piezas;
        // One of each line's unit in the article's own; 0 where the article
        // has no equivalence for it (the box says so, as to a typed line).
        std::vector<double> factores;
        bool guardaBorrador = false;
    };
    const Caso casos[] = {
        {"propia", {{"TORN", "UN", "2"}, {"TUERCA", "UN", "3"}}, {1, 1}},
        {"cajas", {{"TORN", "CJ", "2"}, {"TORN", "CJ", "0,25"}, {"TORN", "UN", "7,5"}}, {100, 100, 1}},
        {"kilos", {{"CABLE", "KG", "4"}, {"CABLE", "MT", "1,5"}}, {2, 1}},
        {"sin equivalencia", {{"TUERCA", "CJ", "3"}}, {0}},
        {"borrador", {{"TORN", "CJ", "2"}, {"CABLE", "KG", "1,25"}, {"TUERCA", "UN", "4"}}, {100, 2, 1}, true},
    };
    const QString sinEquivalencia = L("La Unidad Informada no Tiene Equivalencias con la unidad Base");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const bool alguna = std::find(c.factores.begin(), c.factores.end(), 0.0) != c.factores.end();
        Resultado r;
        CestaYTecleo(L("VS"), c.piezas, c.guardaBorrador, alguna ? 1 : 0, r);
        ASSERT_FALSE(HasFatalFailure());
        MismosRenglones(r);
        EXPECT_EQ(r.avisosCesta.contains(sinEquivalencia), alguna);
        EXPECT_EQ(r.saldosCesta, r.saldosTecleo);
        if (alguna)
            continue;  // whatever the typed line leaves, the basket's leaves (above)

        // Each line leaves in its own unit, its base figure in the article's,
        // and every balance is the starting stock less the lines' figures.
        std::map<QString, double> saldos{{L("TORN"), 1000}, {L("TUERCA"), 50}, {L("CABLE"), 100}};
        QStringList esperadas;
        for (size_t i = 0; i < c.piezas.size(); ++i) {
            const Pieza &p = c.piezas[i];
            const double q = QString::fromLatin1(p.cantidad).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            const QString base = Stock::ObtieneUnidadArticulo(L(p.codigo));
            esperadas << QStringList{L(p.codigo), L(p.unidad), QString::number(-q, 'g', 15),
                                     QString::number(-q * c.factores[i], 'g', 15), base}
                             .join(L("|"));
            saldos[L(p.codigo)] -= q * c.factores[i];
        }
        EXPECT_EQ(r.filasCesta, esperadas);
        for (const auto &[articulo, saldo] : saldos)
            EXPECT_NEAR(r.saldosCesta[articulo], saldo, 1e-9) << articulo.toStdString();
    }
}

// The same with the real lot dialogs.
class CestaConLotesTest : public CargaComoTecleadaTest {
protected:
    void SetUp() override
    {
        CargaComoTecleadaTest::SetUp();
        traceability::InstalaDialogosColecta();
    }
    void TearDown() override
    {
        colecta::setAbreLotesySeries({});
        CargaComoTecleadaTest::TearDown();
    }
};

// Baskets drawn at random (seeded): exits and entries of one to four lines
// in either unit of each article, figures of up to four decimals, now and
// then saved as a draft and called back by its name; each against the same
// lines typed by hand, and every balance against a plain sum. Sandpaper,
// kept by lots, leaves only by exits here: each of its lines opens the lot
// dialog, accepted as it proposes, on either road.
TEST_F(CestaConLotesTest, RandomBasketsLeaveAsTheSameLinesTyped)
{
    struct Forma {
        const char *articulo, *unidad;
        double factor;
    };
    const Forma formas[] = {{"TORN", "UN", 1},   {"TORN", "CJ", 100}, {"CABLE", "MT", 1}, {"CABLE", "KG", 2},
                            {"TUERCA", "UN", 1}, {"LIJA", "UN", 1},   {"LIJA", "CJ", 10}};
    std::mt19937 azar(121);
    for (int vuelta = 0; vuelta < 16; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const bool salida = azar() % 2 == 0;
        const bool borrador = azar() % 3 == 0;
        const int n = 1 + int(azar() % 4);
        std::vector<std::string> textos;
        textos.reserve(size_t(n));
        std::vector<Pieza> piezas;
        std::map<QString, double> saldos{{L("TORN"), 1000}, {L("TUERCA"), 50}, {L("CABLE"), 100}, {L("LIJA"), 60}};
        int lotes = 0;
        for (int i = 0; i < n; ++i) {
            const Forma *fo = &formas[azar() % std::size(formas)];
            while (!salida && QString::fromLatin1(fo->articulo) == L("LIJA"))
                fo = &formas[azar() % std::size(formas)];
            lotes += QString::fromLatin1(fo->articulo) == L("LIJA") ? 1 : 0;
            const int decimales = int(azar() % 5);
            const double escala = std::pow(10.0, decimales);
            // At most 2 of the unit (1 box of sandpaper): four exits leave
            // every balance above zero.
            const double maximo = fo->factor == 10 ? 1 : 2;
            const double q = double(1 + azar() % unsigned(maximo * escala)) / escala;
            textos.push_back(QString::number(q, 'f', decimales).replace(QLatin1Char('.'), QLatin1Char(',')).toStdString());
            piezas.push_back({fo->articulo, fo->unidad, textos.back().c_str()});
            saldos[L(fo->articulo)] += (salida ? -1 : 1) * std::round(q * fo->factor * 10000) / 10000;
        }
        Resultado r;
        CestaYTecleo(salida ? L("VS") : L("AJP"), piezas, borrador, 0, r, lotes);
        ASSERT_FALSE(HasFatalFailure());
        MismosRenglones(r);
        EXPECT_GE(r.renglonesCesta.size(), qsizetype(n));
        EXPECT_EQ(ops->pending(), 0u);
        for (const auto &[articulo, saldo] : saldos) {
            EXPECT_NEAR(r.saldosCesta[articulo], saldo, 1e-9) << articulo.toStdString();
            EXPECT_NEAR(r.saldosTecleo[articulo], saldo, 1e-9) << articulo.toStdString();
        }
    }
}

}  // namespace

namespace {

// Lines the operator leaves in their lot, serial or size dialog while they
// reach the window (Esc, Cancelar), or answers there, on every road of the
// item lookup's basket: F2, a draft called back by its name, the button
// "Aceptar y Cerrar". Each against the same lines typed by hand and
// answered alike: the line left stays whole in the grid and the save
// refuses it by name, taking no number; the line answered is stored.
class LineaDejadaTest : public CestaConLotesTest {
protected:
    enum class Respuesta { Esc, Cancelar, Acepta };
    enum class Camino { F2, Borrador, AceptarYCerrar };

    // The next lot, serial or size dialog answered as the operator does. An
    // exit's serials are chosen by typing 1 on the first; an entry's serial
    // number is typed in.
    void Responde(Respuesta r)
    {
        ops->answerModal([r](QDialog *d) {
            if (auto *t = qobject_cast<FrmTalle *>(d))
                return RespondeTalles(t, r);
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            if (Deja(w, w->MSFlexGrid1, w->CmdCancelar, r))
                return w->result();
            if (w->EsSerie) {
                const bool salida = w->EsConsultaDeSerieLote;
                w->MSFlexGrid1->SetRowCol(1, salida ? int(ColumnaLotes::Cantidad) : int(ColumnaLotes::Entrada));
                const QString texto = salida ? L("1") : L("S9");
                Tecla(w->MSFlexGrid1, Qt::Key_unknown, texto.left(1));
                for (QChar c : texto.mid(1))
                    Tecla(w->TxtEdit, Qt::Key_unknown, QString(c));
                Tecla(w->TxtEdit, Qt::Key_Return, L("\r"));
            }
            w->CmdAceptar->click();
            return w->result();
        });
    }
    // Esc where the dialog holds the focus, or its Cancelar: true when `r`
    // leaves the dialog so.
    static bool Deja(QDialog *w, QWidget *foco, QAbstractButton *cancelar, Respuesta r)
    {
        if (r == Respuesta::Esc) {
            Tecla(foco, Qt::Key_Escape);
            EXPECT_TRUE(w->isHidden()) << "Esc left the dialog open";
        } else if (r == Respuesta::Cancelar) {
            cancelar->click();
        }
        return r != Respuesta::Acepta;
    }

    // An entry's sizes dialog: left, or its quantity given to one size.
    static int RespondeTalles(FrmTalle *w, Respuesta r)
    {
        w->show();
        QCoreApplication::processEvents();
        if (Deja(w, w->focusWidget() ? w->focusWidget() : w, w->CmdCancelar, r))
            return w->result();
        w->dpdTalle->setCurrentText(L("S"));
        w->dpdColor->setCurrentText(L("ROJO"));
        w->dpdSexo->setCurrentIndex(0);
        w->txtCantidad->setText(QString::number(w->CantidadPedida));
        Tecla(w->txtCantidad, Qt::Key_Return, L("\r"));
        w->CmdAceptar->click();
        return w->result();
    }

    // What one road met and left.
    struct Vuelta {
        QStringList avisos;     // the boxes while the lines came in
        QStringList lineas;     // the grid's lines, the cells that make them
        QStringList grabacion;  // the boxes of the save
        QStringList renglones;  // the stored rows
        QStringList numeros;    // the numbers the save took
        double saldo = 0;       // the line's article, in its own unit
    };
    QStringList Lineas()
    {
        QStringList l;
        const vb::MSFlexGrid &g = *f->MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r) {
            QStringList celdas;
            for (int c : {0, 1, 5, 8, 21, 22, 23, 24, 48, 63, 76})
                celdas << g.TextMatrix(r, c).trimmed();
            l << celdas.join(L("\t"));
        }
        return l;
    }
    // The save from the toolbar: confirmed, then the box that follows
    // (the refusal, or the load report's question) answered OK.
    void Termina(const QString &tc, const char *numero, const QString &articulo, Vuelta &v)
    {
        v.lineas = Lineas();
        ops->clear();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        v.grabacion = ops->prompts();
        v.renglones = Renglones(tc, numero);
        v.numeros = GrabacionTest::Filas(L("SELECT TC, NUMERO FROM V_MV_CTROL_CPTE"));
        v.saldo = Stock::ControlStock(L("1"), articulo, Stock::ObtieneUnidadArticulo(articulo));
        // A refused save leaves its lines on the window: the next voucher
        // starts on an empty grid.
        f->InicializaGrids();
    }
    // The lines picked in the basket and handed over by `camino`, as
    // number 2.
    void PorCesta(const QString &tc, const std::vector<Pieza> &piezas, Camino camino,
                  const std::vector<Respuesta> &respuestas, const QString &articulo, Vuelta &v)
    {
        FrmConsArticulos *cesta = nullptr;
        LlenaCesta(tc, piezas, camino == Camino::Borrador, cesta);
        ASSERT_FALSE(HasFatalFailure());
        ops->clear();
        for (Respuesta r : respuestas)
            Responde(r);
        if (camino == Camino::AceptarYCerrar) {
            cesta->CmdAceptaCierra->click();
            testsupport::VaciaCola();
        } else {
            EntregaCesta(*cesta);
        }
        v.avisos = ops->prompts();
        EXPECT_EQ(ops->pending(), 0u);
        Termina(tc, "00000002", articulo, v);
    }
    // The basket's road met and left what the typed one did: its boxes,
    // its grid, its save's boxes and its stored rows (but their ids).
    static void Iguales(const Vuelta &cesta, const Vuelta &tecleo)
    {
        EXPECT_EQ(cesta.avisos, tecleo.avisos);
        EXPECT_EQ(cesta.lineas, tecleo.lineas);
        EXPECT_EQ(cesta.grabacion, tecleo.grabacion);
        ASSERT_EQ(cesta.renglones.size(), tecleo.renglones.size());
        for (qsizetype i = 0; i < tecleo.renglones.size(); ++i)
            EXPECT_EQ(cesta.renglones[i].split(L("|")).mid(1), tecleo.renglones[i].split(L("|")).mid(1))
                << "row " << i + 1;
        EXPECT_NEAR(cesta.saldo, tecleo.saldo, 1e-9);
    }
    // The same lines typed by hand, as number 3.
    void Tecleadas(const QString &tc, const std::vector<Pieza> &piezas, const std::vector<Respuesta> &respuestas,
                   const QString &articulo, Vuelta &v)
    {
        Existencias();
        Nuevo(tc, "00000003");
        for (Respuesta r : respuestas)
            Responde(r);
        TecleaPiezas(piezas);
        v.avisos = ops->prompts();
        EXPECT_EQ(ops->pending(), 0u);
        Termina(tc, "00000003", articulo, v);
    }
};

TEST_F(LineaDejadaTest, ALineLeftInItsDialogStaysWholeAndIsRefusedByNameAsATypedOne)
{
    struct Forma {
        const char *nombre, *tc;
        Pieza pieza;
        const char *falta;  // the save's box for the line left
        double movido;      // what the line answered moves, in the article's unit
        double antes;       // the article's balance before
    };
    const Forma formas[] = {
        {"lote", "VS", {"LIJA", "UN", "5"}, "Falta Informar el Nº de Lote/Serie, Articulo:LIJA LIJA", -5, 60},
        {"serie", "VS", {"SERIE", "UN", "1"}, "Falta Informar el Nº de Serie, Articulo:SERIE SERIE TALADRO", -1, 2},
        {"talle de entrada", "AJP", {"REMERA", "UN", "2"},
         "Falta Informar los Talles, Colores, Sexos, Articulo:REMERA REMERA", 2, 8},
        {"serie de entrada", "AJP", {"SERIE", "UN", "1"}, "Falta Informar el Nº de Serie, Articulo:SERIE SERIE TALADRO",
         1, 2},
    };
    const std::pair<Camino, const char *> caminos[] = {
        {Camino::F2, "F2"}, {Camino::Borrador, "borrador"}, {Camino::AceptarYCerrar, "Aceptar y Cerrar"}};
    const std::pair<Respuesta, const char *> respuestas[] = {
        {Respuesta::Esc, "Esc"}, {Respuesta::Cancelar, "Cancelar"}, {Respuesta::Acepta, "aceptado"}};
    for (const Forma &fo : formas) {
        const QString tc = L(fo.tc), articulo = L(fo.pieza.codigo);
        for (const auto &[respuesta, nombreRespuesta] : respuestas) {
            for (const bool sola : {false, true}) {
                // Beside other lines, as the storeroom sends them, and alone.
                std::vector<Pieza> piezas{fo.pieza};
                if (!sola)
                    piezas = {{"TORN", "CJ", "1"}, fo.pieza, {"TUERCA", "UN", "2"}};
                Vuelta tecleo;
                Tecleadas(tc, piezas, {respuesta}, articulo, tecleo);
                ASSERT_FALSE(HasFatalFailure());
                for (const auto &[camino, nombreCamino] : caminos) {
                    SCOPED_TRACE(std::string(fo.nombre) + ", " + nombreRespuesta + ", " + nombreCamino +
                                 (sola ? ", alone" : ""));
                    if (sola && camino != Camino::F2)
                        continue;  // the road is the same for one line as for three
                    Vuelta cesta;
                    PorCesta(tc, piezas, camino, {respuesta}, articulo, cesta);
                    ASSERT_FALSE(HasFatalFailure());
                    Iguales(cesta, tecleo);
                    ASSERT_FALSE(HasFatalFailure());

                    const int fila = sola ? 0 : 1;
                    const QStringList celdas = cesta.lineas.value(fila).split(L("\t"));
                    if (respuesta == Respuesta::Acepta) {
                        EXPECT_EQ(cesta.numeros, QStringList{tc + L("|00000002")});
                        EXPECT_NEAR(cesta.saldo, fo.antes + fo.movido, 1e-9);
                        double movido = 0;
                        for (const QString &renglon : cesta.renglones)
                            if (renglon.section(L("|"), 3, 3) == articulo)
                                movido += renglon.section(L("|"), 9, 9).toDouble();
                        EXPECT_NEAR(movido, fo.movido, 1e-9);
                        continue;
                    }
                    // Left: the line stays with its article's checks (unit,
                    // description, what it asks for), refused by name; no
                    // row, no number, no balance moved.
                    ASSERT_EQ(celdas.size(), 11);
                    EXPECT_EQ(celdas[0], articulo);
                    EXPECT_FALSE(celdas[1].isEmpty());
                    EXPECT_EQ(celdas[2], L("UN"));
                    EXPECT_FALSE(celdas[3].isEmpty());
                    EXPECT_TRUE(celdas[4] == L("-1") || celdas[5] == L("-1") || celdas[9] == L("-1"));
                    EXPECT_EQ(celdas[6], L(""));                                   // no lot, serial or size
                    EXPECT_EQ(QString(celdas[7]).remove(QLatin1Char('|')).remove(QLatin1Char('0')), L(""));
                    EXPECT_EQ(cesta.grabacion.value(1), L(fo.falta));
                    EXPECT_EQ(cesta.grabacion.size(), 2);
                    EXPECT_TRUE(cesta.renglones.isEmpty());
                    EXPECT_TRUE(cesta.numeros.isEmpty());
                    EXPECT_NEAR(cesta.saldo, fo.antes, 1e-9);
                }
            }
        }
    }
}

}  // namespace

namespace {

// The other roads that hand lines to the window (an origin's lines, a
// model's, a collector file's reads) with a line kept by lot whose dialog
// the operator leaves or answers: left, it stays with its article's checks
// and the save refuses it by name, storing nothing and taking no number;
// answered, it is stored with the others.
TEST_F(LineaDejadaTest, EveryLoaderKeepsALineLeftInItsDialogForTheSaveToRefuse)
{
    Ejecuta(L("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', '000100000079X');"
              "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, IdUnidad, Cantidad, CantidadUd) "
              "VALUES ('OT', '000100000079X', 1, 'TORN', 'UN', 2, 2), ('OT', '000100000079X', 2, 'LIJA', 'UN', 5, 5);"
              "INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, "
              "DepositoDestino, IdMotivoStock) VALUES (8, 'LIJAS', 'LIJAS', 'VS', '1', '', '1');"
              "INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES "
              "(8, 'TORN', 'UN', 2), (8, 'LIJA', 'UN', 5)"));
    QStringList informes;
    ModGlobal::setAbreArchivoHook([&informes](const QString &ruta, bool) { informes << ruta; });
    const auto suelta = qScopeGuard([] { ModGlobal::setAbreArchivoHook(nullptr); });
    const auto carga = [&](const char *camino) {
        const QString c = L(camino);
        if (c == L("origen")) {
            Texto("TC_Origen", L("OT"));
            Texto("SUCURSAL_O", L("0001"));
            Texto("NUMERO_O", L("00000079"));
            Texto("LETRA_O", L("X"));
            ops->answerMsg(ui::vbOK);  // "Proceso Completado!"
            f->CmdCargarOrigen_Click();
        } else if (c == L("modelo")) {
            f->CargarModelo(L("LIJAS"));
        } else {
            QString ruta = home() + L("/lecturas.txt");
            QFile archivo(ruta);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            archivo.write("TORN\tTornillo\t2\r\nLIJA\tLija\t5\r\n");
            archivo.close();
            f->pLlamadaInterna = true;  // no closing box
            f->ImportarDatos(ruta);
            f->pLlamadaInterna = false;
        }
    };
    const std::pair<Respuesta, const char *> respuestas[] = {
        {Respuesta::Esc, "Esc"}, {Respuesta::Cancelar, "Cancelar"}, {Respuesta::Acepta, "aceptado"}};
    for (const char *camino : {"origen", "modelo", "colector"}) {
        for (const auto &[respuesta, nombre] : respuestas) {
            SCOPED_TRACE(std::string(camino) + ", " + nombre);
            Existencias();
            Nuevo(L("VS"), "00000002");
            Responde(respuesta);
            carga(camino);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(ops->pending(), 0u) << Mensajes().toStdString();
            int fila = 1;
            while (fila < f->MSFlexGrid2->Rows() && f->MSFlexGrid2->TextMatrix(fila, 0) != L("LIJA"))
                ++fila;
            ASSERT_LT(fila, f->MSFlexGrid2->Rows()) << Lineas().join(L(" / ")).toStdString();
            const QStringList celdas = Lineas().value(fila - 1).split(L("\t"));
            Vuelta v;
            Termina(L("VS"), "00000002", L("LIJA"), v);
            if (respuesta == Respuesta::Acepta) {
                EXPECT_EQ(v.numeros, QStringList{L("VS|00000002")}) << v.grabacion.join(L(" | ")).toStdString();
                EXPECT_NEAR(v.saldo, 55, 1e-9);
                EXPECT_NEAR(Stock::ControlStock(L("1"), L("TORN"), L("UN")), 998, 1e-9);
                continue;
            }
            EXPECT_EQ(celdas.value(2), L("UN"));
            EXPECT_EQ(celdas.value(5), L("-1"));  // it asks for lots
            EXPECT_EQ(celdas.value(6), L(""));
            EXPECT_EQ(v.grabacion.value(1), L("Falta Informar el Nº de Lote/Serie, Articulo:LIJA LIJA"));
            EXPECT_TRUE(v.renglones.isEmpty());
            EXPECT_TRUE(v.numeros.isEmpty());
            EXPECT_NEAR(v.saldo, 60, 1e-9);
            EXPECT_NEAR(Stock::ControlStock(L("1"), L("TORN"), L("UN")), 1000, 1e-9);
        }
    }
}

}  // namespace

namespace {

// Baskets drawn from a seed (LINEADEJADA_SEMILLA repeats one): exits and
// entries of one to five lines, lots in units and in boxes, a serial, sizes,
// lines without any, lines of 0, each dialog left with Esc or Cancelar or answered, on
// any road of the basket; each against the same lines typed by hand and
// answered alike: the grid, every box, every stored row and every balance.
TEST_F(LineaDejadaTest, RandomBasketsWithDialogsLeftOrAnsweredEndAsTheSameLinesTyped)
{
    unsigned semilla = 126;
    if (const char *dada = std::getenv("LINEADEJADA_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (LINEADEJADA_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    struct Forma {
        const char *articulo, *unidad;
        int hasta;      // the largest quantity drawn
        bool dialogo;   // the line opens its lot, serial or size dialog
        bool salida, entrada;
    };
    const Forma formas[] = {
        {"TORN", "UN", 9, false, true, true},   {"TORN", "CJ", 2, false, true, true},
        {"TUERCA", "UN", 9, false, true, true}, {"CABLE", "KG", 3, false, true, true},
        {"LIJA", "UN", 6, true, true, false},   {"LIJA", "CJ", 1, true, true, false},
        {"SERIE", "UN", 1, true, true, true},   {"REMERA", "UN", 3, true, false, true},
    };
    const char *articulos[] = {"TORN", "TUERCA", "CABLE", "LIJA", "SERIE", "REMERA"};
    const auto saldos = [&] {
        QStringList l;
        for (const char *a : articulos)
            l << QString::number(Stock::ControlStock(L("1"), L(a), Stock::ObtieneUnidadArticulo(L(a))), 'g', 15);
        return l;
    };
    for (int vuelta = 0; vuelta < 10; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const bool salida = azar() % 2 == 0;
        const Camino camino = Camino(azar() % 3);
        const int n = 1 + int(azar() % 5);
        std::vector<std::string> textos;
        textos.reserve(size_t(n));
        std::vector<Pieza> piezas;
        std::vector<Respuesta> respuestas;
        bool serie = false;  // one serial line a voucher: its dialog picks the first serial
        for (int i = 0; i < n; ++i) {
            const Forma *fo = &formas[azar() % std::size(formas)];
            while (!(salida ? fo->salida : fo->entrada) || (serie && L(fo->articulo) == L("SERIE")))
                fo = &formas[azar() % std::size(formas)];
            serie = serie || L(fo->articulo) == L("SERIE");
            // Now and then a line of 0, where it opens no dialog.
            const bool cero = !fo->dialogo && azar() % 6 == 0;
            textos.push_back(cero ? std::string("0") : std::to_string(1 + azar() % unsigned(fo->hasta)));
            piezas.push_back({fo->articulo, fo->unidad, textos.back().c_str()});
            if (fo->dialogo)
                respuestas.push_back(Respuesta(azar() % 3));
        }
        const QString tc = salida ? L("VS") : L("AJP");
        std::string caso = (salida ? "VS," : "AJP,") + std::to_string(int(camino));
        for (const Pieza &p : piezas)
            caso += std::string(" ") + p.codigo + " " + p.unidad + " " + p.cantidad;
        for (Respuesta r : respuestas)
            caso += " / " + std::to_string(int(r));
        SCOPED_TRACE(caso);
        Vuelta cesta, tecleo;
        Tecleadas(tc, piezas, respuestas, L("LIJA"), tecleo);
        ASSERT_FALSE(HasFatalFailure());
        const QStringList saldosTecleo = saldos();
        PorCesta(tc, piezas, camino, respuestas, L("LIJA"), cesta);
        ASSERT_FALSE(HasFatalFailure());
        Iguales(cesta, tecleo);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(saldos(), saldosTecleo);
        // Stored or refused whole: a voucher never leaves a line out.
        EXPECT_TRUE(cesta.renglones.isEmpty() || cesta.numeros == QStringList{tc + L("|00000002")});
        if (!cesta.renglones.isEmpty()) {
            QStringList guardados;
            for (const QString &r : cesta.renglones)
                if (!guardados.contains(r.section(L("|"), 3, 3)))
                    guardados << r.section(L("|"), 3, 3);
            for (const Pieza &p : piezas)
                if (std::string(p.cantidad) != "0")
                    EXPECT_TRUE(guardados.contains(L(p.codigo))) << p.codigo;
        }
    }
}

}  // namespace
