// Two stations confirming one request at the same moment, each a real
// process of this test program on one demo database: one by "Autorizar
// Manual", or both from a collector file, the second a few milliseconds
// after the first, round after round. Whatever the order in which their
// windows opened and saved, the request's articles leave the shelf once, no
// voucher holds a line twice, one station is told that the other confirmed
// the request, and the kept balances are the plain sums of the rows stored.
#include "QuelvoFixture.h"
#include "support/Estaciones.h"
#include "support/TemporalesEnPrueba.h"

#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll_Text.h"
#include "mail/FrmEnviar.h"
#include "printing/MotorReportes.h"
#include "requests/FrmNroSolicitudPnl.h"
#include "requests/FrmStatus.h"
#include "stockform/FrmMvStock.h"
#include "vb/VbControls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>
#include <algorithm>

using namespace quelvo_test;

namespace {

const char *const kCarpeta = "PANOL_PRUEBA_ESTACION";  // where the stations meet
const char *const kNombre = "PANOL_PRUEBA_NOMBRE";
const char *const kDatos = "PANOL_PRUEBA_DATOS";       // the shared database's folder

const QString kSolicitud = QStringLiteral("000100000001X");
const QString kOrden = QStringLiteral("000100000123X");
// Request 8: order 198 asks 20 discs and 5 kg of electrodes, order 199
// blades, drills and 10 discs.
const QString kSolicitud8 = QStringLiteral("000100000008X");
const QString kOrden198 = QStringLiteral("000100000198X"), kOrden199 = QStringLiteral("000100000199X");
const QString kAviso = QStringLiteral("La solicitud 000100000001X ya fue confirmada en otro puesto");
// Request 1's line of each article.
const std::map<QString, int> kLineaDe{{QStringLiteral("TORN-M8X20"), 1}, {QStringLiteral("GUANTE-NIT9"), 2}};

// The operator of a station: confirms the order's number, gives the stock
// reason and saves the stock window, says yes to saving and no to every
// other question, and writes down every box and whether the window saved.
// The request lines the station took as pending, what its save may find
// issued since by the other station: those its stock window took, and on
// the collector road those the run took at its first pass.
struct TomadasAlAbrir : FrmMvStock {
    static QList<int> De(const FrmMvStock &v)
    {
        return v.*(&TomadasAlAbrir::PendientesAlAbrir) + v.pPendientesAlLeer;
    }
};

class OperadorConfirmacion : public ui::Operator {
public:
    QString archivo;  // the collector file the file chooser gives
    QStringList vistos;
    bool ventana = false, grabado = false, comoEstaba = true;
    // The window's lines, every cell.
    static QStringList Lineas(const FrmMvStock &v)
    {
        QStringList r;
        for (int fila = 1; fila < v.MSFlexGrid2->Rows(); ++fila) {
            QStringList celdas;
            for (int col = 0; col < v.MSFlexGrid2->Cols(); ++col)
                celdas << v.MSFlexGrid2->TextMatrix(fila, col);
            r << celdas.join(QLatin1Char('|'));
        }
        return r;
    }
    QList<int> alAbrir;
    int MsgBox(const QString &prompt, int, const QString &) override
    {
        vistos << prompt;
        if (prompt.contains(QStringLiteral("Confirma la Grabación")))
            return ui::vbYes;
        return prompt.contains(QStringLiteral("??")) ? ui::vbNo : ui::vbOK;
    }
    QString InputBox(const QString &, const QString &, const QString &) override { return QString(); }
    QString OpenFile(const ui::FileFilter &) override { return archivo; }
    QString SaveFile(const ui::FileFilter &) override { return QString(); }
    int ShowModal(QDialog *d) override
    {
        if (auto *dialogo = qobject_cast<FrmNroSolicitudPnl *>(d)) {
            dialogo->cmdOk->click();
            return d->result();
        }
        if (auto *v = qobject_cast<FrmMvStock *>(d)) {
            ventana = true;
            alAbrir = TomadasAlAbrir::De(*v);
            QLineEdit *motivo = v->Campo(QStringLiteral("IdMotivoStock"));
            motivo->setText(QStringLiteral("1"));
            v->CampoValida(motivo);
            const QStringList antes = Lineas(*v);
            QString clave = QStringLiteral("GRABAR");
            v->Toolvex1_Event9(clave);
            grabado = grabado || v->pComprobanteGrabado;
            // A save refused leaves the window as the person left it.
            comoEstaba = v->pComprobanteGrabado || Lineas(*v) == antes;
            return d->result();
        }
        return 0;
    }
};

// The round's order for one station: its road ("M" manual, "C" collector,
// "-" none), how long it waits after the start, the collector's reads
// ("article:quantity" joined by commas), and the request and, on the manual
// road, the order of its row (request 1 and its order by default).
struct Orden {
    QString camino;
    int demora = 0;
    QString lecturas;
    QString solicitud = kSolicitud;
    QString orden = kOrden;
    QString Texto() const
    {
        return camino + QLatin1Char(' ') + QString::number(demora) + QLatin1Char(' ') +
               (lecturas.isEmpty() ? QStringLiteral("-") : lecturas) + QLatin1Char(' ') + solicitud +
               QLatin1Char(' ') + orden;
    }
};

class EstacionesSolicitudTest : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        Abre(QString(), true);
        ASSERT_TRUE(cita_.isValid());
        maxStock_ = Consulta("SELECT IFNULL(MAX(ID), 0) FROM V_MV_STOCK").value(0);
        maxAcciones_ = Consulta("SELECT IFNULL(MAX(ID), 0) FROM V_MV_CPTEACCIONES").value(0);
        for (const QString &n : Consulta("SELECT NUMERO FROM V_MV_CTROL_CPTE WHERE TC = 'SPNL'"))
            reservas_ << "'" + n + "'";
        reservas_ << "''";
        for (const QString &n : Consulta("SELECT NUMERO FROM MV_ASIENTOS WHERE TC = 'SPNL'"))
            asientos_ << "'" + n + "'";
        asientos_ << "''";
        antes_ = SaldosPorSuma();
    }
    std::unique_ptr<QProcess> Estacion(const QString &nombre)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDatos), db_->DataFolder());
        env.insert(QString::fromLatin1(kCarpeta), cita_.path());
        env.insert(QString::fromLatin1(kNombre), nombre);
        env.insert(QStringLiteral("PANOL_ESPERA_BLOQUEO_MS"), QStringLiteral("20000"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=EstacionSolicitud.DISABLED_Confirma")});
        return p;
    }
    QString En(const QString &archivo) const { return cita_.path() + QLatin1Char('/') + archivo; }
    // Request 1 as the demo holds it: open, both lines pending, no voucher.
    void Reabre()
    {
        Ejecuta("DELETE FROM V_MV_STOCK WHERE ID > " + maxStock_);
        Ejecuta("DELETE FROM V_MV_CPTEACCIONES WHERE ID > " + maxAcciones_);
        Ejecuta("DELETE FROM V_MV_CTROL_CPTE WHERE TC = 'SPNL' AND NUMERO NOT IN (" + reservas_.join(',') + ")");
        Ejecuta("DELETE FROM MV_ASIENTOS WHERE TC = 'SPNL' AND NUMERO NOT IN (" + asientos_.join(',') + ")");
        for (const QString &nro : {kSolicitud, kSolicitud8}) {
            Ejecuta("UPDATE SolicitudPnlDet SET FhHsConfirmacion = NULL WHERE NroSolicitud = '" + nro + "'");
            Ejecuta("UPDATE SolicitudPnl SET Finalizada = 0 WHERE NroSolicitud = '" + nro + "'");
        }
    }
    // Each of request 1's articles: the plain sum of its live rows.
    static std::map<QString, double> SaldosPorSuma()
    {
        std::map<QString, double> r;
        for (const QString &fila : Consulta("SELECT RTRIM(IdArticulo), IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK "
                                            "WHERE Anulado = 0 AND IdArticulo IN ('TORN-M8X20', 'GUANTE-NIT9') "
                                            "GROUP BY RTRIM(IdArticulo)"))
            r[fila.section('|', 0, 0)] = fila.section('|', 1, 1).toDouble();
        return r;
    }
    // Each article a request asks for: the plain sum of its live rows.
    static std::map<QString, double> SaldosDe(const QString &nro)
    {
        std::map<QString, double> r;
        for (const QString &fila : Consulta("SELECT RTRIM(d.IdArticulo), (SELECT IFNULL(SUM(CantidadUD), 0) FROM "
                                            "V_MV_STOCK s WHERE s.Anulado = 0 AND s.IdArticulo = d.IdArticulo) FROM "
                                            "SOLICITUDPNLDET d WHERE d.NroSolicitud = '" + nro + "'"))
            r[fila.section('|', 0, 0)] = fila.section('|', 1, 1).toDouble();
        return r;
    }
    static double Guardado(const QString &articulo)
    {
        return Consulta("SELECT IFNULL(SUM(STOCK), 0) FROM STK_SALDOS WHERE IDARTICULO = '" + articulo + "'")
            .value(0)
            .toDouble();
    }
    QString Resultado(const QString &nombre, int ronda)
    {
        QFile r(En(QStringLiteral("hecho-%1-%2").arg(nombre).arg(ronda)));
        return r.open(QIODevice::ReadOnly) ? QString::fromUtf8(r.readAll()) : QString();
    }
    // The request lines a station's stock window took as pending; none
    // when no window opened.
    static std::optional<QSet<int>> AlAbrir(const QString &resultado)
    {
        const QString linea = resultado.section('\n', 1, 1);
        if (!linea.startsWith("al abrir: "))
            return std::nullopt;
        QSet<int> r;
        for (const QString &s : linea.mid(10).split(',', Qt::SkipEmptyParts))
            r.insert(s.toInt());
        return r;
    }
    // One round: both stations given their order and ready, let go at once
    // (each then waits its own delay), both done.
    void Ronda(int ronda, QProcess &a, QProcess &b, const Orden &oa, const Orden &ob)
    {
        testsupport::MarcaArchivo(En(QStringLiteral("orden-A-%1").arg(ronda)), oa.Texto().toUtf8());
        testsupport::MarcaArchivo(En(QStringLiteral("orden-B-%1").arg(ronda)), ob.Texto().toUtf8());
        testsupport::MarcaArchivo(En(QStringLiteral("ronda-%1").arg(ronda)));
        ASSERT_TRUE(testsupport::EsperaArchivo(En(QStringLiteral("listo-A-%1").arg(ronda)), 60000))
            << a.readAll().toStdString();
        ASSERT_TRUE(testsupport::EsperaArchivo(En(QStringLiteral("listo-B-%1").arg(ronda)), 60000))
            << b.readAll().toStdString();
        testsupport::MarcaArchivo(En(QStringLiteral("ya-%1").arg(ronda)));
        ASSERT_TRUE(testsupport::EsperaArchivo(En(QStringLiteral("hecho-A-%1").arg(ronda)), 120000))
            << a.readAll().toStdString();
        ASSERT_TRUE(testsupport::EsperaArchivo(En(QStringLiteral("hecho-B-%1").arg(ronda)), 120000))
            << b.readAll().toStdString();
    }
    // One round of any number of stations, named A, B, C... in order.
    void RondaDe(int ronda, const std::vector<QProcess *> &estaciones, const std::vector<Orden> &ordenes)
    {
        for (size_t i = 0; i < estaciones.size(); ++i)
            testsupport::MarcaArchivo(En(QStringLiteral("orden-%1-%2").arg(QChar('A' + int(i))).arg(ronda)),
                                      ordenes[i].Texto().toUtf8());
        testsupport::MarcaArchivo(En(QStringLiteral("ronda-%1").arg(ronda)));
        for (size_t i = 0; i < estaciones.size(); ++i)
            ASSERT_TRUE(testsupport::EsperaArchivo(En(QStringLiteral("listo-%1-%2").arg(QChar('A' + int(i))).arg(ronda)),
                                                   60000))
                << estaciones[i]->readAll().toStdString();
        testsupport::MarcaArchivo(En(QStringLiteral("ya-%1").arg(ronda)));
        for (size_t i = 0; i < estaciones.size(); ++i)
            ASSERT_TRUE(testsupport::EsperaArchivo(En(QStringLiteral("hecho-%1-%2").arg(QChar('A' + int(i))).arg(ronda)),
                                                   120000))
                << estaciones[i]->readAll().toStdString();
    }
    void TerminaTodas(const std::vector<QProcess *> &estaciones, int rondas)
    {
        testsupport::MarcaArchivo(En(QStringLiteral("fin-%1").arg(rondas)));
        testsupport::MarcaArchivo(En(QStringLiteral("ronda-%1").arg(rondas)));
        for (QProcess *p : estaciones) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        }
    }
    void Termina(QProcess &a, QProcess &b, int rondas)
    {
        testsupport::MarcaArchivo(En(QStringLiteral("fin-%1").arg(rondas)));
        testsupport::MarcaArchivo(En(QStringLiteral("ronda-%1").arg(rondas)));
        ASSERT_TRUE(a.waitForFinished(60000));
        ASSERT_TRUE(b.waitForFinished(60000));
        EXPECT_EQ(a.exitCode(), 0) << a.readAll().toStdString();
        EXPECT_EQ(b.exitCode(), 0) << b.readAll().toStdString();
    }
    // The reads of an order as the request's lines they would issue:
    // article and quantity.
    static std::map<QString, double> Leidas(const Orden &o)
    {
        std::map<QString, double> r;
        if (o.camino == QLatin1String("M")) {
            for (const QString &l : Consulta("SELECT RTRIM(IdArticulo), Cantidad FROM SOLICITUDPNLDET WHERE "
                                             "NroSolicitud = '" + o.solicitud + "' AND CpteOrigen = '" + o.orden +
                                             "' AND Estado <> 2"))
                r[l.section('|', 0, 0)] += l.section('|', 1, 1).toDouble();
            return r;
        }
        for (const QString &l : o.lecturas.split(',', Qt::SkipEmptyParts))
            r[l.section(':', 0, 0)] += l.section(':', 1, 1).toDouble();
        return r;
    }
    // After a round: what left the shelf is what one station's order took,
    // once; every article once in one voucher; one station saved, the
    // other told; the kept balances the plain sums.
    void Comprueba(int ronda, const Orden &oa, const Orden &ob)
    {
        const QString ra = Resultado("A", ronda), rb = Resultado("B", ronda);
        const bool ga = ra.startsWith("grabado"), gb = rb.startsWith("grabado");
        const std::string ambos = ("A: " + ra + "\nB: " + rb).toStdString();
        EXPECT_NE(ga, gb) << ambos;
        // The station that did not save was told why: the window's box, or
        // the collector's run found the request already closed (at its
        // first pass, or at its second, after another station's save), or
        // the window took the request after the other's save, with no line
        // left pending, and refuses to confirm it empty.
        const QString perdedor = ga ? rb : ra;
        if (ga != gb)
            EXPECT_TRUE(perdedor.contains(kAviso) || perdedor.contains("Solicitud " + kSolicitud + " Solicitud no aprobada!=Error") ||
                        perdedor.contains("Solicitud " + kSolicitud + " ya confirmada en otro puesto=Error") ||
                        perdedor.contains("la Solicitud " + kSolicitud + " no se confirma vacía."))
                << ambos;
        EXPECT_FALSE((ga ? ra : rb).contains(kAviso)) << ambos;
        // What left, by hand: the saving station's reads.
        const std::map<QString, double> esperado = Leidas(ga ? oa : ob);
        const std::map<QString, double> ahora = SaldosPorSuma();
        for (const auto &[articulo, cantidad] : antes_) {
            const double sale = esperado.count(articulo) ? esperado.at(articulo) : 0;
            EXPECT_NEAR(ahora.at(articulo), cantidad - sale, 1e-9) << articulo.toStdString() << "\n" << ambos;
            EXPECT_NEAR(Guardado(articulo), ahora.at(articulo), 1e-9) << articulo.toStdString();
        }
        // No voucher holds an article, or names a request line, twice.
        EXPECT_EQ(Consulta("SELECT IdComprobante, IdArticulo, COUNT(*) FROM V_MV_STOCK WHERE TC = 'SPNL' AND "
                           "Anulado = 0 AND ID > " +
                           maxStock_ + " GROUP BY IdComprobante, IdArticulo HAVING COUNT(*) > 1"),
                  QStringList())
            << ambos;
        EXPECT_EQ(Consulta("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE TC = 'SPNL' AND Anulado = 0 "
                           "AND ID > " +
                           maxStock_),
                  QStringList{"1"})
            << ambos;
    }

    // Request 8 with two orders more: 200 asks 10 screws, work order 123 two
    // gloves; order 199 asks the blades the demo holds. Each order after
    // 198, with the reads of its articles.
    std::vector<std::pair<QString, QString>> RestoDeSolicitud8()
    {
        const QString orden200 = QStringLiteral("000100000200X"), ot123 = QStringLiteral("000100000123X");
        Ejecuta("UPDATE SOLICITUDPNLDET SET Cantidad = 2 WHERE NroSolicitud = '" + kSolicitud8 + "' AND Secuencia = 3");
        Ejecuta("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, "
                "Estado, Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES ('" + kSolicitud8 +
                "', 6, 'TORN-M8X20', 'TORN-M8X20', 10, 'UN', 0, 'MGOMEZ', 'OP', '" + orden200 +
                "', '20261212 16:20:00'), ('" + kSolicitud8 +
                "', 7, 'GUANTE-NIT9', 'GUANTE-NIT9', 2, 'UN', 0, 'MGOMEZ', 'OT', '" + ot123 + "', '20261212 16:20:00')");
        return {{kOrden199, "HOJA-SIERRA:2,MECHA-8MM:4,DISCO-CORTE115:10"},
                {orden200, "TORN-M8X20:10"},
                {ot123, "GUANTE-NIT9:2"}};
    }
    // Stations A, B and C, started; they end with the test.
    std::vector<QProcess *> TresEstaciones()
    {
        std::vector<QProcess *> estaciones;
        for (const char *nombre : {"A", "B", "C"}) {
            procesos_.push_back(Estacion(QString::fromLatin1(nombre)));
            estaciones.push_back(procesos_.back().get());
        }
        return estaciones;
    }
    // Order 198's part of request 8, stored by station A alone.
    void ParteDe198(int ronda, const std::vector<QProcess *> &estaciones)
    {
        ASSERT_NO_FATAL_FAILURE(RondaDe(ronda, estaciones,
                                        {Orden{"M", 0, "", kSolicitud8, kOrden198}, Orden{"-", 0, "", kSolicitud8},
                                         Orden{"-", 0, "", kSolicitud8}}));
        ASSERT_TRUE(Resultado("A", ronda).startsWith("grabado")) << Resultado("A", ronda).toStdString();
    }
    // After a round on request 8's rest: one voucher, the request's; every
    // part of the orders `tomadas` once (what left is what they ask, from
    // the balances `antes`); each line of them issued by exactly one live
    // row and stamped, a line of an order left pending and named by none;
    // the request closed once every order is taken.
    void CompruebaResto(const QSet<QString> &tomadas, const std::map<QString, double> &antes, const std::string &todos)
    {
        EXPECT_EQ(Consulta("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'SPNL' AND ID > " + maxStock_),
                  QStringList{kSolicitud8})
            << todos;
        std::map<QString, double> sale;
        for (const QString &o : tomadas)
            for (const QString &l : Consulta("SELECT RTRIM(IdArticulo), Cantidad FROM SOLICITUDPNLDET WHERE "
                                             "NroSolicitud = '" + kSolicitud8 + "' AND CpteOrigen = '" + o + "'"))
                sale[l.section('|', 0, 0)] += l.section('|', 1, 1).toDouble();
        const std::map<QString, double> ahora = SaldosDe(kSolicitud8);
        for (const auto &[articulo, cantidad] : antes) {
            const double q = sale.count(articulo) ? sale.at(articulo) : 0;
            EXPECT_NEAR(ahora.at(articulo), cantidad - q, 1e-9) << articulo.toStdString() << "\n" << todos;
            EXPECT_NEAR(Guardado(articulo), ahora.at(articulo), 1e-9) << articulo.toStdString();
        }
        QSet<QString> ordenes;
        for (const QString &l : Consulta("SELECT Secuencia, RTRIM(CpteOrigen), CASE WHEN FhHsConfirmacion IS NULL "
                                         "THEN 0 ELSE 1 END, (SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SPNL' AND "
                                         "Anulado = 0 AND ID > " + maxStock_ +
                                         " AND Id_Origen = SOLICITUDPNLDET.Secuencia) FROM SOLICITUDPNLDET WHERE "
                                         "NroSolicitud = '" + kSolicitud8 + "'")) {
            const bool tomada = tomadas.contains(l.section('|', 1, 1));
            ordenes.insert(l.section('|', 1, 1));
            EXPECT_EQ(l.section('|', 2, 3), tomada ? "1|1" : "0|0") << l.toStdString() << "\n" << todos;
        }
        EXPECT_EQ(Consulta("SELECT Finalizada FROM SOLICITUDPNL WHERE NroSolicitud = '" + kSolicitud8 + "'"),
                  QStringList{tomadas.contains(ordenes) ? "true" : "false"})
            << todos;
    }

    QTemporaryDir cita_;
    std::vector<std::unique_ptr<QProcess>> procesos_;
    QString maxStock_, maxAcciones_;
    QStringList reservas_, asientos_;
    std::map<QString, double> antes_;
};

// Both stations confirm all of request 1 (8 screws, 2 gloves), the manual
// road or the collector's, the second up to 40 ms after the first.
TEST_F(EstacionesSolicitudTest, TwoStationsConfirmingOneRequestAtOnceIssueItOnce)
{
    const unsigned semilla = 121;
    std::printf("semilla %u\n", semilla);
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    auto a = Estacion("A");
    auto b = Estacion("B");
    const int rondas = 24;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        Orden oa{entre(0, 1) ? "C" : "M", 0, "TORN-M8X20:8,GUANTE-NIT9:2"};
        Orden ob{entre(0, 1) ? "C" : "M", 0, "TORN-M8X20:8,GUANTE-NIT9:2"};
        (entre(0, 1) ? oa : ob).demora = entre(0, 40);
        SCOPED_TRACE(QString("ronda %1: A %2; B %3").arg(ronda).arg(oa.Texto(), ob.Texto()).toStdString());
        ASSERT_NO_FATAL_FAILURE(Reabre());
        ASSERT_NO_FATAL_FAILURE(Ronda(ronda, *a, *b, oa, ob));
        Comprueba(ronda, oa, ob);
    }
    Termina(*a, *b, rondas);
}

// Collector files drawn at random, each station reading its own part of
// request 1 (both lines, one of them, or fewer screws than asked), the
// second station 0 to 60 ms after the first. The outcome is one in which
// one save follows the other whole: the first stores what it read; the
// second is refused when it took as pending a line the first issued (its
// run at the first pass, or its window) and it reads that line's article;
// otherwise, its window open, it is stored: what it reads of a line issued
// before it took the request is read beyond that line, as a person may.
TEST_F(EstacionesSolicitudTest, CollectorFilesDrawnAtRandomAtOnceEndAsOneAfterTheOther)
{
    const unsigned semilla = 12121;
    std::printf("semilla %u\n", semilla);
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const QStringList formas{"TORN-M8X20:8,GUANTE-NIT9:2", "TORN-M8X20:8", "GUANTE-NIT9:2", "TORN-M8X20:5,GUANTE-NIT9:2",
                             "GUANTE-NIT9:1"};
    auto a = Estacion("A");
    auto b = Estacion("B");
    const int rondas = 20;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        Orden oa{"C", 0, formas[entre(0, int(formas.size()) - 1)]};
        Orden ob{"C", 0, formas[entre(0, int(formas.size()) - 1)]};
        (entre(0, 1) ? oa : ob).demora = entre(0, 60);
        SCOPED_TRACE(QString("ronda %1: A %2; B %3").arg(ronda).arg(oa.Texto(), ob.Texto()).toStdString());
        ASSERT_NO_FATAL_FAILURE(Reabre());
        ASSERT_NO_FATAL_FAILURE(Ronda(ronda, *a, *b, oa, ob));
        const QString ra = Resultado("A", ronda), rb = Resultado("B", ronda);
        const bool grabado[2] = {ra.startsWith("grabado"), rb.startsWith("grabado")};
        const std::map<QString, double> leidas[2] = {Leidas(oa), Leidas(ob)};
        const std::optional<QSet<int>> alAbrir[2] = {AlAbrir(ra), AlAbrir(rb)};
        const std::map<QString, double> ahora = SaldosPorSuma();
        // The outcomes of one save after the other, by hand.
        bool alguna = false;
        for (int primero : {0, 1}) {
            const int segundo = 1 - primero;
            bool tomoEmitida = false;
            for (const auto &[articulo, q] : leidas[segundo])
                tomoEmitida = tomoEmitida || (leidas[primero].count(articulo) && alAbrir[segundo] &&
                                              alAbrir[segundo]->contains(kLineaDe.at(articulo)));
            const bool guardaSegundo = alAbrir[segundo] && !tomoEmitida;
            if (!grabado[primero] || grabado[segundo] != guardaSegundo)
                continue;
            bool iguales = true;
            for (const auto &[articulo, antes] : antes_) {
                double sale = leidas[primero].count(articulo) ? leidas[primero].at(articulo) : 0;
                if (guardaSegundo && leidas[segundo].count(articulo))
                    sale += leidas[segundo].at(articulo);
                iguales = iguales && std::abs(ahora.at(articulo) - (antes - sale)) < 1e-9;
            }
            alguna = alguna || iguales;
        }
        EXPECT_TRUE(alguna) << "A: " << ra.toStdString() << "\nB: " << rb.toStdString() << "\nTORN "
                            << ahora.at("TORN-M8X20") << ", GUANTE " << ahora.at("GUANTE-NIT9");
        // A station that stored nothing was told why.
        for (const QString &r : {ra, rb})
            if (!r.startsWith("grabado"))
                EXPECT_TRUE(r.contains(kAviso) || r.contains("ya confirmada en otro puesto=Error") ||
                            r.contains("Solicitud no aprobada!=Error"))
                    << r.toStdString();
        for (const auto &[articulo, cantidad] : ahora)
            EXPECT_NEAR(Guardado(articulo), cantidad, 1e-9) << articulo.toStdString();
    }
    Termina(*a, *b, rondas);
}

// Two stations confirming two different orders of request 8 at the same
// moment, round after round: each by hand (the discs asked under both
// orders), or one reading its order's articles from a collector file, with
// or without an article of the other order, or both from files. Both parts
// are stored once, under the request's own number; no box tells of another
// number or of another station; the request's lines the two orders hold
// are issued and the kept balances are the plain sums. The request after
// it is then confirmed under its own number. The seed comes from
// PANOL_SEMILLA_ORDENES when set.
TEST_F(EstacionesSolicitudTest, TwoStationsOnTwoOrdersOfOneRequestBothStoreInItsVoucher)
{
    const unsigned semilla = unsigned(qEnvironmentVariableIntValue("PANOL_SEMILLA_ORDENES")) ?: 126;
    std::printf("semilla %u\n", semilla);
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    // The blades the demo holds: order 199 asks what the shelf can give.
    Ejecuta("UPDATE SOLICITUDPNLDET SET Cantidad = 2 WHERE NroSolicitud = '" + kSolicitud8 + "' AND Secuencia = 3");
    const std::vector<std::pair<Orden, Orden>> formas{
        {{"M", 0, "", kSolicitud8, kOrden198}, {"M", 0, "", kSolicitud8, kOrden199}},
        {{"C", 0, "ELECTRODO-2.5:5", kSolicitud8}, {"M", 0, "", kSolicitud8, kOrden199}},
        {{"C", 0, "DISCO-CORTE115:20,ELECTRODO-2.5:5", kSolicitud8}, {"M", 0, "", kSolicitud8, kOrden199}},
        {{"M", 0, "", kSolicitud8, kOrden198}, {"C", 0, "MECHA-8MM:4", kSolicitud8}},
        {{"C", 0, "ELECTRODO-2.5:3.5", kSolicitud8}, {"M", 0, "", kSolicitud8, kOrden199}},
        // Read beyond its line, in two reads with decimals.
        {{"C", 0, "ELECTRODO-2.5:5,ELECTRODO-2.5:1.25", kSolicitud8}, {"M", 0, "", kSolicitud8, kOrden199}},
        // Order 199's articles read from a file, order 198 by hand.
        {{"M", 0, "", kSolicitud8, kOrden198}, {"C", 0, "HOJA-SIERRA:2,MECHA-8MM:4", kSolicitud8}},
        // Both from files, each reading the articles of one order.
        {{"C", 0, "ELECTRODO-2.5:5", kSolicitud8}, {"C", 0, "MECHA-8MM:3.5,HOJA-SIERRA:1", kSolicitud8}},
    };
    auto a = Estacion("A");
    auto b = Estacion("B");
    const int rondas = 20;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        auto [oa, ob] = formas[size_t(entre(0, int(formas.size()) - 1))];
        if (entre(0, 1))
            std::swap(oa, ob);
        (entre(0, 1) ? oa : ob).demora = entre(0, 40);
        SCOPED_TRACE(QString("ronda %1: A %2; B %3").arg(ronda).arg(oa.Texto(), ob.Texto()).toStdString());
        ASSERT_NO_FATAL_FAILURE(Reabre());
        const std::map<QString, double> antes = SaldosDe(kSolicitud8);
        ASSERT_NO_FATAL_FAILURE(Ronda(ronda, *a, *b, oa, ob));
        const QString ra = Resultado("A", ronda), rb = Resultado("B", ronda);
        const std::string ambos = ("A: " + ra + "\nB: " + rb).toStdString();
        EXPECT_TRUE(ra.startsWith("grabado") && rb.startsWith("grabado")) << ambos;
        for (const QString &r : {ra, rb})
            EXPECT_FALSE(r.contains("otro puesto") || r.contains("El numero asignado") || r.contains("SPNL"))
                << ambos;
        // Both parts, once each, under the request's own number.
        EXPECT_EQ(Consulta("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'SPNL' AND ID > " + maxStock_),
                  QStringList{kSolicitud8})
            << ambos;
        std::map<QString, double> sale = Leidas(oa);
        for (const auto &[articulo, q] : Leidas(ob))
            sale[articulo] += q;
        const std::map<QString, double> ahora = SaldosDe(kSolicitud8);
        for (const auto &[articulo, cantidad] : antes) {
            const double q = sale.count(articulo) ? sale.at(articulo) : 0;
            EXPECT_NEAR(ahora.at(articulo), cantidad - q, 1e-9) << articulo.toStdString() << "\n" << ambos;
            EXPECT_NEAR(Guardado(articulo), ahora.at(articulo), 1e-9) << articulo.toStdString();
        }
        // Each line of the orders the stations took issued by one live row
        // of the voucher; a line neither took stays pending.
        QSet<QString> ordenes;
        for (const Orden &o : {oa, ob})
            ordenes.insert(o.camino == "M" ? o.orden : QString());
        for (const QString &l : Consulta("SELECT Secuencia, RTRIM(CpteOrigen), CASE WHEN FhHsConfirmacion IS NULL "
                                         "THEN 0 ELSE 1 END, (SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SPNL' AND "
                                         "Anulado = 0 AND ID > " + maxStock_ +
                                         " AND Id_Origen = SOLICITUDPNLDET.Secuencia) FROM SOLICITUDPNLDET WHERE "
                                         "NroSolicitud = '" + kSolicitud8 + "'")) {
            EXPECT_EQ(l.section('|', 2, 2) == "1", l.section('|', 3, 3).toInt() > 0) << l.toStdString() << "\n" << ambos;
            if (ordenes.contains(l.section('|', 1, 1)))
                EXPECT_EQ(l.section('|', 3, 3), "1") << l.toStdString() << "\n" << ambos;
        }
    }
    // The request after it, confirmed by hand, under its own number.
    Orden nueve{"M", 0, "", QStringLiteral("000100000009X"), QStringLiteral("000100000121X")};
    ASSERT_NO_FATAL_FAILURE(Reabre());
    ASSERT_NO_FATAL_FAILURE(Ronda(rondas, *a, *b, nueve, Orden{"-", 0, "", kSolicitud8}));
    EXPECT_TRUE(Resultado("A", rondas).startsWith("grabado")) << Resultado("A", rondas).toStdString();
    EXPECT_FALSE(Resultado("A", rondas).contains("El numero asignado")) << Resultado("A", rondas).toStdString();
    EXPECT_EQ(Consulta("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'SPNL' AND ID > " + maxStock_),
              QStringList{"000100000009X"});
    Termina(*a, *b, rondas + 1);
}

// Request 8 with order 198's part stored in its voucher, and three orders
// left: 199 (blades, drills, discs), 200 (screws) and work order 123
// (gloves). Two or three stations, each a process, take one of the orders
// left at the same moment, by hand or reading that order's articles from a
// collector file, round after round: every station stores, each part once,
// all in the request's voucher; each line of the orders taken is issued by
// one live row and stamped, the order nobody took stays pending; the kept
// balances are the plain sums. A station that found the voucher saved
// again by another station since its window took it says where its lines
// went; none is told of another number or of a confirmation elsewhere. The
// seed comes from PANOL_SEMILLA_RESTO when set.
TEST_F(EstacionesSolicitudTest, StationsOnTheRestOfARequestWithAStoredPartAllStoreInItsVoucher)
{
    const unsigned semilla = unsigned(qEnvironmentVariableIntValue("PANOL_SEMILLA_RESTO")) ?: 131;
    std::printf("semilla %u\n", semilla);
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const std::vector<std::pair<QString, QString>> resto = RestoDeSolicitud8();
    const std::vector<QProcess *> estaciones = TresEstaciones();
    const QString sumada = "sus líneas se agregaron a ese comprobante, 0001-00000008-X.";
    const int rondas = 12;
    int unidas = 0;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        ASSERT_NO_FATAL_FAILURE(Reabre());
        const std::map<QString, double> antes = SaldosDe(kSolicitud8);
        ASSERT_NO_FATAL_FAILURE(ParteDe198(2 * ronda, estaciones));
        // Two or three stations on the orders left, each on its own.
        std::vector<size_t> cuales{0, 1, 2};
        std::shuffle(cuales.begin(), cuales.end(), azar);
        const size_t cuantas = size_t(entre(2, 3));
        std::vector<Orden> ordenes;
        QString traza;
        for (size_t i = 0; i < estaciones.size(); ++i) {
            if (i < cuantas) {
                const auto &[orden, lecturas] = resto[cuales[i]];
                const bool colector = entre(0, 3) == 0;
                ordenes.push_back(Orden{colector ? "C" : "M", entre(0, 40), colector ? lecturas : QString(),
                                        kSolicitud8, orden});
            } else {
                ordenes.push_back(Orden{"-", 0, "", kSolicitud8});
            }
            traza += QChar('A' + int(i)) + QStringLiteral(" ") + ordenes.back().Texto() + QStringLiteral("; ");
        }
        SCOPED_TRACE(QString("ronda %1: %2").arg(ronda).arg(traza).toStdString());
        ASSERT_NO_FATAL_FAILURE(RondaDe(2 * ronda + 1, estaciones, ordenes));
        QStringList resultados;
        for (size_t i = 0; i < estaciones.size(); ++i)
            resultados << Resultado(QString(QChar('A' + int(i))), 2 * ronda + 1);
        const std::string todos = resultados.join("\n---\n").toStdString();
        int conAviso = 0;
        for (size_t i = 0; i < cuantas; ++i) {
            EXPECT_TRUE(resultados[int(i)].startsWith("grabado")) << todos;
            EXPECT_FALSE(resultados[int(i)].contains("otro puesto") || resultados[int(i)].contains("El numero asignado") ||
                         resultados[int(i)].contains("SPNL") || resultados[int(i)].contains("no se grabó"))
                << todos;
            conAviso += resultados[int(i)].contains(sumada) ? 1 : 0;
        }
        // The first save to commit found the voucher as its window took it.
        EXPECT_LT(conAviso, int(cuantas)) << todos;
        unidas += conAviso;
        QSet<QString> tomadas{kOrden198};
        for (size_t i = 0; i < cuantas; ++i)
            tomadas.insert(ordenes[i].orden);
        CompruebaResto(tomadas, antes, todos);
    }
    std::printf("%d stations took the voucher anew after another one's save\n", unidas);
    TerminaTodas(estaciones, 2 * rondas);
}

// Request 8 with order 198's part stored, and three orders left: 199
// (blades, drills, discs), 200 (screws) and work order 123 (gloves). Two or
// three stations, each a process, take one of the orders left by hand at
// the same moment, at least two of them the same order; a third, when
// there is one, takes the same order again or another (by hand or from a
// collector file). Of the stations on one order one stores it; every other
// stores nothing, is told that the request was confirmed elsewhere and
// keeps its window as it was, whether its window opened before the first
// one's commit or after it. Each line of the orders taken is issued by one
// live row and stamped, the order nobody took stays pending, and the kept
// balances are the plain sums. PANOL_SEMILLA_MISMA_ORDEN gives the seed.
TEST_F(EstacionesSolicitudTest, StationsOnTheSameOrderOfTheRestStoreItOnceAndTheOthersAreRefused)
{
    const unsigned semilla = unsigned(qEnvironmentVariableIntValue("PANOL_SEMILLA_MISMA_ORDEN")) ?: 136;
    std::printf("semilla %u\n", semilla);
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    const std::vector<std::pair<QString, QString>> resto = RestoDeSolicitud8();
    const std::vector<QProcess *> estaciones = TresEstaciones();
    const QString aviso = QStringLiteral("La solicitud 000100000008X ya fue confirmada en otro puesto");
    const int rondas = 12;
    int rehusadas = 0;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        ASSERT_NO_FATAL_FAILURE(Reabre());
        const std::map<QString, double> antes = SaldosDe(kSolicitud8);
        ASSERT_NO_FATAL_FAILURE(ParteDe198(2 * ronda, estaciones));
        // The order two stations share, and what the third does.
        const size_t misma = size_t(entre(0, 2));
        const int tercera = entre(0, 2);  // 0 none, 1 the same order, 2 another
        const size_t otra = (misma + size_t(entre(1, 2))) % 3;
        std::vector<Orden> ordenes(3, Orden{"-", 0, "", kSolicitud8});
        std::vector<size_t> lugares{0, 1, 2};
        std::shuffle(lugares.begin(), lugares.end(), azar);
        for (int k = 0; k < 2; ++k)
            ordenes[lugares[size_t(k)]] = Orden{"M", entre(0, 40), "", kSolicitud8, resto[misma].first};
        if (tercera == 1)
            ordenes[lugares[2]] = Orden{"M", entre(0, 40), "", kSolicitud8, resto[misma].first};
        else if (tercera == 2) {
            const bool colector = entre(0, 2) == 0;
            ordenes[lugares[2]] = Orden{colector ? "C" : "M", entre(0, 40), colector ? resto[otra].second : QString(),
                                        kSolicitud8, resto[otra].first};
        }
        QString traza;
        for (size_t i = 0; i < ordenes.size(); ++i)
            traza += QChar('A' + int(i)) + QStringLiteral(" ") + ordenes[i].Texto() + QStringLiteral("; ");
        SCOPED_TRACE(QString("ronda %1: %2").arg(ronda).arg(traza).toStdString());
        ASSERT_NO_FATAL_FAILURE(RondaDe(2 * ronda + 1, estaciones, ordenes));
        QStringList resultados;
        for (size_t i = 0; i < estaciones.size(); ++i)
            resultados << Resultado(QString(QChar('A' + int(i))), 2 * ronda + 1);
        const std::string todos = resultados.join("\n---\n").toStdString();
        // Of each order's stations one stored it; each other one was told
        // and kept its window.
        std::map<QString, int> guardaron;
        QSet<QString> tomadas{kOrden198};
        for (size_t i = 0; i < ordenes.size(); ++i) {
            if (ordenes[i].camino == "-")
                continue;
            const QString &r = resultados[int(i)];
            tomadas.insert(ordenes[i].orden);
            if (r.startsWith("grabado")) {
                ++guardaron[ordenes[i].orden];
                EXPECT_FALSE(r.contains("otro puesto") || r.contains("no se grabó") || r.contains("SPNL")) << todos;
                continue;
            }
            ++rehusadas;
            EXPECT_TRUE(r.contains(aviso)) << todos;
            EXPECT_FALSE(r.contains("se agregaron")) << todos;
            EXPECT_TRUE(r.endsWith("ventana como estaba")) << todos;
        }
        for (const QString &o : tomadas)
            if (o != kOrden198)
                EXPECT_EQ(guardaron[o], 1) << o.toStdString() << "\n" << todos;
        CompruebaResto(tomadas, antes, todos);
    }
    std::printf("%d stations stored nothing and were refused\n", rehusadas);
    TerminaTodas(estaciones, 2 * rondas);
}

// One station of the test above: each round the request window on the
// shared database, request 1 confirmed by the road and after the delay its
// order gives; what came of it written down for the test. Run only as a
// process started by it.
class EstacionSolicitud : public QuelvoTest {};

TEST_F(EstacionSolicitud, DISABLED_Confirma)
{
    const QString cita = qEnvironmentVariable(kCarpeta);
    ASSERT_FALSE(cita.isEmpty());
    const QString nombre = qEnvironmentVariable(kNombre);
    qputenv("PANOL_DATOS", qgetenv(kDatos));
    const testsupport::TemporalesEnPrueba temporales(home());
    auto operador = std::make_shared<OperadorConfirmacion>();
    auto anterior = ui::install(operador);
    testsupport::ConectaEstacion(QStringLiteral("ESTACION") + nombre);
    ModGlobal::gUnidadNegocio = QStringLiteral("   1");
    ModGlobal::gCantidadDecimales = QStringLiteral("2");
    printing::RegistraMotorReportes();
    BriscaNet2::Release(QStringLiteral("gReportes"));
    BriscaNet2::Reportes().ConfiguraInicio(home());
    const auto en = [&](const QString &archivo, int ronda) {
        return cita + QLatin1Char('/') + archivo + QLatin1Char('-') + nombre + QLatin1Char('-') + QString::number(ronda);
    };
    operador->archivo = home() + QStringLiteral("/colector.txt");

    for (int ronda = 0;; ++ronda) {
        ASSERT_TRUE(testsupport::EsperaArchivo(cita + QStringLiteral("/ronda-") + QString::number(ronda), 180000));
        if (QFile::exists(cita + QStringLiteral("/fin-") + QString::number(ronda)))
            break;
        QFile deRonda(en(QStringLiteral("orden"), ronda));
        ASSERT_TRUE(deRonda.open(QIODevice::ReadOnly));
        const QStringList orden = QString::fromUtf8(deRonda.readAll()).split(QLatin1Char(' '));
        ASSERT_GE(orden.size(), 2);
        const bool manual = orden[0] == QStringLiteral("M");
        const bool ninguno = orden[0] == QStringLiteral("-");
        const int demora = orden[1].toInt();
        const QString solicitud = orden.value(3, kSolicitud), delOrden = orden.value(4, kOrden);
        QByteArray lecturas;
        for (const QString &l : orden.value(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (l != QStringLiteral("-"))
                lecturas += (l.section(QLatin1Char(':'), 0, 0) + QStringLiteral("\t") +
                             l.section(QLatin1Char(':'), 1, 1) + QStringLiteral("\t") +
                             QString::number(solicitud.mid(4, 8).toInt()) + QStringLiteral("\r\n"))
                                .toUtf8();
        QFile colector(operador->archivo);
        ASSERT_TRUE(colector.open(QIODevice::WriteOnly | QIODevice::Truncate));
        colector.write(lecturas);
        colector.close();

        operador->vistos.clear();
        operador->ventana = operador->grabado = false;
        operador->comoEstaba = true;
        operador->alAbrir.clear();
        QStringList pasos;
        {
            FrmQuelvo w;
            w.Form_Load(false);
            vb::ListItem *fila = manual ? Fila(w.LvwCab, 6, solicitud, 10, delOrden) : nullptr;
            if (manual) {
                ASSERT_NE(fila, nullptr);
                w.LvwCab->SetSelectedItem(fila);
            }
            testsupport::MarcaArchivo(en(QStringLiteral("listo"), ronda));
            ASSERT_TRUE(testsupport::EsperaArchivo(cita + QStringLiteral("/ya-") + QString::number(ronda), 60000));
            QThread::msleep(static_cast<unsigned long>(demora));
            if (manual)
                w.CmdAutorizarManual_Click();
            else if (!ninguno)
                w.CmdAutorizar_Click();
            if (w.Estado) {
                for (vb::ListItem *it : w.Estado->Lvw1->Items())
                    pasos << it->SubItems(1) + QStringLiteral("=") + it->SubItems(2);
                delete w.Estado.data();
            }
        }
        UnloadFrmEnviar();
        QStringList alAbrir;
        for (int secuencia : operador->alAbrir)
            alAbrir << QString::number(secuencia);
        testsupport::MarcaArchivo(en(QStringLiteral("hecho"), ronda),
                                  ((operador->grabado ? QStringLiteral("grabado\n") : QStringLiteral("no grabado\n")) +
                                   (operador->ventana ? QStringLiteral("al abrir: ") + alAbrir.join(QLatin1Char(','))
                                                      : QStringLiteral("sin ventana")) +
                                   QStringLiteral("\n") +
                                   operador->vistos.join(QStringLiteral("\n")) + QStringLiteral("\n") +
                                   pasos.join(QStringLiteral("\n")) + QStringLiteral("\n") +
                                   (operador->comoEstaba ? QStringLiteral("ventana como estaba")
                                                         : QStringLiteral("ventana cambiada")))
                                      .toUtf8());
    }
    BriscaNet2::SetReporteFactory(nullptr);
    BriscaNet2::Release(QStringLiteral("gReportes"));
    ui::install(anterior);
}

} // namespace
