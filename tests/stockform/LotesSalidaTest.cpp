// The lots and serial numbers of an exit line, taken in the real lot dialog
// the way the operator fills it and saved with the voucher: whatever way a
// cell is left, no lot or serial ends with more taken than it held, and
// every balance after the save is its stock less what the line took from it,
// on the line's own lot and serial.
#include "GrabacionFixture.h"

#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "stock/Stock_Colecta.h"
#include "vouchers/ClsCmnCptes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {

const QString P = QString(QChar(0xFF));

void Tecla(QWidget *w, int key, const QString &text)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

void Escribe(QWidget *w, const QString &texto)
{
    for (QChar c : texto)
        Tecla(w, c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_A, QString(c));
}

void Clic(vb::MSFlexGrid *g, int fila, int col)
{
    const QPoint p = g->visualRect(g->model()->index(fila, col)).center();
    const QPoint global = g->viewport()->mapToGlobal(p);
    QMouseEvent baja(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &baja);
    QMouseEvent sube(QEvent::MouseButtonRelease, p, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &sube);
}

enum Como { PorEnter, PorClic, PorAceptar };
struct Paso {
    int fila; // a data row of the dialog, in the stock's order
    const char *valor;
    Como como;
};

class LotesSalidaTest : public GrabacionTest {};

// Articles and their balances in warehouse 1: FILTRO by lot (A 6, B 5),
// MOTOR by serial (S-1, S-2, S-3, one each), BOMBA by lot and serial
// (L1 B-1, L1 B-2, L2 B-3, one each).
const char *Stock = R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('FILTRO', 'FILTRO', 'UN', 1, 0, 1, 0), ('MOTOR', 'MOTOR', 'UN', 1, 1, 0, 0), ('BOMBA', 'BOMBA', 'UN', 1, 1, 1, 0);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD, IdUnidadBase,
                        NroLote, NroSerie, IdPosicion, Anulado) VALUES
    ('AJP', '000100000001X', '   1', 'FILTRO', 'UN', 6, 6, 'UN', 'A', NULL, '', 0),
    ('AJP', '000100000001X', '   1', 'FILTRO', 'UN', 5, 5, 'UN', 'B', NULL, '', 0),
    ('AJP', '000100000001X', '   1', 'MOTOR', 'UN', 1, 1, 'UN', NULL, 'S-1', '', 0),
    ('AJP', '000100000001X', '   1', 'MOTOR', 'UN', 1, 1, 'UN', NULL, 'S-2', '', 0),
    ('AJP', '000100000001X', '   1', 'MOTOR', 'UN', 1, 1, 'UN', NULL, 'S-3', '', 0),
    ('AJP', '000100000001X', '   1', 'BOMBA', 'UN', 1, 1, 'UN', 'L1', 'B-1', '', 0),
    ('AJP', '000100000001X', '   1', 'BOMBA', 'UN', 1, 1, 'UN', 'L1', 'B-2', '', 0),
    ('AJP', '000100000001X', '   1', 'BOMBA', 'UN', 1, 1, 'UN', 'L2', 'B-3', '', 0)
)";

TEST_F(LotesSalidaTest, EveryWayOfLeavingACellLeavesTheBalancesTheVoucherTook)
{
    struct Caso {
        const char *nombre;
        const char *articulo;
        int pedido;
        std::vector<Paso> pasos;
        QStringList rechazos;
        QStringList saldos; // lot|serial|balance of every balance left above 0 by the save
    };
    const QString supera = QStringLiteral("La Cantidad supera a la cantidad disponible en Stock");
    const QString negativa = QStringLiteral("La Cantidad no puede ser Menor a Cero");
    // FILTRO, 7 leave: the proposal takes A's 6 and 1 of B. Serials are
    // named by the operator: the proposal takes none.
    const std::vector<Caso> casos = {
        {"lots as proposed", "FILTRO", 7, {}, {}, {"B|<null>|4"}},
        {"9 on A and -2 on B, each left by a click",
         "FILTRO",
         7,
         {{1, "9", PorClic}, {2, "-2", PorClic}},
         {supera, negativa},
         {"B|<null>|4"}},
        {"9 on A, Aceptar at once, then 6", "FILTRO", 7, {{1, "9", PorAceptar}, {1, "6", PorEnter}}, {supera},
         {"B|<null>|4"}},
        {"2 on A by Enter, 5 on B by a click", "FILTRO", 7, {{1, "2", PorEnter}, {2, "5", PorClic}}, {},
         {"A|<null>|4"}},
        {"5 on B by a click, 2 on A and Aceptar", "FILTRO", 7, {{2, "5", PorClic}, {1, "2", PorAceptar}}, {},
         {"A|<null>|4"}},
        {"3 on a serial holding 1, by Enter, then 1 and 1",
         "MOTOR",
         2,
         {{1, "3", PorEnter}, {1, "1", PorEnter}, {3, "1", PorClic}},
         {supera},
         {"<null>|S-2|1"}},
        {"3 on a serial by a click, -1 by Aceptar, then 1 and 1",
         "MOTOR",
         2,
         {{2, "3", PorClic}, {2, "-1", PorAceptar}, {2, "1", PorEnter}, {3, "1", PorAceptar}},
         {supera, negativa},
         {"<null>|S-1|1"}},
        {"3 on a serial, Aceptar at once, then 1 and 1",
         "MOTOR",
         2,
         {{1, "3", PorAceptar}, {1, "1", PorClic}, {2, "1", PorAceptar}},
         {supera},
         {"<null>|S-3|1"}},
        {"3 on a lot and serial by Enter, then 1 on each lot",
         "BOMBA",
         2,
         {{2, "3", PorEnter}, {2, "1", PorClic}, {3, "1", PorAceptar}},
         {supera},
         {"L1|B-1|1"}},
        {"-1 and 3 on a lot and serial by a click, then both of L1",
         "BOMBA",
         2,
         {{1, "-1", PorClic}, {3, "3", PorClic}, {1, "1", PorEnter}, {2, "1", PorAceptar}},
         {negativa, supera},
         {"L2|B-3|1"}},
    };
    traceability::InstalaDialogosColecta();
    int numero = 2;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MA_ARTICULOS WHERE IdArticulo IN ('FILTRO', 'MOTOR', 'BOMBA')"));
        Ejecuta(QString::fromUtf8(Stock));
        const QString articulo = QString::fromUtf8(c.articulo);
        const bool lote = articulo != L("MOTOR"), serie = articulo != L("FILTRO");
        const QString nro = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
        Linea linea = Art(c.articulo, QByteArray::number(c.pedido).constData());
        linea[21] = serie ? L("-1") : L("0");
        linea[22] = lote ? L("-1") : L("0");
        Comprobante(L("VS"), nro, {linea});
        f->MSFlexGrid2->SetRowCol(1, 8);

        for (int i = 0; i < c.rechazos.size(); ++i)
            ops->answerMsg(ui::vbOK);
        ops->answerModal([&](QDialog *d) {
            auto *w = qobject_cast<FrmCargaLotesySeries *>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            for (const Paso &p : c.pasos) {
                w->MSFlexGrid1->SetRowCol(p.fila, 3);
                Escribe(w->MSFlexGrid1, QString::fromLatin1(p.valor).left(1));
                Escribe(w->TxtEdit, QString::fromLatin1(p.valor).mid(1));
                if (p.como == PorEnter)
                    Tecla(w->TxtEdit, Qt::Key_Return, L("\r"));
                else if (p.como == PorClic)
                    Clic(w->MSFlexGrid1, p.fila == 1 ? 2 : 1, 3);
                else
                    w->CmdAceptar->click();
            }
            if (w->result() != QDialog::Accepted)
                w->CmdAceptar->click();
            return w->result();
        });
        ClsCmnCptes cls;
        double cantidad = c.pedido;
        QString pares, cantidades, deposito = L("1");
        cls.PideSerieLote_Salidas(*f->MSFlexGrid2, articulo, articulo, cantidad, QString(), QString(), pares,
                                  cantidades, lote, serie, false, deposito, true);
        EXPECT_EQ(ops->prompts(), c.rechazos);
        ASSERT_EQ(cantidad, c.pedido) << pares.toStdString() << " " << cantidades.toStdString();
        f->MSFlexGrid2->SetTextMatrix(1, 23, pares);
        f->MSFlexGrid2->SetTextMatrix(1, 24, cantidades);

        f->lEsAlta = true;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        // Each balance against the figure it must show: its stock less what
        // the line took from it, on its own lot and serial, and no other
        // balance (a lot-less one would be the exit posted on no lot; a
        // balance taken to 0 keeps no row).
        EXPECT_EQ(Filas(L("SELECT COALESCE(NroLote, '<null>'), COALESCE(NroSerie, '<null>'), CANTIDAD FROM"
                          " STK_SERIES_Y_LOTES WHERE IdArticulo = '") +
                        articulo + L("' AND CANTIDAD <> 0 ORDER BY NroLote, NroSerie")),
                  c.saldos);
    }
    colecta::setAbreLotesySeries({});
}

} // namespace
