// The start-up window as the operator sees it: on the demo database, its
// layout when maximized, the splitter between the two lists, and a picture.
#include "QuelvoFixture.h"

#include "support/Screenshot.h"

#include "items/FrmConsArticulos.h"
#include "stockform/FrmMvStock.h"

#include "vb/App.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/frmAcceso.h"
#include "ado/ado.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QRadioButton>
#include <QResizeEvent>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

using namespace quelvo_test;

namespace {

class Ventana : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        Abre(QString(), true);
    }
    FrmQuelvo &Maximizada()
    {
        FrmQuelvo &w = QuelvoTest::Ventana();
        w.showMaximized();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        return w;
    }
    // The window loaded as the program starts it: start-up from the
    // launcher's line, which opens the main database itself.
    void CargaDesdeElLanzador()
    {
        ResetDatabaseObjects();
        ModGlobal::setLineaComando(QStringLiteral(" ; @server=EMBEBIDO; @dbname=PANOL; @usuario=OPERADOR; "
                                                  "@Password=operador; @ParametroAdicional=; VDPNL ; "
                                                  "@UsuarioLogeado = OPERADOR; @Caja=1;"));
        w_ = std::make_unique<FrmQuelvo>();
        w_->Form_Load();
        ModGlobal::setLineaComando(QString());
    }
    // The exit time of an access row ("<sin fila>" when the row is missing).
    QVariant Egreso(long acceso) const
    {
        auto cnn = db_->Open();
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE id = ") + QString::number(acceso), *cnn);
        return rs.EOF_() ? QVariant(QStringLiteral("<sin fila>")) : rs.Value(QStringLiteral("EGRESO"));
    }
    // Twips compared to one pixel's worth.
    static void Cerca(int real, int esperado, const char *que)
    {
        EXPECT_LE(std::abs(real - esperado), 2 * vb::TwipsPerPixelY()) << que << ": " << real << " vs " << esperado;
    }
};

TEST_F(Ventana, DemoStoreroomGivesTheReferenceResults)
{
    FrmQuelvo &w = QuelvoTest::Ventana();
    const QStringList pedidos = Columna(w.LvwCab, 6);
    EXPECT_TRUE(pedidos.contains("000100000001X"));
    EXPECT_TRUE(pedidos.contains("000100000002X"));
    for (const char *fuera : {"000100000003X", "000100000004X", "000100000005X", "000100000012X", "000100000013X"})
        EXPECT_FALSE(pedidos.contains(fuera)) << fuera;
    EXPECT_EQ(Fila(w.LvwCab, 6, "000100000002X")->Text(), "*");
    EXPECT_EQ(Fila(w.LvwCab, 6, "000100000001X")->Text(), "");
    // The production request with two orders gives two rows.
    EXPECT_NE(Fila(w.LvwCab, 6, "000100000008X", 10, "000100000198X"), nullptr);
    EXPECT_NE(Fila(w.LvwCab, 6, "000100000008X", 10, "000100000199X"), nullptr);

    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    vb::ListItem *ot = Fila(w.LvwCab, 1, "TORN-M8X20", 12, "000100000123X");
    vb::ListItem *op = Fila(w.LvwCab, 1, "TORN-M8X20", 12, "000100000200X");
    ASSERT_TRUE(ot && op);
    EXPECT_EQ(QStringList({ot->SubItems(5), ot->SubItems(6), ot->SubItems(7), ot->SubItems(8), ot->SubItems(9)}),
              (QStringList{"8", "100,00", "12,00", "30,00", "110,00"}));
    EXPECT_EQ(op->SubItems(9), "114,00");
    EXPECT_EQ(ot->SubItems(3), "GENERICA");

    w.SSTab1->SetTab(1);
    EXPECT_TRUE(Columna(w.LvwAprobadas, 6).contains("000100000005X"));
    EXPECT_TRUE(Columna(w.LvwAprobadas, 6).contains("000100000012X"));
    w.SSTab1->SetTab(2);
    EXPECT_TRUE(Columna(w.LvwAnul, 6).contains("000100000005X"));
    EXPECT_TRUE(Columna(w.LvwAnul, 6).contains("000100000010X"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Ventana, MaximizedLayoutAndTheSplitter)
{
    FrmQuelvo &w = Maximizada();
    ASSERT_TRUE(w.isMaximized());
    const int ancho = vb::PixelsToTwipsX(w.centralWidget()->width());
    const int alto = vb::PixelsToTwipsY(w.centralWidget()->height());
    Cerca(vb::Width(w.SSTab1), ancho - 100, "tab width");
    Cerca(vb::Height(w.SSTab1), alto - 1400, "tab height");
    Cerca(vb::Height(w.LvwCab), vb::Height(w.SSTab1) / 2, "upper height");
    Cerca(vb::Top(w.LvwDet), vb::Top(w.LvwCab) + vb::Height(w.LvwCab) + 300, "lower top");
    Cerca(vb::Height(w.LvwDet), vb::Height(w.SSTab1) - vb::Height(w.LvwCab) - 1300, "lower height");
    Cerca(vb::Top(w.lblDet), vb::Top(w.LvwDet) - 200, "caption top");
    Cerca(vb::Top(w.picNivel), vb::Top(w.lblDet) - 100, "bar top");
    Cerca(vb::Top(w.LvwCab), 645, "upper top");
    Cerca(vb::Top(w.CmdFicha), vb::Top(w.lblcab), "stock button top");

    // A maximized resize reads the upper list again, emptying the lower one,
    // only when the lists' area has changed since they were read.
    w.LvwCab_ItemClick(w.LvwCab->Item(1));
    ASSERT_GT(w.LvwDet->Count(), 0);
    w.Form_Resize();
    EXPECT_GT(w.LvwDet->Count(), 0);
    w.centralWidget()->resize(w.centralWidget()->width() - 60, w.centralWidget()->height() - 45);
    w.Form_Resize();
    EXPECT_EQ(w.LvwDet->Count(), 0);
    EXPECT_GT(w.LvwCab->Count(), 0);
    Cerca(vb::Width(w.SSTab1), vb::PixelsToTwipsX(w.centralWidget()->width()) - 100, "tab width after the change");

    // Dragging the bar 300 twips down.
    const int cab = vb::Height(w.LvwCab), det = vb::Top(w.LvwDet), lbl = vb::Top(w.lblDet);
    w.picNivel_MouseUp(300);  // without a press first nothing moves
    Cerca(vb::Height(w.LvwCab), cab, "no drag");
    w.picNivel_MouseDown();
    EXPECT_TRUE(w.Arrastrando);
    w.picNivel_MouseUp(300);
    EXPECT_FALSE(w.Arrastrando);
    Cerca(vb::Height(w.LvwCab), cab + 300, "upper after drag");
    Cerca(vb::Top(w.LvwDet), det + 300, "lower after drag");
    Cerca(vb::Top(w.lblDet), lbl + 300, "caption after drag");
    Cerca(vb::Height(w.LvwDet), vb::Height(w.SSTab1) - vb::Height(w.LvwCab) - 1000, "lower height after drag");
    // A height the list refuses leaves it as it was; the rest follows the height it has.
    const int antes = vb::Height(w.LvwCab);
    w.picNivel_MouseDown();
    w.picNivel_MouseUp(-antes - 3000);
    Cerca(vb::Height(w.LvwCab), antes, "refused height");

    // Restored to normal size, the window maximizes itself again.
    w.setWindowState(Qt::WindowNoState);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Ventana, TheRequestListIsReadOncePerCause)
{
    w_ = std::make_unique<FrmQuelvo>();
    FrmQuelvo &w = *w_;
    int leidas = 0;  // rows put into the upper list, over every reading
    QObject::connect(w.LvwCab->model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int desde, int hasta) { leidas += hasta - desde + 1; });
    auto procesa = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    // Start-up: the load reads the list; showing it maximized reads nothing more.
    w.Form_Load(false);
    w.showMaximized();
    procesa();
    ASSERT_TRUE(w.isMaximized());
    const int filas = w.LvwCab->Count();
    ASSERT_GT(filas, 0);
    EXPECT_EQ(leidas, filas);

    // Resizes that leave the area as it was read nothing.
    for (int i = 0; i < 3; ++i) {
        QResizeEvent ev(w.size(), w.size());
        QApplication::sendEvent(&w, &ev);
    }
    procesa();
    EXPECT_EQ(leidas, filas);

    // Lists read while their area had another size: the resizes of one pass
    // of the event loop read them again once.
    w.centralWidget()->resize(w.centralWidget()->width() - 60, w.centralWidget()->height() - 45);
    w.CargarListas();
    EXPECT_EQ(leidas, 2 * filas);
    for (int i = 0; i < 3; ++i) {
        QResizeEvent ev(w.size(), w.size());
        QApplication::sendEvent(&w, &ev);
    }
    EXPECT_EQ(leidas, 2 * filas);  // not yet: the reading waits for the event loop
    procesa();
    EXPECT_EQ(leidas, 3 * filas);
    EXPECT_EQ(w.LvwCab->Count(), filas);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Ventana, LoadStartsTheProgramFromTheLauncherLineAndSalirEndsIt)
{
    CargaDesdeElLanzador();
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
    ASSERT_TRUE(gBaseDatos().gOpenFlag);
    EXPECT_EQ(ModGlobal::gUsuarioSistema, "OPERADOR");
    EXPECT_EQ(ModGlobal::gParametroAdicional, "0");
    EXPECT_EQ(w_->DepositoStock, "PA01");
    EXPECT_TRUE(Columna(w_->LvwCab, 6).contains("000100000001X"));
    EXPECT_EQ(w_->cboSuc->currentText(), "0001");
    const long acceso = ModGlobal::gIdAcceso;
    ASSERT_GT(acceso, 0);

    w_->show();
    EXPECT_THROW(w_->CmdSalir_Click(), app::Ended);
    EXPECT_FALSE(w_->isVisible());
    // The exit time went into this run's access row.
    EXPECT_TRUE(Egreso(acceso).toDateTime().isValid());
}

// A name typed in the log-in dialog with a blank before it is the same
// user: the run goes under the stored name, and the list holds only its
// unit's requests.
TEST_F(Ventana, ANameTypedWithABlankInTheLogInDialogListsOnlyItsUnitsRequests)
{
    {
        auto cnn = db_->Open();
        cnn->Execute(QStringLiteral("UPDATE TA_USUARIOS SET UNegocio = '   2' WHERE NOMBRE = 'OPERADOR'"));
    }
    ResetDatabaseObjects();
    ModGlobal::setLineaComando(QString());
    ops->answerModal([](QDialog *d) {
        auto *f = qobject_cast<frmAcceso *>(d);
        if (!f) {
            ADD_FAILURE() << "the modal window is not frmAcceso";
            return int(QDialog::Rejected);
        }
        f->TxtUserId->setText(QStringLiteral(" OPERADOR"));
        f->TxtUserPassword->setText(QStringLiteral("operador"));
        f->TxtDbName->setText(QStringLiteral("PANOL"));
        f->TxtServidor->setText(QStringLiteral("EMBEBIDO"));
        f->bcAceptar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    w_ = std::make_unique<FrmQuelvo>();
    w_->Form_Load();

    EXPECT_EQ(ModGlobal::gUsuarioSistema, "OPERADOR");
    EXPECT_EQ(ModGlobal::gUnidadNegocio, "   2");
    const QStringList unidades = Columna(w_->LvwCab, 8);
    ASSERT_FALSE(unidades.isEmpty());
    for (const QString &u : unidades)
        EXPECT_EQ(u, "   2");
}

TEST_F(Ventana, TheUsersUnitAndTheConfidentialitySettingReachTheListsAndTheStatements)
{
    {
        auto cnn = db_->Open();
        cnn->Execute(QStringLiteral("UPDATE TA_USUARIOS SET UNegocio = '   2' WHERE NOMBRE = 'OPERADOR'"));
        cnn->Execute(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'SS_CONFIDENCIALIDAD', 'SI')"));
    }
    CargaDesdeElLanzador();
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
    EXPECT_EQ(ModGlobal::gUnidadNegocio, "   2");
    // Only the requests of the user's unit.
    const QStringList unidades = Columna(w_->LvwCab, 8);
    ASSERT_FALSE(unidades.isEmpty());
    for (const QString &u : unidades)
        EXPECT_EQ(u, "   2");
    // The operator is no administrator: with the setting on, the entries are
    // read through their restricted view.
    EXPECT_FALSE(gBaseDatos().gEsAdmin);
    EXPECT_EQ(gBaseDatos().SS_TSinonimos(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = 'FC'")),
              QStringLiteral("SELECT * FROM SS_MV_ASIENTOS WHERE TC = 'FC'"));
}

// The storeroom operator is no administrator: every table the rewriting
// sends to a restricted view reaches a view the database has, and the windows
// that read those tables open without an error box.
TEST_F(Ventana, TheOperatorReadsEveryRestrictedViewAndItsWindowsOpenWithoutABox)
{
    {
        auto cnn = db_->Open();
        // With confidentiality on, the entries are redirected too.
        cnn->Execute(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'SS_CONFIDENCIALIDAD', 'SI')"));
    }
    CargaDesdeElLanzador();
    ASSERT_EQ(ModGlobal::gUsuarioSistema, "OPERADOR");
    ASSERT_FALSE(gBaseDatos().gEsAdmin);
    const struct {
        const char *tabla, *vista;
    } redirigidas[] = {
        {"MA_CUENTAS", "SS_MA_CUENTAS"},
        {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO"},
        {"MV_ASIENTOS", "SS_MV_ASIENTOS"},
        {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS"},
        {"V_TA_CAJAS", "SS_V_TA_CAJAS"},
        {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO"},
        {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO"},
    };
    for (const auto &r : redirigidas) {
        SCOPED_TRACE(r.tabla);
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(r.tabla));
        EXPECT_EQ(gBaseDatos().SS_TSinonimos(sql), QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(r.vista)));
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs);
        EXPECT_EQ(rs.State(), ado::adStateOpen);
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
        ops->boxes.clear();
    }
    // The families read by the item lookup come through the restricted view.
    ado::Recordset familias;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT * FROM v_ta_familias ORDER BY IDFAMILIA"), familias);
    ASSERT_EQ(familias.State(), ado::adStateOpen);
    EXPECT_FALSE(familias.EOF_());

    // The stock window on a request, its warehouse checked, and the item
    // lookup it opens with the families' tree.
    auto v = std::make_unique<FrmMvStock>(w_.get());
    v->pLlamadaInterna = true;
    v->Form_Load();
    QLineEdit *deposito = v->Campo(QStringLiteral("IdDeposito"));
    deposito->setText(QStringLiteral("PA01"));
    v->CampoValida(deposito);
    EXPECT_NE(v->LblDescDeposito->text(), "...");
    v->show();
    v->CmdBorrador_Click();
    auto *borrador = qobject_cast<FrmConsArticulos *>(v->Borrador());
    ASSERT_NE(borrador, nullptr);
    ASSERT_GT(borrador->TreeView2->topLevelItemCount(), 0);
    EXPECT_GT(borrador->TreeView2->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('|').toStdString();
    v->Form_Unload();
}

TEST_F(Ventana, ClosingTheWindowByItsFrameWritesTheExitTimeAsSalirDoes)
{
    CargaDesdeElLanzador();
    const long acceso = ModGlobal::gIdAcceso;
    ASSERT_GT(acceso, 0);

    w_->show();
    EXPECT_THROW(w_->close(), app::Ended);
    EXPECT_FALSE(w_->isVisible());
    EXPECT_TRUE(Egreso(acceso).toDateTime().isValid());
    EXPECT_FALSE(gBaseDatos().gOpenFlag);  // the shutdown released the main database object
}

TEST_F(Ventana, ScreenshotOfTheDemoStoreroom)
{
    testsupport::InstalaEstilos(home());
    FrmQuelvo &w = Maximizada();
    // The operator has clicked a request: its articles with their figures below.
    vb::ListItem *fila = Fila(w.LvwCab, 6, "000100000008X", 10, "000100000198X");
    ASSERT_TRUE(fila);
    fila->SetSelected(true);
    w.LvwCab_ItemClick(fila);
    QApplication::processEvents();

    // Readable: every shown column holds its caption whole.
    for (vb::ListView *l : {w.LvwCab, w.LvwDet}) {
        const QFontMetrics fm(l->header()->font());
        for (int c = 1; c <= l->ColumnCount(); ++c) {
            const int px = l->header()->sectionSize(c - 1);
            if (px == 0)
                continue;
            EXPECT_GE(px, fm.horizontalAdvance(l->Column(c)->Text()) + 8)
                << l->objectName().toStdString() << " " << l->Column(c)->Text().toStdString();
        }
    }
    // Buttons and captions show their texts whole.
    for (QToolButton *t : {w.CmdAutorizar, w.CmdAutorizarManual, w.cmdImprimir, w.CmdAnular, w.CmdVerCpte, w.CmdSalir}) {
        auto *b = static_cast<BotonImagen *>(t);
        EXPECT_GE(b->width(), b->AnchoMinimo()) << b->text().toStdString();
        const QRect texto = QFontMetrics(b->font()).boundingRect(QRect(0, 0, b->width() - 6, 1000),
                                                                 Qt::TextWordWrap | Qt::AlignHCenter, b->text());
        EXPECT_LE(texto.height() + b->iconSize().height() + 9, b->height()) << b->text().toStdString();
    }
    // Under the skin a command that is not available looks it: its caption is
    // drawn light, an available one's dark.
    auto tintaMasOscura = [](QToolButton *b) {
        const QImage img = b->grab().toImage();
        int minima = 255;
        for (int y = b->iconSize().height() + 6; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                minima = std::min(minima, QColor(img.pixel(x, y)).lightness());
        return minima;
    };
    EXPECT_LT(tintaMasOscura(w.CmdSalir), 90);
    EXPECT_GT(tintaMasOscura(w.CmdAnular), 120);
    for (QWidget *o : {static_cast<QWidget *>(w.optArticulos), static_cast<QWidget *>(w.optUsuarios)})
        EXPECT_GE(o->width(), o->sizeHint().width()) << o->objectName().toStdString();
    // The captions on the orange strip read on the skin, also when the
    // options are not available: the ink stands out from the strip.
    auto contraste = [](QWidget *o) {
        const QImage img = o->grab().toImage();
        const auto luz = [](QColor c) {
            const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
        };
        const double fondo = luz(QColor(img.pixel(img.width() - 2, 1)));
        double mayor = 1;
        // The caption's part: right of the indicator.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 24; x < img.width(); ++x) {
                const double l = luz(QColor(img.pixel(x, y)));
                mayor = std::max(mayor, (std::max(l, fondo) + 0.05) / (std::min(l, fondo) + 0.05));
            }
        return mayor;
    };
    for (QWidget *o : {static_cast<QWidget *>(w.optArticulos), static_cast<QWidget *>(w.optUsuarios)}) {
        EXPECT_GE(contraste(o), 4.5) << o->objectName().toStdString();
        o->setEnabled(false);
        EXPECT_GE(contraste(o), 3.0) << o->objectName().toStdString() << " disabled";
        o->setEnabled(true);
    }
    EXPECT_GE(w.Label1_1->height(), w.Label1_1->sizeHint().height());

    const QImage pedidos = testsupport::GuardaCaptura(&w, "FrmQuelvo.png");
    EXPECT_FALSE(pedidos.isNull());

    w.optArticulos->setChecked(true);
    w.optArticulos_Click();
    w.LvwCab->Item(1)->SetChecked(true);
    w.LvwCab_ItemCheck(w.LvwCab->Item(1));
    EXPECT_FALSE(testsupport::GuardaCaptura(&w, "FrmQuelvo_articulos.png").isNull());
    w.SSTab1->SetTab(1);
    EXPECT_FALSE(testsupport::GuardaCaptura(&w, "FrmQuelvo_confirmadas.png").isNull());
    w.SSTab1->SetTab(3);
    EXPECT_FALSE(testsupport::GuardaCaptura(&w, "FrmQuelvo_config.png").isNull());
    EXPECT_TRUE(ops->boxes.empty());
}

} // namespace
