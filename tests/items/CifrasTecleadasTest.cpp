// Figures typed into the item window in every form a person types them: a
// point from the numeric keypad is the decimal mark unless it groups
// thousands, and what the boxes hold when left is what the item row and its
// list row store. A loaded item keeps its rubro, brand and unit codes when
// another row shares their description.
#include "GrabaTalCualFixture.h"

#include "vb/Vb.h"

#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace {

using namespace alta_test;

struct Guardado {
    double costo, precio, costoLista, precioLista, utilidadLista;
};

class CifrasTecleadas : public GrabaTalCual {
protected:
    Guardado Lee(const QString &codigo)
    {
        const QString donde = QStringLiteral(" FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'").arg(D(codigo));
        const QString lista = QStringLiteral(" FROM V_MA_PRECIOS WHERE IdArticulo = '%1' AND IdLista = '   2'").arg(D(codigo));
        return Guardado{Valor("SELECT Costo" + donde).toDouble(), Valor("SELECT Precio1" + donde).toDouble(),
                        Valor("SELECT Costo" + lista).toDouble(), Valor("SELECT Precio1" + lista).toDouble(), Valor("SELECT Utilidad" + lista).toDouble()};
    }
};

// Cost, price and utility typed into the hammer (item 10: cost 80, price 90,
// no VAT added to its prices), each left with Enter or with the mouse: the
// rows hold the figure meant, written by hand here.
TEST_F(CifrasTecleadas, CostPriceAndUtilityTypedWithAPointAreStoredAsMeant)
{
    struct Caso {
        const char *campo, *tecleado;
        double costo, precio, utilidad; // stored in the item row and in its list row
    };
    const Caso casos[] = {
        // A cost keeps the utility (12.5) and makes the price, to two decimals.
        {"Costo", "10.5", 10.5, 11.81, 12.5},       {"Costo", "12.75", 12.75, 14.34, 12.5},
        {"Costo", "1.5", 1.5, 1.69, 12.5},          {"Costo", "10,5", 10.5, 11.81, 12.5},
        {"Costo", "1.234,56", 1234.56, 1388.88, 12.5}, {"Costo", "1234", 1234, 1388.25, 12.5},
        // A price makes the utility over the cost of 80 (0 below the cost).
        {"Precio", "10.5", 80, 10.5, 0},            {"Precio", "12.75", 80, 12.75, 0},
        {"Precio", "1.5", 80, 1.5, 0},              {"Precio", "10,5", 80, 10.5, 0},
        {"Precio", "1.234,56", 80, 1234.56, 1443.2}, {"Precio", "1234", 80, 1234, 1442.5},
        // A utility makes the price: 80 + 80 x utility / 100, to two decimals.
        {"Utl_P1", "10.5", 80, 88.4, 10.5},         {"Utl_P1", "12.75", 80, 90.2, 12.75},
        {"Utl_P1", "1.5", 80, 81.2, 1.5},           {"Utl_P1", "10,5", 80, 88.4, 10.5},
        {"Utl_P1", "1.234,56", 80, 1067.65, 1234.56}, {"Utl_P1", "1234", 80, 1067.2, 1234},
        // A first group that starts with 0 groups nothing: the point is the
        // decimal mark, never a thousands one (0.125 is an eighth, not 125).
        {"Costo", "0.125", 0.125, 0.14, 12.5},      {"Costo", "0.500", 0.5, 0.56, 12.5},
        {"Costo", "-0.125", -0.125, -0.14, 12.5},   {"Costo", "00.5", 0.5, 0.56, 12.5},
        {"Costo", "0.1234", 0.1234, 0.14, 12.5},
        {"Precio", "0.125", 80, 0.125, 0},          {"Precio", "0.500", 80, 0.5, 0},
        {"Precio", "00.5", 80, 0.5, 0},             {"Precio", "0.1234", 80, 0.1234, 0},
    };
    int vez = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.tecleado);
        for (const char *tabla : {"V_MA_ARTICULOS", "V_MA_PRECIOS"})
            gBaseDatos().EjecutaConsultaSQL(QStringLiteral("UPDATE %1 SET Costo = 80, Precio1 = 90 WHERE IdArticulo = '%2'")
                                                .arg(QLatin1String(tabla), D("10")));
        Carga(QStringLiteral("779100"));
        ASSERT_EQ(vb::CDbl(Caja("Costo")), 80);
        Escribe(c.campo, QString::fromLatin1(c.tecleado));
        if (++vez % 2)
            Enter(c.campo);
        else
            Clic("Descripcion");
        Guarda();
        const Guardado g = Lee(QStringLiteral("10"));
        EXPECT_NEAR(g.costo, c.costo, 0.00005);
        EXPECT_NEAR(g.costoLista, c.costo, 0.00005);
        EXPECT_NEAR(g.precio, c.precio, 0.00005);
        EXPECT_NEAR(g.precioLista, c.precio, 0.00005);
        EXPECT_NEAR(g.utilidadLista, c.utilidad, 0.00005);
        // What the boxes show, called up again, is what was stored.
        Carga(QStringLiteral("779100"));
        EXPECT_NEAR(vb::CDbl(Caja("Costo")), c.costo, 0.00005);
        EXPECT_NEAR(vb::CDbl(Caja("Precio")), c.precio, 0.00005);
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(" | ").toStdString();
}

// A figure whose separators make no number is refused when the box is left,
// saying why, and the save refuses it too: the rows keep what they held.
TEST_F(CifrasTecleadas, AFigureThatIsNoNumberIsRefusedSayingWhyAndNothingIsStored)
{
    const Guardado antes = Lee(QStringLiteral("10"));
    const struct {
        const char *campo, *tecleado, *nombre;
    } casos[] = {{"Costo", "1.5,25", "El costo"}, {"Precio", "1.2.3", "El precio"}, {"Utl_P1", "2,5,0", "La utilidad"},
                  {"TasaIVA", "2l", "La alícuota de IVA"}, {"Costo", "0.125.000", "El costo"},
                  {"Precio", "0.125,5", "El precio"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tecleado);
        ops->clear();
        const QString mensaje =
            QStringLiteral("%1 \"%2\" no es una cifra: escriba los decimales tras una coma (10,5) o un punto (10.5); el "
                           "punto de miles separa grupos de tres cifras (1.234,56).")
                .arg(QString::fromUtf8(c.nombre), QLatin1String(c.tecleado));
        Carga(QStringLiteral("779100"));
        Escribe(c.campo, QString::fromLatin1(c.tecleado));
        ops->answerMsg(ui::vbOK);
        Enter(c.campo);
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_EQ(ops->boxes[0].prompt, mensaje);
        EXPECT_EQ(QApplication::focusWidget(), frm->Campo(QString::fromLatin1(c.campo)));
        // Saved as it stands: refused by the same words, the box focused.
        Clic("Descripcion");
        ops->clear();
        ops->answerMsg(ui::vbOK);
        F2();
        ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join(" | ").toStdString();
        EXPECT_EQ(ops->boxes[0].prompt, mensaje);
        EXPECT_TRUE(frm->HuboError());
        EXPECT_EQ(QApplication::focusWidget(), frm->Campo(QString::fromLatin1(c.campo)));
        EXPECT_FALSE(frm->LblProceso->text().startsWith("Se ha grabado")) << frm->LblProceso->text().toStdString();
        const Guardado despues = Lee(QStringLiteral("10"));
        EXPECT_EQ(despues.costo, antes.costo);
        EXPECT_EQ(despues.precio, antes.precio);
        EXPECT_EQ(despues.costoLista, antes.costoLista);
        EXPECT_EQ(despues.precioLista, antes.precioLista);
        // The operator clears the box; the next call-up fills it again.
        Escribe(c.campo, QString());
    }
}

// A seeded run: costs and prices of random sizes typed in a random form
// (whole, decimal comma, grouped thousands, the keypad's point), left by
// Enter or by the mouse and saved; each row holds the figure meant, kept
// to four decimals, and the call-up shows it again.
TEST_F(CifrasTecleadas, RandomFiguresInEveryFormAreStoredAsMeant)
{
    QRandomGenerator azar(9331);
    std::printf("seed 9331\n");
    const auto figura = [&](double &valor) {
        // At most ten characters, as the boxes take.
        const int enteros = 1 + azar.bounded(4), decimales = azar.bounded(5);
        QString e = QString::number(1 + azar.bounded(9));
        for (int i = 1; i < enteros; ++i)
            e += QChar(u'0' + azar.bounded(10));
        QString d;
        for (int i = 0; i < decimales; ++i)
            d += QChar(u'0' + azar.bounded(10));
        valor = (e + d).toDouble() / std::pow(10.0, decimales);
        QString agrupado;
        for (qsizetype i = 0; i < e.size(); ++i)
            agrupado += (i > 0 && (e.size() - i) % 3 == 0 ? QStringLiteral(".") : QString()) + e[i];
        switch (azar.bounded(4)) {
        case 0: return d.isEmpty() ? e : e + ',' + d;
        case 1: return agrupado + (d.isEmpty() ? QString() : ',' + d);
        case 2: // the keypad's point, unless it would group three digits
            if (d.size() == 3 && e.size() <= 3)
                return e + ',' + d;
            return d.isEmpty() ? e : e + '.' + d;
        default: return e + ',' + d;
        }
    };
    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        double costo = 0, precio = 0;
        const QString tCosto = figura(costo), tPrecio = figura(precio);
        SCOPED_TRACE((tCosto + " / " + tPrecio).toStdString());
        Carga(QStringLiteral("779100"));
        Escribe("Costo", tCosto);
        if (azar.bounded(2))
            Enter("Costo");
        else
            Clic("Descripcion");
        Escribe("Precio", tPrecio);
        if (azar.bounded(2))
            Enter("Precio");
        else
            Clic("Descripcion");
        Guarda();
        const Guardado g = Lee(QStringLiteral("10"));
        const double c4 = std::round(costo * 10000) / 10000, p4 = std::round(precio * 10000) / 10000;
        EXPECT_NEAR(g.costo, c4, 1e-9);
        EXPECT_NEAR(g.costoLista, c4, 1e-9);
        EXPECT_NEAR(g.precio, p4, 1e-9);
        EXPECT_NEAR(g.precioLista, p4, 1e-9);
        Carga(QStringLiteral("779100"));
        EXPECT_NEAR(vb::CDbl(Caja("Costo")), c4, 1e-9);
        EXPECT_NEAR(vb::CDbl(Caja("Precio")), p4, 1e-9);
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(" | ").toStdString();
}

} // namespace
