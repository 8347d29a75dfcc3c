// The print dispatcher on a recording report printer: selections, formulas,
// copies, destinations, printers, accounting vouchers, order copies for
// category printers; and once end to end through the report engine.
#include "Grabador.h"
#include "ImpresionFixture.h"

#include "printing/ModGlobal_Impresion.h"
#include "printing/ModGlobal_Reportes.h"

#include <QFile>

using namespace impresion_test;
using namespace ModGlobal;

namespace {

// The recorder tests follow one order: Abre with the settings, Archivo for the forms,
// Grabador::Instala, then Imprime. Abre registers the report engine, so the recorder has to be
// installed after it to take its place. A test that skips the recorder prints through the engine.
class ImprimirComprobanteTest : public ImpresionTest {
protected:
    // A report file of the program folder.
    void Archivo(const QString &nombre)
    {
        QFile f(home() + QLatin1Char('/') + nombre);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without the form.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Enough for the recorder, which does not read the form; the engine rejects it, and the
        // error test relies on that.
        f.write("{}");
    }
    // The dispatcher's arguments, with defaults for voucher 0001-00000007-A. A destino of -1
    // leaves the choice to the station settings. After a print, orden, seleccion, destino and
    // contable hold what the dispatcher left there, so a test that reuses an object has to clear
    // seleccion first.
    struct Llamada {
        QString tc, id = QStringLiteral("000100000007A"), complemento = QStringLiteral("0"), tcReporte;
        QStringList orden{QString()};
        QString seleccion;
        QStringList adicionales;
        qint16 destino = -1;
        bool sinNumero = false;
        QString fecha, queImprimir;
        bool contable = false, unaCopia = false;
    };
    // Takes the call by non-const reference so that those results reach the test.
    void Imprime(Llamada &l)
    {
        ImprimirComprobante(l.tc, l.id, l.complemento, l.tcReporte, l.orden, l.seleccion, l.adicionales, l.destino,
                            l.sinNumero, l.fecha, l.queImprimir, l.contable, l.unaCopia);
    }
    // The copy word travels in the fourth formula, except for electronic vouchers, which use the
    // fifth. The fallback text turns an omitted formula into a readable mismatch.
    static QString Encabezado(const Impresion &i) { return i.formulas[3].value_or(QStringLiteral("<omitida>")); }
};

TEST_F(ImprimirComprobanteTest, InvoiceSelectionFormulasAndPaymentFooter)
{
    // The application row ties receipt CBCT 0001-00000050-X to the invoice, and the receipt's
    // three entries feed the footer: the two on 1.1.1 add up to 1500 and the one on 1.1.2 gives
    // 300.
    Abre(QStringLiteral(
        "INSERT OR REPLACE INTO TA_CONFIGURACION (Clave, Valor) VALUES ('LOCALIDAD', 'RAFAELA'), ('CPOSTAL', '2300'), ('TELEFONO', ' 03492-1 '),"
        " ('CONDIVAEMPRESA', 'RI');"
        "INSERT OR REPLACE INTO TA_CONDIVA VALUES ('RI', 'Responsable Inscripto');"
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion, MedioDePago) VALUES ('1.1.1', 'Caja Pesos', 'EF'), ('1.1.2', 'Visa', 'TJ');"
        "INSERT INTO mv_aplicacion (tc, Sucursal, Numero, Letra, sucursal_origen, numero_origen, letra_origen)"
        " VALUES ('CBCT', '0001', '00000050', 'X', '0001', '00000007', 'A');"
        "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Cuenta, [DEBE-HABER], Importe) VALUES"
        " ('CBCT', '0001', '00000050', 'X', '1.1.1', 'D', 1000), ('CBCT', '0001', '00000050', 'X', '1.1.1', 'D', 500),"
        " ('CBCT', '0001', '00000050', 'X', '1.1.2', 'D', 300);"));
    // The form's name is the type, a dash and the letter that ends the id.
    Archivo(QStringLiteral("FC-A.rpt"));
    auto &g = Grabador::Instala();
    Llamada l;
    l.tc = QStringLiteral("FC");
    l.adicionales = QStringList{QStringLiteral("Extra = 'x'")};
    Imprime(l);
    const QString estacion = ClaveEstacion();
    // seleccion went in empty and comes back filled. The complement is compared unquoted, as a
    // number, and the last condition limits the auxiliary rows to this station.
    EXPECT_EQ(l.seleccion, QStringLiteral(" {V_MV_CPTE.TC} = '") + BriscaNet2::Funciones().FormatoSQL(QStringLiteral("FC"), 4)
                               + QStringLiteral("' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000007A' AND "
                                                "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = '")
                               + estacion + QLatin1Char('\''));
    EXPECT_EQ(l.destino, 0);  // no station settings: no word, destination 0
    ASSERT_EQ(g.impresiones.size(), 1u);
    EXPECT_TRUE(g.impresiones[0].archivo.endsWith(QStringLiteral("/FC-A.rpt")));
    EXPECT_EQ(Encabezado(g.impresiones[0]), QStringLiteral("Encabezado = 'ORIGINAL'"));
    const QStringList f = g.formulasAsignadas;
    // Seven company formulas come first, then the caller's own, then the footer, and an empty one
    // closes the list; the indexes below depend on that order.
    ASSERT_EQ(f.size(), 10);
    EXPECT_EQ(f[0], QStringLiteral("NombreEmpresa = 'TALLERES DEL SUR S.A.'"));
    EXPECT_EQ(f[2], QStringLiteral("Localidad= 'RAFAELA'"));
    EXPECT_EQ(f[3], QStringLiteral("CodigoPostal= '2300'"));
    // The blanks stored around the number are trimmed before the label is put in front.
    EXPECT_EQ(f[4], QStringLiteral("Telefono= 'Telefono:03492-1'"));
    // RI is looked up in TA_CONDIVA and its description is printed, not the code.
    EXPECT_EQ(f[5], QStringLiteral("Condicion IVA= 'IVA:Responsable Inscripto'"));
    EXPECT_TRUE(f[6].startsWith(QStringLiteral("CUIT= 'CUIT:")));
    EXPECT_EQ(f[7], QStringLiteral("Extra = 'x'"));
    EXPECT_EQ(f[8], QStringLiteral("PieDePagina = 'Su pago: Caja Pesos 1500 Visa 300    '"));
    EXPECT_EQ(f[9], QString());
    EXPECT_EQ(g.llamadas.last(), QStringLiteral("OpcionNumerica2 30"));

    // Without a number: only the type condition, and nothing in front of it.
    Llamada s;
    s.tc = QStringLiteral("FC");
    s.id = QStringLiteral("000100000008A");
    s.sinNumero = true;
    Imprime(s);
    EXPECT_EQ(s.seleccion, QStringLiteral(" {V_MV_CPTE.TC} = '") + BriscaNet2::Funciones().FormatoSQL(QStringLiteral("FC"), 4) + QLatin1Char('\''));
    // Without a caller's formula the footer moves from index 8 to 7.
    EXPECT_EQ(g.formulasAsignadas[7], QStringLiteral("PieDePagina = '       '"));  // no receipt: blanks only
}

TEST_F(ImprimirComprobanteTest, CopiesPrintWithTheirCopyWordOnTheStationPrinter)
{
    // Needed before Abre, because the station key is written into the settings row; quotes in it
    // are doubled for the SQL.
    const QString estacion = ClaveEstacion();
    Abre(QStringLiteral("INSERT INTO TA_REPORTES VALUES ('OT-A', 'OT1.rpt', 'OT2.rpt', 'OT3.rpt', 'OT4.rpt');"
                        "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault)"
                        " VALUES ('OT', 'A', '%1', ' Laser Planta | LPT1 ', '5', '40', 'Impresora');")
             .arg(QString(estacion).replace('\'', "''")));
    for (const char *a : {"OT1.rpt", "OT2.rpt", "OT3.rpt", "OT4.rpt", "OT12.rpt"})
        Archivo(QString::fromLatin1(a));
    auto &g = Grabador::Instala();
    Llamada l;
    l.tc = QStringLiteral("OT");
    Imprime(l);
    // The call left destino at -1, so the word Impresora in the settings decides, and the result
    // is written back.
    EXPECT_EQ(l.destino, BriscaNet2::Reportes().DestinoImpresora());
    ASSERT_EQ(g.impresiones.size(), 5u);
    // Copies 1 to 4 take forms 1 to 4 and copy 5 stays on the last one. The copy words run out
    // sooner: from the third copy on it is TRIPLICADO.
    const char *archivos[] = {"OT1.rpt", "OT2.rpt", "OT3.rpt", "OT4.rpt", "OT4.rpt"};
    const char *palabras[] = {"ORIGINAL", "DUPLICADO", "TRIPLICADO", "TRIPLICADO", "TRIPLICADO"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(g.impresiones[k].archivo.endsWith(QLatin1String(archivos[k]))) << k;
        EXPECT_EQ(Encabezado(g.impresiones[k]), QStringLiteral("Encabezado = '%1'").arg(QLatin1String(palabras[k])));
        // The setting is split at the bar and both parts lose their blanks: ' Laser Planta | LPT1
        // ' gives this name and the port LPT1.
        EXPECT_EQ(g.impresiones[k].impresora, QStringLiteral("Laser Planta"));
        EXPECT_EQ(g.impresiones[k].puerto, QStringLiteral("LPT1"));
    }
    // One copy when asked, whatever the settings say; OT2 takes the second forms.
    g.impresiones.clear();
    Llamada u;
    u.tc = QStringLiteral("OT");
    // The form name gets a 2 before its extension: OT1.rpt becomes OT12.rpt.
    u.tcReporte = QStringLiteral("OT2");
    u.unaCopia = true;
    Imprime(u);
    ASSERT_EQ(g.impresiones.size(), 1u);
    EXPECT_TRUE(g.impresiones[0].archivo.endsWith(QStringLiteral("OT12.rpt"))) << g.impresiones[0].archivo.toStdString();
}

TEST_F(ImprimirComprobanteTest, DestinationWordsAndPrinterSettings)
{
    // These rows have a null USUARIO and still apply to this station, unlike the OT row of the
    // test above, which names it.
    Abre(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault)"
                        " VALUES ('NP', 'A', NULL, 'Ticketera', '3', '0', 'Ninguno'),"
                        " ('ND', 'A', NULL, '', '2', '0', 'Selectivo'), ('PEBA', 'A', NULL, '', '1', '0', 'Comandera : BAR'),"
                        " ('NC', 'A', NULL, 'Cola Sin Puerto', '1', '0', 'Impresora'), ('GF', 'A', NULL, '', '2', '0', 'Todos');"));
    for (const char *a : {"NP-A.rpt", "ND-A.rpt", "NC-A.rpt", "GF-A.rpt", "COMANDA_BAR.rpt"})
        Archivo(QString::fromLatin1(a));
    auto &g = Grabador::Instala();
    auto &r = BriscaNet2::Reportes();

    // "Ninguno" previews: three copies of one file preview once.
    Llamada np;
    np.tc = QStringLiteral("NP");
    Imprime(np);
    EXPECT_EQ(np.destino, r.DestinoPantalla());
    EXPECT_EQ(g.impresiones.size(), 1u);

    // "Todos" gives 0; a caller's 0 stays and both copies print.
    g.impresiones.clear();
    Llamada gf;
    gf.tc = QStringLiteral("GF");
    Imprime(gf);
    // The same 0 that a voucher without station settings gets; unlike a preview, it does not fold
    // the copies into one.
    EXPECT_EQ(gf.destino, 0);
    EXPECT_EQ(g.impresiones.size(), 2u);

    // "Selectivo": nothing printed, yet formulas, destination and the closing option are handed over.
    g.impresiones.clear();
    // The call list is compared whole below, so the calls of the earlier prints have to go.
    g.llamadas.clear();
    Llamada nd;
    nd.tc = QStringLiteral("ND");
    Imprime(nd);
    EXPECT_TRUE(g.impresiones.empty());
    EXPECT_EQ(g.llamadas, (QStringList{QStringLiteral("AsignaFormulas"), QStringLiteral("DestinoLet 0"),
                                       QStringLiteral("OpcionNumerica2 30")}));

    // A printer setting without "|" names the print queue; no error box.
    g.impresiones.clear();
    Llamada nc;
    nc.tc = QStringLiteral("NC");
    Imprime(nc);
    ASSERT_EQ(g.impresiones.size(), 1u);
    EXPECT_EQ(g.impresiones[0].impresora, QStringLiteral("Cola Sin Puerto"));
    // With no bar there is no port part, so the port stays empty.
    EXPECT_EQ(g.impresiones[0].puerto, QString());

    // "Comandera : BAR": the kitchen ticket instead of the report.
    g.impresiones.clear();
    Llamada pe;
    pe.tc = QStringLiteral("PEBA");
    // The answer has to be queued before the print, since the box opens inside the call.
    ops->answerMsg(ui::vbOK);
    Imprime(pe);
    EXPECT_TRUE(g.impresiones.empty());
    EXPECT_EQ(ops->prompts(), QStringList{QStringLiteral("No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!")});
    // The test does not create this file, so it appears while the kitchen ticket is attempted.
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("/Comanderas.cfg")));
    // The closing option is sent on this path as well.
    EXPECT_EQ(g.llamadas.last(), QStringLiteral("OpcionNumerica2 30"));
}

TEST_F(ImprimirComprobanteTest, MissingFormIsToldAndTheOtherCopiesPrint)
{
    // Copy 1 has its form, copy 2 names a file that is not created and copy 3 has an empty name;
    // TK-A.rpt is the default form.
    Abre(QStringLiteral("INSERT INTO TA_REPORTES VALUES ('TK-A', 'TK1.rpt', 'NOESTA.rpt', '', '');"
                        "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault)"
                        " VALUES ('TK', 'A', NULL, '', '3', '0', '');"));
    Archivo(QStringLiteral("TK1.rpt"));
    Archivo(QStringLiteral("TK-A.rpt"));
    auto &g = Grabador::Instala();
    Llamada l;
    l.tc = QStringLiteral("TK");
    ops->answerMsg(ui::vbOK);  // the check's warning for NOESTA.rpt
    Imprime(l);
    // The warning does not end the run: all three copies still print.
    ASSERT_EQ(g.impresiones.size(), 3u);
    // The checked file of copy 2 fell back on the default form.
    EXPECT_TRUE(g.impresiones[1].archivo.endsWith(QStringLiteral("/TK-A.rpt")));
    EXPECT_TRUE(ops->prompts()[0].startsWith(QStringLiteral("No se encuentra el Archivo ")));
}

TEST_F(ImprimirComprobanteTest, ReportPrinterErrorGoesToTheErrorBoxAndAbortSkipsTheClosing)
{
    Abre(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault)"
                        " VALUES ('FC', 'A', NULL, '', '2', '0', 'Pantalla');"));
    Archivo(QStringLiteral("FC-A.rpt"));  // "{}": no form of the engine
    // No recorder here: the engine registered by Abre has to fail on the form. unaCopia keeps it
    // to one attempt per call although two copies are configured.
    auto &r = BriscaNet2::Reportes();
    // The answers are used in order, Ignore by the first call to Imprime and Abort by the second.
    ops->answerMsg(ui::vbIgnore);  // copy 1: go on with the next statement
    ops->answerMsg(ui::vbAbort);   // the second print: leave
    Llamada l;
    l.tc = QStringLiteral("FC");
    l.unaCopia = true;
    Imprime(l);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("ImprimirComprobante")));
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (5)")));
    // Finding 30 here shows that after Ignore the dispatcher went on to its closing step.
    EXPECT_EQ(r.OpcionNumerica2Valor(), 30);

    // Clears the 30 of the first print; otherwise the last check could not tell a skipped closing
    // from an old value.
    r.OpcionNumerica2(0);
    Llamada a;
    a.tc = QStringLiteral("FC");
    a.unaCopia = true;
    Imprime(a);
    // Boxes pile up over the test, so two means one more than before.
    EXPECT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(r.OpcionNumerica2Valor(), 0);  // left at once, without the closing option
}

TEST_F(ImprimirComprobanteTest, PurchaseElectronicAndThirdPartyVoucherRules)
{
    // The row in V_MV_CPTE_ELECTRONICOS makes the invoice electronic, and its UNegocio of '   1'
    // selects the settings whose keys end in _UN_1.
    Abre(QStringLiteral(
        "INSERT OR REPLACE INTO TA_CONFIGURACION (Clave, Valor) VALUES ('copias_efactura', '3'), ('Nombre', 'TALLERES'),"
        " ('INGRESOS_BRUTOS_UN_1', '901-1'), ('INICIO_ACTIVIDADES_UN_1', '01/01/2000');"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, UNegocio) VALUES ('FC', '000100000007A', 0, '   1');"
        "INSERT INTO V_MV_CPTE_ELECTRONICOS VALUES ('FC', '000100000007A', '2026-12-01 00:00:00', '');"
        "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault)"
        " VALUES ('NCCP', 'A', NULL, '', '1', '0', 'Pantalla');"));
    for (const char *a : {"FC-A.rpt", "NCCP-A.rpt", "RP_Liq_Com.rpt", "OTRO.rpt"})
        Archivo(QString::fromLatin1(a));
    auto &g = Grabador::Instala();

    // Electronic: copies from copias_efactura, the copy word in CodigoPostal.
    Llamada fc;
    fc.tc = QStringLiteral("FC");
    Imprime(fc);
    ASSERT_EQ(g.impresiones.size(), 3u);
    // Index 1 is the second copy. For electronic vouchers the formulas named after address fields
    // carry other texts: the copy word, the gross income number and the start date.
    EXPECT_EQ(g.impresiones[1].formulas[4], QStringLiteral("CodigoPostal='DUPLICADO' "));
    EXPECT_EQ(g.impresiones[1].formulas[1], QStringLiteral("Localidad='Ingresos Brutos: 901-1'"));
    EXPECT_EQ(g.impresiones[1].formulas[2], QStringLiteral("Direccion='Inicio de Actividades: 01/01/2000'"));
    g.impresiones.clear();
    fc.unaCopia = true;
    // The first print left its selection in fc; clearing it makes the dispatcher build it again.
    // unaCopia now overrides the three copies of the setting.
    fc.seleccion.clear();
    Imprime(fc);
    EXPECT_EQ(g.impresiones.size(), 1u);

    // A purchase voucher: sub-reports in the copy loop, none in the named print.
    g.impresiones.clear();
    Llamada nccp;
    nccp.tc = QStringLiteral("NCCP");
    Imprime(nccp);
    // Naming the form prints that file by the name given, without the program folder in front, and
    // takes the place of the copy loop.
    nccp.queImprimir = QStringLiteral("OTRO.rpt");
    nccp.seleccion.clear();
    Imprime(nccp);
    ASSERT_EQ(g.impresiones.size(), 2u);
    EXPECT_EQ(g.impresiones[0].subs, (std::array<QString, 3>{QStringLiteral("RP_CPTESER"), QString(), QStringLiteral("RP_CpteObs")}));
    // Purchase vouchers are selected on C_MV_CPTE, not on V_MV_CPTE as sales vouchers are, and
    // without complement or station conditions.
    EXPECT_EQ(g.impresiones[0].seleccion, QStringLiteral("{C_MV_CPTE.IDCOMPROBANTE} = '000100000007A' AND {C_MV_CPTE.TC} = 'NCCP'"));
    EXPECT_EQ(g.impresiones[1].archivo, QStringLiteral("OTRO.rpt"));
    EXPECT_EQ(g.impresiones[1].subs, (std::array<QString, 3>{}));

    // LQ ignores the caller's selection and prints with the company and station texts.
    g.impresiones.clear();
    Llamada lq;
    lq.tc = QStringLiteral("LQ");
    lq.seleccion = QStringLiteral("{X.Y} = 'ignorada'");
    lq.destino = 0;
    Imprime(lq);
    // The selection is replaced and filters on type OT, although the voucher type passed is LQ.
    EXPECT_EQ(lq.seleccion, QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '000100000007A' AND {V_MV_CPTE.TC} = 'OT'"));
    ASSERT_EQ(g.impresiones.size(), 1u);
    EXPECT_EQ(g.impresiones[0].formulas[0], QStringLiteral("Empresa='TALLERES'"));
    // Only the fixed first 13 characters are compared; the text that follows them is left open.
    EXPECT_EQ(g.impresiones[0].formulas[1]->left(13), QStringLiteral("Direccion = '"));
}

TEST_F(ImprimirComprobanteTest, AccountingVouchersPreviewEachEntry)
{
    // Three rows but two entries: 120 of month 5 has two rows and 7 of month 6 has one. There must
    // be one preview for each entry, not for each row.
    Abre(QStringLiteral(
        "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, PERIODO, Mes_Operativo, [NUMERO ASIENTO], Fecha, Cuenta, [DEBE-HABER], Importe)"
        " VALUES ('RN', '0001', '00000015', 'X', 2021, 5, 120, '2021-05-10 00:00:00', '1.1.1', 'D', 10),"
        " ('RN', '0001', '00000015', 'X', 2021, 5, 120, '2021-05-10 00:00:00', '2.1.1', 'H', 10),"
        " ('RN', '0001', '00000015', 'X', 2021, 6, 7, '2021-05-10 00:00:00', '1.1.1', 'D', 3);"
        "UPDATE TA_CONFIGURACION SET Valor = 'O''Higgins S.A.' WHERE Clave = 'NOMBRE';"));
    auto &g = Grabador::Instala();
    Llamada l;
    l.tc = QStringLiteral("RN");
    l.id = QStringLiteral("000100000015X");
    l.fecha = QStringLiteral("10/05/2021");
    Imprime(l);
    // The call passed false; the dispatcher recognises RN as an accounting type and reports it
    // back.
    EXPECT_TRUE(l.contable);
    ASSERT_EQ(g.impresiones.size(), 2u);
    QStringList selecciones;
    for (const auto &i : g.impresiones) {
        // Collected and searched with contains, so the order in which the entries are previewed is
        // not fixed by the test.
        selecciones << i.seleccion;
        EXPECT_EQ(i.archivo, QStringLiteral("Asientos"));
        // The apostrophe is doubled only in the SQL and reaches the formula single.
        EXPECT_EQ(i.formulas[0], QStringLiteral("EMPRESA = 'O'Higgins S.A.'"));
        EXPECT_EQ(i.formulas[1], QStringLiteral("ENQUEMONEDA = '1'"));
        EXPECT_FALSE(i.formulas[2].has_value());
        EXPECT_EQ(i.destino, BriscaNet2::Reportes().DestinoPantalla());
        EXPECT_EQ(i.subs[0], QString());
    }
    EXPECT_TRUE(selecciones.contains(QStringLiteral(
        "{MV_ASIENTOS.PERIODO} = '2021' AND {MV_ASIENTOS.TC} = 'RN' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
        "{MV_ASIENTOS.NUMERO} = '00000015' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 5 AND "
        "{MV_ASIENTOS.NUMERO ASIENTO} = 120")))
        << selecciones.join('\n').toStdString();
    EXPECT_TRUE(selecciones.contains(QStringLiteral(
        "{MV_ASIENTOS.PERIODO} = '2021' AND {MV_ASIENTOS.TC} = 'RN' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
        "{MV_ASIENTOS.NUMERO} = '00000015' AND {MV_ASIENTOS.LETRA} = 'X' AND {MV_ASIENTOS.MES_OPERATIVO} = 6 AND "
        "{MV_ASIENTOS.NUMERO ASIENTO} = 7")));
    // Sent once for each entry previewed.
    EXPECT_EQ(g.llamadas.count(QStringLiteral("OpcionNumerica -1")), 2);
    // This path closes with 10, and the 30 of ordinary vouchers must not be sent.
    EXPECT_EQ(g.llamadas.last(), QStringLiteral("OpcionNumerica2 10"));
    EXPECT_FALSE(g.llamadas.contains(QStringLiteral("OpcionNumerica2 30")));

    // The cost-centre form with its sub-report; a period 0 selects by voucher only.
    g.impresiones.clear();
    // Called directly, without the dispatcher. The blanks in ' RN ' are trimmed, and the 5 and 120
    // passed here do not reach the selection because the period is 0.
    ImprimeAsiento(QStringLiteral(" RN "), QStringLiteral("0001"), QStringLiteral("00000015"), QStringLiteral("X"),
                   QStringLiteral(" 5"), QStringLiteral(" 120 "), 0, true, false, true);
    ASSERT_EQ(g.impresiones.size(), 1u);
    EXPECT_EQ(g.impresiones[0].archivo, QStringLiteral("AsientoCCosto"));
    EXPECT_EQ(g.impresiones[0].subs[0], QStringLiteral("AsientoSueldosCC"));
    EXPECT_EQ(g.impresiones[0].destino, BriscaNet2::Reportes().DestinoImpresora());
    EXPECT_EQ(g.impresiones[0].seleccion, QStringLiteral("{MV_ASIENTOS.TC} = 'RN' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
                                                         "{MV_ASIENTOS.NUMERO} = '00000015' AND {MV_ASIENTOS.LETRA} = 'X'"));
}

TEST_F(ImprimirComprobanteTest, OrderCopiesForCategoryPrinters)
{
    // ValorAux is split at the bar: item categories before it, the business unit after it. The
    // first row takes the category of TORN-M8X20, so one item; the second matches the order's unit
    // 1, so both items. ZZZZ matches no item and R1 has no bar, so those two printers get nothing.
    Abre(QStringLiteral(
        "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, DestinoDefault)"
        " VALUES ('NP', 'A', NULL, 'Mostrador|LPT1', '2', '0', 'Impresora');"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, UNegocio) VALUES ('NP', '000100000007A', 0, '   1');"
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Secuencia, IdArticulo, Descripcion) VALUES"
        " ('NP', '000100000007A', 0, 1, 'TORN-M8X20', 'TORNILLO'), ('NP', '000100000007A', 0, 2, 'GUANTE-NIT9', 'GUANTE');"
        "INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux) VALUES"
        " ('NPS_IMPRESION_COCINA', 'Cocina|COM1', (SELECT IdRubro FROM V_MA_ARTICULOS WHERE IdArticulo = 'TORN-M8X20') || ',|'),"
        " ('NPS_IMPRESION_UNIDAD', 'Barra|COM2', '|   1'),"
        " ('NPS_IMPRESION_NADA', 'Nadie|COM3', 'ZZZZ|'), ('NPS_IMPRESION_SINBARRA', 'X|Y', 'R1');"));
    Archivo(QStringLiteral("NP-A.rpt"));
    auto &g = Grabador::Instala();
    Llamada l;
    l.tc = QStringLiteral("NP");
    Imprime(l);
    // Each copy: the order, then the kitchen copy (one item) and the unit copy (both items).
    ASSERT_EQ(g.impresiones.size(), 6u);
    for (int c = 0; c < 2; ++c) {
        const QString palabra = c == 0 ? QStringLiteral("ORIGINAL") : QStringLiteral("DUPLICADO");
        // Three prints per copy: the first copy is at 0 to 2 and the second at 3 to 5.
        const auto &orden = g.impresiones[3 * c], &cocina = g.impresiones[3 * c + 1], &barra = g.impresiones[3 * c + 2];
        EXPECT_EQ(orden.impresora, QStringLiteral("Mostrador"));
        // The order itself prints with the selection unchanged; only the category copies narrow
        // it.
        EXPECT_EQ(orden.seleccion, l.seleccion);
        EXPECT_EQ(cocina.impresora, QStringLiteral("Cocina"));
        EXPECT_EQ(cocina.puerto, QStringLiteral("COM1"));
        // The order's selection stays in parentheses and the item conditions are joined to it with
        // and, so the copy can only show fewer lines of the same voucher.
        EXPECT_EQ(cocina.seleccion, QStringLiteral("(") + l.seleccion + QStringLiteral(") and ( {AUX_MV_CPTE.Columna1}='TORN-M8X20' )"));
        EXPECT_EQ(barra.impresora, QStringLiteral("Barra"));
        EXPECT_TRUE(barra.seleccion.contains(QStringLiteral("{AUX_MV_CPTE.Columna1}='TORN-M8X20'  or  {AUX_MV_CPTE.Columna1}='GUANTE-NIT9'")))
            << barra.seleccion.toStdString();
        // The category copies carry the same copy word as the order they follow.
        for (const auto *i : {&orden, &cocina, &barra})
            EXPECT_EQ(Encabezado(*i), QStringLiteral("Encabezado = '%1'").arg(palabra));
    }
}

TEST_F(ImprimirComprobanteTest, LoadWitnessOfAStockVoucherPrintsThroughTheEngine)
{
    // No rows are added: the stock voucher and its lot L2026-12 come from the demo database.
    Abre();
    auto &r = BriscaNet2::Reportes();
    const QString pdf = home() + QStringLiteral("/salida/testigo.pdf");
    r.AsignaPropiedad(QStringLiteral("PrintFileName"), pdf);
    Llamada l;
    l.tc = QStringLiteral("STK5");
    l.tcReporte = QStringLiteral("STK5");
    l.id = QStringLiteral("000100000001X");
    // The selection asks for an AJP voucher while the type passed is STK5, so the rows printed are
    // decided by the caller and not by the type.
    l.seleccion = QStringLiteral("{V_MV_STOCK.TC} = '") + BriscaNet2::Funciones().FormatoSQL(QStringLiteral("AJP"), 4)
                  + QStringLiteral("' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000001X'");
    // Chosen by the caller, so no station setting is needed and the report goes to the PDF named
    // above.
    l.destino = qint16(r.DestinoArchivo());
    Imprime(l);
    // Not a stock type: company header, no tax formulas for the STK5 report.
    EXPECT_TRUE(r.Formulas().join('|').contains(QStringLiteral("NombreEmpresa = 'TALLERES DEL SUR S.A.'")));
    EXPECT_FALSE(r.Formulas().join('|').contains(QStringLiteral("CUIT=")));
    const QString t = Texto(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("AJUSTE POSITIVO DE STOCK")));  // the type's description
    EXPECT_TRUE(t.contains(QStringLiteral("L2026-12")));
    EXPECT_TRUE(t.contains(QStringLiteral("ORIGINAL")));
    EXPECT_TRUE(ops->boxes.empty());

    // A stock type: its own conditions, no sort, the STK5 forms and a single empty formula.
    auto &g = Grabador::Instala();
    // From here the recorder takes the engine's place, so nothing more is printed and the calls
    // are read from g.
    Llamada a;
    a.tc = QStringLiteral("AJP");
    a.id = QStringLiteral("000100000001X");
    a.orden = QStringList{QStringLiteral("+{V_MV_STOCK.ID}")};
    a.adicionales = QStringList{QStringLiteral("Extra = 'x'")};
    Imprime(a);
    // The caller's Extra formula is dropped along with the company ones.
    EXPECT_EQ(g.formulasAsignadas, QStringList{QString()});
    EXPECT_EQ(a.seleccion, QStringLiteral(" {V_MV_STOCK.TC} = 'AJP' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000001X' "));
    // The sort passed in is replaced by a single empty element.
    EXPECT_EQ(a.orden, QStringList{QString()});
    ASSERT_EQ(g.impresiones.size(), 1u);
    // tcReporte was left empty, so the STK5 form follows from the stock type alone; the letter
    // case of the file name is left open.
    EXPECT_TRUE(g.impresiones[0].archivo.endsWith(QStringLiteral("/STK5.rpt"), Qt::CaseInsensitive));
}

} // namespace
