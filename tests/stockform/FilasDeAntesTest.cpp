// Rows an earlier version stored with figures that disagree (a lot row of
// 0,4761 bundles of 21 for 10 units, 0,9523 of 21 for 20, 0,3334 of 12 for
// 4): called up and saved unchanged, every column is written as it was,
// the factor and the package figure included, no guard refuses them and no
// balance moves; a line whose figure is changed stores rows whose figures
// agree. Once the call-up took the factor from the two figures and the
// unchanged save wrote EQUIV_UDBASE 21,0039907582441.
#include "LotesFixture.h"

#include "stock/Stock_Cifras.h"
#include "vouchers/LineasCpte.h"

#include <cmath>

namespace {

namespace LA = LineaArticulo;

struct FilaDeAntes {
    const char *lote;
    double bultos, unidades, factor;
};

class FilasDeAntesTest : public LotesTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('TIZA', 'TIZA BLANCA', 'UN', 10, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('TIZA', 'BL', 'UN', 21);
)");
    }
    void Confirma(bool si)
    {
        Ejecuta(L("DELETE FROM TA_CONFIGURACION WHERE Clave = 'ConfirmaUDEquiv'"));
        Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', '") +
                L(si ? "SI" : "NO") + L("')"));
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    // Exit 2 of TIZA as an earlier version wrote it: one line, a row per lot.
    void SalidaDeAntes(const std::vector<FilaDeAntes> &filas, double bultosPorFila = 0)
    {
        int secuencia = 0;
        for (const FilaDeAntes &r : filas)
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, "
                      "NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Costo, EQUIV_UDBASE, "
                      "CANT_BL) VALUES ('VS', '000100000002X', %1, '20261213', '   1', 'TIZA', 'TIZA BLANCA', '%2', "
                      "'BL', %3, %4, 'UN', '   1', 210, %5, %6)")
                        .arg(++secuencia)
                        .arg(L(r.lote))
                        .arg(-r.bultos, 0, 'g', 12)
                        .arg(-r.unidades, 0, 'g', 12)
                        .arg(r.factor, 0, 'g', 12)
                        .arg(-bultosPorFila));
        Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('VS', '0001', '00000002', 'X')"));
    }
    // Every column a save writes, row by row.
    QStringList Todo()
    {
        return Filas(L("SELECT Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, NroLote, IdUnidad, Cantidad, "
                       "CantidadUD, IdUnidadBase, IdMotivoStock, Costo, EQUIV_UDBASE, CANT_BL, CANT_KG, CANT_M3, "
                       "IdPosicion, Anulado FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0 ORDER BY Secuencia, NroLote"));
    }
    // Each lot and the article hold their receipts plus the exit's units,
    // summed here row by row.
    void Saldos(const std::vector<std::pair<QString, double>> &lotes, const char *momento)
    {
        double articulo = 0;
        for (const auto &[lote, q] : lotes) {
            const double salidas = Uno(L("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE TC = 'VS' AND "
                                         "Anulado = 0 AND NroLote = '%1'").arg(lote)).toDouble();
            EXPECT_NEAR(SaldoLote("TIZA", lote.toUtf8().constData()), q + salidas, 1e-9) << momento << " " << lote.toStdString();
            articulo += q + salidas;
        }
        EXPECT_NEAR(Uno(L("SELECT IFNULL(SUM(STOCK), 0) FROM STK_SALDOS WHERE IDARTICULO = 'TIZA'")).toDouble(), articulo,
                    1e-9) << momento;
    }
    // Every row's units are its bundles by its own factor, to a row's
    // rounding.
    void Concuerdan(const char *momento)
    {
        const QStringList filas =
            Filas(L("SELECT NroLote, Cantidad, CantidadUD, EQUIV_UDBASE FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0"));
        ASSERT_FALSE(filas.isEmpty()) << momento;
        for (const QString &fila : filas) {
            const QStringList c = fila.split(QLatin1Char('|'));
            const double factor = c[3].toDouble();
            EXPECT_LE(std::abs(c[1].toDouble() * factor - c[2].toDouble()), stockcifras::HolguraDeFila(factor) / 2 + 1e-9)
                << momento << ": " << fila.toStdString();
        }
    }
    bool IntentaGrabar()
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        ops->msgAnswers.clear();
        return !f->lHayError;
    }
};

struct Caso {
    const char *nombre;
    int bulto;     // the article's bundle today
    bool confirma; // ConfirmaUDEquiv
    std::vector<std::pair<QString, double>> lotes;
    std::vector<FilaDeAntes> filas;
    const char *nueva;       // the bundles typed to change the line
    const char *confirmada;  // and the units confirmed for them
    // Whether the line's own figure typed again is no change: over a lot
    // holding a crumb beside the row's pieces it is one, and the line
    // takes the lot whole as any line the person changed.
    bool retecleada = true;
};

void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nombre;
}

std::vector<std::pair<QString, double>> UnosYUno(int unos, const QString &grande, double q)
{
    std::vector<std::pair<QString, double>> lotes;
    for (int k = 1; k <= unos; ++k)
        lotes.push_back({QStringLiteral("T%1").arg(k, 2, 10, QLatin1Char('0')), 1});
    lotes.push_back({grande, q});
    return lotes;
}

std::vector<FilaDeAntes> VeinticuatroYT31()
{
    static const char *nombres[] = {"T01", "T02", "T03", "T04", "T05", "T06", "T07", "T08", "T09", "T10", "T11", "T12",
                                    "T13", "T14", "T15", "T16", "T17", "T18", "T19", "T20", "T21", "T22", "T23", "T24"};
    std::vector<FilaDeAntes> filas;
    for (const char *n : nombres)
        filas.push_back({n, 0.0476, 1, 21});
    filas.push_back({"T31", 0.4761, 10, 21});
    return filas;
}

class FilasDeAntesTabla : public FilasDeAntesTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(FilasDeAntesTabla, SavedUnchangedKeepsEveryColumnAndChangedItsFiguresAgree)
{
    const Caso &c = GetParam();
    Confirma(c.confirma);
    Ejecuta(L("UPDATE S_TA_EQUIV SET Coeficiente = %1 WHERE IdArticulo = 'TIZA'").arg(c.bulto));
    Lotes("TIZA", c.lotes);
    SalidaDeAntes(c.filas);
    const QStringList antes = Todo();
    Saldos(c.lotes, "as stored");

    const int ultima = int(c.filas.size());
    const QString suya = QString::number(c.filas.back().bultos).replace(QLatin1Char('.'), QLatin1Char(','));
    for (int vez = 1; vez <= (c.retecleada ? 3 : 2); ++vez) {
        SCOPED_TRACE(testing::Message() << "unchanged save " << vez << (vez == 3 ? ", its own figure typed again" : ""));
        LlamaSalida();
        if (vez == 3) {
            ASSERT_EQ(f->MSFlexGrid2->TextMatrix(ultima, LA::Cantidad), suya);
            AceptaPropuesta();
            TecleaEnGrilla(ultima, LA::Cantidad, suya + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            ops->modalAnswers.clear();
        }
        ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
        EXPECT_EQ(Todo(), antes) << "every column as it was";
        Saldos(c.lotes, "saved unchanged");
        f->hide();
    }

    // Changed: the last line (the row whose figures disagree) typed anew,
    // taken from the lots the dialog proposes; the other lines stay.
    LlamaSalida();
    ASSERT_EQ(f->MSFlexGrid2->TextMatrix(ultima, LA::AuxNroLote), L("|%1|").arg(L(c.filas.back().lote)));
    if (c.confirma) {
        f->MSFlexGrid2->SetTextMatrix(ultima, LA::IdUnidadEquiv, L("UN"));
        f->MSFlexGrid2->SetTextMatrix(ultima, LA::CantidadEquiv, L(c.confirmada));
    }
    AceptaPropuesta();
    TecleaEnGrilla(ultima, LA::Cantidad, L(c.nueva) + L("\r"));
    ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
    ops->modalAnswers.clear();
    ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
    EXPECT_NE(Todo(), antes);
    Concuerdan("changed");
    Saldos(c.lotes, "changed");
    if (c.confirma) {
        // The lines left alone, and the confirmed figure of the changed one.
        double otras = 0;
        for (size_t k = 0; k + 1 < c.filas.size(); ++k)
            otras += c.filas[k].unidades;
        EXPECT_NEAR(-Uno(L("SELECT SUM(CantidadUD) FROM V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0")).toDouble(),
                    otras + L(c.confirmada).toDouble(), 1e-9);
    }
    const QStringList cambiadas = Todo();
    LlamaSalida();
    ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
    EXPECT_EQ(Todo(), cambiadas) << "the changed line saved again unchanged";
}

INSTANTIATE_TEST_SUITE_P(
    Salidas, FilasDeAntesTabla,
    ::testing::Values(
        Caso{"VeinticuatroDeUnoYT31Confirmada", 21, true, UnosYUno(24, QStringLiteral("T31"), 21), VeinticuatroYT31(), "1", "21"},
        Caso{"VeinticuatroDeUnoYT31", 21, false, UnosYUno(24, QStringLiteral("T31"), 21), VeinticuatroYT31(), "1", ""},
        Caso{"VeinteEnCeroNueve", 21, true, {{QStringLiteral("L1"), 30}}, {{"L1", 0.9523, 20, 21}}, "0,4762", "10"},
        Caso{"VeinteEnCeroNueveSinConfirmar", 21, false, {{QStringLiteral("L1"), 30}}, {{"L1", 0.9523, 20, 21}}, "0,4762", ""},
        Caso{"CuatroDeDoce", 12, true, {{QStringLiteral("L1"), 30}}, {{"L1", 0.3334, 4, 12}}, "0,5", "6"},
        Caso{"CuatroDeDoceHoyVeintiuno", 21, true, {{QStringLiteral("L1"), 30}}, {{"L1", 0.3334, 4, 12}}, "1", "21"},
        Caso{"CuatroDeDoceSinConfirmar", 12, false, {{QStringLiteral("L1"), 30}}, {{"L1", 0.3334, 4, 12}}, "0,5", ""},
        // An exit that left a crumb in its lot, or whose lot was given a
        // crumb back since: saved unchanged it takes neither.
        Caso{"DosDeSieteJuntoAUnaMiga", 21, true, {{QStringLiteral("L1"), 2.0006}}, {{"L1", 0.2857, 2, 7}}, "0,0476", "1", false},
        Caso{"DosDeSieteJuntoAUnaMigaSinConfirmar", 21, false, {{QStringLiteral("L1"), 2.0006}}, {{"L1", 0.2857, 2, 7}},
             "0,0476", "", false},
        Caso{"DosDeDiezYUnaMigaDevuelta", 21, true, {{QStringLiteral("L1"), 2.0005}}, {{"L1", 0.2, 2, 10}}, "0,0476", "1", false}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

} // namespace

namespace {

// A row in bundles that kept the factor column's default of 1, or a 0 an
// earlier build cut it to, carries its factor in its own figures: saved
// unchanged it keeps its figures and packages and stores the factor they
// make, and no balance moves.
TEST_F(FilasDeAntesTest, ARowWhoseFactorIsTheDefaultOrNothingTakesItFromItsFigures)
{
    for (const bool confirma : {false, true})
        for (const double factor : {1.0, 0.0}) {
            SCOPED_TRACE(testing::Message() << "stored factor " << factor << (confirma ? ", confirmed" : ""));
            Ejecuta(L("DELETE FROM V_MV_STOCK"));
            Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
            Confirma(confirma);
            const std::vector<std::pair<QString, double>> lotes = {{QStringLiteral("L1"), 30}};
            Lotes("TIZA", lotes);
            SalidaDeAntes({{"L1", 0.5, 10.5, factor}});
            Saldos(lotes, "as stored");
            LlamaSalida();
            ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
            EXPECT_EQ(Filas(L("SELECT NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, EQUIV_UDBASE, CANT_BL FROM "
                              "V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0")),
                      QStringList(L("L1|BL|-0.5|-10.5|UN|21|0")));
            Saldos(lotes, "saved unchanged");
            f->hide();
        }
}

} // namespace

namespace {

// A count an earlier version stored in bundles with figures a little apart
// from its factor (0,4761 BL of 21 for 10 UN over a lot of 30): called up
// and saved unchanged, or with the figure it shows typed again, every column
// stays and the lot holds 40.
TEST_F(FilasDeAntesTest, ACountStoredWithFiguresApartKeepsEveryColumn)
{
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "confirmed" : "not confirmed");
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Confirma(confirma);
        Lotes("TIZA", {{QStringLiteral("L1"), 30}});
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, "
                  "NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, IdMotivoStock, Costo, EQUIV_UDBASE, CANT_BL) "
                  "VALUES ('SI', '000100000003X', 1, '20261213', '   1', 'TIZA', 'TIZA BLANCA', 'L1', 'BL', 0.4761, 10, "
                  "'UN', '   1', 210, 21, 0)"));
        Ejecuta(L("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('SI', '0001', '00000003', 'X')"));
        const auto conteo = [&] {
            return Filas(L("SELECT Secuencia, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, EQUIV_UDBASE, CANT_BL, "
                           "Costo FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0"));
        };
        const QStringList antes = conteo();
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez == 1 ? "saved unchanged" : "its figure typed again");
            ops->clear();
            LlamaPorNumero(L("SI"), L("00000003"));
            MuestraVentana();
            if (vez == 2) {
                const QString shown = f->MSFlexGrid2->TextMatrix(1, LA::Cantidad);
                ops->answerModal(QDialog::Rejected);
                CantidadTecleada(1, shown);
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                ops->modalAnswers.clear();
            }
            ASSERT_TRUE(IntentaGrabar()) << Mensajes().toStdString();
            EXPECT_EQ(conteo(), antes) << "every column as it was";
            EXPECT_NEAR(SaldoLote("TIZA", "L1"), 40, 1e-9);
            f->hide();
        }
    }
}

} // namespace
