// Collector files of every content through the import and the save: each is
// refused with its message, or its lines are marked and the save refuses
// them, or the voucher is saved with each line's quantity and base-unit
// quantity in agreement and the balances moved by the voucher's own
// quantities.
#include "GrabacionFixture.h"

#include "shell/ModGlobal_Files.h"
#include "stockform/FrmMvStock_CargaColector.h"
#include "vb/Win1252.h"

#include <QFile>
#include <QLabel>
#include <QScopeGuard>

namespace {

class ColectorArchivosTest : public GrabacionTest {
protected:
    void SetUp() override
    {
        GrabacionTest::SetUp();
        ModGlobal::setAbreArchivoHook([this](const QString &ruta, bool) { informes << ruta; });
    }
    void TearDown() override
    {
        ModGlobal::setAbreArchivoHook(nullptr);
        GrabacionTest::TearDown();
    }
    QString Archivo(const QByteArray &bytes)
    {
        const QString ruta = home() + QStringLiteral("/lecturas.txt");
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return ruta;
    }
    QString Informe()
    {
        if (informes.isEmpty())
            return QString();
        QFile f(informes.last());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return win1252::Decode(f.readAll());
    }
    QStringList informes;
};

QByteArray Repetida(const QByteArray &linea, int veces)
{
    QByteArray out;
    out.reserve(linea.size() * veces);
    for (int i = 0; i < veces; ++i)
        out += linea;
    return out;
}

TEST_F(ColectorArchivosTest, EveryFileIsRefusedMarkedOrSavedInAgreement)
{
    enum Desenlace { Rechazado, Ilegible, Marcado, Grabado, Vacio };
    struct Caso {
        const char *nombre;
        const char *tipo;
        QByteArray bytes;
        Desenlace desenlace;
        const char *mensaje;  // fragment of the box, of the report line and of the save's refusal
        QStringList cantidades;  // Grabado: the saved rows' Cantidad|CantidadUD
    };
    QByteArray binario;
    for (int i = 0; i < 4000; ++i)
        binario += char((i * 131 + 7) % 256);
    const QByteArray utf16 = QByteArray::fromRawData(reinterpret_cast<const char *>(u"TORN\tTornillo\t1\r\n"), 34);
    const Caso casos[] = {
        {"menos delante", "VS", "TORN\tTornillo\t-5\r\n", Marcado, "La cantidad debe ser mayor a cero", {}},
        // Forms the grid does not read as a quantity: the report names the
        // line and nothing of it reaches the grid.
        {"menos detras", "VS", "TORN\tTornillo\t5-\r\n", Ilegible, "la cantidad \"5-\" no es un número", {}},
        {"parentesis", "VS", "TORN\tTornillo\t(5)\r\n", Ilegible, "la cantidad \"(5)\" no es un número", {}},
        {"negativo tras uno bueno", "VS", "TUERCA\tTuerca\t2\r\nTORN\tTornillo\t-5\r\n", Marcado,
         "La cantidad debe ser mayor a cero", {}},
        {"enorme", "VS", "TORN\tTornillo\t922337203685477\r\n", Marcado, "supera la máxima", {}},
        // One past the largest quantity the posting can write.
        {"uno mas que el limite", "VS", "TORN\tTornillo\t2147483648\r\n", Marcado,
         "supera la máxima que se puede registrar (2.147.483.647)", {}},
        // Read as the grid reads it, and refused by the same limit.
        {"fuera de toda moneda", "VS", "TORN\tTornillo\t99999999999999999999\r\n", Marcado, "supera la máxima", {}},
        {"NUL", "VS", QByteArray("TO\0RN\tTornillo\t1\r\n", 17), Rechazado, "NUL o DEL", {}},
        {"DEL", "VS", "TORN\tTorni\x7Flo\t1\r\n", Rechazado, "NUL o DEL", {}},
        {"binario", "VS", binario, Rechazado, "línea", {}},
        {"UTF-16", "VS", utf16, Rechazado, "NUL o DEL", {}},
        {"linea sin fin", "VS", QByteArray(5000, 'A'), Rechazado, "más de 4096 caracteres", {}},
        {"1.000.000 de lineas", "VS", Repetida("TORN\t\t1\r\n", 1000000), Rechazado, "más de 200000 líneas", {}},
        // Allowed by the quantity check on an adjustment: saved as it is.
        {"negativo en un ajuste", "AJP", "TORN\tTornillo\t-5\r\n", Grabado, "", {"-5|-5"}},
        // The largest quantity itself is saved whole.
        {"el limite", "VS", "TORN\tTornillo\t2147483647\r\n", Grabado, "", {"-2147483647|-2147483647"}},
        // A line of quantity 0 moves nothing: the posting writes no row for
        // it, and a voucher of nothing but such lines is not saved, said so.
        {"cero", "VS", "TORN\tTornillo\t0\r\n", Vacio, "ninguna de sus líneas mueve el stock", {}},
        {"decimales y Windows-1252", "VS", "TORN\tTornillo \xF1\t1,5\r\nTUERCA\tTuerca\t2\r\n", Grabado, "",
         {"-1.5|-1.5", "-2|-2"}},
        {"100.000 lineas", "VS", "TORN\t\t3\r\n" + Repetida("sin separador\r\n", 99998) + "TUERCA\t\t4", Grabado, "",
         {"-3|-3", "-4|-4"}},
    };
    int numero = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        informes.clear();
        const QString mensaje = QString::fromUtf8(c.mensaje);
        const QString nro = QStringLiteral("%1").arg(++numero, 8, 10, QLatin1Char('0'));
        Comprobante(QString::fromLatin1(c.tipo), nro, {});
        f->InicializaGrids();
        f->pLlamadaInterna = true;  // no closing box
        QString archivo = Archivo(c.bytes);
        if (c.desenlace == Rechazado)
            ops->answerMsg(ui::vbAbort);
        f->ImportarDatos(archivo);
        EXPECT_FALSE(f->lImportando);

        if (c.desenlace == Rechazado) {
            ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join(" / ").toStdString();
            EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("Especial")));
            EXPECT_TRUE(ops->boxes[0].prompt.contains(mensaje)) << ops->boxes[0].prompt.toStdString();
            EXPECT_TRUE(informes.isEmpty());
            continue;
        }
        ASSERT_TRUE(ops->boxes.empty()) << ops->prompts().join(" / ").toStdString();
        ops->clear();
        if (c.desenlace == Ilegible) {
            EXPECT_TRUE(Informe().contains(QStringLiteral("Error linea 1 ilegible: ") + QString::fromLatin1(c.bytes.trimmed()) +
                                           QStringLiteral(" // ") + mensaje))
                << Informe().toStdString();
            for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
                EXPECT_EQ(f->MSFlexGrid2->TextMatrix(r, 0), QString());
            continue;
        }
        if (c.desenlace == Marcado) {
            const QString informe = Informe();
            EXPECT_TRUE(informe.contains(QStringLiteral("Error cantidad: TORN Tornillo ")) &&
                        informe.contains(mensaje))
                << informe.toStdString();
            int fila = 1;
            while (fila < f->MSFlexGrid2->Rows() && f->MSFlexGrid2->TextMatrix(fila, 0) != QStringLiteral("TORN"))
                ++fila;
            ASSERT_LT(fila, f->MSFlexGrid2->Rows());
            EXPECT_EQ(f->MSFlexGrid2->CellBackColor(fila, 8), QColor(0, 255, 255));
            ops->answerMsg(ui::vbOK);
            EXPECT_FALSE(f->Datosvalidos());
            ASSERT_EQ(ops->boxes.size(), 1u);
            EXPECT_TRUE(ops->boxes[0].prompt.startsWith(mensaje) ||
                        ops->boxes[0].prompt.contains(QStringLiteral("La cantidad ") + mensaje))
                << ops->boxes[0].prompt.toStdString();
            EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral(", Articulo:TORN TORNILLO")));
            continue;
        }
        ASSERT_TRUE(f->Datosvalidos()) << ops->prompts().join(" / ").toStdString();
        const QString antes = Uno(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM V_MV_STOCK"));
        f->lEsAlta = true;
        if (c.desenlace == Vacio)
            ops->answerMsg(ui::vbOK);
        f->ActualizarDatos();
        if (c.desenlace == Vacio) {
            EXPECT_TRUE(f->lHayError);
            ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join(" / ").toStdString();
            EXPECT_TRUE(ops->boxes[0].prompt.contains(mensaje)) << ops->boxes[0].prompt.toStdString();
            EXPECT_EQ(Uno(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM V_MV_STOCK")), antes);
            continue;
        }
        ASSERT_FALSE(f->lHayError);
        EXPECT_EQ(Filas(QStringLiteral("SELECT Cantidad, CantidadUD FROM V_MV_STOCK WHERE ID > %1 ORDER BY ID").arg(antes)),
                  c.cantidades);
        // Every balance moved by the saved quantities: what it holds is the
        // plain sum of every quantity saved so far.
        for (const QString &articulo : {QStringLiteral("TORN"), QStringLiteral("TUERCA")}) {
            const double suma = Uno(QStringLiteral("SELECT TOTAL(Cantidad) FROM V_MV_STOCK WHERE IdArticulo = '%1'")
                                        .arg(articulo))
                                    .toDouble();
            const double saldo = Uno(QStringLiteral("SELECT TOTAL(STOCK) FROM STK_SALDOS WHERE IDARTICULO = '%1'")
                                         .arg(articulo))
                                     .toDouble();
            EXPECT_DOUBLE_EQ(saldo, suma) << articulo.toStdString();
        }
    }
}

// The save's last gate: a line whose base-unit quantity disagrees with its
// quantity in sign or size is refused, whoever wrote it; a unit with a
// coefficient may carry the converted quantity.
TEST_F(ColectorArchivosTest, TheSaveRefusesAQuantityAndABaseQuantityThatDisagree)
{
    struct Caso {
        const char *cantidad, *base, *unidadBase, *coeficiente;
        bool rechazada;
    };
    const Caso casos[] = {
        {"5", "5", "", "", false},        {"5", "", "", "", false},       {"2,5", "2.5", "", "", false},
        {"5", "-1", "", "", true},        {"-5", "1", "", "", true},      {"5", "0", "", "", true},
        {"5", "4", "", "", true},         {"5", "60", "CJ", "12", false}, {"60", "5", "CJ", "12", false},
        {"5", "61", "CJ", "12", true},    {"5", "-60", "CJ", "12", true}, {"5", "x", "", "", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cantidad) + " / " + c.base + " / " + c.unidadBase);
        ops->clear();
        Linea l = Art("TORN", c.cantidad);
        l[76] = QString::fromLatin1(c.base);
        l[43] = QString::fromLatin1(c.unidadBase);
        l[9] = QString::fromLatin1(c.coeficiente);
        l[32] = QStringLiteral("*");
        Comprobante(QStringLiteral("AJP"), QStringLiteral("00000002"), {l});
        if (c.rechazada)
            ops->answerMsg(ui::vbOK);
        EXPECT_EQ(f->Datosvalidos(), !c.rechazada);
        if (c.rechazada) {
            ASSERT_EQ(ops->boxes.size(), 1u);
            EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("La cantidad ")));
            EXPECT_EQ(ops->boxes[0].title, QStringLiteral("Aviso al operador"));
        } else {
            EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(" / ").toStdString();
        }
    }
}

} // namespace

namespace {

// A confirmation from a file that reads the same articles again, with a
// quantity and a lot in front of the code and an article counted in boxes:
// every read is its own row, with the figures it carried, and the balances
// are the plain sums of those rows.
TEST_F(ColectorArchivosTest, RepeatedCodesLotsAndUnitsAreSavedReadByRead)
{
    Ejecuta(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UD_STOCK, Costo, UsaSerie, UsaLote, "
              "UsaTalle) VALUES ('CLAV', 'CLAVOS', 'UN', 'CJ', 10, 0, 0, 0),"
              " (printf('%25s', '1001'), 'PERNO', 'UN', NULL, 3, 0, 0, 0);"
              // A box holds ten units.
              "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
              "('CLAV', 'CJ', 'UN', 10);"));
    // A number and "A" in front of a code is its lot. Numeric codes and lots
    // are kept right-aligned, as the suite writes them.
    ModGlobal::gAsignaLoteIng = true;
    const auto restaura = qScopeGuard([] { ModGlobal::gAsignaLoteIng = false; });
    const QString perno = L("1001").rightJustified(25), lote = L("15").rightJustified(25);
    Comprobante(L("AJP"), L("00000002"), {});
    f->CmbLista->setItemText(0, FrmMvStock::ItemTipo(L("AJP"), L("AJUSTE POSITIVO")));
    f->InicializaGrids();
    f->pLlamadaInterna = true;
    QString archivo = Archivo("TORN\tTornillo\t2\r\n"
                              "CLAV\tClavos\t3\r\n"
                              "TORN\tTornillo\t1,5\r\n"
                              "3*TUERCA\tTuerca\t1\r\n"
                              "15A1001\tPerno\t4\r\n"
                              "TORN\tTornillo\t4\r\n"
                              "15A1001\tPerno\t1\r\n"
                              "CLAV\tClavos\t2\r\n");
    f->ImportarDatos(archivo);
    ASSERT_TRUE(ops->boxes.empty()) << ops->prompts().join(" / ").toStdString();
    const auto &g = *f->MSFlexGrid2;
    ASSERT_EQ(g.Rows(), 10);  // the header, eight reads and the entry line
    EXPECT_EQ(g.TextMatrix(5, FrmMvStock::colArticulo), L("1001"));
    EXPECT_EQ(g.TextMatrix(5, FrmMvStock::colNroLote), L("|15\u00FF|"));
    EXPECT_EQ(g.TextMatrix(4, FrmMvStock::colCantidad), L("3"));  // the quantity in front of the code
    EXPECT_TRUE(Informe().endsWith(L("LEIDOS: 8 Suma Cantidad: 18,5\r\r\n"))) << Informe().toStdString();
    // The stock label shows the last read's stock, in its unit.
    EXPECT_EQ(f->lblStockInfo[2]->text(), L(" Stock:  0,00 CJ"));

    ASSERT_TRUE(f->Datosvalidos()) << ops->prompts().join(" / ").toStdString();
    f->lEsAlta = true;
    f->ActualizarDatos();
    ASSERT_FALSE(f->lHayError) << ops->prompts().join(" / ").toStdString();
    EXPECT_EQ(Filas(L("SELECT IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM V_MV_STOCK "
                      "ORDER BY ID")),
              QStringList({"TORN|<null>|UN|2|2|UN", "CLAV|<null>|CJ|3|30|UN", "TORN|<null>|UN|1.5|1.5|UN",
                           "TUERCA|<null>|UN|3|3|UN", perno + "|" + lote + "|UN|4|4|UN", "TORN|<null>|UN|4|4|UN",
                           perno + "|" + lote + "|UN|1|1|UN", "CLAV|<null>|CJ|2|20|UN"}));
    EXPECT_EQ(Filas(L("SELECT IDARTICULO, UNIDAD, STOCK FROM STK_SALDOS ORDER BY IDARTICULO")),
              QStringList({perno + "|UN|5", "CLAV|UN|50", "TORN|UN|7.5", "TUERCA|UN|3"}));
    EXPECT_EQ(Filas(L("SELECT IdArticulo, NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE NroLote IS NOT NULL")),
              QStringList({perno + "|" + lote + "|5"}));
}

// A quantity the collector writes in front of a code ("3*TORN") passes the
// same check as the file's quantity: one beyond what the posting can write
// (a 20-digit one among them) is reported as "Error cantidad" with its line,
// marked, and refused by the save until corrected; one within it is saved.
TEST_F(ColectorArchivosTest, AQuantityInFrontOfTheCodeIsCheckedAsTheFilesQuantity)
{
    struct Caso {
        const char *nombre;
        QByteArray bytes;
        const char *mensaje;     // refused: fragment of the report line and of the save's box
        QStringList cantidades;  // saved: Cantidad|CantidadUD of the rows
    };
    const Caso casos[] = {
        {"20 cifras", "99999999999999999999*TORN\tTornillo\t1\r\n", "supera la máxima que se puede registrar (2.147.483.647)", {}},
        {"uno mas que el limite", "2147483648*TORN\tTornillo\t1\r\n", "supera la máxima que se puede registrar (2.147.483.647)", {}},
        {"tras una buena", "TUERCA\tTuerca\t2\r\n100000000000000000000*TORN\tTornillo\t1\r\n", "supera la máxima", {}},
        {"el limite", "2147483647*TORN\tTornillo\t1\r\n", "", {"-2147483647|-2147483647"}},
        {"tres", "3*TORN\tTornillo\t1\r\n", "", {"-3|-3"}},
    };
    int numero = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        informes.clear();
        const QString mensaje = QString::fromUtf8(c.mensaje);
        Comprobante(QStringLiteral("VS"), QStringLiteral("%1").arg(++numero, 8, 10, QLatin1Char('0')), {});
        f->InicializaGrids();
        f->pLlamadaInterna = true;  // no closing box
        QString archivo = Archivo(c.bytes);
        f->ImportarDatos(archivo);
        EXPECT_FALSE(f->lImportando);
        ASSERT_TRUE(ops->boxes.empty()) << ops->prompts().join(" / ").toStdString();
        int fila = 1;
        while (fila < f->MSFlexGrid2->Rows() && f->MSFlexGrid2->TextMatrix(fila, 0) != QStringLiteral("TORN"))
            ++fila;
        ASSERT_LT(fila, f->MSFlexGrid2->Rows());
        if (!mensaje.isEmpty()) {
            const QString informe = Informe();
            // the report names the line by its code as the collector wrote it
            const QByteArray linea = c.bytes.trimmed().split('\n').last();
            EXPECT_TRUE(informe.contains(QStringLiteral("Error cantidad: ") + QString::fromLatin1(linea.left(linea.lastIndexOf('\t'))).replace(u'\t', u' ') +
                                         QStringLiteral(" ")) &&
                        informe.contains(mensaje))
                << informe.toStdString();
            // the line as the collector wrote it, never in exponent form
            EXPECT_FALSE(f->MSFlexGrid2->TextMatrix(fila, 8).contains(QLatin1Char('E'))) << f->MSFlexGrid2->TextMatrix(fila, 8).toStdString();
            EXPECT_EQ(f->MSFlexGrid2->CellBackColor(fila, 8), QColor(0, 255, 255));
            // The save refuses the line by name, and goes on refusing it.
            for (int vez = 0; vez < 2; ++vez) {
                ops->clear();
                ops->answerMsg(ui::vbOK);
                EXPECT_FALSE(f->Datosvalidos());
                ASSERT_EQ(ops->boxes.size(), 1u);
                EXPECT_TRUE(ops->boxes[0].prompt.contains(mensaje)) << ops->boxes[0].prompt.toStdString();
                EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral(", Articulo:TORN TORNILLO")))
                    << ops->boxes[0].prompt.toStdString();
            }
            continue;
        }
        ASSERT_TRUE(f->Datosvalidos()) << ops->prompts().join(" / ").toStdString();
        const QString antes = Uno(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM V_MV_STOCK"));
        f->lEsAlta = true;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        EXPECT_EQ(Filas(QStringLiteral("SELECT Cantidad, CantidadUD FROM V_MV_STOCK WHERE ID > %1 AND IdArticulo = 'TORN' ORDER BY ID").arg(antes)),
                  c.cantidades);
    }
}

} // namespace

// A file read after a person's lines adds its reads below them: every line
// already on the grid stays as it was and the save stores them all.
TEST_F(ColectorArchivosTest, LinesOnTheGridStayAndTheReadsFollowThem)
{
    for (const bool lineaDeEntrada : {false, true}) {
        SCOPED_TRACE(lineaDeEntrada ? "with an empty entry line" : "the last line holds an article");
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Comprobante(L("AJP"), lineaDeEntrada ? L("00000002") : L("00000003"),
                    {Art("TORN", "1"), Art("TUERCA", "2"), Art("TORN", "3")});
        if (lineaDeEntrada)
            f->MSFlexGrid2->SetRows(f->MSFlexGrid2->Rows() + 1);
        f->CmbLista->setItemText(0, FrmMvStock::ItemTipo(L("AJP"), L("AJUSTE POSITIVO")));
        f->pLlamadaInterna = true;
        QString archivo = Archivo("TUERCA\tTuerca\t4\r\nTORN\tTornillo\t5\r\n");
        f->ImportarDatos(archivo);
        ASSERT_TRUE(ops->boxes.empty()) << ops->prompts().join(" / ").toStdString();
        const auto &g = *f->MSFlexGrid2;
        QStringList lineas;
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.TextMatrix(r, FrmMvStock::colArticulo).trimmed().isEmpty())
                lineas << g.TextMatrix(r, FrmMvStock::colArticulo) + L("|") + g.TextMatrix(r, FrmMvStock::colCantidad);
        EXPECT_EQ(lineas, QStringList({"TORN|1", "TUERCA|2", "TORN|3", "TUERCA|4", "TORN|5"}));

        ASSERT_TRUE(f->Datosvalidos()) << ops->prompts().join(" / ").toStdString();
        f->lEsAlta = true;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(" / ").toStdString();
        EXPECT_EQ(Filas(L("SELECT IdArticulo, Cantidad FROM V_MV_STOCK ORDER BY ID")),
                  QStringList({"TORN|1", "TUERCA|2", "TORN|3", "TUERCA|4", "TORN|5"}));
    }
}
