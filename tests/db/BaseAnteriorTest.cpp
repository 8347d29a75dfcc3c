// A database an earlier build made (before the package balance
// STK_SALDOS_BULTOS and its triggers), opened by a station that may only
// read it (the file's rights, its folder's), on a disk with 48 KB left, and
// by a station that may write: the first ones open it read-only, say why in
// the person's words, change nothing and read every balance right (the
// packages summed from the rows); the last brings it up to date. Every figure
// is compared with a plain sum of the rows worked out here.
#include "db/SoloLectura.h"

#include "ado/AdoEngine.h"
#include "ado/AdoSqlite.h"
#include "ado/sqlite/FileChecks.h"
#include "support/DiscoCasiLleno.h"
#include "support/EjecutaEnArchivo.h"
#include "support/EmbeddedDb.h"
#include "support/ScriptedOperator.h"
#include "support/SinDerechoDeEscritura.h"

#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <map>
#include <random>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {


QByteArray Lee(const QString &archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Articles BUL01.. in warehouses '   1' and '   2', rows with and without
// packages, some annulled, some taking packages out: `semilla` draws them.
QString Filas(unsigned semilla, int cuantas, int desde)
{
    std::mt19937 azar(semilla);
    QString sql;
    for (int i = 0; i < cuantas; ++i) {
        const int articulo = 1 + int(azar() % 6), deposito = 1 + int(azar() % 2);
        const int bultos = int(azar() % 4) == 0 ? 0 : int(azar() % 9) - 3;
        const bool sinBultos = int(azar() % 10) == 0;  // a row written with no package figure at all
        const int cantidad = 1 + int(azar() % 20);
        const int anulado = int(azar() % 7) == 0 ? 1 : 0;
        sql += QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, IdUnidad, IdUnidadBase, "
                              "IdDeposito, Cantidad, CantidadUD, CANT_BL, Anulado, IdPosicion) VALUES ('AJP', "
                              "'000100000002X', %1, 'BUL%2', 'UN', 'UN', '   %3', %4, %4, %5, %6, '');")
                   .arg(desde + i)
                   .arg(articulo, 2, 10, QLatin1Char('0'))
                   .arg(deposito)
                   .arg(cantidad)
                   .arg(sinBultos ? QStringLiteral("NULL") : QString::number(bultos))
                   .arg(anulado);
    }
    return sql;
}

QString Articulos()
{
    QString sql = QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) SELECT '   2', 'SEGUNDO' WHERE NOT EXISTS "
                                 "(SELECT 1 FROM V_TA_DEPOSITO WHERE IdDeposito = '   2');");
    for (int a = 1; a <= 6; ++a)
        sql += QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo) VALUES ('BUL%1', "
                              "'ARTICULO EN BULTOS %1', 'UN', 1);")
                   .arg(a, 2, 10, QLatin1Char('0'));
    return sql;
}

// The earlier build: no package balance, no triggers for it, and rows it
// wrote since.
void Envejece(const QString &archivo)
{
    testsupport::EjecutaEnArchivo(archivo, "DROP TRIGGER STK_MV_STOCK_BULTOS_AI; DROP TRIGGER STK_MV_STOCK_BULTOS_AD;"
                                           "DROP TRIGGER STK_MV_STOCK_BULTOS_AU; DROP TABLE STK_SALDOS_BULTOS;");
    testsupport::EjecutaEnArchivo(archivo, ("PRAGMA synchronous = OFF;" + Filas(7, 200, 5000)).toUtf8().constData());
}

struct Modelo {
    std::map<QString, double> bultos;  // "BUL01|   1"
    std::map<QString, double> stock;
};

// The plain sums of the rows, read as they are stored.
Modelo Suma(ado::Connection &cnn)
{
    Modelo m;
    auto rs = cnn.Execute(QStringLiteral("SELECT IdArticulo, IdDeposito, CANT_BL, Anulado, CantidadUD FROM V_MV_STOCK "
                                         "WHERE IdArticulo LIKE 'BUL%'"));
    for (; !rs->EOF_(); rs->MoveNext()) {
        if (rs->Value(3).toInt() != 0)
            continue;
        const QString clave = rs->Value(0).toString().trimmed() + QLatin1Char('|') + rs->Value(1).toString();
        m.bultos[clave] += rs->Value(2).toDouble();
        m.stock[clave] += rs->Value(4).toDouble();
    }
    for (auto it = m.bultos.begin(); it != m.bultos.end();)
        it = it->second == 0 ? m.bultos.erase(it) : std::next(it);
    return m;
}

// Every balance as the program reads it: the package stock by its key, as
// the stock window reads it (and served by an index), and the whole package
// table summed by key; the kept stock.
void LeeBien(ado::Connection &cnn, const Modelo &m)
{
    for (int a = 1; a <= 6; ++a)
        for (int d = 1; d <= 2; ++d) {
            const QString clave = QStringLiteral("BUL%1|   %2").arg(a, 2, 10, QLatin1Char('0')).arg(d);
            auto rs = cnn.Execute(QStringLiteral("SELECT SUM(CANT_BL) AS Cant_BL FROM STK_SALDOS_BULTOS WHERE IDARTICULO = "
                                                 "'BUL%1' AND IDDEPOSITO = '   %2'")
                                      .arg(a, 2, 10, QLatin1Char('0'))
                                      .arg(d));
            const auto esperado = m.bultos.find(clave);
            EXPECT_EQ(rs->Value(0).toDouble(), esperado == m.bultos.end() ? 0.0 : esperado->second) << clave.toStdString();
            auto st = cnn.Execute(QStringLiteral("SELECT SUM(STOCK) FROM STK_SALDOS WHERE IDARTICULO = 'BUL%1' AND "
                                                 "IDDEPOSITO = '   %2'")
                                      .arg(a, 2, 10, QLatin1Char('0'))
                                      .arg(d));
            EXPECT_EQ(st->Value(0).toDouble(), m.stock.count(clave) ? m.stock.at(clave) : 0.0) << clave.toStdString();
        }
    std::map<QString, double> tabla;
    auto rs = cnn.Execute(QStringLiteral("SELECT IDARTICULO, IDDEPOSITO, SUM(CANT_BL) FROM STK_SALDOS_BULTOS WHERE IDARTICULO "
                                         "LIKE 'BUL%' GROUP BY IDARTICULO, IDDEPOSITO HAVING SUM(CANT_BL) <> 0"));
    for (; !rs->EOF_(); rs->MoveNext())
        tabla[rs->Value(0).toString().trimmed() + QLatin1Char('|') + rs->Value(1).toString()] = rs->Value(2).toDouble();
    EXPECT_EQ(tabla, m.bultos);
}

bool TieneTrigger(ado::Connection &cnn, const char *nombre)
{
    return !cnn.Execute(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = '%1'")
                            .arg(QLatin1String(nombre)))
                ->EOF_();
}

using testsupport::LlenaDisco;

enum class Puesto { ArchivoSoloLectura, CarpetaSoloLectura, DiscoCasiLleno };

struct Caso {
    const char *nombre;
    Puesto puesto;
    ado::ReadOnlyCause causa;
};

class BaseAnterior : public ::testing::TestWithParam<Caso> {
protected:
    void TearDown() override
    {
        ::chmod(QFile::encodeName(db.DataFolder()).constData(), 0700);
        if (montado_)
            ::umount2(QFile::encodeName(db.DataFolder()).constData(), MNT_DETACH);
    }
    testsupport::EmbeddedDb db{Articulos() + Filas(3, 300, 1000), true};
    bool montado_ = false;
};

TEST_P(BaseAnterior, AStationThatCannotWriteReadsItRightAndOneThatCanUpgradesIt)
{
    const Caso c = GetParam();
    const QString archivo = db.FilePath();
    Envejece(archivo);
    Modelo modelo;
    std::unique_ptr<SinDerechoDeEscritura> sinDerecho;
    QString relleno;
    if (c.puesto == Puesto::DiscoCasiLleno) {
        const QByteArray bytes = Lee(archivo);
        const QByteArray lugar = "size=" + QByteArray::number(bytes.size() / 1024 + 16384) + "k,mode=0700";
        if (::mount("tmpfs", QFile::encodeName(db.DataFolder()).constData(), "tmpfs", 0, lugar.constData()) != 0)
            GTEST_SKIP() << "mounting a file system needs root: " << std::strerror(errno);
        montado_ = true;
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        relleno = db.DataFolder() + QStringLiteral("/relleno");
        ASSERT_TRUE(LlenaDisco(db.DataFolder(), 48 * 1024, relleno));
    } else {
        ::chmod(QFile::encodeName(c.puesto == Puesto::ArchivoSoloLectura ? archivo : db.DataFolder()).constData(),
                c.puesto == Puesto::ArchivoSoloLectura ? 0444 : 0500);
        sinDerecho = std::make_unique<SinDerechoDeEscritura>();
        ASSERT_FALSE(ado::sqlite::MayWriteBeside(archivo)) << "this process writes past the rights";
    }
    ado::sqlite::ForgetCheckedVersions();  // as a new process finds it
    const QByteArray antes = Lee(archivo);

    QWidget ventana;
    const QString titulo = QStringLiteral("Confirmacion de Solicitudes al Pañol");
    ventana.setWindowTitle(titulo);
    ado::SetReadOnlyHandler(dbaviso::AvisaSoloLectura);
    const auto sinAviso = qScopeGuard([] { ado::SetReadOnlyHandler(nullptr); });
    {
        testsupport::ScopedOperator ops;
        ops->answerMsg(ui::vbOK);
        ado::Connection cnn;
        ASSERT_NO_THROW(db.Open(cnn));
        // Said in the person's words: read-only, why, what waits and for whom.
        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_EQ(ops->boxes[0].prompt, dbaviso::AvisoActualizacionPendiente(db.Database(), c.causa));
        EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("solo para consulta")));
        EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("próxima apertura desde un puesto que pueda escribir")));
        EXPECT_EQ(ventana.windowTitle(), titulo + dbaviso::LeyendaSoloLectura(db.Database(), c.causa));
        // Every balance read right, the packages summed from the rows.
        modelo = Suma(cnn);
        ASSERT_FALSE(modelo.bultos.empty());
        LeeBien(cnn, modelo);
        EXPECT_FALSE(TieneTrigger(cnn, "STK_MV_STOCK_BULTOS_AI"));
        // Nothing is written.
        try {
            cnn.Execute(QStringLiteral("UPDATE V_MA_ARTICULOS SET Descripcion = 'X' WHERE IdArticulo = 'BUL01'"));
            ADD_FAILURE() << "a station that cannot write wrote";
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.NativeError, c.causa == ado::ReadOnlyCause::FullDisk ? 1105 : 3906) << e.Description.toStdString();
        }
        LeeBien(cnn, modelo);
        cnn.Close();
    }
    EXPECT_EQ(Lee(archivo), antes);  // the file as it was

    // A station that may write brings it up to date: the same figures, now kept.
    sinDerecho.reset();
    ::chmod(QFile::encodeName(archivo).constData(), 0600);
    ::chmod(QFile::encodeName(db.DataFolder()).constData(), 0700);
    if (!relleno.isEmpty())
        ASSERT_TRUE(QFile::remove(relleno));
    {
        testsupport::ScopedOperator ops;
        ado::Connection cnn;
        db.Open(cnn);
        EXPECT_TRUE(ops->boxes.empty());
        EXPECT_TRUE(TieneTrigger(cnn, "STK_MV_STOCK_BULTOS_AI"));
        EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT type FROM sqlite_master WHERE name = 'STK_SALDOS_BULTOS'"))
                      ->Value(0)
                      .toString(),
                  QStringLiteral("table"));
        LeeBien(cnn, modelo);
        // Kept by the triggers from here on.
        cnn.Execute(Filas(11, 40, 9000));
        LeeBien(cnn, Suma(cnn));
    }
}

INSTANTIATE_TEST_SUITE_P(Puestos, BaseAnterior,
                         ::testing::Values(Caso{"ArchivoSoloLectura", Puesto::ArchivoSoloLectura, ado::ReadOnlyCause::NoWriteRight},
                                           Caso{"CarpetaSoloLectura", Puesto::CarpetaSoloLectura, ado::ReadOnlyCause::NoWriteRight},
                                           Caso{"DiscoCon48KB", Puesto::DiscoCasiLleno, ado::ReadOnlyCause::FullDisk}),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

// Seeded rounds of shapes the table above leaves out: rows drawn at random
// (no package figure, packages that sum to nothing, annulled ones), an
// earlier build's file or a current one, opened by stations that may only
// read and by one that may write in a drawn order: each reads every
// package figure as the plain sum, only the earlier build's file opened
// read-only says that its upgrade waits, and the first station that may
// write makes it once. BASE_SEMILLA repeats a run.
TEST(BaseAnteriorAlAzar, EveryStationReadsThePackagesAsTheSumOfTheRows)
{
    const unsigned semilla = qEnvironmentVariableIsSet("BASE_SEMILLA") ? unsigned(qEnvironmentVariableIntValue("BASE_SEMILLA"))
                                                                       : 20261216u;
    std::mt19937 azar(semilla);
    for (int ronda = 0; ronda < 4; ++ronda) {
        SCOPED_TRACE(testing::Message() << "seed " << semilla << " round " << ronda);
        testsupport::EmbeddedDb db{Articulos() + Filas(azar(), 50 + int(azar() % 200), 1000)};
        const QString archivo = db.FilePath();
        const bool anterior = azar() % 4 != 0;
        if (anterior)
            Envejece(archivo);
        const auto guarda = qScopeGuard([&] { ::chmod(QFile::encodeName(db.DataFolder()).constData(), 0700); });
        std::vector<int> turnos{0, 1, 2, 0, 1};
        std::shuffle(turnos.begin(), turnos.end(), azar);
        bool alDia = !anterior;
        Modelo modelo;
        for (const int turno : turnos) {
            SCOPED_TRACE(turno);
            ::chmod(QFile::encodeName(archivo).constData(), turno == 0 ? 0444 : 0600);
            ::chmod(QFile::encodeName(db.DataFolder()).constData(), turno == 1 ? 0500 : 0700);
            std::unique_ptr<SinDerechoDeEscritura> sinDerecho;
            if (turno != 2)
                sinDerecho = std::make_unique<SinDerechoDeEscritura>();
            ado::sqlite::ForgetCheckedVersions();
            std::vector<ado::ReadOnlyState> avisos;
            ado::SetReadOnlyHandler([&](const QString &, const ado::ReadOnlyState &e) { avisos.push_back(e); });
            const auto sinAviso = qScopeGuard([] { ado::SetReadOnlyHandler(nullptr); });
            const QByteArray antes = Lee(archivo);
            {
                ado::Connection cnn;
                ASSERT_NO_THROW(db.Open(cnn));
                modelo = Suma(cnn);
                LeeBien(cnn, modelo);
                EXPECT_EQ(TieneTrigger(cnn, "STK_MV_STOCK_BULTOS_AI"), alDia || turno == 2);
                if (turno == 2) {
                    EXPECT_TRUE(avisos.empty());
                    // It writes, the balance kept as the rows move.
                    cnn.Execute(Filas(azar(), 20, 20000 + ronda * 1000 + int(avisos.size())));
                    cnn.Execute(QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE Secuencia % 5 = 0 AND IdArticulo LIKE 'BUL%'"));
                    modelo = Suma(cnn);
                    LeeBien(cnn, modelo);
                    alDia = true;
                } else {
                    ASSERT_EQ(avisos.size(), 1u);
                    EXPECT_TRUE(avisos[0].readOnly);
                    EXPECT_EQ(avisos[0].cause, ado::ReadOnlyCause::NoWriteRight);
                    EXPECT_EQ(avisos[0].upgradeWaits, !alDia);
                }
            }
            if (turno != 2)
                EXPECT_EQ(Lee(archivo), antes);
        }
    }
}

} // namespace
