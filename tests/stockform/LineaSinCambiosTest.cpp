// A stored voucher called up after the article's box size, unit or cost
// changed: a line whose cells are only confirmed as they stand (Enter on
// the code, the unit or the quantity, the same unit or figure typed over)
// keeps its stored row exactly, a cost of 0 included; a line whose quantity
// or unit the person changes takes today's figures in its own unit (its
// base figure the quantity times today's factor, its cost the article's
// cost today times that factor). The rows are compared with the stored ones
// and with figures written by hand, each balance with a plain sum of rows.
#include "LotesFixture.h"

#include <cstdlib>
#include <map>
#include <random>

namespace {

class LineaSinCambiosTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // TORN (10 a unit) in boxes of 100 and kilos of 10; TUERCA (5 a
        // unit) in boxes of 12; CERO, not costed yet, in boxes of 10.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('CERO', 'CERO', 'UN', 0, 0, 0, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('KG', 'KILO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('TORN', 'CJ', 'UN', 100), ('TORN', 'KG', 'UN', 10), ('TUERCA', 'CJ', 'UN', 12), ('CERO', 'CJ', 'UN', 10);
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ASIENTOSXSTOCK', 'SI');
INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('ST', 'STOCK');
INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('VS', 'ST');
UPDATE V_TA_MOTIVOSTOCK SET CuentaContable = '5.2.01.01';
UPDATE V_MA_ARTICULOS SET cuentacontableC = '1.1.06.01';
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, IdUnidadBase)
VALUES ('AJP', '000100000001X', 'TORN', 'UN', '   1', 100000, 100000, 'UN'),
       ('AJP', '000100000001X', 'TUERCA', 'UN', '   1', 100000, 100000, 'UN'),
       ('AJP', '000100000001X', 'CERO', 'UN', '   1', 100000, 100000, 'UN');
)");
    }
    void SetUp() override
    {
        LotesTest::SetUp();
        ModGlobal::gPeriodo = 2026;
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }
    static QString Cifra(double v) { return QString::number(v, 'g', 15); }

    // Exit 2's rows in line order: article, unit, quantity, base figure and
    // unit, cost, factor.
    QStringList Filas2()
    {
        return Filas(L("SELECT IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Costo, EQUIV_UDBASE FROM "
                       "V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = '000100000002X' AND Anulado = 0 ORDER BY "
                       "Secuencia"));
    }
    // The row a line of `cantidad` in `unidad` stores at `costo` a unit and
    // a factor `factor`.
    static QString Fila(const char *articulo, const char *unidad, double cantidad, double factor, double costo)
    {
        return QStringList{L(articulo), L(unidad), Cifra(-cantidad), Cifra(-cantidad * factor), L("UN"),
                           Cifra(costo * factor), Cifra(factor)}
            .join(L("|"));
    }
    // The voucher's entry: each side's amount (none when it values nothing).
    QStringList Asiento()
    {
        return Filas(L("SELECT Cuenta, [DEBE-HABER], CAST(Importe AS bigint) FROM MV_ASIENTOS WHERE TC = 'VS' AND NUMERO = '00000002' "
                       "AND Importe <> 0 ORDER BY [DEBE-HABER]"));
    }
    // What the stored rows value, as a plain sum of quantity times cost.
    QStringList AsientoDeLasFilas()
    {
        double total = 0;
        for (const QString &f : Filas(L("SELECT Cantidad, Costo FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = "
                                        "'000100000002X' AND Anulado = 0")))
            total += -f.section(L("|"), 0, 0).toDouble() * f.section(L("|"), 1, 1).toDouble();
        if (total == 0)
            return {};
        return {L("5.2.01.01|D|") + Cifra(total), L("1.1.06.01|H|") + Cifra(total)};
    }
    // Each article's balance in warehouse 1 against the plain sum of its
    // live rows in the article's unit.
    void Saldos(const char *momento)
    {
        SCOPED_TRACE(momento);
        for (const char *a : {"TORN", "TUERCA", "CERO"}) {
            const double suma = Uno(L("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                                      "IdArticulo = '%1' AND IdDeposito = '   1'")
                                        .arg(L(a)))
                                    .toDouble();
            const double saldo =
                Uno(L("SELECT IFNULL(SUM(STOCK), 0) FROM STK_SALDOS WHERE IDARTICULO = '%1' AND IDDEPOSITO = '   1'")
                        .arg(L(a)))
                    .toDouble();
            EXPECT_NEAR(saldo, suma, 1e-9) << a;
        }
    }

    struct Tecleada {
        const char *articulo, *unidad, *cantidad;
    };
    // A new exit 2 of `lineas`, each typed as the operator types it, saved.
    void Nueva(const std::vector<Tecleada> &lineas)
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE TC = 'VS'; DELETE FROM MV_ASIENTOS"));
        NuevaSalida();
        int fila = 1;
        for (const Tecleada &t : lineas) {
            TecleaEnGrilla(fila, 0, L(t.articulo) + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            TecleaEnGrilla(fila, 5, L(t.unidad) + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            TecleaEnGrilla(fila, 8, L(t.cantidad) + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            ++fila;
        }
        Graba();
    }
    // Keys on cell (`fila`, `col`); "\r\r" opens the editor on what the cell
    // holds and confirms it.
    void Teclas(int fila, int col, const QString &teclas)
    {
        TecleaEnGrilla(fila, col, teclas);
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    }
    // Today's master data: boxes of 50 screws and of 10 nuts, screws at 12
    // and nuts at 6 a unit, CERO at 7.
    void CambiaElMaestro()
    {
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 50 WHERE IdArticulo = 'TORN' AND IDUNIDAD = 'CJ'"));
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 10 WHERE IdArticulo = 'TUERCA'"));
        Ejecuta(L("UPDATE V_MA_ARTICULOS SET Costo = 12 WHERE IdArticulo = 'TORN'"));
        Ejecuta(L("UPDATE V_MA_ARTICULOS SET Costo = 6 WHERE IdArticulo = 'TUERCA'"));
        Ejecuta(L("UPDATE V_MA_ARTICULOS SET Costo = 7 WHERE IdArticulo = 'CERO'"));
    }
    void MaestroOriginal()
    {
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 100 WHERE IdArticulo = 'TORN' AND IDUNIDAD = 'CJ'"));
        Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 12 WHERE IdArticulo = 'TUERCA'"));
        Ejecuta(L("UPDATE V_MA_ARTICULOS SET Costo = 10 WHERE IdArticulo = 'TORN'"));
        Ejecuta(L("UPDATE V_MA_ARTICULOS SET Costo = 5 WHERE IdArticulo = 'TUERCA'"));
        Ejecuta(L("UPDATE V_MA_ARTICULOS SET Costo = 0 WHERE IdArticulo = 'CERO'"));
    }
    // The voucher every case starts from, stored at the original master
    // data: 2 boxes of 100 screws, 1 box of 12 nuts, 5 screws, 2 boxes and 3
    // units of CERO at cost 0.
    QStringList Guardado()
    {
        MaestroOriginal();
        Nueva({{"TORN", "CJ", "2"}, {"TUERCA", "CJ", "1"}, {"TORN", "UN", "5"}, {"CERO", "CJ", "2"}, {"CERO", "UN", "3"}});
        const QStringList filas = Filas2();
        EXPECT_EQ(filas, (QStringList{Fila("TORN", "CJ", 2, 100, 10), Fila("TUERCA", "CJ", 1, 12, 5),
                                      Fila("TORN", "UN", 5, 1, 10), Fila("CERO", "CJ", 2, 10, 0),
                                      Fila("CERO", "UN", 3, 1, 0)}))
            << Mensajes().toStdString();
        return filas;
    }
    static constexpr const char *kCantidades[] = {"2", "1", "5", "2", "3"};
    static constexpr const char *kUnidades[] = {"CJ", "CJ", "UN", "CJ", "UN"};
};

// Every line's cells confirmed as they stand, in each order, after the box
// sizes and costs changed: the same rows, the same entry (none for the
// rows at cost 0), the balances their plain sums.
TEST_F(LineaSinCambiosTest, EveryCellConfirmedAsItStandsKeepsTheStoredRowsAfterTheMasterChanged)
{
    // (column, keys): "%u" the line's own unit, "%q" its own figure.
    struct Caso {
        const char *nombre;
        std::vector<std::pair<int, const char *>> teclas;
    };
    const Caso casos[] = {
        {"nothing", {}},
        {"unit: Enter Enter", {{5, "\r\r"}}},
        {"unit typed over with itself", {{5, "%u\r"}}},
        {"unit typed over in lower case", {{5, "%l\r"}}},
        {"unit confirmed twice", {{5, "\r\r"}, {5, "%u\r"}}},
        {"quantity: Enter Enter", {{8, "\r\r"}}},
        {"quantity typed over with its own figure", {{8, "%q\r"}}},
        {"code, unit, quantity", {{0, "\r\r"}, {5, "\r\r"}, {8, "\r\r"}}},
        {"quantity, unit, code", {{8, "%q\r"}, {5, "%u\r"}, {0, "\r\r"}}},
        {"unit, quantity, unit", {{5, "\r\r"}, {8, "\r\r"}, {5, "%u\r"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QStringList guardado = Guardado();
        ASSERT_FALSE(HasFatalFailure());
        const QStringList asiento = Asiento();
        EXPECT_EQ(asiento, AsientoDeLasFilas());
        CambiaElMaestro();
        LlamaSalida();
        for (int fila = 1; fila <= 5; ++fila)
            for (const auto &[col, teclas] : c.teclas) {
                QString t = L(teclas);
                t.replace(L("%u"), L(kUnidades[fila - 1]))
                    .replace(L("%l"), L(kUnidades[fila - 1]).toLower())
                    .replace(L("%q"), L(kCantidades[fila - 1]));
                Teclas(fila, col, t);
                ASSERT_FALSE(HasFatalFailure());
            }
        Graba();
        EXPECT_EQ(Filas2(), guardado) << Mensajes().toStdString();
        EXPECT_EQ(Asiento(), asiento);
        Saldos("saved");
        // Saved once more unchanged: still the same.
        LlamaSalida();
        Graba();
        EXPECT_EQ(Filas2(), guardado);
        EXPECT_EQ(Asiento(), asiento);
    }
}

// One line's quantity or unit changed after the master changed: that line
// stores today's figures in its own unit, every other line its stored row;
// the entry values the rows as stored.
TEST_F(LineaSinCambiosTest, ALineChangedTakesTodaysFiguresAndTheOthersStayAsStored)
{
    struct Caso {
        const char *nombre;
        int fila, col;
        const char *teclas;
        QString fila2;  // the changed line's row
    };
    const Caso casos[] = {
        {"2 boxes of screws made 3", 1, 8, "3\r", Fila("TORN", "CJ", 3, 50, 12)},
        {"the boxes of screws made units", 1, 5, "UN\r", Fila("TORN", "UN", 2, 1, 12)},
        {"the boxes of screws made kilos", 1, 5, "KG\r", Fila("TORN", "KG", 2, 10, 12)},
        {"the box of nuts made 2", 2, 8, "2\r", Fila("TUERCA", "CJ", 2, 10, 6)},
        {"5 screws made 6", 3, 8, "6\r", Fila("TORN", "UN", 6, 1, 12)},
        {"5 screws made boxes", 3, 5, "CJ\r", Fila("TORN", "CJ", 5, 50, 12)},
        {"the uncosted boxes made 4", 4, 8, "4\r", Fila("CERO", "CJ", 4, 10, 7)},
        {"the uncosted units made 1", 5, 8, "1\r", Fila("CERO", "UN", 1, 1, 7)},
        {"the uncosted units made boxes", 5, 5, "CJ\r", Fila("CERO", "CJ", 3, 10, 7)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QStringList esperadas = Guardado();
        ASSERT_FALSE(HasFatalFailure());
        CambiaElMaestro();
        LlamaSalida();
        // The other lines confirmed as they stand on the way.
        for (int fila = 1; fila <= 5; ++fila)
            if (fila != c.fila)
                Teclas(fila, 5, L("\r\r"));
        Teclas(c.fila, c.col, L(c.teclas));
        ASSERT_FALSE(HasFatalFailure());
        Graba();
        esperadas[c.fila - 1] = c.fila2;
        EXPECT_EQ(Filas2(), esperadas) << Mensajes().toStdString();
        EXPECT_EQ(Asiento(), AsientoDeLasFilas());
        Saldos("changed");
        // Saved again unchanged: the changed line keeps what it stored.
        LlamaSalida();
        Graba();
        EXPECT_EQ(Filas2(), esperadas);
        EXPECT_EQ(Asiento(), AsientoDeLasFilas());
    }
}

// Seeded: the stored voucher called up after the master changed or not,
// its cells confirmed as they stand or typed over with another unit or
// figure in a random order, now and then saved and called up again. Each
// line the model tracks: while its unit, figure and factor are those it was
// stored with, its stored row; else today's figures in its own unit.
TEST_F(LineaSinCambiosTest, SeededKeyOrdersKeepUnchangedLinesAndValueChangedOnesAtTodaysFigures)
{
    unsigned semilla = 14701;
    if (const char *t = std::getenv("LINEASINCAMBIOS_SEMILLA"))
        semilla = unsigned(std::strtoul(t, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (LINEASINCAMBIOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };

    struct Linea {
        QString articulo, unidad;
        double cantidad = 0, factor = 0;
        QString guardada;       // the row the line stores as it stands
        QString unidad0;        // what it was stored with
        double cantidad0 = 0, factor0 = 0;
    };
    const std::map<QString, std::map<QString, double>> hoy = {
        {L("TORN"), {{L("UN"), 1}, {L("CJ"), 50}, {L("KG"), 10}}},
        {L("TUERCA"), {{L("UN"), 1}, {L("CJ"), 10}}},
        {L("CERO"), {{L("UN"), 1}, {L("CJ"), 10}}}};
    const std::map<QString, double> costoHoy = {{L("TORN"), 12}, {L("TUERCA"), 6}, {L("CERO"), 7}};

    for (int vuelta = 0; vuelta < 3 && !HasFailure(); ++vuelta) {
        const QStringList guardado = Guardado();
        ASSERT_FALSE(HasFatalFailure());
        std::vector<Linea> lineas;
        const double factores0[] = {100, 12, 1, 10, 1};
        for (int k = 0; k < 5; ++k) {
            Linea l;
            l.articulo = guardado[k].section(L("|"), 0, 0);
            l.unidad = l.unidad0 = L(kUnidades[k]);
            l.cantidad = l.cantidad0 = L(kCantidades[k]).toDouble();
            l.factor = l.factor0 = factores0[k];
            l.guardada = guardado[k];
            lineas.push_back(l);
        }
        // The master changes, or only the costs do (a box confirmed as it
        // stands then equals a box typed again).
        const bool cajas = entre(0, 3) != 0;
        CambiaElMaestro();
        std::map<QString, std::map<QString, double>> factores = hoy;
        if (!cajas) {
            Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 100 WHERE IdArticulo = 'TORN' AND IDUNIDAD = 'CJ'"));
            Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = 12 WHERE IdArticulo = 'TUERCA'"));
            factores[L("TORN")][L("CJ")] = 100;
            factores[L("TUERCA")][L("CJ")] = 12;
        }
        QString traza;
        for (int llamada = entre(1, 3); llamada > 0 && !HasFailure(); --llamada) {
            LlamaSalida();
            for (int paso = entre(0, 8); paso > 0; --paso) {
                const int k = entre(0, 4);
                Linea &l = lineas[size_t(k)];
                const int que = entre(0, 5);
                QString teclas;
                int col = 5;
                if (que == 0) {
                    teclas = L("\r\r");
                } else if (que == 1) {
                    teclas = l.unidad + L("\r");
                } else if (que == 2) {
                    col = 8;
                    teclas = entre(0, 1) ? L("\r\r") : Cifra(l.cantidad) + L("\r");
                } else if (que == 3) {
                    col = 0;
                    teclas = L("\r\r");
                } else if (que == 4) {
                    // Another unit of the article's.
                    const auto &unidades = factores.at(l.articulo);
                    auto it = unidades.begin();
                    std::advance(it, entre(0, int(unidades.size()) - 1));
                    teclas = it->first + L("\r");
                    if (it->first != l.unidad) {
                        l.unidad = it->first;
                        l.factor = it->second;
                    }
                } else {
                    col = 8;
                    const double q = entre(1, 6);
                    teclas = Cifra(q) + L("\r");
                    if (q != l.cantidad) {
                        l.cantidad = q;
                        l.factor = factores.at(l.articulo).at(l.unidad);
                    }
                }
                traza += QStringLiteral(" %1:%2:%3").arg(k + 1).arg(col).arg(QString(teclas).replace(L("\r"), L("⏎")));
                Teclas(k + 1, col, teclas);
                if (HasFatalFailure())
                    return;
            }
            SCOPED_TRACE(traza.toStdString());
            Graba();
            if (HasFatalFailure())
                return;
            QStringList esperadas;
            for (Linea &l : lineas) {
                if (l.unidad != l.unidad0 || l.cantidad != l.cantidad0 || l.factor != l.factor0) {
                    const QByteArray a = l.articulo.toLatin1(), u = l.unidad.toLatin1();
                    l.guardada = Fila(a.constData(), u.constData(), l.cantidad, l.factor, costoHoy.at(l.articulo));
                    // Stored so, it is what the line stands as now.
                    l.unidad0 = l.unidad;
                    l.cantidad0 = l.cantidad;
                    l.factor0 = l.factor;
                }
                esperadas << l.guardada;
            }
            EXPECT_EQ(Filas2(), esperadas) << Mensajes().toStdString();
            EXPECT_EQ(Asiento(), AsientoDeLasFilas());
            Saldos("seeded");
            traza += L(" |");
        }
    }
}

} // namespace
