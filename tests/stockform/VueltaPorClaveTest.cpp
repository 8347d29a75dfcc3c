// A kit that comes back brings its inputs back to the places its exits took
// them from: when none of its input's places holds any, those places are
// read by key, each serial the kit took once, never the input's history.
// A kit of a serial filter made a hundred trips, then two thousand more:
// the reads of its receipt take no more engine steps, and none reads the
// movement table whole.
#include "LotesFixture.h"

#include "support/EjecutaEnArchivo.h"
#include "support/PlanDeConsulta.h"
#include "support/SentenciasDelMotor.h"

#include <QRegularExpression>
#include <iostream>

namespace {

using testsupport::SentenciasDelMotor;

class VueltaPorClaveTest : public LotesTest {
protected:
    // FILS kept by lot and serial, ten serials of it in L1; KITS takes one.
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, Letras, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA,
                       X_ULTIMO_NRO) VALUES ('PE', 0, 'CONSUMO DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1);
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('FILS', 'FILTRO SERIADO', 'UN', 4, 1, 1, 0), ('KITS', 'KIT SERIADO', 'UN', 50, 0, 0, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD');
INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES ('KITS', 'FILS', NULL, 1);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, NroSerie, IdUnidad, IdDeposito, Cantidad, CantidadUD,
                        IdUnidadBase)
    SELECT 'AJP', '000100000001X', 'FILS', 'L1', printf('M%02d', i), 'UN', '   1', 1, 1, 'UN' FROM n;
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, IdUnidadBase)
    VALUES ('AJP', '000100000001X', 'KITS', 'UN', '   1', 5, 5, 'UN');
)");
    }
    void SetUp() override
    {
        SentenciasDelMotor::Instala();
        LotesTest::SetUp();
    }
    void TearDown() override
    {
        f->hide();
        LotesTest::TearDown();
        SentenciasDelMotor::Quita();
    }
    // `viajes` trips of the kit with serial M02, out and back, as the
    // consumption of earlier exits and receipts left them, numbered from
    // `desde`.
    void Viajes(int viajes, int desde)
    {
        testsupport::EjecutaEnArchivo(
            db_->FilePath(),
            QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                    "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, NroLote, NroSerie, IdUnidad, "
                    "IdDeposito, Cantidad, CantidadUD, IdUnidadBase, ControladoPor, Tc_Origen, IdComprobante_Origen) "
                    "SELECT 'PE', printf('0002%08dX', i), 1, 'FILS', 'L1', 'M02', 'UN', '   1', "
                    "CASE i % 2 WHEN 0 THEN -1 ELSE 1 END, CASE i % 2 WHEN 0 THEN -1 ELSE 1 END, 'UN', 'KITS', "
                    "CASE i % 2 WHEN 0 THEN 'VS' ELSE 'IR' END, printf('0003%08dX', i) FROM n")
                    .arg(desde)
                    .arg(desde + 2 * viajes - 1)
                .toUtf8()
                .constData());
    }
    // A voucher `tc` / `numero` of `kits` KITS typed and saved; what its
    // consumption holds: lot|serial|quantity.
    QStringList Guarda(const QString &tc, const QString &numero, int kits, bool registra)
    {
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                f->MSFlexGrid2->SetTextMatrix(r, c, QString());
        f->MSFlexGrid2->SetRows(2);
        f->lHayError = false;
        Comprobante(tc, numero, {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        TecleaEnGrilla(1, 0, L("KITS\r") + QString::number(kits) + L("\r"));
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        SentenciasDelMotor::Graba(registra);
        f->Toolvex1_Event9(clave);
        SentenciasDelMotor::Graba(false);
        EXPECT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        ops->clear();
        return Filas(L("SELECT RTRIM(NroLote), RTRIM(NroSerie), CantidadUD FROM V_MV_STOCK WHERE TC = 'PE' AND "
                       "Tc_Origen = '") +
                     tc + L("' AND IdComprobante_Origen = '0001") + numero + L("X' AND Anulado = 0 ORDER BY Secuencia"));
    }
    // The statements that read where the kit's input comes back.
    static bool DeLaVuelta(const QString &sql)
    {
        return sql.contains(L("V_MV_STOCK")) &&
               (sql.contains(L("ORDER BY ID DESC")) || sql.contains(L("ORDER BY NroSerie")));
    }
};

TEST_F(VueltaPorClaveTest, AKitsReceiptReadsWhereItsInputComesBackByKeyHoweverManyTripsItMade)
{
    EXPECT_EQ(Guarda(L("VS"), L("00000010"), 1, false), (QStringList{L("L1|M01|-1")}));
    Viajes(100, 1);
    EXPECT_EQ(Guarda(L("IR"), L("00000011"), 1, true), (QStringList{L("L1|M01|1")}));
    QMap<QString, int> antes;
    for (auto it = SentenciasDelMotor::Pasos().cbegin(); it != SentenciasDelMotor::Pasos().cend(); ++it)
        if (DeLaVuelta(it.key()))
            antes.insert(it.key(), it.value());
    ASSERT_FALSE(antes.isEmpty());
    // M01 out again, two thousand trips more, and back.
    EXPECT_EQ(Guarda(L("VS"), L("00000012"), 1, false), (QStringList{L("L1|M01|-1")}));
    Viajes(2000, 1000);
    SentenciasDelMotor::Limpia();
    EXPECT_EQ(Guarda(L("IR"), L("00000013"), 1, true), (QStringList{L("L1|M01|1")}));
    QStringList crecen, leidas;
    const QMap<QString, int> despues = SentenciasDelMotor::Pasos();
    for (auto it = despues.cbegin(); it != despues.cend(); ++it)
        if (DeLaVuelta(it.key()) && it.value() > antes.value(it.key(), 0) + 50)
            crecen << QStringLiteral("%1 -> %2: %3").arg(antes.value(it.key())).arg(it.value()).arg(it.key());
    EXPECT_EQ(crecen, QStringList());
    // And each reads the movement table by a key of its own.
    for (const QString &sql : SentenciasDelMotor::Expandidas()) {
        if (!DeLaVuelta(sql))
            continue;
        const QStringList plan = testsupport::PlanDeSentencia(db_->FilePath(), sql);
        if (!testsupport::LecturasCompletas(plan, {L("V_MV_STOCK")}).isEmpty() ||
            !plan.join(L(" ")).contains(QRegularExpression(L("IX_V_MV_STOCK_(INSUMO_KIT|ARTICULO_SERIE)"))))
            leidas << plan.join(L("; ")) + L(": ") + sql;
    }
    EXPECT_EQ(leidas, QStringList());
    std::cout << "[ steps    ] ";
    for (auto it = despues.cbegin(); it != despues.cend(); ++it)
        if (DeLaVuelta(it.key()))
            std::cout << antes.value(it.key()) << " -> " << it.value() << "; ";
    std::cout << std::endl;
}

} // namespace
