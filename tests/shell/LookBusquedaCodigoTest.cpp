// The code-search control: when it opens over a code field, where it sits,
// what it lists while the operator types and the code it hands back.
#include "ConfigDb.h"

#include "vb/VbControls.h"
#include "shell/BusquedaCodigo.h"
#include "shell/ModGlobal_Look.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

namespace {

class BusquedaTest : public testshell::ConfigDb {
protected:
    QString Filas() const override
    {
        return "CREATE TABLE TA_RUBROS_PRUEBA (IdRubro varchar(4) COLLATE SUITE, Descripcion varchar(40) COLLATE SUITE);"
               "INSERT INTO TA_RUBROS_PRUEBA VALUES ('   1','Tornillos'),('   2','Tuercas'),('  10','Arandelas'),"
               "('  11','Tornillería fina'),('TO1','Otro');"
               "CREATE TABLE IF NOT EXISTS REC (Codigo varchar(4) COLLATE SUITE, Descripcion varchar(40) COLLATE SUITE);"
               "CREATE TABLE IF NOT EXISTS ZONA (Codigo varchar(4) COLLATE SUITE, Descripcion varchar(40) COLLATE SUITE);"
               "CREATE TABLE IF NOT EXISTS FECHA (Codigo varchar(10) COLLATE SUITE);"
               "CREATE TABLE SINCODIGO (Nombre varchar(10) COLLATE SUITE);"
               "CREATE TABLE V_TA_SECTORPRUEBAES (id integer, IdFamilia varchar(4) COLLATE SUITE, IdSectorPrueba varchar(4) COLLATE SUITE,"
               " Nombre varchar(30) COLLATE SUITE);"
               "INSERT INTO V_TA_SECTORPRUEBAES VALUES (1, 'F1', 'R01', 'Ferretería'), (2, 'F1', 'R02', 'Eléctricos');";
    }

    void SetUp() override
    {
        ConfigDb::SetUp();
        form = std::make_unique<QDialog>();
        form->setObjectName("FrmMvStock");
        form->resize(800, 600);
        marco = vb::Declare(new QGroupBox(form.get()), "Frame1");
        marco->setGeometry(100, 50, 400, 300);
        campo = vb::Declare(new QLineEdit(marco), "txtFields", "", "IdRubro", 3, "TA_RUBROS_PRUEBA");
        campo->setGeometry(20, 30, 80, 21);
        busqueda = new BusquedaCodigo(form.get());
        form->show();
        form->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        form.reset();
        ConfigDb::TearDown();
    }

    QStringList Codigos() const
    {
        QStringList out;
        for (int i = 0; i < busqueda->CantidadFilas(); ++i)
            out << busqueda->CodigoFila(i);
        return out;
    }
    void Teclea(QWidget *w, Qt::Key key, const QString &text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &e);
    }

    std::unique_ptr<QDialog> form;
    QGroupBox *marco = nullptr;
    QLineEdit *campo = nullptr;
    BusquedaCodigo *busqueda = nullptr;
};

} // namespace

TEST_F(BusquedaTest, OpensOverTheFieldListsMatchesWhileTypingAndHandsBackTheChoice)
{
    campo->setText("to");
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, 'O', "0");

    ASSERT_TRUE(busqueda->Visible());
    const int tpp = vb::TwipsPerPixelX();
    EXPECT_NEAR(vb::Left(busqueda), vb::Left(marco) + vb::Left(campo), tpp);
    EXPECT_NEAR(vb::Top(busqueda), vb::Top(marco) + vb::Top(campo) - 20, tpp);
    EXPECT_NEAR(busqueda->Width(), 3900, tpp);
    EXPECT_NEAR(busqueda->Height(), 10 * vb::Height(campo), tpp);
    EXPECT_EQ(busqueda->Tabla, "TA_RUBROS_PRUEBA");
    EXPECT_EQ(busqueda->Buscar, "to");
    EXPECT_EQ(campo->text(), "to");  // the field keeps what was typed
    // Codes that begin with the text, descriptions that hold it.
    EXPECT_EQ(Codigos(), (QStringList{"1", "11", "TO1"}));
    EXPECT_EQ(busqueda->DescripcionFila(1), "Tornillería fina");
    EXPECT_EQ(vb::Tag(campo), "TA_RUBROS_PRUEBA");

    // The operator goes on typing in the control.
    QLineEdit *texto = busqueda->findChild<QLineEdit *>("BusquedaCodigoTexto");
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), texto);
    Teclea(texto, Qt::Key_R, "r");
    EXPECT_EQ(busqueda->TextoActual(), "tor");
    EXPECT_EQ(Codigos(), (QStringList{"1", "11"}));

    QStringList elegidos;
    int perdido = 0;
    // The window closes after this body; the counters must not be reached
    // then (closing it moves the focus out of the control).
    QObject contexto;
    QObject::connect(busqueda, &BusquedaCodigo::CodigoSeleccionado, &contexto, [&](const QString &c) { elegidos << c; });
    Teclea(texto, Qt::Key_Down);
    Teclea(texto, Qt::Key_Return);
    EXPECT_EQ(elegidos, QStringList{"11"});
    EXPECT_EQ(busqueda->CodigoElegido, "11");

    // Esc tells the window the control is done with.
    QObject::connect(busqueda, &BusquedaCodigo::FocoPerdido, &contexto, [&] { ++perdido; });
    Teclea(texto, Qt::Key_Escape);
    EXPECT_EQ(perdido, 1);
}

TEST_F(BusquedaTest, ExcludedTagsKeysAndAnOpenControlDoNothing)
{
    const struct {
        const char *tag;
        int key;
        bool abre;
    } casos[] = {
        {"zona ", 'A', false},            // compared without blanks
        {"REC", 'A', false},              // compared as it stands
        {" REC", 'A', true},              // a leading blank is not excluded
        {"TA_RUBROS_PRUEBA", 13, false},  // Enter
        {"TA_RUBROS_PRUEBA", 37, false},  // an arrow
        {"TA_RUBROS_PRUEBA", 190, false}, // punctuation
        {"TA_RUBROS_PRUEBA", 46, true},   // delete counts as typing
        {"TA_RUBROS_PRUEBA", 8, true},    // backspace too
        {"TA_RUBROS_PRUEBA", 96, true},   // the numeric keypad
        {"SINCODIGO", 'A', false},        // a table with no code column cannot be searched
        {"NO_EXISTE", 'A', false},
    };
    for (const auto &c : casos) {
        busqueda->SetVisible(false);
        busqueda->Tabla.clear();
        vb::SetTag(campo, c.tag);
        Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, c.key, "0");
        EXPECT_EQ(busqueda->Visible(), c.abre) << c.tag << " " << c.key;
        EXPECT_EQ(vb::Tag(campo), c.tag);
    }

    // Already open: further keys change nothing.
    busqueda->SetVisible(false);
    busqueda->Tabla.clear();
    vb::SetTag(campo, "TA_RUBROS_PRUEBA");
    campo->setText("1");
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, '1', "0");
    campo->setText("12");
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, '2', "0");
    EXPECT_EQ(busqueda->Buscar, "1");
}

TEST_F(BusquedaTest, TheCodeColumnIsTheTablesOwnId)
{
    vb::SetTag(campo, "V_TA_SECTORPRUEBAES");
    campo->setText("r0");
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, '0', "0");
    ASSERT_TRUE(busqueda->Visible());
    EXPECT_EQ(Codigos(), (QStringList{"R01", "R02"}));
    EXPECT_EQ(busqueda->DescripcionFila(0), "Ferretería");
}

// The code typed exactly is the row Enter takes, though codes of other rows
// whose description holds the text come first in the order, and though a
// full list leaves it out.
TEST_F(BusquedaTest, TheCodeTypedExactlyIsTheRowEnterTakes)
{
    QString filas = "CREATE TABLE TA_ARTPRUEBA (Codigo varchar(25) COLLATE SUITE, Descripcion varchar(40) COLLATE SUITE);"
                    "INSERT INTO TA_ARTPRUEBA VALUES ('A1', 'TORNILLO'), ('TORN', 'TORNILLO'), ('LOTE', 'PINTURA'),"
                    " ('PINT', 'PINTURA EN CAJAS'), ('PINTA', 'PINCEL'), ('      5', 'CAJA DE 7'), ('      7', 'SIETE')";
    // More screws than the list shows, all of them ordered before ZTORN.
    for (int i = 0; i < BusquedaCodigo::MaximoFilas; ++i)
        filas += QString(", ('B%1', 'TORNILLO ZTORN %1')").arg(i, 2, 10, QLatin1Char('0'));
    filas += ", ('ZTORN', 'TORNILLO Z')";
    Ejecuta(filas);
    vb::SetTag(campo, "TA_ARTPRUEBA");
    QLineEdit *texto = busqueda->findChild<QLineEdit *>("BusquedaCodigoTexto");
    ASSERT_NE(texto, nullptr);
    const struct {
        const char *primera, *resto;  // the letter that opens it, the rest typed in it
        const char *elegido;
    } casos[] = {
        {"P", "INT", "PINT"},   // LOTE's description holds it and comes first
        {"T", "ORN", "TORN"},   // so does A1's
        {"p", "int", "PINT"},   // typed in small letters
        {"P", "IN", "LOTE"},    // no code is "PIN": the first row
        {"7", "", "7"},         // a digit code, stored right-aligned, after 5's description
        {"Z", "TORN", "ZTORN"}, // past the rows a full list shows
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.primera + std::string(c.resto));
        busqueda->SetVisible(false);
        busqueda->Tabla.clear();
        campo->setText(c.primera);
        Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, QChar(c.primera[0]).toUpper().unicode(), "0");
        ASSERT_TRUE(busqueda->Visible());
        for (QChar ch : QString(c.resto))
            Teclea(texto, Qt::Key(QChar(ch).toUpper().unicode()), ch);
        QStringList elegidos;
        QObject contexto;
        QObject::connect(busqueda, &BusquedaCodigo::CodigoSeleccionado, &contexto,
                         [&](const QString &e) { elegidos << e; });
        Teclea(texto, Qt::Key_Return);
        EXPECT_EQ(elegidos, QStringList{c.elegido}) << Codigos().join(',').toStdString();
    }
}

TEST_F(BusquedaTest, TagRulesWidthsAndPlacementModes)
{
    // "Vt_TA_Cpte" is searched as "V_TA_Cpte"; the field keeps its own tag.
    vb::SetTag(campo, "Vt_TA_Cpte");
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, 'A', "0");
    EXPECT_TRUE(busqueda->Visible());
    EXPECT_EQ(busqueda->Tabla, "V_TA_Cpte");
    EXPECT_EQ(vb::Tag(campo), "Vt_TA_Cpte");

    // "FIS_" tables lose the prefix, but only when the control has no table yet.
    busqueda->SetVisible(false);
    busqueda->Tabla.clear();
    vb::SetTag(campo, "FIS_TA_RUBROS_PRUEBA");
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, 'A', "0");
    EXPECT_EQ(busqueda->Tabla, "TA_RUBROS_PRUEBA");
    busqueda->SetVisible(false);
    busqueda->Tabla = "OTRA";
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, 'A', "0");
    EXPECT_EQ(busqueda->Tabla, "OTRA");

    const int tpp = vb::TwipsPerPixelX();
    // A date field gets a narrow control; a wide field a control as wide.
    busqueda->SetVisible(false);
    busqueda->Tabla.clear();
    vb::SetTag(campo, "FECHA");
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, 'A', "0");
    EXPECT_NEAR(busqueda->Width(), 2295, tpp);

    busqueda->SetVisible(false);
    vb::SetTag(campo, "TA_RUBROS_PRUEBA");
    vb::SetWidth(campo, 5000);
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, campo, 'A', "1");
    EXPECT_NEAR(busqueda->Width(), 5000, tpp);
    // Mode "1": the field's own place, 20 twips higher.
    EXPECT_NEAR(vb::Left(busqueda), vb::Left(campo), tpp);
    EXPECT_NEAR(vb::Top(busqueda), vb::Top(campo) - 20, tpp);

    // A field placed directly on the window, mode "0".
    auto *directo = vb::Declare(new QLineEdit(form.get()), "Text9", "", "", -1, "TA_RUBROS_PRUEBA");
    directo->setGeometry(200, 400, 80, 21);
    busqueda->SetVisible(false);
    Rt_BusquedaCodigo::ConfiguraBusquedaCodigo(busqueda, directo, 'A', "0");
    EXPECT_NEAR(vb::Left(busqueda), vb::Left(directo), tpp);
    EXPECT_NEAR(vb::Top(busqueda), vb::Top(directo) - 20, tpp);
}
