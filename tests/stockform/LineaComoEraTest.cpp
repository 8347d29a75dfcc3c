// What the window puts back when the operator leaves a lot dialog with
// Cancelar, and what the dialog proposes when a line changes: a line typed
// as an operator types it (keys queued for the shown window), its lots
// taken or left in the real dialog, saved, called up, saved unchanged, and
// every lot balance against a figure written by hand.
#include "LotesFixture.h"

#include "stock/Stock_Colecta.h"
#include "traceability/Colecta_Dialogos.h"
#include "traceability/FrmCargaLotesySeries.h"

#include <QPushButton>

namespace {

class LineaComoEraTest : public LotesTest {
protected:
    QString Datos() const override
    {
        // LOTE in boxes of four, HUEVO in packages of twelve: both kept by
        // lot, in units.
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0),
    ('HUEVO', 'HUEVOS', 'UN', 1, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('LOTE', 'CJ', 'UN', 4), ('HUEVO', 'BL', 'UN', 12);
)");
    }

    QString Mensajes() { return ops->prompts().join(L(" | ")); }
    void Nuevo(const QString &tc)
    {
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(tc, L("00000002"), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    void Llama(const QString &tc)
    {
        ops->clear();
        LlamaPorNumero(tc, L("00000002"));
        MuestraVentana();
    }
    QStringList Resumen(const QString &tc)
    {
        return Filas(L("SELECT NroLote, IdUnidad, Cantidad, CantidadUD FROM V_MV_STOCK WHERE TC = '") + tc +
                     L("' AND IdComprobante = '000100000002X' AND Anulado = 0 ORDER BY Secuencia, NroLote"));
    }

    // The lot dialog's rows, "lot|stock|quantity", as it shows them.
    static QStringList Muestra(FrmCargaLotesySeries *w)
    {
        QStringList filas;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            filas << w->MSFlexGrid1->TextMatrix(r, 0) + L("|") + w->MSFlexGrid1->TextMatrix(r, 2) + L("|") +
                         w->MSFlexGrid1->TextMatrix(r, 3);
        return filas;
    }
    // The next lot dialog: what it shows noted in `visto`, then Aceptar
    // (F2) as it stands. Any box it shows is answered by `respuestas`.
    void Acepta(QStringList *visto = nullptr)
    {
        ops->answerModal([visto](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            if (visto)
                *visto = Muestra(w);
            Tecla(w->MSFlexGrid1, Qt::Key_F2);
            return w->result();
        });
    }
    // The next lot dialog left with Cancelar, what it showed noted.
    void Cancela(QStringList *visto = nullptr)
    {
        ops->answerModal([visto](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            if (visto)
                *visto = Muestra(w);
            w->CmdCancelar->click();
            return w->result();
        });
    }
    // The cells that say what a line posts: unit, quantity, lots, their
    // quantities.
    QStringList Linea(int fila)
    {
        QStringList celdas;
        for (int col : {5, 8, 23, 24})
            celdas << f->MSFlexGrid2->TextMatrix(fila, col);
        return celdas;
    }
};

// LOTE 1 UN from L1, then the unit typed CJ and its dialog accepted (1 CJ,
// four units, from L1): the next change left with Cancelar goes back to
// that, not to the line before the unit was typed.
TEST_F(LineaComoEraTest, ACancelGoesBackToTheLastAcceptedState)
{
    struct Caso {
        const char *nombre;
        const char *tc;
        bool llamado;
        const char *cambio;  // the cells typed, then left with Cancelar
        int col;
    };
    const Caso casos[] = {
        {"quantity after the unit", "VS", false, "2\r", 8},
        {"unit after the unit", "VS", false, "UN\r", 5},
        {"quantity after the unit, called up", "VS", true, "2\r", 8},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Lotes("LOTE", {{"L1", 10}, {"L2", 10}});
        const QString tc = L(c.tc);
        Nuevo(tc);
        Acepta();
        TecleaEnGrilla(1, 0, L("LOTE\r1\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Acepta();
        TecleaEnGrilla(1, 5, L("CJ\r"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ASSERT_TRUE(ops->modalAnswers.empty());
        const QStringList aceptada = Linea(1);
        ASSERT_EQ(aceptada.mid(0, 2), (QStringList{L("CJ"), L("1")}));
        if (c.llamado) {
            Graba();
            Llama(tc);
        }
        const QStringList antes = Linea(1);
        Cancela();
        TecleaEnGrilla(1, c.col, L(c.cambio));
        EXPECT_TRUE(ops->modalAnswers.empty());
        EXPECT_EQ(Linea(1), antes);
        Graba();
        const QStringList filas{L("L1|CJ|-1|-4")};
        EXPECT_EQ(Resumen(tc), filas);
        Comprueba({{"LOTE", "L1", 6}, {"LOTE", "L2", 10}}, "saved");
        Llama(tc);
        Graba();
        EXPECT_EQ(Resumen(tc), filas);
        Comprueba({{"LOTE", "L1", 6}, {"LOTE", "L2", 10}}, "saved again unchanged");
        f->hide();
    }
}

} // namespace
