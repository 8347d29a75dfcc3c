// Kits whose bill is revised after a voucher of them was stored: an exit,
// a receipt, a count and a transfer of kits, saved; then an input taken
// off the bill (plain or kept by lot), added to it, its quantity changed,
// or the bill emptied; the voucher called up and saved with no change
// writes every row it had, its consumption included, column by column and
// at the same places. A line changed afterwards takes its inputs from the
// bill as it is now, and every balance stays the plain sum of its rows.
#include "LotesFixture.h"

#include "stock/Stock.h"

#include <QRegularExpression>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>

namespace {

class KitsRecetaCambiadaTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // KITL takes a paint kept by lot and a screw; KITD two screws.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('PINT', 'PINTURA', 'UN', 7, 0, 1, 0), ('KITL', 'KIT DE PINTURA', 'UN', 50, 0, 0, 0),
    ('KITD', 'KIT DE TORNILLOS', 'UN', 30, 0, 0, 0);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('KITL', 'PINT', NULL, 1), ('KITL', 'TORN', NULL, 1), ('KITD', 'TORN', NULL, 2);
UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR';
)");
    }
    void SetUp() override
    {
        LotesTest::SetUp();
        Existencias();
    }
    void TearDown() override
    {
        f->hide();
        LotesTest::TearDown();
    }

    // The stock every case starts from: screws 100, nuts 40, the paint in
    // lots L1 (8) and L2 (10), 50 of each kit.
    void Existencias()
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Ejecuta(L("DELETE FROM V_MA_INSUMOS WHERE NOT ((IDARTICULO = 'KITL' AND IdArticuloInsumo IN ('PINT', 'TORN')) "
                  "OR (IDARTICULO = 'KITD' AND IdArticuloInsumo = 'TORN'))"));
        Ejecuta(L("UPDATE V_MA_INSUMOS SET Cantidad = 1 WHERE IDARTICULO = 'KITL'"));
        Ejecuta(L("UPDATE V_MA_INSUMOS SET Cantidad = 2 WHERE IDARTICULO = 'KITD'"));
        for (const auto &[articulo, q] : std::map<QString, int>{{L("TORN"), 100}, {L("TUERCA"), 40}, {L("KITL"), 50},
                                                                {L("KITD"), 50}})
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, "
                      "CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', '%1', 'UN', '   1', %2, %2, 'UN')")
                        .arg(articulo)
                        .arg(q));
        Lotes("PINT", {{L("L1"), 8}, {L("L2"), 10}});
    }

    // Every column of voucher `tc` / `numero`'s rows and of its consumption
    // part's, with each row's place; the part by the voucher it comes from
    // (each save numbers it anew), the row ids aside. A transfer's incoming
    // row stands at its own id when first stored and at its line's once
    // saved again: its place is the transfer's own rows' matter, not the
    // bill's.
    QStringList Todas(const QString &tc, const QString &numero)
    {
        const QString id = L("0001") + numero + L("X");
        return Filas(L("SELECT TC, CASE TC WHEN 'PE' THEN 'parte' ELSE IdComprobante END, IdComplemento, Secuencia, "
                       "Fecha, IdCaja, IdDeposito, IDDEPOSITO_DESTINO, IdPosicion, IdArticulo, Descripcion, NroLote, "
                       "ControladoPor, IdOrigen, NroSerie, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, "
                       "CuentaProveedor, IdMotivoStock, PrecioVenta, Importe_S_Iva, Costo, Impuestos, DtoItem, "
                       "Tc_Origen, IdComprobante_Origen, Id_Origen, IVARI, IVARNI, IdTecnico, EQUIV_UDBASE, IDINSERT, "
                       "IDCOMPULSA, Oferta, IdVendedor, Importe_Ud, Ud_Pr, UNEGOCIO, ARTMONEDA, ARTCOTIZACION, "
                       "EnComodato, CANT_BL, CANT_KG, CANT_M3, Anulado, IdViaje, Revisado, CASE WHEN TC = 'TR' AND "
                       "Cantidad > 0 THEN 'entrada' ELSE IFNULL((SELECT Lugar FROM STK_LUGAR_FILA l WHERE l.ID = "
                       "s.ID), s.ID) END FROM V_MV_STOCK s WHERE Anulado = 0 AND ((TC = '") +
                     tc + L("' AND IdComprobante = '") + id + L("') OR (TC = 'PE' AND Tc_Origen = '") + tc +
                     L("' AND IdComprobante_Origen = '") + id + L("')) ORDER BY TC, Secuencia, ID"));
    }
    // The consumption of voucher `tc` / `numero` by input and warehouse:
    // article|warehouse|lot|quantity in the article's unit, summed.
    QStringList Consumo(const QString &tc, const QString &numero)
    {
        return Filas(L("SELECT RTRIM(IdArticulo), LTRIM(RTRIM(IdDeposito)), IFNULL(RTRIM(NroLote), ''), "
                       "ROUND(SUM(CantidadUD), 4) FROM V_MV_STOCK WHERE TC = 'PE' AND Tc_Origen = '") +
                     tc + L("' AND IdComprobante_Origen = '0001") + numero +
                     L("X' AND Anulado = 0 GROUP BY RTRIM(IdArticulo), LTRIM(RTRIM(IdDeposito)), IFNULL(RTRIM(NroLote), '') "
                       "HAVING ABS(SUM(CantidadUD)) > 0.00001 ORDER BY 1, 2, 3"));
    }
    // Every kept balance is the plain sum of the live rows at its place, and
    // the paint's lots add up to its stock.
    void ComoSumanLasFilas(const std::string &momento)
    {
        const QString clave = L("RTRIM(IdArticulo), LTRIM(RTRIM(IdDeposito)), IFNULL(RTRIM(NroLote), ''), "
                                "IFNULL(RTRIM(NroSerie), ''), IFNULL(RTRIM(IdPosicion), '')");
        EXPECT_EQ(Filas(L("SELECT ") + clave + L(", ROUND(SUM(CANTIDAD), 4) FROM STK_SERIES_Y_LOTES WHERE "
                                                 "IFNULL(RTRIM(NroLote), '') <> '' GROUP BY ") +
                        clave + L(" HAVING ABS(SUM(CANTIDAD)) > 0.00001 ORDER BY 1, 2, 3, 4, 5")),
                  Filas(L("SELECT ") + clave + L(", ROUND(SUM(CantidadUD), 4) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                                                 "IFNULL(RTRIM(NroLote), '') <> '' GROUP BY ") +
                        clave + L(" HAVING ABS(SUM(CantidadUD)) > 0.00001 ORDER BY 1, 2, 3, 4, 5")))
            << momento;
        for (const char *articulo : {"TORN", "TUERCA", "PINT", "KITL", "KITD"})
            for (const char *deposito : {"1", "2"})
                EXPECT_NEAR(Stock::ControlStock(L(deposito), L(articulo), L("UN")),
                            Uno(L("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                                  "IdArticulo = '%1' AND LTRIM(RTRIM(IdDeposito)) = '%2'")
                                    .arg(L(articulo), L(deposito)))
                                .toDouble(),
                            1e-9)
                    << momento << " " << articulo << " in " << deposito;
        EXPECT_NEAR(Stock::ControlStock(L("1"), L("PINT"), L("UN")),
                    Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'PINT' AND "
                          "LTRIM(RTRIM(IdDeposito)) = '1'"))
                        .toDouble(),
                    1e-9)
            << momento;
    }

    // Saved from the toolbar: whether it was stored, and what was said.
    bool Guarda(QString &dicho)
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        dicho = ops->prompts().join(L(" | "));
        ops->clear();
        return !f->lHayError;
    }
    // Voucher `tc` / `numero` called up on the window shown.
    void Llama(const QString &tc, const QString &numero)
    {
        ops->clear();
        f->lHayError = false;
        f->pEsTransferencia = tc == L("TR");
        LlamaPorNumero(tc, numero);
        MuestraVentana();
    }
    // A new voucher `tc` / `numero` on a grid cleared of the last one's cells.
    void EnBlanco(const QString &tc, const QString &numero)
    {
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                f->MSFlexGrid2->SetTextMatrix(r, c, QString());
        f->MSFlexGrid2->SetRows(2);
        ops->clear();
        f->lHayError = false;
        f->pEsTransferencia = tc == L("TR");
        Comprobante(tc, numero, {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        if (tc == L("TR"))
            TecleaDestino(L("2"));
    }
    // Line `fila` of a new voucher: `kit` typed with its figure; a count
    // line types what was counted.
    void LineaDeKit(const QString &tc, int fila, const QString &kit, int q)
    {
        if (tc != L("SI")) {
            TecleaEnGrilla(fila, 0, kit + L("\r") + QString::number(q) + L("\r"));
            return;
        }
        if (f->MSFlexGrid2->Rows() <= fila + 1)
            f->MSFlexGrid2->SetRows(fila + 2);
        for (const auto &[col, texto] :
             std::map<int, QString>{{0, kit}, {1, kit}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}})
            f->MSFlexGrid2->SetTextMatrix(fila, col, texto);
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(fila, QString::number(q));
        ops->modalAnswers.clear();
    }
    // A line's figure typed over on a called-up voucher.
    void Cambia(int fila, int q)
    {
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(fila, QString::number(q));
        ops->modalAnswers.clear();
    }
};

// How the bill is revised between the saves.
struct Revision {
    const char *nombre;
    const char *sql;
};
const Revision kRevisiones[] = {
    {"the screw taken off", "DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = 'KITL' AND IdArticuloInsumo = 'TORN'"},
    {"the lot-kept paint taken off", "DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = 'KITL' AND IdArticuloInsumo = 'PINT'"},
    {"a nut added", "INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
                    "('KITL', 'TUERCA', NULL, 2)"},
    {"the screws raised", "UPDATE V_MA_INSUMOS SET Cantidad = 3 WHERE IDARTICULO = 'KITL' AND IdArticuloInsumo = 'TORN'"},
    {"the paint lowered", "UPDATE V_MA_INSUMOS SET Cantidad = 0.5 WHERE IDARTICULO = 'KITL' AND IdArticuloInsumo = "
                          "'PINT'"},
    {"the bill emptied", "DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = 'KITL'"},
};

// Each kind of voucher holding kits, stored, its kits' bill revised, then
// called up and saved with no change: every row as it was. Then its KITL
// line changed: that line's inputs are the bill's as it stands now, the
// KITD line's as they were.
TEST_F(KitsRecetaCambiadaTest, AnUnchangedSaveKeepsEveryRowWhateverTheBillSaysNow)
{
    for (const char *tipo : {"VS", "IR", "SI", "TR"}) {
        const QString tc = L(tipo);
        for (const Revision &r : kRevisiones) {
            SCOPED_TRACE(std::string(tipo) + ", " + r.nombre);
            Existencias();
            EnBlanco(tc, L("00000002"));
            // A count finds two kits fewer and one KITD more.
            LineaDeKit(tc, 1, L("KITL"), tc == L("SI") ? 48 : 2);
            LineaDeKit(tc, 2, L("KITD"), tc == L("SI") ? 51 : 1);
            ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
            QString dicho;
            ASSERT_TRUE(Guarda(dicho)) << dicho.toStdString();
            const QStringList guardadas = Todas(tc, L("00000002"));
            ASSERT_FALSE(guardadas.filter(QRegularExpression(L("^PE\\|"))).isEmpty()) << "a consumption part";
            Ejecuta(L(r.sql));

            Llama(tc, L("00000002"));
            EXPECT_TRUE(Guarda(dicho)) << dicho.toStdString();
            EXPECT_EQ(Todas(tc, L("00000002")), guardadas) << "saved unchanged";
            ComoSumanLasFilas("saved unchanged");

            // Saved again: still as it was.
            Llama(tc, L("00000002"));
            EXPECT_TRUE(Guarda(dicho)) << dicho.toStdString();
            EXPECT_EQ(Todas(tc, L("00000002")), guardadas) << "saved unchanged twice";

            // The KITL line changed: its inputs as the bill is now, the
            // KITD line's screws as they were. A count shows its typed kits
            // in their own order, so the line is found by its article.
            Llama(tc, L("00000002"));
            int lineaKitl = 0;
            for (int r = 1; r < f->MSFlexGrid2->Rows() && !lineaKitl; ++r)
                if (f->MSFlexGrid2->TextMatrix(r, LineaArticulo::IdArticulo).trimmed() == L("KITL"))
                    lineaKitl = r;
            ASSERT_NE(lineaKitl, 0) << "the KITL line called up";
            Cambia(lineaKitl, tc == L("SI") ? 47 : 3);
            EXPECT_TRUE(Guarda(dicho)) << dicho.toStdString();
            std::map<QString, double> kitl;
            for (const QString &fila : Filas(L("SELECT RTRIM(IdArticuloInsumo), Cantidad FROM V_MA_INSUMOS WHERE "
                                               "IDARTICULO = 'KITL'")))
                kitl[fila.section(QLatin1Char('|'), 0, 0)] = fila.section(QLatin1Char('|'), 1).toDouble();
            // Kits that leave take their inputs; a count of 3 fewer, the same.
            const double sentido = tc == L("IR") ? 1 : -1;
            std::map<QString, double> esperado{{L("TORN"), sentido * 3 * kitl[L("TORN")] +
                                                               (tc == L("SI") ? 2 : sentido * 2)}};
            esperado[L("PINT")] += sentido * 3 * kitl[L("PINT")];
            esperado[L("TUERCA")] += sentido * 3 * kitl[L("TUERCA")];
            std::map<QString, double> hecho;
            for (const QString &fila : Consumo(tc, L("00000002")))
                if (tc != L("TR"))
                    hecho[fila.section(QLatin1Char('|'), 0, 0)] += fila.section(QLatin1Char('|'), 3).toDouble();
            if (tc != L("TR"))
                for (const auto &[insumo, q] : esperado)
                    EXPECT_NEAR(hecho[insumo], q, 1e-9) << "changed, " << insumo.toStdString();
            ComoSumanLasFilas("changed");
            Ejecuta(L("DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = 'KITL'"));
            Ejecuta(L("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
                      "('KITL', 'PINT', NULL, 1), ('KITL', 'TORN', NULL, 1)"));
        }
    }
}

// Bills revised at random between saves of random kit vouchers: exits,
// receipts, counts and transfers of one or two kit lines; an input added,
// taken off or its quantity changed, a bill emptied or given back, paint
// received into a lot; a stored voucher called up and saved unchanged (every
// row as it was), or its first line changed (balances the plain sum of the
// rows). In the end every voucher is annulled. RECETAS_SEMILLA repeats a
// seed, RECETAS_PASOS sets the steps.
TEST_F(KitsRecetaCambiadaTest, BillsRevisedAtRandomNeverMoveAnUnchangedSave)
{
    std::vector<unsigned> semillas{31001, 31002, 31003};
    if (const char *e = std::getenv("RECETAS_SEMILLA"))
        semillas = {unsigned(std::strtoul(e, nullptr, 10))};
    const int pasos = std::getenv("RECETAS_PASOS") ? std::atoi(std::getenv("RECETAS_PASOS")) : 14;
    const QStringList kits{L("KITL"), L("KITD")}, insumos{L("PINT"), L("TORN"), L("TUERCA")};
    const QStringList tipos{L("VS"), L("IR"), L("SI"), L("TR")};
    for (unsigned semilla : semillas) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (RECETAS_SEMILLA repeats it)");
        std::cout << "[ seed     ] " << semilla << std::endl;
        std::mt19937 azar(semilla);
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        Existencias();
        std::vector<std::pair<QString, QString>> vivos;
        int siguiente = 10;
        for (int paso = 1; paso <= pasos && !HasFailure(); ++paso) {
            std::string momento = "step " + std::to_string(paso);
            const int que = entre(0, 9);
            if (que <= 2) {
                // The bill revised.
                const QString kit = kits[entre(0, 1)], insumo = insumos[entre(0, 2)];
                const int como = entre(0, 3);
                if (como == 0) {
                    Ejecuta(L("DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = '%1' AND IdArticuloInsumo = '%2'")
                                .arg(kit, insumo));
                    momento += ": " + insumo.toStdString() + " taken off " + kit.toStdString();
                } else if (como == 3) {
                    Ejecuta(L("DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = '%1'").arg(kit));
                    momento += ": " + kit.toStdString() + "'s bill emptied";
                } else {
                    const double q = entre(1, 6) / 2.0;
                    Ejecuta(L("DELETE FROM V_MA_INSUMOS WHERE IDARTICULO = '%1' AND IdArticuloInsumo = '%2'")
                                .arg(kit, insumo));
                    Ejecuta(L("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) "
                              "VALUES ('%1', '%2', NULL, %3)")
                                .arg(kit, insumo)
                                .arg(q));
                    momento += ": " + kit.toStdString() + " takes " + std::to_string(q) + " " + insumo.toStdString();
                }
                continue;
            }
            if (que == 3) {
                const int q = entre(1, 6);
                Lotes("PINT", {{L("L%1").arg(entre(1, 3)), double(q)}});
                ComoSumanLasFilas(momento + ": paint received");
                continue;
            }
            QString dicho;
            if (que <= 6 || vivos.empty()) {
                const QString tc = tipos[entre(0, 3)];
                const QString numero = QStringLiteral("%1").arg(siguiente++, 8, 10, QLatin1Char('0'));
                EnBlanco(tc, numero);
                momento += ": new " + tc.toStdString() + " " + numero.toStdString();
                for (int k = 1, n = entre(1, 2); k <= n; ++k) {
                    const QString kit = kits[entre(0, 1)];
                    const int q = tc == L("SI") ? int(Stock::ControlStock(L("1"), kit, L("UN"))) + entre(-3, 3)
                                                : entre(1, 4);
                    momento += ", " + kit.toStdString() + " " + std::to_string(q);
                    LineaDeKit(tc, k, kit, q);
                }
                // A count that finds the books stores nothing.
                if (Guarda(dicho) && !Todas(tc, numero).isEmpty())
                    vivos.push_back({tc, numero});
                ComoSumanLasFilas(momento);
                continue;
            }
            const auto [tc, numero] = vivos[size_t(entre(0, int(vivos.size()) - 1))];
            const QStringList antes = Todas(tc, numero);
            Llama(tc, numero);
            if (que <= 8) {
                momento += ": " + tc.toStdString() + " " + numero.toStdString() + " saved unchanged";
                EXPECT_TRUE(Guarda(dicho)) << momento << ": " << dicho.toStdString();
                EXPECT_EQ(Todas(tc, numero), antes) << momento;
            } else {
                const int q = tc == L("SI") ? int(Stock::ControlStock(L("1"), f->MSFlexGrid2->TextMatrix(1, 0).trimmed(),
                                                                      L("UN"))) + entre(-2, 2)
                                            : entre(1, 5);
                momento += ": " + tc.toStdString() + " " + numero.toStdString() + " line 1 to " + std::to_string(q);
                Cambia(1, q);
                if (!Guarda(dicho))
                    EXPECT_EQ(Todas(tc, numero), antes) << momento << ", refused: " << dicho.toStdString();
            }
            ComoSumanLasFilas(momento);
        }
        // Every voucher annulled, the latest first; one whose annulment
        // would take a lot below zero waits for those after it.
        for (bool avanza = true; avanza && !vivos.empty();) {
            avanza = false;
            for (auto it = vivos.rbegin(); it != vivos.rend(); ++it) {
                Llama(it->first, it->second);
                ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
                QString clave = L("BORRAR");
                f->Toolvex1_Event9(clave);
                ops->clear();
                if (Filas(L("SELECT ID FROM V_MV_STOCK WHERE TC = '%1' AND IdComprobante = '0001%2X' AND Anulado = 0")
                              .arg(it->first, it->second))
                        .isEmpty()) {
                    vivos.erase(std::next(it).base());
                    avanza = true;
                    break;
                }
            }
            ComoSumanLasFilas("annulling");
        }
        EXPECT_TRUE(vivos.empty()) << vivos.size() << " vouchers could not be annulled";
    }
}

} // namespace
