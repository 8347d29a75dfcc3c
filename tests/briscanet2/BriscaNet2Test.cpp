/*
 * Checks the service classes of BriscaNet2 by calling them and comparing their results with
 * literal values, files on disk and recorded dialog boxes. Conversions that depend only on their
 * arguments run as plain tests on a local ClsFunciones. Tests that need the home folder, a
 * scripted operator or the shared instances use the Services fixture. There an answer for a box is
 * queued on ops before the call that shows it, and the box is read back from ops->boxes
 * afterwards. INI tests compare whole files byte by byte, so a change outside the written value
 * also fails.
 */
#include "support/QtPrinters.h"
#include "support/TestGlobals.h"
#include "briscanet2/BriscaNet2.h"
#include "vb/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QCheckBox>
#include "vb/VbControls.h"
#include "ado/ado.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

#include <gtest/gtest.h>

namespace {

using BriscaNet2::ClsFunciones;

// Base for the tests that work with files under home() or with the scripted operator in ops; each
// test gets its own fixture object.
class Services : public testsupport::PanolTest {
protected:
    ClsFunciones f;
};

// Two rules meet here. Text made only of digits is trimmed and right-aligned to the width, so " 12
// " at width 4 gives "  12"; other text keeps its length except that each apostrophe is doubled. A
// value already in quotes passes unchanged only when it holds a code such as '0001'. "-1" does not
// count as digits and gets no padding.
TEST(FormatoSQL, DigitsArePaddedQuotesDoubledLiteralsKept)
{
    const ClsFunciones f;
    struct { const char *text; int width; const char *out; } cases[] = {
        {"1", 4, "   1"},
        {" 12 ", 4, "  12"},
        {"0001", 4, "0001"},
        {"123456", 4, "123456"},      // never cut
        {"12", 0, "12"},
        {"ELDELGRID", 4, "ELDELGRID"},  // not digits: unchanged, not cut
        {"A1", 4, "A1"},
        {"O'Brien", 25, "O''Brien"},
        {"x'; DROP TABLE t; --", 25, "x''; DROP TABLE t; --"},
        {"'0001'", 4, "'0001'"},        // a code already quoted passes
        {"' 12'", 4, "' 12'"},
        {"'O''Brien'", 25, "''O''''Brien''"},    // any other quoted text is doubled,
        {"' OR 1=1 --'", 25, "'' OR 1=1 --''"},  // so it cannot end the caller's literal
        {"''' OR 1=1 --'", 25, "'''''' OR 1=1 --''"},
        {"''", 4, "''''"},
        {"'abc", 4, "''abc"},           // an unfinished one does not
        {"'a'b'", 4, "''a''b''"},
        {"NULL", 4, "NULL"},
        {"null", 4, "null"},
        {"", 4, ""},
        {"    ", 4, "    "},
        {"-1", 4, "-1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.FormatoSQL(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.out)) << c.text;
}

// Numbers in text follow the Spanish form: a comma for decimals and a dot for thousands. Blank or
// null input converts to zero, while text that is no number throws vb::Error.
TEST(Funciones, TextAndNumberServices)
{
    const ClsFunciones f;
    EXPECT_EQ(f.ValorCampo(QVariant()), "");
    // A null that carries a type must read as empty text too, not as the "0" a default double
    // would give.
    EXPECT_EQ(f.ValorCampo(QVariant(QMetaType::fromType<double>())), "");
    EXPECT_EQ(f.ValorCampo(QVariant(2.5)), "2,5");
    EXPECT_EQ(f.ValorCampo(QVariant(QStringLiteral(" x "))), " x ");
    EXPECT_EQ(f.AlineaIzquierda("ab", 4), "ab  ");
    EXPECT_EQ(f.AlineaIzquierda("abcdef", 4), "abcd");
    EXPECT_EQ(f.AlineaDerecha("7", 4), "   7");
    // Right alignment also cuts from the end: the first four characters stay, not the last four.
    EXPECT_EQ(f.AlineaDerecha("abcdef", 4), "abcd");
    // raw() counts ten-thousandths. 1.234,56785 is 12345678.5 of them, midway between two values,
    // and the even one, 12345678, is taken.
    EXPECT_EQ(f.TextoAMoneda(QStringLiteral("1.234,56785")).raw(), 12345678);  // half to even
    EXPECT_EQ(f.TextoAMoneda(QStringLiteral("  ")).raw(), 0);
    EXPECT_EQ(f.TextoAMoneda(QVariant()).raw(), 0);
    EXPECT_THROW(f.TextoAMoneda(QStringLiteral("abc")), vb::Error);
    EXPECT_DOUBLE_EQ(f.TextoADoble(QStringLiteral("-2,5")), -2.5);
    EXPECT_DOUBLE_EQ(f.TextoADoble(QStringLiteral("")), 0.0);
    // Rounding half up would give 3 here.
    EXPECT_EQ(f.TextoAEntero(QStringLiteral("2,5")), 2);
    EXPECT_TRUE(f.EsNumerico("1.234,5"));
    EXPECT_FALSE(f.EsNumerico("1:30"));
    EXPECT_EQ(f.QuitaCaracteres(QString::fromUtf8("a'b\"c,d'"), "'", "\"", ","), "abcd");
    // The null character is built through QChar because a C string literal would end at it.
    EXPECT_EQ(f.QuitaCaracteres(QString("a") + QChar(0) + "b" + QChar(255), QString(QChar(0)), QString(QChar(255))), "ab");
    EXPECT_EQ(f.AgregaBarra("/tmp/x"), "/tmp/x/");
    EXPECT_EQ(f.AgregaBarra("/tmp/x/"), "/tmp/x/");
    // An empty path stays empty; adding the slash would turn it into the root folder.
    EXPECT_EQ(f.AgregaBarra(""), "");
    QString carpeta, nombre, ext, archivo;
    f.DescomponeRuta("C:\\Datos\\Fotos\\art.1.JPG", carpeta, nombre, ext, archivo);
    EXPECT_EQ(carpeta, "C:/Datos/Fotos/");
    EXPECT_EQ(nombre, "art.1");
    EXPECT_EQ(ext, "JPG");
    EXPECT_EQ(archivo, "art.1.JPG");
    // The same output variables are passed again, still holding the first path's parts, so the
    // empty results show that they are cleared when a part is absent.
    f.DescomponeRuta("leame", carpeta, nombre, ext, archivo);
    EXPECT_EQ(carpeta, "");
    EXPECT_EQ(ext, "");
    EXPECT_EQ(f.CuentaPalabras("  uno  dos tres "), 3);
    EXPECT_EQ(f.CuentaPalabras("   "), 0);
    // Numbers match by value across types, here an int 3 and a double 3.0, while text must match
    // in case as well.
    EXPECT_TRUE(f.EstaEnLista(QVariant(3), {QVariant(QStringLiteral("x")), QVariant(3.0)}));
    EXPECT_FALSE(f.EstaEnLista(QVariant(QStringLiteral("a")), {QVariant(QStringLiteral("A"))}));
    EXPECT_TRUE(f.EstaEnLista(QStringLiteral("FC"), QStringList{"FC", "NC"}));
    // The text ends at the first null character, and the blanks before it are then trimmed, as
    // suits a fixed-size buffer with leftovers behind its end.
    EXPECT_EQ(f.TextoFijo(QString("ABC  ") + QChar(0) + "basura"), "ABC");
    // Control characters are removed without leaving a blank, and the ordinary spaces at both ends
    // stay; TransformaDescripcion below trims the ends and reduces inner runs to one space.
    EXPECT_EQ(f.LimpiaTexto(QString(" a\tb\r\n ") + QChar(0)), " ab ");
    EXPECT_EQ(f.TransformaDescripcion("  Tornillo\t  6mm  "), "Tornillo 6mm");
}

// A field's number read straight from a whole value must be what its text
// reads: every kind of value a record set hands over, against the plain path.
TEST(Funciones, CampoADobleReadsAsTheFieldsText)
{
    const ClsFunciones f;
    // The fixed seed draws the same values on each run with the same library, so a failure can be
    // repeated.
    std::mt19937_64 azar(20261215);
    std::uniform_int_distribution<int> clase(0, 11);
    std::uniform_int_distribution<qint64> entero(-2'000'000'000'000'000LL, 2'000'000'000'000'000LL);
    std::uniform_real_distribution<double> real(-1e6, 1e6);
    auto valor = [&]() -> QVariant {
        const qint64 n = entero(azar);
        switch (clase(azar)) {
        case 0: return QVariant();
        case 1: return QVariant(QMetaType::fromType<double>());
        case 2: return QVariant(double(n % 100000));
        case 3: return QVariant(double(n) / 1000.0);  // whole and not, up to 2e15
        case 4: return QVariant(real(azar));
        case 5: return QVariant(std::round(real(azar) * 100) / 100);
        // The remainder keeps the value inside the range of a 32-bit int, which the full draw of
        // up to 2e15 would overflow.
        case 6: return QVariant(int(n % 2'000'000'000));
        case 7: return QVariant(qlonglong(n));
        case 8: return QVariant(qlonglong(n % 1'000'000'000'000'000LL));
        case 9: {
            // Edge values: both zeros, the step from fifteen to sixteen digits around 1e15,
            // halves, and the special doubles.
            const double raros[] = {0.0, -0.0, 1e15, -1e15, 1e15 - 1, 999999999999999.5, 0.5, -0.5,
                                    std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::denorm_min(), 4503599627370497.0};
            // The mask clears the sign first; a negative remainder turned into size_t would index
            // far outside the array.
            return QVariant(raros[size_t(n & 0x7fffffff) % std::size(raros)]);
        }
        case 10: return QVariant(QString::number(n % 100000));
        default: return QVariant(QStringLiteral(" 12,5 "));
        }
    };
    for (int i = 0; i < 20000; ++i) {
        ado::Field campo;
        campo.Value = valor();
        // An optional left empty records that its path threw vb::Error, so the two paths can be
        // compared on failure as well as on value.
        std::optional<double> llano, directo;
        try {
            llano = f.TextoADoble(f.ValorCampo(campo));
        } catch (const vb::Error &) {
        }
        try {
            directo = f.CampoADoble(campo);
        } catch (const vb::Error &) {
        }
        const QString visto = campo.Value.toString();
        ASSERT_EQ(llano.has_value(), directo.has_value()) << visto.toStdString();
        if (!llano)
            continue;
        // NaN is handled apart because its bit pattern may differ between the two paths without
        // meaning anything.
        if (std::isnan(*llano)) {
            EXPECT_TRUE(std::isnan(*directo)) << visto.toStdString();
            continue;
        }
        // Comparing bytes is stricter than ==, which would accept 0.0 for -0.0.
        EXPECT_EQ(std::memcmp(&*llano, &*directo, sizeof(double)), 0)
            << visto.toStdString() << " " << *llano << " " << *directo;
    }
}

// A match ignores case and must be a whole name. Letters, digits and underscores continue a name,
// so V_MA_CUENTAS and MA_CUENTAS2 stay, while a dot, comma, bracket or space ends one. The
// replacement goes in as spelled by the caller.
TEST(Funciones, ReemplazaPalabraReplacesWholeNamesOnly)
{
    const ClsFunciones f;
    struct { const char *sql; const char *out; } cases[] = {
        {"SELECT * FROM MA_CUENTAS with(nolock) WHERE x=1", "SELECT * FROM SS_MA_CUENTAS with(nolock) WHERE x=1"},
        {"select * from ma_cuentas", "select * from SS_MA_CUENTAS"},
        {"SELECT * FROM dbo.MA_CUENTAS,MA_CUENTAS2", "SELECT * FROM dbo.SS_MA_CUENTAS,MA_CUENTAS2"},
        {"SELECT * FROM @Admin_MA_CUENTAS", "SELECT * FROM @Admin_MA_CUENTAS"},
        {"SELECT [MA_CUENTAS].X FROM V_MA_CUENTAS", "SELECT [SS_MA_CUENTAS].X FROM V_MA_CUENTAS"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.ReemplazaPalabra(c.sql, "MA_CUENTAS", "SS_MA_CUENTAS"), QString::fromUtf8(c.out)) << c.sql;
}

// The INI of a workstation as the suite's other programs leave it: mixed
// spacing, comments, a key without value, Windows-1252 letters, no line
// break at the end.
const QByteArray kIni =
    "; Teluvar\r\n"
    "[PC1|OPERADOR1BaseDeDatos]\r\n"
    "Servidor = EMBEBIDO\r\n"
    "DbName=demo\r\n"
    "Contrase\xF1" "a=  vieja  \r\n"
    "Vac\xEDo=\r\n"
    "\r\n"
    "[PC1|OPERADOR1]\r\n"
    "FlatToolbars=1";

TEST_F(Services, IniRewritesOnlyTheValueWritten)
{
    const QString path = QDir(home()).filePath("Teluvar.INI");
    {
        // The inner block closes the file, and so flushes it, before the INI class reads it.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(kIni);
    }
    BriscaNet2::ClsArchivoIni ini;
    // Read through another case of the file, section and key names.
    EXPECT_EQ(ini.LeeValor("teluvar.ini", "pc1|operador1basededatos", QString::fromUtf8("CONTRASEÑA"), "x"), "vieja");
    EXPECT_EQ(ini.LeeValor("Teluvar.INI", "PC1|OPERADOR1BaseDeDatos", "servidor", "x"), "EMBEBIDO");
    // A key that is present without a value gives empty text; the default is for a missing key,
    // section or file.
    EXPECT_EQ(ini.LeeValor("Teluvar.INI", "PC1|OPERADOR1BaseDeDatos", QString::fromUtf8("Vacío"), "x"), "");
    // FlatToolbars exists only in the other section, so the search must stop at the section's end.
    EXPECT_EQ(ini.LeeValor("Teluvar.INI", "PC1|OPERADOR1BaseDeDatos", "FlatToolbars", "dflt"), "dflt");
    EXPECT_EQ(ini.LeeValor("Teluvar.INI", "PC1|OPERADOR1", "FlatToolbars", "0"), "1");
    EXPECT_EQ(ini.LeeValor("otro.ini", "PC1|OPERADOR1", "FlatToolbars", "0"), "0");

    ASSERT_TRUE(ini.GrabaValor("TELUVAR.ini", "PC1|OPERADOR1BaseDeDatos", QString::fromUtf8("Contraseña"), QString::fromUtf8("ñueva")));
    QByteArray expected = kIni;
    // The blanks around the old value survive the write, and ñ is stored as the single
    // Windows-1252 byte F1.
    expected.replace("  vieja  ", "  \xF1ueva  ");
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), expected);
    in.close();
    EXPECT_FALSE(QFileInfo::exists(QDir(home()).filePath("TELUVAR.ini")));  // the same file was written

    // A new key goes at the end of its section, a new section at the end.
    ASSERT_TRUE(ini.GrabaValor("Teluvar.INI", "PC1|OPERADOR1BaseDeDatos", "Usuario", "abc"));
    ASSERT_TRUE(ini.GrabaValor("Teluvar.INI", "PC1|OPERADOR1", "Skin", "4"));
    ASSERT_TRUE(ini.GrabaValor("Teluvar.INI", "OPERADOR1_DEMOStyles", "Styles", "línea1\r\n[x]\r\nk=v"));
    // The new key goes right after the last key, ahead of the blank line that separates the
    // sections.
    expected.replace("Vac\xEDo=\r\n", "Vac\xEDo=\r\nUsuario=abc\r\n");
    // The file had no final line break, so one is added before Skin. Each break inside the Styles
    // value becomes a space, which keeps [x] and k=v from being read as a section and a key.
    expected += "\r\nSkin=4\r\n[OPERADOR1_DEMOStyles]\r\nStyles=l\xEDnea1 [x] k=v\r\n";
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), expected);
    EXPECT_EQ(ini.LeeValor("Teluvar.INI", "x", "k", "none"), "none");
}

TEST_F(Services, IniFileIsCreatedWhenMissing)
{
    BriscaNet2::ClsArchivoIni ini;
    ASSERT_TRUE(ini.GrabaValor("nuevo.ini", "S", "K", "V"));
    QFile in(QDir(home()).filePath("nuevo.ini"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("[S]\r\nK=V\r\n"));
    EXPECT_EQ(ini.LeeValor("NUEVO.INI", "s", "k"), "V");

    // A section or key name with line breaks (a user name from the parameter
    // line) stays one line and adds no section or key of its own.
    ASSERT_TRUE(ini.GrabaValor("nuevo.ini", "PC1|X]\r\n[S", "K\r\nK", "W"));
    QFile again(in.fileName());  // the write replaced the file
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("[S]\r\nK=V\r\n[PC1|X] [S]\r\nK K=W\r\n"));
    EXPECT_EQ(ini.LeeValor("nuevo.ini", "S", "K"), "V");
}

TEST_F(Services, CifraRoundTripsAndTamperingGivesEmpty)
{
    // Without the variable the key comes from panol.key in the home folder, which the permission
    // check below relies on.
    qunsetenv("PANOL_KEY");
    const QString secret = QString::fromUtf8("quenzar ñ,|'\"");
    const QString stored = f.Cifra(secret);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_NE(stored, secret);
    // None of these may appear, so the stored text fits on one INI line and between quotes without
    // any change.
    for (QChar c : {QChar(','), QChar('|'), QChar('\''), QChar('"'), QChar('\r'), QChar('\n'), QChar(' ')})
        EXPECT_FALSE(stored.contains(c)) << stored.toStdString();
    EXPECT_EQ(f.Descifra(stored), secret);
    EXPECT_NE(f.Cifra(secret), stored);  // a fresh nonce each time

    // The key file is private to its owner.
    const QFileInfo key(QDir(home()).filePath("panol.key"));
    ASSERT_TRUE(key.exists());
    // Qt reports the owner's rights under both the Owner and User flags, so both are masked out;
    // any bit left would be a right of the group, of others, or to execute.
    EXPECT_EQ(key.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());

    QString tampered = stored;
    // Swapping to B when the character is already A guarantees that the text really changes.
    tampered[10] = tampered[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(f.Descifra(tampered), "");
    EXPECT_EQ(f.Descifra(stored.left(stored.size() - 2)), "");
    EXPECT_EQ(f.Descifra("quenzar"), "");
    EXPECT_EQ(f.Descifra("!!!"), "");
    EXPECT_EQ(f.Descifra(""), "");
    // Empty stays empty in both directions, so a caller of Descifra cannot tell an empty secret
    // from one that failed to decrypt.
    EXPECT_EQ(f.Cifra(""), "");

    // Another key (another installation) cannot read it.
    qputenv("PANOL_KEY", "otra clave");
    EXPECT_EQ(f.Descifra(stored), "");
    // While the variable is set it takes precedence over the key file; once it is unset, the
    // file's key applies again and cannot read this text.
    const QString withEnv = f.Cifra(secret);
    EXPECT_EQ(f.Descifra(withEnv), secret);
    qunsetenv("PANOL_KEY");
    EXPECT_EQ(f.Descifra(withEnv), "");
}

TEST_F(Services, ManejaErrorAsksWithTheMakersBox)
{
    ops->answerMsg(ui::vbRetry);
    EXPECT_EQ(f.ManejaError(vb::Error(53, " No se encontró el archivo ", "Panol"), 18, "CargaArchivo"), ui::vbRetry);
    ASSERT_EQ(ops->boxes.size(), 1u);
    // The description is trimmed before it joins the number, and the box's title is made from the
    // error's source and the procedure name.
    EXPECT_EQ(ops->boxes[0].prompt, QString::fromUtf8("Ha ocurrido el Siguiente Error (53) No se encontró el archivo"));
    EXPECT_EQ(ops->boxes[0].title, "Panol - CargaArchivo Aviso al operador!!!");
    EXPECT_EQ(ops->boxes[0].style, 18);
    // Error number 0 means nothing happened: the result is 0 and no box is shown, so the count
    // stays at one.
    EXPECT_EQ(f.ManejaError(vb::Error(0, "")), 0);
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(Services, FileDialogReportsCancelAndChoice)
{
    BriscaNet2::ClsDialogoArchivo dlg;
    dlg.Titulo = "Buscar Base de Datos";
    dlg.Filtro = "Base de Datos de Microsoft Access |*.MDB";
    // The answers are used in the order queued, and an empty path stands for a cancelled dialog.
    ops->answerOpen("/datos/base.mdb").answerOpen("");
    dlg.MuestraAbrir();
    EXPECT_EQ(dlg.DialogoCancelado, 0);
    EXPECT_EQ(dlg.NombreArchivo, "/datos/base.mdb");
    // The same object is used again, so a cancel must also clear the name chosen the time before.
    dlg.MuestraAbrir();
    EXPECT_NE(dlg.DialogoCancelado, 0);
    EXPECT_EQ(dlg.NombreArchivo, "");
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[0].filter.title, "Buscar Base de Datos");
    EXPECT_EQ(ops->boxes[0].filter.filter, "Base de Datos de Microsoft Access |*.MDB");
    EXPECT_EQ(ops->boxes[0].filter.filterIndex, 1);
}

TEST_F(Services, ControlsAreFoundByDataFieldAndKeysFiltered)
{
    // The form owns the controls created with it as parent and deletes them when it goes out of
    // scope.
    QWidget form;
    auto *a = new QLineEdit(&form);
    auto *b = new QLineEdit(&form);
    auto *c = new QCheckBox(&form);
    vb::SetDataField(a, "SUCURSAL");
    vb::SetDataField(b, "NUMERO");
    vb::SetIndex(b, 7);
    vb::SetDataField(c, "Activo");
    const BriscaNet2::ClsControles ctl;
    EXPECT_EQ(ctl.IndiceCampo("sucursal", {a, b}), 0);
    // The result is the control's own index, not its place in the list: b is second but gives 7.
    // Field names match regardless of case and surrounding blanks, and -1 means not found.
    EXPECT_EQ(ctl.IndiceCampo(" numero ", {a, b}), 7);
    EXPECT_EQ(ctl.IndiceCampo("Letra", {a, b}), -1);
    a->setText("0001");
    c->setChecked(true);
    ctl.LimpiaFormulario(&form);
    EXPECT_EQ(a->text(), "");
    EXPECT_FALSE(c->isChecked());

    EXPECT_TRUE(ctl.EsTeclaEnter(13));
    // Enter is accepted both as character code 13 and as Qt's key code, which is a different
    // number.
    EXPECT_TRUE(ctl.EsTeclaEnter(Qt::Key_Return));
    EXPECT_FALSE(ctl.EsTeclaEnter(27));
    int key = 'x';
    ctl.FiltraTecla(a, key);
    EXPECT_EQ(key, 'x');  // a plain box takes everything
    a->setProperty("numeric", true);
    // The key is passed by reference: setting it to 0 swallows it, and a numeric box turns a dot
    // into the decimal comma. Backspace, code 8, must still pass or the box could not be
    // corrected.
    ctl.FiltraTecla(a, key);
    EXPECT_EQ(key, 0);
    key = '.';
    ctl.FiltraTecla(a, key);
    EXPECT_EQ(key, ',');
    key = '7';
    ctl.FiltraTecla(a, key);
    EXPECT_EQ(key, '7');
    key = 8;
    ctl.FiltraTecla(a, key);
    EXPECT_EQ(key, 8);
    EXPECT_EQ(ctl.SeparadorDecimal(), ",");
}

TEST_F(Services, SystemAndProgramWideInstances)
{
    EXPECT_FALSE(BriscaNet2::Sistema().NombreEquipo().isEmpty());
    EXPECT_FALSE(BriscaNet2::Sistema().UsuarioSistema().isEmpty());
    EXPECT_EQ(BriscaNet2::Sistema().CarpetaTrabajo(), QDir(home()).absolutePath());
    // Equal addresses show that repeated calls share one instance, so state set through one call
    // is seen by the next.
    EXPECT_EQ(&BriscaNet2::Funciones(), &BriscaNet2::Funciones());

    BriscaNet2::Reportes().ConfiguraInicio(home());
    BriscaNet2::Reportes().DestinoLet(BriscaNet2::Reportes().DestinoPantalla());
    EXPECT_EQ(BriscaNet2::Reportes().Destino(), BriscaNet2::Reportes().DestinoPantalla());
    EXPECT_THROW(BriscaNet2::Reportes().ImprimeReporte("SOLICITUDPNL", {""}, "{x}='1'", ""), vb::Error);
    // The instance is dropped by name and the next call to Reportes() builds another, which loses
    // settings such as the destination.
    BriscaNet2::Release("gReportes");
    EXPECT_EQ(BriscaNet2::Reportes().Destino(), 0);  // a new one after the release
}

} // namespace
