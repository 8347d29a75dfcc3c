// Import of a handheld collector's text file and its report.
#include "CargaDb.h"

#include "briscanet2/BriscaNet2.h"
#include "shell/ModGlobal_Files.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/FrmMvStock_CargaColector.h"
#include "stockform/FrmMvStock_Memoria.h"
#include "traceability/FrmSexoTalleColor.h"
#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "vb/Win1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class CargaColectorTest : public CargaDbTest {
protected:
    void SetUp() override
    {
        CargaDbTest::SetUp();
        ModGlobal::setAbreArchivoHook([this](const QString &ruta, bool) { abiertos << ruta; });
    }
    void Configura(const QString &clave, const QString &valor)
    {
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('%1', '%2')").arg(clave, valor));
    }
    // A collector file of these bytes in the test's folder.
    QString Archivo(const QByteArray &bytes, const QString &nombre = QStringLiteral("lecturas.txt"))
    {
        const QString ruta = home() + QLatin1Char('/') + nombre;
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    // The lines of the report opened for the operator (every line of it ends
    // in CR CR LF); the date and time after "Inicio: " and "PROCESO
    // FINALIZADO " become "<fecha>" once checked.
    QStringList Informe()
    {
        EXPECT_EQ(abiertos.size(), 1);
        if (abiertos.isEmpty())
            return {};
        QFile f(abiertos.last());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\r\n"));
        bytes.chop(3);
        QStringList lineas = win1252::Decode(bytes).split(QStringLiteral("\r\r\n"));
        static const QRegularExpression fecha(QStringLiteral("^(Inicio: |PROCESO FINALIZADO )\\d\\d/\\d\\d/\\d{4}( \\d\\d:\\d\\d:\\d\\d)?$"));
        for (QString &l : lineas)
            if (fecha.match(l).hasMatch())
                l = l.left(l.indexOf(QRegularExpression(QStringLiteral("\\d")))) + QStringLiteral("<fecha>");
        return lineas;
    }
    // An inventory voucher in window `f`, where a code without article
    // offers the item window, and no box at the import's end.
    void InventarioConAlta(FrmMvStockPrueba &f)
    {
        Ejecuta(QStringLiteral(
            "INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, ES, Signo) VALUES ('SI', 'Inventario', 'STOCK', 'E', 1);"
            "INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('ArticulosPermitealtaAutomatica', 'SI');"));
        Tipo(f, QStringLiteral("SI"));
        f.InicializaGrids();
        f.pLlamadaInterna = true;
    }
    // A stock adjustment into warehouse 0001 on window `f`.
    void Ajuste(FrmMvStockPrueba &f)
    {
        Tipo(f, QStringLiteral("AJP"));
        f.InicializaGrids();
        f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("0001"));
    }
    // The window as the request confirmation opens it for request `n`.
    static void EnSolicitud(FrmMvStockPrueba &f, qint32 n)
    {
        f.InicializaGrids();
        f.pLlamadaInterna = true;
        f.pNroSolicitud = n;
        f.lModoSolicitud = true;
    }
    QStringList abiertos;
};

// The lines a reader gives for a file holding `bytes`.
QStringList LineasDelArchivo(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("lecturas.txt"));
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    colector::Lector lector;
    EXPECT_TRUE(lector.Abre(ruta));
    QStringList lineas;
    for (QString linea; lector.Siguiente(linea);)
        lineas << linea;
    EXPECT_EQ(lector.CantidadLineas(), lineas.size());
    return lineas;
}

TEST(ArchivoColector, TextAndLinesOfTheFile)
{
    // Windows-1252 as the collector writes it; UTF-8 when the file is UTF-8.
    EXPECT_EQ(LineasDelArchivo(QByteArray("A\xD1" "O\xFF")), QStringList({QString::fromUtf8("AÑOÿ")}));
    EXPECT_EQ(LineasDelArchivo(QByteArray("A\xC3\x91O")), QStringList({QString::fromUtf8("AÑO")}));
    EXPECT_EQ(LineasDelArchivo(QByteArray("\xEF\xBB\xBF" "ABC")), QStringList({"ABC"}));
    EXPECT_EQ(LineasDelArchivo(QByteArray("\xC3")), QStringList({QString::fromUtf8("Ã")}));  // not UTF-8
    // CR, CR LF and LF end lines; the end of the file ends the last one.
    EXPECT_EQ(LineasDelArchivo("a\rb\r\nc\nd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(LineasDelArchivo("a\r\r\nb\r\n"), QStringList({"a", "", "b"}));
    EXPECT_EQ(LineasDelArchivo(QByteArray()), QStringList());
    EXPECT_EQ(colector::Campos(QStringLiteral("a+b+"), QStringLiteral("+")), QStringList({"a", "b", ""}));
    EXPECT_EQ(colector::Campos(QStringLiteral("a\tb"), QString()), QStringList({"a\tb"}));
}

TEST_F(CargaColectorTest, LinesAreTypedCountedSummedAndTheReportSaysWhatWasNotTaken)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("0001"));
    f.MSFlexGrid2->SetRows(6);
    f.MSFlexGrid2->SetTextMatrix(2, 0, QStringLiteral("FILA2"));
    f.MSFlexGrid2->SetTextMatrix(4, 0, QStringLiteral("FILA4"));
    f.ChkCodigoBarra->setChecked(true);
    const QString ruta = Archivo("TORN-M8\tTornillo\t2\r\n"
                                 "\r"
                                 "sin separador\r"
                                 "B779001\tPor barra\t1,5\r"
                                 "NOEXISTE\tNo \xE9xiste\t4\r"
                                 "CARCASA\tCarcasa\t0,25");
    QString archivo = ruta;
    ops->answerMsg(ui::vbOK);
    f.ImportarDatos(archivo);

    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "Proceso Completado!\r\nPuede ver un informe en el archivo de texto recien abierto");
    const auto &g = *f.MSFlexGrid2;
    // The rows already on the grid stay as they were; the first read goes
    // into its last row, which held no article, and the others follow.
    EXPECT_EQ(g.TextMatrix(1, 0), "");
    EXPECT_EQ(Codigos(g), QStringList({"", "FILA2", "", "FILA4", "TORN-M8", "TORN-M8", "NOEXISTE", "CARCASA", ""}));
    EXPECT_EQ(Celdas(g, 5, {1, 6, 8, 61, 62}), "Tornillo M8|0001|2|Fixa|CAJA X 100");
    EXPECT_EQ(Celdas(g, 6, {1, 8}), "Tornillo M8|1,5");  // found by its barcode in reader mode
    EXPECT_EQ(Celdas(g, 8, {1, 8}), "Carcasa|0,25");
    EXPECT_EQ(g.TextMatrix(7, 1), "ERROR *******************");
    EXPECT_EQ(g.CellBackColor(7, 1), QColor(0, 255, 255));
    EXPECT_EQ(Celdas(g, 7, {5, 8}), "|");
    EXPECT_TRUE(f.ChkCodigoBarra->isChecked());
    EXPECT_FALSE(f.lImportando);
    // The import is over: the strip keeps the count and the sum, and no
    // longer asks to wait.
    EXPECT_EQ(f.LblMensaje->text(), "LEIDOS: 3 Suma Cantidad: 3,75");

    EXPECT_EQ(Informe(), QStringList({
                             "Resultado importacion archivo: " + ruta,
                             "Inicio: <fecha>",
                             QString::fromUtf8("Error articulo: NOEXISTE No éxiste // Verifique en el maestro de "
                                               "articulos si tiene Unidad de medida, o estan completos los datos basicos /"),
                             " ",
                             "PROCESO FINALIZADO <fecha>",
                             "",
                             "LEIDOS: 3 Suma Cantidad: 3,75",
                         }));
}

// The strip's sum is written as the grid's figures are, never "1E+20", and
// a read line of an article without packages shows no packages ("0" was
// shown on every read line).
TEST_F(CargaColectorTest, TheSumAndThePackagesShowFiguresAsTheyAreRead)
{
    struct Caso {
        const char *nombre;
        QByteArray archivo;
        const char *tira;
    };
    const Caso casos[] = {
        {"small", "TORN-M8\tTornillo\t2\r\nCARCASA\tCarcasa\t0,0005\r\n", "LEIDOS: 2 Suma Cantidad: 2,0005"},
        {"beyond any money", "TORN-M8\tTornillo\t1\r\nCARCASA\tCarcasa\t99999999999999999999\r\n",
         "LEIDOS: 2 Suma Cantidad: 100000000000000000000"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        abiertos.clear();
        ops->clear();
        FrmMvStockPrueba f;
        Ajuste(f);
        QString archivo = Archivo(c.archivo);
        ops->answerMsg(ui::vbOK);
        f.ImportarDatos(archivo);
        EXPECT_EQ(f.LblMensaje->text(), QString::fromUtf8(c.tira));
        EXPECT_EQ(Informe().last(), QString::fromUtf8(c.tira));
        const auto &g = *f.MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.TextMatrix(r, 0).trimmed().isEmpty() && g.TextMatrix(r, 1) != QLatin1String("ERROR *******************"))
                EXPECT_EQ(g.TextMatrix(r, 65), "") << "row " << r << " " << g.TextMatrix(r, 0).toStdString();
    }
}

// An exit's lines show each its own article's balance, also when articles
// alternate; a later import reads the balances as they stand then.
TEST_F(CargaColectorTest, EachLineShowsItsOwnBalanceAndTheNextImportReadsItAgain)
{
    Ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, ES, Signo) VALUES "
                           "('VS', 'Vale de salida', 'STOCK', 'S', -1);"
                           "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, IdUnidad, IdDeposito, "
                           "Cantidad) VALUES ('AJP', '000100000050X', 1, 'TORN-M8', 'UN', '0001', 5), "
                           "('AJP', '000100000050X', 2, 'CARCASA', 'UN', '0001', 2), "
                           "('AJP', '000100000050X', 3, 'CARCASA', 'UN', '0002', 40)"));
    const auto importa = [&](FrmMvStockPrueba &f) {
        f.InicializaGrids();
        f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("0001"));
        QString archivo = Archivo("TORN-M8\tTornillo\t3\r\nCARCASA\tCarcasa\t3\r\nTORN-M8\tTornillo\t9\r\n"
                                  "CARCASA\tCarcasa\t1\r\n");
        ops->answerMsg(ui::vbOK);
        f.ImportarDatos(archivo);
        QStringList saldos;
        for (int r = 1; r < f.MSFlexGrid2->Rows(); ++r)
            if (!f.MSFlexGrid2->TextMatrix(r, 0).isEmpty())
                saldos << f.MSFlexGrid2->TextMatrix(r, 0) + QLatin1Char('=') + f.MSFlexGrid2->TextMatrix(r, 33);
        return saldos;
    };
    {
        FrmMvStockPrueba f;
        Tipo(f, QStringLiteral("VS"));
        EXPECT_EQ(importa(f), QStringList({"TORN-M8=5,00", "CARCASA=2,00", "TORN-M8=5,00", "CARCASA=2,00"}));
    }
    Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, IdUnidad, IdDeposito, "
                           "Cantidad) VALUES ('AJP', '000100000051X', 1, 'TORN-M8', 'UN', '0001', 4)"));
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("VS"));
    EXPECT_EQ(importa(f), QStringList({"TORN-M8=9,00", "CARCASA=2,00", "TORN-M8=9,00", "CARCASA=2,00"}));
}

TEST_F(CargaColectorTest, RequestModeTakesOnlyTheLinesOfItsRequestAndEndsWithoutABox)
{
    Configura(QStringLiteral("IMPORTAMOV"), QStringLiteral("Codigo,Cantidad             (Sep: +) Simbolo mas"));
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    EnSolicitud(f, 5);
    QString archivo = Archivo("CARCASA+1+6\rTORN-M8+2+5\rTUERCA+3+7\rMOTOR+1+00000005\r");
    f.ImportarDatos(archivo);
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(" / ").toStdString();
    EXPECT_EQ(Codigos(*f.MSFlexGrid2), QStringList({"TORN-M8", "MOTOR", ""}));
    const QStringList informe = Informe();
    ASSERT_EQ(informe.size(), 6);
    EXPECT_EQ(informe[5], "LEIDOS: 2 Suma Cantidad: 3");
}

// Request mode reads a line's request before anything else: another
// request's line is passed over whatever it holds; a line whose request
// cannot be read, or whose quantity cannot, is named in the report and
// leaves nothing in the grid; Ignore on a line's error box passes that line
// over and names it too. Each case is one file imported for request 5.
TEST_F(CargaColectorTest, InRequestModeABadLineIsReportedAndNeverCutsTheImport)
{
    const QString tab = QStringLiteral("Codigo,Cantidad             (Sep: TAB)");
    const QString coma = QStringLiteral("Codigo,Cantidad             (Sep: ,) coma");
    struct Caso {
        const char *nombre;
        QString formato;
        QByteArray bytes;
        std::vector<int> respuestas;  // answers to the error boxes, in order
        QStringList cantidades;       // code=quantity of the grid's rows
        QStringList errores;          // the report's lines between "Inicio" and " "
        QString leidos;
    };
    const QString caracteresNul = QString::fromUtf8("No coinciden los tipos: la línea 2 del archivo tiene caracteres NUL o DEL");
    const Caso casos[] = {
        {"otra solicitud con cantidad ilegible", tab, "CARCASA\t1\t5\rTUERCA\t2x\t6\rTORN-M8\t2\t5\r", {},
         {"CARCASA=1", "TORN-M8=2"}, {}, "LEIDOS: 2 Suma Cantidad: 3"},
        {"sin solicitud", tab, "TORN-M8\t3\rCARCASA\t1\t5\r", {}, {"CARCASA=1"},
         {QString::fromUtf8("Error linea 1 ilegible: TORN-M8\t3 // Subíndice fuera del intervalo: la línea 1 del "
                            "archivo tiene 2 campos y no nombra la solicitud /")},
         "LEIDOS: 1 Suma Cantidad: 1"},
        {"solicitud fraccionaria", tab, "TORN-M8\t1\t5,5\rCARCASA\t1\t5\rTUERCA\t1\t6\r", {}, {"CARCASA=1"},
         {QString::fromUtf8("Error linea 1 ilegible: TORN-M8\t1\t5,5 // No coinciden los tipos: \"5,5\" en la línea 1 "
                            "del archivo no es un número de solicitud entero /")},
         "LEIDOS: 1 Suma Cantidad: 1"},
        {"solicitud desbordada", tab, "TORN-M8\t1\t4294967301\rCARCASA\t1\t00005\r", {}, {"CARCASA=1"},
         {QString::fromUtf8("Error linea 1 ilegible: TORN-M8\t1\t4294967301 // Desbordamiento: la solicitud "
                            "\"4294967301\" de la línea 1 del archivo pasa de 2147483647 /")},
         "LEIDOS: 1 Suma Cantidad: 1"},
        {"cantidad ilegible propia", tab, "TORN-M8\t1.5,25\t5\rCARCASA\t1.5\t5\r", {}, {"CARCASA=1,5"},
         {QString::fromUtf8("Error linea 1 ilegible: TORN-M8\t1.5,25\t5 // la cantidad \"1.5,25\" no es un número /")},
         "LEIDOS: 1 Suma Cantidad: 1,5"},
        // In a comma-separated file "1,5" is two fields: never request 5
        // with quantity 1.
        {"coma en la cantidad", coma, "TORN-M8,1,5,7\rCARCASA,2,5\r", {}, {"CARCASA=2"},
         {QString::fromUtf8("Error linea 1 ilegible: TORN-M8,1,5,7 // No coinciden los tipos: la línea 1 del archivo "
                            "tiene 4 campos separados por comas; una cantidad con coma decimal no se lee en ese formato /")},
         "LEIDOS: 1 Suma Cantidad: 2"},
        {"ignorar", tab, QByteArray("CARCASA\t1\t5\rTUER\x7F" "CA\t1\t5\rTORN-M8\t2\t5\r"), {ui::vbIgnore},
         {"CARCASA=1", "TORN-M8=2"},
         {QStringLiteral("Error linea 2 ignorada: TUER\x7F" "CA\t1\t5 // ") + caracteresNul + QStringLiteral(" /")},
         "LEIDOS: 2 Suma Cantidad: 3"},
        {"reintentar", tab, QByteArray("CARCASA\t1\t5\rTUER\x7F" "CA\t1\t5\rTORN-M8\t2\t5\r"),
         {ui::vbRetry, ui::vbIgnore}, {"CARCASA=1", "TORN-M8=2"},
         {QStringLiteral("Error linea 2 ignorada: TUER\x7F" "CA\t1\t5 // ") + caracteresNul + QStringLiteral(" /")},
         "LEIDOS: 2 Suma Cantidad: 3"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        abiertos.clear();
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'IMPORTAMOV'"));
        Configura(QStringLiteral("IMPORTAMOV"), c.formato);
        FrmMvStockPrueba f;
        Tipo(f, QStringLiteral("AJP"));
        EnSolicitud(f, 5);
        for (int r : c.respuestas)
            ops->answerMsg(r);
        QString archivo = Archivo(c.bytes);
        f.ImportarDatos(archivo);
        EXPECT_FALSE(f.pImportacionAbandonada);
        EXPECT_EQ(ops->boxes.size(), c.respuestas.size()) << ops->prompts().join(" / ").toStdString();
        for (const auto &b : ops->boxes)
            EXPECT_TRUE(b.prompt.contains(caracteresNul)) << b.prompt.toStdString();
        QStringList cantidades;
        const auto &g = *f.MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.TextMatrix(r, 0).isEmpty())
                cantidades << g.TextMatrix(r, 0) + QLatin1Char('=') + g.TextMatrix(r, 8);
        EXPECT_EQ(cantidades, c.cantidades);
        EXPECT_EQ(Codigos(g).last(), "");
        const QStringList informe = Informe();
        ASSERT_GE(informe.size(), 6);
        EXPECT_EQ(informe.mid(2, informe.size() - 6), c.errores);
        EXPECT_EQ(informe.last(), c.leidos);
    }
}

// Abort on a line's error box leaves the import: the window knows, so that
// no request is confirmed from what was taken.
TEST_F(CargaColectorTest, AnImportLeftAtItsErrorBoxSaysSo)
{
    Configura(QStringLiteral("IMPORTAMOV"), QStringLiteral("Codigo,Cantidad             (Sep: TAB)"));
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    EnSolicitud(f, 5);
    QString archivo = Archivo(QByteArray("CARCASA\t1\t5\rTUER\x7F" "CA\t1\t5\rTORN-M8\t2\t5\r"));
    ops->answerMsg(ui::vbAbort);
    f.ImportarDatos(archivo);
    EXPECT_TRUE(f.pImportacionAbandonada);
    EXPECT_EQ(Codigos(*f.MSFlexGrid2), QStringList({"CARCASA", ""}));
    // The next import starts afresh.
    QString otro = Archivo("CARCASA\t1\t5\r", QStringLiteral("otro.txt"));
    f.ImportarDatos(otro);
    EXPECT_FALSE(f.pImportacionAbandonada);
}

TEST_F(CargaColectorTest, AQuantityCarriedByTheCodeGoesToTheLineButTheSumKeepsTheFile)
{
    Configura(QStringLiteral("IMPORTAMOV"), QStringLiteral("Codigo,Cantidad             (Sep: ,) coma"));
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    QString archivo = Archivo("3*CARCASA,1\rCARCASA,1\r");
    ops->answerMsg(ui::vbOK);
    f.ImportarDatos(archivo);
    const auto &g = *f.MSFlexGrid2;
    ASSERT_EQ(Codigos(g), QStringList({"CARCASA", "CARCASA", ""}));
    EXPECT_EQ(g.TextMatrix(1, 8).trimmed(), "3");
    EXPECT_EQ(g.TextMatrix(2, 8), "1");
    // Nothing carried a lot.
    EXPECT_EQ(Celdas(g, 1, {23, 24}), "|");
    const QStringList informe = Informe();
    ASSERT_FALSE(informe.isEmpty());
    EXPECT_EQ(informe.last(), "LEIDOS: 2 Suma Cantidad: 2");
}

TEST_F(CargaColectorTest, TypeAndPresentationInTheDescriptionWhenConfigured)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    f.lTipoArtEnDescripcion = true;
    QString archivo = Archivo("TORN-M8\t\t1\r");
    ops->answerMsg(ui::vbOK);
    f.ImportarDatos(archivo);
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(1, 1), "Tornillo M8 (Fixa) CAJA X 100");
}

TEST_F(CargaColectorTest, NoAnswerOrNoFileChosenImportsNothing)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("AJP"));
    f.InicializaGrids();
    f.MSFlexGrid2->SetRows(6);
    QString archivo;
    ops->answerMsg(ui::vbNo);
    f.ImportarDatos(archivo);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt,
              "Este proceso toma el contenido del archivo de texto seleccionado para ingresarlo a la grilla\r\n"
              "Codigo,Descripcion,Cantidad (Sep: TAB)");
    EXPECT_EQ(ops->boxes[0].title, QString::fromUtf8("Atención"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbYesNo);

    ops->answerMsg(ui::vbYes);
    ops->answerOpen(QString());
    f.ImportarDatos(archivo);
    const auto dialogos = ops->boxesOf(testsupport::Box::OpenFile);
    ASSERT_EQ(dialogos.size(), 1u);
    EXPECT_EQ(dialogos[0].filter.title, "Buscar Archivos");
    EXPECT_EQ(dialogos[0].filter.filter, "Archivos de Texto|*.Txt;");
    EXPECT_EQ(archivo, "");
    EXPECT_EQ(f.MSFlexGrid2->Rows(), 6);
    EXPECT_TRUE(abiertos.isEmpty());

    // A chosen file comes back in the argument.
    const QString ruta = Archivo("CARCASA\tCarcasa\t1\r");
    ops->answerMsg(ui::vbYes);
    ops->answerOpen(ruta);
    ops->answerMsg(ui::vbOK);
    f.ImportarDatos(archivo);
    EXPECT_EQ(archivo, ruta);
    EXPECT_EQ(f.MSFlexGrid2->TextMatrix(5, 0), "CARCASA");
}

// Files that are not what the collector should write: each gives a result the
// operator can read, and the lines before the trouble stay imported.
TEST_F(CargaColectorTest, BadCollectorFiles)
{
    QByteArray basura;
    for (int i = 0; i < 600; ++i)
        basura += char((i * 37 + 11) % 256);
    QByteArray largo = "CARCASA\tCarcasa\t1\r";
    for (int i = 0; i < 100000; ++i)
        largo += "\r";
    largo += "TORN-M8\tTornillo\t2";
    struct Caso {
        const char *nombre;
        QByteArray bytes;          // the file (none: the file is missing)
        int respuestaError;        // answer to the error box; 0 when none is expected
        QStringList codigos;       // grid codes from row 1
        QString leidos;            // the report's last line; "" when no report is opened
        QStringList errores;       // the report's lines between "Inicio" and " "
    };
    const Caso casos[] = {
        {"vacio", QByteArray(), 0, {""}, "LEIDOS: 0 Suma Cantidad: 0", {}},
        // Binary garbage cut by its tab bytes into lines of too few fields.
        {"basura", basura, ui::vbAbort, {}, "", {}},
        {"largo", largo, 0, {"CARCASA", "TORN-M8", ""}, "LEIDOS: 2 Suma Cantidad: 3", {}},
        {"comillas", "O'NEIL\tCom'illa\t1\rCARCASA\xFF\t\"x\"\t1\r", 0, {"O'NEIL", "CARCASA\xC3\xBF", ""},
         "LEIDOS: 0 Suma Cantidad: 0",
         {"Error articulo: O'NEIL Com'illa // Verifique en el maestro de articulos si tiene Unidad de medida, o estan "
          "completos los datos basicos /",
          QString::fromUtf8("Error articulo: CARCASAÿ \"x\" // Verifique en el maestro de articulos si tiene Unidad de "
                            "medida, o estan completos los datos basicos /")}},
        {"utf8", "\xEF\xBB\xBF" "CARCASA\tCarcasa \xC3\xB1\t1\r", 0, {"CARCASA", ""}, "LEIDOS: 1 Suma Cantidad: 1", {}},
        // A quantity that reads as no number is no read: the report names
        // its line and the next line goes on.
        {"cantidad", "CARCASA\tCarcasa\t1\rTUERCA\tTuerca\tdos\rTORN-M8\tTornillo\t1\r", 0, {"CARCASA", "TORN-M8", ""},
         "LEIDOS: 2 Suma Cantidad: 2",
         {QString::fromUtf8("Error linea 2 ilegible: TUERCA\tTuerca\tdos // la cantidad \"dos\" no es un número /")}},
        {"dos campos", "CARCASA\tCarcasa\t1\rTUERCA\t2\r", ui::vbAbort, {"CARCASA", ""}, "", {}},
        {"falta", QByteArray(), ui::vbAbort, {""}, "", {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        abiertos.clear();
        FrmMvStockPrueba f;
        Tipo(f, QStringLiteral("AJP"));
        f.InicializaGrids();
        f.pLlamadaInterna = true;  // no closing box
        f.MSFlexGrid2->SetRows(2);
        QString archivo = QString::fromLatin1(c.nombre) == QLatin1String("falta")
                              ? home() + QStringLiteral("/no-esta.txt")
                              : Archivo(c.bytes, QString::fromLatin1(c.nombre) + QStringLiteral(".txt"));
        if (c.respuestaError)
            ops->answerMsg(c.respuestaError);
        f.ImportarDatos(archivo);
        EXPECT_FALSE(f.lImportando);
        if (c.respuestaError) {
            ASSERT_EQ(ops->boxes.size(), 1u);
            EXPECT_TRUE(ops->boxes[0].title.contains("Especial"));
            // The box names what to look at: the file, or the line of the file.
            EXPECT_TRUE(ops->boxes[0].prompt.contains(QString::fromLatin1(c.nombre) == QLatin1String("falta")
                                                          ? QStringLiteral("no-esta.txt")
                                                          : QString::fromUtf8("línea")))
                << ops->boxes[0].prompt.toStdString();
            EXPECT_TRUE(abiertos.isEmpty());
            EXPECT_EQ(f.LblMensaje->text(), "");
        } else {
            EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(" / ").toStdString();
            const QStringList informe = Informe();
            ASSERT_GE(informe.size(), 6);
            EXPECT_EQ(informe.last(), c.leidos);
            EXPECT_EQ(informe.mid(2, informe.size() - 6), c.errores);
        }
        if (!c.codigos.isEmpty()) {
            EXPECT_EQ(Codigos(*f.MSFlexGrid2), c.codigos);
        }
    }
}

// The import asks the size-family statement only for codes that some sized
// article may begin with; whatever the engine's LIKE takes for equal (case,
// accents of one letter) must still reach it.
TEST_F(CargaColectorTest, FamilyKeysKeepEveryCodeTheEnginesLikeMatches)
{
    struct Par {
        const char *variante;  // a sized article's code
        const char *codigo;    // the code read
    };
    const Par pares[] = {
        {"rem|M|ROJO|U", "REM"},   {"p\u00e1n|M|X|U", "P\u00c0N"}, {"\u017fol|M|X|U", "SOL"},
        {"a\u00f1o|M|X|U", "ANO"}, {"REMACHE|M|X|U", "REM"},        {"R\u00c9M|S|X|U", "r\u00e9m"},
        {"x[1]|M|X|U", "X[1]"},    {"TORN|M|X|U ", "TORN"},
    };
    int coincidencias = 0;
    for (const Par &p : pares) {
        const QString variante = QString::fromUtf8(p.variante), codigo = QString::fromUtf8(p.codigo);
        SCOPED_TRACE(variante.toStdString() + " / " + codigo.toStdString());
        QString patron = codigo;
        patron.replace(QStringLiteral("["), QStringLiteral("[[]"));
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT CASE WHEN '%1' LIKE '%2|%' THEN 1 ELSE 0 END AS Hay")
                                        .arg(variante, patron),
                                    rs);
        ASSERT_FALSE(rs.EOF_());
        const bool motor = rs.Value(QStringLiteral("Hay")).toInt() == 1;
        const bool clave = mvstock::ClaveFamilia(variante).startsWith(mvstock::ClaveFamilia(codigo + QLatin1Char('|')));
        if (motor) {
            ++coincidencias;
            EXPECT_TRUE(clave);
        }
    }
    // Case, an accent for another of the same letter, a long s and a
    // trailing blank are matches of the engine; "ñ" and a longer code are not.
    EXPECT_EQ(coincidencias, 6);
}

TEST_F(CargaColectorTest, ReadsOfASizeFamilyOpenItsVariantsAlsoForAnArticleCreatedDuringTheImport)
{
    Ejecuta(QStringLiteral(
        "INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, ES, Signo) VALUES ('SI', 'Salida interna', 'STOCK', 'S', -1);"
        "INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('ArticulosPermitealtaAutomatica', 'SI');"
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, TalleDefault, suspendido) VALUES"
        " ('P\u00c0N', 'Pantalon', 'UN', '', 0), ('p\u00e1n|M|AZUL|U', 'Pantalon M', 'UN', 'M', 0);"));
    // The operator creates the read code and a sized variant of it.
    const auto antes = FrmMvStock::AltaArticulo;
    FrmMvStock::AltaArticulo = [this](const QString &codigo, bool &aceptado) {
        Ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, TalleDefault, suspendido)"
                               " VALUES ('%1', 'Nuevo', 'UN', '', 0), ('%1|S|X|U', 'Nuevo S', 'UN', 'S', 0)")
                    .arg(codigo));
        aceptado = true;
        return codigo;
    };
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("SI"));
    f.InicializaGrids();
    f.pLlamadaInterna = true;
    QString archivo = Archivo(QStringLiteral("CARCASA\t\t1\rP\u00c0N\t\t2\rGORRO\t\t1\rGORRO\t\t1\rCARCASA\t\t1\r").toUtf8());
    QStringList familias;
    for (int i = 0; i < 3; ++i)
        ops->answerModal([&familias](QDialog *d) {
            auto *t = qobject_cast<FrmSexoTalleColor *>(d);
            familias << (t ? t->pArticulo : QStringLiteral("otra ventana"));
            return int(QDialog::Rejected);
        });
    f.ImportarDatos(archivo);
    FrmMvStock::AltaArticulo = antes;
    EXPECT_EQ(familias, QStringList({QString::fromUtf8("PÀN"), "GORRO", "GORRO"}));
    // Every read was taken (a family's dialog leaves an empty row after its line).
    const QStringList codigos = Codigos(*f.MSFlexGrid2).filter(QRegularExpression(QStringLiteral(".")));
    EXPECT_EQ(codigos, QStringList({"CARCASA", QString::fromUtf8("PÀN"), "GORRO", "GORRO", "CARCASA"}));
}

// A read the code check lets through (a count whose operator declined to
// create the article) but the article search does not find: reported as
// missing, counted and summed; its row is taken by the next read, so only
// the last one keeps "Inexistente".
TEST_F(CargaColectorTest, AnAcceptedCodeWithoutArticleIsReportedAndOnlyTheLastKeepsItsRow)
{
    Ejecuta(QStringLiteral(
        "INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, ES, Signo) VALUES ('SI', 'Inventario', 'STOCK', 'E', 1);"
        "INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('ArticulosPermitealtaAutomatica', 'SI');"));
    QStringList ofrecidos;
    const auto antes = FrmMvStock::AltaArticulo;
    FrmMvStock::AltaArticulo = [&ofrecidos](const QString &codigo, bool &aceptado) {
        ofrecidos << codigo;
        aceptado = false;
        return QString();
    };
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("SI"));
    f.InicializaGrids();
    f.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("0001"));
    const QString ruta = Archivo("NUEVO1\tNuevo uno\t2\r\n"
                                 "CARCASA\tCarcasa\t1\r\n"
                                 "NUEVO2\tNuevo d\xF3s\t3\r\n");
    QString archivo = ruta;
    ops->answerMsg(ui::vbOK);
    f.ImportarDatos(archivo);
    FrmMvStock::AltaArticulo = antes;

    EXPECT_EQ(ofrecidos, QStringList({"NUEVO1", "NUEVO2"}));
    ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join(" / ").toStdString();
    EXPECT_EQ(ops->boxes[0].prompt, "Proceso Completado!\r\nPuede ver un informe en el archivo de texto recien abierto");
    const auto &g = *f.MSFlexGrid2;
    const QStringList codigos = Codigos(g);
    EXPECT_FALSE(codigos.contains("NUEVO1"));
    const int fila = int(codigos.indexOf("NUEVO2")) + 1;
    ASSERT_GT(fila, 0) << codigos.join(",").toStdString();
    EXPECT_EQ(g.TextMatrix(fila - 1, 0), "CARCASA");
    EXPECT_EQ(Celdas(g, fila, {1, 5}), QString::fromUtf8("Nuevo dós|Inexistente"));
    EXPECT_EQ(g.CellBackColor(fila, 1), QColor(0, 255, 255));
    EXPECT_EQ(f.LblMensaje->text(), "LEIDOS: 3 Suma Cantidad: 6");

    EXPECT_EQ(Informe(), QStringList({
                             "Resultado importacion archivo: " + ruta,
                             "Inicio: <fecha>",
                             "Error articulo INEXISTENTE : NUEVO1 Nuevo uno // Darlo de alta en el maestro de articulos  /",
                             QString::fromUtf8("Error articulo INEXISTENTE : NUEVO2 Nuevo dós // Darlo de alta en el "
                                               "maestro de articulos  /"),
                             " ",
                             "PROCESO FINALIZADO <fecha>",
                             "",
                             "LEIDOS: 3 Suma Cantidad: 6",
                         }));
}

// The stock labels and the picture are painted once a file is done, or
// when a dialog comes up over the window meanwhile: the operator then sees
// the row at hand (the new row of the read that asks).
TEST_F(CargaColectorTest, ADialogDuringTheImportFindsTheWindowShowingTheRowAtHand)
{
    FrmMvStockPrueba f;
    InventarioConAlta(f);
    QStringList vistas;
    const auto antes = FrmMvStock::AltaArticulo;
    FrmMvStock::AltaArticulo = [&](const QString &, bool &aceptado) {
        vistas << f.lblStockInfo[2]->text();
        QEvent bloqueo(QEvent::WindowBlocked);
        QApplication::sendEvent(&f, &bloqueo);
        vistas << f.lblStockInfo[2]->text();
        aceptado = false;
        return QString();
    };
    QString archivo = Archivo("CARCASA\tCarcasa\t1\r\nNUEVO1\tNuevo\t2\r\n");
    f.ImportarDatos(archivo);
    FrmMvStock::AltaArticulo = antes;
    EXPECT_EQ(vistas, QStringList({QString(), QStringLiteral(" Stock:   ")}));  // painted when the dialog came
    // The end of the file paints the last read's row as its checks left it.
    EXPECT_EQ(f.lblStockInfo[2]->text(), QStringLiteral(" Stock:  0,00 "));
}

// The grid's editor that the reads pass through shows each text it holds
// whenever it is on the screen: when a dialog of a line's check shows it,
// and after the import, with its settings as they were.
TEST_F(CargaColectorTest, TheGridsEditorShowsWhatItHoldsDuringAndAfterTheImport)
{
    FrmMvStockPrueba f;
    InventarioConAlta(f);
    f.show();
    QLineEdit &editor = *f.txtEdit2;
    editor.hide();
    const Qt::InputMethodHints sugerencias = editor.inputMethodHints();
    QStringList vistos;
    const auto antes = FrmMvStock::AltaArticulo;
    FrmMvStock::AltaArticulo = [&](const QString &, bool &aceptado) {
        editor.show();
        vistos << editor.text() << editor.displayText();
        editor.hide();
        aceptado = false;
        return QString();
    };
    QString archivo = Archivo("CARCASA\tCarcasa\t1\r\nNUEVO1\tNuevo\t2\r\nTORN-M8\tTornillo\t3\r\n");
    f.ImportarDatos(archivo);
    FrmMvStock::AltaArticulo = antes;
    EXPECT_EQ(vistos, QStringList({QStringLiteral("NUEVO1"), QStringLiteral("NUEVO1")}));
    EXPECT_EQ(editor.echoMode(), QLineEdit::Normal);
    EXPECT_EQ(editor.inputMethodHints(), sugerencias);
    EXPECT_EQ(editor.text(), QStringLiteral("3"));
    EXPECT_EQ(editor.displayText(), QStringLiteral("3"));
    EXPECT_EQ(Codigos(*f.MSFlexGrid2).filter(QRegularExpression(QStringLiteral("."))), QStringList({"CARCASA", "TORN-M8"}));
}

// A voucher type that does not exist is said so at every check, as outside
// an import: only a type found is kept.
TEST_F(CargaColectorTest, AMissingVoucherTypeIsToldAtEveryCheck)
{
    FrmMvStockPrueba f;
    Tipo(f, QStringLiteral("ZZ"));
    f.InicializaGrids();
    f.pLlamadaInterna = true;
    QString archivo = Archivo("CARCASA\t\t1\rCARCASA\t\t1\r");
    for (int i = 0; i < 4; ++i)
        ops->answerMsg(ui::vbOK);
    f.ImportarDatos(archivo);
    const QStringList avisos = ops->prompts();
    EXPECT_EQ(avisos.count(QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes")), 4)
        << avisos.join(" / ").toStdString();
}

// Each read shows its article's thumbnail, from a folder relative to the
// data folder or absolute.
TEST_F(CargaColectorTest, EachReadShowsItsArticlesThumbnail)
{
    QImage imagen(20, 10, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    const QString carpetas[] = {QStringLiteral("Imagenes\\ImagenesWeb"), home() + QStringLiteral("/absoluta/")};
    for (const QString &carpeta : carpetas) {
        SCOPED_TRACE(carpeta.toStdString());
        const QString miniaturas =
            (carpeta.startsWith(QLatin1Char('/')) ? carpeta : home() + QStringLiteral("/Imagenes/ImagenesWeb/")) +
            QStringLiteral("/thumbs3");
        ASSERT_TRUE(QDir().mkpath(miniaturas));
        ASSERT_TRUE(imagen.save(miniaturas + QStringLiteral("/CARCASA.bmp")));
        FrmMvStockPrueba f;
        Tipo(f, QStringLiteral("AJP"));
        f.InicializaGrids();
        f.pLlamadaInterna = true;
        f.CarpetaImagenes = carpeta;
        QString archivo = Archivo("TORN-M8\t\t1\rCARCASA\t\t1\r");
        f.ImportarDatos(archivo);
        EXPECT_FALSE(f.imglogo->pixmap().isNull());
        archivo = Archivo("CARCASA\t\t1\rTORN-M8\t\t1\r");
        f.ImportarDatos(archivo);
        EXPECT_TRUE(f.imglogo->pixmap().isNull());
        abiertos.clear();
    }
}

// The status the import leaves in the footer shows whole on a wide window
// and on the narrowest one: its words inside the strip, its lines within
// its height, the strip inside the footer and under no other control of it.
TEST_F(CargaColectorTest, TheImportStatusShowsWholeInTheFooter)
{
    struct Caso {
        const char *nombre;
        int ancho;  // the window's width in pixels
    };
    const Caso casos[] = {{"1366 wide", 1366}, {"1024 wide", 1024}, {"narrowest", 300}};
    const QString codigo = QStringLiteral("ARTICULO-SIN-ALTA-0123456");
    const QString texto =
        "LEIDOS: 1 Suma Cantidad: 123456789,25 ... ESPERE POR FAVOR..." + codigo;  // the unknown code is not summed
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        abiertos.clear();
        ops->clear();
        FrmMvStockPrueba f;
        Ajuste(f);
        f.resize(c.ancho, 700);
        f.show();
        QApplication::processEvents();
        QString archivo = Archivo("CARCASA\tCarcasa\t123456789,25\r" + codigo.toLatin1() + "\tNo existe\t987654321,5\r");
        ops->answerMsg(ui::vbOK);
        f.ImportarDatos(archivo);
        QApplication::processEvents();
        const QLabel *m = f.LblMensaje;
        EXPECT_EQ(m->text(), QStringLiteral("LEIDOS: 1 Suma Cantidad: 123456789,25"));
        // The longest strip of the import, as its last line shows it.
        f.Mensaje(texto);
        QApplication::processEvents();
        ASSERT_EQ(m->text(), texto);
        ASSERT_TRUE(m->isVisible());
        const QFontMetrics fm(m->font());
        for (const QString &palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LE(fm.horizontalAdvance(palabra), m->contentsRect().width()) << palabra.toStdString();
        if (m->wordWrap())
            EXPECT_LE(m->heightForWidth(m->width()), m->height());
        else
            EXPECT_LE(fm.horizontalAdvance(texto), m->contentsRect().width());
        EXPECT_TRUE(f.FrmPie->rect().contains(m->geometry()));
        EXPECT_TRUE(f.rect().contains(f.FrmPie->geometry()));
        EXPECT_FALSE(f.FrmPie->geometry().intersects(f.MSFlexGrid2->geometry()));
        for (const QWidget *otro : f.FrmPie->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (otro != m && otro->isVisible())
                EXPECT_FALSE(otro->geometry().intersects(m->geometry())) << otro->objectName().toStdString();
        // A short message afterwards gives the footer back to the grid.
        const int altoGrilla = f.MSFlexGrid2->height();
        f.Mensaje(QStringLiteral("ACTUALIZANDO... ESPERE POR FAVOR..."));
        EXPECT_LT(f.LblMensaje->geometry().top(), f.lblStockInfo[0]->geometry().top());
        EXPECT_GE(f.MSFlexGrid2->height(), altoGrilla);
    }
}

} // namespace
