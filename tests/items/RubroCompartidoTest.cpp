// Two rubros, brands or units that share a description: an item called up
// and saved keeps the codes it was loaded with, or the ones the person
// picks, never the first row found by the description.
#include "GrabaTalCualFixture.h"

namespace {

using namespace alta_test;

class RubroCompartido : public GrabaTalCual {
protected:
    QString Codigos(const QString &codigo)
    {
        return Fila(QStringLiteral("TRIM(IdRubro), TRIM(IdTipo), TRIM(IdUnidad)"),
                    QStringLiteral("V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D(codigo)));
    }
    QString RubroLista(const QString &codigo)
    {
        return Valor(QStringLiteral("SELECT TRIM(Rubro) FROM V_MA_PRECIOS WHERE IdArticulo = '%1' AND IdLista = '   2'")
                         .arg(D(codigo)));
    }
    QString Tablas()
    {
        return Valor("SELECT (SELECT GROUP_CONCAT(IdRubro || '=' || Descripcion, ';') FROM V_TA_RUBROS) || ' / ' || "
                     "(SELECT GROUP_CONCAT(IdTipo || '=' || Descripcion, ';') FROM V_TA_TipoArticulo) || ' / ' || "
                     "(SELECT GROUP_CONCAT(IdUnidad || '=' || Descripcion, ';') FROM V_TA_UNIDAD)");
    }
};

// The pliers (item 11) in R9, brand M9 and unit U9, each the second of two
// rows of one description: plain, and holding a comma and quotes.
TEST_F(RubroCompartido, ALoadedItemKeepsItsCodesWhenAnotherRowSharesTheirDescription)
{
    const struct {
        const char *que, *descripcion; // SQL literal
    } casos[] = {
        {"plain", "'VARIOS'"},
        {"a comma and quotes", "'Varios, \"surtidos\" y D''Angelo'"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        const QString d = QString::fromUtf8(c.descripcion);
        for (const QString &sql : {
                 QStringLiteral("DELETE FROM V_TA_RUBROS WHERE IdRubro IN ('R8', 'R9')"),
                 QStringLiteral("DELETE FROM V_TA_TipoArticulo WHERE IdTipo IN ('M8', 'M9')"),
                 QStringLiteral("DELETE FROM V_TA_UNIDAD WHERE IdUnidad IN ('U8', 'U9')"),
                 QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R8', %1), ('R9', %1)").arg(d),
                 QStringLiteral("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('M8', %1), ('M9', %1)").arg(d),
                 QStringLiteral("INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('U8', %1), ('U9', %1)").arg(d),
                 QStringLiteral("UPDATE V_MA_ARTICULOS SET IdRubro = 'R9', IdTipo = 'M9', IdUnidad = 'U9' WHERE IdArticulo = '%1'")
                     .arg(D("11")),
             })
            gBaseDatos().EjecutaConsultaSQL(sql);
        const QString tablas = Tablas();
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            Carga(QStringLiteral("779111"));
            Guarda();
            EXPECT_EQ(Codigos(QStringLiteral("11")), "R9|M9|U9");
            EXPECT_EQ(RubroLista(QStringLiteral("11")), "R9");
            EXPECT_EQ(Tablas(), tablas);
        }
        // The person picks the other rubro by its code: the item moves to it.
        Carga(QStringLiteral("779111"));
        Escribe("idRubro", QStringLiteral("R8"));
        Enter("idRubro");
        Guarda();
        EXPECT_EQ(Codigos(QStringLiteral("11")), "R8|M9|U9");
        EXPECT_EQ(Tablas(), tablas);
        // And back, for the next case.
        Carga(QStringLiteral("779111"));
        Escribe("idRubro", QStringLiteral("R9"));
        Enter("idRubro");
        Guarda();
        EXPECT_EQ(Codigos(QStringLiteral("11")), "R9|M9|U9");
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(" | ").toStdString();
}

// A description typed over the loaded one still decides the code: one no
// row holds makes a new rubro, one another rubro holds takes that rubro.
TEST_F(RubroCompartido, ADescriptionTypedOverTheLoadedOneStillDecidesTheCode)
{
    gBaseDatos().EjecutaConsultaSQL(QStringLiteral("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R8', 'Bulonera')"));
    Carga(QStringLiteral("779111"));
    ASSERT_EQ(Codigos(QStringLiteral("11")), "R1|M1|KG");
    QLineEdit *desc = frm->Desc(QStringLiteral("idRubro"));
    ASSERT_NE(desc, nullptr);
    ASSERT_EQ(desc->text(), "Ferreteria");
    desc->setText(QStringLiteral("Bulonera"));
    Guarda();
    EXPECT_EQ(Codigos(QStringLiteral("11")), "R8|M1|KG");
    Carga(QStringLiteral("779111"));
    frm->Desc(QStringLiteral("idRubro"))->setText(QStringLiteral("Pinturas"));
    Guarda();
    const QString nuevo = Valor("SELECT TRIM(IdRubro) FROM V_TA_RUBROS WHERE Descripcion = 'Pinturas'");
    ASSERT_FALSE(nuevo.isEmpty());
    EXPECT_EQ(Codigos(QStringLiteral("11")), nuevo + "|M1|KG");
}

} // namespace
