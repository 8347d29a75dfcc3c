// An item keeps its codes and itself: a quote in any code or text of the
// item, typed at its creation or stored by another program, survives its
// call-up and unchanged saves; a loaded item without a barcode whose
// description is corrected is saved into itself, never copied into a new one.
#include "GrabaTalCualFixture.h"

namespace {

using namespace alta_test;

// Codes and texts with a quote: a rubro, brand and unit of their own, a
// supplier account, and an item that holds a quote in every code and text.
const char *kComillas = R"SQL(
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R''1', 'Bulonera');
INSERT INTO V_TA_TipoArticulo VALUES ('M''1', 'Marca Q');
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('K''G', 'Kilo Q');
INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES ('PR''1', 'Proveedor O''Hara', 'PR');
INSERT INTO V_MA_ARTICULOS (IdArticulo, id, Descripcion, IdRubro, IdTipo, IdUnidad, IdFamilia, CuentaProveedor,
  CodigoArtProveedor, CodigoBarra, RutaImagen, Costo, Precio1, TasaIVA, Exento, Pesable) VALUES
  ('O''1', 20, 'Llave D''Angelo', 'R''1', 'M''1', 'K''G', 'F''1', 'PR''1', 'O''B', '77''01',
   'fotos/D''Angelo.jpg', 10, 20, 21, 0, 0);
)SQL";

// The item's codes and texts as stored, joined by "|".
const char *kCodigosYTextos = "IdArticulo, Descripcion, IdRubro, IdTipo, IdUnidad, IdFamilia, CuentaProveedor, "
                              "CodigoArtProveedor, CodigoBarra, RutaImagen";

class GrabaCodigos : public GrabaTalCual {
protected:
    void SetUp() override
    {
        GrabaTalCual::SetUp();
        for (const QString &sql : QString::fromUtf8(kComillas).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!sql.trimmed().isEmpty())
                gBaseDatos().EjecutaConsultaSQL(sql);
        ASSERT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "3");
    }
    QString Textos(const QString &codigo)
    {
        return Fila(QString::fromLatin1(kCodigosYTextos),
                    QStringLiteral("V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(QString(codigo).replace("'", "''")));
    }
    QString Todo(const QString &codigo)
    {
        return Fila(QStringLiteral("*"),
                    QStringLiteral("V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(QString(codigo).replace("'", "''")));
    }
    QString Lista(const QString &codigo)
    {
        return Fila(QStringLiteral("IdArticulo, IdLista, Rubro, IdUnidad, DescripcionArticulo, Nombre"),
                    QStringLiteral("V_MA_PRECIOS WHERE IdArticulo = '%1'").arg(QString(codigo).replace("'", "''")));
    }
    QString Clasificaciones()
    {
        return Valor("SELECT (SELECT COUNT(*) FROM V_TA_RUBROS) || '/' || (SELECT COUNT(*) FROM V_TA_TipoArticulo) || "
                     "'/' || (SELECT COUNT(*) FROM V_TA_UNIDAD)");
    }
    void GuardaSinCambios(const QString &barra)
    {
        Carga(barra);
        F2();
        ASSERT_FALSE(frm->HuboError()) << ops->prompts().join(" | ").toStdString();
        ASSERT_TRUE(frm->LblProceso->text().startsWith("Se ha grabado correctamente el articulo"))
            << frm->LblProceso->text().toStdString();
    }
};

// Stored by another program, or typed at the creation: called up and saved
// unchanged twice, every code and text reads as it was, the item's list row
// takes the codes whole, and no item or classification row is added.
TEST_F(GrabaCodigos, AQuoteInEveryCodeAndTextSurvivesTwoUnchangedSaves)
{
    // Typed at the creation: the barcode, description, supplier and its code.
    Escribe("Codigo", QStringLiteral("55'01"));
    Enter("Codigo");
    Escribe("Descripcion", QStringLiteral("Llave O'Brien"));
    Escribe("CuentaProveedor", QStringLiteral("PR'1"));
    Enter("CuentaProveedor");
    Escribe("CodigoArtProveedor", QStringLiteral("O'B-2"));
    Enter("CodigoArtProveedor");
    Escribe("Costo", QStringLiteral("10"));
    Enter("Costo");
    F2();
    ASSERT_FALSE(frm->HuboError()) << ops->prompts().join(" | ").toStdString();
    const QString creado = Valor("SELECT TRIM(IdArticulo) FROM V_MA_ARTICULOS WHERE Descripcion = 'Llave O''Brien'");
    ASSERT_FALSE(creado.isEmpty());
    EXPECT_EQ(Fila("Descripcion, CuentaProveedor, CodigoArtProveedor, TRIM(CodigoBarra)",
                   QStringLiteral("V_MA_ARTICULOS WHERE TRIM(IdArticulo) = '%1'").arg(creado)),
              "Llave O'Brien|PR'1|O'B-2|55'01");
    const QString clasificaciones = Clasificaciones();

    struct Caso {
        const char *que;
        QString codigo, barra;
    };
    const Caso casos[] = {
        {"stored by another program", QStringLiteral("O'1"), QStringLiteral("77'01")},
        {"created in the window", D(creado), QStringLiteral("55'01")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        // The creation writes no family: the save writes its empty box.
        const QString antes = Textos(c.codigo).replace(QStringLiteral("<null>"), QString());
        ASSERT_FALSE(antes.isEmpty());
        GuardaSinCambios(c.barra);
        EXPECT_EQ(Textos(c.codigo), antes);
        const QString fila = Todo(c.codigo), lista = Lista(c.codigo);
        // The list row carries the item's codes whole.
        const QStringList t = antes.split(QLatin1Char('|'));
        EXPECT_TRUE(lista.startsWith(t[0] + QStringLiteral("|   2|") + t[2] + QLatin1Char('|') + t[4] +
                                     QLatin1Char('|') + t[1] + QLatin1Char('|')))
            << lista.toStdString();
        GuardaSinCambios(c.barra);
        EXPECT_EQ(Todo(c.codigo), fila);
        EXPECT_EQ(Lista(c.codigo), lista);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "4");
    EXPECT_EQ(Clasificaciones(), clasificaciones);
    EXPECT_TRUE(ops->boxes.empty()) << ops->boxes.front().prompt.toStdString();
}

// A rubro, brand or unit whose description holds a quote or a comma, as
// another program may store it: the item called up and saved unchanged
// keeps its codes, and no code table gains a row or loses a character.
TEST_F(GrabaCodigos, ClassificationDescriptionsWithQuotesAndCommasKeepTheItemsCodes)
{
    gBaseDatos().EjecutaConsultaSQL(
        QStringLiteral("UPDATE V_TA_RUBROS SET Descripcion = 'Bulones, tuercas y D''Angelo' WHERE IdRubro = 'R''1'"));
    gBaseDatos().EjecutaConsultaSQL(
        QStringLiteral("UPDATE V_TA_TipoArticulo SET Descripcion = 'O''Brien, hnos.' WHERE IdTipo = 'M''1'"));
    gBaseDatos().EjecutaConsultaSQL(
        QStringLiteral("UPDATE V_TA_UNIDAD SET Descripcion = 'Kilo, \"neto\"' WHERE IdUnidad = 'K''G'"));
    const QString tablas = QStringLiteral(
        "SELECT (SELECT GROUP_CONCAT(IdRubro || '=' || Descripcion, ';') FROM V_TA_RUBROS) || ' / ' || "
        "(SELECT GROUP_CONCAT(IdTipo || '=' || Descripcion, ';') FROM V_TA_TipoArticulo) || ' / ' || "
        "(SELECT GROUP_CONCAT(IdUnidad || '=' || Descripcion, ';') FROM V_TA_UNIDAD)");
    const QString antes = Valor(tablas), codigos = Textos(QStringLiteral("O'1"));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        GuardaSinCambios(QStringLiteral("77'01"));
        EXPECT_EQ(Textos(QStringLiteral("O'1")), codigos);
        EXPECT_EQ(Valor(tablas), antes);
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->boxes.front().prompt.toStdString();
}

// Codes typed as a literal would be written ('12'), as the word NULL, or
// with blanks around: each is stored as typed, trimmed, by the creation and
// by the unchanged save after it, and found again by its barcode.
TEST_F(GrabaCodigos, ACodeTypedBetweenQuotesOrAsNullIsStoredAsTyped)
{
    const char *codigos[] = {"'12'", "NULL", " 7'7 "};
    int n = 0;
    for (const char *tecleado : codigos) {
        SCOPED_TRACE(tecleado);
        const QString codigo = QString::fromUtf8(tecleado);
        frm->Inicializa();
        Escribe("Codigo", codigo);
        Enter("Codigo");
        Escribe("Descripcion", QStringLiteral("Codigo raro %1").arg(++n));
        Escribe("CuentaProveedor", QStringLiteral("PR'1"));
        Enter("CuentaProveedor");
        Escribe("CodigoArtProveedor", codigo);
        Enter("CodigoArtProveedor");
        F2();
        ASSERT_FALSE(frm->HuboError()) << ops->prompts().join(" | ").toStdString();
        const QString donde = QStringLiteral("V_MA_ARTICULOS WHERE Descripcion = 'Codigo raro %1'").arg(n);
        const QString esperado = codigo.trimmed() + QLatin1Char('|') + codigo.trimmed();
        EXPECT_EQ(Fila("CodigoBarra, CodigoArtProveedor", donde), esperado);
        GuardaSinCambios(codigo.trimmed());
        EXPECT_EQ(Fila("CodigoBarra, CodigoArtProveedor", donde), esperado);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "6");
    EXPECT_TRUE(ops->boxes.empty()) << ops->boxes.front().prompt.toStdString();
}

// The notice of a supplier's code another item holds is for a new item
// only: item 11 called up from the list without a barcode (the barcode box
// left empty, which its check takes for a new item) is not warned.
TEST_F(GrabaCodigos, ASuppliersCodeIsNoticedForANewItemOnlyEvenWithoutABarcode)
{
    gBaseDatos().EjecutaConsultaSQL(
        QStringLiteral("UPDATE V_MA_ARTICULOS SET CodigoBarra = NULL, CuentaProveedor = 'PR''1' WHERE IdArticulo = '%1'")
            .arg(D("11")));
    const QString aviso = QStringLiteral("El Codigo Ingresado para ese proveedor ya existe!!!\r\nEs solo un aviso, puede "
                                         "continuar");
    for (const bool cargado : {true, false}) {
        SCOPED_TRACE(cargado ? "item 11 called up" : "a new item");
        ops->clear();
        frm->Inicializa();
        if (cargado) {
            ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("11")));
        } else {
            Escribe("Descripcion", QStringLiteral("Otra llave"));
            Escribe("CuentaProveedor", QStringLiteral("PR'1"));
            Enter("CuentaProveedor");
            ops->answerMsg(ui::vbOK);
        }
        Escribe("CodigoArtProveedor", QStringLiteral("O'B"));
        Enter("CodigoArtProveedor");
        EXPECT_EQ(ops->prompts(), cargado ? QStringList() : QStringList{aviso});
    }
}

// Item 11 called up without a barcode (none kept, or the one it had
// cleared), its description corrected and saved: item 11 takes it, no item
// is added, and its stock stays with it; saved again unchanged, nothing moves.
TEST_F(GrabaCodigos, ALoadedItemWithoutABarcodeWhoseDescriptionIsCorrectedIsSavedIntoItself)
{
    gBaseDatos().EjecutaConsultaSQL(
        QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, Cantidad) VALUES "
                       "('IR', '000100000001X', '%1', '   1', 4)")
            .arg(D("11")));
    struct Caso {
        const char *que;
        const char *guardada; // the barcode stored before the call-up
    };
    const Caso casos[] = {{"no barcode kept", ""}, {"its barcode cleared", "779111"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.que);
        gBaseDatos().EjecutaConsultaSQL(
            QStringLiteral("UPDATE V_MA_ARTICULOS SET Descripcion = 'Pinza', CodigoBarra = '%1' WHERE IdArticulo = '%2'")
                .arg(QString::fromLatin1(c.guardada), D("11")));
        frm->Inicializa();
        if (*c.guardada) {
            Carga(QString::fromLatin1(c.guardada));
            Escribe("Codigo", QString());
        } else {
            // From the item list, as an item without a barcode is called up.
            ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("11")));
        }
        Escribe("Descripcion", QStringLiteral("Pinza corregida"));
        F2();
        ASSERT_FALSE(frm->HuboError()) << ops->prompts().join(" | ").toStdString();
        EXPECT_EQ(frm->LblProceso->text(), QStringLiteral("Se ha grabado correctamente el articulo ") + D("11"));
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "3");
        EXPECT_EQ(Fila("TRIM(IdArticulo), Descripcion, TRIM(CodigoBarra), Costo, Precio1",
                       QStringLiteral("V_MA_ARTICULOS WHERE Descripcion LIKE 'Pinza%'")),
                  "11|Pinza corregida||50|70");
        EXPECT_EQ(Valor("SELECT TRIM(IdArticulo) FROM V_MV_STOCK"), "11");

        const QString fila = Todo(D("11"));
        ASSERT_TRUE(frm->CargaArticulo(QStringLiteral("11")));
        F2();
        ASSERT_FALSE(frm->HuboError());
        EXPECT_EQ(Todo(D("11")), fila);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS"), "3");
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->boxes.front().prompt.toStdString();
}

} // namespace
