// Reads that must not grow with the years of movement rows: the next
// automatic lot and the highest number of a branch are read by key, with
// the result the plain test over every row gives, whatever shape the stored
// lots and numbers have.
#include "StockDb.h"

#include "support/PlanDeConsulta.h"
#include "support/SentenciasDelMotor.h"

#include "stock/ModGlobal_Despachos.h"
#include "stock/Stock_Texto.h"
#include "vb/Vb.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/Def_QConsulta.h"

#include <QRandomGenerator>

namespace {

QString L(const char *s) { return QString::fromUtf8(s); }

QString Literal(const QString &s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

class LecturasPorClaveTest : public StockDbTest {};

// Seeded sets of lots of every shape (none, empty, blanks only, numbers
// right-aligned to the column and not, a tab or a letter first, lower case,
// an accent, a blank at the end): the next automatic lot is the one the
// highest lot that starts with a blank gives, read over every row.
TEST_F(LecturasPorClaveTest, TheNextAutomaticLotIsTheOneEveryRowGives)
{
    const QStringList formas = {QString(), L(""), L("   "), L("                       99"), L("                      123"),
                                L(" 7"), L("  12 "), L("\t900"), L("L-999"), L("a1"), L("ñ5"), L(" ñ"),
                                L("                     1000"), L(" 0"), L(" 99999"), L("!1"), L(" A")};
    QRandomGenerator azar(9702);
    ClsCmnCptes cpte;
    for (int vuelta = 0; vuelta < 40; ++vuelta) {
        SCOPED_TRACE(vuelta);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        QStringList filas;
        const int cuantas = azar.bounded(8);
        for (int i = 0; i < cuantas; ++i) {
            const QString lote = formas[azar.bounded(formas.size())];
            filas << QStringLiteral("('IR', '0001%1X', 'A', %2, 1)")
                         .arg(vuelta * 10 + i, 8, 10, QLatin1Char('0'))
                         .arg(lote.isNull() ? L("NULL") : Literal(lote));
        }
        if (!filas.isEmpty())
            Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, Cantidad) VALUES ") +
                    filas.join(L(", ")));
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(
            L("SELECT MAX(NroLote) AS Maximo FROM V_MV_STOCK WHERE SUBSTRING(NroLote, 1, 1) = ' '"), rs);
        const QVariant maximo = rs.EOF_() ? QVariant() : rs.Value(0);
        gBaseDatos().CierraRecordset(rs);
        const QString esperado = maximo.isNull()
                                     ? L("1")
                                     : vb::Trim(vb::CStr(stocktexto::MonedaOCero(maximo.toString()) +
                                                         vb::Currency::FromRaw(10000)));
        EXPECT_EQ(cpte.ObtieneLoteAutomatico(), esperado) << filas.join(L(", ")).toStdString();
    }
    EXPECT_TRUE(ops->boxes.empty());
}

// The highest number of a type, branch and letter read inside the branch's
// key range gives what the plain test over every row of the type gives,
// for every stored shape of number and every branch typed: four digits
// (the first, a middle one, 0009 and 0099 before a carry, 9999 the last),
// blanks, letters, a quote, fewer or more characters, and numbers stored
// short, long, in lower case or with blanks.
TEST_F(LecturasPorClaveTest, TheHighestNumberOfABranchIsTheOneEveryRowGives)
{
    const QStringList sucursales = {L("0001"), L("0002"), L("0009"), L("0010"), L("0099"), L("0100"), L("9999"),
                                    L("0000"), L("  1 "), L("   1"), L("ab"), L("AB01"), L("0'01"), L(""), L("001"),
                                    L("00010")};
    const QStringList numeros = {L("0001%1X"), L("0002%1X"), L("0009%1X"), L("0010%1X"), L("0099%1X"), L("0100%1X"),
                                 L("9999%1X"), L("0000%1X"), L("  1 %1X"), L("   1%1X"), L("ab01%1x"), L("AB01%1X"),
                                 L("0'01%1X"), L("0001%1x"), L("0001%1"), L("0001"), L("001"), L("0001%1XZ"),
                                 L("0001%1B"), L("10001%1X")};
    QRandomGenerator azar(9703);
    QStringList filas;
    for (int i = 0; i < 400; ++i) {
        const QString id = QString(numeros[azar.bounded(numeros.size())])
                               .replace(L("%1"), QStringLiteral("%1").arg(azar.bounded(1, 99999999), 8, 10, QLatin1Char('0')));
        filas << QStringLiteral("(%1, %2, 'A', 1)").arg(Literal(i % 7 ? L("VS") : L("IR")), Literal(id));
    }
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad) VALUES ") + filas.join(L(", ")));
    for (const QString &tc : {L("VS"), L("IR")})
        for (const QString &sucursal : sucursales)
            for (const QString &letra : {L("X"), L("x"), L("B"), L("")}) {
                SCOPED_TRACE((tc + L(" [") + sucursal + L("] ") + letra).toStdString());
                const QString fin = L(" AND SUBSTRING(IDCOMPROBANTE,13,1) = ") + Literal(letra);
                const QString todas = Lee(L("SELECT MAX(IDCOMPROBANTE) FROM V_MV_STOCK WHERE TC = ") + Literal(tc) +
                                          L(" AND SUBSTRING(IDCOMPROBANTE,1,4)= ") + Literal(sucursal) + fin);
                const QString porClave = Lee(L("SELECT MAX(IDCOMPROBANTE) FROM V_MV_STOCK WHERE TC = ") + Literal(tc) +
                                             L(" AND ") + Def_QConsulta::EnSucursal(L("IDCOMPROBANTE"), sucursal) + fin);
                EXPECT_EQ(porClave, todas);
            }
    EXPECT_TRUE(ops->boxes.empty());
}

class LecturasDeHistoriaTest : public StockDbTest {
protected:
    QString Datos() const override
    {
        return L("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
              "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, Cantidad, Tc_Origen, IdComprobante_Origen, "
              "Fecha) SELECT CASE WHEN i % 3 = 0 THEN 'IR' ELSE 'VS' END, printf('0001%08dX', i), 'A', "
              "CASE WHEN i % 5 = 0 THEN printf('%25d', i) END, 1, CASE WHEN i % 3 = 0 THEN 'OC' END, "
              "CASE WHEN i % 3 = 0 THEN printf('0001%08dX', i / 3) END, '2026-12-13' FROM n;");
    }
};

// Read by key: the branch's highest number, the automatic lot and an
// order's receipts read no step over the whole movement table.
TEST_F(LecturasDeHistoriaTest, TheReadsOfAYearsLongHistoryGoByKey)
{
    // Each read and the index that serves it.
    const std::pair<QString, QString> consultas[] = {
        {L("SELECT MAX(idcomprobante) AS ULTIMO From V_MV_STOCK WHERE TC = 'VS' AND ") +
             Def_QConsulta::EnSucursal(L("IDCOMPROBANTE"), L("0001")) + L(" AND SUBSTRING(IDCOMPROBANTE,13,1) = 'X'"),
         L("(TC=? AND IdComprobante>? AND IdComprobante<?)")},
        {L("SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE NroLote > '' AND NroLote < '!' AND "
           "(SUBSTRING(NroLote, 1, 1) = ' ') "),
         L("IX_V_MV_STOCK_LOTE (NroLote>? AND NroLote<?)")},
        {L("SELECT TC_origen FROM v_mv_stock WHERE TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='000100000007X'"),
         L("IX_V_MV_STOCK_ORIGEN (IdComprobante_Origen=? AND Tc_Origen=?")},
        {L("Select max(fecha) as FECHA, idcomprobante from v_mv_stock  with(nolock) where tc = 'IR' and tc_origen='OC' "
           "and idcomprobante_origen='000100000007X' and anulado=0  group by idcomprobante"),
         L("IX_V_MV_STOCK_ORIGEN (IdComprobante_Origen=? AND Tc_Origen=?")},
        // A voucher's stored rows, as their one reader reads them; what a
        // balance holds from a count's place on, from the key's own index
        // alone, less its rows there that keep a place before the count
        // (each row's place found by its ID); and what its rows placed
        // before the count hold, by the key's index.
        {L("SELECT ID, Fecha, IdArticulo, Cantidad, CantidadUD, (SELECT FACTOR FROM STK_SERIES_Y_LOTES_MOV WHERE "
           "STK_SERIES_Y_LOTES_MOV.ID = V_MV_STOCK.ID) AS Factor FROM V_MV_STOCK with(nolock) WHERE TC = 'SI' AND "
           "IdComprobante = '000100000002X' AND ISNULL(Anulado, 0) = 0 ORDER BY ID"),
         L("IX_V_MV_STOCK_CPTE (TC=? AND IdComprobante=?)")},
        {L("SELECT SUM(ISNULL(m.CantidadUD, m.Cantidad)) FROM V_MV_STOCK m with(nolock) WHERE IdArticulo = 'A' AND "
           "IdDeposito = '   1' AND IdPosicion = '' AND m.ID > 2990 AND ISNULL(m.Anulado, 0) = 0"),
         L("COVERING INDEX IX_V_MV_STOCK_CLAVE_ID (IdArticulo=? AND IdDeposito=? AND IdPosicion=? AND ID>?)")},
        {L("SELECT SUM(ISNULL(m.CantidadUD, m.Cantidad)) FROM V_MV_STOCK m with(nolock) CROSS JOIN STK_LUGAR_FILA p "
           "WHERE IdArticulo = 'A' AND IdDeposito = '   1' AND IdPosicion = '' AND m.ID >= 2990.0 AND "
           "ISNULL(m.Anulado, 0) = 0 AND p.ID = m.ID AND p.Lugar < 2990.0"),
         L("COVERING INDEX IX_V_MV_STOCK_CLAVE_ID (IdArticulo=? AND IdDeposito=? AND IdPosicion=? AND ID>?)")},
        {L("SELECT SUM(m.CANT_BL) AS B FROM V_MV_STOCK m with(nolock) LEFT JOIN STK_LUGAR_FILA p ON p.ID = m.ID WHERE "
           "IdArticulo = 'A' AND IdDeposito = '   1' AND IdPosicion = '' AND ISNULL(m.Anulado, 0) = 0 AND NOT (m.ID >= "
           "2990.0 AND ((TC = 'SI' AND IdComprobante = '000100002990X') OR ISNULL(p.Lugar, m.ID) > 2990.0))"),
         L("(IdArticulo=? AND IdDeposito=? AND IdPosicion=?)")},
        {L("SELECT ID, Cantidad FROM V_MV_STOCK with(nolock) WHERE IdArticulo = 'A' AND IdDeposito = '   1' AND "
           "IdPosicion IS NULL AND ID > 2990 AND ISNULL(Anulado, 0) = 0 ORDER BY ID"),
         L("V_MV_STOCK")},
    };
    for (const auto &[consulta, indice] : consultas) {
        SCOPED_TRACE(consulta.toStdString());
        const QStringList plan = testsupport::PlanDeConsulta(db_->FilePath(), consulta);
        EXPECT_EQ(testsupport::LecturasCompletas(plan, {L("V_MV_STOCK"), L("m"), L("p"), L("STK_LUGAR_FILA")}), QStringList())
            << plan.join(L("\n")).toStdString();
        EXPECT_TRUE(plan.join(L("\n")).contains(indice)) << plan.join(L("\n")).toStdString();
    }
    // The receipts of order 7 and the top lot, as every row gives them.
    EXPECT_EQ(Lee(consultas[3].first), Lee(L("SELECT MAX(Fecha) FROM V_MV_STOCK WHERE IdComprobante_Origen = '000100000007X'")));
    EXPECT_EQ(Lee(consultas[1].first), Lee(L("SELECT MAX(NroLote) FROM V_MV_STOCK WHERE SUBSTRING(NroLote, 1, 1) = ' '")));
}

// A lot's dispatch as every row of it gives it: the origin and customs
// office of its first live row (but a kit's consumption) that names either,
// else its dispatch row, and whether it has a live row at all.
class DespachoDeLoteTest : public StockDbTest {
protected:
    void SetUp() override
    {
        testsupport::SentenciasDelMotor::Instala();
        StockDbTest::SetUp();
    }
    void TearDown() override
    {
        StockDbTest::TearDown();
        testsupport::SentenciasDelMotor::Quita();
    }
    struct Despacho {
        bool existe = false;
        QString origen, aduana;
        bool operator==(const Despacho &o) const { return existe == o.existe && origen == o.origen && aduana == o.aduana; }
    };
    static Despacho Guardado(const QString &articulo, const QString &lote)
    {
        Despacho d;
        d.existe = ModGlobal::DespachoDeLoteGuardado(articulo, lote, d.origen, d.aduana);
        return d;
    }
    // The plain test over every row of the article.
    Despacho DeTodasLasFilas(const QString &articulo, const QString &lote)
    {
        Despacho d;
        const QStringList filas = testsupport::FilasDe(
            gBaseDatos().gCnn(), L("SELECT NroLote, IFNULL(IdOrigen, ''), IFNULL(ControladoPor, ''), TC, CAST(Anulado AS int) FROM "
                                   "V_MV_STOCK WHERE IdArticulo = ") +
                                     Literal(articulo) + L(" ORDER BY ID"));
        bool hallado = false;
        for (const QString &f : filas) {
            const QStringList c = f.split(QLatin1Char('|'));
            if (vb::Trim(c[0]).compare(vb::Trim(lote), Qt::CaseInsensitive) != 0 || c[0] == L("<null>") ||
                c[3].trimmed().compare(L("PE"), Qt::CaseInsensitive) == 0 || c[4] != L("0"))
                continue;
            d.existe = true;
            if (!hallado && (!vb::Trim(c[1]).isEmpty() || !vb::Trim(c[2]).isEmpty())) {
                hallado = true;
                d.origen = vb::Trim(c[1]);
                d.aduana = vb::Trim(c[2]);
            }
        }
        if (d.existe && !hallado)
            ModGlobal::ObtieneDatosDespacho(lote, d.aduana, d.origen);
        return d;
    }
};

// Every shape a lot's rows come in, several lots of one article: none, a
// kit's consumption only, annulled, blanks, an origin or an office alone,
// one named after rows that name none, a lot number of another article.
TEST_F(DespachoDeLoteTest, ALotsDispatchIsTheOneEveryRowGives)
{
    Ejecuta(L("INSERT INTO stk_despachos (NroLote, ControladoPor, IdOrigen, Descripcion) VALUES "
              "('D1', 'ADUANA BS AS', 'AR', 'DESPACHO UNO'), ('D5', 'ADUANA ROSARIO', 'BR', '')"));
    // TC, lot, origin, office, annulled: NULL written as N.
    const QStringList filas = {
        L("'IR', 'D1', NULL, NULL, 0"),       L("'IR', 'D1', '', '   ', 0"),      L("'PE', 'D2', NULL, 'KIT9', 0"),
        L("'IR', 'D3', 'UY', 'ADUANA X', 1"), L("'VS', 'D3', '  ', NULL, 0"),     L("'IR', 'D4', NULL, NULL, 0"),
        L("'PE', 'D4', NULL, 'KIT1', 0"),     L("'IR', 'D4', 'CL', NULL, 0"),     L("'IR', 'D4', 'PY', 'OTRA', 0"),
        L("'IR', 'D5', NULL, 'ADUANA Y', 0"), L("'AJP', 'd6 ', ' 7', '', 0"),     L("'IR', 'D5', NULL, NULL, 0"),
    };
    for (const QString &f : filas)
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdOrigen, ControladoPor, Anulado, "
                  "Cantidad) VALUES (") +
                f.section(QLatin1Char(','), 0, 0) + L(", '000100000001X', 'A', ") + f.section(QLatin1Char(','), 1) +
                L(", 1)"));
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdOrigen, ControladoPor, Cantidad) "
              "VALUES ('IR', '000100000002X', 'B', 'D7', 'AR', 'ADUANA B', 1)"));
    for (const char *lote : {"D1", "D2", "D3", "D4", "D5", "D6", " d6", "D7", "D8", ""}) {
        SCOPED_TRACE(lote);
        const Despacho d = Guardado(L("A"), L(lote)), todas = DeTodasLasFilas(L("A"), L(lote));
        EXPECT_TRUE(d == todas) << d.existe << " " << d.origen.toStdString() << " / " << d.aduana.toStdString()
                                << " against " << todas.existe << " " << todas.origen.toStdString() << " / "
                                << todas.aduana.toStdString();
    }
    // Written by hand: the first live row naming one, past the kit's.
    EXPECT_TRUE((Guardado(L("A"), L("D4")) == Despacho{true, L("CL"), QString()}));
    EXPECT_TRUE((Guardado(L("A"), L("D1")) == Despacho{true, L("AR"), L("ADUANA BS AS")}));
    EXPECT_FALSE(Guardado(L("A"), L("D2")).existe);
    EXPECT_FALSE(Guardado(L("A"), L("D7")).existe);
}

// A lot of thousands of rows, none naming a dispatch (a kit's consumption
// naming its kit among them), is read in as many engine steps as one of a
// few dozen: each read goes by key and stops at its first row.
TEST_F(DespachoDeLoteTest, ALotsDispatchIsReadByKeyWhateverItsRows)
{
    const auto historia = [&](const char *lote, int filas) {
        testsupport::EjecutaEnArchivo(db_->FilePath(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, ControladoPor, Cantidad) "
                               "SELECT CASE WHEN i % 4 = 0 THEN 'PE' ELSE 'IR' END, printf('0001%08dX', i), 'A', '%2', "
                               "CASE WHEN i % 4 = 0 THEN 'KIT' END, 1 FROM n")
                    .arg(filas)
                    .arg(L(lote))
                    .toUtf8()
                    .constData());
    };
    historia("CHICO", 40);
    historia("GRANDE", 4000);
    // The engine reads its catalog at a connection's first statements: the
    // reads are counted from their second run.
    Guardado(L("A"), L("CHICO"));
    const auto pasos = [&](const char *lote) {
        testsupport::SentenciasDelMotor::Limpia();
        testsupport::SentenciasDelMotor::Graba(true);
        const Despacho d = Guardado(L("A"), L(lote));
        testsupport::SentenciasDelMotor::Graba(false);
        EXPECT_TRUE(d.existe) << lote;
        int mayor = 0;
        for (const int p : testsupport::SentenciasDelMotor::Pasos())
            mayor = std::max(mayor, p);
        return mayor;
    };
    const int chico = pasos("CHICO"), grande = pasos("GRANDE");
    EXPECT_GT(chico, 0);
    EXPECT_EQ(grande, chico) << "a lot of 4,000 rows read in " << grande << " steps against " << chico << " for 40";
    for (const QString &consulta :
         {L("SELECT TOP 1 IdOrigen, ControladoPor FROM V_MV_STOCK WHERE IdArticulo = 'A' AND NroLote = 'GRANDE' AND "
            "Anulado = 0 AND TC <> 'PE' AND (IdOrigen <> '' OR ControladoPor <> '') ORDER BY ID"),
          L("SELECT TOP 1 ID FROM V_MV_STOCK WHERE IdArticulo = 'A' AND NroLote = 'GRANDE' AND Anulado = 0 AND "
            "TC <> 'PE'")}) {
        const QStringList plan = testsupport::PlanDeConsulta(db_->FilePath(), consulta);
        EXPECT_EQ(testsupport::LecturasCompletas(plan, {L("V_MV_STOCK")}), QStringList()) << plan.join(L("\n")).toStdString();
        EXPECT_FALSE(plan.join(L("\n")).contains(L("TEMP B-TREE"))) << plan.join(L("\n")).toStdString();
    }
}

} // namespace
