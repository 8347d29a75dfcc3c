// Voucher letter, entry of a voucher, register type and next entry number.
#include "NumeracionFixture.h"
#include "vouchers/ClaveComprobante.h"
#include "vouchers/Def_QConsulta.h"
#include "vouchers/ast_Numeracion.h"

using namespace numeracion_test;

TEST(LetraComprobante, CondicionesDeIva)
{
    int lecturas = 0;
    auto reloj = [&] {
        ++lecturas;
        return QDateTime(QDate(2020, 1, 1), QTime(12, 0));
    };
    struct {
        const char *emisor, *cliente, *letra;
    } casos[] = {
        {"1", "", "A"},  {"1", "1", "A"},   {"01", "2", "A"}, {"", "1", "C"},  {"6", "5", "C"},
        {"1", "3", "B"}, {"1", "4", "B"},   {"1", "6", "B"},  {"1", "7", "B"}, {" 1", "abc", "A"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.emisor) + "/" + c.cliente);
        EXPECT_EQ(Def_QConsulta::LetraComprobante(QString::fromLatin1(c.emisor), QString::fromLatin1(c.cliente), reloj),
                  QString::fromLatin1(c.letra));
    }
    // Only customer condition 5 reads the server's date.
    EXPECT_EQ(lecturas, 0);
}

TEST(LetraComprobante, ConsumidorFinalCambiaDeBaAEnJulio2021)
{
    auto en = [](const QDateTime &t) { return [t] { return t; }; };
    const QString uno = QStringLiteral("1"), cinco = QStringLiteral("5");
    EXPECT_EQ(Def_QConsulta::LetraComprobante(uno, cinco, en(QDateTime(QDate(2021, 6, 30), QTime(23, 59, 59)))),
              QStringLiteral("B"));
    EXPECT_EQ(Def_QConsulta::LetraComprobante(uno, cinco, en(QDateTime(QDate(2021, 7, 1), QTime(0, 0, 0)))),
              QStringLiteral("A"));
    EXPECT_EQ(Def_QConsulta::LetraComprobante(uno, cinco, en(QDateTime(QDate(2021, 7, 1), QTime(18, 0)))),
              QStringLiteral("A"));
}

TEST_F(NumeracionTest, LetraConLaFechaDelServidor)
{
    // The embedded server's clock is today's, long after the change.
    EXPECT_EQ(Def_QConsulta::LetraComprobante(QStringLiteral("1"), QStringLiteral("5")), QStringLiteral("A"));
}

TEST_F(NumeracionTest, AsientoDeUnComprobante)
{
    Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (TC,SUCURSAL,NUMERO,LETRA,CUENTA,Mes_Operativo,\"NUMERO ASIENTO\") "
                           "VALUES ('OC','0001','00000005','X','110',3,45),('CMV','0001','00000005','X','110',3,45),"
                           "('CMV','0001','00000006','X','120',11,1234567)"));
    QString nro = QStringLiteral("sin tocar");
    EXPECT_FALSE(Def_QConsulta::ObtieneNroAsiento(QStringLiteral("oc"), QStringLiteral("0001"),
                                                  QStringLiteral("00000005"), QStringLiteral("X"), nro, QString(), true));
    EXPECT_EQ(nro, QStringLiteral("sin tocar"));
    // Only "OC" itself is answered at once; "OC " is looked up (and its
    // trailing blank does not count in the comparison of the database).
    EXPECT_TRUE(Def_QConsulta::ObtieneNroAsiento(QStringLiteral("OC "), QStringLiteral("0001"),
                                                 QStringLiteral("00000005"), QStringLiteral("X"), nro, QString(), true));
    EXPECT_EQ(nro, QStringLiteral("03 - 000045"));
    EXPECT_TRUE(Def_QConsulta::ObtieneNroAsiento(QStringLiteral("CMV"), QStringLiteral("0001"),
                                                 QStringLiteral("00000005"), QStringLiteral("X"), nro, QString(), true));
    EXPECT_EQ(nro, QStringLiteral("03 - 000045"));
    EXPECT_TRUE(Def_QConsulta::ObtieneNroAsiento(QStringLiteral("CMV"), QStringLiteral("0001"),
                                                 QStringLiteral("00000006"), QStringLiteral("X"), nro));
    EXPECT_EQ(nro, QStringLiteral("11 - 1234567"));
    nro = QStringLiteral("sin tocar");
    EXPECT_FALSE(Def_QConsulta::ObtieneNroAsiento(QStringLiteral("CMV"), QStringLiteral("0001"),
                                                  QStringLiteral("00000006"), QStringLiteral("X"), nro,
                                                  QStringLiteral("110"), true));
    EXPECT_EQ(nro, QStringLiteral("sin tocar"));
    // Quotes in the values stay inside their literals.
    EXPECT_FALSE(Def_QConsulta::ObtieneNroAsiento(QStringLiteral("CMV"), QStringLiteral("0001"),
                                                  QStringLiteral("00000006"), QStringLiteral("X"), nro,
                                                  QStringLiteral("x' OR '1'='1"), true));
}

TEST_F(NumeracionTest, TipoDeRegistroContable)
{
    Ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('VEN')"));
    Ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC,Subdiario) VALUES ('CMV','VEN '),"
                           "('PE','NOEX')"));
    EXPECT_EQ(ast::ObtieneTipoRegCont(QStringLiteral(" CMV ")), QStringLiteral("VEN "));
    EXPECT_EQ(ast::ObtieneTipoRegCont(QStringLiteral("PE")), QStringLiteral("    "));
    EXPECT_EQ(ast::ObtieneTipoRegCont(QStringLiteral("ZZ")), QStringLiteral("    "));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(NumeracionTest, TipoDeRegistroConSubdiarioNuloEsUnFallo)
{
    Ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC,Subdiario) VALUES ('CMV',NULL)"));
    ops->answerMsg(ui::vbAbort);
    EXPECT_EQ(ast::ObtieneTipoRegCont(QStringLiteral("CMV")), QString());
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("ObtieneTipoRegCont$"))) << ops->boxes[0].title.toStdString();
}

TEST_F(NumeracionTest, ProximoNumeroDeAsiento)
{
    const QString ins = QStringLiteral("INSERT INTO MV_ASIENTOS (Mes_Operativo,PERIODO,Tipo_Reg,\"NUMERO ASIENTO\") "
                                       "VALUES (%1,2024,%2,%3)");
    const QString insCC = QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO,PERIODO,TIPO_REG,"
                                         "\"NUMERO ASIENTO\",CUENTA) VALUES (%1,2024,%2,%3,'C%3')");
    // A month without entries starts at 1.
    EXPECT_EQ(ast::ValidaTCRegistraciones(3, QStringLiteral("2024"), QStringLiteral("VEN")), 1);
    for (int n = 1; n <= 10; ++n)
        Ejecuta(ins.arg(QStringLiteral("3"), QStringLiteral("'VEN'"), QString::number(n)));
    Ejecuta(insCC.arg(QStringLiteral("3"), QStringLiteral("'VEN'"), QStringLiteral("9")));
    EXPECT_EQ(ast::ValidaTCRegistraciones(3, 2024, QStringLiteral(" VEN ")), 11);
    Ejecuta(insCC.arg(QStringLiteral("3"), QStringLiteral("'VEN'"), QStringLiteral("11")));
    Ejecuta(insCC.arg(QStringLiteral("3"), QStringLiteral("'VEN'"), QStringLiteral("15")));
    EXPECT_EQ(ast::ValidaTCRegistraciones(3, 2024, QStringLiteral("VEN")), 16);
    // Another period, month or register type is another sequence.
    EXPECT_EQ(ast::ValidaTCRegistraciones(3, 2023, QStringLiteral("VEN")), 1);
    EXPECT_EQ(ast::ValidaTCRegistraciones(4, 2024, QStringLiteral("VEN")), 1);
    EXPECT_EQ(ast::ValidaTCRegistraciones(3, 2024, QStringLiteral("COM")), 1);
}

TEST_F(NumeracionTest, RegistroVacioYFFRSSonUnaSecuencia)
{
    const QString ins = QStringLiteral("INSERT INTO MV_ASIENTOS (Mes_Operativo,PERIODO,Tipo_Reg,\"NUMERO ASIENTO\") "
                                       "VALUES (5,2024,'%1',%2)");
    Ejecuta(ins.arg(QChar(0xFF) + QStringLiteral("RS"), QStringLiteral("7")));
    Ejecuta(ins.arg(QStringLiteral("    "), QStringLiteral("4")));
    Ejecuta(ins.arg(QStringLiteral("RS"), QStringLiteral("30")));
    EXPECT_EQ(ast::ValidaTCRegistraciones(5, 2024, QStringLiteral("   ")), 8);
    EXPECT_EQ(ast::ValidaTCRegistraciones(5, 2024), 8);
    EXPECT_EQ(ast::ValidaTCRegistraciones(5, 2024, QStringLiteral("RS")), 31);
}

TEST_F(NumeracionTest, MesQueNoEsNumeroEsUnFallo)
{
    ops->answerMsg(ui::vbAbort);
    EXPECT_EQ(ast::ValidaTCRegistraciones(QStringLiteral("3 OR 1=1"), 2024, QStringLiteral("VEN")), 0);
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST(ClaveComprobante, ArmaYCortaElId)
{
    const QString id = clave::ArmaIdComprobante(QStringLiteral("1"), QStringLiteral(" 123"), QString());
    EXPECT_EQ(id, QStringLiteral("000100000123X"));
    EXPECT_EQ(clave::SucursalDe(id), QStringLiteral("0001"));
    EXPECT_EQ(clave::NumeroDe(id), QStringLiteral("00000123"));
    EXPECT_EQ(clave::LetraDe(id), QStringLiteral("X"));
    EXPECT_EQ(clave::ArmaIdComprobante(QStringLiteral("0002"), QStringLiteral("00000045"), QStringLiteral("a")),
              QStringLiteral("000200000045a"));
}
