// An article that asks its packages (PIDEEQUIVALENCIA) asks them whenever a
// line's quantity is typed, a called-up line's too: the packages stored are
// those the operator gave, not the quantity by the equivalence. Once a
// called-up line was not asked again and took its packages by the
// equivalence.
#include "GrabacionFixture.h"

#include "stock/FrmPideEquivalencia.h"
#include "vouchers/LineasCpte.h"

#include <QLineEdit>

namespace {

namespace LA = LineaArticulo;

class PaquetesPedidosTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('BL', 'BULTO');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, PIDEEQUIVALENCIA) VALUES ('YERBA', 'YERBA', 'UN', 10, 1);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('YERBA', 'UN', 'BL', 12);
)");
    }
    void SetUp() override
    {
        GrabacionTest::SetUp();
        bultosAntes_ = ModGlobal::gUnidadBL;
        ModGlobal::gUnidadBL = L("BL");
    }
    void TearDown() override
    {
        ModGlobal::gUnidadBL = bultosAntes_;
        GrabacionTest::TearDown();
    }
    // The packages dialog the next quantity opens answered with `paquetes`;
    // what it proposed is kept.
    void Paquetes(const char *paquetes)
    {
        ops->answerModal([this, paquetes](QDialog *d) {
            auto *e = qobject_cast<FrmPideEquivalencia *>(d);
            if (!e)
                return int(QDialog::Rejected);
            propuestas << e->txtEquiv->text();
            e->Equiv = L(paquetes);
            return int(QDialog::Accepted);
        });
    }
    QString Fila()
    {
        return Uno(L("SELECT Cantidad, CANT_BL FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'"));
    }
    QStringList propuestas;
    QString bultosAntes_;
};

TEST_F(PaquetesPedidosTest, ACalledUpLineAsksItsPackagesAgainWhenItsQuantityChanges)
{
    struct Caso {
        const char *tc, *cantidad, *paquetes, *nueva, *nuevosPaquetes;
    };
    const Caso casos[] = {{"AJP", "24", "3", "36", "5"}, {"AJP", "2", "1", "30", "4"}, {"VS", "12", "2", "5", "1"}};
    Ejecuta(L("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdUnidad, IdDeposito, Cantidad, CantidadUD, "
              "IdUnidadBase) VALUES ('AJP', '000100000001X', 'YERBA', 'UN', '   1', 100, 100, 'UN')"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.tc << " of " << c.cantidad << " then " << c.nueva);
        Ejecuta(L("DELETE FROM V_MV_STOCK WHERE IdComprobante = '000100000002X'"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        ops->clear();
        propuestas.clear();
        // The line as the article's cell leaves it: its packages asked.
        Comprobante(L(c.tc), L("00000002"),
                    {Linea{{LA::IdArticulo, L("YERBA")}, {LA::Descripcion, L("YERBA")}, {LA::IdUnidad, L("UN")},
                           {LA::IdDepositoArt, L("1")}, {LA::IdUnidadBase, L("UN")},
                           {LA::PideEquivalencia, L("-1")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Paquetes(c.paquetes);
        CantidadTecleada(1, L(c.cantidad));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(propuestas.size(), 1);
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        const QString signo = L(c.tc) == L("VS") ? L("-") : QString();
        EXPECT_EQ(Fila(), signo + L(c.cantidad) + L("|") + signo + L(c.paquetes));

        ops->clear();
        LlamaPorNumero(L(c.tc), L("00000002"));
        ASSERT_FALSE(HasFatalFailure());
        MuestraVentana();
        Paquetes(c.nuevosPaquetes);
        CantidadTecleada(1, L(c.nueva));
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        EXPECT_EQ(propuestas.size(), 2) << "asked again";
        Graba();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Fila(), signo + L(c.nueva) + L("|") + signo + L(c.nuevosPaquetes));
        f->hide();
    }
}

} // namespace
