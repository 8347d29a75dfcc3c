// The database file's times or rights changed while the stock window has it
// open (a touch, a chmod, a backup tool setting its date back): nothing of
// the file's bytes changed, so the operator saves as always, with no box
// about the file and no end of the program.
#include "GrabacionFixture.h"
#include "support/TocaArchivo.h"

#include "ado/AdoEngine.h"
#include "ado/ado.h"
#include "db/ArchivoCambiado.h"
#include "vb/App.h"

namespace {

class ArchivoTocadoTest : public GrabacionTest {};

TEST_F(ArchivoTocadoTest, ATouchOrAChmodOfTheOpenFileLetsTheVoucherBeSaved)
{
    const QByteArray ruta = QFile::encodeName(db_->FilePath());
    ado::SetFileChangedHandler(dbaviso::AvisaArchivoCambiado);
    int numero = 2;
    for (const auto &c : testsupport::ToquesSinEscritura()) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        const QString nro = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
        const QString id = L("0001") + nro + L("X");
        Comprobante(L("VS"), nro, {Art("TORN", "3"), Art("TUERCA", "2")});
        f->lEsAlta = true;
        ASSERT_TRUE(c.toca(ruta));
        try {
            Graba();
        } catch (const app::Ended &e) {
            ADD_FAILURE() << "the program was ended with status " << e.code;
        }
        ASSERT_EQ(ops->boxes.size(), 2u) << ops->prompts().join(L(" | ")).toStdString();  // the confirmation and the load report
        EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'VS' AND IdComprobante = '") + id +
                        L("' ORDER BY ID")),
                  (QStringList{L("TORN|-3"), L("TUERCA|-2")}));
        EXPECT_EQ(Filas(L("SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CTROL_CPTE WHERE NUMERO = '") + nro + L("'")),
                  QStringList{L("VS|0001|") + nro + L("|X")});
    }
    ado::SetFileChangedHandler(nullptr);
    // Read back through a connection of its own, as the next start reads it.
    ado::Connection otra;
    otra.Open(db_->ConnectionString());
    EXPECT_EQ(otra.Execute(L("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'VS'"))->Value(0).toInt(), 6);
}

} // namespace
