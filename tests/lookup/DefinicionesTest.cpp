// The lookup definitions file and the column-widths file beside the program.
#include "ConsultasFixture.h"

#include "lookup/ModGlobal_Consultas.h"
#include "shell/ModGlobal_Run.h"

using namespace consultas_test;

namespace {

// Checks the two files that shape the lookups: the definitions file of fixed-length records and
// the text file of column widths. The tests write them in the fixture's home directory, call the
// ModGlobal functions and compare the returned column lists or the bytes and lines on disk. Table
// names are matched without regard to case in both files. The definitions file has to exist before
// columns are read or the troop record is added; without it a column request falls back to "*".
class Definicion : public ConsultasTest {};

TEST_F(Definicion, ColumnsOfADefinitionAreReadyForASelectList)
{
    Definiciones();
    struct Caso {
        const char *tabla;
        bool stock;
        const char *campos, *primero;
    };
    // The two stock article cases differ in the flag: without it Stock and PuntoPedido drop out,
    // while Deposito stays. A table with no record gives "*" and no first column.
    const Caso casos[] = {
        {"vt_clientes", false, "RAZON_SOCIAL,CODIGO,CONTACTO", "RAZON_SOCIAL"},
        {"STK_MA_ARTICULOS", true,
         "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito,Stock,PuntoPedido",
         "STK_MA_ARTICULOS.DESCRIPCION"},
        {"stk_ma_articulos", false, "STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito",
         "STK_MA_ARTICULOS.DESCRIPCION"},
        {"V_MA_ARTICULOS", false, "V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO", "V_MA_ARTICULOS.DESCRIPCION"},
        {"V_SIN_DEFINICION", false, "*", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabla);
        // A global read during the call, so it has to be set before each one.
        ModGlobal::gMostrarStockConsultas = c.stock;
        // Starts as "x" so that an empty result is seen to have been written and not just left.
        QString campos, primero = QStringLiteral("x");
        ModGlobal::ObtieneCamposConsulta(QString::fromUtf8(c.tabla), campos, primero);
        EXPECT_EQ(campos, QString::fromUtf8(c.campos));
        EXPECT_EQ(primero, QString::fromUtf8(c.primero));
    }
    // Only columns after a bar are qualified; a one-column record has that column first.
    DefinicionesPropias({Registro("V_MA_ARTICULOS", "DESCRIPCION|IDARTICULO|"), Registro("V_UNA", "|Nombre|")});
    QString campos, primero;
    ModGlobal::ObtieneCamposConsulta(QStringLiteral("V_MA_ARTICULOS"), campos, primero);
    EXPECT_EQ(campos, "DESCRIPCION,V_MA_ARTICULOS.IDARTICULO");
    campos.clear();
    ModGlobal::ObtieneCamposConsulta(QStringLiteral("V_UNA"), campos, primero);
    EXPECT_EQ(campos, "Nombre");
    EXPECT_EQ(primero, "Nombre");
    // Without the file.
    QFile::remove(RutaDefiniciones());
    campos.clear();
    ModGlobal::ObtieneCamposConsulta(QStringLiteral("VT_CLIENTES"), campos, primero);
    EXPECT_EQ(campos, "*");
    // primero still held "Nombre" from the call before, so it is reset even when the file is gone.
    EXPECT_EQ(primero, "");
}

TEST_F(Definicion, TroopDefinitionsAreAppendedOverAPartialRecordWithTheirWidths)
{
    Definiciones();
    const QString ruta = RutaDefiniciones();
    {
        // The inner block closes the file, which puts the 500 bytes on disk before the library
        // opens it.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(500, 'Z'));  // a record cut short
    }
    ModGlobal::AgregaConsultasTropa(QStringLiteral("V_MV_OTRA"));
    // Any other table name adds nothing: the 11 default records of 1202 bytes and the fragment
    // stay, 13722 bytes in all, and no widths are stored.
    EXPECT_EQ(QFileInfo(ruta).size(), 11 * 1202 + 500);
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/CONSULTASLEN.VDR")));

    ModGlobal::AgregaConsultasTropa(QStringLiteral("V_MV_TROPA"));
    // The new record starts at the last whole record boundary, 11 * 1202 = 13222, and covers the
    // fragment, so the size is exactly 12 records.
    EXPECT_EQ(QFileInfo(ruta).size(), 12 * 1202);
    const win1252::RecordFile archivo(ruta, RegistroConsulta::kLargo);
    // Records are numbered from 1. Each is 100 bytes of title, 100 of table, 500 of columns and
    // 500 of condition, padded with blanks, plus CR LF: 1202.
    const QByteArray bytes = archivo.ReadBytes(12);
    EXPECT_EQ(bytes.mid(0, 100), QByteArray("TROPA").leftJustified(100, ' '));
    EXPECT_EQ(bytes.mid(100, 100), QByteArray("V_MV_TROPA").leftJustified(100, ' '));
    EXPECT_EQ(bytes.mid(200, 500),
              QByteArray("|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|").leftJustified(500, ' '));
    EXPECT_EQ(bytes.mid(700, 500), QByteArray(500, ' '));
    EXPECT_EQ(bytes.right(2), QByteArray("\r\n"));
    // Seven widths for the seven columns above, in the same order.
    EXPECT_EQ(ModGlobal::LeeAnchosConsulta(QStringLiteral("v_mv_tropa")),
              "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|");
    const auto hallada = ModGlobal::BuscaDefinicion(ruta, QStringLiteral("v_mv_tropa"));
    ASSERT_TRUE(hallada.has_value());
    // Fields come back with their padding, so they must go through Limpio before being compared.
    EXPECT_EQ(RegistroConsulta::Limpio(hallada->Titulo), "TROPA");
}

TEST_F(Definicion, StoringWidthsReplacesTheKeysLineAndMovesItToTheEnd)
{
    const QString archivo = home() + QStringLiteral("/CONSULTASLEN.VDR");
    ModGlobal::GuardaAnchosConsulta(QStringLiteral("PRIMERA"), QStringLiteral("1|"));
    QStringList lineas;
    ASSERT_TRUE(win1252::ReadLines(archivo, &lineas));
    EXPECT_EQ(lineas, QStringList{"\"PRIMERA\",\"1|\""});
    ModGlobal::GuardaAnchosConsulta(QStringLiteral("V_MV_TROPA"), QStringLiteral("2|"));
    ModGlobal::GuardaAnchosConsulta(QStringLiteral("OTRA"), QStringLiteral("3|"));
    ModGlobal::GuardaAnchosConsulta(QStringLiteral("v_mv_tropa"), QStringLiteral("4|5|"));
    ASSERT_TRUE(win1252::ReadLines(archivo, &lineas));
    // The old V_MV_TROPA line is dropped and the new one is written last, with the key spelled as
    // in the latest call.
    EXPECT_EQ(lineas, (QStringList{"\"PRIMERA\",\"1|\"", "\"OTRA\",\"3|\"", "\"v_mv_tropa\",\"4|5|\""}));
    QByteArray crudo;
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        crudo = f.readAll();
    }
    // Read raw because the list of lines does not show the line ends; the last line needs its CR
    // LF too.
    EXPECT_TRUE(crudo.endsWith("\"v_mv_tropa\",\"4|5|\"\r\n"));
    EXPECT_FALSE(QFile::exists(home() + QStringLiteral("/CONSULTASLEN.AUX")));
    // A work file that cannot be written leaves the widths file as it was.
    ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("CONSULTASLEN.AUX")));
    // A directory now has the work file's name, so that file cannot be opened and OTRA must keep
    // "3|".
    ModGlobal::GuardaAnchosConsulta(QStringLiteral("OTRA"), QStringLiteral("9|"));
    QStringList despues;
    ASSERT_TRUE(win1252::ReadLines(archivo, &despues));
    EXPECT_EQ(despues, lineas);
}

} // namespace
