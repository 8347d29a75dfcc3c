/*
 * Drives the voucher lookup window against seeded database rows, from loading to the values handed
 * back. Abre sets the type and filter as a caller would and runs Form_Load; the tests then read
 * ListView1, select or tick rows, accept, and check NroComprobante, IdComplemento or Proveedor. A
 * mode such as RM/PENDIENTES shapes only the first load, and a later search runs the plain type.
 * Message boxes are collected in ops, where answers are queued before the action that needs them.
 * List rows and columns count from 1, while the string lists built by the helpers count from 0.
 */
#include "QueriesDb.h"

#include "queries/Consultas_Ventanas.h"
#include "queries/FrmConsComprobantes.h"
#include "vouchers/ClsCmnCptes.h"

#include "vb/VbControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

class FrmConsComprobantesTest : public QueriesDbTest {
protected:
    // The tests count these rows, so adding one can break several of them. Each table holds
    // deliberate contrasts: one RM note is finalized, one NP has no preparation date, one purchase
    // order has a guarantee and a reception pointing back to it, note 3R has two stock lines while
    // 4R is already reviewed, and one entry's account is no supplier.
    QString Datos() const override
    {
        return QStringLiteral(
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, Nombre, FECHA, Importe, ANULADA, APROBADO, "
            "FINALIZADA, COMENTARIOS, OBSERVACIONES, FechaHora_Grabacion, FechaPreparacion) VALUES "
            "('RM', '000100000001R', 0, '1', 'Perez', '2026-03-02', 10, 0, 0, 0, NULL, 'Entregar tarde', NULL, NULL),"
            "('RM', '000100000002R', 0, '2', 'Gomez', '2026-03-03', 20, 0, 1, 1, NULL, NULL, '2026-03-03 10:11:12', NULL),"
            "('FC', '000100000005A', 1, '1', 'Perez', '2026-03-04', 30, 0, 0, 0, '', 'Urgente', NULL, NULL),"
            "('NP', '000100000007X', 0, '1', 'Perez', '2026-03-05', 40, 0, 0, 0, NULL, NULL, NULL, '2026-03-05'),"
            "('NP', '000100000008X', 0, '2', 'Gomez', '2026-03-06', 50, 0, 0, 0, NULL, NULL, NULL, NULL);"
            "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, APROBADO, FINALIZADO, ANULADA, Importe, "
            "comentarios, Garantia) VALUES "
            "('OC', '000100000011X', 'P1', 'Acme', '2026-02-01', 1, 0, 0, 100, 'uno', 0),"
            "('OC', '000100000012X', 'P2', 'Bolt', '2026-02-02', 1, 0, 0, 200, 'dos', 1),"
            "('OC', '000100000013X', 'P1', 'Acme', '2026-02-03', 1, 0, 0, 300, 'tres', 0),"
            "('OC', '000100000014X', 'P3', 'Cors', '2026-02-04', 1, 0, 0, 400, 'cuatro', 0);"
            "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Tc_Origen, IdComprobante_Origen) "
            "VALUES ('IR', '000100000077X', 0, 1, 'OC', '000100000012X');"
            "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, CuentaProveedor, IdViaje, Revisado) "
            "VALUES ('RM', '000100000003R', 2, 1, '2026-03-09', 'P9', 'TTE', 0), "
            "('RM', '000100000003R', 2, 2, '2026-03-09', 'P9', 'TTE', 0), "
            "('RM', '000100000004R', 0, 1, '2026-03-09', 'P9', 'TTE', 1);"
            "INSERT INTO mv_aplicacion (tc, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES "
            "('FC', '000100000005A', 'RM', '000100000003R'), ('FC', '000100000005A', 'RM', '000100000004R');"
            "INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL) VALUES ('P1', 'Acme SRL');"
            "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, Secuencia, Cuenta, Detalle, Importe, Fecha) VALUES "
            "('NCPE', '0001', '00000020', 'A', 1, 'P1', 'Bonificacion', 15, '2026-04-01'),"
            "('NCPE', '0001', '00000020', 'A', 2, '4.1.1', 'Contrapartida', 15, '2026-04-01'),"
            "('NCPE', '0001', '00000021', 'A', 1, '9.9', 'Sin proveedor', 7, '2026-04-02');");
    }
    // Type and filter must be set before Form_Load, which runs the first query with them. The
    // window is loaded without being shown, and the caller owns it.
    std::unique_ptr<FrmConsComprobantes> Abre(const QString &tc, const QString &filtro = QString())
    {
        auto f = std::make_unique<FrmConsComprobantes>();
        f->TC = tc;
        f->Filtro = filtro;
        f->Form_Load();
        return f;
    }
    // The first cell is the item's own text and the rest are subitems, so celdas leaves the first
    // one out: 5 gives six strings.
    static QStringList Fila(const vb::ListItem *item, int celdas)
    {
        QStringList r{item->Text()};
        for (int i = 1; i <= celdas; ++i)
            r << item->SubItems(i);
        return r;
    }
    // Columns count from 1 but the returned list from 0, so at(5) is the sixth heading.
    static QStringList Encabezados(const vb::ListView *l)
    {
        QStringList r;
        for (int i = 1; i <= l->ColumnCount(); ++i)
            r << l->Column(i)->Text();
        return r;
    }
};

TEST_F(FrmConsComprobantesTest, IconsByTagFallBackToGeneric)
{
    // The tag is trimmed and matched without regard to case.
    EXPECT_EQ(FrmConsComprobantes::ObtieneIndiceImagen(" oc "), 10);
    EXPECT_EQ(FrmConsComprobantes::ObtieneIndiceImagen("Anulado"), 2);
    EXPECT_EQ(FrmConsComprobantes::ObtieneIndiceImagen("RM"), 8);
    // SCOT has no icon of its own and gets 8, the same index as RM.
    EXPECT_EQ(FrmConsComprobantes::ObtieneIndiceImagen("SCOT"), 8);
}

TEST_F(FrmConsComprobantesTest, PendingDeliveryNotesShowReferenceAndDateForms)
{
    auto f = Abre(QStringLiteral("RM/PENDIENTES"));
    // Loading has already cut the mode from the type, which is why the search further down is no
    // longer limited to pending notes.
    EXPECT_EQ(f->TC, "RM");
    EXPECT_EQ(Encabezados(f->ListView1), QStringList({"FECHA", "COMPROBANTE", "ID", "NOMBRE", "Referencia", "IMPORTE"}));
    ASSERT_EQ(f->ListView1->Count(), 1);  // the finalized one is not pending
    const vb::ListItem *rm = f->ListView1->Item(1);
    // The pending statement brings no observations: an empty reference.
    EXPECT_EQ(Fila(rm, 5), QStringList({"02/03/26", "000100000001R", "", "Perez", "", "10"}));
    EXPECT_EQ(FrmConsComprobantes::IndiceImagen(rm), FrmConsComprobantes::ObtieneIndiceImagen("Generico"));

    // A second search runs the plain type: the finalized note with its time too.
    f->CmdBuscar->click();
    ASSERT_EQ(f->ListView1->Count(), 2);
    // Numbers run in descending order, so 2R comes before 1R.
    const vb::ListItem *grabada = f->ListView1->Item(1);
    // This row has a recording time, and that is shown in full instead of the short date.
    EXPECT_EQ(grabada->Text(), "03/03/2026 10:11:12");
    // The row is both approved and finalized, and the approved icon is the one expected.
    EXPECT_EQ(FrmConsComprobantes::IndiceImagen(grabada), FrmConsComprobantes::ObtieneIndiceImagen("Aprobado"));
    const vb::ListItem *conObs = f->ListView1->Item(2);
    EXPECT_EQ(conObs->SubItems(4), "Entregar tarde");  // observations when there are no comments, plainly
    EXPECT_FALSE(conObs->font(4).bold());
}

TEST_F(FrmConsComprobantesTest, InvoiceReferenceIsBoldOrangeAndAcceptReturnsNumberAndComplement)
{
    auto f = Abre(QStringLiteral("FC/ANTICIPOS"));
    ASSERT_EQ(f->ListView1->Count(), 1);
    vb::ListItem *fc = f->ListView1->Item(1);
    // The seeded comment is an empty string, not NULL, and the observations still take its place.
    EXPECT_EQ(fc->SubItems(4), "Urgente");
    EXPECT_TRUE(fc->font(4).bold());
    EXPECT_EQ(fc->foreground(4).color(), QColor(255, 128, 0));
    // Accepting reads the selected row, so the selection has to be made first.
    f->ListView1->SetSelectedItem(fc);
    f->CmdAceptar_Click();
    EXPECT_EQ(f->NroComprobante, "000100000005A");
    EXPECT_EQ(f->IdComplemento, "1");
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

// Once registered, the voucher class's lookup opens this window with its
// type and filter and hands back what the operator chose.
TEST_F(FrmConsComprobantesTest, RegisteredWindowAnswersTheVoucherClassLookup)
{
    // Installs the window that ConsultaComprobante opens; the registration is shared by the whole
    // class, so the test empties it again after the call.
    queries::RegistraVentanasConsulta();
    QString tipo, filtro;
    // Stands in for the operator and must be queued before the lookup starts. It loads the window,
    // picks the first row and accepts. It captures the local strings by reference, so what it sees
    // can be checked after the call.
    ops->answerModal([&](QDialog *d) {
        auto *f = dynamic_cast<FrmConsComprobantes *>(d);
        EXPECT_NE(f, nullptr);
        if (!f)
            return int(QDialog::Rejected);
        f->Form_Load();
        // Read after loading, so the type is already "FC" although the caller passed
        // "FC/ANTICIPOS".
        tipo = f->TC;
        filtro = f->Filtro;
        EXPECT_EQ(f->ListView1->Count(), 1);
        // A failed EXPECT does not stop the lambda, and ASSERT cannot be used in one that returns
        // a value, so an empty list needs this guard.
        if (f->ListView1->Count() > 0)
            f->ListView1->SetSelectedItem(f->ListView1->Item(1));
        f->CmdAceptar_Click();
        return f->result();
    });
    ClsCmnCptes cls;
    QString respuesta, complemento, proveedor;
    // The chosen number, complement and supplier come back through the reference arguments.
    cls.ConsultaComprobante(QStringLiteral("FC/ANTICIPOS"), respuesta, QStringLiteral("ANULADA = 0"), complemento,
                            proveedor);
    ClsCmnCptes::setFrmConsComprobantes({});
    EXPECT_EQ(tipo, "FC");
    EXPECT_EQ(filtro, "ANULADA = 0");
    EXPECT_EQ(respuesta, "000100000005A");
    EXPECT_EQ(complemento, "1");
}

TEST_F(FrmConsComprobantesTest, PendingOrdersListOnlyPreparedOnes)
{
    auto f = Abre(QStringLiteral("NP/PENDIENTES"));
    // Only 7X has a preparation date; 8X has none and stays out.
    ASSERT_EQ(f->ListView1->Count(), 1);
    EXPECT_EQ(f->ListView1->Item(1)->SubItems(1), "000100000007X");
    // The seeded row has APROBADO 0, so the approved icon here does not come from that column.
    EXPECT_EQ(FrmConsComprobantes::IndiceImagen(f->ListView1->Item(1)), FrmConsComprobantes::ObtieneIndiceImagen("Aprobado"));
}

TEST_F(FrmConsComprobantesTest, PurchaseOrdersTickedRowsComeBackAsAList)
{
    auto f = Abre(QStringLiteral("oc"));
    ASSERT_TRUE(f->ListView1->Checkboxes());
    ASSERT_EQ(f->ListView1->Count(), 4);
    EXPECT_EQ(Encabezados(f->ListView1).at(5), "Inf. Recepción");
    const vb::ListItem *garantia = f->ListView1->Item(3);  // newest first
    // The second cell joins account and name. The last one is the IR reception whose stock line
    // names this order as its origin.
    EXPECT_EQ(Fila(garantia, 5), QStringList({"02/02/26", "P2 Bolt", "000100000012X", "200", "dos", "000100000077X"}));
    // Garantia is 1 only on this order, which gives it the guarantee icon.
    EXPECT_EQ(FrmConsComprobantes::IndiceImagen(garantia), FrmConsComprobantes::ObtieneIndiceImagen("OCG"));

    f->ListView1->SetSelectedItem(f->ListView1->Item(1));
    f->CmdAceptar_Click();
    EXPECT_EQ(f->NroComprobante, "000100000014X");  // nothing ticked: the selected row
    // The purchase order query brings no complement column, and "0" is returned.
    EXPECT_EQ(f->IdComplemento, "0");

    // Ticks win over the selection: row 1 is still selected, yet only rows 2 and 4 come back,
    // joined by a comma in list order.
    f->ListView1->Item(2)->SetChecked(true);
    f->ListView1->Item(4)->SetChecked(true);
    f->CmdAceptar_Click();
    EXPECT_EQ(f->NroComprobante, "000100000013X,000100000011X");
}

TEST_F(FrmConsComprobantesTest, EmptyListAcceptsNothingAndHeaderClicksFlipTheOrder)
{
    auto vacia = Abre(QStringLiteral("SCOT"));
    EXPECT_EQ(vacia->ListView1->Count(), 0);
    // A leftover value shows that accepting an empty list clears the number instead of leaving the
    // old one, and does so without a message.
    vacia->NroComprobante = QStringLiteral("x");
    vacia->CmdAceptar_Click();
    EXPECT_EQ(vacia->NroComprobante, "");
    EXPECT_TRUE(ops->boxes.empty());

    auto f = Abre(QStringLiteral("OC"));
    // Subitem 3 is the amount, the fourth column as ListView1_ColumnClick counts them.
    auto primera = [&] { return f->ListView1->Item(1)->SubItems(3); };
    f->ListView1_ColumnClick(4);
    const QString a = primera();
    f->ListView1_ColumnClick(4);
    const QString b = primera();
    // Sorted as text on the amount: the two opposite orders.
    EXPECT_TRUE((a == "100" && b == "400") || (a == "400" && b == "100")) << a.toStdString() << b.toStdString();
    // Another column continues from the last direction.
    const int orden = f->ListView1->SortOrder();
    f->ListView1_ColumnClick(2);
    EXPECT_NE(f->ListView1->SortOrder(), orden);
    // The sort key counts from 0, so clicking column 2 gives key 1.
    EXPECT_EQ(f->ListView1->SortKey(), 1);
}

TEST_F(FrmConsComprobantesTest, TransportTripNotesThenThePlainTypeAfterASearch)
{
    auto f = Abre(QStringLiteral("RM/TRANSPORTE"));
    EXPECT_EQ(Encabezados(f->ListView1), QStringList({"ID", "COMPROBANTE", "COMPLEMENTO", "FECHA", "CUENTA"}));
    ASSERT_EQ(f->ListView1->Count(), 1);  // one row per note; the reviewed one is left out
    vb::ListItem *nota = f->ListView1->Item(1);
    // Both stock lines of 3R collapse into this one row, with complement 2 and an empty ID.
    EXPECT_EQ(Fila(nota, 4), QStringList({"", "000100000003R", "2", "09/03/26", "P9"}));
    // Trip notes carry no icon.
    EXPECT_EQ(FrmConsComprobantes::IndiceImagen(nota), 0);
    f->ListView1->SetSelectedItem(nota);
    f->CmdAceptar_Click();
    EXPECT_EQ(f->NroComprobante, "000100000003R");
    EXPECT_EQ(f->IdComplemento, "2");

    // The search does not keep the transport mode, so the columns are rebuilt for plain RM and the
    // statement reads V_MV_CPTE.
    f->CmdBuscar->click();
    EXPECT_EQ(Encabezados(f->ListView1).at(0), "FECHA");
    EXPECT_TRUE(f->UltimaSentencia().startsWith("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0"));
}

TEST_F(FrmConsComprobantesTest, SupplierEntriesShowTheSupplierAndReturnTheAccount)
{
    auto f = Abre(QStringLiteral("NCPE"));
    ASSERT_EQ(f->ListView1->Count(), 2);  // first line of each entry
    // The number is branch, number and letter run together: 0001, 00000020 and A. The name comes
    // from the supplier whose code equals the entry's account.
    EXPECT_EQ(Fila(f->ListView1->Item(1), 5),
              QStringList({"01/04/26", "000100000020A", "P1", "Acme SRL", "Bonificacion", "15"}));
    EXPECT_EQ(f->ListView1->Item(2)->SubItems(3), "");  // an account that is no supplier
    f->ListView1->SetSelectedItem(f->ListView1->Item(1));
    f->CmdAceptar_Click();
    EXPECT_EQ(f->NroComprobante, "000100000020A");
    // For these entries the account goes back as the supplier, next to the number.
    EXPECT_EQ(f->Proveedor, "P1");
}

TEST_F(FrmConsComprobantesTest, SearchBoxesSelectTheirTextAndEnterMovesOn)
{
    auto f = Abre(QStringLiteral("RM"));
    // Keyboard focus needs a visible, active window, so this test shows the form.
    f->show();
    f->activateWindow();
    f->TxtNombre->setFocus();
    // Lets the pending focus events arrive before the selection is read.
    QApplication::processEvents();
    EXPECT_EQ(f->TxtNombre->selectedText(), "Buscar por nombre...");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the same event on the stack can
    // serve both boxes.
    QApplication::sendEvent(f->TxtNombre, &enter);
    QApplication::processEvents();
    EXPECT_TRUE(f->TxtNumero->hasFocus());
    QApplication::sendEvent(f->TxtNumero, &enter);
    QApplication::processEvents();
    EXPECT_TRUE(f->CmdBuscar->hasFocus());
    // The typed case is kept in the condition, so finding Gomez relies on the database comparing
    // text without regard to case.
    f->TxtNombre->setText(QStringLiteral("gom"));
    f->CmdBuscar->click();
    ASSERT_EQ(f->ListView1->Count(), 1);
    EXPECT_EQ(f->ListView1->Item(1)->SubItems(3), "Gomez");
    f->hide();
}

TEST_F(FrmConsComprobantesTest, EveryTypeAndModeRunsOnTheDatabase)
{
    // With the validity at 30, the pending quotation statement runs with its date condition too.
    Configura(QStringLiteral("FacturaNPPreparadas"), QStringLiteral("SI"));
    Configura(QStringLiteral("VigenciaPresupuestos"), QStringLiteral("30"));
    const char *tipos[] = {"RM/PENDIENTES", "NP/PENDIENTES", "OT/PENDIENTES", "RM/PENDIENTES_COMPRAS", "PR/PENDIENTES",
                           "FC/ANTICIPOS", "RM/TRANSPORTE", "FP/PENDIENTES", "T3", "NCPE", "FCC", "OT", "OC",
                           "NP", "RM", "SCOT"};
    // Sixteen types, each with and without a filter, make 32 loads. The check is that the database
    // accepts each statement, not which rows it returns.
    for (const char *tc : tipos) {
        // Transport reads stock rows, whose account column has its own name.
        const QString condicion = QString::fromLatin1(tc) == "RM/TRANSPORTE"
                                      ? QStringLiteral("where dbo.V_MV_Stock.CUENTAPROVEEDOR = '1'")
                                      : QStringLiteral("CUENTA = '1'");
        for (const QString &filtro : {QString(), condicion}) {
            auto f = Abre(QString::fromLatin1(tc), filtro);
            EXPECT_TRUE(ops->boxes.empty()) << tc << " " << filtro.toStdString() << " "
                                            << (ops->boxes.empty() ? "" : ops->boxes[0].prompt.toStdString());
            // Clears the recorded boxes so that one failing type is not blamed on the next.
            ops->clear();
        }
    }
}

TEST_F(FrmConsComprobantesTest, ARejectedFilterIsReportedAndLeavesTheListEmpty)
{
    // One answer for each of the two boxes expected below. Both appear during loading, so they
    // must be queued before Abre.
    ops->answerMsg(ui::vbAbort);
    ops->answerMsg(ui::vbAbort);
    auto f = Abre(QStringLiteral("SCOT"), QStringLiteral("NOCOLUMN = 1"));
    EXPECT_EQ(f->ListView1->Count(), 0);
    // The database object reports the statement; reading the unopened result
    // is then reported under the filling's name.
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_TRUE(ops->boxes[0].prompt.contains("NOCOLUMN"));
    EXPECT_TRUE(ops->boxes[1].title.contains("ConsultarCptes"));
}

} // namespace
