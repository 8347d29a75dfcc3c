/*
 * Types values into the boxes of the voucher window and checks what the field validation does with
 * each: accept, pad, refuse with a message, or load a stored voucher. The first tests take header
 * fields one at a time; the two fixtures further down add stored rows and then validate a letter
 * box, since the letter is what completes a voucher's key. The outcome is read from the window's
 * flags, its boxes and grid, and the message boxes recorded in ops. Where a message is expected
 * its answer is queued beforehand, and EsperaCaja takes the box off the record, so an empty
 * ops->boxes afterwards means nothing else was shown.
 */
#include "ValidaFixture.h"

#include "db/LBM_Common.h"
#include "shell/PictureBox.h"
#include "vb/Win1252.h"

#include <QFile>

namespace {

// The title is compared exactly. Other checks use titles that differ in case or ending, such as
// "Aviso al operador" or "Aviso al Operador!", so those tests pass their own text instead of this
// one.
const QString kAviso = QStringLiteral("Aviso al operador...");

using ValidaCabeceraTest = ValidaTest;

// The rows run in order on one window, so what a row leaves behind is still there for the next,
// and the checks after the loop depend on which rows came last.
TEST_F(ValidaCabeceraTest, HeaderCasesRefuseOrRewriteTheirValue)
{
    // One typed value and its outcome. A refused value stays in the box as typed, while an
    // accepted number may come back padded: "1" becomes "0001" in SUCURSAL and "00000001" in
    // NUMERO.
    struct Caso {
        const char *campo;
        const char *texto;
        const char *mensaje;   // "" = accepted
        const char *queda;     // the box afterwards
    };
    // Row order matters: "ZZ" must be the last motive and "0009" the last IdDeposito, because the
    // description labels are checked after the loop against what those two left.
    const Caso casos[] = {
        {"FECHA", "", "Se debe informar el Campo: FECHA", ""},
        {"IdDeposito", "", "Se debe informar el Campo: IdDeposito", ""},
        {"FECHA", "31/02/2024", "La Fecha Ingresada no es válida!!!", "31/02/2024"},
        {"FECHA", "28/02/2024", "", "28/02/2024"},
        {"SUCURSAL", "1", "", "0001"},
        {"SUCURSAL", "A1", "El campo sucursal debe ser un dato numerico", "A1"},
        {"NUMERO", "1", "", "00000001"},
        {"NUMERO", "1X", "El campo numero debe ser un dato numerico", "1X"},
        {"SUCURSAL_O", "7", "", "0007"},
        {"NUMERO_O", "15", "", "00000015"},
        {"ControladoPor", "", "", ""},
        {"CuentaProveedor", "cualquier cosa", "", "cualquier cosa"},
        {"IdMotivoStock", "", "Debe Informar el Motivo de Stock", ""},
        {"IdMotivoStock", "ZZ", "El motivo de Stock Informado es Inexistente", "ZZ"},
        {"IdDeposito", "0099", "El Deposito Informado es Inexistente", "0099"},
        {"IdDeposito", "0009", "No puede utilizar como Origen de la Transferencia una Empresa Remota!", "0009"},
        // Data fields no header box carries: the cases serve controls of those names.
        {"DepositoDestino", "", "Debe Informar el Deposito de Destino", ""},
        {"CUENTA", "9.9.99", "La Cuenta Informada no Existe!!!", "9.9.99"},
        {"CUENTA", "1.1.01", "", "1.1.01"},
    };
    // The account 1.1.01 has to exist before the last row, which expects it to be accepted; 9.9.99
    // is left out so that it is refused.
    Ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('1.1.01', 'CAJA')"));
    // Stands in for a header box where the window has none. It is declared outside the loop and
    // reused, taking a new data field name each time it is needed.
    QLineEdit suelta;
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " = " + c.texto);
        // An answer is queued just for rows that expect a box, so an accepted row leaves no unused
        // answer for a later one.
        if (*c.mensaje)
            Acepta();
        // Campo gives null for a field with no box in the header, which is the case the loose box
        // covers.
        QLineEdit *caja = f->Campo(QString::fromUtf8(c.campo));
        if (!caja) {
            caja = &suelta;
            vb::SetDataField(caja, QString::fromUtf8(c.campo));
        }
        caja->setText(QString::fromUtf8(c.texto));
        f->CampoValida(caja);
        const QString mensaje = QString::fromUtf8(c.mensaje);
        // The flag must agree with the row in both directions. An accepted date follows a refused
        // one, so a flag left standing from the row before would fail here.
        EXPECT_EQ(f->lHayError, !mensaje.isEmpty());
        if (mensaje.isEmpty()) {
            EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QStringLiteral(" | ")).toStdString();
            ops->clear();
        } else {
            // The box is matched and removed here, so the count of zero that follows proves the
            // refusal showed a single message.
            EsperaCaja(mensaje, kAviso);
            EXPECT_EQ(ops->boxes.size(), 0u);
        }
        EXPECT_EQ(caja->text(), QString::fromUtf8(c.queda));
    }
    // The descriptions follow the codes; an unknown code shows "...".
    EXPECT_EQ(f->lblDescMotivo->text(), "...");
    // The motive is typed in lower case and still finds its description. The warehouse label
    // checked below still shows 0009's description, although that warehouse was refused as an
    // origin.
    ValidaCampo(QStringLiteral("IdMotivoStock"), QStringLiteral("m1"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(f->lblDescMotivo->text(), "ROTURA");
    EXPECT_EQ(f->LblDescDeposito->text(), "DEPOSITO DEL GRUPO");
}

TEST_F(ValidaCabeceraTest, TheDataFieldIsMatchedWithoutRegardToCaseAndImportsShowNothing)
{
    // This box belongs to no window. The validation goes by the data field name it is given, here
    // in lower case where the table above used capitals.
    QLineEdit caja;
    vb::SetDataField(&caja, QStringLiteral("fecha"));
    caja.setText(QStringLiteral("no es fecha"));
    Acepta();
    f->CampoValida(&caja);
    EsperaCaja(QStringLiteral("La Fecha Ingresada no es válida!!!"), kAviso);
    EXPECT_EQ(ops->boxes.size(), 0u);

    // With the import flag on, the empty date is still refused through lHayError, but no box
    // appears. No answer is queued, as none should be asked for.
    f->lImportando = true;
    caja.setText(QString());
    f->CampoValida(&caja);
    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ValidaCabeceraTest, ARunTimeErrorIsShownWithTheRoutineAndTheAnswerDecides)
{
    // A branch that is no number breaks the voucher id of the letter case.
    f->Campo(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("ZZ"));
    // The number itself is sound, so the failure comes from the branch "ZZ" alone when the letter
    // is validated.
    f->Campo(QStringLiteral("NUMERO"))->setText(QStringLiteral("99"));
    // Abort leaves the routine at the failing statement, so the lookup that would set lEsAlta is
    // not reached and the flag stays false.
    ops->answerMsg(ui::vbAbort);
    ValidaCampo(QStringLiteral("LETRA"), QStringLiteral("X"));
    // An assertion that stops the test, because the next lines read boxes[0], which must exist.
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (13)")));
    EXPECT_TRUE(ops->boxes[0].title.contains(QStringLiteral("CAMPO_VALIDA")));
    EXPECT_FALSE(f->lEsAlta);
    // Drops the first box, so that the count of one below refers to the second attempt.
    ops->clear();

    // Ignore goes on with the next statements: the number is looked up.
    ops->answerMsg(ui::vbIgnore);
    ValidaCampo(QStringLiteral("LETRA"), QStringLiteral("X"));
    EXPECT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(f->lEsAlta);
    ops->clear();

    // While importing the error is dropped without a box.
    f->Campo(QStringLiteral("SUCURSAL"))->setText(QStringLiteral("ZZ"));
    // The Ignore step left this flag true. It is put back to false so that the last check shows
    // the import run did not go on to the lookup.
    f->lEsAlta = false;
    f->lImportando = true;
    ValidaCampo(QStringLiteral("LETRA"), QStringLiteral("X"));
    EXPECT_TRUE(ops->boxes.empty());
    EXPECT_FALSE(f->lEsAlta);
}

TEST_F(ValidaCabeceraTest, AChangedWarehouseMovesTheLinesThatHoldAnArticle)
{
    // Rows 1 to 3 are usable. Row 3 gets no article, and its warehouse cell must therefore stay
    // empty when the others move.
    f->MSFlexGrid2->SetRows(4);
    PonCelda(1, 0, QStringLiteral("TORN"));
    PonCelda(1, 6, QStringLiteral("0001"));
    PonCelda(2, 0, QStringLiteral("CAJA"));
    PonCelda(2, 6, QStringLiteral("0001"));
    // The first call sets the warehouse the lines already hold; the second is the real change,
    // which carries both lines from 0001 to 0002.
    ValidaCampo(QStringLiteral("IdDeposito"), QStringLiteral("0001"));
    ValidaCampo(QStringLiteral("IdDeposito"), QStringLiteral("0002"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(Celda(1, 6), "0002");
    EXPECT_EQ(Celda(2, 6), "0002");
    EXPECT_EQ(Celda(3, 6), "");
    EXPECT_EQ(f->DepositoAnterior, "0002");

    // Lines that carry their own warehouse keep it.
    Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIDEDEPOSITOENCPTES', 'SI')"));
    // Going back to 0001 would rewrite the lines if the setting were off; with it on they keep
    // 0002.
    ValidaCampo(QStringLiteral("IdDeposito"), QStringLiteral("0001"));
    EXPECT_EQ(Celda(1, 6), "0002");
}

TEST_F(ValidaCabeceraTest, TransferDestinationMustDifferAndAnotherCompanyMustBeRegistered)
{
    // Both the transfer flag and the type TR are set before any destination is tried; the end of
    // the test shows that without the flag an empty destination passes.
    f->pEsTransferencia = true;
    EligeTipo(QStringLiteral("TR"));
    Acepta();
    ValidaCampo(QStringLiteral("IdDepositoDestino"), QStringLiteral("0001"));
    EsperaCaja(QStringLiteral("El Deposito Destino no puede ser igual al Depósito Origen"), kAviso);
    Acepta();
    ValidaCampo(QStringLiteral("IdDepositoDestino"), QString());
    EsperaCaja(QStringLiteral("Debe Informar el Deposito"), kAviso);

    // This company's warehouse: no remote database.
    f->EmpresaRemota = QStringLiteral("VIEJA");
    // EmpresaRemota was filled with an old name first, so finding it empty proves that a local
    // warehouse clears it rather than leaving it untouched.
    ValidaCampo(QStringLiteral("IdDepositoDestino"), QStringLiteral("0002"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(f->EmpresaRemota, "");
    EXPECT_TRUE(ops->boxes.empty());

    // Another company not in BASES.TXT: a notice while entering...
    const QString aviso = QStringLiteral("NO SE HA PODIDO CONECTAR A LA BASE OTRAEMPRESA");
    Acepta();
    // Warehouse 0009 belongs to another company. While the operator is entering data the failed
    // connection is just reported, and the company name is kept all the same.
    ValidaCampo(QStringLiteral("IdDepositoDestino"), QStringLiteral("0009"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_EQ(f->EmpresaRemota, "OTRAEMPRESA");
    EsperaCaja(aviso, QStringLiteral("Aviso al Operador!"));
    // ...and a refusal while saving.
    f->lGrabando = true;
    Acepta();
    ValidaCampo(QStringLiteral("IdDepositoDestino"), QStringLiteral("0009"));
    EXPECT_TRUE(f->lHayError);
    EsperaCaja(aviso, kAviso);

    // Registered: accepted while saving. A later lookup with the file gone
    // is refused instead of reusing the values of this one.
    const QString bases = LBM_Common::ArchivoBasesDefault();
    {
        // The inner block matters: the file object closes at its end, so the line is on disk
        // before the validation reads it.
        QFile archivo(bases);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write("OTRAEMPRESA,OTRA,sa,x,SERVIDOR2:1433\r\n");
    }
    ValidaCampo(QStringLiteral("IdDepositoDestino"), QStringLiteral("0009"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_TRUE(ops->boxes.empty());
    // The file goes before the repeat, so a pass at that point could come only from remembered
    // values. It also keeps the entry from reaching later tests.
    QFile::remove(bases);
    Acepta();
    ValidaCampo(QStringLiteral("IdDepositoDestino"), QStringLiteral("0009"));
    EXPECT_TRUE(f->lHayError);
    EsperaCaja(aviso, kAviso);

    // Outside transfers the destination is not checked.
    f->pEsTransferencia = false;
    // An empty destination was refused earlier in this test; with the transfer flag off it passes,
    // even though lGrabando is still on.
    ValidaCampo(QStringLiteral("IdDepositoDestino"), QString());
    EXPECT_FALSE(f->lHayError);
}

// Adds stored vouchers in different states and a way to call one up by branch, number and letter,
// for the tests of what the letter box triggers.
class ValidaLetraTest : public ValidaTest {
protected:
    QString DatosDelCaso() const override
    {
        // A key is four digits of branch, eight of number and a letter: 0001, 00000007, X. Number
        // 7 is live, 8 is annulled with two recorded actions, 9 has an empty trip, 10 has trip
        // V-77, 11 comes from an OC and 12 is a PE. The tests name these numbers, so changing a
        // row here changes what they meet.
        return QStringLiteral(
            "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad, Anulado, Tc_Origen, "
            "IdComprobante_Origen, IdViaje) VALUES "
            "('AJP', '000100000007X', 'TORN', 1, 0, NULL, NULL, NULL), "
            "('AJP', '000100000008X', 'TORN', 1, 1, NULL, NULL, NULL), "
            "('TR',  '000100000009X', 'TORN', 1, 0, NULL, NULL, ''), "
            "('TR',  '000100000010X', 'TORN', 1, 0, NULL, NULL, 'V-77'), "
            "('IR',  '000100000011X', 'TORN', 1, 0, 'OC', '000200000003A', NULL), "
            "('PE',  '000100000012X', 'TORN', 1, 0, NULL, NULL, NULL);"
            "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Usuario, PC, SYSTEMUSER, FECHAHORA) VALUES "
            "('AJP', '000100000008X', 'ANA', 'PC1', 'ana', '2024-03-01 10:00:00'), "
            "('AJP', '000100000008X', 'LUIS', 'PC2', 'luis', '2024-03-02 11:30:00');"
            "INSERT INTO SOLICITUDPNL (NroSolicitud, UNegocio) VALUES ('000100000005A', '   1');"
            "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Cantidad, TcOrigen, CpteOrigen) "
            "VALUES ('000100000005A', 1, 'TORN', 2, 'OT', '000300000042B');");
    }
    // Branch and number are set without being validated, and the letter comes last because its
    // check uses all three. "1", "7" and "X" reach the voucher 000100000007X, so the letter check
    // itself must cope with unpadded figures.
    void Numero(const QString &suc, const QString &nro, const QString &letra)
    {
        f->Campo(QStringLiteral("SUCURSAL"))->setText(suc);
        f->Campo(QStringLiteral("NUMERO"))->setText(nro);
        ValidaCampo(QStringLiteral("LETRA"), letra);
    }
};

TEST_F(ValidaLetraTest, ANewNumberStartsAVoucherAndASavedOneIsRefusedWhereModifyingIsNotAllowed)
{
    // No voucher 99 is stored, so this counts as a new one, and the typed 99 gives way to the
    // proposed number 20.
    Numero(QStringLiteral("1"), QStringLiteral("99"), QStringLiteral("X"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_TRUE(f->lEsAlta);
    // A new number gets the type's next number.
    EXPECT_EQ(f->Campo(QStringLiteral("NUMERO"))->text(), "00000020");
    EXPECT_FALSE(f->lEsModificacion);
    EXPECT_TRUE(ops->boxes.empty());

    // Number 7 is stored and live. The same number is tried with modifying forbidden and then
    // allowed, so the flag alone makes the difference.
    f->gPermiteModificar = false;
    Acepta();
    Numero(QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("X"));
    EsperaCaja(
        QStringLiteral("El comprobante ya existe, para modificarlo debe seleccionar la opción Carga y Modificación!"),
        kAviso);

    f->gPermiteModificar = true;
    Numero(QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("X"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_TRUE(f->lEsModificacion);
    EXPECT_FALSE(f->lEsAlta);
    // The saved voucher is on the window, under its own number.
    EXPECT_EQ(Celda(1, 0), "TORN");
    EXPECT_EQ(f->Campo(QStringLiteral("NUMERO"))->text(), "00000007");
}

TEST_F(ValidaLetraTest, AnAnnulledVoucherNamesItsLatestAction)
{
    f->gPermiteModificar = true;
    Acepta();
    // Voucher 8 has an action by ANA on PC1 on 1 March and one by LUIS on PC2 on 2 March; the
    // message must name the later one.
    Numero(QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("X"));
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(
        QStringLiteral("El Comprobante Fue Anulado Previamente en la Terminal PC2 Por el Usuario de RedLUIS (luis) el ")));
    // The stored 2024-03-02 is shown day first. The time after it is not compared.
    EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("02/03/2024")));
    // Both flags are set: the voucher was recognised as an existing one and then refused for being
    // annulled.
    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(f->lEsModificacion);
}

TEST_F(ValidaLetraTest, TransfersWithTripsOrABookThatKeepsItsNumbersAreRefused)
{
    f->gPermiteModificar = true;
    EligeTipo(QStringLiteral("TR"));
    Acepta();
    // Number 10 is refused through its own IdViaje, V-77.
    Numero(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("X"));
    EsperaCaja(QStringLiteral("El comprobante ingresado tiene viajes asociados.\r\nPara comprobar esto tiene que ir a "
                              "la opción del sistema: \r\nLogistica -> Transferencias Entre Depósitos por OC"),
               kAviso);

    // Number 9 has an empty IdViaje, so the refusal that follows comes from this VJ row: a second
    // way for a transfer to count as having trips.
    Ejecuta(QStringLiteral("INSERT INTO mv_aplicacion (tc, IDCOMPROBANTE, TCO_ORIGEN) VALUES "
                           "('TR', '000100000009X', 'VJ')"));
    Acepta();
    Numero(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("X"));
    EXPECT_TRUE(f->lHayError);
    EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("El comprobante ingresado tiene viajes asociados.")));
    // These boxes were read in place and not taken off by EsperaCaja, so they have to be cleared
    // by hand before the next case.
    ops->clear();

    // With the trip link gone, the next refusal can be due only to the numbering setting of the
    // type.
    Ejecuta(QStringLiteral("DELETE FROM mv_aplicacion"));
    // The type's book decides, through the number proposal.
    Ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET ModificaNumeracion = 0 WHERE CODIGO = 'TR'"));
    Acepta();
    Numero(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("X"));
    EsperaCaja(QStringLiteral("El comprobante ya existe, para modificarlo debe habilitar la opcion Modifica Numeración, "
                              "desde Tabla de comprobantes!"),
               kAviso);
    EXPECT_TRUE(f->lHayError);

    Ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET ModificaNumeracion = 1 WHERE CODIGO = 'TR'"));
    // The same voucher 9 now loads, which also shows that an empty IdViaje is not taken for a
    // trip.
    Numero(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("X"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ValidaLetraTest, RequestsReturnsAndAppliedReceptions)
{
    f->gPermiteModificar = true;
    // A request number typed in the window takes the request's origin.
    EligeTipo(QStringLiteral("SPNL"));
    // Request 000100000005A has the origin key 000300000042B, which must come out in the boxes as
    // 0003, 00000042 and B, with OT as its type.
    Numero(QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("A"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_TRUE(f->lModoSolicitud);
    EXPECT_EQ(f->Campo(QStringLiteral("TC_Origen"))->text(), "OT");
    EXPECT_EQ(f->Campo(QStringLiteral("SUCURSAL_O"))->text(), "0003");
    EXPECT_EQ(f->Campo(QStringLiteral("NUMERO_O"))->text(), "00000042");
    EXPECT_EQ(f->Campo(QStringLiteral("LETRA_O"))->text(), "B");
    EXPECT_TRUE(f->lEsAlta);
    Acepta();
    // There is no request 6, so the lookup must end in a message.
    Numero(QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("A"));
    EsperaCaja(QStringLiteral("No existe el numero de solicitud buscado!"), kAviso);

    // A return looks up the consumption part of that number.
    EligeTipo(QStringLiteral("DVPE"));
    Acepta();
    // The type is DVPE, but the number is looked for among the PE vouchers: 13 does not exist
    // there and 12 does.
    Numero(QStringLiteral("1"), QStringLiteral("13"), QStringLiteral("X"));
    EsperaCaja(QStringLiteral("El Parte de Egreso Informado no Existe!"), kAviso);
    Numero(QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("X"));
    EXPECT_FALSE(f->lHayError);
    EXPECT_TRUE(f->lEsModificacion);

    // A reception already applied: answered No, refused without the question.
    EligeTipo(QStringLiteral("IR"));
    // Two answers are queued in the order the boxes come: No to the question about annulling, then
    // the acknowledgement of the refusal.
    ops->answerMsg(ui::vbNo);
    Acepta();
    Numero(QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("X"));
    ASSERT_EQ(ops->boxes.size(), 2u);
    const QString aplicado = QStringLiteral("El Informe de Recepcion esta aplicado al comprobante:\r\nOC "
                                            "000200000003A\r\nNo puede modificar este IR.");
    EXPECT_EQ(ops->boxes[0].prompt, aplicado + QStringLiteral("\r\nDesea Anularlo?"));
    EXPECT_EQ(ops->boxes[0].style, ui::vbYesNo | ui::vbExclamation);
    // The second box repeats the first text without its closing question.
    EXPECT_EQ(ops->boxes[1].prompt, aplicado);
    EXPECT_TRUE(f->lHayError);
}

TEST_F(ValidaLetraTest, AVoucherMadeByAnInterfaceLoadsButCannotBeSaved)
{
    // An origin type of "i" marks the voucher as made by an interface. The update has to come
    // before the voucher is called up.
    Ejecuta(QStringLiteral("UPDATE V_MV_STOCK SET Tc_Origen = 'i' WHERE IdComprobante = '000100000007X'"));
    f->gPermiteModificar = true;
    // Save is enabled first, so finding it disabled at the end proves that loading this voucher
    // turned it off.
    f->Toolvex1->SetHabilitado(Toolvex::PropGrabar, true);
    Acepta();
    Numero(QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("X"));
    EsperaCaja(QStringLiteral("Este comprobante fue generado por una Interface\r\nImposible Modificar"),
               QStringLiteral("Aviso al Usuario"));
    // No error is raised: the voucher may be looked at, and just the save button is withheld.
    EXPECT_FALSE(f->lHayError);
    EXPECT_FALSE(f->Toolvex1->Habilitado(Toolvex::PropGrabar));
}

// Stores one origin voucher, OT 000100000004A, so that any other type or number tried by these
// tests is either not permitted or not found.
class ValidaOrigenTest : public ValidaTest {
protected:
    QString DatosDelCaso() const override
    {
        return QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', '000100000004A');");
    }
    // Cuts a key at positions 4 and 12: 000100000004A gives 0001, 00000004 and A. An empty key
    // gives three empty boxes, which is how the case with no origin is entered.
    void Origen(const QString &tc, const QString &id)
    {
        f->Campo(QStringLiteral("TC_Origen"))->setText(tc);
        f->Campo(QStringLiteral("SUCURSAL_O"))->setText(id.left(4));
        f->Campo(QStringLiteral("NUMERO_O"))->setText(id.mid(4, 8));
        ValidaCampo(QStringLiteral("LETRA_O"), id.mid(12));
    }
};

TEST_F(ValidaOrigenTest, TheOriginCheckReportsButTheLetterPasses)
{
    struct Caso {
        const char *tipo, *id, *mensaje;
    };
    // Number 4 exists as OT, number 5 does not. IR is refused as a type before existence matters,
    // RM is a permitted type with no such voucher, and no origin at all is accepted.
    const Caso casos[] = {
        {"OT", "000100000004A", ""},
        {"OT", "000100000005A", "Comprobante origen inexistente"},
        {"IR", "000100000004A", "Comprobante origen no valido! solo esta permitido RM, OP y OT"},
        {"RM", "000100000004A", "Comprobante origen inexistente"},
        {"", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        if (*c.mensaje)
            Acepta();
        Origen(QString::fromLatin1(c.tipo), QString::fromLatin1(c.id));
        // The flag stays false even in the rows that show a message: the letter box reports a bad
        // origin without holding the operator there.
        EXPECT_FALSE(f->lHayError);
        if (*c.mensaje)
            EsperaCaja(QString::fromLatin1(c.mensaje), QStringLiteral("Aviso al operador"));
        else
            EXPECT_TRUE(ops->boxes.empty());
    }
    // The save's own check answers False for an unacceptable origin, and
    // quotes in the boxes reach no statement unquoted.
    f->Campo(QStringLiteral("TC_Origen"))->setText(QStringLiteral("OT"));
    // Joined into a statement as it stands, this letter would close the quote and make the
    // condition true, so a row would be found. The answer False shows it was compared as plain
    // text.
    f->Campo(QStringLiteral("LETRA_O"))->setText(QStringLiteral("' OR '1'='1"));
    // Starts as true, so the False expected below has to be written by ValidaOrigen.
    bool respuesta = true;
    Acepta();
    f->ValidaOrigen(respuesta);
    EXPECT_FALSE(respuesta);
    EsperaCaja(QStringLiteral("Comprobante origen inexistente"), QStringLiteral("Aviso al operador"));
    EXPECT_EQ(f->TcOrigenSolicitud, "OT");
}

TEST_F(ValidaOrigenTest, AReceptionAsksTheCentralServerForAMissingDeliveryNoteOnce)
{
    // No central server is configured here: one attempt, then the refusal.
    EligeTipo(QStringLiteral("IR"));
    Acepta();
    // An IR whose origin is a delivery note (RM) that is not stored locally is the combination
    // that leads to the central server.
    Origen(QStringLiteral("RM"), QStringLiteral("000100000004A"));
    EsperaCaja(QStringLiteral("Comprobante origen inexistente"), QStringLiteral("Aviso al operador"));
    EXPECT_EQ(f->LblMensaje->text(), "...");
    // The origin key is put together again from its three boxes and kept, even though no such
    // voucher was found.
    EXPECT_EQ(f->CpteOrigenSolicitud, "000100000004A");
}

TEST_F(ValidaOrigenTest, AScannedOriginKeyIsSplitIntoTheNumberBoxes)
{
    // The split key goes on to the origin loader, which finds no such delivery note.
    ops->answerMsg(ui::vbOK);
    // The scanned key has 15 characters: 0001, 00001234, A, and then the type RM, which replaces
    // the whole key in the box.
    ValidaCampo(QStringLiteral("TC_Origen"), QStringLiteral("000100001234ARM"));
    EXPECT_EQ(ops->prompts(), QStringList({"Comprobante origen inexistente"}));
    EXPECT_EQ(f->Campo(QStringLiteral("SUCURSAL_O"))->text(), "0001");
    EXPECT_EQ(f->Campo(QStringLiteral("NUMERO_O"))->text(), "00001234");
    EXPECT_EQ(f->Campo(QStringLiteral("LETRA_O"))->text(), "A");
    EXPECT_EQ(f->Campo(QStringLiteral("TC_Origen"))->text(), "RM");

    // The branch box is emptied so that a split would show. A plain type such as OT must leave it
    // empty and raise no error.
    f->Campo(QStringLiteral("SUCURSAL_O"))->clear();
    ValidaCampo(QStringLiteral("TC_Origen"), QStringLiteral("OT"));
    EXPECT_EQ(f->Campo(QStringLiteral("SUCURSAL_O"))->text(), "");
    EXPECT_FALSE(f->lHayError);
}

} // namespace
