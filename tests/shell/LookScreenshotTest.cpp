// Renders a sample storeroom window with the shipped skins to PNG files in
// "screenshots" beside the test program, so the look can be checked by eye,
// and checks that the skin really changes what is drawn.
#include "ConfigDb.h"
#include "support/Screenshot.h"

#include "briscanet2/BriscaNet2_ArchivoIni.h"
#include "briscanet2/BriscaNet2_Sistema.h"
#include "vb/VbControls.h"
#include "shell/BusquedaCodigo.h"
#include "shell/ModGlobal_Look.h"
#include "shell/ModGlobal_Run.h"
#include "shell/frmAcceso.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace {

// A stock movement window as the storeroom program shows it.
struct Muestra {
    std::unique_ptr<QMainWindow> w = std::make_unique<QMainWindow>();
    QLineEdit *deposito = nullptr;
    BusquedaCodigo *busqueda = nullptr;
    vb::SSTab *tab = nullptr;

    // Builds the window from the top down: menu, toolbar, heading frame, tabs and buttons. The
    // widgets hang from the main window, so the unique_ptr frees them all, and the three plain
    // pointers are just handles for the fixture.
    Muestra()
    {
        QMainWindow *f = w.get();
        f->setObjectName("FrmMvStock");
        f->setWindowTitle("Movimientos de Stock");
        for (const char *m : {"&Archivo", "&Edición", "&Consultas", "&Herramientas", "A&yuda"})
            f->menuBar()->addMenu(QString::fromUtf8(m));

        auto *bar = new QToolBar(f);
        bar->setObjectName("Toolvex1");
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setMovable(false);
        // Pairs each caption with a standard icon of the current style, so the sample needs no
        // image files of its own.
        const struct {
            const char *text;
            QStyle::StandardPixmap icon;
        } acciones[] = {{"Nuevo", QStyle::SP_FileIcon},          {"Grabar", QStyle::SP_DialogSaveButton},
                        {"Consultar", QStyle::SP_FileDialogContentsView}, {"Imprimir", QStyle::SP_FileDialogDetailedView},
                        {"Anular", QStyle::SP_DialogDiscardButton}, {"Salir", QStyle::SP_DialogCloseButton}};
        for (const auto &a : acciones)
            bar->addAction(f->style()->standardIcon(a.icon), QString::fromUtf8(a.text));
        f->addToolBar(bar);

        auto *body = new QWidget(f);
        body->setObjectName("FormBody");
        auto *v = new QVBoxLayout(body);
        v->setContentsMargins(8, 8, 8, 4);

        auto *cab = vb::Declare(new QGroupBox(QString::fromUtf8("Comprobante"), body), "Frame1");
        auto *g = new QGridLayout(cab);
        g->setHorizontalSpacing(10);
        // Puts a label at the given column and its text box in the next one, which is why callers
        // step the column by two: 0, 2 and 4 fill a grid six columns wide. The boxes share the
        // name txtFields and differ by index. It returns the box so that one can be kept.
        auto campo = [&](int fila, int col, const char *etiqueta, const char *field, int index, const char *texto,
                         const char *tag = "") {
            g->addWidget(vb::Declare(new QLabel(QString::fromUtf8(etiqueta), cab), QString("Label%1").arg(index)), fila,
                         col);
            auto *t = vb::Declare(new QLineEdit(QString::fromUtf8(texto), cab), "txtFields", "", field, index, tag);
            g->addWidget(t, fila, col + 1);
            return t;
        };
        campo(0, 0, "Sucursal", "SUCURSAL", 0, "0001");
        campo(0, 2, "Número", "NUMERO", 1, "00004512");
        campo(0, 4, "Letra", "LETRA", 2, "X");
        campo(1, 0, "Fecha", "FECHA", 3, "13/12/2026", "FECHA");
        // Kept in a member because the search capture types into it. The code is right-aligned in
        // four characters, as the rows of V_TA_DEPOSITO store it, and the tag carries that table's
        // name.
        deposito = campo(1, 2, "Depósito", "IdDeposito", 4, "   1", "V_TA_DEPOSITO");
        campo(1, 4, "Motivo", "IdMotivoStock", 5, "TR", "V_TA_MOTIVOSTOCK");
        g->addWidget(vb::Declare(new QLabel(QString::fromUtf8("Destino"), cab), "Label9"), 2, 0);
        auto *cbo = vb::Declare(new QComboBox(cab), "CboDeposito", "", "IdDepositoDestino");
        cbo->addItems({QString::fromUtf8("   2 - Depósito Norte"), QString::fromUtf8("   3 - Depósito Sur")});
        // Spans columns 1 to 3, which leaves 4 and 5 for the check box on the same row.
        g->addWidget(cbo, 2, 1, 1, 3);
        auto *chk = vb::Declare(new QCheckBox(QString::fromUtf8("Imprimir al grabar"), cab), "ChkImprime");
        chk->setChecked(true);
        g->addWidget(chk, 2, 4, 1, 2);
        auto *opciones = new QHBoxLayout;
        auto *o1 = vb::Declare(new QRadioButton(QString::fromUtf8("Salida"), cab), "OptTipo", "", "", 0);
        auto *o2 = vb::Declare(new QRadioButton(QString::fromUtf8("Transferencia"), cab), "OptTipo", "", "", 1);
        // Both buttons have the frame as parent and so form one exclusive group; choosing this one
        // leaves the other off.
        o2->setChecked(true);
        opciones->addWidget(o1);
        opciones->addWidget(o2);
        opciones->addStretch();
        g->addLayout(opciones, 3, 1, 1, 5);
        v->addWidget(cab);

        auto *tab = vb::Declare(new vb::SSTab(body), "SSTab1");
        auto *pagina = tab->AddTab(QString::fromUtf8("Artículos"));
        auto *lp = new QVBoxLayout(pagina);
        auto *lista = vb::Declare(new vb::ListView(pagina), "ListView1");
        lista->SetCheckboxes(true);
        lista->SetGridLines(true);
        lista->AddColumn(QString::fromUtf8("Código"), 1500);
        lista->AddColumn(QString::fromUtf8("Descripción"), 4200);
        // Column widths are in twips, and the last argument, 1, is VB's right alignment, used here
        // for the columns of figures.
        lista->AddColumn(QString::fromUtf8("Cantidad"), 1300, 1);
        lista->AddColumn(QString::fromUtf8("Precio"), 1400, 1);
        lista->AddColumn(QString::fromUtf8("Stock"), 1200, 1);
        const char *filas[][5] = {{"A0001", "Tornillo hexagonal 1/2\" x 2\"", "120", "15,40", "1.340"},
                                  {"A0002", "Tuerca autofrenante 1/2\"", "120", "6,85", "2.015"},
                                  {"A0107", "Arandela plana zincada 12 mm", "240", "1,10", "8.900"},
                                  {"B0450", "Rodamiento 6204 ZZ", "4", "4.250,00", "36"},
                                  {"C1200", "Correa en V A-42", "2", "7.980,00", "11"},
                                  {"D0031", "Guante de descarne reforzado", "10", "1.150,00", "64"},
                                  {"E7710", "Cinta aisladora 20 m negra", "6", "890,50", "120"}};
        int i = 0;
        for (auto &r : filas) {
            vb::ListItem *it = lista->Add(-1, "", r[0]);
            // Column 0 is the item's own text, already given to Add, so the subitems start at 1
            // and end at 4.
            for (int c = 1; c < 5; ++c)
                it->SetSubItems(c, QString::fromUtf8(r[c]));
            // Leaves each third row unchecked, so both states are drawn: rows 0, 1, 3, 4 and 6 are
            // checked, 2 and 5 are not.
            it->SetChecked(i % 3 != 2);
            ++i;
        }
        lista->Item(2)->SetSelected(true);
        lp->addWidget(lista);
        auto *detalle = tab->AddTab(QString::fromUtf8("Detalle"));
        auto *ld = new QVBoxLayout(detalle);
        auto *grid = vb::Declare(new vb::MSFlexGrid(detalle), "MSFlexGrid1");
        grid->SetCols(6);
        // Starts with the heading row alone; the AddItem calls further down put the data below it,
        // in rows 1 to 4.
        grid->SetRows(1);
        const char *titulos[] = {"", "Artículo", "Descripción", "Cantidad", "Unidad", "Partida"};
        const int anchos[] = {300, 1300, 3600, 1200, 900, 1500};
        // The limit must agree with SetCols and with the length of both arrays. A seventh column
        // needs a title and a width as well.
        for (int c = 0; c < 6; ++c) {
            grid->SetTextMatrix(0, c, QString::fromUtf8(titulos[c]));
            grid->SetColWidth(c, anchos[c]);
        }
        // 7 is VB's alignment to the right and centred in height; column 3 holds the quantities.
        grid->SetColAlignment(3, 7);
        // Tabs part the cells, so six columns take five tabs. A row with no lot still ends in its
        // tab, and the last row has a number and five empty cells.
        grid->AddItem(QString::fromUtf8("1\tA0001\tTornillo hexagonal 1/2\" x 2\"\t120,00\tUN\tL-2026-118"));
        grid->AddItem(QString::fromUtf8("2\tA0002\tTuerca autofrenante 1/2\"\t120,00\tUN\t"));
        grid->AddItem(QString::fromUtf8("3\tB0450\tRodamiento 6204 ZZ\t4,00\tUN\tL-2026-090"));
        grid->AddItem(QString::fromUtf8("4\t\t\t\t\t"));
        // Makes the quantity of the second article the current cell, so the capture shows how the
        // skin draws it.
        grid->SetRowCol(2, 3);
        ld->addWidget(grid);
        // The local variable hides the member of the same name, hence the explicit this. The
        // fixture needs the member to choose a page.
        this->tab = tab;
        tab->AddTab(QString::fromUtf8("Observaciones"));
        v->addWidget(tab, 1);

        auto *botones = new QHBoxLayout;
        botones->addStretch();
        auto *ok = vb::Declare(new QPushButton(QString::fromUtf8("&Aceptar"), body), "CmdAceptar");
        ok->setDefault(true);
        ok->setMinimumSize(96, 26);
        botones->addWidget(ok);
        auto *cancelar = vb::Declare(new QPushButton(QString::fromUtf8("&Cancelar"), body), "CmdCancelar");
        cancelar->setMinimumSize(96, 26);
        botones->addWidget(cancelar);
        v->addLayout(botones);
        f->setCentralWidget(body);

        // Created after the other children of the body and put in no layout. Qt stacks later
        // children above earlier ones, so the search can lie over the fields instead of taking
        // room among them.
        busqueda = new BusquedaCodigo(body);
        f->resize(900, 620);
    }
};

class ScreenshotTest : public testshell::ConfigDb {
protected:
    // SQL that gives the sample its storerooms. Deleting first makes the five rows the whole
    // content even if the table was already there. Without their padding, the codes 1, 12 and 13
    // begin with the digit the search capture types.
    QString Filas() const override
    {
        return "CREATE TABLE IF NOT EXISTS V_TA_DEPOSITO (IdDeposito varchar(4) COLLATE SUITE, "
               "Descripcion varchar(40) COLLATE SUITE);"
               "DELETE FROM V_TA_DEPOSITO;"
               "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1','Depósito Central'),"
               "('   2','Depósito Norte'),('   3','Depósito Sur'),('  12','Depósito Obrador'),"
               "('  13','Depósito Planta 2');";
    }
    // The base class goes first, and the sheets are then copied into the home folder. The globals
    // are set before a window is built, because the toolbar style and the status bar are taken
    // from them.
    void SetUp() override
    {
        ConfigDb::SetUp();
        testsupport::InstalaEstilos(home());
        ModGlobal::gUsuarioSistema = "OPERADOR1";
        ModGlobal::gCaja = "1";
        ModGlobal::gFlatToolbars = 1;
    }
    // Writes the skin number under the key of the current user and database: user "x" and database
    // "panol" give the section X_PANOLStyles. It returns void because ASSERT_TRUE can't be used in
    // a function with a result, and a failure leaves just this helper.
    void Skin(int numero)
    {
        const QString seccion =
            BriscaNet2::ClsSistema().UsuarioSistema().toUpper() + "_" + gBaseDatos().gDBName.toUpper() + "Styles";
        ASSERT_TRUE(BriscaNet2::ClsArchivoIni().GrabaValor("teluvar.ini", seccion, "Styles", QString::number(numero)));
    }
    // Builds a fresh window for each picture, so nothing carries over but the INI file and the
    // globals. The method has the same name as the struct, which is why the struct is written with
    // a leading ::.
    QImage Muestra(const QString &archivo, bool conBusqueda, int pestana = 0)
    {
        ::Muestra m;
        m.tab->SetTab(pestana);
        // Skin, common look and status bar are all applied before show(), so the first paint
        // already has them.
        ModGlobal::AplicaSkin(m.w.get());
        ModGlobal::ConfiguraFormulario(m.w.get());
        ModGlobal::ConfiguraBarraEstado(ModGlobal::CreaBarraEstado(m.w.get()), "Listo");
        m.w->show();
        // Lets Qt lay out and paint the window. The search is opened on a field that already has
        // its final position, and the capture sees a finished window.
        QApplication::processEvents();
        if (conBusqueda) {
            m.deposito->setText("1");
            Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(m.busqueda, m.deposito, '1', "0");
            QApplication::processEvents();
        }
        const QImage img = testsupport::GuardaCaptura(m.w.get(), archivo);
        // EXPECT and not ASSERT, since this function returns a value. A null image is passed on,
        // and the caller checks the ones it goes on to measure.
        EXPECT_FALSE(img.isNull()) << archivo.toStdString();
        return img;
    }
};

} // namespace

TEST_F(ScreenshotTest, SampleWindowWithTheShippedSkins)
{
    // No skin has been written yet, so the default number 4 applies. The default pictures must be
    // taken before Skin(7), which changes the INI file for the windows that follow.
    const QImage normal = Muestra("FrmMvStock_iTunes.png", false);
    Muestra("FrmMvStock_iTunes_busqueda.png", true);
    Muestra("FrmMvStock_iTunes_grilla.png", false, 1);
    Skin(7);
    const QImage office = Muestra("FrmMvStock_Office2007.png", false);

    ASSERT_FALSE(normal.isNull());
    // QImage also counts images of different size as unequal, so equal sizes are needed for the
    // next check to speak of the drawing itself.
    EXPECT_EQ(normal.size(), office.size());
    EXPECT_NE(normal, office);  // the sheet, not the platform style, draws the window
    // The window background is the skin's light chrome, not black or the bare palette.
    const QColor fondo = normal.pixelColor(normal.width() - 4, normal.height() / 2);
    // Lightness runs from 0 to 255. The point lies 4 pixels from the right edge, inside the body's
    // 8-pixel margin, so no control covers it.
    EXPECT_GT(fondo.lightness(), 200);
    // The Office look has blue chrome where the default one is silver.
    const QColor barra = office.pixelColor(office.width() - 20, 40);
    const QColor barraNormal = normal.pixelColor(normal.width() - 20, 40);
    // Blue minus red measures the tint: a pure grey gives 0, while a colour such as 190, 210, 235
    // gives 45. The limits of 30 and 15 leave a gap between the two skins.
    EXPECT_GT(barra.blue() - barra.red(), 30) << barra.name().toStdString();
    EXPECT_LT(barraNormal.blue() - barraNormal.red(), 15) << barraNormal.name().toStdString();
}

TEST_F(ScreenshotTest, LoginDialogWithTheDefaultSkin)
{
    frmAcceso dlg;
    ModGlobal::AplicaSkin(&dlg);
    dlg.TxtDbName->setText("PANOL");
    dlg.TxtServidor->setText("EMBEBIDO");
    // show() returns at once, where exec() would wait for somebody to close the dialog.
    dlg.show();
    const QImage img = testsupport::GuardaCaptura(&dlg, "frmAcceso_iTunes.png");
    ASSERT_FALSE(img.isNull());
    // The skin's text must have reached the dialog itself; with no sheet found, its style sheet
    // would have no such rule.
    EXPECT_TRUE(dlg.styleSheet().contains("QPushButton"));
}
