/*
 * Checks what the stock movement window and its toolbar hold right after construction, with no
 * voucher loaded and no window shown. Two tests build the window and read its public members:
 * first the flags, texts and pointers, then the header fields with the properties that tie each
 * one to its data. The third drives a toolbar on its own and records the commands it signals. Each
 * test builds its own object, so none depends on another having run.
 */
#include "MvStockFixture.h"

#include "stockform/Toolvex.h"
#include "shell/BusquedaCodigo.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

class FrmMvStockEstadoTest : public testsupport::PanolTest {};

TEST_F(FrmMvStockEstadoTest, AFreshWindowStartsWithEveryFlagDownAndEveryTextEmpty)
{
    FrmMvStockPrueba f;
    for (bool v : {f.pEsTransferencia, f.pSoloMovimientos, f.pSoloAjustes, f.pEsParteEgreso, f.gPermiteModificar,
                   f.pLlamadaInterna, f.lEsAlta, f.lEsBaja, f.lEsModificacion, f.lHayError, f.lGrabando,
                   f.lConsultaPorCodigo, f.lAgregandoMarca, f.lNumeroManual, f.lNumeroDuplicado,
                   f.lTipoArtEnDescripcion, f.lModoSolicitud, f.lControlSalida, f.lImportando})
        EXPECT_FALSE(v);
    EXPECT_EQ(f.pNroSolicitud, 0);
    EXPECT_EQ(f.IndiceCampoActivo, 0);
    EXPECT_EQ(f.IndiceTipoAnterior, 0);
    for (const QString &t : {f.NombreTabla, f.DepositoAnterior, f.DespachoGeneral, f.OrigenDespacho, f.AduanaDespacho,
                             f.EmpresaRemota, f.MostrarStockEnConsultas, f.NumeroAsignado, f.NombreModelo,
                             f.TcOrigenSolicitud, f.CpteOrigenSolicitud, f.CarpetaImagenes})
        EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(f.ctlActivo, nullptr);
    EXPECT_FALSE(f.rsMovimiento);
    EXPECT_FALSE(f.rsMarca);
    EXPECT_FALSE(f.oCmnCptes);
    EXPECT_FALSE(f.oDialogoArchivo);
    EXPECT_FALSE(f.NivelStock1.isValid());
}

TEST_F(FrmMvStockEstadoTest, HeaderFieldsCarryTheirDataFieldLengthAndLookup)
{
    FrmMvStockPrueba f;
    struct Caso { int indice; const char *campo; int largo; const char *tag; };
    const Caso casos[] = {
        {0, "SUCURSAL", 4, ""}, {1, "NUMERO", 8, ""}, {2, "LETRA", 1, ""}, {3, "FECHA", 10, "Fecha"},
        {4, "IdMotivoStock", 4, "V_TA_MotivoStock"}, {5, "IdDeposito", 4, "V_TA_Deposito"},
        {6, "IdDepositoDestino", 4, "V_TA_Deposito"}, {7, "ControladoPor", 50, ""}, {8, "TC_Origen", 100, "V_TA_Cpte"},
        {9, "LETRA_O", 1, ""}, {10, "NUMERO_O", 8, ""}, {11, "SUCURSAL_O", 4, ""},
        {12, "CuentaProveedor", 15, "vt_proveedores"},
    };
    // Asserted, not just expected, because the loop indexes txtFields by number and would read
    // past the end of a shorter list. It also fails when a field is added without a row in the
    // table.
    ASSERT_EQ(f.txtFields.size(), std::size(casos));
    for (const Caso &c : casos) {
        QLineEdit *t = f.txtFields[size_t(c.indice)];
        EXPECT_EQ(vb::DataField(t), QString::fromLatin1(c.campo));
        EXPECT_EQ(vb::Index(t), c.indice);
        EXPECT_EQ(vb::Name(t), "txtFields");
        EXPECT_EQ(vb::MaxLength(t), c.largo) << c.campo;
        EXPECT_EQ(vb::Tag(t), QString::fromLatin1(c.tag));
        // Found by data field without regard to case.
        EXPECT_EQ(f.Campo(QString::fromLatin1(c.campo).toLower()), t);
    }
    // An unknown name gives a null pointer, so a caller unsure of the name must test the result
    // before using it.
    EXPECT_EQ(f.Campo("NoExiste"), nullptr);
    EXPECT_EQ(f.windowTitle(), "Movimientos de Stock");
    EXPECT_EQ(f.CmbLista->toolTip(), "Comprobante a generar");
    // isHidden is true only for a control hidden on its own account. isVisible would be false for
    // every control here, since the window itself is never shown.
    EXPECT_TRUE(f.txtEdit2->isHidden());
    EXPECT_TRUE(f.BusquedaCodigo1->isHidden());
    EXPECT_TRUE(f.BusquedaCodigo2->isHidden());
    EXPECT_EQ(f.lblStockInfo.size(), 4u);
    EXPECT_EQ(f.LblEmpresa.size(), 3u);
}

TEST_F(FrmMvStockEstadoTest, ToolbarMapsFunctionKeysToAvailableCommandsOnly)
{
    Toolvex t;
    QStringList recibidos;
    // The slot runs within each key press or click, so the list is complete, and in order, when it
    // is compared below.
    QObject::connect(&t, &Toolvex::Event9, [&](QString &clave) { recibidos << clave; });
    t.TeclaPresionada(113);
    t.TeclaPresionada(116);
    t.TeclaPresionada(65);   // no command
    t.SetHabilitado(Toolvex::PropGrabar, false);
    // The same key that gave GRABAR above must now add nothing, because its command is disabled.
    // Of the five actions in this test, three reach the list: the first 113, the 116 and the click
    // on CERRAR.
    t.TeclaPresionada(113);
    EXPECT_FALSE(t.Boton("GRABAR")->isEnabled());
    t.Boton("CERRAR")->click();
    EXPECT_EQ(recibidos, QStringList({"GRABAR", "CONSULTAR", "CERRAR"}));
}

} // namespace
