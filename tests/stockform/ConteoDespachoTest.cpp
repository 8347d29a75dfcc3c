// A count of a lot article names what is on the shelf: a lot the stock
// already holds carries its dispatch (origin and customs office) as the
// system keeps it, asked of nobody; only a new lot asks for its dispatch, as
// a receipt does. Each count saved, called up and saved unchanged (the same
// rows), then annulled (the lot back where it stood).
#include "LotesAnuladosFixture.h"

#include "queries/FrmDespacho.h"

namespace {

class ConteoDespachoTest : public AnulaYBajaTest {
protected:
    QString Datos() const override
    {
        // L1 came in under a dispatch written on its receipt; L2's dispatch
        // is only in the dispatch table; L3 has none.
        return AnulaYBajaTest::Datos() + L(R"(
INSERT INTO V_TA_ORIGEN (IdOrigen, Descripcion) VALUES ('BRA', 'Brasil'), ('URU', 'Uruguay');
INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES ('L2', 'ADUANA ROS', 'DESPACHO 2', 'URU');
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, IdDeposito, Cantidad, CantidadUD,
                        IdUnidadBase, IdOrigen, ControladoPor) VALUES
    ('AJP', '000100000001X', 'LOTE', 'L1', 'UN', '   1', 5, 5, 'UN', 'BRA', 'ADUANA BA'),
    ('AJP', '000100000001X', 'LOTE', 'L2', 'UN', '   1', 4, 4, 'UN', NULL, NULL),
    ('AJP', '000100000001X', 'LOTE', 'L3', 'UN', '   1', 3, 3, 'UN', NULL, NULL);
)");
    }

    // The dispatch dialog, if it opens: what it showed, then the fields
    // typed and Aceptar; a refusal's box answered and the rest typed.
    struct Tecleo {
        const char *despacho, *origen, *aduana;
    };
    void Responde(QStringList &visto, const std::vector<Tecleo> &intentos)
    {
        ops->answerModal([&visto, intentos](QDialog *d) {
            auto *w = qobject_cast<FrmDespacho *>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->Form_Load();
            visto << w->Campo(L("Despacho"))->text();
            for (const Tecleo &t : intentos) {
                w->Campo(L("Despacho"))->setText(L(t.despacho));
                w->Campo(L("Origen"))->setText(L(t.origen));
                w->Campo(L("Aduana"))->setText(L(t.aduana));
                w->CmdAceptar_Click();
            }
            return w->result();
        });
    }
    QStringList Fila(const char *tc, const char *numero)
    {
        return Filas(L("SELECT IdArticulo, NroLote, Cantidad, IdOrigen, ControladoPor FROM V_MV_STOCK WHERE TC = '") +
                     L(tc) + L("' AND IdComprobante = '0001") + L(numero) + L("X' AND Anulado = 0"));
    }
};

TEST_F(ConteoDespachoTest, AHeldLotIsCountedWithItsStoredDispatchAndOnlyANewLotIsAsked)
{
    struct Caso {
        const char *nombre, *tc, *loteEnLinea;
        std::vector<Tecleo> intentos;  // none: the dialog must not open
        QStringList visto;             // what the dialog showed when it opened
        QStringList cajas;             // the boxes it showed
        const char *fila;              // the stored row
        const char *lote;
        double antes, despues;
    };
    const Caso casos[] = {
        {"a lot received with its dispatch", "SI", "L1", {}, {}, {}, "LOTE|L1|2|BRA|ADUANA BA", "L1", 5, 7},
        {"a lot whose dispatch is in the table", "SI", "L2", {}, {}, {}, "LOTE|L2|3|URU|ADUANA ROS", "L2", 4, 7},
        {"a lot without a dispatch", "SI", "L3", {}, {}, {}, "LOTE|L3|4|<null>|", "L3", 3, 7},
        {"a held lot typed in the dialog", "SI", "", {{"L1", "", ""}}, {L("")}, {}, "LOTE|L1|2|BRA|ADUANA BA", "L1", 5,
         7},
        {"a new lot", "SI", "L9", {{"L9", "URU", "ADUANA MDZ"}}, {L("L9")}, {}, "LOTE|L9|7|URU|ADUANA MDZ", "L9", 0, 7},
        {"a new lot typed without its dispatch, then with it",
         "SI",
         "",
         {{"L8", "", ""}, {"L8", "BRA", "ADUANA BA"}},
         {L("")},
         {L("Debe completar todos los campos")},
         "LOTE|L8|7|BRA|ADUANA BA",
         "L8",
         0,
         7},
        // A receipt of a held lot still asks, as a receipt does.
        {"a receipt of a held lot", "AJP", "L1", {{"L1", "URU", "ADUANA ROS"}}, {L("L1")}, {}, "LOTE|L1|7|URU|ADUANA ROS",
         "L1", 5, 12},
    };
    int numero = 2;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString nro = QStringLiteral("%1").arg(numero++, 8, 10, QLatin1Char('0'));
        const QByteArray n = nro.toLatin1();
        ASSERT_NEAR(Lote("LOTE", c.lote), c.antes, 1e-9);
        ops->clear();
        EnBlanco(c.tc, nro,
                 {{{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}, {21, L("0")},
                   {22, L("-1")}, {23, L("|") + L(c.loteEnLinea) + L("|")}, {24, L("||")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        QStringList visto;
        if (!c.intentos.empty())
            Responde(visto, c.intentos);
        for (size_t k = 0; k < c.cajas.size(); ++k)
            ops->answerMsg(ui::vbOK);
        CantidadTecleada(1, L("7"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        EXPECT_TRUE(ops->modalAnswers.empty()) << "the dialog was not asked";
        EXPECT_EQ(ops->modalAnswers.empty() && !c.intentos.empty() ? visto : QStringList(), c.visto);
        EXPECT_EQ(ops->prompts(), c.cajas);
        ops->clear();
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Fila(c.tc, n.constData()), QStringList{L(c.fila)});
        EXPECT_NEAR(Lote("LOTE", c.lote), c.despues, 1e-9);

        // Called up and saved unchanged: the same row, the same balance.
        Llama(c.tc, n.constData());
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Fila(c.tc, n.constData()), QStringList{L(c.fila)});
        EXPECT_NEAR(Lote("LOTE", c.lote), c.despues, 1e-9);

        // Annulled: the lot where it stood.
        EXPECT_EQ(Anula(c.tc, n.constData()), L("El Comprobante fue anulado con éxito")) << Mensajes().toStdString();
        EXPECT_NEAR(Lote("LOTE", c.lote), c.antes, 1e-9);
        EXPECT_NEAR(SumaDeLotes("LOTE"), Total("LOTE"), 1e-9);
    }
}

} // namespace
