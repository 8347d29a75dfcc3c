// An item changed here that a point of sale already holds: each kind of
// column cleared here reaches the point of sale as its programs read an
// empty one (a text '', a number or a flag 0, a date NULL), and a cleared
// column never stops the row's other changes.
#include "SyncFixture.h"
#include "sync/ModGruposEmp.h"
#include "vb/ui.h"

#include <QRandomGenerator>

namespace {

// This installation and one point of sale, POS1; the group company is off.
class ReplicaVacios : public testsync::SyncTest {
protected:
    QString FilasPrincipal() const override
    {
        return QStringLiteral("INSERT INTO V_TA_TPV (CODIGO, Descripcion, Server, Dbname, INTERNET, BAJA, OL_ExceptoArticulos)"
                              " VALUES ('1', 'Local Uno', 'EMBEBIDO.POS1', 'POS1', 0, 0, 0);");
    }
    void SetUp() override
    {
        SyncTest::SetUp();
        CreaBase(QStringLiteral("POS1"), QStringLiteral("POS1"));
    }
    // The columns the replication writes, each of a kind.
    static inline const QString kColumnas = QStringLiteral(
        "Descripcion, CodigoBarra, Costo, Precio1, Largo, desdetrigger, Exento, Pesable, fhultimocosto, fhalta");
    QStringList Aqui(const QString &articulo)
    {
        return Principal(QStringLiteral("SELECT %1 FROM V_MA_ARTICULOS WHERE IdArticulo = '%2'").arg(kColumnas, articulo));
    }
    QStringList Alla(const QString &articulo)
    {
        return En(QStringLiteral("POS1"), QStringLiteral("POS1"),
                  QStringLiteral("SELECT %1 FROM V_MA_ARTICULOS WHERE IdArticulo = '%2'").arg(kColumnas, articulo));
    }
    void Replica(const QString &articulo)
    {
        ModGruposEmp::ReplicaArticulo(articulo);
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join('\n').toStdString();
        ops->boxes.clear();
    }
};

TEST_F(ReplicaVacios, EachKindOfClearedColumnReachesThePointOfSaleWithTheRowsOtherChanges)
{
    // Held there with every column filled; here the description changed and
    // one column of each kind cleared.
    EjecutaEn(QStringLiteral("POS1"), QStringLiteral("POS1"), QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, CodigoBarra, Costo, Precio1, Largo, desdetrigger, Exento,"
        " Pesable, fhultimocosto, fhalta) VALUES ('A1', 'Llave', '7790001', 10.5, 20, 1.5, 3, 1, 1, '20250101',"
        " '20240315')"));
    const struct {
        const char *columna, *alla;  // cleared here: what the point of sale holds after
    } casos[] = {
        {"fhultimocosto", "<null>"},  // a date: NULL, never 1900-01-01
        {"Costo", "0"},               // a number: 0, as the point of sale reads an empty one
        {"desdetrigger", "0"},        // a whole number of another width
        {"CodigoBarra", ""},          // a text: ''
        {"Exento", "false"},          // a flag: 0, and the rest of the row still goes
    };
    QString limpia;
    for (const auto &c : casos)
        limpia += QStringLiteral(", %1 = NULL").arg(QLatin1String(c.columna));
    gBaseDatos().gCnn().Execute(QStringLiteral(
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, CodigoBarra, Costo, Precio1, Largo, desdetrigger, Exento,"
        " Pesable, fhultimocosto, fhalta) VALUES ('A1', 'Llave nueva', '7790001', 10.5, 20, 1.5, 3, 1, 1, '20250101',"
        " '20240315')"));
    gBaseDatos().gCnn().Execute(QStringLiteral("UPDATE V_MA_ARTICULOS SET Precio1 = 25") + limpia +
                                QStringLiteral(" WHERE IdArticulo = 'A1'"));

    Replica(QStringLiteral("A1"));

    for (const auto &c : casos)
        EXPECT_EQ(En(QStringLiteral("POS1"), QStringLiteral("POS1"),
                     QStringLiteral("SELECT %1 FROM V_MA_ARTICULOS WHERE IdArticulo = 'A1'").arg(QLatin1String(c.columna))),
                  QStringList{QString::fromLatin1(c.alla)})
            << c.columna;
    // The changed columns went with them; the untouched ones stayed.
    const QString resto = QStringLiteral("SELECT Descripcion, Precio1, Largo, Pesable, fhalta FROM V_MA_ARTICULOS");
    EXPECT_EQ(En(QStringLiteral("POS1"), QStringLiteral("POS1"), resto), Principal(resto));
    EXPECT_EQ(Principal(QStringLiteral("SELECT Descripcion, Precio1 FROM V_MA_ARTICULOS")), QStringList{"Llave nueva|25"});
}

// A float reaches a point of sale whole whether its row is there already
// (updated) or not (inserted); a money column keeps its four decimals.
TEST_F(ReplicaVacios, AFloatArrivesWithAllItsDigitsIntoAnExistingRowAsIntoANewOne)
{
    const struct {
        const char *articulo;
        bool alla; // the point of sale holds the row already
    } casos[] = {{"F1", true}, {"F2", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.articulo);
        const QString fila = QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, Costo, Largo) VALUES ('%1', '%2', %3, %4)");
        if (c.alla)
            EjecutaEn(QStringLiteral("POS1"), QStringLiteral("POS1"), fila.arg(QLatin1String(c.articulo), "Viejo", "1", "1.5"));
        gBaseDatos().gCnn().Execute(fila.arg(QLatin1String(c.articulo), "Nuevo", "10.1234", "0.123456"));
        Replica(QString::fromLatin1(c.articulo));
        const QString leer = QStringLiteral("SELECT Descripcion, Costo, Largo FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'")
                                 .arg(QLatin1String(c.articulo));
        EXPECT_EQ(En(QStringLiteral("POS1"), QStringLiteral("POS1"), leer), QStringList{"Nuevo|10.1234|0.123456"});
        EXPECT_EQ(En(QStringLiteral("POS1"), QStringLiteral("POS1"), leer), Principal(leer));
    }
}

// A seeded run over items whose columns are left NULL, emptied or filled at
// random, here and at the point of sale (where the item may be missing):
// afterwards the point of sale holds what it held where its programs read
// both alike, else this row's value, a cleared one as its kind reads empty.
TEST_F(ReplicaVacios, RandomClearedAndFilledColumnsReadAlikeThere)
{
    enum Tipo { Texto, Numero, Bandera, Fecha };
    const struct {
        const char *nombre;
        Tipo tipo;
        QStringList valores;  // SQL literals besides NULL
    } columnas[] = {
        {"Descripcion", Texto, {"''", "'Llave'", "'Pinza D''Angelo'"}},
        {"CodigoBarra", Texto, {"''", "'7790001'", "'0'"}},
        {"Costo", Numero, {"0", "10.5", "2500.25"}},
        {"Precio1", Numero, {"0", "3", "12.75"}},
        {"Largo", Numero, {"0", "1.5", "80"}},
        {"desdetrigger", Numero, {"0", "3", "12"}},
        {"Exento", Bandera, {"0", "1"}},
        {"Pesable", Bandera, {"0", "1"}},
        {"fhultimocosto", Fecha, {"'20250101'", "'20261213 10:30:00'"}},
        {"fhalta", Fecha, {"'20240315'", "'20261231'"}},
    };
    QStringList nombres;
    for (const auto &c : columnas)
        nombres << QString::fromLatin1(c.nombre);
    const QString lista = nombres.join(QStringLiteral(", "));
    QRandomGenerator azar(8802);
    const auto fila = [&](const QString &articulo) {
        QStringList valores{QLatin1Char('\'') + articulo + QLatin1Char('\'')};
        for (const auto &c : columnas)
            valores << (azar.bounded(3) == 0 ? QStringLiteral("NULL") : c.valores[azar.bounded(c.valores.size())]);
        return QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, %1) VALUES (%2)").arg(lista, valores.join(QStringLiteral(", ")));
    };
    const auto lee = [&](const QStringList &filas) { return filas.isEmpty() ? QStringList() : filas[0].split(QLatin1Char('|')); };
    for (int vuelta = 0; vuelta < 40; ++vuelta) {
        const QString articulo = QStringLiteral("R%1").arg(vuelta);
        SCOPED_TRACE(articulo.toStdString());
        gBaseDatos().gCnn().Execute(fila(articulo));
        const bool alla = azar.bounded(4) != 0;
        if (alla)
            EjecutaEn(QStringLiteral("POS1"), QStringLiteral("POS1"), fila(articulo));
        const QStringList aqui = lee(Aqui(articulo)), antes = lee(Alla(articulo));
        ASSERT_EQ(aqui.size(), nombres.size());

        Replica(articulo);

        const QStringList despues = lee(Alla(articulo));
        ASSERT_EQ(despues.size(), nombres.size());
        for (int i = 0; i < nombres.size(); ++i) {
            const QString nulo = QStringLiteral("<null>");
            QString esperado = aqui[i];
            if (!alla) {
                esperado = aqui[i];  // inserted as it stands here
            } else if (aqui[i] == antes[i]) {
                esperado = antes[i];
            } else if (columnas[i].tipo == Texto && (aqui[i] == nulo || aqui[i].isEmpty())
                       && (antes[i] == nulo || antes[i].isEmpty())) {
                esperado = antes[i];  // an empty text and NULL read alike
            } else if (aqui[i] == nulo) {
                esperado = columnas[i].tipo == Texto    ? QString()
                           : columnas[i].tipo == Numero ? QStringLiteral("0")
                           : columnas[i].tipo == Bandera ? QStringLiteral("false")
                                                         : nulo;
            }
            EXPECT_EQ(despues[i], esperado) << nombres[i].toStdString() << " here " << aqui[i].toStdString() << " there "
                                            << (alla ? antes[i].toStdString() : "missing");
        }
    }
}

} // namespace
