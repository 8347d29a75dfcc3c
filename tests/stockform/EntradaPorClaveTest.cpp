// An entry voucher with automatic lots saved from the toolbar over years of
// stored movements: every statement the check and the save run reads the
// movement table by key, and the rows stored carry the lot the plain test
// over every row gives, the serials typed and the boxes in units.
#include "GrabacionFixture.h"

#include "support/PlanDeConsulta.h"
#include "support/SentenciasDelMotor.h"

#include "ado/AdoSqlite.h"
#include "shell/ModGlobal_Run.h"
#include "stock/Stock_Texto.h"
#include "vb/Vb.h"

#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace {

// Every statement the engine runs on any connection while a save is
// recorded, and the most steps one run of each shape took: what it read.
using testsupport::SentenciasDelMotor;

class EntradaPorClaveTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        // Years of rows: receipts with an order, automatic lots and lots of
        // other shapes, exits and counts, over articles of their own.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'AsignacionAutomaticaDeLoteING', 'SI');
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('ACEITE', 'ACEITE', 'UN', 10, 0, 1, 0), ('TALADRO', 'TALADRO', 'UN', 900, 1, 0, 0),
    ('CLAVO', 'CLAVO', 'UN', 1, 0, 0, 0), ('LATA', 'LATA', 'UN', 30, 0, 1, 0);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('CLAVO', 'CJ', 'UN', 10), ('LATA', 'CJ', 'UN', 3);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000)
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdArticulo, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase, NroLote, Tc_Origen, IdComprobante_Origen)
SELECT CASE i % 3 WHEN 0 THEN 'IR' WHEN 1 THEN 'VS' ELSE 'AJP' END, printf('0002%08dX', i / 4), i % 4, i % 4,
       datetime('2023-12-01', printf('+%d hours', i)), '   1', printf('HIS%03d', i % 300), 'UN',
       CASE i % 3 WHEN 1 THEN -1 ELSE 1 END, CASE i % 3 WHEN 1 THEN -1 ELSE 1 END, 'UN',
       CASE WHEN i % 3 = 0 AND i % 5 = 0 THEN printf('%25d', i / 5)
            WHEN i % 7 = 0 THEN printf('L-%d', i) WHEN i % 11 = 0 THEN ' ' || i END,
       CASE WHEN i % 3 = 0 THEN 'OC' END, CASE WHEN i % 3 = 0 THEN printf('0002%08dX', i / 30) END
FROM n;
)");
    }
    void SetUp() override
    {
        SentenciasDelMotor::Instala();
        GrabacionTest::SetUp();
        ModGlobal::gAsignaLoteIng = true;
    }
    void TearDown() override
    {
        ModGlobal::gAsignaLoteIng = false;
        GrabacionTest::TearDown();
        SentenciasDelMotor::Quita();
    }

    // Rows written on a connection of the test's own, past the dialect.
    void Crudo(const QString &sql) const
    {
        sqlite3 *db = nullptr;
        ado::sqlite::OpenEngine(QFile::encodeName(db_->FilePath()).constData(), &db, SQLITE_OPEN_READWRITE);
        ado::sqlite::RegisterExtensions(db);
        char *error = nullptr;
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        EXPECT_EQ(error, nullptr) << error;
        sqlite3_free(error);
        sqlite3_close_v2(db);
    }

    // The voucher saved from the toolbar, confirmed, with its statements
    // recorded.
    void Graba(const QString &numero, const std::vector<Linea> &lineas)
    {
        SentenciasDelMotor::Limpia();
        Comprobante(L("IR"), numero, lineas);
        f->CmbLista->setItemText(0, f->CmbLista->itemText(0) + L("   IR"));
        f->lEsAlta = true;
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        SentenciasDelMotor::Graba(true);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        SentenciasDelMotor::Graba(false);
    }

    // The steps of each recorded statement's plan, on a connection of its
    // own, that read every row of the movement table.
    QStringList LecturasCompletas() const
    {
        // The window's look at the table's columns reads its first row only.
        const QRegularExpression unaFila(QStringLiteral("^SELECT \\* FROM \\w+ LIMIT 1$"),
                                         QRegularExpression::CaseInsensitiveOption);
        return testsupport::ConPlan(db_->FilePath(), [&](sqlite3 *db) {
            QStringList completas;
            for (const QString &sql : SentenciasDelMotor::Sentencias()) {
                if (unaFila.match(sql).hasMatch())
                    continue;
                for (const QString &paso : testsupport::PlanEn(db, sql)) {
                    // Statements on another database or a connection's
                    // temporary table do not prepare here; none of them is
                    // the movement table.
                    if (paso.startsWith(QLatin1String("error"))) {
                        if (sql.contains(QLatin1String("V_MV_STOCK"), Qt::CaseInsensitive))
                            completas << QStringLiteral("sin plan: ") + sql;
                    } else if (paso.startsWith(QLatin1String("SCAN V_MV_STOCK"), Qt::CaseInsensitive)) {
                        completas << paso + QStringLiteral(": ") + sql;
                    }
                }
            }
            return completas;
        });
    }

    // The next automatic lot as every row gives it: the highest lot that
    // starts with a blank, or reserved, plus one.
    QString LoteSiguiente()
    {
        const QString usado = Uno(L("SELECT MAX(NroLote) FROM V_MV_STOCK WHERE SUBSTRING(NroLote, 1, 1) = ' '"));
        const QString reservado = Uno(L("SELECT MAX(NUMERO) FROM V_MV_CTROL_CPTE WHERE TC = 'LOTE'"));
        const vb::Currency u = stocktexto::MonedaOCero(usado), r = stocktexto::MonedaOCero(reservado);
        return vb::Trim(vb::CStr((r > u ? r : u) + vb::Currency::FromRaw(10000)));
    }
};

// Seeded entry vouchers of lot lines left to the automatic number, serial
// lines, boxes of ten and lots in boxes of three, saved in a row from the
// toolbar: no statement of the check, the save or the next number reads the
// whole movement table, and each voucher's rows hold what its lines asked.
TEST_F(EntradaPorClaveTest, AnEntryWithAutomaticLotsReadsByKeyAndStoresItsLines)
{
    QRandomGenerator azar(9797);
    int serie = 0;
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        SCOPED_TRACE(vuelta);
        const QString numero = QString::number(vuelta + 2).rightJustified(8, QLatin1Char('0'));
        const QString id = L("0001") + numero + L("X");
        std::vector<Linea> lineas;
        QStringList esperadas;  // article|unit|quantity|quantity in units|serial
        double unidades = 0;
        const int cuantas = 1 + azar.bounded(6);
        for (int i = 0; i < cuantas; ++i) {
            const int q = 1 + azar.bounded(9);
            switch (azar.bounded(4)) {
            case 0: {
                Linea l = Art("ACEITE", QByteArray::number(q).constData());
                l[21] = L("0");
                l[22] = L("-1");
                lineas.push_back(l);
                esperadas << L("ACEITE|UN|%1|%1|").arg(q);
                unidades += q;
                break;
            }
            case 1: {
                Linea l = Art("TALADRO", "2");
                l[21] = L("-1");
                l[22] = L("0");
                l[23] = L("||");
                l[24] = L("|T%1|T%2|").arg(serie).arg(serie + 1);
                lineas.push_back(l);
                esperadas << L("TALADRO|UN|1|1|T%1").arg(serie) << L("TALADRO|UN|1|1|T%1").arg(serie + 1);
                serie += 2;
                unidades += 2;
                break;
            }
            default: {
                const bool lata = azar.bounded(2) == 1;
                const int coeficiente = lata ? 3 : 10;
                Linea l = Art(lata ? "LATA" : "CLAVO", QByteArray::number(q).constData());
                l[5] = L("CJ");
                l[9] = QString::number(coeficiente);
                l[32] = L("*");
                l[43] = L("UN");
                l[76] = QString::number(q * coeficiente);
                if (lata) {
                    l[21] = L("0");
                    l[22] = L("-1");
                }
                lineas.push_back(l);
                esperadas << L("%1|CJ|%2|%3|").arg(lata ? L("LATA") : L("CLAVO")).arg(q).arg(q * coeficiente);
                unidades += q * coeficiente;
                break;
            }
            }
        }
        const QString lote = LoteSiguiente();
        Graba(numero, lineas);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        ASSERT_FALSE(SentenciasDelMotor::Sentencias().isEmpty());
        EXPECT_EQ(LecturasCompletas(), QStringList());

        // The rows as stored, against the lines typed.
        QStringList guardadas = Filas(L("SELECT IdArticulo, IdUnidad, Cantidad, CantidadUD, COALESCE(NroSerie, '') FROM "
                                        "V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '%1'")
                                          .arg(id));
        guardadas.sort();
        esperadas.sort();
        EXPECT_EQ(guardadas, esperadas);
        EXPECT_EQ(Uno(L("SELECT SUM(CantidadUD) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '%1'").arg(id)).toDouble(),
                  unidades);
        // Every lot line, serials included, carries the automatic lot.
        const QStringList lotes = Filas(L("SELECT DISTINCT LTRIM(NroLote) FROM V_MV_STOCK WHERE TC = 'IR' AND "
                                          "IdComprobante = '%1' AND IdArticulo IN ('ACEITE', 'LATA', 'TALADRO')")
                                            .arg(id));
        const bool conLote = std::any_of(esperadas.begin(), esperadas.end(), [](const QString &e) {
            return !e.startsWith(QLatin1String("CLAVO"));
        });
        EXPECT_EQ(lotes, conLote ? QStringList{lote} : QStringList());
        ops->clear();
    }
}

// The same voucher saved before and after the history grows fivefold
// (lots of every shape among the new rows, the automatic ones higher): no
// statement of the save reads more for it. A read that walks the movement
// table, or the lot index from its top, would take thousands of steps more.
TEST_F(EntradaPorClaveTest, NoStatementOfTheSaveReadsMoreAsTheYearsGrow)
{
    const auto lineas = [](int n) {
        Linea lote = Art("ACEITE", "3"), serie = Art("TALADRO", "1"), cajas = Art("LATA", "2");
        lote[21] = cajas[21] = L("0");
        lote[22] = cajas[22] = L("-1");
        serie[21] = L("-1");
        serie[22] = L("0");
        serie[23] = L("||");
        serie[24] = L("|T%1|").arg(n);
        cajas[5] = L("CJ");
        cajas[9] = L("3");
        cajas[32] = L("*");
        cajas[43] = L("UN");
        cajas[76] = L("6");
        return std::vector<Linea>{lote, serie, cajas};
    };
    Graba(L("00000002"), lineas(1));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    const QMap<QString, int> antes = SentenciasDelMotor::Pasos();
    ops->clear();
    Crudo(L("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24000) "
              "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Fecha, IdDeposito, IdArticulo, IdUnidad, "
              "Cantidad, CantidadUD, IdUnidadBase, NroLote, Tc_Origen, IdComprobante_Origen) "
              "SELECT CASE i % 2 WHEN 0 THEN 'IR' ELSE 'VS' END, printf('0003%08dX', i / 4), i % 4, "
              "datetime('2024-06-01', printf('+%d minutes', i)), '   1', printf('HIS%03d', i % 300), 'UN', "
              "CASE i % 2 WHEN 1 THEN -1 ELSE 1 END, CASE i % 2 WHEN 1 THEN -1 ELSE 1 END, 'UN', "
              "CASE WHEN i % 2 = 0 AND i % 3 = 0 THEN printf('%25d', 50000 + i) WHEN i % 5 = 0 THEN printf('M-%d', i) "
              "WHEN i % 7 = 0 THEN printf('  %d', i) END, CASE WHEN i % 2 = 0 THEN 'OC' END, "
              "CASE WHEN i % 2 = 0 THEN printf('0003%08dX', i / 20) END FROM n"));
    Graba(L("00000003"), lineas(2));
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
    ASSERT_FALSE(antes.isEmpty());
    QStringList crecen;
    const QMap<QString, int> despues = SentenciasDelMotor::Pasos();
    for (auto it = despues.cbegin(); it != despues.cend(); ++it)
        // A statement the first save did not run (the number book's) is
        // held to a bound far below the rows added.
        if (it.value() > (antes.contains(it.key()) ? 2 * antes.value(it.key()) + 200 : 2000))
            crecen << QStringLiteral("%1 -> %2: %3").arg(antes.value(it.key())).arg(it.value()).arg(it.key());
    EXPECT_EQ(crecen, QStringList());
}

} // namespace
