// Reads that must not grow with the years: the demo database against a copy
// of it holding three years of a busy storeroom (about 300,000 movement rows
// and 20,000 requests), built once into a folder and reused by later runs
// (PANOL_BENCH_HISTORIA, else bench-historia beside the benchmark). Each
// benchmark runs on both (argument 0: the demo, 1: the history; the entry
// voucher's save in alternating pairs); the ratio of the two is the figure:
// near 1 says the work goes by key. A count of the history's articles is
// called up the same way.
#include "BenchDb.h"
#include "Pares.h"
#include "PosteoBench.h"
#include "VentanaStock.h"
#include "briscanet2/BriscaNet2.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/FrmMvStock_Conteo.h"
#include "stock/Stock.h"
#include "stock/Stock_FilasGuardadas.h"
#include "stock/Stock_LugaresLlevados.h"
#include "vb/ui.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/Def_QConsulta.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace {

// Three years of movements: receipts (a third of an order, every fifth with
// an automatic lot), exits and transfers over 400 articles, a voucher of
// five rows every few hours; and the requests of those years. Before them,
// a count of five of those articles, three years old.
const char *const kHistoria = R"(
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad,
                        CantidadUD, IdUnidadBase)
VALUES ('SI', '000199000002X', 1, '2023-11-30', '   1', 'HIS00301', 'ARTICULO HISTORICO', 'UN', 2, 2, 'UN'),
       ('SI', '000199000002X', 2, '2023-11-30', '   1', 'HIS00302', 'ARTICULO HISTORICO', 'UN', 2, 2, 'UN'),
       ('SI', '000199000002X', 3, '2023-11-30', '   1', 'HIS00303', 'ARTICULO HISTORICO', 'UN', 2, 2, 'UN'),
       ('SI', '000199000002X', 4, '2023-11-30', '   1', 'HIS00304', 'ARTICULO HISTORICO', 'UN', 2, 2, 'UN'),
       ('SI', '000199000002X', 5, '2023-11-30', '   1', 'HIS00305', 'ARTICULO HISTORICO', 'UN', 2, 2, 'UN');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000)
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad,
                        Cantidad, CantidadUD, IdUnidadBase, NroLote, Tc_Origen, IdComprobante_Origen)
SELECT CASE i / 5 % 3 WHEN 0 THEN 'IR' WHEN 1 THEN 'VS' ELSE 'AJI' END,
       printf('0002%08dX', i / 5), i % 5, i % 5,
       datetime('2023-12-01', printf('+%d minutes', i * 5)), '   1', printf('HIS%05d', i % 400), 'ARTICULO HISTORICO', 'UN',
       CASE i / 5 % 3 WHEN 1 THEN -1 ELSE 1 END, CASE i / 5 % 3 WHEN 1 THEN -1 ELSE 1 END, 'UN',
       CASE WHEN i / 5 % 3 = 0 AND i % 25 = 0 THEN printf('%25d', 1000 + i / 25) END,
       CASE WHEN i / 5 % 3 = 0 THEN 'OC' END,
       CASE WHEN i / 5 % 3 = 0 THEN printf('0002%08dX', i / 15) END
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO SOLICITUDPNL (NroSolicitud, FechaCarga, Usuario, UNegocio, Finalizada)
SELECT printf('0009%08dX', i), datetime('2023-12-01', printf('+%d hours', i)), 'ALMACEN', '   1', 1 FROM n;
)";

QString Carpeta()
{
    const QString propia = qEnvironmentVariable("PANOL_BENCH_HISTORIA");
    return propia.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/bench-historia") : propia;
}

// The benchmark's databases live in the history's folder.
void Entorno()
{
    static bool listo = false;
    if (listo)
        return;
    const QString carpeta = Carpeta();
    QDir().mkpath(carpeta);
    qputenv("PANOL_DATOS", carpeta.toUtf8());
    qputenv("PANOL_HOME", carpeta.toUtf8());
    qputenv("PANOL_SCHEMA", PANOL_SCHEMA_DIR);
    // The demo's users carry their passwords in the stored form.
    BriscaNet2::RegistraCifradoEsquema();
    listo = true;
}

// Connects to the demo (0) or the history (1), making it the first time.
void Conecta(int historia)
{
    static bool listas = false;
    if (!listas) {
        Entorno();
        for (const bool conHistoria : {false, true}) {
            const QString nombre = conHistoria ? QStringLiteral("HISTORIA2") : QStringLiteral("HISTDEMO");
            if (!QFileInfo::exists(ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), nombre)))
                ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), nombre, true,
                                            conHistoria ? QString::fromUtf8(kHistoria) : QString());
        }
        listas = true;
    }
    bench::ConectaBaseBench(historia ? QStringLiteral("HISTORIA2") : QStringLiteral("HISTDEMO"));
}

// The voucher query's purchase orders of a month: for each order listed,
// the receipt that received it, as the query's list reads it.
void BM_OrdenesDelMes(benchmark::State &state)
{
    Conecta(int(state.range(0)));
    const QStringList ordenes = {QStringLiteral("000100000050X"), QStringLiteral("000100000051X"),
                                 QStringLiteral("000100000052X")};
    for (auto _ : state)
        for (const QString &orden : ordenes)
            benchmark::DoNotOptimize(gBaseDatos().DatosTabla(
                QStringLiteral("v_mv_stock"), QStringLiteral("OC"), QStringLiteral("idcomprobante"),
                QStringLiteral("TC_origen"), 8,
                QStringLiteral(" TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='") + orden +
                    QStringLiteral("'")));
}
BENCHMARK(BM_OrdenesDelMes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The package stock a line kept in boxes shows when it is closed (the
// article asks its quantity in packages): an article with its three years
// of rows on the history, none on the demo.
void BM_BultosDeLinea(benchmark::State &state)
{
    Conecta(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Stock::ObtieneStockBultos(QStringLiteral("HIS00007"), QStringLiteral("1")));
}
BENCHMARK(BM_BultosDeLinea)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What an entry voucher with automatic lots reads beyond its lines: the
// next automatic lot, and the highest number of its branch when the
// proposed one is taken.
void BM_LoteYNumero(benchmark::State &state)
{
    Conecta(int(state.range(0)));
    ClsCmnCptes cls;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cls.ObtieneLoteAutomatico());
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(QStringLiteral("SELECT MAX(idcomprobante) AS ULTIMO From V_MV_STOCK WHERE TC = 'IR' AND ") +
                                        Def_QConsulta::EnSucursal(QStringLiteral("IDCOMPROBANTE"), QStringLiteral("0002")) +
                                        QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = 'X'"),
                                    rs);
        benchmark::DoNotOptimize(rs.Value(0));
        gBaseDatos().CierraRecordset(rs);
    }
}
BENCHMARK(BM_LoteYNumero)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An entry voucher with automatic lots, saved whole by the stock window on
// either database: its articles (kept by lot, by serial, in boxes of ten,
// by lot in boxes of three, plain) and the setting that gives its lots
// their numbers, added once to each database alike.
const int kArticulosPorClase = 8;

void PreparaEntradas()
{
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IdArticulo = 'IRLOTE01'"), rs);
    const bool hechas = rs.Value(0).toInt() > 0;
    gBaseDatos().CierraRecordset(rs);
    if (hechas)
        return;
    QStringList articulos, equivalencias;
    for (int i = 1; i <= kArticulosPorClase; ++i) {
        const QString n = QString::number(i).rightJustified(2, QLatin1Char('0'));
        articulos << QStringLiteral("('IRLOTE%1', 'ENTRADA POR LOTE %1', 'UN', 100, 1, 0)").arg(n)
                  << QStringLiteral("('IRSERIE%1', 'ENTRADA POR SERIE %1', 'UN', 900, 0, 1)").arg(n)
                  << QStringLiteral("('IRCAJA%1', 'ENTRADA EN CAJAS %1', 'UN', 10, 0, 0)").arg(n)
                  << QStringLiteral("('IRTERCIO%1', 'ENTRADA POR LOTE EN CAJAS %1', 'UN', 30, 1, 0)").arg(n)
                  << QStringLiteral("('IRSUELTO%1', 'ENTRADA SUELTA %1', 'UN', 5, 0, 0)").arg(n);
        equivalencias << QStringLiteral("('IRCAJA%1', 'CJ', 'UN', 10)").arg(n)
                      << QStringLiteral("('IRTERCIO%1', 'CJ', 'UN', 3)").arg(n);
    }
    bench::CorreLote(
        QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'AsignacionAutomaticaDeLoteING'\r"
                       "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'AsignacionAutomaticaDeLoteING', 'SI')\r"
                       "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote, UsaSerie) VALUES ") +
        articulos.join(QStringLiteral(", ")) +
        QStringLiteral("\rINSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ") +
        equivalencias.join(QStringLiteral(", ")));
}

// The voucher's lines: every article of the five kinds once, the lots left
// to the automatic number, two new serials a serial line (named after the
// voucher, so every voucher brings its own).
void LlenaEntrada(vb::MSFlexGrid *grid, const QString &numero)
{
    const int lineas = 5 * kArticulosPorClase;
    grid->SetCols(117);
    grid->SetRows(lineas + 1);
    for (int i = 1; i <= lineas; ++i) {
        const QString n = QString::number((i - 1) / 5 + 1).rightJustified(2, QLatin1Char('0'));
        const auto celda = [&](int col, const QString &v) { grid->SetTextMatrix(i, col, v); };
        const QString q = QString::number(1 + i % 4);
        const auto cajas = [&](const QString &articulo, int coeficiente) {
            celda(0, articulo + n);
            celda(5, QStringLiteral("CJ"));
            celda(8, q);
            celda(9, QString::number(coeficiente));
            celda(32, QStringLiteral("*"));
            celda(43, QStringLiteral("UN"));
            celda(76, QString::number(q.toInt() * coeficiente));
        };
        celda(5, QStringLiteral("UN"));
        celda(40, QStringLiteral("10"));
        switch (i % 5) {
        case 0:  // a lot, numbered by the save
            celda(0, QStringLiteral("IRLOTE") + n);
            celda(8, q);
            celda(21, QStringLiteral("0"));
            celda(22, QStringLiteral("-1"));
            break;
        case 1:  // two serials
            celda(0, QStringLiteral("IRSERIE") + n);
            celda(8, QStringLiteral("2"));
            celda(21, QStringLiteral("-1"));
            celda(22, QStringLiteral("0"));
            celda(23, QStringLiteral("||"));
            celda(24, QStringLiteral("|S%1-%2A|S%1-%2B|").arg(numero, n));
            break;
        case 2:  // boxes of ten
            cajas(QStringLiteral("IRCAJA"), 10);
            break;
        case 3:  // a lot in boxes of three, numbered by the save
            cajas(QStringLiteral("IRTERCIO"), 3);
            celda(21, QStringLiteral("0"));
            celda(22, QStringLiteral("-1"));
            break;
        default:  // plain units
            celda(0, QStringLiteral("IRSUELTO") + n);
            celda(8, q);
            break;
        }
    }
}

// One database's side: the number the window proposes for its next entry.
struct Entradas {
    int historia = 0;
    QString numero;
};

// Connects to the side's database and puts a new entry voucher on the
// window under the number the window proposed last.
std::unique_ptr<bench::VentanaStock> AbreEntrada(Entradas &e)
{
    Conecta(e.historia);
    auto w = bench::AbreVentanaStock(QStringLiteral("  IR - INFORME DE RECEPCION  IR"), QString());
    w->Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("PA01"));
    if (e.numero.isEmpty()) {
        PreparaEntradas();
        w->AsignarNumeroComprobante();
        e.numero = w->Campo(QStringLiteral("NUMERO"))->text();
    }
    w->Campo(QStringLiteral("NUMERO"))->setText(e.numero);
    LlenaEntrada(w->MSFlexGrid2, w->Campo(QStringLiteral("SUCURSAL"))->text() + e.numero);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return w;
}

// The save as the toolbar runs it once confirmed (the voucher's check, the
// save, committed) and the next number the window then proposes.
void GrabaEntrada(bench::VentanaStock &w, Entradas &e)
{
    bench::GrabaVentana(w);
    w.AsignarNumeroComprobante();
    const QString siguiente = w.Campo(QStringLiteral("NUMERO"))->text();
    if (siguiente == e.numero)
        qFatal("the window proposed the number it has just saved");
    e.numero = siguiente;
}

// Each side's median over the pairs (counters `nombreA`_ms and
// `nombreB`_ms), and the median of the pairs' ratios a / b with the lowest
// and highest of them.
void InformaPares(benchmark::State &state, const std::string &nombreA, const std::vector<double> &a,
                  const std::string &nombreB, const std::vector<double> &b)
{
    const std::vector<double> razones = bench::Pares::Razones(a, b);
    state.counters[nombreA + "_ms"] = bench::Pares::Mediana(a);
    state.counters[nombreB + "_ms"] = bench::Pares::Mediana(b);
    state.counters["razon"] = bench::Pares::Mediana(razones);
    state.counters["razon_min"] = *std::min_element(razones.begin(), razones.end());
    state.counters["razon_max"] = *std::max_element(razones.begin(), razones.end());
}

void Informa(benchmark::State &state, const std::vector<double> &historia, const std::vector<double> &demo)
{
    InformaPares(state, "historia", historia, "demo", demo);
}

// A whole entry voucher of 40 lines with automatic lots, saved on the demo
// and on the history in alternating pairs, each a new voucher under the
// number the window proposes: the history's side against the demo's.
void BM_EntradaConLotesPar(benchmark::State &state)
{
    DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
    ModGlobal::gPeriodo = 2026;
    ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
    ModGlobal::gAsignaLoteIng = true;
    ui::install(std::make_shared<bench::SinCajas>());
    Entradas demo{0, {}}, historia{1, {}};
    std::vector<double> tiempoDemo, tiempoHistoria;
    const auto mide = [](Entradas &e, std::vector<double> &tiempos) {
        auto w = AbreEntrada(e);
        QElapsedTimer reloj;
        reloj.start();
        GrabaEntrada(*w, e);
        tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
    };
    for (auto _ : state) {
        if (tiempoDemo.size() % 2 == 0) {
            mide(demo, tiempoDemo);
            mide(historia, tiempoHistoria);
        } else {
            mide(historia, tiempoHistoria);
            mide(demo, tiempoDemo);
        }
    }
    ui::install(nullptr);
    ModGlobal::gAsignaLoteIng = false;
    Informa(state, tiempoHistoria, tiempoDemo);
    state.counters["lineas"] = 5 * kArticulosPorClase;
}
BENCHMARK(BM_EntradaConLotesPar)->Unit(benchmark::kMillisecond)->Iterations(21);

// A count of 40 of the history's articles, stored after their three years of
// rows (on the demo, the same count alone), called up whole by the stock
// window as the operator does: its number typed and Enter on its letter.
// Each line shows what was counted from what its balance held before the
// count, read by key: the history's side keeps near the demo's.
const int kLineasConteo = 40;
const QString kConteo = QStringLiteral("000199000001X");

void PreparaConteo(const QString &numero = kConteo, int lineas = kLineasConteo, int primero = 0, int paso = 7)
{
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SI' AND IdComprobante = '") +
                                    numero + QStringLiteral("'"),
                                rs);
    const bool hecho = rs.Value(0).toInt() > 0;
    gBaseDatos().CierraRecordset(rs);
    if (hecho)
        return;
    QStringList filas;
    for (int i = 0; i < lineas; ++i)
        filas << QStringLiteral("('SI', '%1', %2, '20261213', '   1', 'HIS%3', 'ARTICULO HISTORICO', 'UN', 2, 2, 'UN')")
                     .arg(numero)
                     .arg(i + 1)
                     .arg(primero + i * paso, 5, 10, QLatin1Char('0'));
    bench::CorreLote(
        QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras, "
                       "X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) SELECT 'SI', 0, 'INVENTARIO', 'STOCK', "
                       "'D', 'E', 1, 'X', '0001', 1, 99999999, 1 WHERE NOT EXISTS (SELECT 1 FROM V_TA_CPTE WHERE "
                       "CODIGO = 'SI')\r"
                       "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, "
                       "IdUnidad, Cantidad, CantidadUD, IdUnidadBase) VALUES ") +
        filas.join(QStringLiteral(", ")));
}

// Count `numero` of `lineas` lines called up on the database connected:
// the window opened on the count's type and number, then the letter's
// Enter, timed (`ms`).
std::unique_ptr<bench::VentanaStock> LlamaAlConteo(const QString &numero, int lineas, double &ms)
{
    auto w = bench::AbreVentanaStock(QStringLiteral("  SI - INVENTARIO  SI"), numero.mid(4, 8));
    w->lEsAlta = false;
    w->gPermiteModificar = true;
    QLineEdit *letra = w->Campo(QStringLiteral("LETRA"));
    QElapsedTimer reloj;
    reloj.start();
    QCoreApplication::postEvent(letra, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    QCoreApplication::processEvents();
    ms = double(reloj.nsecsElapsed()) / 1e6;
    if (!w->lEsModificacion || w->MSFlexGrid2->Rows() != lineas + 1)
        qFatal("the count was not called up: %d lines", w->MSFlexGrid2->Rows() - 1);
    return w;
}

// The count called up on the side's database.
std::unique_ptr<bench::VentanaStock> VentanaDelConteo(int historia, const QString &numero, int lineas, double &ms)
{
    Conecta(historia);
    PreparaConteo();
    return LlamaAlConteo(numero, lineas, ms);
}

// The count the window holds saved unchanged, as the toolbar saves it once
// confirmed: its milliseconds.
double GrabaElConteo(bench::VentanaStock &w)
{
    // The stock reason, which the count's stored rows do not carry.
    QLineEdit *motivo = w.Campo(QStringLiteral("IdMotivoStock"));
    motivo->setText(QStringLiteral("1"));
    w.CampoValida(motivo);
    QElapsedTimer reloj;
    reloj.start();
    bench::GrabaVentana(w);
    return double(reloj.nsecsElapsed()) / 1e6;
}

double LlamaConteo(int historia, const QString &numero = kConteo, int lineas = kLineasConteo)
{
    double ms = 0;
    VentanaDelConteo(historia, numero, lineas, ms);
    return ms;
}

void BM_ConteoLlamadoPar(benchmark::State &state)
{
    DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
    ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
    ui::install(std::make_shared<bench::SinCajas>());
    std::vector<double> demo, historia;
    for (auto _ : state) {
        if (demo.size() % 2 == 0) {
            demo.push_back(LlamaConteo(0));
            historia.push_back(LlamaConteo(1));
        } else {
            historia.push_back(LlamaConteo(1));
            demo.push_back(LlamaConteo(0));
        }
    }
    ui::install(nullptr);
    Informa(state, historia, demo);
    state.counters["lineas"] = kLineasConteo;
}
BENCHMARK(BM_ConteoLlamadoPar)->Unit(benchmark::kMillisecond)->Iterations(21);

// A count of five of the history's articles called up three years after it
// was stored, before their three years of rows, against the same count of
// the same articles stored in its own week, after them: what stood before
// each line is read from the side of its place that holds fewer rows (the
// older one's few rows before it, the newer one's few after it), summed by
// the engine by key, so its call-up costs near the newer one's. Some of
// the vouchers between are saved again after both counts.
const QString kConteoViejo = QStringLiteral("000199000002X");
const QString kConteoNuevo = QStringLiteral("000199000003X");

// The place each row of voucher `tc` / `numero` keeps, by its sequence,
// read as the window's call-up reads it (a row no earlier save placed
// stands at its own ID).
std::vector<lugaresllevados::Llevado> LugaresDe(const QString &tc, const QString &numero)
{
    const QHash<qint64, double> lugares =
        lugaresllevados::DeLasFilas(gBaseDatos(), filasguardadas::Condicion(tc, numero));
    std::vector<lugaresllevados::Llevado> llevados;
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT ID, Secuencia FROM V_MV_STOCK WHERE TC = '") + tc +
                                    QStringLiteral("' AND IdComprobante = '") + numero + QStringLiteral("'"),
                                rs);
    while (rs.State() == ado::adStateOpen && !rs.EOF_()) {
        const qint64 id = rs.Value(QStringLiteral("ID")).toLongLong();
        llevados.push_back({rs.Value(QStringLiteral("Secuencia")).toDouble(), lugares.value(id, double(id))});
        rs.MoveNext();
    }
    gBaseDatos().CierraRecordset(rs);
    return llevados;
}

// The history's vouchers that hold the counts' articles (HIS00300 to
// HIS00309), one in 25 across the three years, saved again now as the
// stock window's save writes a voucher called up unchanged: each row
// written anew as the history wrote it, after the newer count, and beside
// the rows, in the same batch, the place each row had before it (the
// save's own statements). Rows written again without their places would be
// new movements after the newer count, which no save of a called-up
// voucher writes, and that count would show another figure.
void ReGrabaAtravesDelConteo()
{
    QStringList lote;
    for (int m = 0; m < 750; m += 25)
        for (const int k : {80 * m + 60, 80 * m + 61}) {
            const QString numero = QStringLiteral("0002%1X").arg(k, 8, 10, QLatin1Char('0'));
            const int clase = k % 3;
            const QString tc = clase == 0 ? QStringLiteral("IR") : clase == 1 ? QStringLiteral("VS") : QStringLiteral("AJI");
            const std::vector<lugaresllevados::Llevado> llevados = LugaresDe(tc, numero);
            if (llevados.empty())
                qFatal("voucher %s %s of the history is missing", qPrintable(tc), qPrintable(numero));
            lote << QStringLiteral("DELETE V_MV_STOCK WHERE IdComprobante = '%1'").arg(numero);
            for (int i = 5 * k; i < 5 * k + 5; ++i) {
                const QString fecha = QDateTime(QDate(2023, 12, 1), QTime(0, 0)).addSecs(qint64(i) * 300).toString(
                    QStringLiteral("yyyyMMdd HH:mm:ss"));
                const bool recibo = clase == 0;
                lote << QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, "
                                       "IdArticulo, Descripcion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, NroLote, "
                                       "Tc_Origen, IdComprobante_Origen) VALUES ('%1', '%2', %3, %3, '%4', '   1', "
                                       "'HIS%5', 'ARTICULO HISTORICO', 'UN', %6, %6, 'UN', %7, %8, %9)")
                             .arg(tc, numero)
                             .arg(i % 5)
                             .arg(fecha)
                             .arg(i % 400, 5, 10, QLatin1Char('0'))
                             .arg(clase == 1 ? -1 : 1)
                             .arg(recibo && i % 25 == 0
                                      ? QStringLiteral("'") + QString::number(1000 + i / 25).rightJustified(25) +
                                            QStringLiteral("'")
                                      : QStringLiteral("NULL"))
                             .arg(recibo ? QStringLiteral("'OC'") : QStringLiteral("NULL"))
                             .arg(recibo ? QStringLiteral("'0002%1X'").arg(i / 15, 8, 10, QLatin1Char('0'))
                                         : QStringLiteral("NULL"));
            }
            // Each row found by its sequence: the history numbers its rows
            // apart by complement, so none is named.
            lote << lugaresllevados::DeLasFilasEscritas(tc, numero, QString(), llevados);
            double menor = llevados.front().lugar;
            for (const lugaresllevados::Llevado &l : llevados)
                menor = std::min(menor, l.lugar);
            lote << lugaresllevados::DelComprobante(tc, numero, menor);
        }
    bench::CorreLote(lote.join(QLatin1Char('\r')));
}

void BM_ConteoViejoPar(benchmark::State &state)
{
    DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
    ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
    ui::install(std::make_shared<bench::SinCajas>());
    Conecta(1);
    PreparaConteo();
    PreparaConteo(kConteoNuevo, 5, 301, 1);
    // What each count shows, the same before and after the vouchers between
    // are saved again.
    const auto muestran = [] {
        QStringList cifras;
        for (const QString &numero : {kConteoViejo, kConteoNuevo}) {
            double ms = 0;
            auto w = VentanaDelConteo(1, numero, 5, ms);
            for (int fila = 1; fila <= 5; ++fila)
                cifras << w->MSFlexGrid2->TextMatrix(fila, 8);
        }
        return cifras;
    };
    const QStringList antes = muestran();
    ReGrabaAtravesDelConteo();
    if (muestran() != antes)
        qFatal("a count shows another figure once the vouchers between were saved again: %s",
               qPrintable(antes.join(QLatin1Char(' '))));
    std::vector<double> viejo, nuevo;
    for (auto _ : state) {
        if (viejo.size() % 2 == 0) {
            viejo.push_back(LlamaConteo(1, kConteoViejo, 5));
            nuevo.push_back(LlamaConteo(1, kConteoNuevo, 5));
        } else {
            nuevo.push_back(LlamaConteo(1, kConteoNuevo, 5));
            viejo.push_back(LlamaConteo(1, kConteoViejo, 5));
        }
    }
    ui::install(nullptr);
    InformaPares(state, "viejo", viejo, "nuevo", nuevo);
    state.counters["lineas"] = 5;
}
BENCHMARK(BM_ConteoViejoPar)->Unit(benchmark::kMillisecond)->Iterations(21);

// A count of the catalogue in one voucher, 1,000 or 4,000 articles (the
// first 400 with the history's three years of rows), stored on the history,
// called up and saved unchanged by the window, each timed: the figure is the
// milliseconds per article, which must not grow with the count's lines.
void PreparaCatalogo(int articulos)
{
    // The history's warehouse, which the demo's list lacks, for the save's check.
    bench::CorreLote(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) SELECT '   1', 'HISTORICO' WHERE "
                                    "NOT EXISTS (SELECT 1 FROM V_TA_DEPOSITO WHERE IdDeposito = '   1')"));
    ado::Recordset rs;
    gBaseDatos().AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IdArticulo LIKE 'HIS%'"), rs);
    const int hay = rs.Value(0).toInt();
    gBaseDatos().CierraRecordset(rs);
    if (hay >= articulos)
        return;
    QStringList filas;
    for (int i = 0; i < articulos; ++i)
        filas << QStringLiteral("('HIS%1', 'ARTICULO HISTORICO', 'UN', 10, 0, 0)").arg(i, 5, 10, QLatin1Char('0'));
    bench::CorreLote(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IdArticulo LIKE 'HIS%'\r"
                                    "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote, "
                                    "UsaSerie) VALUES ") +
                     filas.join(QStringLiteral(", ")));
}

void BM_ConteoGrande(benchmark::State &state)
{
    const int lineas = int(state.range(0));
    const QString numero = QStringLiteral("0001990%1X").arg(lineas, 5, 10, QLatin1Char('0'));
    DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
    ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
    ui::install(std::make_shared<bench::SinCajas>());
    Conecta(1);
    PreparaCatalogo(4000);
    PreparaConteo(numero, lineas, 0, 1);
    std::vector<double> llamado, grabado;
    for (auto _ : state) {
        double ms = 0;
        auto w = VentanaDelConteo(1, numero, lineas, ms);
        llamado.push_back(ms);
        grabado.push_back(GrabaElConteo(*w));
    }
    ui::install(nullptr);
    state.counters["llamado_ms"] = bench::Pares::Mediana(llamado);
    state.counters["grabado_ms"] = bench::Pares::Mediana(grabado);
    state.counters["ms_por_articulo"] =
        (bench::Pares::Mediana(llamado) + bench::Pares::Mediana(grabado)) / double(lineas);
    state.counters["lineas"] = lineas;
}
BENCHMARK(BM_ConteoGrande)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The history's warehouse and the count's voucher type, for the counts'
// databases below.
const char *const kDepositoYConteo = R"(
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) SELECT '   1', 'HISTORICO' WHERE
    NOT EXISTS (SELECT 1 FROM V_TA_DEPOSITO WHERE IdDeposito = '   1');
INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, DEBEHABER, ES, Signo, Letras, X_SUC_DEFAULT,
                       X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO)
    SELECT 'SI', 0, 'INVENTARIO', 'STOCK', 'D', 'E', 1, 'X', '0001', 1, 99999999, 1
    WHERE NOT EXISTS (SELECT 1 FROM V_TA_CPTE WHERE CODIGO = 'SI');
)";

// Two counts of five lines each, stored after ten receipts of their
// articles and before the articles' later history: 400 rows an article
// after the one, 4,000 after the other (receipts and exits of one each, a
// voucher of five rows), in one database. What stood before an old count
// is read from the side of its place that holds fewer rows, so the count
// with ten times the history after it costs near the other: called up and
// saved unchanged by the window, in alternating pairs.
const char *const kLugares = R"(
WITH RECURSIVE a(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM a WHERE i < 10)
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote, UsaSerie)
SELECT printf('LUG%d%04d', (i - 1) / 5, i), 'ARTICULO CONTADO', 'UN', 10, 0, 0 FROM a;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad,
                        CantidadUD, IdUnidadBase)
SELECT 'IR', printf('0003%08dX', i / 10), i % 10 + 1, '2023-11-01', '   1', printf('LUG%d%04d', (i % 10) / 5, i % 10 + 1),
       'ARTICULO CONTADO', 'UN', 1, 1, 'UN' FROM n;
WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 9)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad,
                        CantidadUD, IdUnidadBase)
SELECT 'SI', CASE WHEN i < 5 THEN '000198000400X' ELSE '000198004000X' END, i % 5 + 1, '2023-11-30', '   1',
       printf('LUG%d%04d', i / 5, i + 1), 'ARTICULO CONTADO', 'UN', 2, 2, 'UN' FROM c;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 21999)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad,
                        CantidadUD, IdUnidadBase)
SELECT CASE i / 5 % 2 WHEN 0 THEN 'IR' ELSE 'VS' END, printf('0004%08dX', i / 5), i % 5 + 1,
       datetime('2023-12-01', printf('+%d minutes', i * 5)), '   1',
       printf('LUG%d%04d', CASE WHEN i < 2000 THEN 0 ELSE 1 END, i % 5 + CASE WHEN i < 2000 THEN 1 ELSE 6 END),
       'ARTICULO CONTADO', 'UN', CASE i / 5 % 2 WHEN 0 THEN 1 ELSE -1 END, CASE i / 5 % 2 WHEN 0 THEN 1 ELSE -1 END, 'UN'
FROM n;
)";
const QString kConteoDe400 = QStringLiteral("000198000400X");
const QString kConteoDe4000 = QStringLiteral("000198004000X");

// The two counts `de400` and `de4000` of the database `nombre` (made
// from `sql` the first time) called up and saved unchanged, in alternating
// pairs: both milliseconds summed. What each shows stays what it counted
// (`contado400`, `contado4000` on every line).
// The counts' database `nombre` (made of `sql` the first time) connected,
// no box shown.
void BaseDeConteos(const QString &nombre, const char *sql)
{
    DB_Dll::setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)); });
    ModGlobal::gUsuarioSistema = QStringLiteral("ALMACEN");
    ui::install(std::make_shared<bench::SinCajas>());
    Entorno();
    if (!QFileInfo::exists(ado::EmbeddedDatabasePath(QStringLiteral("EMBEBIDO"), nombre)))
        ado::CreateEmbeddedDatabase(QStringLiteral("EMBEBIDO"), nombre, true,
                                    QString::fromUtf8(kDepositoYConteo) + QString::fromUtf8(sql));
    bench::ConectaBaseBench(nombre);
}

void DosConteos(benchmark::State &state, const QString &nombre, const char *sql, const QString &de400,
                double contado400, const QString &de4000, double contado4000)
{
    BaseDeConteos(nombre, sql);
    const auto mide = [](const QString &numero, double contado, std::vector<double> &tiempos) {
        double ms = 0;
        auto w = LlamaAlConteo(numero, 5, ms);
        for (int fila = 1; fila <= 5; ++fila)
            if (w->MSFlexGrid2->TextMatrix(fila, 8).trimmed() != QString::number(contado))
                qFatal("count %s shows %s on line %d, not the %g it counted", qPrintable(numero),
                       qPrintable(w->MSFlexGrid2->TextMatrix(fila, 8)), fila, contado);
        tiempos.push_back(ms + GrabaElConteo(*w));
    };
    std::vector<double> a400, a4000;
    for (auto _ : state) {
        if (a400.size() % 2 == 0) {
            mide(de400, contado400, a400);
            mide(de4000, contado4000, a4000);
        } else {
            mide(de4000, contado4000, a4000);
            mide(de400, contado400, a400);
        }
    }
    ui::install(nullptr);
    InformaPares(state, "de4000", a4000, "de400", a400);
    state.counters["lineas"] = 5;
}

// What each shows: the ten received and its 2.
void BM_ConteoViejoDosHistorias(benchmark::State &state)
{
    DosConteos(state, QStringLiteral("CONTEOLUGAR"), kLugares, kConteoDe400, 12, kConteoDe4000, 12);
}
BENCHMARK(BM_ConteoViejoDosHistorias)->Unit(benchmark::kMillisecond)->Iterations(21);

// Two counts of five lines each amid their articles' history: 400 rows of
// each article before the one and 400 after it, 4,000 before and 4,000
// after the other (receipts and exits of one each, a voucher of five rows),
// in one database. What stood before each line is kept beside its row at
// its place, read by key, so the count amid ten times the history costs
// near the other: called up and saved unchanged by the window, in
// alternating pairs.
const char *const kEnMedio = R"(
WITH RECURSIVE a(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM a WHERE i < 10)
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaLote, UsaSerie)
SELECT printf('MED%d%04d', (i - 1) / 5, i), 'ARTICULO CONTADO', 'UN', 10, 0, 0 FROM a;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 21999)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad,
                        CantidadUD, IdUnidadBase)
SELECT CASE i / 5 % 2 WHEN 0 THEN 'IR' ELSE 'VS' END, printf('0005%08dX', i / 5), i % 5 + 1,
       datetime('2023-01-01', printf('+%d minutes', i * 5)), '   1',
       printf('MED%d%04d', CASE WHEN i < 2000 THEN 0 ELSE 1 END, i % 5 + CASE WHEN i < 2000 THEN 1 ELSE 6 END),
       'ARTICULO CONTADO', 'UN', CASE i / 5 % 2 WHEN 0 THEN 2 ELSE -1 END, CASE i / 5 % 2 WHEN 0 THEN 2 ELSE -1 END, 'UN'
FROM n;
WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 9)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad,
                        CantidadUD, IdUnidadBase)
SELECT 'SI', CASE WHEN i < 5 THEN '000197000400X' ELSE '000197004000X' END, i % 5 + 1, '2024-06-30', '   1',
       printf('MED%d%04d', i / 5, i + 1), 'ARTICULO CONTADO', 'UN', 2, 2, 'UN' FROM c;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 21999)
INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad,
                        CantidadUD, IdUnidadBase)
SELECT CASE i / 5 % 2 WHEN 0 THEN 'IR' ELSE 'VS' END, printf('0006%08dX', i / 5), i % 5 + 1,
       datetime('2024-07-01', printf('+%d minutes', i * 5)), '   1',
       printf('MED%d%04d', CASE WHEN i < 2000 THEN 0 ELSE 1 END, i % 5 + CASE WHEN i < 2000 THEN 1 ELSE 6 END),
       'ARTICULO CONTADO', 'UN', CASE i / 5 % 2 WHEN 0 THEN 1 ELSE -1 END, CASE i / 5 % 2 WHEN 0 THEN 1 ELSE -1 END, 'UN'
FROM n;
)";
const QString kEnMedioDe400 = QStringLiteral("000197000400X");
const QString kEnMedioDe4000 = QStringLiteral("000197004000X");

// Before each count its articles held 200 or 2,000 (receipts of two
// against exits of one): what it shows is that and its 2.
void BM_ConteoEnMedioDeSuHistoria(benchmark::State &state)
{
    DosConteos(state, QStringLiteral("CONTEOENMEDIO"), kEnMedio, kEnMedioDe400, 200 + 2, kEnMedioDe4000, 2000 + 2);
}
BENCHMARK(BM_ConteoEnMedioDeSuHistoria)->Unit(benchmark::kMillisecond)->Iterations(21);

// The same counts called up with every line counted to nothing, reckoned
// for the save: each line takes out the packages, weight and volume its
// balance's rows held before it, read from the rows that hold any (here
// none), so the count amid ten times the history reckons as fast.
void BM_ConteoANadaEnMedioDeSuHistoria(benchmark::State &state)
{
    BaseDeConteos(QStringLiteral("CONTEOENMEDIO"), kEnMedio);
    const auto mide = [](const QString &numero, double antes, std::vector<double> &tiempos) {
        double ms = 0;
        auto w = LlamaAlConteo(numero, 5, ms);
        vb::MSFlexGrid &g = *w->MSFlexGrid2;
        for (int fila = 1; fila <= 5; ++fila) {
            g.SetTextMatrix(fila, 8, QStringLiteral("0"));
            g.SetTextMatrix(fila, 76, QStringLiteral("0"));
        }
        QElapsedTimer reloj;
        reloj.start();
        conteo::PreparaDiferencias(g, QStringLiteral("1"), QStringLiteral("SI"), numero, false, {});
        tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
        for (int fila = 1; fila <= 5; ++fila)
            if (g.TextMatrix(fila, 8).trimmed() != QString::number(-antes))
                qFatal("count %s line %d posts %s, not the -%g that takes it to nothing", qPrintable(numero), fila,
                       qPrintable(g.TextMatrix(fila, 8)), antes);
    };
    std::vector<double> a400, a4000;
    for (auto _ : state) {
        if (a400.size() % 2 == 0) {
            mide(kEnMedioDe400, 200, a400);
            mide(kEnMedioDe4000, 2000, a4000);
        } else {
            mide(kEnMedioDe4000, 2000, a4000);
            mide(kEnMedioDe400, 200, a400);
        }
    }
    ui::install(nullptr);
    InformaPares(state, "de4000", a4000, "de400", a400);
    state.counters["lineas"] = 5;
}
BENCHMARK(BM_ConteoANadaEnMedioDeSuHistoria)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    return bench::Ejecuta(argc, argv);
}
