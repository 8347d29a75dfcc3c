// The item window keeps what the operator typed: amounts typed with decimal
// commas and thousands reach the item row and the price-list row as typed,
// after the first save and after a re-save; a loaded item is never written
// over another; a name with a quote stays whole. Everything is typed into
// the real boxes with keys posted to the event queue and saved with F2.
#include "GrabaTalCualFixture.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_Funciones.h"
#include "items/FrmConsArticulos.h"
#include "support/MainDb.h"
#include "sync/ModGruposEmp.h"
#include "vb/VbControls.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

using namespace alta_test;

double Monto(const QString &t) { return BriscaNet2::Funciones().TextoAMoneda(t).toDouble(); }

// What one save stored of an item: the item row and its list row.
struct Guardado {
    double costo = 0, precio = 0, costoLista = 0, precioLista = 0, utilidadLista = 0;
    QString descripcion, descripcionLista, nombreLista;
    bool operator==(const Guardado &) const = default;
};

TEST_F(GrabaTalCual, AmountsAndNamesAreStoredAsTypedAndSurviveAReSave)
{
    struct Caso {
        const char *que;
        const char *barra;       // an item's barcode, or a new one
        const char *codigo;      // the item it is saved into
        const char *descripcion; // typed
        const char *costo, *precio;
        bool conMouse; // the amounts are left by a click, not by Enter
    };
    const Caso casos[] = {
        {"new item", "555001", "12", "Llave O'Brien", "1.000,5", "1.234,56", false},
        {"existing, with a list row", "779100", "10", "Martillo D'Angelo", "1.000,5", "1.234,56", true},
        {"existing, without a list row", "779111", "11", "Pinza 'pico de loro'", "50,5", "70,25", false},
        {"small amounts with four decimals", "555002", "13", "Tornillo 1/4'' x 2", "0,1235", "9.345,6789", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        const QString codigo = QString::fromLatin1(c.codigo);
        const bool nuevo = Articulo(codigo).isEmpty();
        if (nuevo) {
            Escribe("Codigo", QString::fromLatin1(c.barra));
            Enter("Codigo");
        } else {
            Carga(QString::fromLatin1(c.barra));
        }
        Escribe("Descripcion", QString::fromUtf8(c.descripcion));
        Escribe("Costo", QString::fromLatin1(c.costo));
        if (!c.conMouse)
            Enter("Costo");
        Escribe("Precio", QString::fromLatin1(c.precio));
        if (c.conMouse)
            Clic("Descripcion");
        else
            Enter("Precio");
        // The calculator ran on leaving each amount: the utility is the one
        // of the typed cost and price.
        const double utilidad = Monto(Caja("Utl_P1"));
        EXPECT_NEAR(utilidad, (Monto(QString::fromLatin1(c.precio)) / Monto(QString::fromLatin1(c.costo)) - 1) * 100,
                    0.005);
        F2();
        ASSERT_FALSE(frm->HuboError());
        ASSERT_TRUE(frm->LblProceso->text().startsWith("Se ha grabado correctamente el articulo"))
            << frm->LblProceso->text().toStdString();

        auto lee = [&] {
            const QString donde = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D(codigo));
            const QString lista =
                QStringLiteral(" FROM V_MA_PRECIOS WHERE IdArticulo = '%1' AND IdLista = '   2'").arg(D(codigo));
            return Guardado{Valor("SELECT Costo" + donde).toDouble(),
                            Valor("SELECT Precio1" + donde).toDouble(),
                            Valor("SELECT Costo" + lista).toDouble(),
                            Valor("SELECT Precio1" + lista).toDouble(),
                            Valor("SELECT Utilidad" + lista).toDouble(),
                            Valor("SELECT Descripcion" + donde),
                            Valor("SELECT DescripcionArticulo" + lista),
                            Valor("SELECT Nombre" + lista)};
        };
        const Guardado tecleado{Monto(QString::fromLatin1(c.costo)),
                                Monto(QString::fromLatin1(c.precio)),
                                Monto(QString::fromLatin1(c.costo)),
                                Monto(QString::fromLatin1(c.precio)),
                                utilidad,
                                QString::fromUtf8(c.descripcion),
                                QString::fromUtf8(c.descripcion),
                                QStringLiteral("Lista D'Oro")};
        const Guardado primera = lee();
        EXPECT_EQ(primera.costo, tecleado.costo);
        EXPECT_EQ(primera.precio, tecleado.precio);
        EXPECT_EQ(primera.costoLista, tecleado.costoLista);
        EXPECT_EQ(primera.precioLista, tecleado.precioLista);
        EXPECT_NEAR(primera.utilidadLista, tecleado.utilidadLista, 0.00005);
        EXPECT_EQ(primera.descripcion, tecleado.descripcion);
        EXPECT_EQ(primera.descripcionLista, tecleado.descripcionLista);
        EXPECT_EQ(primera.nombreLista, tecleado.nombreLista);

        // Called up again and saved unchanged: what was typed stays; a further
        // call-up and save changes nothing in either row.
        auto resave = [&] {
            Carga(QString::fromLatin1(c.barra));
            EXPECT_EQ(Caja("Descripcion"), QString::fromUtf8(c.descripcion));
            EXPECT_EQ(Monto(Caja("Costo")), tecleado.costo);
            EXPECT_EQ(Monto(Caja("Precio")), tecleado.precio);
            F2();
            ASSERT_FALSE(frm->HuboError());
        };
        resave();
        EXPECT_TRUE(lee() == primera);
        const QString articulo = Articulo(codigo), filaLista = FilaLista(codigo);
        resave();
        EXPECT_EQ(Articulo(codigo), articulo);
        EXPECT_EQ(FilaLista(codigo), filaLista);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "4");
    EXPECT_TRUE(ops->boxes.empty()) << ops->boxes.front().prompt.toStdString();
}

TEST_F(GrabaTalCual, ALoadedItemIsNeverSavedIntoAnotherItem)
{
    const QString martillo = Articulo(QStringLiteral("10")), pinza = Articulo(QStringLiteral("11"));
    const QString listaMartillo = FilaLista(QStringLiteral("10"));
    ASSERT_FALSE(martillo.isEmpty());
    struct Caso {
        const char *que;
        const char *barra;       // typed over the loaded item's barcode
        const char *descripcion; // typed over its description (null: kept)
        const char *mensaje;
    };
    const Caso casos[] = {
        {"another item's barcode", "779111", nullptr,
         "El código de barras 779111 ya pertenece al artículo 11 (Pinza).\r\nNo se grabó el artículo 10."},
        {"no barcode and another item's description", "", "Pinza",
         "La descripción Pinza ya pertenece al artículo 11 (Pinza).\r\nNo se grabó el artículo 10."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        ops->clear();
        Carga(QStringLiteral("779100"));
        Escribe("Precio", QStringLiteral("95"));
        Enter("Precio");
        if (c.descripcion)
            Escribe("Descripcion", QString::fromUtf8(c.descripcion));
        Escribe("Codigo", QString::fromLatin1(c.barra));
        ops->answerMsg(ui::vbOK);
        F2();
        EXPECT_TRUE(frm->HuboError());
        EXPECT_FALSE(frm->LblProceso->text().startsWith("Se ha grabado"));
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_EQ(ops->boxes[0].prompt, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(ops->boxes[0].title, "Atención");
        // Nothing written: both items and the list as they were.
        EXPECT_EQ(Articulo(QStringLiteral("10")), martillo);
        EXPECT_EQ(Articulo(QStringLiteral("11")), pinza);
        EXPECT_EQ(FilaLista(QStringLiteral("10")), listaMartillo);
        EXPECT_EQ(FilaLista(QStringLiteral("11")), "");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "2");
    }

    // Its own barcode, or its own description without a barcode, still saves it.
    ops->clear();
    const std::pair<bool, const char *> propios[] = {{false, "95"}, {true, "96,5"}};
    for (const auto &[sinBarra, precio] : propios) {
        Carga(QStringLiteral("779100"));
        if (sinBarra)
            Escribe("Codigo", QString());
        Escribe("Precio", QString::fromLatin1(precio));
        Enter("Precio");
        F2();
        EXPECT_FALSE(frm->HuboError()) << precio;
        EXPECT_EQ(Valor(QStringLiteral("SELECT Precio1 FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("10"))).toDouble(),
                  Monto(QString::fromLatin1(precio)));
    }
    EXPECT_EQ(Articulo(QStringLiteral("11")), pinza);
    EXPECT_TRUE(ops->boxes.empty());
}

// Two items of one description: the loaded one, called up by its barcode, is
// saved into itself whether its barcode stays or is cleared (the description
// then decides, and the other item holds it too); the other item and its
// list row are left as they were.
TEST_F(GrabaTalCual, ALoadedItemSharingItsDescriptionIsSavedIntoItself)
{
    gBaseDatos().EjecutaConsultaSQL(QStringLiteral("UPDATE V_MA_ARTICULOS SET Descripcion = 'Tornillo'"));
    const QString otro = Articulo(QStringLiteral("10")), listaOtro = FilaLista(QStringLiteral("10"));
    ASSERT_TRUE(otro.contains(QStringLiteral("|Tornillo|"))) << otro.toStdString();
    struct Caso {
        const char *que;
        const char *barra; // left in the barcode box
        const char *precio;
        const char *barraGuardada;
    };
    const Caso casos[] = {
        {"with its barcode", "779111", "75", "779111"},
        {"its barcode cleared", "", "76,5", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        Carga(QStringLiteral("779111"));
        Escribe("Codigo", QString::fromLatin1(c.barra));
        Escribe("Precio", QString::fromLatin1(c.precio));
        Enter("Precio");
        F2();
        ASSERT_FALSE(frm->HuboError());
        EXPECT_TRUE(frm->LblProceso->text().startsWith("Se ha grabado correctamente el articulo"))
            << frm->LblProceso->text().toStdString();
        const QString donde = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("11"));
        EXPECT_EQ(Valor("SELECT Precio1" + donde).toDouble(), Monto(QString::fromLatin1(c.precio)));
        EXPECT_EQ(Valor("SELECT CodigoBarra" + donde).trimmed(), QString::fromLatin1(c.barraGuardada));
        EXPECT_EQ(Valor("SELECT Descripcion" + donde), "Tornillo");
        EXPECT_EQ(Valor(QStringLiteral("SELECT Precio1 FROM V_MA_PRECIOS WHERE IdArticulo = '%1' AND IdLista = '   2'")
                            .arg(D("11")))
                      .toDouble(),
                  Monto(QString::fromLatin1(c.precio)));
        // The other item of that description, and its list row, untouched.
        EXPECT_EQ(Articulo(QStringLiteral("10")), otro);
        EXPECT_EQ(FilaLista(QStringLiteral("10")), listaOtro);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "2");
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->boxes.front().prompt.toStdString();
}

// A name with a quote, through every place it is written or read: created
// (a scale item, whose new barcode is copied to the point of sale), found by
// the item lookup, saved again from the window.
TEST_F(GrabaTalCual, ANameWithAQuoteSurvivesCreationLookupReplicationAndReSave)
{
    db_->CreateDatabase(QStringLiteral("EMBEBIDO.POS5"), QStringLiteral("POS5"));
    gBaseDatos().EjecutaConsultaSQL(
        QStringLiteral("INSERT INTO V_TA_TPV (CODIGO, Descripcion, Server, Dbname, INTERNET, BAJA, OL_ExceptoArticulos)"
                       " VALUES ('5', 'Local Cinco', 'EMBEBIDO.POS5', 'POS5', 0, 0, 0)"));
    FrmArtAlta::ReplicaArticulo = ModGruposEmp::ReplicaArticulo;
    struct Restaura {
        ~Restaura() { FrmArtAlta::ReplicaArticulo = nullptr; }
    } restaura;
    const QString nombre = QStringLiteral("Llave O'Brien");

    Escribe("Descripcion", nombre);
    frm->ChkFields[1]->click(); // "Producto para Balanza", no barcode
    Escribe("Costo", QStringLiteral("10,5"));
    Enter("Costo");
    F2();
    ASSERT_FALSE(frm->HuboError());
    const QString donde = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("12"));
    EXPECT_EQ(Valor("SELECT Descripcion" + donde), nombre);
    EXPECT_EQ(Valor(QStringLiteral("SELECT DescripcionArticulo FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(D("12"))), nombre);
    const QString barra = Valor("SELECT CodigoBarra" + donde).trimmed();
    EXPECT_EQ(barra, "00012");

    // The point of sale received the row, the quote in place.
    ado::Connection pos;
    pos.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("EMBEBIDO.POS5"), QStringLiteral("POS5")));
    EXPECT_EQ(testsupport::FilasDe(pos, QStringLiteral("SELECT Descripcion, Costo FROM V_MA_ARTICULOS")),
              QStringList{nombre + QStringLiteral("|10.5")});

    // The item lookup finds it by the quoted word and shows it whole.
    auto consulta = std::make_unique<FrmConsArticulos>();
    // Opened from the stock window, as in the running program.
    consulta->DesdeForm = true;
    consulta->EsStock = true;
    consulta->Carga();
    consulta->Campo(QStringLiteral("LISTA"))->clear();
    consulta->show();
    consulta->OptSearch1->setChecked(true);
    consulta->TxtBusqueda->setText(QStringLiteral("O'Brien"));
    consulta->CmdAceptarBusqueda->click();
    ASSERT_EQ(consulta->ListView1->Items().size(), 1u);
    vb::ListItem *fila = consulta->ListView1->Items().front();
    EXPECT_EQ(fila->Text().trimmed(), "12");
    EXPECT_TRUE(fila->SubItems(1).startsWith(nombre)) << fila->SubItems(1).toStdString();
    consulta->hide();
    frm->activateWindow();
    QApplication::processEvents();

    // Called up by its barcode and saved unchanged: the name stays whole.
    Carga(barra);
    EXPECT_EQ(Caja("Descripcion"), nombre);
    F2();
    ASSERT_FALSE(frm->HuboError());
    EXPECT_EQ(Valor("SELECT Descripcion" + donde), nombre);
    EXPECT_EQ(Valor(QStringLiteral("SELECT DescripcionArticulo FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(D("12"))), nombre);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Nombre FROM V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(D("12"))), "Lista D'Oro");
    EXPECT_TRUE(ops->boxes.empty()) << ops->boxes.front().prompt.toStdString();
}

} // namespace
