// A station that may only read the database: F2 on a new voucher and
// BORRAR on a stored one store nothing and say why in the program's own
// Spanish words, never the engine's.
#include "GrabacionFixture.h"

#include "ado/AdoEngine.h"
#include "ado/sqlite/FileChecks.h"
#include "db/SoloLectura.h"
#include "support/OtroPuestoEscribe.h"
#include "support/SinDerechoDeEscritura.h"
#include "support/Version178ccfa.h"

#include <QFile>
#include <QScopeGuard>

#include <sys/stat.h>

namespace {

class GrabaSoloLecturaTest : public GrabacionTest {
protected:
    // F2 on a new exit of one screw, the person sure: the boxes it shows.
    void F2SobreUnaSalidaNueva()
    {
        ops->clear();
        Comprobante(L("VS"), L("00000003"), {Art("TORN", "1")});
        f->lEsAlta = true;
        f->lEsModificacion = false;
        f->DetalleOn(true);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString grabar = L("GRABAR");
        f->Toolvex1_Event9(grabar);
    }
};

TEST_F(GrabaSoloLecturaTest, F2AndBorrarOnADatabaseThisStationMayOnlyReadSayWhyInSpanish)
{
    // A stored exit to annul, saved while the station could write.
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
              "IdUnidadBase) VALUES ('AJP', '000100000001X', 'TORN', 'UN', '   1', 10, 10, 'UN')"));
    Comprobante(L("VS"), L("00000002"), {Art("TORN", "2")});
    f->lEsAlta = true;
    f->DetalleOn(true);
    Graba();
    ASSERT_FALSE(HasFatalFailure());

    const QByteArray archivo = QFile::encodeName(db_->FilePath());
    gBaseDatos().gCnn().Close();
    ASSERT_EQ(::chmod(archivo.constData(), 0444), 0);
    const auto devuelve = qScopeGuard([&] {
        ::chmod(archivo.constData(), 0600);
        ado::NotifyReadOnly(db_->Database(), {});
    });
    SinDerechoDeEscritura sinDerecho;
    ado::sqlite::ForgetCheckedVersions();  // as a new process finds it
    gBaseDatos().gCnn().Open(gBaseDatos().gConnString);
    ASSERT_TRUE(ado::IsReadOnlyDatabase(gBaseDatos().gDBName)) << "this process writes past the rights";
    const QStringList filas = Filas(L("SELECT * FROM V_MV_STOCK ORDER BY ID"));
    const QString motivo = L("3906 : ") + dbaviso::MotivoSinGrabar(3906) + L("\r\n");
    EXPECT_TRUE(motivo.contains(L("solo lectura")));

    // F2 on a new voucher: sure, then told why nothing was stored.
    F2SobreUnaSalidaNueva();
    EXPECT_TRUE(f->lHayError);
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[1].prompt, motivo);
    EXPECT_EQ(Filas(L("SELECT * FROM V_MV_STOCK ORDER BY ID")), filas);

    // BORRAR of the stored exit: the same words after the annulment's own.
    ops->clear();
    LlamaPorNumero(L("VS"), L("00000002"));
    ASSERT_FALSE(HasFatalFailure());
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    QString borrar = L("BORRAR");
    f->Toolvex1_Event9(borrar);
    EXPECT_EQ(ops->prompts().value(2), L("El Comprobante no fue anulado\r\n\r\n") + motivo)
        << ops->prompts().join(L(" | ")).toStdString();
    EXPECT_EQ(Filas(L("SELECT * FROM V_MV_STOCK ORDER BY ID")), filas);
}

} // namespace

namespace {

// A database the build at 178ccfa left, opened while another station held
// its writing past the opening's wait: F2 stores nothing under that
// build's place triggers and says why and what to do in Spanish; opened
// again with nobody else writing, the same voucher is stored under this
// build's, its rows at their own places.
TEST_F(GrabaSoloLecturaTest, F2OnAnEarlierBuildsDatabaseABusyOpeningLeftReadOnlyStoresNothingAndSaysWhy)
{
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
              "IdUnidadBase) VALUES ('AJP', '000100000001X', 'TORN', 'UN', '   1', 10, 10, 'UN')"));
    const QStringList filas = Filas(L("SELECT * FROM V_MV_STOCK ORDER BY ID"));
    gBaseDatos().gCnn().Close();
    testsupport::ComoLoDejo178ccfa(db_->FilePath());
    qputenv("PANOL_ESPERA_ACTUALIZACION_MS", "300");
    ado::SetReadOnlyHandler(dbaviso::AvisaSoloLectura);
    const auto devuelve = qScopeGuard([&] {
        qunsetenv("PANOL_ESPERA_ACTUALIZACION_MS");
        ado::SetReadOnlyHandler(nullptr);
        ado::NotifyReadOnly(db_->Database(), {});
    });
    {
        testsupport::OtroPuestoEscribe otro(db_->FilePath());
        ASSERT_TRUE(otro.Escribe());
        ops->clear();
        ops->answerMsg(ui::vbOK);
        ado::sqlite::ForgetCheckedVersions();
        gBaseDatos().gCnn().Open(gBaseDatos().gConnString);
    }
    ASSERT_TRUE(ado::IsReadOnlyDatabase(gBaseDatos().gDBName));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, dbaviso::AvisoActualizacionPendiente(db_->Database(), ado::ReadOnlyCause::WriterBusy));

    F2SobreUnaSalidaNueva();
    EXPECT_TRUE(f->lHayError);
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_TRUE(ops->boxes[1].prompt.contains(L("otro puesto estuvo grabando"))) << ops->boxes[1].prompt.toStdString();
    EXPECT_TRUE(ops->boxes[1].prompt.contains(L("Vuelva a abrir el programa"))) << ops->boxes[1].prompt.toStdString();
    EXPECT_EQ(Filas(L("SELECT * FROM V_MV_STOCK ORDER BY ID")), filas);

    // The program opened again, nobody else writing: the upgrade is made
    // and the voucher stored, placed at its own rows.
    gBaseDatos().gCnn().Close();
    ado::sqlite::ForgetCheckedVersions();
    ops->clear();
    gBaseDatos().gCnn().Open(gBaseDatos().gConnString);
    ASSERT_FALSE(ado::IsReadOnlyDatabase(gBaseDatos().gDBName));
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_EQ(Filas(L("SELECT name FROM sqlite_master WHERE name = 'STK_MV_STOCK_LUGAR_CEDE'")), QStringList());
    Comprobante(L("VS"), L("00000003"), {Art("TORN", "1")});
    f->lEsAlta = true;
    f->lEsModificacion = false;
    f->DetalleOn(true);
    Graba();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Filas(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS'")), QStringList(L("1")));
    EXPECT_EQ(Filas(L("SELECT p.ID FROM STK_LUGAR_FILA p JOIN V_MV_STOCK m ON m.ID = p.ID WHERE m.TC = 'VS'")),
              QStringList());
}

} // namespace
