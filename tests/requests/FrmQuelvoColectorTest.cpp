// Collector files confirmed from end to end on the demo database: the file
// chosen in "Desde Colector", each request's stock movement window filled by
// its import and saved by the operator, and what was stored read back. A
// read is stored as the handheld wrote it, or its line is named in the
// import report and changes nothing; a bad line never cuts or closes
// another request.
#include "QuelvoFixture.h"

#include "requests/FrmStatus.h"
#include "shell/ModGlobal_Files.h"
#include "stockform/FrmMvStock.h"
#include "vb/App.h"
#include "vb/Win1252.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <random>

using namespace quelvo_test;

namespace {

const QString kAbiertas[] = {QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("9")};

QString Numero(int solicitud)
{
    return QStringLiteral("0001") + QString::number(solicitud).rightJustified(8, QLatin1Char('0')) +
           QStringLiteral("X");
}

// A stored stock row of a request voucher: article, quantity, the origin
// it names ("type|number") and the request line it issues (0: none).
struct FilaOrigen {
    QString articulo;
    double cantidad;
    QString origen;
    int linea = 0;
    bool operator==(const FilaOrigen &o) const
    {
        return articulo == o.articulo && std::abs(cantidad - o.cantidad) < 1e-6 && origen == o.origen &&
               linea == o.linea;
    }
    friend void PrintTo(const FilaOrigen &f, std::ostream *os)
    {
        *os << f.articulo.toStdString() << " " << f.cantidad << " " << f.origen.toStdString() << " #" << f.linea;
    }
};

class Colector : public QuelvoTest {
protected:
    void SetUp() override
    {
        QuelvoTest::SetUp();
        Abre("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'AsientosXStock', 'SI');", true);
        ModGlobal::gUsuarioSistema = "PANOL";
        ModGlobal::setAbreArchivoHook([this](const QString &ruta, bool) { informes << ruta; });
    }
    void TearDown() override
    {
        if (w_ && w_->Estado)
            delete w_->Estado.data();
        QuelvoTest::TearDown();
    }
    // A fresh program folder and database, as the demo has them.
    void Reinicia()
    {
        TearDown();
        informes.clear();
        ventanas.clear();
        SetUp();
    }
    static QString Archivo(const QByteArray &bytes) { return ArchivoColector(bytes); }
    // What the operator met in one stock movement window.
    struct Egreso {
        qint32 solicitud = 0;
        int borrada = -1;    // the read whose line the operator deleted (its place among the window's lines)
        bool vacia = false;  // nothing to take out: the save was refused and the window closed
        QString rechazo;     // the refusal's text
    };
    // The operator of the next `n` stock movement windows: gives the stock
    // reason and saves; a voucher with nothing to take out is refused, and
    // the operator closes the window without saving.
    // With `borra`, now and then the operator first deletes one line (Del
    // and Yes), the one `borra` picks (of the request, among the lines the
    // window holds).
    void Opera(int n, std::function<int(int, int)> borra = nullptr)
    {
        for (int i = 0; i < n; ++i)
            ops->answerModal([this, borra](QDialog *d) {
                auto *v = qobject_cast<FrmMvStock *>(d);
                EXPECT_NE(v, nullptr);
                if (!v)
                    return int(QDialog::Rejected);
                Egreso e;
                e.solicitud = v->pNroSolicitud;
                QLineEdit *motivo = v->Campo("IdMotivoStock");
                motivo->setText("1");
                v->CampoValida(motivo);
                vb::MSFlexGrid &g = *v->MSFlexGrid2;
                int conCodigo = 0;
                while (conCodigo + 1 < g.Rows() && !g.TextMatrix(conCodigo + 1, FrmMvStock::colArticulo).trimmed().isEmpty())
                    ++conCodigo;
                if (borra && conCodigo > 0) {
                    e.borrada = borra(e.solicitud, conCodigo);
                    if (e.borrada >= 0) {
                        g.SetRowCol(e.borrada + 1, FrmMvStock::colArticulo);
                        ops->answerMsg(ui::vbYes);
                        v->MSFlexGrid2_KeyDown(46, 0);
                    }
                }
                e.vacia = true;
                for (int r = 1; r < g.Rows(); ++r)
                    if (!g.TextMatrix(r, FrmMvStock::colArticulo).trimmed().isEmpty() &&
                        g.TextMatrix(r, FrmMvStock::colCantidad).trimmed() != "0")
                        e.vacia = false;
                const size_t antes = ops->boxes.size();
                ops->answerMsg(ui::vbYes).answerMsg(e.vacia ? ui::vbOK : ui::vbNo);
                QString clave = "GRABAR";
                v->Toolvex1_Event9(clave);
                if (e.vacia) {
                    EXPECT_EQ(ops->boxes.size(), antes + 2);
                    if (ops->boxes.size() == antes + 2)
                        e.rechazo = ops->boxes.back().prompt;
                }
                ventanas.push_back(e);
                return e.vacia ? int(QDialog::Rejected) : testsupport::ScriptedOperator::kKeepResult;
            });
    }
    // The lines of the import report opened for request `i` (in order of
    // the windows), between "Inicio" and its closing lines.
    QStringList Errores(size_t i) const
    {
        if (i >= size_t(informes.size()))
            return {QStringLiteral("<sin informe>")};
        QFile f(informes[qsizetype(i)]);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<ilegible>")};
        QStringList l = win1252::Decode(f.readAll()).split(QStringLiteral("\r\r\n"));
        // Two opening lines; " ", "PROCESO FINALIZADO", "", "LEIDOS" and the
        // empty text after the last ending close it.
        return l.size() >= 7 ? l.mid(2, l.size() - 7) : QStringList{QStringLiteral("<corto>")};
    }
    // The stored stock rows of a request's voucher: article and quantity.
    static std::vector<std::pair<QString, double>> Filas(const QString &nro)
    {
        std::vector<std::pair<QString, double>> r;
        auto rs = gBaseDatos().gCnn().Execute("SELECT IdArticulo, Cantidad FROM V_MV_STOCK WHERE TC = 'SPNL' AND "
                                              "IdComprobante = '" + nro + "' ORDER BY ID");
        for (; rs && !rs->EOF_(); rs->MoveNext())
            r.emplace_back(rs->Fields().Item(0).Value.toString(), rs->Fields().Item(1).Value.toDouble());
        return r;
    }
    static double Saldo(const QString &articulo)
    {
        const QStringList s = Consulta("SELECT COALESCE(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE IdArticulo = '" +
                                       articulo + "' AND Anulado = 0");
        return s.isEmpty() ? 0 : s[0].toDouble();
    }
    static bool Cerrada(const QString &nro)
    {
        return Consulta("SELECT Finalizada FROM SOLICITUDPNL WHERE NroSolicitud = '" + nro + "'") ==
               QStringList({"true"});
    }
    // The stored stock rows of a request voucher, in the order stored.
    static std::vector<FilaOrigen> FilasConOrigen(const QString &id)
    {
        std::vector<FilaOrigen> r;
        for (const QString &f : Consulta("SELECT IdArticulo, Cantidad, RTRIM(Tc_Origen), RTRIM(IdComprobante_Origen), "
                                         "IFNULL(Id_Origen, 0) FROM V_MV_STOCK WHERE TC = 'SPNL' AND IdComprobante = '" +
                                         id + "' ORDER BY ID"))
            r.push_back({f.section('|', 0, 0), f.section('|', 1, 1).toDouble(), f.section('|', 2, 3),
                         f.section('|', 4, 4).toInt()});
        return r;
    }
    // A request line is confirmed exactly when live rows of the request's
    // vouchers (its number's, and the one that confirmed it again) name it,
    // and the request is closed when none is left pending.
    static void VerificaLineas(int n, const QString &comprobante = QString())
    {
        const QString nro = Numero(n);
        bool pendiente = false;
        for (const QString &l : Consulta("SELECT Secuencia, CASE WHEN FhHsConfirmacion IS NULL THEN 0 ELSE 1 END, "
                                         "(SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SPNL' AND Anulado = 0 AND "
                                         "Cantidad <> 0 AND Id_Origen = SOLICITUDPNLDET.Secuencia AND IdComprobante "
                                         "IN ('" + nro + "', '" + comprobante + "')) FROM SOLICITUDPNLDET WHERE "
                                         "NroSolicitud = '" + nro + "' AND Estado <> 2 ORDER BY Secuencia")) {
            const bool confirmada = l.section('|', 1, 1) == "1";
            EXPECT_EQ(confirmada, l.section('|', 2, 2).toInt() > 0) << nro.toStdString() << " line " << l.section('|', 0, 0).toStdString();
            pendiente = pendiente || !confirmada;
        }
        EXPECT_EQ(Cerrada(nro), !pendiente) << nro.toStdString();
    }
    QStringList informes;
    std::vector<Egreso> ventanas;
};

// One quantity text of request 1's first read, beside a plain second read:
// the stored quantity is the one written, or the line is named in the
// import report and nothing of it is stored.
TEST_F(Colector, AQuantityIsStoredAsWrittenOrItsLineIsReported)
{
    struct Caso {
        QString texto;
        double valor;    // NAN: the line is reported
        QString motivo;  // why, when not "no es un número"
    };
    const QString decimales = QString::fromUtf8("tiene más de 4 decimales, más de los que se registran");
    const Caso casos[] = {
        {"1,5", 1.5},       {"1.5", 1.5},          {"0.5", 0.5},         {"2.25", 2.25},     {"12.5", 12.5},
        {" 3.75 ", 3.75},   {"1.2345", 1.2345},  {"0,0625", 0.0625},   {"7", 7},           {"007", 7},
        {"1.000", 1},       {"1.234,5", 1234.5},   {"2x", NAN},          {"1.5,25", NAN},    {"1,234.5", NAN},
        {"1e3", NAN},       {"dos", NAN},          {"1,5,", NAN},        {"1..5", NAN},      {"--1", NAN},
        // More decimals than a stored quantity keeps: stored, it would not be
        // the written one.
        {"1.23456", NAN, decimales}, {"0,00001", NAN, decimales}, {" 3,141592 ", NAN, decimales},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // A fresh database for each text: every request as the demo has it.
        Reinicia();
        FrmQuelvo &w = Ventana();
        const double tornillo = Saldo("TORN-M8X20");
        const double guante = Saldo("GUANTE-NIT9");
        const QByteArray linea = "TORN-M8X20\t" + c.texto.toLatin1() + "\t1";
        ops->answerOpen(Archivo(linea + "\r\nGUANTE-NIT9\t2\t1\r\n"));
        Opera(1);
        w.CmdAutorizar_Click();
        EXPECT_EQ(ops->pending(), 0u);
        ASSERT_EQ(ventanas.size(), 1u);
        EXPECT_EQ(ventanas[0].solicitud, 1);
        const auto filas = Filas(Numero(1));
        // An unread quantity leaves the screws pending and the request open.
        EXPECT_EQ(Cerrada(Numero(1)), !std::isnan(c.valor));
        VerificaLineas(1);
        if (std::isnan(c.valor)) {
            EXPECT_EQ(Errores(0), QStringList({"Error linea 1 ilegible: " + QString::fromLatin1(linea) +
                                               " // la cantidad \"" + c.texto.trimmed() + "\" " +
                                               (c.motivo.isEmpty() ? QString::fromUtf8("no es un número") : c.motivo) +
                                               " /"}));
            ASSERT_EQ(filas.size(), 1u);
            EXPECT_EQ(filas[0].first, "GUANTE-NIT9");
            EXPECT_DOUBLE_EQ(Saldo("TORN-M8X20"), tornillo);
        } else {
            EXPECT_EQ(Errores(0), QStringList());
            ASSERT_EQ(filas.size(), 2u);
            EXPECT_EQ(filas[0].first, "TORN-M8X20");
            EXPECT_NEAR(filas[0].second, -c.valor, 1e-9);
            EXPECT_NEAR(Saldo("TORN-M8X20"), tornillo - c.valor, 1e-9);
        }
        EXPECT_EQ(filas.back().first, "GUANTE-NIT9");
        EXPECT_DOUBLE_EQ(filas.back().second, -2);
        EXPECT_DOUBLE_EQ(Saldo("GUANTE-NIT9"), guante - 2);
    }
}

// A file with a bad line beside the reads of requests 1 and 9 (and 6): the
// request list asks about a line that names no request (Ignore passes it
// over); every other request gets all of its reads, and a request whose
// import was left at its error box stays open with nothing stored.
TEST_F(Colector, ABadLineElsewhereNeverCutsOrClosesAnotherRequest)
{
    using Filas_ = std::vector<std::pair<QString, double>>;
    const Filas_ uno = {{"TORN-M8X20", -8}, {"GUANTE-NIT9", -2}};
    const Filas_ nueve = {{"CABLE-2X1.5", -50}, {"TERM-16A", -2}, {"FUSIBLE-10A", -10}, {"CINTA-AISL", -4}};
    struct Caso {
        const char *nombre;
        QByteArray malo;                  // the bad line, written after request 1's first read
        std::vector<int> respuestas;      // answers to the error boxes, in order
        QStringList enCaja;               // what every error box names
        std::map<int, Filas_> guardadas;  // request: its stored rows (none: it stays open)
        QStringList informe;              // the lines request 1's and 9's reports name
    };
    const QString linea2 = QString::fromUtf8("línea 2 ");
    const Caso casos[] = {
        {"sin solicitud", "TORN-M8X20\t3", {ui::vbIgnore}, {"(9)", linea2}, {{1, uno}, {9, nueve}},
         {"Error linea 2 ilegible: TORN-M8X20\t3"}},
        {"reintentar y luego ignorar", "TORN-M8X20\t3", {ui::vbRetry, ui::vbIgnore}, {"(9)", linea2},
         {{1, uno}, {9, nueve}}, {"Error linea 2 ilegible: TORN-M8X20\t3"}},
        {"cantidad ilegible de otra", "RODAM-6204\t2x\t6", {}, {},
         {{1, uno}, {6, {{"CORREA-A42", -3}}}, {9, nueve}}, {}},
        {"solicitud desbordada", "TORN-M10X30\t1\t3000000000", {ui::vbIgnore}, {"(6)", "3000000000", linea2},
         {{1, uno}, {6, {{"CORREA-A42", -3}}}, {9, nueve}}, {"Error linea 2 ilegible: TORN-M10X30\t1\t3000000000"}},
        {"solicitud fraccionaria", "GUANTE-NIT9\t1\t9,5", {ui::vbIgnore}, {"(13)", "9,5", linea2},
         {{1, uno}, {6, {{"CORREA-A42", -3}}}, {9, nueve}}, {"Error linea 2 ilegible: GUANTE-NIT9\t1\t9,5"}},
        {"solicitud negativa", "GUANTE-NIT9\t1\t-9", {ui::vbIgnore}, {"-9", linea2},
         {{1, uno}, {6, {{"CORREA-A42", -3}}}, {9, nueve}}, {"Error linea 2 ilegible: GUANTE-NIT9\t1\t-9"}},
        // A line of request 1 that the import cannot take: Abort leaves
        // request 1 open and untouched; request 9 goes on.
        {"abandonada", "TORN\x7F-M8X20\t1\t1", {ui::vbAbort}, {linea2}, {{6, {{"CORREA-A42", -3}}}, {9, nueve}}, {}},
        {"ignorada", "TORN\x7F-M8X20\t1\t1", {ui::vbIgnore}, {linea2}, {{1, uno}, {6, {{"CORREA-A42", -3}}}, {9, nueve}},
         {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Reinicia();
        FrmQuelvo &w = Ventana();
        const bool conSeis = c.guardadas.count(6) > 0;
        QByteArray bytes = "TORN-M8X20\t8\t1\r\n" + c.malo + "\r\nCABLE-2X1.5\t50\t9\r\n";
        if (conSeis)
            bytes += "CORREA-A42\t3\t6\r\n";
        bytes += "GUANTE-NIT9\t2\t00000001\r\nTERM-16A\t2\t9\r\nFUSIBLE-10A\t10\t9\r\nCINTA-AISL\t4\t9\r\n";
        ops->answerOpen(Archivo(bytes));
        for (int r : c.respuestas)
            ops->answerMsg(r);
        const bool abandonada = QByteArray(c.nombre) == "abandonada";
        Opera(conSeis ? 3 - int(abandonada) : 2);
        w.CmdAutorizar_Click();
        EXPECT_EQ(ops->pending(), 0u) << ops->prompts().join(" / ").toStdString();
        // The error boxes come first; each names what to look at.
        const QStringList cajas = ops->prompts();
        ASSERT_GE(size_t(cajas.size()), c.respuestas.size());
        for (size_t i = 0; i < c.respuestas.size(); ++i)
            for (const QString &parte : c.enCaja)
                EXPECT_TRUE(cajas[qsizetype(i)].contains(parte)) << cajas[qsizetype(i)].toStdString();
        for (int n : {1, 6, 9}) {
            SCOPED_TRACE(n);
            const auto esperada = c.guardadas.find(n);
            if (esperada == c.guardadas.end()) {
                EXPECT_TRUE(Filas(Numero(n)).empty());
                EXPECT_FALSE(Cerrada(Numero(n)));
            } else {
                EXPECT_EQ(Filas(Numero(n)), esperada->second);
                // Request 6's belts alone were read: its other lines stay pending.
                EXPECT_EQ(Cerrada(Numero(n)), n != 6);
                VerificaLineas(n);
            }
        }
        // The reports of request 1 and request 9 name the line whose
        // request cannot be read (a line of request 6 is none of theirs).
        for (size_t i = 0; i < ventanas.size(); ++i) {
            if (ventanas[i].solicitud == 6)
                continue;
            QStringList nombradas;
            for (const QString &l : Errores(abandonada ? i + 1 : i))
                nombradas << l.left(l.indexOf(" // "));
            if (!(abandonada && ventanas[i].solicitud == 1) && QByteArray(c.nombre) != "ignorada")
                EXPECT_EQ(nombradas, c.informe) << ventanas[i].solicitud;
        }
        // Request 6 names its unreadable quantity.
        if (QByteArray(c.nombre) == "cantidad ilegible de otra")
            for (size_t i = 0; i < ventanas.size(); ++i)
                if (ventanas[i].solicitud == 6)
                    EXPECT_EQ(Errores(i), QStringList({QString::fromUtf8(
                                              "Error linea 2 ilegible: RODAM-6204\t2x\t6 // la cantidad \"2x\" no es un número /")}));
    }
}

// A request whose only read is 0 (or whose reads are all unreadable) opens
// with nothing to take out: the save is refused and the request stays open.
TEST_F(Colector, ARequestWithNothingToTakeOutIsNotClosed)
{
    for (const QByteArray lectura : {QByteArray("TORN-M8X20\t0\t1"), QByteArray("TORN-M8X20\t0,0\t1"),
                                     QByteArray("TORN-M8X20\tx\t1")}) {
        SCOPED_TRACE(lectura.toStdString());
        Reinicia();
        FrmQuelvo &w = Ventana();
        ops->answerOpen(Archivo(lectura + "\r\nCABLE-2X1.5\t50\t9\r\nTERM-16A\t2\t9\r\nFUSIBLE-10A\t10\t9\r\n"
                                          "CINTA-AISL\t4\t9\r\n"));
        Opera(2);
        w.CmdAutorizar_Click();
        ASSERT_EQ(ventanas.size(), 2u);
        EXPECT_TRUE(ventanas[0].vacia);
        EXPECT_EQ(ventanas[0].rechazo,
                  QString::fromUtf8("El comprobante no tiene artículos con cantidad: la Solicitud 000100000001X no se "
                                    "confirma vacía."));
        EXPECT_TRUE(Filas(Numero(1)).empty());
        EXPECT_FALSE(Cerrada(Numero(1)));
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE NroSolicitud = '000100000001X' AND "
                           "FhHsConfirmacion IS NOT NULL"),
                  QStringList({"0"}));
        EXPECT_TRUE(Cerrada(Numero(9)));
        QStringList pasos;
        for (vb::ListItem *it : w.Estado->Lvw1->Items())
            pasos << it->SubItems(1) + "=" + it->SubItems(2);
        EXPECT_EQ(pasos, QStringList({"Solicitud 000100000001X=Inactivo", "Solicitud 000100000009X=Finalizado",
                                      "Finalizando=Finalizado"}));
    }
}

// A file whose request names an order the database lacks is refused at
// load, the order named, with nothing of the file stored; a voucher stored
// under an order the database no longer holds (as an earlier build stored
// one) is still annulled, its request lines reopened.
TEST_F(Colector, AnOrderTheDatabaseLacksRefusesTheFileAndItsVoucherIsStillAnnulled)
{
    const char *archivo = "TORN-M8X20\t8\t1\r\nGUANTE-NIT9\t2\t1\r\nCABLE-2X1.5\t50\t9\r\n";
    const QString confirmadas = "SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE NroSolicitud IN ('" + Numero(1) + "', '" +
                                Numero(9) + "') AND FhHsConfirmacion IS NOT NULL";
    const QString filasStock = "SELECT COUNT(*) FROM V_MV_STOCK";
    const double tornillo = Saldo("TORN-M8X20"), guante = Saldo("GUANTE-NIT9"), cable = Saldo("CABLE-2X1.5");
    const QStringList antes = Consulta(filasStock);

    // Request 9's first line names order 125.
    Ejecuta("UPDATE SOLICITUDPNLDET SET CpteOrigen = '000100000125X' WHERE NroSolicitud = '" + Numero(9) +
            "' AND Secuencia = 1");
    FrmQuelvo &w = Ventana();
    ops->answerOpen(Archivo(archivo));
    ops->answerMsg(ui::vbOK);
    Opera(2);
    w.CmdAutorizar_Click();
    EXPECT_TRUE(ventanas.empty());
    ASSERT_FALSE(ops->boxes.empty());
    EXPECT_EQ(ops->prompts().last(), "El numero de comprobante origen (OT 000100000125X) de la solicitud informada "
                                     "(000100000009X): Comprobante origen inexistente!\r\nNo se confirma ninguna "
                                     "solicitud del archivo.");
    ASSERT_EQ(ops->pending(), 2u);  // the two windows' operators, never called
    ops->clear();
    EXPECT_EQ(Consulta(filasStock), antes);
    EXPECT_EQ(Consulta(confirmadas), QStringList({"0"}));
    EXPECT_FALSE(Cerrada(Numero(1)));
    EXPECT_FALSE(Cerrada(Numero(9)));
    EXPECT_DOUBLE_EQ(Saldo("TORN-M8X20"), tornillo);
    EXPECT_DOUBLE_EQ(Saldo("CABLE-2X1.5"), cable);

    // With the order at hand the file is confirmed; the order of request 1
    // is then gone from the database, as an earlier build left such a
    // voucher. Its annulment takes every row back and reopens its lines.
    Ejecuta("UPDATE SOLICITUDPNLDET SET CpteOrigen = '000100000121X' WHERE NroSolicitud = '" + Numero(9) +
            "' AND Secuencia = 1");
    ops->answerOpen(Archivo(archivo));
    Opera(2);
    w.CmdAutorizar_Click();
    ASSERT_EQ(ventanas.size(), 2u);
    EXPECT_EQ(Filas(Numero(1)), (std::vector<std::pair<QString, double>>{{"TORN-M8X20", -8}, {"GUANTE-NIT9", -2}}));
    EXPECT_TRUE(Cerrada(Numero(1)));
    EXPECT_NEAR(Saldo("TORN-M8X20"), tornillo - 8, 1e-9);
    EXPECT_NEAR(Saldo("GUANTE-NIT9"), guante - 2, 1e-9);
    Ejecuta("DELETE FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = '000100000123X'");
    ops->clear();
    // Saved again it still needs its order: refused, its rows as they were.
    {
        FrmMvStock v;
        LlamaEnVentana(v, Numero(1));
        ASSERT_FALSE(HasFatalFailure());
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = "GRABAR";
        v.Toolvex1_Event9(clave);
        EXPECT_TRUE(ops->prompts().contains("Comprobante origen inexistente")) << ops->prompts().join('|').toStdString();
        EXPECT_EQ(Filas(Numero(1)), (std::vector<std::pair<QString, double>>{{"TORN-M8X20", -8}, {"GUANTE-NIT9", -2}}));
        v.Form_Unload();
    }
    ops->clear();
    AnulaDesdeVentana(Numero(1));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'SPNL' AND IdComprobante = '" + Numero(1) +
                       "' AND Anulado = 0"),
              QStringList({"0"}));
    EXPECT_FALSE(ops->prompts().contains("Comprobante origen inexistente"));
    EXPECT_DOUBLE_EQ(Saldo("TORN-M8X20"), tornillo);
    EXPECT_DOUBLE_EQ(Saldo("GUANTE-NIT9"), guante);
    EXPECT_FALSE(Cerrada(Numero(1)));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SOLICITUDPNLDET WHERE NroSolicitud = '" + Numero(1) +
                       "' AND FhHsConfirmacion IS NOT NULL"),
              QStringList({"0"}));
    // Request 9, whose order is at hand, keeps its voucher.
    EXPECT_EQ(Filas(Numero(9)), (std::vector<std::pair<QString, double>>{{"CABLE-2X1.5", -50}}));
    EXPECT_NEAR(Saldo("CABLE-2X1.5"), cable - 50, 1e-9);
}

// A file is checked against the orders of the lines it can issue: a line
// annulled, or issued already, under an order the database lacks refuses
// nothing, and the file's reads of the pending lines are stored; a pending
// line under such an order still refuses the whole file, read or not.
struct LineaSinOrden {
    const char *nombre;
    int secuencia;        // request 9's line moved to order 125, which the database lacks
    const char *estado;   // its state: SET clause on SOLICITUDPNLDET
    bool refusa;
};

class OrdenFaltante : public Colector, public ::testing::WithParamInterface<LineaSinOrden> {};

TEST_P(OrdenFaltante, TheFileAnswersOnlyForTheOrdersOfTheLinesItCanIssue)
{
    const LineaSinOrden &c = GetParam();
    const double term = Saldo("TERM-16A"), fusible = Saldo("FUSIBLE-10A");
    Ejecuta("UPDATE SOLICITUDPNLDET SET CpteOrigen = '000100000125X', " + QString::fromLatin1(c.estado) +
            " WHERE NroSolicitud = '" + Numero(9) + "' AND Secuencia = " + QString::number(c.secuencia));
    FrmQuelvo &w = Ventana();
    ops->answerOpen(Archivo("TERM-16A\t2\t9\r\nFUSIBLE-10A\t10\t9\r\n"));
    if (c.refusa)
        ops->answerMsg(ui::vbOK);
    else
        Opera(1);
    w.CmdAutorizar_Click();
    if (c.refusa) {
        EXPECT_TRUE(ventanas.empty());
        EXPECT_EQ(ops->prompts().value(0), "El numero de comprobante origen (OT 000100000125X) de la solicitud "
                                           "informada (000100000009X): Comprobante origen inexistente!\r\nNo se "
                                           "confirma ninguna solicitud del archivo.");
        EXPECT_TRUE(Filas(Numero(9)).empty());
        EXPECT_DOUBLE_EQ(Saldo("TERM-16A"), term);
        return;
    }
    ASSERT_EQ(ventanas.size(), 1u);
    EXPECT_FALSE(ops->prompts().join('|').contains("inexistente")) << ops->prompts().join('|').toStdString();
    EXPECT_EQ(FilasConOrigen(Numero(9)),
              (std::vector<FilaOrigen>{{"TERM-16A", -2, "OT|000100000121X", 2}, {"FUSIBLE-10A", -10, "OT|000100000121X", 3}}));
    EXPECT_NEAR(Saldo("TERM-16A"), term - 2, 1e-9);
    EXPECT_NEAR(Saldo("FUSIBLE-10A"), fusible - 10, 1e-9);
    EXPECT_EQ(Consulta("SELECT Secuencia FROM SOLICITUDPNLDET WHERE NroSolicitud = '" + Numero(9) +
                       "' AND FhHsConfirmacion IS NOT NULL AND Secuencia IN (2, 3) ORDER BY Secuencia"),
              QStringList({"2", "3"}));
}

INSTANTIATE_TEST_SUITE_P(
    Colector, OrdenFaltante,
    ::testing::Values(LineaSinOrden{"FirstLineAnnulled", 1, "Estado = 2", false},
                      LineaSinOrden{"LastLineAnnulled", 4, "Estado = 2", false},
                      LineaSinOrden{"FirstLineIssued", 1, "FhHsConfirmacion = '20261213 10:00:00'", false},
                      LineaSinOrden{"LastLineIssued", 4, "FhHsConfirmacion = '20261213 10:00:00'", false},
                      LineaSinOrden{"PendingLineTheFileDoesNotRead", 4, "Estado = 0", true},
                      LineaSinOrden{"PendingLineTheFileReads", 2, "Estado = 0", true}),
    [](const auto &i) { return std::string(i.param.nombre); });

// Request 8's files read one after the other on one station: order 198
// (20 discs, 5 kg of electrodes) and order 199 (6 blades, 4 drills, 10
// discs). What a later file reads beyond the lines already issued when its
// window took the request stays on the article's last line, whether or not
// it reads a pending line beside it: every file is stored, and what left
// the shelf is the plain sum of the reads.
struct ArchivosSucesivos {
    const char *nombre;
    std::vector<const char *> archivos;  // "article:quantity" joined by commas, each for request 8
};

class MasAllaDeLoEmitido : public Colector, public ::testing::WithParamInterface<ArchivosSucesivos> {};

TEST_P(MasAllaDeLoEmitido, EveryFileIsStoredAndWhatLeftIsTheSumOfTheReads)
{
    const ArchivosSucesivos &c = GetParam();
    std::map<QString, double> leido, antes;
    for (const char *archivo : c.archivos)
        for (const QString &l : QString::fromLatin1(archivo).split(','))
            leido[l.section(':', 0, 0)] += l.section(':', 1, 1).toDouble();
    for (const auto &[articulo, q] : leido)
        antes[articulo] = Saldo(articulo);
    FrmQuelvo &w = Ventana();
    for (const char *archivo : c.archivos) {
        QByteArray lecturas;
        for (const QString &l : QString::fromLatin1(archivo).split(','))
            lecturas += (l.section(':', 0, 0) + "\t" + l.section(':', 1, 1) + "\t8\r\n").toLatin1();
        ops->answerOpen(Archivo(lecturas));
        Opera(1);
        w.CmdAutorizar_Click();
        SCOPED_TRACE(archivo);
        EXPECT_FALSE(ops->prompts().join('|').contains("otro puesto")) << ops->prompts().join('|').toStdString();
        ops->clear();
    }
    ASSERT_EQ(ventanas.size(), c.archivos.size());
    std::map<QString, double> guardado;
    for (const auto &[articulo, q] : Filas(Numero(8)))
        guardado[articulo.trimmed()] -= q;
    for (const auto &[articulo, q] : leido) {
        EXPECT_NEAR(guardado[articulo], q, 1e-9) << articulo.toStdString();
        EXPECT_NEAR(Saldo(articulo), antes[articulo] - q, 1e-9) << articulo.toStdString();
    }
    VerificaLineas(8);
}

INSTANTIATE_TEST_SUITE_P(
    Colector, MasAllaDeLoEmitido,
    ::testing::Values(
        ArchivosSucesivos{"ElectrodesBeyondTheirIssuedLineAlone",
                          {"DISCO-CORTE115:20,ELECTRODO-2.5:5", "ELECTRODO-2.5:2"}},
        ArchivosSucesivos{"ElectrodesBeyondTheirIssuedLineBesideThePendingDrills",
                          {"DISCO-CORTE115:20,ELECTRODO-2.5:5", "ELECTRODO-2.5:2,MECHA-8MM:4"}},
        ArchivosSucesivos{"DiscsBeyondTheFirstLineOnDayOneAndTheRestOnDayThree",
                          {"DISCO-CORTE115:25", "DISCO-CORTE115:5", "DISCO-CORTE115:3"}},
        ArchivosSucesivos{"AllButTheBladesThenMoreOfTwoArticlesThenTheBlades",
                          {"DISCO-CORTE115:30,ELECTRODO-2.5:5,MECHA-8MM:4", "ELECTRODO-2.5:1.5,DISCO-CORTE115:1",
                           "HOJA-SIERRA:2"}}),
    [](const auto &i) { return std::string(i.param.nombre); });

// Requests named by a fractional field: "7,5" is no request, neither 7 nor
// 8; the list and the import read the field alike.
TEST_F(Colector, AFractionalRequestFieldIsNoRequest)
{
    FrmQuelvo &w = Ventana();
    ops->answerOpen(Archivo("TORN-M8X20\t1\t6,5\r\nRODAM-6204\t1\t6\r\nGUANTE-NIT9\t1\t7,5\r\nCABLE-2X1.5\t3\t9\r\n"));
    ops->answerMsg(ui::vbIgnore).answerMsg(ui::vbIgnore);
    Opera(2);
    w.CmdAutorizar_Click();
    EXPECT_EQ(w.SolicitudesLeidas, QStringList({"", "6", "9"}));
    EXPECT_EQ(Filas(Numero(6)), (std::vector<std::pair<QString, double>>{{"RODAM-6204", -1}}));
    EXPECT_EQ(Filas(Numero(9)), (std::vector<std::pair<QString, double>>{{"CABLE-2X1.5", -3}}));
    EXPECT_FALSE(Cerrada(Numero(7)));
    EXPECT_FALSE(Cerrada(Numero(8)));
    EXPECT_TRUE(Filas(Numero(7)).empty());
    EXPECT_TRUE(Filas(Numero(8)).empty());
}

// What a request asks at the opening of its window, line by line.
struct Pedida {
    int secuencia;
    QString articulo;
    double cantidad;
    QString origen;  // "type|number"
    QString unidad;
};
// The pending lines of a request, in its order.
std::vector<Pedida> Pendientes(const QString &nro)
{
    std::vector<Pedida> r;
    auto rs = gBaseDatos().gCnn().Execute("SELECT Secuencia, RTRIM(IdArticulo), Cantidad, RTRIM(TcOrigen), "
                                          "RTRIM(CpteOrigen), RTRIM(UniMed) FROM SOLICITUDPNLDET WHERE NroSolicitud = '" +
                                          nro + "' AND Estado <> 2 AND FhHsConfirmacion IS NULL ORDER BY Secuencia");
    for (; rs && !rs->EOF_(); rs->MoveNext()) {
        const auto campo = [&](int i) { return rs->Fields().Item(i).Value.toString(); };
        r.push_back({campo(0).toInt(), campo(1), campo(2).toDouble(), campo(3) + "|" + campo(4), campo(5)});
    }
    return r;
}

struct Lectura {
    QString articulo;
    double valor;
};

// Screws asked by the box: a box holds 100.
double PorUnidadDeLinea(const Pedida &p)
{
    return p.articulo == "TORN-M8X20" && p.unidad == "CJ" ? 100.0 : 1.0;
}

// The rows a person expects from reads of a request: a read of an article
// the request asks for issues the first of its lines still short of what
// it asks (the lines of the request's own origin first, then those of the
// other origins in the request's order), measured in the unit the line
// asks in; what that line does not ask goes on to the next line as a row
// of its own, and what is beyond every line stays with the last one. A
// read of an article the request does not ask for names the request's own
// origin and no line.
std::vector<FilaOrigen> Reparte(const std::vector<Pedida> &pedidas, const QString &cabecera,
                                const std::vector<Lectura> &leidas)
{
    std::map<QString, std::vector<Pedida>> lineas;  // article -> its lines in issuing order, with what is left
    std::map<QString, QStringList> origenes;
    for (const Pedida &p : pedidas) {
        QStringList &o = origenes[p.articulo];
        if (!o.contains(p.origen))
            o << p.origen;
        lineas[p.articulo].push_back(p);
    }
    for (auto &[articulo, v] : lineas) {
        QStringList &o = origenes[articulo];
        if (o.indexOf(cabecera) > 0)
            o.move(o.indexOf(cabecera), 0);
        std::stable_sort(v.begin(), v.end(),
                         [&](const Pedida &a, const Pedida &b) { return o.indexOf(a.origen) < o.indexOf(b.origen); });
    }
    std::vector<FilaOrigen> filas;
    for (const Lectura &l : leidas) {
        const auto r = lineas.find(l.articulo);
        if (r == lineas.end()) {
            filas.push_back({l.articulo, -l.valor, cabecera, 0});
            continue;
        }
        auto &v = r->second;
        const double factor = PorUnidadDeLinea(v.front());
        double q = l.valor / factor;
        for (;;) {
            size_t i = 0;
            while (i < v.size() && v[i].cantidad < 0.00005)
                ++i;
            if (i == v.size()) {
                filas.push_back({l.articulo, -q * factor, v.back().origen, v.back().secuencia});
                break;
            }
            if (i + 1 < v.size() && q > v[i].cantidad + 0.00005) {
                filas.push_back({l.articulo, -v[i].cantidad * factor, v[i].origen, v[i].secuencia});
                q -= v[i].cantidad;
                v[i].cantidad = 0;
                continue;
            }
            filas.push_back({l.articulo, -q * factor, v[i].origen, v[i].secuencia});
            v[i].cantidad -= q;
            break;
        }
    }
    return filas;
}

// Seeded random collector files: reads of open, closed and missing requests
// (one of them asking for one article under two origins), numbers with
// leading zeros, quantities with a decimal comma or point and blanks,
// unreadable quantities, lines without a request, fractional and
// overflowing requests, the tab and the comma layouts, the UTF-8 mark and
// CR / LF / CR LF endings; requests that ask for an article twice under
// one order, a lot-tracked article and one asked by the box under two
// orders, a hand voucher under a request's number, and now and then a
// window's line deleted before the save. Then some of the vouchers saved
// are annulled and their requests confirmed again from a second file. An
// oracle written here says what each request stores, line by line, and
// what each import report names; the balances are compared with a plain
// sum. COLECTOR_SEMILLA repeats a seed.
TEST_F(Colector, SeededCollectorFilesStoreWhatAnOracleExpects)
{
    const char *articulos[] = {"TORN-M8X20",     "GUANTE-NIT9", "TORN-M10X30", "ARAND-M8",   "CABLE-2X1.5",
                               "TUERCA-M8",      "RODAM-6204",  "GRASA-EP2",   "MECHA-8MM",  "HOJA-SIERRA",
                               "DISCO-CORTE115", "DISCO-CORTE115", "FILTRO-HID"};
    const int kArticulos = int(std::size(articulos));
    const QList<int> abiertas{1, 6, 8, 9};
    unsigned semilla = 20261214;
    int archivos = 12;
    if (const char *e = std::getenv("COLECTOR_SEMILLA")) {
        semilla = unsigned(std::strtoul(e, nullptr, 10));
        archivos = 1;
    }
    for (int a = 0; a < archivos; ++a, ++semilla) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + " (COLECTOR_SEMILLA repeats it)");
        std::mt19937 azar(semilla);
        const auto al = [&](int n) { return int(azar() % unsigned(n)); };
        Reinicia();
        FrmQuelvo &w = Ventana();
        // Requests that ask for one article twice under one order, and
        // request 8 asking for a lot-tracked filter and for screws by the
        // box under each of its two orders.
        const auto linea = [&](int n, int secuencia, const char *articulo, const char *cantidad, const char *unidad,
                               const char *tc, const char *cpte) {
            Ejecuta(QString("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, "
                            "UniMed, Estado, Usuario, TcOrigen, CpteOrigen, FhHsAutorizacion) VALUES ('%1', %2, '%3', "
                            "'%3', %4, '%5', 0, 'RGARCIA', '%6', '%7', '20261212 08:45:00')")
                        .arg(Numero(n)).arg(secuencia).arg(articulo, cantidad, unidad, tc, cpte));
        };
        linea(1, 3, "TORN-M8X20", "2", "UN", "OT", "000100000123X");
        linea(6, 4, "RODAM-6204", "1", "UN", "OT", "000100000121X");
        linea(8, 6, "FILTRO-HID", "1", "UN", "OP", "000100000198X");
        linea(8, 7, "FILTRO-HID", "1", "UN", "OP", "000100000199X");
        linea(8, 8, "TORN-M8X20", "0.05", "CJ", "OP", "000100000198X");
        linea(8, 9, "TORN-M8X20", "0.05", "CJ", "OP", "000100000199X");
        // Now and then another station has saved a voucher typed by hand
        // under request 6's number, one screw under its order: the request's
        // window takes it up and adds its reads to it.
        const bool aMano = al(3) == 0;
        if (aMano)
            Ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, Fecha, IdDeposito, IdMotivoStock, IdArticulo, "
                    "IdUnidad, Cantidad, CantidadUD, IdUnidadBase, Tc_Origen, IdComprobante_Origen, Anulado) VALUES "
                    "('SPNL', '" + Numero(6) + "', '20261214 00:00:00', 'PA01', '   1', 'TORN-M8X20', 'UN', -1, -1, "
                    "'UN', 'OT', '000100000121X', 0)");
        const std::vector<FilaOrigen> mano6 =
            aMano ? std::vector<FilaOrigen>{{"TORN-M8X20", -1, "OT|000100000121X", 0}} : std::vector<FilaOrigen>{};

        std::map<int, std::vector<Lectura>> esperadas;  // open request: its readable reads
        std::map<int, QStringList> ilegibles;           // open request: its own unreadable lines, by text
        QStringList sinSolicitud;                       // lines that name no request, by text
        QStringList orden;                              // requests as the file names them first
        int cajas = 0;
        // Every third file in the comma layout: there a quantity with a
        // decimal comma makes a line of four fields, which names no request.
        const bool coma = a % 3 == 2;
        const QString sep = coma ? QStringLiteral(",") : QStringLiteral("\t");
        if (coma)
            Ejecuta("UPDATE TA_CONFIGURACION SET Valor = 'Codigo,Cantidad             (Sep: ,) coma' "
                    "WHERE Clave = 'IMPORTAMOV'");
        QByteArray bytes = al(8) == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        const int lineas = 3 + al(14);
        for (int i = 0; i < lineas; ++i) {
            // A third of the reads are of an article a request asks for on
            // two lines: twice under one order, or once under each order.
            const struct {
                int numero;
                const char *articulo;
            } dosLineas[] = {{1, "TORN-M8X20"}, {6, "RODAM-6204"}, {8, "FILTRO-HID"}, {8, "TORN-M8X20"}};
            const int sesgo = al(3) == 0 ? al(4) : -1;
            const QString articulo = QString::fromLatin1(sesgo >= 0 ? dosLineas[sesgo].articulo
                                                                    : articulos[al(kArticulos)]);
            // The quantity: quarters up to 5, written with a comma or a point,
            // sometimes padded, now and then a text that is no number; the
            // discs by the ten now and then, beyond a line of theirs.
            // Filters by the quarter or three quarters: the shelf holds eight.
            const double valor = articulo == "FILTRO-HID"           ? 0.25 + 0.5 * al(2)
                                 : articulo == "DISCO-CORTE115" && al(2) ? 5.0 * (1 + al(6))
                                                                         : (1 + al(20)) / 4.0;
            QString cantidad = QString::number(valor, 'f', al(2) ? 2 : 4);
            while (cantidad.contains('.') && (cantidad.endsWith('0') || cantidad.endsWith('.')))
                cantidad.chop(1);
            if (al(2))
                cantidad.replace('.', ',');
            if (al(5) == 0)
                cantidad = " " + cantidad + " ";
            const bool cantidadMala = al(10) == 0;
            if (cantidadMala)
                cantidad = QStringList({"2x", "1.5,25", "1,234.5", "uno", "1..5"})[al(5)];
            const int forma = sesgo >= 0 ? 3 : al(20);
            QString solicitud;
            int numero = -1;
            if (forma == 0) {
                solicitud = QString();  // no request field
            } else if (forma == 1) {
                solicitud = QString::number(QList<int>({1, 6, 9})[al(3)]) + ",5";
            } else if (forma == 2) {
                solicitud = "3000000000";
            } else {
                numero = sesgo >= 0 ? dosLineas[sesgo].numero : QList<int>({1, 1, 6, 6, 8, 8, 9, 9, 5, 12, 77})[al(11)];
                solicitud = QString(al(3), '0') + QString::number(numero);
            }
            // Without its request field a comma layout's "1,5" would read as
            // request 5: such a line is written with a point.
            if (coma && forma == 0)
                cantidad = cantidadMala ? QStringLiteral("2x") : cantidad.replace(',', '.');
            const QString linea = articulo + sep + cantidad + (forma == 0 ? QString() : sep + solicitud);
            if (coma && linea.count(sep) > 2)
                numero = -1;
            bytes += linea.toLatin1() + QList<QByteArray>({"\r\n", "\n", "\r"})[al(3)];
            const QString trazo = "Error linea " + QString::number(i + 1) + " ilegible: " + linea;
            if (numero < 0) {
                ++cajas;
                sinSolicitud << trazo;
                continue;
            }
            const QString n = QString::number(numero);
            if (!orden.contains(n))
                orden << n;
            if (!abiertas.contains(numero))
                continue;
            if (cantidadMala)
                ilegibles[numero] << trazo;
            else
                esperadas[numero].push_back({articulo, valor});
        }
        ops->answerOpen(Archivo(bytes));
        for (int i = 0; i < cajas; ++i)
            ops->answerMsg(ui::vbIgnore);
        int ventanasAbiertas = 0;
        for (const QString &n : orden)
            ventanasAbiertas += abiertas.contains(n.toInt());
        std::map<QString, double> saldos;
        for (const char *art : articulos)
            saldos[art] = Saldo(art);
        // What each open request asks, and its own origin: its first line's.
        std::map<int, std::vector<Pedida>> pedidas;
        for (int n : abiertas) {
            pedidas[n] = Pendientes(Numero(n));
            for (const Pedida &p : pedidas[n])
                if (!saldos.count(p.articulo))
                    saldos[p.articulo] = Saldo(p.articulo);
        }
        const auto cerrada5 = Filas(Numero(5));
        const auto cerrada12 = Filas(Numero(12));
        // Now and then the operator deletes one of a window's lines.
        // The hand voucher's line is kept: a save that drops it is refused.
        Opera(ventanasAbiertas, [&](int solicitud, int lineas) {
            const int guardadas = aMano && solicitud == 6 ? 1 : 0;
            return al(4) == 0 && lineas > guardadas ? guardadas + al(lineas - guardadas) : -1;
        });
        w.CmdAutorizar_Click();
        EXPECT_EQ(ops->pending(), 0u) << ops->prompts().join(" / ").toStdString();
        EXPECT_EQ(w.SolicitudesLeidas, QStringList({""}) + orden);
        ASSERT_EQ(ventanas.size(), size_t(ventanasAbiertas));

        QList<int> grabadas;
        size_t v = 0;
        for (const QString &n : orden) {
            const int numero = n.toInt();
            if (!abiertas.contains(numero))
                continue;
            SCOPED_TRACE("request " + n.toStdString());
            EXPECT_EQ(ventanas[v].solicitud, numero);
            auto &leidas = esperadas[numero];
            // The window's lines are the stored voucher's, then its reads in
            // the file's order.
            const std::vector<FilaOrigen> guardadas = numero == 6 ? mano6 : std::vector<FilaOrigen>{};
            const int borrada = ventanas[v].borrada - int(guardadas.size());
            if (ventanas[v].borrada >= 0 && borrada >= 0 && size_t(borrada) < leidas.size())
                leidas.erase(leidas.begin() + borrada);
            for (const Lectura &l : leidas)
                saldos[l.articulo] -= l.valor;
            auto filas = guardadas;
            for (const FilaOrigen &f : Reparte(pedidas[numero], pedidas[numero].front().origen, leidas))
                filas.push_back(f);
            EXPECT_EQ(FilasConOrigen(Numero(numero)), filas);
            VerificaLineas(numero);
            EXPECT_EQ(ventanas[v].vacia, filas.empty());
            if (!filas.empty())
                grabadas << numero;
            // The report names the lines without a request and this
            // request's unreadable ones, in the file's order.
            QStringList nombradas;
            for (const QString &l : Errores(v))
                nombradas << l.left(l.indexOf(" // "));
            QStringList esperado = sinSolicitud + ilegibles[numero];
            std::sort(esperado.begin(), esperado.end(), [](const QString &x, const QString &y) {
                return x.section(' ', 2, 2).toInt() < y.section(' ', 2, 2).toInt();
            });
            EXPECT_EQ(nombradas, esperado);
            ++v;
        }
        for (const auto &[articulo, saldo] : saldos)
            EXPECT_NEAR(Saldo(articulo), saldo, 1e-9) << articulo.toStdString();
        // Closed requests were not touched.
        EXPECT_EQ(Filas(Numero(5)), cerrada5);
        EXPECT_EQ(Filas(Numero(12)), cerrada12);

        // Some saved vouchers are annulled: their goods are back on the
        // shelf and every line they issued is pending again.
        QList<int> anuladas;
        for (int numero : grabadas) {
            if (al(2))
                continue;
            SCOPED_TRACE("annulled " + std::to_string(numero));
            AnulaDesdeVentana(Numero(numero));
            for (const FilaOrigen &f : FilasConOrigen(Numero(numero)))
                saldos[f.articulo] -= f.cantidad;
            EXPECT_EQ(Pendientes(Numero(numero)).size(), pedidas[numero].size());
            EXPECT_FALSE(Cerrada(Numero(numero)));
            anuladas << numero;
        }
        for (const auto &[articulo, saldo] : saldos)
            EXPECT_NEAR(Saldo(articulo), saldo, 1e-9) << articulo.toStdString();
        if (anuladas.isEmpty())
            continue;

        // A second file reads them again: each request is confirmed under a
        // new number tied to it, its annulled voucher left as it was.
        std::map<int, std::vector<Lectura>> otraVez;
        QByteArray segundo;
        for (int numero : anuladas)
            for (int i = 1 + al(4); i > 0; --i) {
                const Pedida &p = pedidas[numero][size_t(al(int(pedidas[numero].size())))];
                const QString articulo = al(4) ? p.articulo : QString::fromLatin1(articulos[al(kArticulos)]);
                const double valor = articulo == "FILTRO-HID"       ? 0.25 + 0.5 * al(2)
                                     : articulo == "DISCO-CORTE115" ? 5.0 * (1 + al(6))
                                                                    : (1 + al(20)) / 4.0;
                otraVez[numero].push_back({articulo, valor});
                segundo += (articulo + sep + QString::number(valor) + sep + QString::number(numero) + "\r\n")
                               .toLatin1();
            }
        std::map<int, std::vector<FilaOrigen>> anuladasAntes;
        for (int numero : anuladas) {
            pedidas[numero] = Pendientes(Numero(numero));
            anuladasAntes[numero] = FilasConOrigen(Numero(numero));
        }
        ventanas.clear();
        informes.clear();
        // Each window first tells the number its request takes.
        ops->answerOpen(Archivo(segundo));
        ops->answerMsg(ui::vbOK);
        for (size_t i = 0; i < size_t(anuladas.size()); ++i)
            ops->answerModal([this, i, n = anuladas.size()](QDialog *d) {
                auto *v = qobject_cast<FrmMvStock *>(d);
                EXPECT_NE(v, nullptr);
                if (!v)
                    return int(QDialog::Rejected);
                GrabaConMotivo(*v);
                if (i + 1 < size_t(n))
                    ops->answerMsg(ui::vbOK);
                return testsupport::ScriptedOperator::kKeepResult;
            });
        w.CmdAutorizar_Click();
        EXPECT_EQ(ops->pending(), 0u) << ops->prompts().join(" / ").toStdString();
        for (int numero : anuladas) {
            SCOPED_TRACE("confirmed again " + std::to_string(numero));
            const QStringList nuevo = Consulta("SELECT IdComprobante FROM V_MV_CPTEACCIONES WHERE TC = 'SPNL' AND "
                                               "Tipo_accion = 'A' AND ProcesoLote = 'SOLICITUD " + Numero(numero) +
                                               "'");
            ASSERT_EQ(nuevo.size(), 1);
            EXPECT_EQ(FilasConOrigen(nuevo[0]), Reparte(pedidas[numero], pedidas[numero].front().origen, otraVez[numero]));
            EXPECT_EQ(FilasConOrigen(Numero(numero)), anuladasAntes[numero]);
            VerificaLineas(numero, nuevo[0]);
            for (const Lectura &l : otraVez[numero])
                saldos[l.articulo] -= l.valor;
        }
        for (const auto &[articulo, saldo] : saldos)
            EXPECT_NEAR(Saldo(articulo), saldo, 1e-9) << articulo.toStdString();
    }
}

} // namespace
