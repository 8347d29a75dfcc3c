// Receipt totals by means of payment, mail recipients of an account and the
// kitchen printers' settings file.
#include "ImpresionFixture.h"

#include "printing/ModGlobal_Impresion.h"
#include "printing/ModGlobal_Reportes.h"
#include "vb/Win1252.h"

#include <QFile>
#include <QSet>

#include <cstring>
#include <random>

using namespace impresion_test;
using namespace ModGlobal;

namespace {

class ConsultasImpresionTest : public ImpresionTest {};

struct Medios {
    double efectivo = -1, tarjeta = -1, otros = -1, cheque = -1;
    QString dEfectivo = QStringLiteral("?"), dTarjeta = QStringLiteral("?"), dOtros = QStringLiteral("?"),
            dCheque = QStringLiteral("?");
};
Medios Lee(const QString &tc, const QString &id)
{
    Medios m;
    ObtieneMediosDePagoRecibo(tc, id, m.efectivo, m.tarjeta, m.dEfectivo, m.dTarjeta, m.dOtros, m.otros, m.dCheque, m.cheque);
    return m;
}

TEST_F(ConsultasImpresionTest, ReceiptTotalsByMeansOfPayment)
{
    Abre(QStringLiteral(
             "INSERT INTO MA_CUENTAS (Codigo, Descripcion, MedioDePago) VALUES ('C1', 'Caja Pesos', 'EF'), ('C2', 'Caja Dolares', 'ef'),"
             " ('T1', 'Visa', 'TJ'), ('H1', 'Cheques', 'CH'), ('O1', 'Transferencia', 'TR'), ('V1', 'Ventas', NULL);"
             "INSERT INTO mv_aplicacion (tc, Sucursal, Numero, Letra, sucursal_origen, numero_origen, letra_origen) VALUES"
             " ('CBCT', '0001', '00000050', 'X', '0001', '00000007', 'A'), ('CBCT', '0001', '00000051', 'X', '0001', '00000007', 'A'),"
             " ('CBFP', '0001', '00000060', 'X', '0001', '00000008', 'A');"
             "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Cuenta, [DEBE-HABER], Importe) VALUES"
             " ('CBCT', '0001', '00000050', 'X', 'C1', 'D', 1000), ('CBCT', '0001', '00000050', 'X', 'C2', 'd', 500),"
             " ('CBCT', '0001', '00000050', 'X', 'C1', 'D', 1),"
             " ('CBCT', '0001', '00000050', 'X', 'T1', 'D', 300.25), ('CBCT', '0001', '00000050', 'X', 'H1', 'H', 70),"
             " ('CBCT', '0001', '00000050', 'X', 'O1', 'D', 20), ('CBCT', '0001', '00000050', 'X', 'V1', 'H', 9999),"
             " ('CBCT', '0001', '00000051', 'X', 'C1', 'D', 77777),"
             " ('CBFP', '0001', '00000060', 'X', 'T1', 'D', 5), ('CBFP', '0001', '00000060', 'X', 'C1', 'D', 2),"
             " ('CBFP', '0001', '00000060', 'X', 'C1', 'D', 2), ('CBFP', '0001', '00000060', 'X', 'C2', 'D', 2);"),
         false);
    // Only the first receipt applied counts; descriptions A, B, A of one kind give A.
    const Medios fc = Lee(QStringLiteral("FC"), QStringLiteral("000100000007A"));
    EXPECT_DOUBLE_EQ(fc.efectivo, 1501);
    EXPECT_EQ(fc.dEfectivo, QStringLiteral("Caja Pesos"));
    EXPECT_DOUBLE_EQ(fc.tarjeta, 300.25);
    EXPECT_EQ(fc.dTarjeta, QStringLiteral("Visa"));
    EXPECT_DOUBLE_EQ(fc.cheque, -70);  // a credit line lowers its kind
    EXPECT_EQ(fc.dCheque, QStringLiteral("Cheques"));
    EXPECT_DOUBLE_EQ(fc.otros, 20);
    EXPECT_EQ(fc.dOtros, QStringLiteral("Transferencia"));
    // "fp" in lower case reads CBFP receipts; no receipt gives zeros and blanks.
    const Medios fp = Lee(QStringLiteral("fp"), QStringLiteral("000100000008A"));
    EXPECT_DOUBLE_EQ(fp.tarjeta, 5);
    EXPECT_DOUBLE_EQ(fp.efectivo, 6);
    EXPECT_EQ(fp.dEfectivo, QStringLiteral("EFECTIVO"));  // A, A, B: the kind's word
    EXPECT_EQ(fp.dCheque, QString());
    const Medios nada = Lee(QStringLiteral("FC"), QStringLiteral("000100000099A"));
    EXPECT_EQ(nada.efectivo + nada.tarjeta + nada.otros + nada.cheque, 0);
    EXPECT_EQ(nada.dEfectivo + nada.dTarjeta + nada.dOtros + nada.dCheque, QString());
}

TEST_F(ConsultasImpresionTest, MailRecipientsOfAnAccount)
{
    Abre(QStringLiteral(
             "INSERT INTO ma_contactos (CuentaRel, EMail, mailPGCB, MAILOT, MAILOC) VALUES"
             " ('1001', 'a@x.com', 1, 1, 0), ('1001', 'b@x.com', 1, 0, NULL), ('1001', 'c@x.com', 0, 1, 1),"
             " ('1001', '', 1, 1, 1), ('O''B', 'ob@x.com', 1, 0, 0);"
             "INSERT INTO ma_cuentasadic (Codigo, mail) VALUES ('1002', 'propia@x.com;otra@x.com;'), ('1003', 'una@x.com');"),
         false);
    EXPECT_EQ(ObtieneMailsCuenta(QStringLiteral("ot"), QStringLiteral("1001")), QStringLiteral("a@x.com"));
    EXPECT_EQ(ObtieneMailsCuenta(QStringLiteral("CB"), QStringLiteral("1001")), QStringLiteral("a@x.com;b@x.com"));
    EXPECT_EQ(ObtieneMailsCuenta(QStringLiteral("FC"), QStringLiteral("1001")), QStringLiteral("a@x.com;b@x.com"));
    // Purchase orders: A and B are not marked, so the account's own mail (none here).
    EXPECT_EQ(ObtieneMailsCuenta(QStringLiteral("OC"), QStringLiteral("1001")), QString());
    EXPECT_EQ(ObtieneMailsCuenta(QStringLiteral("OC"), QStringLiteral("1002")), QStringLiteral("propia@x.com;otra@x.com"));
    EXPECT_EQ(ObtieneMailsCuenta(QStringLiteral("FC"), QStringLiteral("1003")), QStringLiteral("una@x.com"));
    EXPECT_EQ(ObtieneMailsCuenta(QStringLiteral("FC"), QStringLiteral("O'B")), QStringLiteral("ob@x.com"));
}

QByteArray Registro(const QString &estacion, const QString &nombre, const QString &puerto, const QString &encabezado = QString())
{
    QByteArray r = win1252::Field(estacion, 254) + win1252::Field(nombre, 150) + win1252::Field(puerto, 5)
                   + win1252::Field(QString(), 2) + win1252::Field(QStringLiteral("S"), 1) + win1252::Field(encabezado, 150);
    return r + win1252::Field(QString(), 910 - r.size());
}

TEST_F(ConsultasImpresionTest, KitchenPrinterRecordOfThisStation)
{
    Abre(QString(), false);
    bool encontrada = false;
    LeeComandera(encontrada, QString());
    EXPECT_FALSE(encontrada);
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("/Comanderas.cfg")));  // created empty

    const QString estacion = ClaveEstacion();
    QFile f(home() + QStringLiteral("/Comanderas.cfg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Registro(QStringLiteral("OTRA|ESTACION"), QStringLiteral("COCINA"), QStringLiteral("COM9")));
    f.write(Registro(estacion.toLower(), QString(), QStringLiteral("COM8")));
    f.write(Registro(estacion.toUpper(), QStringLiteral("COCINA"), QStringLiteral("COM1"), QStringLiteral("Parrilla Ñandú")));
    f.write(Registro(estacion, QStringLiteral("BAR"), QStringLiteral("COM2")));
    f.write(QByteArray(90, 'x'));  // a partial record is never read
    f.close();

    LeeComandera(encontrada, QString());
    EXPECT_TRUE(encontrada);
    EXPECT_EQ(RegistroComandera.NombreComandera, QStringLiteral("COCINA"));
    EXPECT_EQ(RegistroComandera.PuertoComandera, QStringLiteral("COM1"));
    EXPECT_EQ(RegistroComandera.TextoEncabezado, QStringLiteral("Parrilla Ñandú"));
    encontrada = false;
    LeeComandera(encontrada, QStringLiteral("bar"));
    EXPECT_TRUE(encontrada);
    EXPECT_EQ(RegistroComandera.PuertoComandera, QStringLiteral("COM2"));
    encontrada = false;
    LeeComandera(encontrada, QStringLiteral("PARRILLA"));
    EXPECT_FALSE(encontrada);
    EXPECT_EQ(RegistroComandera.NombreComandera, QStringLiteral("BAR"));  // the last record read
}

// Stations of many names, up to the 63 characters a computer name may have,
// many of them sharing their first 55: the station's setup writes each
// station's kitchen printer and voucher printer under its key, and each
// station, as itself, finds its own two and no other's.
TEST_F(ConsultasImpresionTest, EveryStationFindsItsOwnPrintersWhateverItsName)
{
    Abre(QString(), false);
    std::mt19937 azar(78);
    const auto texto = [&](int largo, const char *letras) {
        const int n = int(std::strlen(letras));
        QString t;
        for (int i = 0; i < largo; ++i)
            t += QLatin1Char(letras[std::uniform_int_distribution<int>(0, n - 1)(azar)]);
        return t;
    };
    const QString comun = texto(55, "abcdefghijklmnopqrstuvwxyz0123456789-");
    struct Estacion {
        QString equipo, usuario;
    };
    std::vector<Estacion> estaciones;
    QSet<QString> claves;
    while (estaciones.size() < 40) {
        const int largo = std::uniform_int_distribution<int>(1, 63)(azar);
        QString equipo = estaciones.size() % 2 ? comun.left(std::min(largo, 55)) : QString();
        equipo += texto(largo - int(equipo.size()), "abcdefghijklmnopqrstuvwxyz0123456789-");
        const QString usuario = texto(std::uniform_int_distribution<int>(1, 32)(azar), "abcdefghijklmnopqrstuvwxyz0123456789_");
        FijaIdentidadEstacion(equipo, usuario);
        if (equipo.isEmpty() || claves.contains(ClaveEstacion().toUpper()))
            continue;  // one station per key
        claves.insert(ClaveEstacion().toUpper());
        estaciones.push_back({equipo, usuario});
    }
    QFile f(home() + QStringLiteral("/Comanderas.cfg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (size_t i = 0; i < estaciones.size(); ++i) {
        FijaIdentidadEstacion(estaciones[i].equipo, estaciones[i].usuario);
        f.write(Registro(ClaveEstacion(), QStringLiteral("COCINA"), QStringLiteral("COM%1").arg(i)));
        gBaseDatos().EjecutaConsultaSQL(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias)"
                                                       " VALUES ('FC', 'A', '%1', 'Laser %2', '1')")
                                            .arg(ClaveEstacion())
                                            .arg(i));
    }
    f.close();
    for (size_t i = 0; i < estaciones.size(); ++i) {
        SCOPED_TRACE(estaciones[i].equipo.toStdString() + "|" + estaciones[i].usuario.toStdString());
        FijaIdentidadEstacion(estaciones[i].equipo, estaciones[i].usuario);
        bool encontrada = false;
        LeeComandera(encontrada, QStringLiteral("cocina"));
        EXPECT_TRUE(encontrada);
        EXPECT_EQ(RegistroComandera.PuertoComandera, QStringLiteral("COM%1").arg(i).left(5));
        QString impresora, destino, estacion;
        qint16 copias = 0, lineas = 0;
        ObtieneImpresoraComprobante(QStringLiteral("FC"), QStringLiteral("A"), impresora, copias, lineas, destino, estacion);
        EXPECT_EQ(impresora, QStringLiteral("Laser %1").arg(i));
        EXPECT_EQ(estacion, ClaveEstacion());
    }
}

} // namespace
