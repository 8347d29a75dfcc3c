// The purchase order from the checked articles (the purchase program started
// with its item list and awaited), the purchase request print and the lookup
// of the active field.
#include "QuelvoFixture.h"

#include "briscanet2/BriscaNet2.h"
#include "vb/App.h"
#include "vb/VbControls.h"
#include "vb/VbError.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

using namespace quelvo_test;

namespace {

const char *Pedidos = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad) VALUES ('ART1', 'GUANTES', 'UN'), ('ART2', 'CINTA|ANCHA', 'UN');
INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, Usuario, Comentario, UNegocio, Impreso, Finalizada) VALUES
    ('000100000001X', '2026-12-10', 'JPEREZ', 'BOMBA', '   1', 0, 0);
INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, Estado, Usuario,
                             TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES
    ('000100000001X', 1, 'ART1', 'GUANTES', 4, 'UN', 0, 'JPEREZ', 'OT', '000100000123X', '2026-12-10 09:30'),
    ('000100000001X', 2, 'ART2', 'CINTA|ANCHA', 2, 'UN', 0, 'JPEREZ', 'OT', '000100000123X', '2026-12-10 09:30');
INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES ('CC1', 'MANTENIMIENTO');
)";

class Compras : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        Abre(QString::fromUtf8(Pedidos));
    }
    FrmQuelvo &PorArticulos()
    {
        FrmQuelvo &w = Ventana();
        w.optArticulos->setChecked(true);
        w.optArticulos_Click();
        return w;
    }
    // A purchase program that writes each argument it got on a line.
    QString ProgramaDePrueba()
    {
        const QString ruta = app::DataFolder() + "/Compras";
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argumentos.txt\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return app::DataFolder() + "/argumentos.txt";
    }
    static QString Lee(const QString &ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(Compras, TheCheckedArticlesGoToThePurchaseProgramWhichIsAwaited)
{
    const QString argumentos = ProgramaDePrueba();
    gBaseDatos().gServidor = "EMBEBIDO";
    gBaseDatos().gDBName = "PANOL";
    gBaseDatos().gUsuario = "PANOL";
    gBaseDatos().gUserPassWord = "secreta";
    ModGlobal::gUsuarioSistema = "JPEREZ";
    ModGlobal::gCaja = "2";
    FrmQuelvo &w = PorArticulos();
    for (vb::ListItem *f : w.LvwCab->Items())
        f->SetChecked(true);
    // A description with a bar adds a field for its row; it goes as built.
    EXPECT_EQ(w.ListaItemsOrdenCompra(), "SCOT||ART1|GUANTES|4|ART2|CINTA|ANCHA|2|");
    ops->answerMsg(ui::vbYes);
    w.GenerarOrdenCompra();
    EXPECT_EQ(Lee(argumentos),
              " ; @server=EMBEBIDO; @dbname=PANOL; @usuario=PANOL; @Password=secreta; "
              "@ParametroAdicional=SCOT||ART1|GUANTES|4|ART2|CINTA|ANCHA|2|; VDPNL ; @UsuarioLogeado = JPEREZ; "
              "@Caja=2;\n");
    EXPECT_FALSE(w.HayItemsMarcados());  // reloaded after the program ended
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, QString::fromUtf8("Se generará una Orden de compra con todos los items de las "
                                                      "solicitudes seleccionadas, - Confirma? "));
    EXPECT_EQ(ops->boxes[0].style, ui::vbYesNo | ui::vbDefaultButton2);
}

TEST_F(Compras, NoStartsNothingAndKeepsTheMarks)
{
    const QString argumentos = ProgramaDePrueba();
    FrmQuelvo &w = PorArticulos();
    w.LvwCab->Item(1)->SetChecked(true);
    ops->answerMsg(ui::vbNo);
    w.GenerarOrdenCompra();
    EXPECT_FALSE(QFile::exists(argumentos));
    EXPECT_TRUE(w.HayItemsMarcados());
}

TEST_F(Compras, WithoutCheckedArticlesOrByRequestOnlyTheWindowReloads)
{
    const QString argumentos = ProgramaDePrueba();
    FrmQuelvo &w = PorArticulos();
    ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
    w.GenerarOrdenCompra();
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[1].prompt, QString::fromUtf8("No se encontraron Artículos seleccionados para la Orden de Compra"));
    EXPECT_EQ(ops->boxes[1].title, "Aviso al Usuario");
    EXPECT_EQ(ops->boxes[1].style, ui::vbInformation);

    w.optUsuarios->setChecked(true);
    w.optUsuarios_Click();
    w.LvwCab->Item(1)->SetChecked(true);
    ops->answerMsg(ui::vbYes);
    w.GenerarOrdenCompra();
    EXPECT_FALSE(w.HayItemsMarcados());
    EXPECT_FALSE(QFile::exists(argumentos));
}

TEST_F(Compras, APurchaseProgramThatIsMissingIsNotAwaited)
{
    FrmQuelvo &w = PorArticulos();
    w.LvwCab->Item(1)->SetChecked(true);
    ops->answerMsg(ui::vbYes);
    w.GenerarOrdenCompra();
    EXPECT_FALSE(w.HayItemsMarcados());
}

// The report printer of the tests: records each print.
class ReporteGrabado : public BriscaNet2::ClsReporte {
public:
    QStringList impresiones;
    void ImprimeReporte(const QString &reporte, const QStringList &orden, const QString &seleccion, const QString &,
                        const std::array<std::optional<QString>, 5> &formulas, const std::array<QString, 3> &) override
    {
        impresiones << reporte + " " + QString::number(orden.size()) + " " + seleccion + " " +
                           formulas[0].value_or("-") + " " + (formulas[1] ? "+" : "-") + " " +
                           QString::number(OpcionLogicaValor(1)) + QString::number(OpcionLogicaValor(2)) +
                           QString::number(OpcionLogicaValor(3));
    }
};

TEST_F(Compras, ThePurchaseRequestPrintsWithTheCompanyName)
{
    Ejecuta("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'NOMBRE', 'TALLERES SA')");
    auto r = std::make_shared<ReporteGrabado>();
    BriscaNet2::Release(QStringLiteral("gReportes"));
    BriscaNet2::SetReporteFactory([r] { return r; });
    Ventana().ImprimirSolicitudCompra("000100000077X");
    BriscaNet2::SetReporteFactory(nullptr);
    BriscaNet2::Release(QStringLiteral("gReportes"));
    EXPECT_EQ(r->impresiones,
              QStringList({"SCOT-X 2 {C_MV_CPTE.TC} = 'SCOT' AND {C_MV_CPTE.IDCOMPROBANTE} = '000100000077X' "
                           "NombreEmpresa = 'TALLERES SA' - 011"}));
}

TEST_F(Compras, TheActiveFieldsLookup)
{
    FrmQuelvo &w = Ventana();
    QLineEdit campo;
    w.ControlActivo = &campo;

    for (const char *nada : {"ConsLotes", "comprobantes", ""}) {
        SCOPED_TRACE(nada);
        campo.setText("IGUAL");
        vb::SetTag(&campo, QString::fromLatin1(nada));
        w.cmdConsultar();
        EXPECT_EQ(campo.text(), "IGUAL");
    }
    EXPECT_TRUE(ops->boxes.empty());

    // A cancelled cost-centre lookup empties the field.
    vb::SetTag(&campo, "CCOSTOS");
    ops->answerModal(QDialog::Rejected);
    w.cmdConsultar();
    EXPECT_EQ(campo.text(), "");
}

} // namespace
