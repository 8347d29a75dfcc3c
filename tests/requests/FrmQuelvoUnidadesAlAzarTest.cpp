// The request lists' figures on random storerooms: articles kept in
// different units, each with other units whose equivalence row with the
// article's unit is stored either way round (and one unit with no row at
// all), lines asked in any of them across requests of two business units,
// in every state. Every row of a request's detail and of the view by
// article shows its stock, reserve, pending purchases and difference as a
// model kept here computes them in the article's unit and divides them into
// the row's. The seed is fixed; UNIDADES_SEMILLA names another.
#include "QuelvoFixture.h"

#include <QHash>
#include <QRadioButton>
#include <QRandomGenerator>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quelvo_test;

namespace {

class UnidadesAlAzar : public QuelvoTest {};

struct ArticuloAzar {
    QString codigo, base;
    QHash<QString, double> enBase;  // the base units one of each unit holds
    double stock = 0, pendiente = 0;
};

struct LineaAzar {
    QString solicitud, articulo, unidad, origen;
    double cantidad = 0;
    int estado = 0;
    bool confirmada = false;
    bool deLaUnidad = true;  // its request is of the user's business unit
};

TEST_F(UnidadesAlAzar, EveryRowsFiguresAreTheSumsInTheArticlesUnitDividedIntoTheRows)
{
    quint32 semilla = 9405;
    if (const char *dada = std::getenv("UNIDADES_SEMILLA"))
        semilla = quint32(std::strtoul(dada, nullptr, 10));
    SCOPED_TRACE("UNIDADES_SEMILLA=" + std::to_string(semilla));
    QRandomGenerator azar(semilla);

    const QStringList bases = {"UN", "MT", "KG", "LT", "PZ"};
    const QStringList otras = {"CJ", "RL", "KG", "BL", "PQ", "UN", "DOC"};
    const double coeficientes[] = {2, 4, 5, 10, 12, 20, 25, 50, 100, 0.25, 0.5, 1000};
    const auto elige = [&](const QStringList &lista) { return lista[int(azar.bounded(lista.size()))]; };
    // Quantities of up to two decimals.
    const auto cantidad = [&](int hasta) { return double(1 + azar.bounded(hasta * 100)) / 100; };

    QString sql = QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'DEPOSITODEFAULT', 'PA01') "
        "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, UNIDADNEGOCIO) VALUES ('PA01', 'PAÑOL', '   1') "
        "INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('MA01', 'MARCA UNO') "
        "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, ANULADA, FINALIZADO, CERRADA) VALUES "
        "('OC', '000100000050X', 'P1', '2026-12-01', 0, 0, 0) ");
    std::vector<ArticuloAzar> articulos;
    for (int a = 0; a < 6; ++a) {
        ArticuloAzar art;
        art.codigo = QStringLiteral("AZ%1").arg(a);
        art.base = elige(bases);
        art.enBase.insert(art.base, 1);
        sql += QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, IdTipo) VALUES "
                              "('%1', 'ARTICULO %1', '%2', 'MA01') ")
                   .arg(art.codigo, art.base);
        const int cuantas = 1 + int(azar.bounded(3));
        for (int u = 0; u < cuantas; ++u) {
            const QString unidad = elige(otras);
            if (art.enBase.contains(unidad))
                continue;
            const double c = coeficientes[azar.bounded(int(std::size(coeficientes)))];
            art.enBase.insert(unidad, c);
            // One row serves both ways: stored as (unit, base, c) or (base, unit, 1/c).
            const bool directa = azar.bounded(2) == 0;
            sql += QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) "
                                  "VALUES ('%1', '%2', '%3', %4) ")
                       .arg(art.codigo, directa ? unidad : art.base, directa ? art.base : unidad,
                            QString::number(directa ? c : 1 / c, 'g', 17));
        }
        art.stock = double(azar.bounded(200000)) / 100;
        if (art.stock > 0)
            sql += QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, "
                                  "Cantidad, CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000009X', 'PA01', '%1', "
                                  "'%2', %3, %3, '%2') ")
                       .arg(art.codigo, art.base, QString::number(art.stock, 'f', 2));
        if (azar.bounded(2) == 0) {
            art.pendiente = double(azar.bounded(50000)) / 100;
            sql += QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, CUENTA, idarticulo, CANTIDADUD, "
                                  "RECEPCIONADOUD) VALUES ('OC', '000100000050X', 'P1', '%1', %2, 0) ")
                       .arg(art.codigo, QString::number(art.pendiente, 'f', 2));
        }
        articulos.push_back(art);
    }

    // Four requests of the user's business unit, one of another; lines in
    // the article's units or one it has no row for, in every state.
    sql += QStringLiteral(
        "INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, Usuario, Comentario, UNegocio, Impreso, Finalizada) "
        "VALUES ('000100000001X', '2026-12-10', 'JPEREZ', 'UNO', '   1', 0, 0), "
        "('000100000002X', '2026-12-10', 'MGOMEZ', 'DOS', '   1', 0, 0), "
        "('000100000003X', '2026-12-10', 'LSOSA', 'TRES', '   1', 0, 0), "
        "('000100000004X', '2026-12-10', 'JPEREZ', 'CERRADA', '   1', 0, 1), "
        "('000100000005X', '2026-12-10', 'NORTE', 'OTRA UNIDAD', '   2', 0, 0) ");
    std::vector<LineaAzar> lineas;
    for (int i = 0; i < 40; ++i) {
        const ArticuloAzar &art = articulos[azar.bounded(int(articulos.size()))];
        LineaAzar l;
        const int solicitud = 1 + int(azar.bounded(5));
        l.solicitud = QStringLiteral("00010000000%1X").arg(solicitud);
        l.deLaUnidad = solicitud != 5;
        l.articulo = art.codigo;
        const QStringList unidades = art.enBase.keys();
        l.unidad = azar.bounded(8) == 0 ? QStringLiteral("ZZ") : unidades[int(azar.bounded(unidades.size()))];
        l.cantidad = cantidad(40);
        l.estado = azar.bounded(6) == 0 ? int(1 + azar.bounded(2)) : 0;
        l.confirmada = azar.bounded(10) == 0;
        l.origen = QStringLiteral("0001%1X").arg(100 + i, 8, 10, QLatin1Char('0'));
        sql += QStringLiteral("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, "
                              "UniMed, Estado, Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion, FhHsConfirmacion) "
                              "VALUES ('%1', %2, '%3', 'ARTICULO %3', %4, '%5', %6, 'JPEREZ', 'OT', '%7', "
                              "'20261210 09:30', %8) ")
                   .arg(l.solicitud)
                   .arg(i + 1)
                   .arg(l.articulo, QString::number(l.cantidad, 'f', 2), l.unidad)
                   .arg(l.estado)
                   .arg(l.origen, l.confirmada ? QStringLiteral("'20261211 10:00'") : QStringLiteral("NULL"));
        lineas.push_back(l);
    }
    Abre(QString());
    Ejecuta(sql);

    QHash<QString, const ArticuloAzar *> porCodigo;
    for (const ArticuloAzar &a : articulos)
        porCodigo.insert(a.codigo, &a);
    // A quantity from one unit into another: through the article's unit; a
    // unit without a row with it counts as it stands.
    const auto convierte = [&](const ArticuloAzar &a, double q, const QString &de, const QString &a_) {
        if (de == a_)
            return q;
        if (!a.enBase.contains(de) || !a.enBase.contains(a_))
            return q;
        return q * a.enBase.value(de) / a.enBase.value(a_);
    };
    // What a row of the lists shows for line `l`: stock, reserve, pending, difference.
    const auto modelo = [&](const LineaAzar &l) {
        const ArticuloAzar &a = *porCodigo.value(l.articulo);
        double reserva = 0;
        for (const LineaAzar &o : lineas)
            if (o.articulo == l.articulo && o.estado == 0 && !o.confirmada && o.solicitud != "000100000004X")
                reserva += convierte(a, o.cantidad, o.unidad, l.unidad);
        const double stock = a.enBase.contains(l.unidad) ? a.stock / a.enBase.value(l.unidad) : 0;
        const double pendiente = convierte(a, a.pendiente, a.base, l.unidad);
        return std::vector<double>{stock, reserva, pendiente, stock - reserva + pendiente - l.cantidad};
    };
    // Listed: state 0 of the unit's open requests, not confirmed.
    const auto listada = [](const LineaAzar &l) {
        return l.deLaUnidad && l.estado == 0 && !l.confirmada && l.solicitud != "000100000004X";
    };
    const auto numero = [](const QString &texto) { return QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    // A figure is shown to two decimals; a figure derived in another unit
    // is kept to four, and the difference sums three of them: it may stand
    // up to three half-units of the fourth decimal off the exact sum before
    // it is shown (0.8728 - 39.2678 - 32.46 shows -70.86 where the exact
    // -70.85499 would show -70.85).
    const double mostrada = 0.005 + 3 * 0.00005 + 1e-9;
    const auto compara = [&](vb::ListItem *it, const LineaAzar &l) {
        const std::vector<double> esperadas = modelo(l);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(numero(it->SubItems(6 + k)), esperadas[size_t(k)], mostrada)
                << "figure " << k << " of " << l.articulo.toStdString() << " " << l.cantidad << " "
                << l.unidad.toStdString() << " (" << it->SubItems(6 + k).toStdString() << ")";
    };

    for (const char *kilogramo : {"", "KG"}) {
        SCOPED_TRACE(std::string("kilogram reference unit '") + kilogramo + "'");
        ModGlobal::gUnidadKG = QLatin1String(kilogramo);
        w_.reset();
        FrmQuelvo &w = Ventana();
        // Each request's detail.
        for (const char *nro : {"000100000001X", "000100000002X", "000100000003X"}) {
            vb::ListItem *solicitud = Fila(w.LvwCab, 6, QLatin1String(nro));
            int esperadas = 0;
            for (const LineaAzar &l : lineas)
                esperadas += l.solicitud == QLatin1String(nro) && listada(l);
            if (!solicitud) {
                EXPECT_EQ(esperadas, 0) << nro;
                continue;
            }
            w.LvwCab_ItemClick(solicitud);
            EXPECT_EQ(w.LvwDet->Count(), esperadas) << nro;
            for (const LineaAzar &l : lineas) {
                if (l.solicitud != QLatin1String(nro) || !listada(l))
                    continue;
                vb::ListItem *fila = Fila(w.LvwDet, 1, l.articulo, 12, l.origen);
                ASSERT_TRUE(fila) << l.origen.toStdString();
                compara(fila, l);
            }
        }
        // The view by article.
        w.optArticulos->setChecked(true);
        w.optArticulos_Click();
        for (const LineaAzar &l : lineas) {
            vb::ListItem *fila = Fila(w.LvwCab, 1, l.articulo, 12, l.origen);
            EXPECT_EQ(fila != nullptr, listada(l)) << l.origen.toStdString();
            if (fila)
                compara(fila, l);
        }
    }
    EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QStringLiteral(" | ")).toStdString();
}

} // namespace
