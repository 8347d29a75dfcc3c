// File services and the temporary export file.
#include "shell/ModGlobal_Files.h"

#include "vb/App.h"
#include "support/TestGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using namespace ModGlobal;

// Runs the file helpers and GenTmp against real files under the fixture's home(): Escribe puts
// known bytes on disk, the helper under test acts on them, and Lee brings the result back for an
// exact comparison. GenTmp is driven by its mode number, 1 to create a file with its first line, 2
// to add a line, 3 to pass the file to the open hook and 4 to delete it, and it may rewrite the
// extension and name variables it is given. Message boxes are collected in ops, so a test can also
// check that none appeared.
class Files : public testsupport::PanolTest {
protected:
    QString Escribe(const QString &nombre, const QByteArray &bytes)
    {
        const QString ruta = home() + QLatin1Char('/') + nombre;
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    // Gives an empty array both for a file that does not open and for an empty one, so a test
    // about emptiness must check existence separately, as the copy test does.
    QByteArray Lee(const QString &ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Files, ExistenceTests)
{
    const QString ruta = Escribe(QStringLiteral("a b.txt"), "x");
    EXPECT_TRUE(ExisteArchivo(ruta));
    // ExisteArchivo accepts a path wrapped in double quotes, while PuedeAbrirArchivo takes the
    // quotes as part of the name and fails.
    EXPECT_TRUE(ExisteArchivo(QLatin1Char('"') + ruta + QLatin1Char('"')));
    EXPECT_TRUE(PuedeAbrirArchivo(ruta));
    EXPECT_FALSE(PuedeAbrirArchivo(QLatin1Char('"') + ruta + QLatin1Char('"')));
    EXPECT_FALSE(ExisteArchivo(home()));
    EXPECT_FALSE(PuedeAbrirArchivo(home()));
    EXPECT_FALSE(ExisteArchivo(home() + QStringLiteral("/falta.txt")));
}

TEST_F(Files, RutaCompleta)
{
    const QString programa = app::DataFolder() + QLatin1Char('/');
    EXPECT_EQ(RutaCompleta(QStringLiteral("ab")), QString());
    EXPECT_EQ(RutaCompleta(QStringLiteral("logo.bmp")), programa + QStringLiteral("logo.bmp"));
    EXPECT_EQ(RutaCompleta(QStringLiteral("Reportes")), programa + QStringLiteral("Reportes/"));
    // A leading dot alone does not count as an extension, so the name is taken for a folder and
    // gets the final slash.
    EXPECT_EQ(RutaCompleta(QStringLiteral(".oculto")), programa + QStringLiteral(".oculto/"));
    EXPECT_EQ(RutaCompleta(QStringLiteral("C:\\datos\\logo.bmp")), QStringLiteral("C:\\datos\\logo.bmp"));
    EXPECT_EQ(RutaCompleta(QStringLiteral("/srv/datos/logo.bmp")), QStringLiteral("/srv/datos/logo.bmp"));
    EXPECT_EQ(RutaCompleta(QStringLiteral("/srv/datos")), QStringLiteral("/srv/datos/"));
}

TEST_F(Files, CopiaArchivoCopiesEveryByte)
{
    // The pattern i * 7 % 256 goes through all 256 byte values, zero and line ends included, so a
    // text-mode copy would show. The old destination is 10000 bytes longer than the source, so
    // missing truncation would leave a tail of 'z'.
    QByteArray datos(40000, '\0');
    for (int i = 0; i < datos.size(); ++i)
        datos[i] = char(i * 7 % 256);
    const QString origen = Escribe(QStringLiteral("origen.bin"), datos);
    const QString destino = home() + QStringLiteral("/destino.bin");
    Escribe(QStringLiteral("destino.bin"), QByteArray(50000, 'z'));  // an existing one is truncated
    EXPECT_TRUE(CopiaArchivo(origen, destino));
    EXPECT_EQ(Lee(destino), datos);

    const QString vacio = Escribe(QStringLiteral("vacio.bin"), QByteArray());
    EXPECT_TRUE(CopiaArchivo(vacio, home() + QStringLiteral("/copia.bin")));
    EXPECT_TRUE(QFileInfo::exists(home() + QStringLiteral("/copia.bin")));
    EXPECT_EQ(QFileInfo(home() + QStringLiteral("/copia.bin")).size(), 0);

    EXPECT_FALSE(CopiaArchivo(home() + QStringLiteral("/falta.bin"), home() + QStringLiteral("/x.bin")));
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/x.bin")));
}

TEST_F(Files, GenTmpWritesLinesInTheTemporaryFolder)
{
    QString extension = QStringLiteral("txt"), archivo;
    GenTmp(1, QStringLiteral("Año 1"), extension, archivo);
    EXPECT_EQ(extension, QStringLiteral(".txt"));
    ASSERT_FALSE(archivo.isEmpty());
    EXPECT_EQ(QFileInfo(archivo).absolutePath(), QFileInfo(app::TempFolder()).absoluteFilePath());
    EXPECT_TRUE(archivo.endsWith(QStringLiteral(".txt")));
    EXPECT_EQ(QFileInfo(archivo).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    GenTmp(2, QStringLiteral("linea 2"), extension, archivo);
    GenTmp(2, QString(), extension, archivo);

    // A second file made at once is another file: the first is not lost.
    QString otroArchivo, otraExt = QStringLiteral(".txt");
    const QString primero = archivo;
    GenTmp(1, QStringLiteral("otro"), otraExt, otroArchivo);
    EXPECT_NE(otroArchivo, primero);
    // The text is stored in Windows-1252, where "ñ" is the single byte F1, and each line ends in
    // CR CR LF. The empty third line therefore leaves only its terminator.
    EXPECT_EQ(Lee(primero), QByteArray("A\xF1o 1\r\r\nlinea 2\r\r\n\r\r\n"));

    std::vector<QString> abiertos;
    setAbreArchivoHook([&](const QString &ruta, bool mostrar) {
        abiertos.push_back(ruta);
        EXPECT_TRUE(mostrar);
    });
    GenTmp(3, QString(), otraExt, otroArchivo);
    ASSERT_EQ(abiertos.size(), 1u);
    EXPECT_EQ(abiertos[0], otroArchivo);
    EXPECT_EQ(Lee(otroArchivo), QByteArray("otro\r\r\n"));
}

TEST_F(Files, GenTmpSpreadsheetLinesDeletionAndAGivenName)
{
    QString extension = QStringLiteral(".xls");
    QString archivo = home() + QStringLiteral("/informe.xls");
    GenTmp(1, QStringLiteral("a\tb"), extension, archivo);
    GenTmp(2, QStringLiteral("c\td"), extension, archivo);
    GenTmp(5, QStringLiteral("nada"), extension, archivo);  // other modes do nothing
    EXPECT_EQ(archivo, home() + QStringLiteral("/informe.xls"));
    GenTmp(4, QString(), extension, archivo);
    EXPECT_FALSE(QFileInfo::exists(archivo));

    // Nothing open any more: a line is not written and the name is kept.
    QString nombre = QStringLiteral("queda");
    // Mode 4 ended the previous file, so this line has no file to go to, and it must neither
    // create one nor raise a box.
    GenTmp(2, QStringLiteral("x"), extension, nombre);
    EXPECT_EQ(nombre, QStringLiteral("queda"));
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(Files, GenTmpInAFolderThatDoesNotExistReportsAndLeaves)
{
    QString extension = QStringLiteral(".txt");
    QString archivo = home() + QStringLiteral("/no/existe/x.txt");
    const QString antes = archivo;
    ops->answerMsg(ui::vbAbort);
    GenTmp(1, QStringLiteral("x"), extension, archivo);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("GenTmp")));
    EXPECT_EQ(archivo, antes);
}

} // namespace
