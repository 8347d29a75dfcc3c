/*
 * Checks how a voucher request becomes SQL text: a mode word is split into a plain type and flags,
 * two search boxes become a condition, and the whole request becomes one statement. Hace runs
 * LeeModo on the caller's word and fills a Pedido, which the tests hand to Sentencia and compare
 * with expected text. Settings reach the builder through a lookup into the fixture's cfg map, so
 * they must be there before Sentencia runs. Full comparisons count every space, so even a harmless
 * spacing change in the builder fails here.
 */
#include "queries/ConsultaComprobantes.h"

#include "support/TestGlobals.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace ConsultaComprobantes;

namespace {

class ConsultaComprobantesTest : public testsupport::PanolTest {
protected:
    // Keys must be written in upper case, because the lookup raises the key it is asked for and
    // not the stored ones. An absent key reads as an empty string.
    QMap<QString, QString> cfg;
    // The default box texts are the placeholders, which search nothing, so a test passes a name or
    // number only when it wants a condition from them.
    Pedido Hace(const QString &tcCaller, const QString &filtro = QString(), const QString &nombre = QStringLiteral("Buscar por nombre..."),
                const QString &numero = QStringLiteral("Buscar por Numero..."))
    {
        const Modo m = LeeModo(tcCaller);
        Pedido p;
        // LeeModo answers "RM-T" for transport, but the request carries plain "RM" and tells the
        // two apart by the Transporte flag.
        p.TC = m.Transporte ? QStringLiteral("RM") : m.TC;
        p.Pendientes = m.Pendientes;
        p.Transporte = m.Transporte;
        p.Filtro = filtro;
        p.TxtNombre = nombre;
        p.TxtNumero = numero;
        // Reads cfg at call time, so a setting changed after Hace still counts. It captures the
        // fixture, so the request must not outlive the test.
        p.Cfg = [this](const QString &clave) { return cfg.value(clave.toUpper()); };
        // A fixed server date keeps the validity limits repeatable: 30 days before 31/03/2023 is
        // 01/03/2023.
        p.FechaServidor = QDate(2023, 3, 31);
        return p;
    }
};

TEST_F(ConsultaComprobantesTest, ModeWordsGiveThePlainTypeAndTheFlags)
{
    struct Caso {
        const char *entra, *sale;
        bool pendientes, transporte;
    };
    // A recognised mode word comes back in upper case ("rm/pendientes" gives "RM"), while a word
    // with no mode keeps its case ("oc" stays "oc"). PENDIENTES_COMPRAS also changes the type to
    // RMC, and FP/PENDIENTES loses its suffix without raising the pending flag.
    const Caso casos[] = {
        {"rm/pendientes", "RM", true, false},  {"RM/PENDIENTES_COMPRAS", "RMC", true, false},
        {"PR/PENDIENTES", "PR", true, false},  {"FC/ANTICIPOS", "FC", false, false},
        {"RM/TRANSPORTE", "RM-T", false, true}, {"FP/PENDIENTES", "FP", false, false},
        {"oc", "oc", false, false},             {"SCOT", "SCOT", false, false},
    };
    for (const Caso &c : casos) {
        const Modo m = LeeModo(QString::fromLatin1(c.entra));
        EXPECT_EQ(m.TC, QString::fromLatin1(c.sale)) << c.entra;
        EXPECT_EQ(m.Pendientes, c.pendientes) << c.entra;
        EXPECT_EQ(m.Transporte, c.transporte) << c.entra;
    }
}

TEST_F(ConsultaComprobantesTest, SearchBoxesNumberWinsPlaceholdersSearchNothingQuotesStayInside)
{
    EXPECT_EQ(CondicionBusqueda("Buscar por nombre...", "Buscar por Numero..."), "");
    // Placeholders are matched without regard to case.
    EXPECT_EQ(CondicionBusqueda("BUSCAR POR NOMBRE...", ""), "");
    EXPECT_EQ(CondicionBusqueda("  Perez ", "Buscar por Numero..."), "AND NOMBRE LIKE '%Perez%' ");
    EXPECT_EQ(CondicionBusqueda("Perez", "0001"), "AND IDCOMPROBANTE LIKE '%0001%' ");
    // Blanks are not the same as an empty box: they are trimmed but still count as a number
    // search, and the resulting '%%' matches any number that is not null.
    EXPECT_EQ(CondicionBusqueda("", "   "), "AND IDCOMPROBANTE LIKE '%%' ");
    // The quote is doubled so that it stays inside the SQL literal.
    EXPECT_EQ(CondicionBusqueda("O'Brien", ""), "AND NOMBRE LIKE '%O''Brien%' ");
}

TEST_F(ConsultaComprobantesTest, StatementsByTypeAndMode)
{
    cfg["USAREMITOCONTADO"] = "si";
    Pedido rm = Hace("RM/PENDIENTES", "CUENTA = '   7'");
    EXPECT_EQ(Sentencia(rm),
              " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, '' AS OBSERVACIONES "
              "FROM V_RemitosPendientes with(nolock) WHERE TC = 'RM'  AND CUENTA = '   7' ORDER BY IDCOMPROBANTE DESC");
    // Without a filter the empty OBSERVACIONES column disappears, and the name condition follows
    // 'RM' directly; the closing quote already separates the two words.
    Pedido rmSinF = Hace("RM/PENDIENTES", "", "Perez");
    EXPECT_EQ(Sentencia(rmSinF),
              " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM V_RemitosPendientes "
              "with(nolock) WHERE TC = 'RM'AND NOMBRE LIKE '%Perez%'  ORDER BY IDCOMPROBANTE DESC");

    Pedido oc = Hace("oc", "WHERE cuenta = 'P1'");
    EXPECT_EQ(Sentencia(oc),
              " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia "
              "FROM C_MV_CPTE  with(nolock) WHERE TC = 'oc' AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0) "
              "AND  cuenta = 'P1' ORDER BY IDCOMPROBANTE DESC");
    // Sentencia edits the request itself: the leading WHERE is cut from the filter and the blank
    // after it stays, hence the two spaces after AND above.
    EXPECT_EQ(oc.Filtro, " cuenta = 'P1'");

    // The other parties' vouchers, the entries and transport ignore the boxes.
    Pedido t3 = Hace("T3", "", "Perez", "12");
    EXPECT_EQ(Sentencia(t3), "SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO");
    Pedido ncpe = Hace("NCPE", "", "Perez", "12");
    EXPECT_EQ(Sentencia(ncpe), "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = 'NCPE' AND SECUENCIA = 1 ORDER BY "
                               "SUCURSAL, NUMERO, LETRA DESC");
    // The filter has to land before GROUP BY, and its lower-case "where" is cut as well.
    Pedido tte = Hace("RM/TRANSPORTE", "where CUENTA='1'", "Perez");
    const QString sTte = Sentencia(tte);
    EXPECT_FALSE(sTte.contains("Perez"));
    EXPECT_TRUE(sTte.contains("N'TK')  AND  CUENTA='1' GROUP BY")) << sTte.toStdString();

    Pedido rmNo = Hace("RM");
    EXPECT_EQ(Sentencia(rmNo), "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND "
                               "TC = 'RM' ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC");
    Pedido otro = Hace("SCOT", "CUENTA='1'");
    EXPECT_EQ(Sentencia(otro), "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TC = 'SCOT' AND CUENTA='1' ORDER BY  "
                               "IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ");
    Pedido otPend = Hace("OT/PENDIENTES");
    EXPECT_TRUE(Sentencia(otPend).endsWith("FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT' ORDER BY IDCOMPROBANTE DESC"));

    cfg["FACTURANPPREPARADAS"] = " SI ";
    Pedido np = Hace("NP/PENDIENTES");
    const QString sNp = Sentencia(np);
    // The inner query computes preparado and the outer one filters on it, since SQL does not let a
    // WHERE use an alias from its own SELECT. Only the two ends of the long text are checked.
    EXPECT_TRUE(sNp.startsWith(" SELECT * FROM ( SELECT *  , (Select top 1 v_mv_cpteinsumos.cantidadafacturar"));
    EXPECT_TRUE(sNp.endsWith("as preparado FROM V_MV_CPTE  with(nolock)  WHERE TC = 'NP' AND FINALIZADA = 0 and anulada "
                             "= 0) as a WHERE preparado>0 ORDER BY IDCOMPROBANTE DESC"))
        << sNp.toStdString();
}

TEST_F(ConsultaComprobantesTest, PendingQuotationsValidityDays)
{
    struct Caso {
        const char *dias;
        const char *condicion;
    };
    // Leading digits are enough, so "30 dias" works as 30. Zero, empty and non-numeric values give
    // no date condition.
    const Caso casos[] = {{"30", " and fecha >= '01/03/2023' "}, {"30 dias", " and fecha >= '01/03/2023' "},
                          {"0", ""}, {"", ""}, {"x", ""}};
    for (const Caso &c : casos) {
        cfg["VIGENCIAPRESUPUESTOS"] = QString::fromLatin1(c.dias);
        Pedido p = Hace("PR/PENDIENTES");
        EXPECT_EQ(Sentencia(p), QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
                                               "Importe, comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = 'PR'") +
                                    QString::fromLatin1(c.condicion) + QStringLiteral(" ORDER BY IDCOMPROBANTE DESC"))
            << c.dias;
    }
    // Clearing the validity keeps the date condition out of this last case. The expected text has
    // APROBADO = 1 before the caller's filter and FINALIZADA = 0 after it, neither of which
    // appears in the unfiltered cases above.
    cfg["VIGENCIAPRESUPUESTOS"] = "";
    cfg["NPSINAPROBAR"] = "no";
    Pedido conF = Hace("PR/PENDIENTES", "CUENTA='1'");
    EXPECT_TRUE(Sentencia(conF).contains("WHERE TC = 'PR' AND APROBADO = 1 AND CUENTA='1' AND FINALIZADA = 0 ORDER"));
}

} // namespace
