// The start-up configuration load, the company data, the VAT rates and the
// family code levels, on a real embedded database.
#include "ConfigDb.h"
#include "shell/ModGlobal_Cfg.h"
#include "shell/ModGlobal_Configuracion.h"
#include "shell/ModGlobal_Run.h"
#include "shell/ast_Familia.h"

using namespace ModGlobal;

namespace {

class Configuracion : public testshell::ConfigDb {
protected:
    void Clave(const QString &clave, const QString &valor)
    {
        GrabaDfg(clave, valor, QString(), false, QStringLiteral("DATOS"), false, false);
    }
};

TEST_F(Configuracion, FixtureGivesTheExpectedGlobals)
{
    Ejecuta(QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES "
        "('MOSTRARSTOCKENCONSULTAS', 'si'), ('TITULOCLIENTES', ' Clientes '), ('TITULOPROVEEDORES', 'Prov'),"
        "('EXIGECLAVECONSULTALIKEARTICULOS', 'SI'), ('CANTIDADDECIMALES', ' 3 '), ('SS_CONFIDENCIALIDAD', 'Si'),"
        "('USA_STK_STOCK_UDKG', 'SI'), ('UNIDADDEMEDIDA_M3', ' M3 '), ('UNIDADDEMEDIDA_BL', 'BL'),"
        "('UNIDADDEMEDIDA_KG', 'KG '), ('PERIODO', '2026'), ('RAZONSOCIALPORUNEG', ' si '),"
        "('CFONDO', '255'), ('CLETRA', '65280'), ('MADERERA', 'S'), ('MAD_TIRAS', ' TI '),"
        "('UTILIZARFECHADIA', 'SI'), ('ASIGNACIONAUTOMATICADELOTEING', 'SI'),"
        "('ASIGNACIONAUTOMATICADELOTEINGOP', 'NO'), ('TOP_DEFAULT', ' 500 ')"));
    Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNegocio) VALUES ('ANA', 'BRISCA', '   2')"));
    gUsuarioSistema = QStringLiteral("ana");

    CargaConfiguracion(QStringLiteral("/opt/panol/"));

    EXPECT_EQ(gTablaConfiguracion, "ta_configuracion");
    EXPECT_TRUE(gMostrarStockConsultas);
    EXPECT_EQ(gTituloClientes, "Clientes");
    EXPECT_EQ(gTituloProveedores, "Prov");
    EXPECT_TRUE(gExigeClaveConsultaLike);
    EXPECT_EQ(gCantidadDecimales, " 3 ");
    EXPECT_TRUE(gConfidencialidad);
    EXPECT_TRUE(gUsaStockUdKg);
    EXPECT_EQ(gUnidadNegocio, "   2");
    EXPECT_EQ(gUnidadM3, "M3");
    EXPECT_EQ(gUnidadBL, "BL");
    EXPECT_EQ(gUnidadKG, "KG");
    EXPECT_EQ(gPeriodo, 2026);
    EXPECT_TRUE(gRazonSocialPorUneg);
    EXPECT_EQ(gColorFondo, 255);
    EXPECT_EQ(gColorLetra, 65280);
    EXPECT_TRUE(gMaderera);
    EXPECT_EQ(gMadTiras, "TI");
    EXPECT_TRUE(gUsaFechaDia);
    EXPECT_TRUE(gAsignaLoteIng);
    EXPECT_FALSE(gAsignaLoteIngOP);
    EXPECT_EQ(gTopDefault, " 500 ");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Configuracion, MissingKeysAndUserTakeTheDefaults)
{
    gUsuarioSistema = QStringLiteral("NADIE");
    gColorFondo = 16777215;
    gUnidadNegocio.clear();
    CargaConfiguracion();
    EXPECT_FALSE(gMostrarStockConsultas);
    EXPECT_EQ(gTituloClientes, "");
    EXPECT_EQ(gCantidadDecimales, " ");
    EXPECT_FALSE(gConfidencialidad);
    EXPECT_EQ(gUnidadNegocio, "");  // no row: no unit's requests
    EXPECT_EQ(gUnidadM3, "");
    EXPECT_EQ(gPeriodo, 0);
    EXPECT_FALSE(gRazonSocialPorUneg);
    EXPECT_EQ(gColorFondo, ColorCyan);
    EXPECT_EQ(gColorFondo, 16776960);
    EXPECT_EQ(gColorLetra, 0);
    EXPECT_FALSE(gMaderera);
    EXPECT_EQ(gMadTiras, "");
    EXPECT_FALSE(gUsaFechaDia);
    EXPECT_EQ(gTopDefault, "1000");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Configuracion, UserWithEmptyOrNullUnitWorksInUnitOne)
{
    Ejecuta(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNegocio) VALUES ('A', 'BRISCA', ''), "
                           "('B', 'BRISCA', NULL), ('O''Hara', 'BRISCA', '   7')"));
    for (const char *usuario : {"A", "B"}) {
        gUsuarioSistema = QString::fromLatin1(usuario);
        gUnidadNegocio = QStringLiteral("   9");
        CargaConfiguracion();
        EXPECT_EQ(gUnidadNegocio, "   1") << usuario;
    }
    // A quote in the user's name is part of the name.
    gUsuarioSistema = QStringLiteral("O'Hara");
    CargaConfiguracion();
    EXPECT_EQ(gUnidadNegocio, "   7");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Configuracion, TimberModeFollowsItsWord)
{
    const struct {
        const char *valor;
        bool maderera;
    } casos[] = {{"SI", true}, {"S", true}, {"X", true}, {"no", false}, {"NO", false}, {"", false}, {"  ", false},
                 {" NO", true}};
    for (const auto &c : casos) {
        Clave(QStringLiteral("MADERERA"), QString::fromLatin1(c.valor));
        CargaConfiguracion();
        EXPECT_EQ(gMaderera, c.maderera) << "'" << c.valor << "'";
    }
}

TEST_F(Configuracion, FailingStepKeepsItsGlobalAndTheLoadGoesOn)
{
    Clave(QStringLiteral("PERIODO"), QStringLiteral("70000"));   // beyond 16 bits
    Clave(QStringLiteral("CFONDO"), QStringLiteral("azul"));     // not a number
    Clave(QStringLiteral("TOP_DEFAULT"), QStringLiteral("50"));
    gPeriodo = 3;
    gColorFondo = 42;
    CargaConfiguracion();
    EXPECT_EQ(gPeriodo, 3);
    EXPECT_EQ(gColorFondo, 42);
    EXPECT_EQ(gTopDefault, "50");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Configuracion, ColoursReadAsAmounts)
{
    Clave(QStringLiteral("CFONDO"), QStringLiteral("0"));
    Clave(QStringLiteral("CLETRA"), QStringLiteral("12,5"));
    CargaConfiguracion();
    EXPECT_EQ(gColorFondo, ColorCyan);
    EXPECT_EQ(gColorLetra, 12);  // halves go to the even number
}

TEST_F(Configuracion, VatRateMatchesAConfiguredRate)
{
    Clave(QStringLiteral("PIVA"), QStringLiteral("21"));
    Clave(QStringLiteral("PIVAREC"), QStringLiteral("10,5"));
    Clave(QStringLiteral("PIVADIF2"), QStringLiteral("27.0"));
    EXPECT_TRUE(CargaAlicuotasIva(21.0f));
    EXPECT_TRUE(CargaAlicuotasIva(10.5f));
    EXPECT_TRUE(CargaAlicuotasIva(27.0f));
    EXPECT_FALSE(CargaAlicuotasIva(5.0f));
}

class Empresa : public Configuracion {
protected:
    QString Filas() const override
    {
        return QStringLiteral(
            "INSERT INTO V_TA_UNIDADNEGOCIO (codigo, Descripcion, razon_social, Cuit, PDV) VALUES "
            "('   1', 'CASA CENTRAL', 'EMPRESA DEMO S.A.', '30-00000000-0', ' 0001 '),"
            "('   2', 'SUCURSAL', 'SUCURSAL SRL', '', '0002');"
            "INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES "
            "('NOMBRE', 'GENERAL SA'), ('CUIT', '20-1'), ('CONDIVAEMPRESA', 'RI'), ('INICIOACTIVIDADES', ' 01/2000 '),"
            "('NROINGRESOSBRUTOS', 'IB9'), ('CALLE', 'Mitre'), ('NUMERO', '100'), ('PISO', '2'),"
            "('DEPARTAMENTO', 'B'), ('INICIO_ACTIVIDADES_UN_1', ' 03/2010 '), ('INGRESOS_BRUTOS_UN_1', 'IB1'),"
            "('CONDICIONIVA_UN_1', 'Responsable'), ('DOMICILIO_UN_1', ' San Martin 1 ');");
    }
    using Configuracion::Filas;
    struct Datos {
        QString razon, cuit, inicio, ib, iva, pdv, domicilio;
    };
    Datos Lee(const QString &unidad)
    {
        Datos d;
        DatosEmpresa(unidad, d.razon, d.cuit, d.inicio, d.ib, d.iva, d.pdv, d.domicilio);
        return d;
    }
};

TEST_F(Empresa, UnitWithTaxNumberGivesItsOwnData)
{
    const Datos d = Lee(QStringLiteral("1"));
    EXPECT_EQ(d.razon, "EMPRESA DEMO S.A.");
    EXPECT_EQ(d.cuit, "30-00000000-0");
    EXPECT_EQ(d.inicio, "03/2010");
    EXPECT_EQ(d.ib, "IB1");
    EXPECT_EQ(d.iva, "Responsable");
    EXPECT_EQ(d.domicilio, "San Martin 1");
    EXPECT_EQ(d.pdv, "0001");
}

TEST_F(Empresa, UnitWithoutTaxNumberFallsBackToTheGeneralCompany)
{
    const Datos d = Lee(QStringLiteral("   2"));
    EXPECT_EQ(d.razon, "GENERAL SA");
    EXPECT_EQ(d.cuit, "20-1");
    EXPECT_EQ(d.iva, "RI");
    EXPECT_EQ(d.inicio, "01/2000");
    EXPECT_EQ(d.ib, "IB9");
    EXPECT_EQ(d.domicilio, "Mitre 100  2 B");
    EXPECT_EQ(d.pdv, "0002");

    const Datos g = Lee(QString());
    EXPECT_EQ(g.razon, "GENERAL SA");
    EXPECT_EQ(g.pdv, "");
}

TEST_F(Empresa, MissingGeneralKeysGiveBlanks)
{
    Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
    const Datos d = Lee(QStringLiteral("   9"));
    EXPECT_EQ(d.razon, " ");
    EXPECT_EQ(d.cuit, " ");
    EXPECT_EQ(d.iva, " ");
    EXPECT_EQ(d.inicio, "");
    EXPECT_EQ(d.ib, "");
    EXPECT_EQ(d.domicilio, QString(8, QLatin1Char(' ')));
}

TEST_F(Configuracion, FamilyParentFollowsTheLevelWidths)
{
    Clave(QStringLiteral("FLIA_NIVEL1"), QStringLiteral("2"));
    Clave(QStringLiteral("FLIA_NIVEL2"), QStringLiteral("2"));
    Clave(QStringLiteral("FLIA_NIVEL3"), QStringLiteral("3"));
    Clave(QStringLiteral("FLIA_NIVEL4"), QStringLiteral("0"));
    ast::CargaNivelesFamilia();
    EXPECT_EQ(ast::gLargoFamilia, 7);
    EXPECT_EQ(ast::gLargoNivelFamilia[3], 3);
    ast::CargaPosicionesFamilia();
    EXPECT_EQ(ast::gFinNivelFamilia[1], 2);
    EXPECT_EQ(ast::gFinNivelFamilia[2], 4);
    EXPECT_EQ(ast::gFinNivelFamilia[6], 7);
    const struct {
        const char *codigo;
        const char *padre;
    } casos[] = {{"0102003", "0102"}, {"0102", "01"}, {"01", ""}, {"01020", ""}, {"", ""}};
    for (const auto &c : casos)
        EXPECT_EQ(ast::FamiliaPadre(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.padre)) << c.codigo;
}

} // namespace
