// The lots of an exit line, taken in the real lot dialog the way the
// operator fills it and saved with the voucher: whatever way a cell is left,
// no lot ends with more taken than it held, and every lot's balance after
// the save is its stock less what the line took from it.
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
    int fila; // 1 lot A (stock 6), 2 lot B (stock 5)
    const char *valor;
    Como como;
};

class LotesSalidaTest : public GrabacionTest {};

TEST_F(LotesSalidaTest, EveryWayOfLeavingACellLeavesTheLotBalancesTheVoucherTook)
{
    struct Caso {
        const char *nombre;
        std::vector<Paso> pasos;
        QStringList rechazos;
        int tomadoA, tomadoB;
    };
    const QString supera = QStringLiteral("La Cantidad supera a la cantidad disponible en Stock");
    const QString negativa = QStringLiteral("La Cantidad no puede ser Menor a Cero");
    // 7 leave: the proposal takes A's 6 and 1 of B.
    const std::vector<Caso> casos = {
        {"as proposed", {}, {}, 6, 1},
        {"9 on A and -2 on B, each left by a click", {{1, "9", PorClic}, {2, "-2", PorClic}}, {supera, negativa}, 6,
         1},
        {"9 on A, Aceptar at once, then 6", {{1, "9", PorAceptar}, {1, "6", PorEnter}}, {supera}, 6, 1},
        {"2 on A by Enter, 5 on B by a click", {{1, "2", PorEnter}, {2, "5", PorClic}}, {}, 2, 5},
        {"5 on B by a click, 2 on A and Aceptar", {{2, "5", PorClic}, {1, "2", PorAceptar}}, {}, 2, 5},
    };
    traceability::InstalaDialogosColecta();
    int numero = 2;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MA_ARTICULOS WHERE IdArticulo = 'FILTRO'"));
        Ejecuta(L("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle)"
                  " VALUES ('FILTRO', 'FILTRO', 'UN', 1, 0, 1, 0)"));
        Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, CantidadUD,"
                  " IdUnidadBase, NroLote, NroSerie, IdPosicion, Anulado) VALUES"
                  " ('AJP', '000100000001X', '   1', 'FILTRO', 'UN', 6, 6, 'UN', 'A', NULL, '', 0),"
                  " ('AJP', '000100000001X', '   1', 'FILTRO', 'UN', 5, 5, 'UN', 'B', NULL, '', 0)"));
        const QString nro = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
        Linea linea = Art("FILTRO", "7");
        linea[22] = L("-1");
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
                    Clic(w->MSFlexGrid1, 3, 3);
                else
                    w->CmdAceptar->click();
            }
            if (w->result() != QDialog::Accepted)
                w->CmdAceptar->click();
            return w->result();
        });
        ClsCmnCptes cls;
        double cantidad = 7;
        QString pares, cantidades, deposito = L("1");
        cls.PideSerieLote_Salidas(*f->MSFlexGrid2, L("FILTRO"), L("FILTRO"), cantidad, QString(), QString(), pares,
                                  cantidades, true, false, false, deposito, true);
        EXPECT_EQ(ops->prompts(), c.rechazos);
        ASSERT_EQ(cantidad, 7);
        f->MSFlexGrid2->SetTextMatrix(1, 23, pares);
        f->MSFlexGrid2->SetTextMatrix(1, 24, cantidades);

        f->lEsAlta = true;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        // Each lot's balance against a plain sum: its stock less what was
        // taken (a lot left at 0 keeps no balance row).
        QStringList saldos;
        if (6 - c.tomadoA != 0)
            saldos << L("A|%1").arg(6 - c.tomadoA);
        if (5 - c.tomadoB != 0)
            saldos << L("B|%1").arg(5 - c.tomadoB);
        EXPECT_EQ(Filas(L("SELECT NroLote, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'FILTRO' AND"
                          " CANTIDAD <> 0 ORDER BY NroLote")),
                  saldos);
    }
    colecta::setAbreLotesySeries({});
}

} // namespace
