// The first opening of an earlier build's database recounts every stock
// balance from its rows: the start-up notice shows how far it got, in
// Spanish, as it goes, and closes when it ends (or goes back to what the
// start-up said).
#include "shell/ProgresoApertura.h"

#include "ado/AdoEngine.h"
#include "shell/Dll_Display.h"
#include "shell/Lbf_CtrlDisplay.h"
#include "support/EjecutaEnArchivo.h"
#include "support/EmbeddedDb.h"
#include "support/FilasEnTrozos.h"

#include <QLabel>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

constexpr int kFilas = 10000;

QString Filas()
{
    return QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   9', 'NUEVE');") +
           testsupport::FilasEnTrozos(50, QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, "
                                                         "Costo) SELECT printf('PRG%03d', i), 'ARTICULO', 'UN', 1 FROM n")) +
           testsupport::FilasEnTrozos(kFilas, QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, "
                                                             "IdArticulo, IdUnidad, IdUnidadBase, IdDeposito, Cantidad, "
                                                             "CantidadUD, CANT_BL, IdPosicion) SELECT 'AJP', '000100000003X', i, "
                                                             "printf('PRG%03d', 1 + i % 50), 'UN', 'UN', '   9', i % 5 + 1, "
                                                             "i % 5 + 1, i % 3, '' FROM n"));
}

struct Visto {
    int porcentaje;
    bool visible;
    QString linea;
};

TEST(ProgresoApertura, TheNoticeShowsHowFarTheRecountGotAndClosesAtItsEnd)
{
    testsupport::EmbeddedDb db{Filas()};
    // The earlier build: no package balance nor its triggers.
    testsupport::EjecutaEnArchivo(db.FilePath(), "DROP TRIGGER STK_MV_STOCK_BULTOS_AI; DROP TRIGGER STK_MV_STOCK_BULTOS_AD;"
                                                 "DROP TRIGGER STK_MV_STOCK_BULTOS_AU; DROP TABLE STK_SALDOS_BULTOS;");
    std::vector<Visto> vistos;
    ModGlobal::InstalaProgresoApertura();
    ado::SetOpeningProgressHandler([&](const QString &base, int porcentaje) {
        EXPECT_EQ(base, db.Database());
        ModGlobal::MuestraProgresoApertura(base, porcentaje);
        const Lbf_CtrlDisplay *v = gCartel().Ventana();
        vistos.push_back({porcentaje, v && v->isVisible(), v ? v->LblCtrol[0]->text() : QString()});
    });
    const auto sinProgreso = qScopeGuard([] { ado::SetOpeningProgressHandler(nullptr); });

    ado::Connection cnn;
    db.Open(cnn);
    ASSERT_GE(vistos.size(), 4u);
    EXPECT_EQ(vistos.front().porcentaje, 0);
    EXPECT_EQ(vistos.back().porcentaje, 100);
    int antes = -1, intermedios = 0;
    for (size_t i = 0; i + 1 < vistos.size(); ++i) {
        const Visto &v = vistos[i];
        EXPECT_GT(v.porcentaje, antes);
        EXPECT_LT(v.porcentaje, 100);
        antes = v.porcentaje;
        intermedios += v.porcentaje > 0 ? 1 : 0;
        // Shown while it works, its figure in words.
        EXPECT_TRUE(v.visible) << v.porcentaje;
        EXPECT_EQ(v.linea, QStringLiteral("Actualizando los saldos de stock de la base PANOL: %1 %").arg(v.porcentaje));
    }
    EXPECT_GE(intermedios, 2);
    // Opened for the work, closed with it.
    EXPECT_FALSE(vistos.back().visible);
    // The work was the recount: the package balance, summed here.
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT SUM(CANT_BL) FROM STK_SALDOS_BULTOS WHERE IDDEPOSITO = '   9'"))->Value(0).toLongLong(),
              [] {
                  qint64 s = 0;
                  for (int i = 1; i <= kFilas; ++i)
                      s += i % 3;
                  return s;
              }());
    std::printf("figures told: %d, the last before the end %d\n", int(vistos.size()), vistos[vistos.size() - 2].porcentaje);
}

// Opened by the start-up, the notice stays, back to what the start-up said.
TEST(ProgresoApertura, ANoticeTheStartUpOpenedStaysWithItsOwnLines)
{
    Dll_Display &cartel = gCartel();
    cartel.CartelInicio(QStringLiteral("Conectando Base de Datos"), false);
    const auto cierra = qScopeGuard([&] { cartel.CartelCerrar(); });
    bool cancelado = false;
    cartel.CartelMostrar(cancelado, QVariant(QStringLiteral("Iniciando Aplicacion")), QVariant(QStringLiteral("panol")),
                         QVariant(QStringLiteral("Espere por favor")));
    ModGlobal::MuestraProgresoApertura(QStringLiteral("PANOL"), 37);
    EXPECT_EQ(cartel.Ventana()->LblCtrol[0]->text(), QStringLiteral("Actualizando los saldos de stock de la base PANOL: 37 %"));
    ModGlobal::MuestraProgresoApertura(QStringLiteral("PANOL"), -1);
    EXPECT_EQ(cartel.Ventana()->LblCtrol[0]->text(),
              QStringLiteral("Otro programa está actualizando la base PANOL: esperando que termine"));
    ModGlobal::MuestraProgresoApertura(QStringLiteral("PANOL"), 100);
    ASSERT_NE(cartel.Ventana(), nullptr);
    EXPECT_TRUE(cartel.Ventana()->isVisible());
    EXPECT_EQ(cartel.Ventana()->LblCtrol[0]->text(), QStringLiteral("Iniciando Aplicacion"));
}

} // namespace
