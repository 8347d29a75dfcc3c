#include "ImpresionFixture.h"

#include "printing/ModGlobal_Impresion.h"
#include "printing/ModGlobal_Reportes.h"
#include "printing/ModImprimeEnComandera.h"
#include "db/DB_Dll.h"
#include "vb/MSComm.h"
#include "vb/Win1252.h"

#include <QFile>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

using namespace impresion_test;

struct Impresora {
    QString nombre = QStringLiteral("COCINA");
    QString puerto = QStringLiteral("COM3 ");
    QString encabezado = QStringLiteral("S"), textoEncabezado = QStringLiteral("BAR LUZ");
    QString direccion = QStringLiteral("s"), textoDireccion;
    QString comprobante = QStringLiteral("S"), cliente = QStringLiteral("N");
    QString pie = QStringLiteral("S"), textoPie = QStringLiteral("GRACIAS");
    QString dosLineas = QStringLiteral("N");
};

QByteArray Registro(const QString &estacion, const Impresora &i)
{
    using win1252::Field;
    QByteArray r = Field(estacion, 254) + Field(i.nombre, 150) + Field(i.puerto, 5) + Field(QString(), 2) +
                   Field(i.encabezado, 1) + Field(i.textoEncabezado, 150) + Field(i.direccion, 1) +
                   Field(i.textoDireccion, 150) + Field(i.comprobante, 1) + Field(i.cliente, 1) + Field(i.pie, 1) +
                   Field(i.textoPie, 150) + Field(QString(), 41) + Field(i.dosLineas, 1);
    return r + Field(QString(), 910 - int(r.size()));
}

QByteArray Modo(int n, int a)
{
    return QByteArray("\x1B\x21", 2) + char(n) + QByteArray("\x0D\x1B\x61", 3) + char(a);
}

QByteArray L(const char *texto)
{
    return QByteArray(texto) + '\n';
}

class ComanderaTest : public ImpresionTest {
protected:
    void SetUp() override
    {
        ImpresionTest::SetUp();
        Abre(QStringLiteral(
                 "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'CALLE', 'San Martin'),"
                 " ('DATOS', 'NUMERO', '123'), ('DATOS', 'LOCALIDAD', 'Rosario'), ('DATOS', 'NOMBRE', 'Panol SA');"
                 "INSERT INTO V_TA_VENDEDORES (IdVendedor, NOMBRE) VALUES ('7', 'JUAN CARLOS PEREZ GOMEZ');"
                 "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, Nombre, Importe, transporte, IdVendedor) VALUES"
                 " ('PE', '000100000012X', 'Mesa de Ana', 1500, ' 12 ', ' 7');"
                 "INSERT INTO V_MA_ARTICULOS (IdArticulo, TalleDefault) VALUES ('MIL', 'C'), ('CER', 'B'), ('FLA', 'cb');"
                 "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdArticulo, Descripcion, Cantidad, Cantidadpreparada,"
                 " CANTIDADAFACTURAR, Importe) VALUES"
                 " ('PE', '000100000012X', 'MIL', 'MILANESA NAPOLITANA CON PAPAS FRITAS', 2, 0, 2, 700),"
                 " ('PE', '000100000012X', 'CER', 'CERVEZA', 1, 0, 0, 100),"
                 " ('PE', '000100000012X', 'FLA', 'FLAN', 1, 1, 1, 0);"),
             false);
        ModImprimeEnComandera::Reloj = [] { return QDateTime(QDate(2025, 12, 13), QTime(21, 5, 40)); };
        ASSERT_EQ(openpty(&maestro_, &esclavo_, nullptr, nullptr, nullptr), 0);
        fcntl(maestro_, F_SETFL, fcntl(maestro_, F_GETFL) | O_NONBLOCK);
        qputenv("PANOL_COM3", ttyname(esclavo_));
        Configura({Impresora{}});
    }
    void TearDown() override
    {
        ModImprimeEnComandera::Reloj = nullptr;
        qunsetenv("PANOL_COM3");
        close(esclavo_);
        close(maestro_);
        ImpresionTest::TearDown();
    }
    void Configura(const std::vector<Impresora> &impresoras)
    {
        QFile f(home() + QStringLiteral("/Comanderas.cfg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const Impresora &i : impresoras)
            f.write(Registro(ModGlobal::ClaveEstacion(), i));
    }
    // What reached the printer.
    QByteArray Recibido()
    {
        QByteArray todo;
        char buf[4096];
        ssize_t n;
        while ((n = read(maestro_, buf, sizeof buf)) > 0)
            todo.append(buf, n);
        return todo;
    }
    void Item(const QString &descripcion, int cantidad)
    {
        Ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
        Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdArticulo, Descripcion, Cantidad, "
                               "Cantidadpreparada, Importe) VALUES ('PE', '000100000012X', 'MIL', '") +
                descripcion + QStringLiteral("', ") + QString::number(cantidad) + QStringLiteral(", 0, 10)"));
    }
    void Ejecuta(const QString &sql)
    {
        QString texto = sql;
        gBaseDatos().EjecutaConsultaSQL(texto);
        ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << sql.toStdString();
    }
    static QByteArray Cabeza()
    {
        return Modo(32, 1) + L("BAR LUZ") + Modo(0, 1) + L("San Martin 123 - Rosario") + Modo(0, 2) + L("") +
               L("13/12/25 21:05") + L("MESA:12  Mozo:JUAN CARLOS PER") + Modo(0, 2) + L("PE 000100000012X");
    }
    int maestro_ = -1, esclavo_ = -1;
};

TEST_F(ComanderaTest, KitchenTicketBytesOnTheSerialPort)
{
    ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"), QStringLiteral("000100000012X"),
                                              QStringLiteral("Comandera :COCINA"), true, false);
    const QByteArray esperado = Cabeza() + L("2,00  MILANESA NAPOLITANA CON PAP") + L("      AS FRITAS") + L("") + L("") +
                                Modo(32, 2) + L("") + L("") + L("** COCINA **") + L("") + L("") + L("") + L("") + L("") +
                                QByteArray("\x1D\x56\x00", 3);
    EXPECT_EQ(Recibido().toHex(' ').toStdString(), esperado.toHex(' ').toStdString());
    EXPECT_FALSE(ModImprimeEnComandera::MSComm1().PortOpen());
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ComanderaTest, PricedAndBarTickets)
{
    ops->answerMsg(ui::vbAbort);
    ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PEME"), QStringLiteral("000100000012X"),
                                              QStringLiteral("Comandera : cocina"), false, false);
    // The priced ticket reads the voucher of its own type: none here, so the
    // header row is missing and reported; Abort leaves without the cut.
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains("ImprimeEnComandera"));
    EXPECT_TRUE(ops->boxes[0].prompt.contains("3021"));
    const QByteArray cortado = Recibido();
    EXPECT_TRUE(cortado.endsWith(L("13/12/25 21:05")));  // what was written stays, without the cut
    EXPECT_FALSE(ModImprimeEnComandera::MSComm1().PortOpen());
    ops->clear();

    Ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET TC = 'PEME'"));
    Ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET TC = 'PEME'"));
    ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PEME"), QStringLiteral("000100000012X"),
                                              QStringLiteral("Comandera : cocina"), false, false);
    QByteArray cabeza = Cabeza();
    cabeza.replace("PE 000100000012X", "PEME 000100000012X");
    const QByteArray precios = cabeza + L("[2,00 X $ 700,00] MILANE$ 1400,00") + L("[1,00 X $ 100,00] CERVEZ$  100,00") +
                               L("[1,00 X $ 0,00] FLAN    $    0,00") + L("") + L("") + Modo(32, 2) +
                               L("TOTAL $  1500,00") + L("") + L("") + L("") + Modo(0, 1) + L("GRACIAS") + L("") + L("") +
                               L("") + QByteArray("\x1D\x56\x00", 3);
    EXPECT_EQ(Recibido().toHex(' ').toStdString(), precios.toHex(' ').toStdString());

    Ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET TC = 'PE'"));
    Ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET TC = 'PE'"));
    ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"), QStringLiteral("000100000012X"),
                                              QStringLiteral("Comandera :COCINA"), false, true);
    const QByteArray barra = Recibido();
    EXPECT_TRUE(barra.contains(L("1,00  CERVEZA") + L("") + L("") + Modo(32, 2) + L("") + L("") + L("** BARRA **")));
    EXPECT_FALSE(barra.contains("MILANESA"));
    EXPECT_FALSE(barra.contains("FLAN"));
}

// An order nobody has started: its prepared and served quantities are Null,
// and each ticket prints its whole lines.
TEST_F(ComanderaTest, NullPreparedOrServedQuantitiesCountAsNone)
{
    Ejecuta(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS"));
    Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdArticulo, Descripcion, Cantidad, "
                           "Cantidadpreparada, CANTIDADAFACTURAR, Importe) VALUES "
                           "('PE', '000100000012X', 'MIL', 'MILANESA', 2, NULL, NULL, 700), "
                           "('PE', '000100000012X', 'CER', 'CERVEZA', 3, NULL, NULL, 100), "
                           "('PE', '000100000012X', 'FLA', 'FLAN', NULL, NULL, NULL, 0)"));
    struct Caso {
        bool cocina, barra;
        QByteArray lineas, pie;
    };
    const Caso casos[] = {
        {true, false, L("2,00  MILANESA"), L("** COCINA **")},
        {false, true, L("3,00  CERVEZA"), L("** BARRA **")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pie.toStdString());
        ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"), QStringLiteral("000100000012X"),
                                                  QStringLiteral("Comandera :COCINA"), c.cocina, c.barra);
        const QByteArray esperado = Cabeza() + c.lineas + L("") + L("") + Modo(32, 2) + L("") + L("") + c.pie + L("") +
                                    L("") + L("") + L("") + L("") + QByteArray("\x1D\x56\x00", 3);
        EXPECT_EQ(Recibido().toHex(' ').toStdString(), esperado.toHex(' ').toStdString());
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ComanderaTest, LongDescriptionsSplitInPiecesOf27)
{
    const QString texto = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOP");
    for (int largo : {27, 28, 55, 90}) {
        Item(texto.left(largo), -1);
        ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"), QStringLiteral("000100000012X"),
                                                  QStringLiteral("Comandera :"), true, false);
        const QByteArray r = Recibido();
        const qsizetype desde = r.indexOf("-1,00  ");
        ASSERT_GE(desde, 0) << largo;  // more prepared than ordered: printed with a minus sign
        const QList<QByteArray> lineas = r.mid(desde).split('\n');
        QStringList esperado{QStringLiteral("-1,00  ") + texto.left(27)};
        if (largo > 27)
            esperado << QStringLiteral("      ") + texto.mid(27, qMin(largo, 54) - 27);
        if (largo > 54)
            esperado << QStringLiteral("      ") + texto.mid(54, qMin(largo, 81) - 54);
        esperado << QString();
        QStringList leido;
        for (int i = 0; i < esperado.size(); ++i)
            leido << QString::fromLatin1(lineas.value(i));
        EXPECT_EQ(leido, esperado) << largo;
    }
}

TEST_F(ComanderaTest, PrinterMissingOrPortNotOpeningPrintsNothing)
{
    ops->answerMsg(ui::vbOK);
    ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"), QStringLiteral("000100000012X"),
                                              QStringLiteral("Comandera"), true, false);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt,
              "No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!");
    EXPECT_EQ(ops->boxes[0].title, "Aviso al operador!!! - 7");
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);

    for (const char *puerto : {"COM9 ", "COMx "}) {
        Impresora otra;
        otra.puerto = QString::fromLatin1(puerto);
        qputenv("PANOL_COM9", "/nonexistent/tty");
        Configura({otra});
        ops->clear();
        ops->answerMsg(ui::vbOK);
        ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"), QStringLiteral("000100000012X"),
                                                  QStringLiteral("Comandera : COCINA"), true, false);
        ASSERT_EQ(ops->boxes.size(), 1u) << puerto;
        EXPECT_EQ(ops->boxes[0].prompt, QStringLiteral("Error de Comunicacion con el Puerto seleccionado (") +
                                            QString::fromLatin1(puerto) +
                                            QStringLiteral(") verifiquelo y vuelva a intentarlo. EL COMPROBANTE NO SE HA IMPRESO"));
        EXPECT_EQ(ops->boxes[0].title, "Aviso al operador!!");
        qunsetenv("PANOL_COM9");
    }
    EXPECT_TRUE(Recibido().isEmpty());
}

TEST_F(ComanderaTest, PricedLineAndAccentedLetters)
{
    using ModImprimeEnComandera::LineaConImporte;
    EXPECT_EQ(LineaConImporte("FLAN", vb::Currency::FromDouble(5), 33), "FLAN                    $    5,00");
    EXPECT_EQ(LineaConImporte("X", vb::Currency::FromDouble(12345.5), 33), "X                       $ 12345,50");
    Item(QStringLiteral("ÑOQUIS"), 1);
    ModImprimeEnComandera::ImprimeEnComandera(QStringLiteral("PE"), QStringLiteral("000100000012X"),
                                              QStringLiteral("Comandera :COCINA"), true, false);
    EXPECT_TRUE(Recibido().contains(QByteArray("1,00  \xD1OQUIS\n")));
}

} // namespace
