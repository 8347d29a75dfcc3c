// A size breakdown typed with a fifth decimal: each size's cell keeps the
// figure as the stock keeps it, as the window's own quantity cell does
// (0,12345 is 0,1234), so the line the breakdown makes is the sum of the
// rows stored for its sizes. Once the cell kept 0,12345 and the posting cut
// each row: a line of 0,2469 stored 0,1234 + 0,1234.
#include "GrabacionFixture.h"

#include "stock/Stock_Texto.h"
#include "traceability/FrmTalle.h"
#include "vb/FigureText.h"
#include "vouchers/LineasCpte.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <random>
#include <string>

namespace {

namespace LA = LineaArticulo;

class TallesEnCuatroDecimalesTest : public GrabacionTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD');
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'TallesHabilitados', 'S,M,L'), ('DATOS', 'ColoresHabilitados', 'ROJO');
)");
    }
    // The rows of the receipt, size by size, and their sum.
    QStringList Talles()
    {
        return Filas(L("SELECT NroLote, Cantidad FROM V_MV_STOCK WHERE IdComprobante = '000100000002X' AND "
                       "Anulado = 0 ORDER BY Secuencia"));
    }
    double Suma()
    {
        return Uno(L("SELECT IFNULL(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE IdComprobante = '000100000002X' AND "
                     "Anulado = 0"))
            .toDouble();
    }
    // A receipt line of a size article typed `linea`, its breakdown given
    // as `partes` (one size each: S, M, L) and, where they make another
    // figure, the operator taking theirs; saved. What each size's cell
    // showed, and whether the operator was asked.
    void Desglosa(const QString &linea, const QStringList &partes, QStringList &vistas, bool &preguntado)
    {
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        ops->clear();
        Comprobante(L("AJP"), L("00000002"),
                    {Linea{{LA::IdArticulo, L("REMERA")}, {LA::Descripcion, L("REMERA")}, {LA::IdUnidad, L("UN")},
                           {LA::IdDepositoArt, L("1")}, {LA::AuxPideSerie, L("0")}, {LA::AuxPidelote, L("0")},
                           {LA::PideTalle, L("-1")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        vistas.clear();
        preguntado = false;
        ops->answerModal([&](QDialog *d) {
            auto *w = qobject_cast<FrmTalle *>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->show();
            QCoreApplication::processEvents();
            for (int i = 0; i < partes.size(); ++i) {
                w->dpdTalle->setCurrentText(talles_[i]);
                w->dpdColor->setCurrentText(L("ROJO"));
                w->dpdSexo->setCurrentIndex(0);
                w->txtCantidad->setText(partes[i]);
                Tecla(w->txtCantidad, Qt::Key_Return, L("\r"));
            }
            for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
                vistas << w->MSFlexGrid1->TextMatrix(r, 1);
            ops->answerMsg(ui::vbYes);
            const qsizetype antes = ops->boxes.size();
            w->CmdAceptar->click();
            preguntado = ops->boxes.size() > antes;
            return w->result();
        });
        CantidadTecleada(1, linea);
        ASSERT_FALSE(f->lHayError) << ops->prompts().join(L(" | ")).toStdString();
        ops->modalAnswers.clear();
        ops->msgAnswers.clear();
        queda_ = f->MSFlexGrid2->TextMatrix(1, LA::Cantidad);
        Graba();
    }
    // Each size stored what its cell showed, and they make the line the
    // window showed, the article's balance too.
    void Comprueba(const QStringList &vistas)
    {
        const QStringList filas = Talles();
        ASSERT_EQ(filas.size(), vistas.size()) << filas.join(L(" / ")).toStdString();
        for (int i = 0; i < vistas.size(); ++i) {
            EXPECT_EQ(filas[i].section(QLatin1Char('|'), 0, 0), talles_[i] + L("-ROJO-H"));
            EXPECT_NEAR(filas[i].section(QLatin1Char('|'), 1).toDouble(), stocktexto::LeeCantidad(vistas[i]), 1e-9)
                << filas[i].toStdString();
        }
        const double linea = stocktexto::LeeCantidad(queda_);
        EXPECT_NEAR(Suma(), linea, 1e-9);
        EXPECT_NEAR(
            Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'REMERA'")).toDouble(),
            linea, 1e-9);
    }

    const QStringList talles_{L("S"), L("M"), L("L")};
    QString queda_;  // the line once the breakdown was accepted
};

TEST_F(TallesEnCuatroDecimalesTest, ThePartsStoredAddUpToTheLineStored)
{
    struct Caso {
        const char *linea;
        QStringList partes;  // typed, one size each (S, M, L)
        QStringList vistas;  // what each size's cell shows
        const char *queda;   // the line once the breakdown is accepted
    };
    const Caso casos[] = {
        {"0,2469", {"0,12345", "0,12345"}, {"0,1234", "0,1234"}, "0,2468"},
        {"98765,4321", {"98765,43215"}, {"98765,4322"}, "98765,4322"},
        {"1", {"0,33334", "0,33333", "0,33333"}, {"0,3333", "0,3333", "0,3333"}, "0,9999"},
        {"3", {"1,00004", "1,99996"}, {"1", "2"}, "3"},
        {"2,5", {"2,50001"}, {"2,5"}, "2,5"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.linea << " as " << c.partes.join(L(" + ")).toStdString());
        QStringList vistas;
        bool preguntado = false;
        Desglosa(L(c.linea), c.partes, vistas, preguntado);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(vistas, c.vistas);
        EXPECT_EQ(preguntado, L(c.queda) != L(c.linea));
        EXPECT_EQ(queda_, L(c.queda));
        Comprueba(vistas);
    }
}

// Breakdowns drawn from a seed (TALLES_SEMILLA repeats one): a line of up
// to five digits and four decimals, split in one to three sizes typed with
// five or six decimals. Each cell shows its figure to four decimals, the
// line the window keeps is their sum, and the rows stored make it.
TEST_F(TallesEnCuatroDecimalesTest, BreakdownsOverASeededRun)
{
    unsigned semilla = 11403;
    if (const char *t = std::getenv("TALLES_SEMILLA"))
        semilla = unsigned(std::strtoul(t, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (TALLES_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&](qint64 a, qint64 b) { return std::uniform_int_distribution<qint64>(a, b)(azar); };
    const auto escrita = [](qint64 v, int decimales) {
        QString t = QString::number(v).rightJustified(decimales + 1, QLatin1Char('0'));
        t.insert(t.size() - decimales, QLatin1Char(','));
        return t;
    };
    for (int paso = 0; paso < 8; ++paso) {
        const int n = int(entre(1, 3)), decimales = int(entre(5, 6));
        const qint64 escala = decimales == 5 ? 10 : 100;  // to four decimals
        QStringList partes;
        qint64 suma = 0;
        for (int i = 0; i < n; ++i) {
            const qint64 v = entre(1, 99999 * 10000 * escala);
            partes << escrita(v, decimales);
            suma += v;
        }
        const QString linea = escrita(suma / escala, 4);
        SCOPED_TRACE(testing::Message() << "step " << paso << ": " << linea.toStdString() << " as "
                                        << partes.join(L(" + ")).toStdString());
        QStringList vistas;
        bool preguntado = false;
        Desglosa(linea, partes, vistas, preguntado);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(vistas.size(), partes.size());
        double enCuatro = 0;
        for (const QString &v : vistas) {
            const QString decimal = v.section(QLatin1Char(','), 1);
            EXPECT_LE(decimal.size(), 4) << v.toStdString();
            EXPECT_EQ(v, vb::FigureText(stocktexto::LeeCantidad(v)));
            enCuatro += stocktexto::LeeCantidad(v);
        }
        EXPECT_NEAR(stocktexto::LeeCantidad(queda_), enCuatro, 1e-9);
        EXPECT_EQ(preguntado, stocktexto::Cuatro(enCuatro) != stocktexto::LeeCantidad(linea));
        Comprueba(vistas);
    }
}

} // namespace
