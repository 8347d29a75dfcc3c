// The stock movement window as a program's main window, started as the
// README says: each of its parameter lines logs in, offers the mode's voucher
// types, and the window's unload ends the program; a count, a transfer
// taken whole with "Cargar", an adjustment and the return of a consumption
// part saved from their own modes, the stored rows and balances read back.
#include "ReadmeStockFixture.h"

#include "support/EmbeddedDb.h"
#include "support/LineasReadme.h"
#include "support/ScriptedOperator.h"
#include "support/SinDerechoDeEscritura.h"
#include "support/TecladoPostado.h"
#include "support/TestGlobals.h"

#include "ado/AdoEngine.h"
#include "ado/ado.h"
#include "ado/sqlite/FileChecks.h"
#include "db/DB_Dll.h"
#include "db/SoloLectura.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"
#include "shell/frmAcceso.h"
#include "stock/Stock.h"
#include "stockform/Toolvex.h"
#include "vb/App.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <sys/stat.h>

namespace {

QString L(const char *t)
{
    return QString::fromUtf8(t);
}

// The demo database (its types include a site's count, transfer,
// consumption part and return), a warehouse holding a little stock to be
// moved whole, a consumption part of 6 screws numbered as its type and, in
// place of the demo's, a voucher model of gloves as an adjustment.
const char *const kSitio = R"(
UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 7 WHERE CODIGO = 'PE';
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UNIDADNEGOCIO, Unidad, Empresa) VALUES
    ('PA04', 'PAÑOL DE TRANSITO', '   1', '   1', '');
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdPosicion, IdArticulo,
                        Descripcion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, UNEGOCIO, IdMotivoStock, Anulado)
VALUES ('AJP', '000100000090X', 0, 1, '2026-12-02 00:00:00', 'PA04', '', 'TUERCA-M8', 'TUERCA HEXAGONAL M8', 'UN',
        30, 30, 'UN', '   1', '   2', 0),
       ('AJP', '000100000090X', 0, 2, '2026-12-02 00:00:00', 'PA04', '', 'ARAND-M8', 'ARANDELA PLANA M8', 'UN',
        45, 45, 'UN', '   1', '   2', 0),
       ('PE', '000100000007X', 0, 1, '2026-12-04 00:00:00', 'PA01', '', 'TORN-M8X20', 'TORNILLO M8 X 20', 'UN',
        -6, -6, 'UN', '   1', '   1', 0);
DELETE FROM V_CPTES_MODELO_DET WHERE IdCpteModelo IN (SELECT IdCpteModelo FROM V_CPTES_MODELO_CAB WHERE nombre = 'SEMANAL');
DELETE FROM V_CPTES_MODELO_CAB WHERE nombre = 'SEMANAL';
INSERT INTO V_CPTES_MODELO_CAB (IdCpteModelo, nombre, Detalle, TCDefault, DepositoOrigen, DepositoDestino,
                                IdMotivoStock) VALUES (1, 'SEMANAL', 'REPOSICION', 'AJN', 'PA01', '', '   2');
INSERT INTO V_CPTES_MODELO_DET (IdCpteModelo, IdArticulo, IdUnidad, Cantidad) VALUES (1, 'GUANTE-NIT9', 'UN', 2);
)";

// What each mode word offers on that database, in the list's order (by
// description), and whether a saved voucher may be changed by PANOL, an
// administrator.
struct Modo {
    QStringList tipos;
    bool modifica;
    QString titulo;
};
const std::map<QString, Modo> &Modos()
{
    static const std::map<QString, Modo> m = {
        {L(""), {{L("AJN"), L("AJP"), L("IR"), L("SI"), L("SPNL"), L("VS"), L("FCC"), L("FPC")}, true,
                 L("Movimientos de Stock")}},
        {L("1"), {{L("TR")}, true, L("Movimientos de Stock")}},
        {L("SOLO_MOVIMIENTOS"), {{L("IR"), L("SI"), L("SPNL"), L("VS"), L("FCC"), L("FPC")}, false,
                                 L("Movimientos de Stock")}},
        {L("SOLO_AJUSTES"), {{L("AJN"), L("AJP")}, false, L("Movimientos de Stock")}},
        {L("ANULA_PARTE"), {{L("DVPE")}, true, L("Devolucion de Parte de Consumo")}},
        {L("IR"), {{L("IR")}, false, L("Movimientos de Stock")}},
        {L("VS"), {{L("VS")}, false, L("Movimientos de Stock")}},
        // The model's own type alone, its title naming it.
        {L("MODELO_SEMANAL"), {{L("AJN")}, true, L("Carga Mov. de Stock - SEMANAL")}},
    };
    return m;
}

class VentanaPrincipalTest : public ReadmeStockTest {
protected:
    QString Sitio() const override { return L(kSitio); }

    // A balance as the plain sum of its live rows.
    double Suma(const char *deposito, const char *articulo) const
    {
        return Uno(L("SELECT COALESCE(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND IdDeposito = '%1' AND "
                     "IdArticulo = '%2'")
                       .arg(L(deposito), L(articulo)))
            .toDouble();
    }

    // The stock types `codigos` ("'TR','PE'") given to system `sistema`: a
    // mode's list reads those of STOCK alone.
    void MueveTipos(const QString &codigos, const char *sistema) const
    {
        db_->Open()->Execute(L("UPDATE V_TA_CPTE SET Sistema = '%1' WHERE CODIGO IN (%2)").arg(L(sistema), codigos));
    }

    // The line started, its one box answered: the status the program ended
    // with (-1 while it goes on).
    int ArrancaConAviso(const QString &linea)
    {
        ops->clear();
        ops->answerMsg(ui::vbOK);
        try {
            Arranca(linea);
        } catch (const app::Ended &e) {
            return e.code;
        }
        return -1;
    }
    // The last start's access row holds its exit time.
    bool AccesoCerrado() const
    {
        return Uno(L("SELECT COUNT(*) FROM Control_Acceso WHERE id = %1 AND EGRESO IS NOT NULL")
                       .arg(ModGlobal::gIdAcceso)) == L("1");
    }

    // "Nuevo", then the type picked in the list.
    void Nuevo(const char *tc)
    {
        QString clave = L("NUEVO");
        w_->Toolvex1_Event9(clave);
        const int i = Tipos(*w_).indexOf(L(tc));
        ASSERT_GE(i, 0) << tc;
        w_->CmbLista->setCurrentIndex(i);
        w_->CmbLista_Click();
    }
    // A saved voucher called up: its type picked, its number typed.
    void Llama(const char *tc, const QString &id)
    {
        const int i = Tipos(*w_).indexOf(L(tc));
        ASSERT_GE(i, 0) << tc;
        w_->CmbLista->setCurrentIndex(i);
        w_->CmbLista_Click();
        Campo("SUCURSAL", id.left(4));
        Campo("NUMERO", id.mid(4, 8));
        QLineEdit *letra = w_->Campo(L("LETRA"));
        letra->setFocus();
        letra->selectAll();
        testsupport::VaciaCola();
        testsupport::PostaTexto(letra, id.mid(12, 1) + L("\r"));
    }
};

// Every line the README gives: the log-in is the line's, the list offers the
// mode's types, and "Cerrar" ends the program with status 0 after writing
// the access row's exit time.
TEST_F(VentanaPrincipalTest, EachReadmeLineLogsInOffersItsModesTypesAndItsUnloadEndsTheProgram)
{
    ASSERT_TRUE(lineas_.contains(L("/?")));
    for (const auto &[modo, esperado] : Modos()) {
        SCOPED_TRACE(modo.toStdString());
        const QString linea = Linea(modo);
        if (linea.isEmpty())
            continue;
        ops->clear();
        FrmMvStockPrueba &w = Arranca(linea);
        EXPECT_TRUE(gBaseDatos().gOpenFlag);
        EXPECT_EQ(gBaseDatos().gDBName, L("PANOL"));
        EXPECT_EQ(ModGlobal::gUsuarioSistema.trimmed(), L("PANOL"));
        EXPECT_EQ(ModGlobal::gParametroAdicional, modo.isEmpty() ? L("0") : modo);
        const long acceso = ModGlobal::gIdAcceso;
        ASSERT_GT(acceso, 0);
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM Control_Acceso WHERE id = %1 AND EGRESO IS NULL").arg(acceso)), L("1"));

        EXPECT_EQ(Tipos(w), esperado.tipos);
        EXPECT_EQ(w.windowTitle(), esperado.titulo);
        EXPECT_EQ(!w.CmdCargar->isHidden(), modo == L("1"));
        EXPECT_EQ(w.gPermiteModificar, esperado.modifica);
        EXPECT_EQ(w.pEsParteEgreso, modo == L("ANULA_PARTE"));
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(L(" | ")).toStdString();
        // The model's lines are on the window: leaving them is asked first.
        const bool modelo = modo.startsWith(L("MODELO_"));
        EXPECT_EQ(w.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(),
                  modelo ? L("GUANTE-NIT9") : QString());
        if (modelo)
            ops->answerMsg(ui::vbYes);

        EXPECT_EQ(Cierra(), 0);
        if (modelo)
            EXPECT_EQ(ops->prompts().value(0), L("¿Realmente desea abandonar la carga de datos?"));
        EXPECT_TRUE(w.isHidden());
        EXPECT_EQ(Uno(L("SELECT COUNT(*) FROM Control_Acceso WHERE id = %1 AND EGRESO IS NOT NULL").arg(acceso)), L("1"));
    }
}

// A mode whose types the database lacks: the load says which type is
// missing, opens no window and ends the program with the failure status,
// the access row closed.
TEST_F(VentanaPrincipalTest, AModeWhoseTypeTheDatabaseLacksSaysSoAndOpensNothing)
{
    struct Caso {
        const char *modo, *codigos, *falta;
    };
    const Caso casos[] = {
        {"1", "'TR'", "TR"},
        {"ANULA_PARTE", "'DVPE'", "DVPE"},
        {"SOLO_AJUSTES", "'AJP','AJN'", "AJP o AJN"},
        {"IR", "'IR'", "IR"},
        {"VS", "'VS'", "VS"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modo);
        const QString linea = Linea(L(c.modo));
        ASSERT_FALSE(linea.isEmpty());
        // The types belong to another system for this start.
        MueveTipos(L(c.codigos), "OTRO");
        EXPECT_EQ(ArrancaConAviso(linea), 1);
        ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join(L(" | ")).toStdString();
        const QString &aviso = ops->boxes[0].prompt;
        EXPECT_TRUE(aviso.contains(L("\"%1\" de Movimientos de Stock no tiene ningún tipo de comprobante en la base PANOL")
                                       .arg(L(c.modo))))
            << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(L("falta el tipo %1 del sistema STOCK").arg(L(c.falta)))) << aviso.toStdString();
        EXPECT_FALSE(w_->isVisible());
        EXPECT_TRUE(AccesoCerrado());
        MueveTipos(L(c.codigos), "STOCK");
    }
}

// The README's model line on a database that lacks its model (or holds it
// under another name): the load names the model, opens no window and ends
// with the failure status, the access row closed, as for a missing type.
TEST_F(VentanaPrincipalTest, AModelTheDatabaseLacksIsSaidAndOpensNothing)
{
    const QString linea = Linea(L("MODELO_SEMANAL"));
    ASSERT_FALSE(linea.isEmpty());
    for (const char *cambio : {"UPDATE V_CPTES_MODELO_CAB SET nombre = 'MENSUAL' WHERE nombre = 'SEMANAL'",
                               "DELETE FROM V_CPTES_MODELO_CAB"}) {
        SCOPED_TRACE(cambio);
        db_->Open()->Execute(L(cambio));
        EXPECT_EQ(ArrancaConAviso(linea), 1);
        ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(ops->boxes[0].prompt,
                  L("El modo \"MODELO_SEMANAL\" de Movimientos de Stock no tiene el modelo de comprobante SEMANAL en "
                    "la base PANOL.\r\nAgréguelo a los modelos de comprobante o use otro modo; la ventana no se abre."));
        EXPECT_FALSE(w_->isVisible());
        EXPECT_TRUE(AccesoCerrado());
    }
}

// Seeded: any of the database's stock types belonging to another system
// for a start, in any mode but a model's. A mode keeping some of its types
// opens with those, in the list's order, and no box; one left with none
// says so and ends with the failure status.
TEST_F(VentanaPrincipalTest, SeededTypesTakenAwayLeaveEachModeWhatRemainsOrSayWhatIsMissing)
{
    std::mt19937 azar(116);
    const QStringList codigos = {L("AJN"), L("AJP"), L("IR"), L("SI"), L("SPNL"), L("VS"), L("TR"), L("PE"), L("DVPE")};
    QStringList modos;
    for (const auto &[modo, esperado] : Modos())
        if (!modo.startsWith(L("MODELO_")))
            modos << modo;
    for (int vuelta = 0; vuelta < 16; ++vuelta) {
        QStringList fuera;
        for (const QString &c : codigos)
            if (azar() % 3 == 0)
                fuera << L("'") + c + L("'");
        const QString modo = modos[int(azar() % unsigned(modos.size()))];
        SCOPED_TRACE((modo + L(" without ") + fuera.join(L(","))).toStdString());
        QStringList esperado;
        for (const QString &t : Modos().at(modo).tipos)
            if (!fuera.contains(L("'") + t + L("'")))
                esperado << t;
        if (!fuera.isEmpty())
            MueveTipos(fuera.join(L(",")), "OTRO");
        ops->clear();
        if (esperado.isEmpty())
            ops->answerMsg(ui::vbOK);
        int fin = -1;
        try {
            Arranca(Linea(modo));
        } catch (const app::Ended &e) {
            fin = e.code;
        }
        if (esperado.isEmpty()) {
            EXPECT_EQ(fin, 1);
            EXPECT_EQ(ops->boxes.size(), 1u);
            EXPECT_TRUE(ops->prompts().value(0).contains(L("no tiene ningún tipo de comprobante")))
                << ops->prompts().join(L(" | ")).toStdString();
            EXPECT_FALSE(w_->isVisible());
        } else {
            ASSERT_EQ(fin, -1);
            EXPECT_EQ(Tipos(*w_), esperado);
            EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(L(" | ")).toStdString();
            EXPECT_EQ(Cierra(), 0);
        }
        if (!fuera.isEmpty())
            MueveTipos(fuera.join(L(",")), "STOCK");
    }
}

// A database this station may only read: the window's title says so once
// it is loaded, before anything is typed, in every mode; closing it stores
// nothing and shows no box.
TEST_F(VentanaPrincipalTest, AReadOnlyDatabaseIsSaidInTheTitleBeforeTyping)
{
    const QByteArray archivo = QFile::encodeName(db_->FilePath());
    ASSERT_EQ(::chmod(archivo.constData(), 0444), 0);
    const auto devuelve = qScopeGuard([&] { ::chmod(archivo.constData(), 0600); });
    const auto lee = [&] {
        QFile f(db_->FilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray antes = lee();
    ado::SetReadOnlyHandler(dbaviso::AvisaSoloLectura);
    // Writable again for the tests that follow, told as a reopening tells it.
    const auto sinAviso = qScopeGuard([&] {
        ado::NotifyReadOnly(db_->Database(), {});
        ado::SetReadOnlyHandler(nullptr);
    });
    for (const QString modo : {QString(), L("ANULA_PARTE"), L("SOLO_AJUSTES")}) {
        SCOPED_TRACE(modo.toStdString());
        SinDerechoDeEscritura sinDerecho;
        ado::sqlite::ForgetCheckedVersions();  // as a new process finds it
        ops->clear();
        FrmMvStockPrueba &w = Arranca(Linea(modo));
        ASSERT_TRUE(ado::IsReadOnlyDatabase(L("PANOL"))) << "this process writes past the rights";
        EXPECT_EQ(w.windowTitle(), Modos().at(modo).titulo +
                                       dbaviso::LeyendaSoloLectura(gBaseDatos().gDBName, ado::ReadOnlyCause::NoWriteRight));
        EXPECT_EQ(Tipos(w), Modos().at(modo).tipos);
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(Cierra(), 0);
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(L(" | ")).toStdString();
    }
    EXPECT_EQ(lee(), antes);
}

// The README's "/?": the window's load lists the mode words, then, the line
// naming no server or user, asks the log-in; logged in there, the window
// comes up as for the empty word, and its unload ends the program.
TEST_F(VentanaPrincipalTest, TheHelpLineListsTheModeWordsThenAsksTheLogIn)
{
    ASSERT_TRUE(lineas_.contains(L("/?")));
    ops->answerMsg(ui::vbOK);
    ops->answerModal([](QDialog *d) {
        auto *f = qobject_cast<frmAcceso *>(d);
        if (!f) {
            ADD_FAILURE() << "the modal window is not the log-in dialog";
            return int(QDialog::Rejected);
        }
        f->TxtUserId->setText(L("PANOL"));
        f->TxtUserPassword->setText(L("almacen"));
        f->TxtDbName->setText(L("PANOL"));
        f->TxtServidor->setText(L("EMBEBIDO"));
        f->bcAceptar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    FrmMvStockPrueba &w = Arranca(L("/?"));
    ASSERT_FALSE(ops->boxes.empty());
    EXPECT_EQ(ops->boxes[0].title, L("Aviso al operador"));
    for (const char *palabra : {"ParametroAdicional = 1 ", "SOLO_MOVIMIENTOS", "SOLO_AJUSTES", "ANULA_PARTE"})
        EXPECT_TRUE(ops->boxes[0].prompt.contains(L(palabra))) << palabra;
    EXPECT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(ModGlobal::gUsuarioSistema.trimmed(), L("PANOL"));
    EXPECT_EQ(ModGlobal::gParametroAdicional, L("0"));
    EXPECT_EQ(Tipos(w), Modos().at(QString()).tipos);
    EXPECT_EQ(Cierra(), 0);
}

// A count in the first mode, a transfer taken whole with "Cargar", an
// adjustment and the return of 2 of a part's 6 screws, each from the
// window started by its README line: the stored rows, called up again, and
// every balance the plain sum of its rows.
TEST_F(VentanaPrincipalTest, ACountATransferAnAdjustmentAndAReturnSavedFromTheirModes)
{
    const double tornillos = Suma("PA01", "TORN-M8X20");
    const double guantes = Suma("PA01", "GUANTE-NIT9");
    ASSERT_GT(tornillos, 10);

    // The count: 7 gloves found where the books say `guantes`.
    {
        SCOPED_TRACE("count");
        ops->clear();
        Arranca(Linea(L("")));
        Nuevo("SI");
        Campo("IdDeposito", L("PA01"));
        Campo("IdMotivoStock", L("2"));
        EnGrilla(1, FrmMvStock::colArticulo, L("GUANTE-NIT9\r7\r"));
        const QString numero = Graba();
        EXPECT_EQ(Filas(L("SELECT IdDeposito, IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0")),
                  QStringList({L("PA01|GUANTE-NIT9|%1").arg(7 - guantes)}))
            << numero.toStdString();
        EXPECT_DOUBLE_EQ(Suma("PA01", "GUANTE-NIT9"), 7);
        EXPECT_DOUBLE_EQ(Stock::ControlStock(L("PA01"), L("GUANTE-NIT9"), L("UN")), 7);
        // Called up, it shows what was counted; saved again unchanged, it
        // stores the same rows.
        const QStringList filas = Filas(L("SELECT TC, IdComprobante, IdDeposito, IdArticulo, Cantidad FROM V_MV_STOCK "
                                          "WHERE TC = 'SI' AND Anulado = 0"));
        ops->clear();
        Llama("SI", Uno(L("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'SI'")));
        ASSERT_TRUE(w_->lEsModificacion) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(w_->MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(), L("GUANTE-NIT9"));
        EXPECT_EQ(w_->MSFlexGrid2->TextMatrix(1, FrmMvStock::colCantidad).trimmed(), L("7"));
        Graba();
        EXPECT_EQ(Filas(L("SELECT TC, IdComprobante, IdDeposito, IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'SI' "
                          "AND Anulado = 0")),
                  filas);
        EXPECT_DOUBLE_EQ(Suma("PA01", "GUANTE-NIT9"), 7);
        EXPECT_EQ(Cierra(), 0);
    }
    // The transfer: the whole of PA04 into PA03 by "Cargar".
    {
        SCOPED_TRACE("transfer");
        ops->clear();
        const double tuercas = Suma("PA03", "TUERCA-M8"), arandelas = Suma("PA03", "ARAND-M8");
        FrmMvStockPrueba &w = Arranca(Linea(L("1")));
        Nuevo("TR");
        Campo("IdDeposito", L("PA04"));
        Campo("IdDepositoDestino", L("PA03"));
        Campo("IdMotivoStock", L("3"));
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        w.CmdCargar->click();
        testsupport::VaciaCola();
        Graba();
        EXPECT_DOUBLE_EQ(Suma("PA04", "TUERCA-M8"), 0);
        EXPECT_DOUBLE_EQ(Suma("PA04", "ARAND-M8"), 0);
        EXPECT_DOUBLE_EQ(Suma("PA03", "TUERCA-M8"), tuercas + 30);
        EXPECT_DOUBLE_EQ(Suma("PA03", "ARAND-M8"), arandelas + 45);
        EXPECT_DOUBLE_EQ(Stock::ControlStock(L("PA03"), L("ARAND-M8"), L("UN")), arandelas + 45);
        EXPECT_DOUBLE_EQ(Stock::ControlStock(L("PA04"), L("TUERCA-M8"), L("UN")), 0);
        EXPECT_EQ(Cierra(), 0);
    }
    // The adjustment: 3 screws taken off PA01.
    {
        SCOPED_TRACE("adjustment");
        ops->clear();
        Arranca(Linea(L("SOLO_AJUSTES")));
        Nuevo("AJN");
        Campo("IdDeposito", L("PA01"));
        Campo("IdMotivoStock", L("2"));
        EnGrilla(1, FrmMvStock::colArticulo, L("TORN-M8X20\r3\r"));
        Graba();
        EXPECT_EQ(Filas(L("SELECT IdDeposito, IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'AJN' AND Anulado = 0")),
                  QStringList({L("PA01|TORN-M8X20|-3")}));
        EXPECT_DOUBLE_EQ(Suma("PA01", "TORN-M8X20"), tornillos - 3);
        // An adjustment saved in this mode is not changed: its call-up is
        // refused, and nothing stored moves.
        ops->clear();
        ops->answerMsg(ui::vbOK);
        Llama("AJN", Uno(L("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'AJN'")));
        EXPECT_FALSE(w_->lEsModificacion);
        EXPECT_TRUE(ops->prompts().contains(
            L("El comprobante ya existe, para modificarlo debe seleccionar la opción Carga y Modificación!")))
            << ops->prompts().join(L(" | ")).toStdString();
        w_->lHayError = false;
        EXPECT_EQ(Filas(L("SELECT IdDeposito, IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'AJN' AND Anulado = 0")),
                  QStringList({L("PA01|TORN-M8X20|-3")}));
        EXPECT_EQ(Cierra(), 0);
    }
    // The return: the part called up by its number, 2 of its 6 screws back.
    {
        SCOPED_TRACE("return");
        ops->clear();
        FrmMvStockPrueba &w = Arranca(Linea(L("ANULA_PARTE")));
        Nuevo("DVPE");
        Campo("NUMERO", L("7"));
        Campo("LETRA", L("X"));
        ASSERT_EQ(w.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(), L("TORN-M8X20"));
        EnGrilla(1, FrmMvStock::colCantidad, L("2\r"));
        Graba();
        EXPECT_EQ(Filas(L("SELECT D.IdDeposito, D.Cantidad, P.TC, P.IdComprobante FROM V_MV_STOCK D JOIN V_MV_STOCK P "
                          "ON P.ID = D.Id_Origen WHERE D.TC = 'DVPE' AND D.Anulado = 0")),
                  QStringList({L("PA01|2|PE|000100000007X")}));
        EXPECT_DOUBLE_EQ(Suma("PA01", "TORN-M8X20"), tornillos - 3 + 2);
        // Called up again, the part offers the 4 it has left; they go back
        // too, and the part has given back all it issued.
        ops->clear();
        Nuevo("DVPE");
        Campo("NUMERO", L("7"));
        Campo("LETRA", L("X"));
        ASSERT_EQ(w.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed(), L("TORN-M8X20"));
        EXPECT_EQ(w.MSFlexGrid2->TextMatrix(1, FrmMvStock::colCantidad).trimmed(), L("4"));
        // The first return holds the part's number: this one is stored under
        // the next, and the window says which.
        EXPECT_EQ(Graba(true), L("0001 00000008X"));
        EXPECT_EQ(Filas(L("SELECT SUM(D.Cantidad), COUNT(DISTINCT D.IdComprobante) FROM V_MV_STOCK D JOIN V_MV_STOCK P "
                          "ON P.ID = D.Id_Origen WHERE D.TC = 'DVPE' AND D.Anulado = 0 AND P.IdComprobante = "
                          "'000100000007X'")),
                  QStringList({L("6|2")}));
        EXPECT_DOUBLE_EQ(Suma("PA01", "TORN-M8X20"), tornillos - 3 + 6);
        EXPECT_DOUBLE_EQ(Stock::ControlStock(L("PA01"), L("TORN-M8X20"), L("UN")), tornillos - 3 + 6);
        EXPECT_EQ(Cierra(), 0);
    }
}

// Parameter lines as other launchers write them, drawn at random with a
// fixed seed: the items in any order (the logged user after the user, as
// the reader finds "@Usuario" by its first occurrence), keys and mode words
// in any case, blanks around "=" and the items, the cash box and the marker
// present or not, and a word no mode knows. Each logs in as the line says,
// offers its mode's types (an unknown word those of "0") and its unload ends
// the program.
TEST_F(VentanaPrincipalTest, SeededLauncherLinesStartTheModeTheyName)
{
    std::mt19937 azar(109);
    const auto uno = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(azar)); };
    const auto caso = [&](const QString &t) {
        QString r;
        for (QChar c : t)
            r += uno(2) ? c.toUpper() : c.toLower();
        return r;
    };
    const auto blancos = [&] { return QString(uno(3), QLatin1Char(' ')); };
    QStringList palabras;
    for (const auto &[modo, esperado] : Modos())
        palabras << modo;
    palabras << L("OTRA_COSA");
    for (int vuelta = 0; vuelta < 24; ++vuelta) {
        const QString palabra = palabras[uno(int(palabras.size()))];
        const QString caja = uno(2) ? QString::number(1 + uno(9)) : QString();
        const auto item = [&](const char *clave, const QString &valor) {
            return blancos() + caso(L(clave)) + blancos() + L("=") + blancos() + valor + blancos() + L(";");
        };
        QStringList items = {item("@Server", L("EMBEBIDO")), item("@DbName", L("PANOL")),
                             item("@Password", L("almacen")), item("@ParametroAdicional", caso(palabra))};
        if (!caja.isEmpty())
            items << item("@Caja", caja);
        if (uno(2))
            items << L(" VDPNL ;");
        std::shuffle(items.begin(), items.end(), azar);
        // The user where it falls, the logged user (when given) after it.
        const int donde = uno(int(items.size()) + 1);
        items.insert(donde, item("@Usuario", L("PANOL")));
        if (uno(2))
            items.insert(donde + 1 + uno(int(items.size()) - donde), item("@UsuarioLogeado", L("PANOL")));
        const QString linea = (uno(2) ? L(" ; ") : QString()) + items.join(QString());
        SCOPED_TRACE(linea.toStdString());

        ops->clear();
        FrmMvStockPrueba &w = Arranca(linea);
        EXPECT_TRUE(gBaseDatos().gOpenFlag);
        EXPECT_EQ(ModGlobal::gUsuarioSistema.trimmed(), L("PANOL"));
        EXPECT_EQ(ModGlobal::gCaja, caja.isEmpty() ? L("1") : caja);
        EXPECT_EQ(ModGlobal::gParametroAdicional, palabra.isEmpty() ? L("0") : palabra);
        const auto modo = Modos().find(palabra);
        const Modo &esperado = modo != Modos().end() ? modo->second : Modos().at(QString());
        EXPECT_EQ(Tipos(w), esperado.tipos);
        EXPECT_EQ(!w.CmdCargar->isHidden(), palabra == L("1"));
        const bool modelo = palabra.startsWith(L("MODELO_"));
        if (modelo)
            ops->answerMsg(ui::vbYes);
        EXPECT_EQ(Cierra(), 0);
        EXPECT_EQ(ops->boxes.size(), modelo ? 1u : 0u) << ops->prompts().join(L(" | ")).toStdString();
    }
}

} // namespace
