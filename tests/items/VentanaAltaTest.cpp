// The item window driven as the operator drives it: its settings, keys and
// boxes, the field checks, the F5 lookups and the master item base on a real
// HTTP server on loopback.
#include "AltaFixture.h"
#include "ServidorHttp.h"

#include "briscanet2/BriscaNet2.h"
#include "briscanet2/BriscaNet2_ArchivoIni.h"
#include "lookup/Lib_FrmCons3.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>

namespace {

using namespace alta_test;
using namespace testhttp;

void Tecla(QWidget *w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

vb::ListItem *Fila(const vb::ListView *l, const QString &texto)
{
    for (vb::ListItem *it : l->Items())
        if (it->Text().trimmed() == texto)
            return it;
    return nullptr;
}

// The next lookup window chooses the row of that text (none: cancels).
testsupport::ScriptedOperator::ModalAnswer Elige(const QString &texto)
{
    return [texto](QDialog *d) {
        auto *w = qobject_cast<Lib_FrmCons3 *>(d);
        if (!w) {
            ADD_FAILURE() << "not a lookup window";
            return int(QDialog::Rejected);
        }
        vb::ListItem *f = texto.isEmpty() ? nullptr : Fila(w->ListView1, texto);
        if (f) {
            w->ListView1->SetSelectedItem(f);
            w->CmdAceptar->click();
        } else {
            QStringList hay;
            for (vb::ListItem *it : w->ListView1->Items())
                hay << it->Text();
            EXPECT_TRUE(texto.isEmpty()) << texto.toStdString() << " not listed: " << hay.join("|").toStdString();
            w->CmdCancelar->click();
        }
        return testsupport::ScriptedOperator::kKeepResult;
    };
}

const char *kCuentas = R"SQL(
INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('P1', 'Proveedor Uno', 'PR'),
  ('C1', 'Cliente Uno', 'cl'), ('B1', 'Banco Uno', 'BC');
INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('PIVAREC', '10,5');
UPDATE V_MA_ARTICULOS SET CuentaProveedor = 'P1', CodigoArtProveedor = 'PX-1' WHERE IdArticulo LIKE '%10';
)SQL";

class VentanaAlta : public AltaArticulo {
protected:
    void SetUp() override
    {
        AltaArticulo::SetUp();
        ModGlobal::gSeccionIni = QStringLiteral("PC1|OPERADOR");
    }
    // Shown and active, so the focus moves as the operator sees it.
    void Muestra()
    {
        frm->DesdeConsulta = true;
        frm->show();
        frm->activateWindow();
        QApplication::processEvents();
    }
    QLineEdit *Box(int i) const { return frm->txtFields.at(i); }
    QWidget *Foco() const { return QApplication::focusWidget(); }
    // Types the text and confirms it with Enter.
    void Confirma(int i, const QString &t)
    {
        Box(i)->setFocus();
        Box(i)->setText(t);
        Tecla(Box(i), Qt::Key_Return);
    }
    QString Ini() const
    {
        return BriscaNet2::ArchivoIni().LeeValor(ModGlobal::ArchivoIni(),
                                                 QStringLiteral("PC1|OPERADORLimpiarPantallaDeArticulos"),
                                                 QStringLiteral("Valor"), QStringLiteral("<none>"));
    }
};

TEST(AltaDigitos, ScaleBarcodeDigitsCountTheCOfTheEanPattern)
{
    const std::pair<const char *, int> casos[] = {
        {"00CCCCPPPPP", 4}, {"", 5}, {" 2cccccTTTTTT0 ", 5}, {"CCCCCCTTTTT", 6}, {"PPPPP", 5}};
    for (const auto &[patron, digitos] : casos)
        EXPECT_EQ(FrmArtAlta::DigitosCodigoBalanza(QString::fromLatin1(patron)), digitos) << patron;
}

TEST_F(VentanaAlta, LoadReadsItsSettingsAndTheKeepValuesBoxLivesInTheIniFile)
{
    Abre(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('TIPOEAN', '00ccCCPPPPP'),"
                        " ('WSArticulos', ' http://127.0.0.1:9/ '), ('RutaImagenes', ' imagenes ');"));
    EXPECT_EQ(frm->Digitos(), 4);
    EXPECT_TRUE(frm->ChkBaseMaestra->isChecked());
    EXPECT_EQ(frm->CarpetaImagenes(), "imagenes");
    // No entry in the INI file: unchecked, although the design checks it.
    EXPECT_FALSE(frm->ChkLimpiar->isChecked());
    EXPECT_EQ(Ini(), "<none>");

    frm->ChkLimpiar->click();
    EXPECT_EQ(Ini(), "1");
    frm = std::make_unique<Ventana>();
    EXPECT_TRUE(frm->ChkLimpiar->isChecked());
    frm->ChkLimpiar->setChecked(false);
    frm->Form_Unload();
    EXPECT_EQ(Ini(), "0");

    // Without the service address the master lookup starts off.
    gBaseDatos().EjecutaConsultaSQL(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'WSArticulos'"));
    frm = std::make_unique<Ventana>();
    EXPECT_FALSE(frm->ChkBaseMaestra->isChecked());
}

TEST_F(VentanaAlta, OptionBoxesAreStoredForTheUserAndReadBackOnActivation)
{
    Abre();
    frm->ChkOrdenDP->click();
    frm->ChkBuscarImagen->click();
    frm->ChkBuscarImagen->click(); // stored again, unchecked
    frm = std::make_unique<Ventana>();
    EXPECT_FALSE(frm->ChkOrdenDP->isChecked());
    frm->Form_Activate();
    EXPECT_TRUE(frm->ChkOrdenDP->isChecked());
    EXPECT_FALSE(frm->ChkBuscarImagen->isChecked());
    EXPECT_FALSE(frm->ChkControlPrecios->isChecked());
}

TEST_F(VentanaAlta, SaveAndCancelCommandsAndTheStockWindowHandOff)
{
    Abre();
    // F2 with an empty description: nothing saved, accepted, closed.
    Tecla(Box(8), Qt::Key_F2);
    EXPECT_TRUE(frm->pAceptar);
    EXPECT_EQ(frm->CodArtNuevo, "");
    EXPECT_EQ(frm->result(), QDialog::Accepted);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "2");
    Tecla(Box(1), Qt::Key_Escape);
    EXPECT_FALSE(frm->pAceptar);
    EXPECT_EQ(frm->result(), QDialog::Rejected);

    // The stock window's call: the typed code arrives in the barcode box;
    // F2 creates the item and its code comes back.
    ops->answerModal([](QDialog *d) {
        auto *w = qobject_cast<Ventana *>(d);
        EXPECT_EQ(w->Campo(QStringLiteral("Codigo"))->text(), "5559");
        EXPECT_TRUE(w->Label1->isVisibleTo(w));
        w->Campo(QStringLiteral("Descripcion"))->setText(QStringLiteral("Escofina"));
        Tecla(w->Campo(QStringLiteral("Descripcion")), Qt::Key_F2);
        return testsupport::ScriptedOperator::kKeepResult;
    });
    bool aceptado = false;
    EXPECT_EQ(FrmArtAlta::AltaDesdeStock(QStringLiteral("5559"), aceptado), D("12"));
    EXPECT_TRUE(aceptado);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Descripcion FROM V_MA_ARTICULOS WHERE CodigoBarra = '%1'").arg(D("5559"))),
              "Escofina");
    ops->answerModal([](QDialog *d) {
        Tecla(qobject_cast<Ventana *>(d)->Campo(QStringLiteral("Codigo")), Qt::Key_Escape);
        return testsupport::ScriptedOperator::kKeepResult;
    });
    EXPECT_EQ(FrmArtAlta::AltaDesdeStock(QStringLiteral("5560"), aceptado), "");
    EXPECT_FALSE(aceptado);
}

TEST_F(VentanaAlta, EnterMovesOnOnlyAfterAPassedCheckAndPriceCheckModeKeepsToTheBarcode)
{
    Abre();
    Muestra();
    Confirma(1, QStringLiteral("Tenaza"));
    EXPECT_EQ(Foco(), Box(9)); // the next box in tab order
    frm->ChkOrdenDP->setChecked(true);
    Confirma(1, QStringLiteral("Tenaza"));
    EXPECT_EQ(Foco(), Box(2)); // straight to the sale price

    ops->answerMsg(ui::vbOK);
    Confirma(9, QStringLiteral("101"));
    EXPECT_TRUE(frm->HuboError());
    EXPECT_EQ(Foco(), Box(9));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].title, "Aviso al operador...");
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);

    // Leaving by tab checks the box too, but the focus goes on.
    ops->answerMsg(ui::vbOK);
    Box(9)->setFocus();
    Box(7)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(Foco(), Box(7));

    frm->ChkControlPrecios->setChecked(true);
    Box(2)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(Foco(), Box(8));
}

TEST_F(VentanaAlta, VatRateMustBeOneOfTheConfiguredRates)
{
    Abre(QString::fromUtf8(kCuentas));
    const std::pair<const char *, const char *> casos[] = {
        {"0", ""},
        {"", ""},
        {"21", ""},
        {"10,5", ""},
        {"-1", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"},
        {"101", "Alicuota de IVA debe ser Mayor o Igual a 0 y menor o igual a 100"},
        {"15", "Alicuota de IVA no habilitada en configuración"},
    };
    for (const auto &[tasa, mensaje] : casos) {
        SCOPED_TRACE(tasa);
        ops->clear();
        if (*mensaje)
            ops->answerMsg(ui::vbOK);
        Pon("TasaIVA", QString::fromLatin1(tasa));
        frm->CampoValida(Box(9));
        EXPECT_EQ(frm->HuboError(), *mensaje != 0);
        EXPECT_EQ(ops->prompts(), *mensaje ? QStringList{QString::fromUtf8(mensaje)} : QStringList());
    }
}

TEST_F(VentanaAlta, CostAndPriceRecomputeOncePerChangeAndNeverWhileSaving)
{
    Abre();
    Pon("Utl_P1", QStringLiteral("50"));
    Pon("Costo", QStringLiteral("00000000100")); // eleven characters
    ops->answerMsg(ui::vbOK);
    frm->CampoValida(Box(7));
    EXPECT_EQ(ops->prompts(), QStringList{"Verifique el campo COSTO, limite 10 caracteres"});
    EXPECT_EQ(Caja("Precio"), "150,00"); // recomputed all the same
    Pon("Precio", QStringLiteral("7"));
    ops->answerMsg(ui::vbOK);
    frm->CampoValida(Box(7)); // the same cost again: no recomputation
    EXPECT_EQ(Caja("Precio"), "7");
    EXPECT_EQ(ops->boxes.size(), 2u);

    // A price changes the utility; confirming it twice changes nothing more.
    Pon("Costo", QStringLiteral("100"));
    Pon("Precio", QStringLiteral("130"));
    frm->CampoValida(Box(2));
    EXPECT_EQ(Caja("Utl_P1"), "30");
    Pon("Utl_P1", QStringLiteral("1"));
    frm->CampoValida(Box(2));
    EXPECT_EQ(Caja("Utl_P1"), "1");

    // F2 with no description leaves the saving flag set (the window stays
    // open for a lookup): cost, utility and price then recompute nothing.
    frm->DesdeConsulta = true;
    frm->CmdAlta_Click();
    EXPECT_TRUE(frm->Grabando());
    Pon("Costo", QStringLiteral("200"));
    frm->CampoValida(Box(7));
    frm->CampoValida(Box(10));
    EXPECT_EQ(Caja("Precio"), "130");
}

TEST_F(VentanaAlta, ClassificationCodesShowTheirDescriptionOrOpenItsBox)
{
    Abre(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion, pesable) VALUES ('R9', 'Fiambres', 1);"));
    Muestra();
    Confirma(3, QStringLiteral("kg"));
    EXPECT_EQ(frm->TxtDesc[2]->text(), "Kilogramo");
    EXPECT_EQ(frm->lblDesc[2]->text(), "Kilogramo");
    EXPECT_EQ(Foco(), Box(4)); // on to the next box

    // Unknown: no message; the description box waits for a description.
    Confirma(3, QStringLiteral("ZZ"));
    EXPECT_FALSE(frm->HuboError());
    EXPECT_EQ(Foco(), frm->TxtDesc[2]);
    EXPECT_TRUE(ops->boxes.empty());

    // A rubro for scale items checks "Producto para Balanza"; another clears it.
    Confirma(4, QStringLiteral("R9"));
    EXPECT_EQ(frm->TxtDesc[0]->text(), "Fiambres");
    EXPECT_TRUE(frm->ChkFields[1]->isChecked());
    Confirma(4, QStringLiteral("R1"));
    EXPECT_FALSE(frm->ChkFields[1]->isChecked());
    Confirma(5, QStringLiteral("M1"));
    EXPECT_EQ(frm->TxtDesc[1]->text(), "Acme");
}

TEST_F(VentanaAlta, SupplierMustBeASupplierOrCustomerAndItsItemCodeWarnsForNewItemsOnly)
{
    Abre(QString::fromUtf8(kCuentas));
    Muestra();
    Confirma(12, QStringLiteral("c1"));
    EXPECT_FALSE(frm->HuboError());
    EXPECT_EQ(Caja("CuentaProveedor"), "C1");
    EXPECT_EQ(frm->lblDesc[4]->text(), "Cliente Uno");
    EXPECT_EQ(Foco(), Box(11));

    struct Caso {
        const char *cuenta, *mensaje, *queda;
    };
    const Caso casos[] = {
        {"B1", "El Codigo Ingresado no Corresponde a un Proveedor ", "B1"},
        {"X9", "El Codigo Ingresado es inexistente!!!", "X9"},
    };
    for (const Caso &c : casos) {
        ops->clear();
        ops->answerMsg(ui::vbOK);
        Confirma(12, QString::fromLatin1(c.cuenta));
        EXPECT_TRUE(frm->HuboError());
        EXPECT_EQ(ops->prompts(), QStringList{QString::fromLatin1(c.mensaje)});
        EXPECT_EQ(Caja("CuentaProveedor"), c.queda);
        EXPECT_EQ(Foco(), Box(12));
        // The check of the box left for this one (the supplier's item code,
        // still empty) runs now, as the event loop runs it, not later on a
        // code typed after it.
        QApplication::processEvents();
    }
    // An emptied box passes, and the name beside it goes.
    ops->clear();
    Confirma(12, QString());
    EXPECT_FALSE(frm->HuboError());
    frm->VerRelacion();
    EXPECT_EQ(frm->lblDesc[4]->text(), "...");

    Pon("CuentaProveedor", QStringLiteral("P1"));
    ops->answerMsg(ui::vbOK);
    Confirma(11, QStringLiteral("PX-1"));
    EXPECT_FALSE(frm->HuboError());
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede continuar");
    EXPECT_EQ(ops->boxes[0].title, "Atencion");
    EXPECT_EQ(Caja("CodigoArtProveedor"), "PX-1");
    // The item being edited is no duplicate of itself.
    ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("10")));
    Confirma(11, QStringLiteral("PX-1"));
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(VentanaAlta, BarcodeLoadsAnItemOrPreparesANewOne)
{
    Abre();
    Pon("Codigo", QStringLiteral(" 779100 "));
    frm->CampoValida(Box(8));
    EXPECT_TRUE(frm->Existe());
    EXPECT_FALSE(frm->EsNuevo());
    EXPECT_EQ(frm->LblProceso->text(), "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS");
    EXPECT_EQ(Caja("Descripcion"), "Martillo");
    EXPECT_EQ(frm->TxtDesc[0]->text(), "Ferreteria");
    EXPECT_EQ(frm->TxtDesc[2]->text(), "Kilogramo");
    EXPECT_EQ(frm->CodArtNuevo, D("10"));

    // A new barcode, master base off, values kept: the description stays,
    // the code goes, and the operator is told.
    frm->ChkLimpiar->setChecked(true);
    frm->TxtDesc[1]->clear();
    frm->lblDesc[1]->setText(QStringLiteral("..."));
    ops->answerMsg(ui::vbOK);
    Pon("Codigo", QStringLiteral("5551"));
    frm->CampoValida(Box(8));
    EXPECT_EQ(frm->LblProceso->text(), "Consultando Base Maestra DESACTIVADA...");
    EXPECT_TRUE(frm->EsNuevo());
    EXPECT_FALSE(frm->Existe());
    EXPECT_EQ(Caja("Descripcion"), "Martillo");
    EXPECT_EQ(Caja("IdArticulo"), "");
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "El producto no existe, complete la descripcion para darlo de alta!");
    EXPECT_EQ(ops->boxes[0].title, "Atenciòn");
    // A label without a description never gives "..." as one to save.
    EXPECT_EQ(frm->TxtDesc[1]->text(), "");

    frm->ChkLimpiar->setChecked(false);
    Pon("Codigo", QStringLiteral("5552"));
    frm->CampoValida(Box(8));
    EXPECT_EQ(Caja("Descripcion"), "");
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(VentanaAlta, AFoundBarcodeDownloadsItsPictureWhenAskedAndTheBoxIsEmpty)
{
    Abre();
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }
    ServidorUnico s(Http("200 OK", png.toStdString()));
    Configura(QStringLiteral("ServidorImagenesUPC"), QStringLiteral("http://127.0.0.1:%1/").arg(s.Puerto()));
    frm->ChkBuscarImagen->setChecked(true);
    Pon("Codigo", QStringLiteral("779100"));
    frm->CampoValida(Box(8));
    EXPECT_EQ(s.LineaPedido(), "GET /UPC/779100.png HTTP/1.1");
    EXPECT_EQ(frm->lblMensaje->text(), "Imagen descargada con exito...");
    // Shown as it came, unfitted; the temporary file is gone.
    EXPECT_EQ(frm->PicLogo->pixmap().size(), QSize(40, 20));
    EXPECT_FALSE(QFile::exists(frm->ArchivoTemporalImagen(false)));
    EXPECT_TRUE(frm->imglogo.isNull());
}

class MaestraVentana : public VentanaAlta {
protected:
    void Con(const ServidorUnico &s)
    {
        Abre(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('WSArticulos', '%1');").arg(s.Base()));
        Muestra();
        // On the description: the barcode box, left empty, asks nobody.
        Box(1)->setFocus();
        QApplication::processEvents();
    }
};

TEST_F(MaestraVentana, F7FillsTheDescriptionAndTheClassificationFromTheAnswer)
{
    ServidorUnico s(Http("200 OK", "[{\"descripcion\":\"Yerba [Suave] 1kg\",\"descRubro\":\"Almacen, seco\","
                                   "\"descMarca\":\"Tar'agui\",\"descUnidad\":\"Kilogramo\"}]"));
    Con(s);
    ASSERT_TRUE(frm->ChkBaseMaestra->isChecked());
    Pon("Codigo", QStringLiteral(" 7790387 "));
    Tecla(Box(1), Qt::Key_F7);
    EXPECT_EQ(s.LineaPedido(), "GET /art?cb=7790387 HTTP/1.1");
    EXPECT_EQ(Caja("Descripcion"), "Yerba Suave 1kg");
    EXPECT_EQ(frm->LblProceso->text(), "Correcto.");
    EXPECT_EQ(Foco(), Box(2));
    const QString rubro = Caja("IdRubro");
    EXPECT_EQ(Valor(QStringLiteral("SELECT Descripcion FROM V_TA_RUBROS WHERE IdRubro = '%1'").arg(rubro)),
              "Almacen seco");
    EXPECT_EQ(frm->lblDesc[0]->text(), "Almacen seco");
    EXPECT_EQ(frm->lblDesc[1]->text(), "Taragui");
    EXPECT_EQ(Caja("IdUnidad"), "KG");
    EXPECT_EQ(frm->lblDesc[2]->text(), "Kilogramo");
    EXPECT_TRUE(ops->boxes.empty());

    // Saved at once: the codes found are the item's, and their stored
    // descriptions stay although the description boxes were never filled.
    frm->CmdAlta_Click();
    ASSERT_FALSE(frm->HuboError());
    const QString donde = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("12"));
    EXPECT_EQ(Valor("SELECT IdRubro" + donde), rubro);
    EXPECT_EQ(Valor("SELECT IdUnidad" + donde), "KG");
    EXPECT_EQ(Valor("SELECT Descripcion FROM V_TA_UNIDAD WHERE IdUnidad = 'KG'"), "Kilogramo");
    EXPECT_EQ(Valor(QStringLiteral("SELECT Descripcion FROM V_TA_RUBROS WHERE IdRubro = '%1'").arg(rubro)),
              "Almacen seco");
}

TEST_F(MaestraVentana, ServiceOutcomesOnTheProcessLine)
{
    struct Caso {
        std::string respuesta;
        const char *linea, *fondo;
        bool error;
    };
    const Caso casos[] = {
        {Http("200 OK", "{\"descripcion\":\"Arroz\"}"), "Encontrado...", "rgb(0, 255, 0)", false},
        {Http("200 OK", "[]"), "Actualmente el codigo informado no existe en la base maestra", "rgb(255, 255, 255)", true},
        {Http("200 OK", "{\"Descripcion\":\"Arroz\"}"), "Actualmente el codigo informado no existe en la base maestra",
         "rgb(255, 255, 255)", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linea);
        ServidorUnico s(c.respuesta);
        if (!frm)
            Con(s);
        gBaseDatos().EjecutaConsultaSQL(
            QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '%1' WHERE Clave = 'WSArticulos'").arg(s.Base()));
        bool error = false;
        QString mensaje;
        const QString d = frm->ObtenerDescMaestra(QStringLiteral("77"), error, mensaje);
        EXPECT_EQ(d, c.error ? "" : "Arroz");
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(mensaje, c.error ? QString::fromLatin1(c.linea) : QString());
        EXPECT_EQ(frm->LblProceso->text(), c.linea);
        EXPECT_TRUE(frm->LblProceso->styleSheet().contains(QLatin1String(c.fondo)));
    }

    // Not JSON: the error box of the routine; Abort ends with nothing.
    {
        ServidorUnico s(Http("200 OK", "<html>Error</html>"));
        gBaseDatos().EjecutaConsultaSQL(
            QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '%1' WHERE Clave = 'WSArticulos'").arg(s.Base()));
        ops->answerMsg(ui::vbAbort);
        bool error = false;
        QString mensaje;
        EXPECT_EQ(frm->ObtenerDescMaestra(QStringLiteral("77"), error, mensaje), "");
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_TRUE(ops->boxes[0].title.contains("ObtenerDescMaestra")) << ops->boxes[0].title.toStdString();
    }
    // A server that is not there: the line says so.
    int puerto = 0;
    {
        ServidorUnico s(Http("200 OK", "{}"));
        puerto = s.Puerto();
    }
    gBaseDatos().EjecutaConsultaSQL(
        QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'http://127.0.0.1:%1/' WHERE Clave = 'WSArticulos'").arg(puerto));
    ops->answerMsg(ui::vbAbort);
    bool error = false;
    QString mensaje;
    frm->ObtenerDescMaestra(QStringLiteral("77"), error, mensaje);
    EXPECT_EQ(frm->LblProceso->text(), "NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS");
    EXPECT_EQ(ops->boxes.size(), 2u);
}

// F7 reports success only when the lookup did not fail: a request that
// cannot reach the service, or an answer that cannot be read, leaves the
// failure on the line and the description to be typed.
TEST_F(MaestraVentana, F7AfterAFailedLookupShowsTheFailureInsteadOfSuccess)
{
    int sinServidor = 0;
    {
        ServidorUnico s(Http("200 OK", "{}"));
        sinServidor = s.Puerto();
    }
    struct Caso {
        const char *nombre;
        std::string respuesta; // empty: nobody listens
        int respuestaError;
        const char *linea;
    };
    const Caso casos[] = {
        {"unreachable, abort", "", ui::vbAbort, "NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"},
        {"not JSON, abort", Http("200 OK", "<html>Error</html>"), ui::vbAbort,
         "NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"},
        // Going on after the failed request reads an empty answer: not found.
        {"unreachable, ignore", "", ui::vbIgnore, "Actualmente el codigo informado no existe en la base maestra"},
    };
    Abre(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('WSArticulos', 'x');"));
    Muestra();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::unique_ptr<ServidorUnico> s;
        if (!c.respuesta.empty())
            s = std::make_unique<ServidorUnico>(c.respuesta);
        const QString base = s ? s->Base() : QStringLiteral("http://127.0.0.1:%1/").arg(sinServidor);
        gBaseDatos().EjecutaConsultaSQL(
            QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '%1' WHERE Clave = 'WSArticulos'").arg(base));
        // On the price box before the barcode is typed: leaving the barcode
        // box would ask the service by itself.
        Box(2)->setFocus();
        QApplication::processEvents();
        Pon("Codigo", QStringLiteral("77"));
        Pon("Descripcion", QStringLiteral("vieja"));
        ops->boxes.clear();
        ops->answerMsg(c.respuestaError);
        frm->CmdMaestro->click();
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_TRUE(ops->boxes[0].title.contains("ObtenerDescMaestra")) << ops->boxes[0].title.toStdString();
        EXPECT_EQ(frm->LblProceso->text(), c.linea);
        EXPECT_EQ(Caja("Descripcion"), "");
        EXPECT_EQ(Foco(), Box(1));
    }
    // A lookup switched off asks nothing and fails nothing: the line says
    // "Correcto." as the command always has.
    frm->ChkBaseMaestra->setChecked(false);
    ops->boxes.clear();
    frm->CmdMaestro->click();
    EXPECT_EQ(frm->LblProceso->text(), "Correcto.");
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(MaestraVentana, SwitchedOffNotConfiguredOrWithoutBarcodeNothingIsAsked)
{
    ServidorUnico nadie{std::string()};
    Con(nadie);
    // Without a barcode: the operator is told, the description is emptied.
    ops->answerMsg(ui::vbOK);
    Pon("Descripcion", QStringLiteral("vieja"));
    Box(1)->setFocus();
    Tecla(Box(1), Qt::Key_F7);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "Debe informar el numero de Codigo de Barras");
    EXPECT_EQ(ops->boxes[0].title, "Aviso al Operador");
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);
    EXPECT_EQ(Caja("Descripcion"), "");
    EXPECT_EQ(Foco(), Box(1));
    bool error = false;
    QString mensaje;
    ops->answerMsg(ui::vbOK);
    frm->ObtenerDescMaestra(QStringLiteral("  "), error, mensaje);
    EXPECT_TRUE(error);
    EXPECT_EQ(mensaje, "Debe informar el codigo.");

    // Switched off: "Correcto." over the notice, the description emptied.
    frm->ChkBaseMaestra->setChecked(false);
    error = true;
    EXPECT_EQ(frm->ObtenerDescMaestra(QStringLiteral("1"), error, mensaje), "");
    EXPECT_TRUE(error); // left as it was
    EXPECT_EQ(frm->LblProceso->text(), "Consultando Base Maestra DESACTIVADA...");
    Pon("Codigo", QStringLiteral("1"));
    Pon("Descripcion", QStringLiteral("vieja"));
    frm->CmdMaestro->click();
    EXPECT_EQ(frm->LblProceso->text(), "Correcto.");
    EXPECT_EQ(Caja("Descripcion"), "");

    // Not configured: the notice stays, the price box is next.
    frm->ChkBaseMaestra->setChecked(true);
    gBaseDatos().EjecutaConsultaSQL(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '  ' WHERE Clave = 'WSArticulos'"));
    Box(1)->setFocus();
    Tecla(Box(1), Qt::Key_F7);
    EXPECT_TRUE(frm->LblProceso->text().startsWith("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a"));
    EXPECT_EQ(Caja("Descripcion"), "");
    EXPECT_EQ(Foco(), Box(2));
    EXPECT_EQ(ops->boxes.size(), 2u);
}

TEST_F(VentanaAlta, F5LooksUpTheFocusedBoxAndConfirmsTheChoice)
{
    Abre();
    Muestra();
    // A unit: the code comes back, is checked as on Enter, and the focus moves on.
    Box(3)->setFocus();
    ops->answerModal(Elige(QStringLiteral("Kilogramo")));
    Tecla(Box(3), Qt::Key_F5);
    EXPECT_EQ(Caja("IdUnidad"), "KG");
    EXPECT_EQ(frm->TxtDesc[2]->text(), "Kilogramo");
    EXPECT_EQ(Foco(), Box(4));

    // The barcode box searches items: the chosen one is loaded.
    Box(8)->setFocus();
    ops->answerModal(Elige(QStringLiteral("11"))); // listed by code
    frm->CmdConsultar->click();
    EXPECT_EQ(Caja("Codigo"), "779111");
    EXPECT_EQ(Caja("IdArticulo").trimmed(), "11");
    EXPECT_EQ(Caja("Descripcion"), "Pinza");
    EXPECT_EQ(frm->LblProceso->text(), "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS");
    EXPECT_TRUE(frm->Existe());

    // Cancelled: nothing changes.
    ops->answerModal(Elige(QString()));
    Tecla(Box(8), Qt::Key_F5);
    EXPECT_EQ(Caja("Codigo"), "779111");
    EXPECT_EQ(Caja("Descripcion"), "Pinza");

    // Boxes without a table offer no lookup.
    Muestra(); // active again after the lookup windows
    for (int i : {1, 2, 9, 11}) {
        Box(i)->setFocus();
        Tecla(Box(i), Qt::Key_F5);
    }
    EXPECT_EQ(ops->boxesOf(testsupport::Box::Modal).size(), 3u);
    EXPECT_TRUE(ops->boxesOf(testsupport::Box::Msg).empty());
}

TEST_F(VentanaAlta, AutomaticBarcodeBecomesTheItemsIdAfterEverySave)
{
    Abre(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('CodigoBarraAutomatico', 'si');"));
    ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("11")));
    Pon("Codigo", QStringLiteral("779111"));
    frm->DesdeConsulta = true;
    frm->CmdAlta_Click();
    EXPECT_FALSE(frm->HuboError());
    EXPECT_EQ(Valor(QStringLiteral("SELECT CodigoBarra FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D("11"))), D("8"));
}

} // namespace
