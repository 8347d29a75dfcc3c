// The warehouse proposed for a user, the next free stock voucher number, the
// bill of materials of an article and the collector file layout.
#include "StockDb.h"

#include "shell/ModGlobal_Cfg.h"
#include "stock/ModGlobal_Depositos.h"
#include "stock/Stock_Comprobantes.h"

#include <gtest/gtest.h>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

class DepositosTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNegocio, IDDEPOSITO) VALUES
    ('ANA', 'PANOL', '   5', '03'),
    ('BETO', 'PANOL', '   1', 'PA02'),
    ('CARLA', 'PANOL', '   6', 'D9'),
    ('DANI', 'PANOL', NULL, '02'),
    ('EVA', 'PANOL', '   7', 'E1');
INSERT INTO V_TA_UNIDADNEGOCIO (codigo, Descripcion, DEPOSITOSASOCIADOS, IDDEPOSITODIF, MOTIVOPARADIFERENCIAS,
                                MODIFICADIFERENCIAS) VALUES
    ('   1', 'CENTRAL', 'PA01', 'DIF1', 'MDIF', 1),
    ('   5', 'TALLER', NULL, NULL, NULL, NULL),
    ('   6', 'SIN DEPOSITOS', NULL, NULL, NULL, NULL),
    ('   7', 'VACIA', '', NULL, 'M7', NULL);
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UNIDADNEGOCIO) VALUES
    ('01', 'UNO', '   5'), ('02', 'DOS', '   5'), ('03', 'TRES', '   5'), ('E1', 'E', '   7');
)");
    }
    void Config(const char *clave, const char *valor)
    {
        Ejecuta(L("DELETE FROM TA_CONFIGURACION WHERE Clave = '") + L(clave) + L("'"));
        Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', '") + L(clave) + L("', '") +
                L(valor) + L("')"));
    }
    QString Propone(const char *usuario, bool diferencias = false)
    {
        motivo = L("sin tocar");
        bloqueadas = false;
        return ModGlobal::ObtieneDepositosUnidadNegocio(L(usuario), diferencias, motivo, bloqueadas);
    }
    QString motivo;
    bool bloqueadas = false;
};

TEST_F(DepositosTest, AUnitThatNamesItsWarehouseGivesItWithItsDifferenceSettings)
{
    EXPECT_EQ(Propone("BETO"), L("PA01"));
    EXPECT_EQ(motivo, L("MDIF"));
    EXPECT_FALSE(bloqueadas);
    EXPECT_EQ(Propone("BETO", true), L("DIF1"));
    Ejecuta(L("UPDATE V_TA_UNIDADNEGOCIO SET MODIFICADIFERENCIAS = 0 WHERE codigo = '   1'"));
    Propone("BETO");
    EXPECT_TRUE(bloqueadas);
    Ejecuta(L("UPDATE V_TA_UNIDADNEGOCIO SET MODIFICADIFERENCIAS = NULL WHERE codigo = '   1'"));
    Propone("BETO");
    EXPECT_TRUE(bloqueadas);
    // An empty (not Null) warehouse still passes the filter, so the user's own is proposed.
    EXPECT_EQ(Propone("EVA"), L("E1"));
    EXPECT_EQ(motivo, L("M7"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(DepositosTest, TheUnitsWarehousesAreWalkedInCodeOrder)
{
    // Unit 5 owns 01, 02 and 03; ANA's own warehouse is 03.
    Config("DepositoDefault", "02");
    EXPECT_EQ(Propone("ANA"), L("02"));  // the default came first in the walk
    EXPECT_EQ(motivo, L("sin tocar"));   // untouched without a named warehouse
    Config("DepositoDefault", "04");
    EXPECT_EQ(Propone("ANA"), L("03"));  // the default is not the unit's
    Ejecuta(L("UPDATE TA_USUARIOS SET IDDEPOSITO = 'Z9' WHERE NOMBRE = 'ANA'"));
    EXPECT_EQ(Propone("ANA"), L("03"));  // neither: the last one
    Config("DepositoDefault", "01");
    EXPECT_EQ(Propone("ANA"), L("01"));  // neither met, the default owned: the default

    // The distribution centre ends the walk and is never replaced by the default.
    Config("DEPOSITO_CENTRODISTRIBUCION", "02");
    EXPECT_EQ(Propone("ANA"), L("02"));
    Ejecuta(L("UPDATE TA_USUARIOS SET IDDEPOSITO = '01' WHERE NOMBRE = 'ANA'"));
    Config("DepositoDefault", "03");
    EXPECT_EQ(Propone("ANA"), L("01"));  // the user's came before the centre

    // A unit without warehouses: the user's own.
    EXPECT_EQ(Propone("CARLA"), L("D9"));
    // No unit on the user: the setting UNEGOCIO.
    Config("DEPOSITO_CENTRODISTRIBUCION", "");
    Config("DepositoDefault", "");
    Config("UNEGOCIO", "   5");
    EXPECT_EQ(Propone("DANI"), L("02"));
    // An unknown user: nothing of the user, the configured unit's last warehouse.
    EXPECT_EQ(Propone("NADIE"), L("03"));
    EXPECT_EQ(Propone("O'HARA"), L("03"));
    EXPECT_TRUE(ops->boxes.empty());
}

class NumeroTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 5);
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('MESA', 'TABLA-PINO', 'UN', 4), ('MESA', 'CLAVO', 'KG', 0.25), ('MESA', '*PEGAMENTO', NULL, 1);
)");
    }
};

TEST_F(NumeroTest, TheBooksNumberStandsUnlessStockAlreadyUsesIt)
{
    // The book's next number is 5.
    const QString propuesto = Stock::AsignarNumeroComprobante(L("PE"), L("0001"), L("X"));
    EXPECT_EQ(propuesto, L("000100000005X"));
    // Lower numbers free or higher ones used do not matter while it is free.
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad) VALUES ('PE', '000100000099Y', 'A', 1), "
              "('PE', '000200000099X', 'A', 1), ('IR', '000100000099X', 'A', 1)"));
    EXPECT_EQ(Stock::AsignarNumeroComprobante(L("PE"), L("0001"), L("X")), propuesto);

    // Taken: the highest number of type, branch and letter, plus one.
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad) VALUES ('PE', '") + propuesto +
            L("', 'A', 1), ('PE', '000100000012X', 'A', 1)"));
    EXPECT_EQ(Stock::AsignarNumeroComprobante(L("PE"), L("0001"), L("X")), L("000100000013X"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(NumeroTest, PastTheLastNumberNothingIsGivenAndTheOverflowIsReported)
{
    const QString propuesto = Stock::AsignarNumeroComprobante(L("PE"), L("0001"), L("X"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad) VALUES ('PE', '") + propuesto +
            L("', 'A', 1), ('PE', '000199999999X', 'A', 1)"));
    ops->answerMsg(ui::vbIgnore);
    EXPECT_EQ(Stock::AsignarNumeroComprobante(L("PE"), L("0001"), L("X")), QString());
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(L("AsignarNumeroComprobante")));
}

TEST_F(NumeroTest, BillOfMaterials)
{
    std::vector<Stock::InsumoArticulo> insumos(3);
    ASSERT_TRUE(Stock::IdArticuloTieneInsumos(L("MESA"), insumos, false));
    ASSERT_EQ(insumos.size(), 4u);
    EXPECT_EQ(insumos[0].IdArticuloInsumo, L("TABLA-PINO").leftJustified(25));
    EXPECT_EQ(insumos[0].IdUnidadInsumo, L("UN  "));
    EXPECT_DOUBLE_EQ(insumos[0].Cantidad, 4);
    EXPECT_DOUBLE_EQ(insumos[1].Cantidad, 0.25);
    EXPECT_EQ(insumos[2].IdArticuloInsumo.trimmed(), L("*PEGAMENTO"));
    EXPECT_EQ(insumos[2].IdUnidadInsumo, L("    "));
    EXPECT_TRUE(insumos[3].IdArticuloInsumo.trimmed().isEmpty());

    // Existence only, and an article without inputs: one empty entry.
    EXPECT_TRUE(Stock::IdArticuloTieneInsumos(L(" mesa "), insumos, true));
    ASSERT_EQ(insumos.size(), 1u);
    EXPECT_TRUE(insumos[0].IdArticuloInsumo.trimmed().isEmpty());
    insumos.resize(5);
    EXPECT_FALSE(Stock::IdArticuloTieneInsumos(L("SILLA"), insumos, false));
    EXPECT_EQ(insumos.size(), 1u);
}

TEST_F(NumeroTest, CollectorLayoutFromTheSetting)
{
    struct Caso {
        const char *valor, *nombre, *tipo, *separador;
    };
    const Caso casos[] = {
        {nullptr, "Codigo,Descripcion,Cantidad (Sep: TAB)", "CDC", "\t"},
        {"", "Codigo,Descripcion,Cantidad (Sep: TAB)", "CDC", "\t"},
        {"Codigo,Descripcion,Cantidad (Sep: ,) coma", "Codigo,Descripcion,Cantidad (Sep: ,) coma", "CDC", ","},
        {"codigo,cantidad             (sep: tab)", "codigo,cantidad             (sep: tab)", "CC", "\t"},
        {"Codigo,Cantidad             (Sep: ,) coma", "Codigo,Cantidad             (Sep: ,) coma", "CC", ","},
        {"  Codigo,Cantidad             (Sep: +) Simbolo mas", "Codigo,Cantidad             (Sep: +) Simbolo mas",
         "CC", "+"},
        {"Codigo (Solo para productos Pesables)", "Codigo (Solo para productos Pesables)", "C", ""},
        {"Codigo,Cantidad (Sep: TAB)", "Codigo,Descripcion,Cantidad (Sep: TAB)", "CDC", "\t"},  // misspelt
    };
    for (const Caso &c : casos) {
        Ejecuta(L("DELETE FROM TA_CONFIGURACION WHERE Clave = 'IMPORTAMOV'"));
        if (c.valor)
            Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ImportaMov', '") +
                    L(c.valor) + L("')"));
        QString nombre, tipo, separador = L("?");
        Stock::ObtieneFormatoImportacion(nombre, tipo, separador);
        EXPECT_EQ(nombre, L(c.nombre)) << (c.valor ? c.valor : "(sin clave)");
        EXPECT_EQ(tipo, L(c.tipo)) << (c.valor ? c.valor : "(sin clave)");
        EXPECT_EQ(separador, L(c.separador)) << (c.valor ? c.valor : "(sin clave)");
    }
}

} // namespace
