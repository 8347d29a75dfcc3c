// Every figure the quantity dialogs write (cells, boxes, lists) is the
// program's one written form of a figure and reads back as that figure. A
// figure that is 0 at four decimals is written 0: a breakdown with decimals
// leaves nothing behind, and a position holding a crumb of the line's unit
// gives nothing to the line.
#include "TrazabilidadDb.h"

#include "support/TecladoPostado.h"
#include "traceability/FrmCargaLotesySeries.h"
#include "traceability/FrmLoteyPosicion.h"
#include "traceability/FrmTalle.h"
#include "vb/FigureText.h"
#include "vb/Vb.h"
#include "vb/VbControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <random>

namespace {

const char *Fixture = R"(
INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES
    ('DATOS', 'TallesHabilitados', 'S,M,L,'), ('DATOS', 'ColoresHabilitados', 'ROJO,');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UsaTalle, UsaLote, TalleDefault, ColorDefault,
                            SexoDefault) VALUES
    ('REMERA', 'REMERA', 'UN', 1, 0, 'S', 'ROJO', 'U'), ('PERNO', 'PERNO', 'UN', 0, 0, NULL, NULL, NULL),
    ('GRANO', 'GRANO', 'UN', 0, 0, NULL, NULL, NULL), ('FILTRO', 'FILTRO', 'UN', 0, 1, NULL, NULL, NULL);
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('PERNO', 'DOC', 'UN', 12), ('FILTRO', 'DOC', 'UN', 12);
INSERT INTO MA_POSICIONES (IdPosicion, IdDeposito, ordeningreso, TITULO) VALUES
    ('P2', 'PA01', 1, 0), ('P1', 'PA01', 2, 0), ('P3', 'PA01', 3, 0), ('P4', 'PA01', 4, 0);
)";

// A text a dialog wrote: exactly the expected one, a figure to the one
// reader, and the one writer's form of that figure (no exponent, no
// grouping, the regional separator).
testing::AssertionResult Escrita(const QString &texto, const QString &esperado)
{
    const std::optional<double> leida = vb::ReadFigure(texto);
    if (!leida)
        return testing::AssertionFailure() << '"' << texto.toStdString() << "\" makes no figure";
    if (vb::FigureText(*leida) != texto)
        return testing::AssertionFailure() << '"' << texto.toStdString() << "\" is not written as "
                                           << vb::FigureText(*leida).toStdString();
    if (texto != esperado)
        return testing::AssertionFailure() << '"' << texto.toStdString() << "\" where \"" << esperado.toStdString()
                                           << "\" was due";
    return testing::AssertionSuccess();
}

// The entries of a "|a|b|" list.
QStringList Entradas(const QString &lista)
{
    QStringList e = lista.split(QLatin1Char('|'));
    if (e.size() >= 2) {
        e.removeFirst();
        e.removeLast();
    }
    return e;
}

class CifrasEscritasTest : public TrazabilidadDbTest {
protected:
    QString Datos() const override { return QString::fromUtf8(Fixture); }
    void Stock(const QString &articulo, const QString &lote, const QString &posicion, const char *cantidad)
    {
        Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdDeposito, IdArticulo, IdUnidad, Cantidad, "
                               "CantidadUD, IdUnidadBase, NroLote, IdPosicion) VALUES ('AJP', '000100000001X', "
                               "'PA01', '%1', 'UN', %2, %2, 'UN', %3, '%4')")
                    .arg(articulo, QString::fromLatin1(cantidad),
                         lote.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + lote + QLatin1Char('\''),
                         posicion));
    }
    // The dialog on the screen and active: posted keys reach the widget
    // that holds the focus.
    static void Activa(QWidget *w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        testsupport::VaciaCola();
    }
    // Keys typed into a box that holds the focus, over what it shows.
    static void TecleaEn(QLineEdit *caja, const QString &texto)
    {
        caja->setFocus();
        caja->selectAll();
        testsupport::VaciaCola();
        testsupport::PostaTexto(caja, texto);
    }
};

TEST_F(CifrasEscritasTest, ASizeBreakdownWithDecimalsLeavesNothingAndEnterAddsNothing)
{
    struct Caso {
        double pedida;
        QStringList partes;    // typed in the quantity box, one size each (S, M, L)
        QStringList restantes; // what the box proposes after each part
    };
    const Caso casos[] = {
        {0.8, {"0,1", "0,7"}, {"0,7", "0"}},
        {0.3, {"0,1", "0,1", "0,1"}, {"0,2", "0,1", "0"}},
        {1234.5678, {"1234,1", "0,4678"}, {"0,4678", "0"}},
        {98765.4321, {"98765,4", "0,0321"}, {"0,0321", "0"}},
        {0.0003, {"0,0001", "0,0002"}, {"0,0002", "0"}},
        {12345.678, {"0,001", "12345,6", "0,077"}, {"12345,677", "0,077", "0"}},
    };
    const QStringList talles{"S", "M", "L"};
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.pedida << " as " << c.partes.join(QLatin1String(" + ")).toStdString());
        ops->clear();
        FrmTalle f;
        f.CantidadPedida = c.pedida;
        f.eIdArticulo = QStringLiteral("REMERA");
        f.ePermiteModificarCantidades = true;
        Activa(&f);
        EXPECT_TRUE(Escrita(f.txtCantidad->text(), vb::FigureText(c.pedida)));
        for (int i = 0; i < c.partes.size(); ++i) {
            f.dpdTalle->setCurrentText(talles[i]);
            TecleaEn(f.txtCantidad, c.partes[i] + QLatin1Char('\r'));
            EXPECT_TRUE(Escrita(f.txtCantidad->text(), c.restantes[i])) << i;
        }
        // Enter on the 0 left adds nothing.
        TecleaEn(f.txtCantidad, QStringLiteral("\r"));
        ASSERT_EQ(f.MSFlexGrid1->Rows(), int(c.partes.size()) + 1);
        for (int i = 0; i < c.partes.size(); ++i) {
            EXPECT_EQ(f.MSFlexGrid1->TextMatrix(i + 1, 0), talles[i] + QStringLiteral("-ROJO-U"));
            EXPECT_TRUE(Escrita(f.MSFlexGrid1->TextMatrix(i + 1, 1), c.partes[i])) << i;
        }
        EXPECT_TRUE(Escrita(f.txtCantidad->text(), QStringLiteral("0")));
        // F2: the lines make what was asked, no question.
        testsupport::PostaTecla(&f, Qt::Key_F2);
        testsupport::VaciaCola();
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(f.CantidadPedida, c.pedida);
        const QStringList lista = Entradas(f.Cantidades);
        ASSERT_EQ(lista.size(), c.partes.size()) << f.Cantidades.toStdString();
        for (int i = 0; i < lista.size(); ++i)
            EXPECT_TRUE(Escrita(lista[i], c.partes[i])) << i;
    }
}

TEST_F(CifrasEscritasTest, APositionHoldingACrumbOfTheLinesUnitShowsAndGivesNothing)
{
    // 0,0006 UN is 0,00005 of a dozen: at four decimals, nothing.
    Stock(QStringLiteral("PERNO"), QString(), QStringLiteral("P2"), "0.0006");
    Stock(QStringLiteral("PERNO"), QString(), QString(), "36");
    Stock(QStringLiteral("FILTRO"), QStringLiteral("L1"), QStringLiteral("P2"), "0.0006");
    Stock(QStringLiteral("FILTRO"), QStringLiteral("L1"), QStringLiteral("P1"), "12");
    // Figures of more than seven digits, taken over two rows.
    Stock(QStringLiteral("GRANO"), QString(), QStringLiteral("P1"), "98765.4");
    Stock(QStringLiteral("GRANO"), QString(), QString(), "5");
    struct Caso {
        const char *articulo, *unidad;
        double cantidad;
        bool lote;
        QStringList filas; // position;lot;unit;available;quantity
        const char *posiciones, *lotes;
    };
    const Caso casos[] = {
        {"PERNO", "DOC", 2, false, {"P2;;DOC;0;0", "DEPOSITO PA01;;;3;2"}, "|*2|", ""},
        {"FILTRO", "DOC", 1, true, {"P2;L1;DOC;0;0", "P1;L1;DOC;1;1"}, "|P1*1|", "|L1|"},
        {"GRANO", "UN", 98765.4321, false, {"P1;;UN;98765,4;98765,4", "DEPOSITO PA01;;;5;0,0321"},
         "|P1*98765,4|*0,0321|", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.articulo);
        ops->clear();
        FrmLoteyPosicion f;
        f.Cantidad1 = c.cantidad;
        f.EsConsultaDePosicionLote = false;
        f.EsPosicion = true;
        f.EsLote = c.lote;
        f.IUNIDAD = QString::fromLatin1(c.unidad);
        f.Articulo = QString::fromLatin1(c.articulo);
        f.Deposito = QStringLiteral("PA01");
        f.CargaDatos();
        Activa(&f);
        QStringList filas;
        for (int r = 1; r < f.MSFlexGrid1->Rows(); ++r) {
            QStringList celdas;
            for (int col = 0; col < 5; ++col)
                celdas << f.MSFlexGrid1->TextMatrix(r, col);
            filas << celdas.join(QLatin1Char(';'));
        }
        ASSERT_EQ(filas, c.filas);
        for (int r = 1; r < f.MSFlexGrid1->Rows(); ++r)
            for (int col : {3, 4}) {
                const QString esperado = c.filas[r - 1].section(QLatin1Char(';'), col, col);
                EXPECT_TRUE(Escrita(f.MSFlexGrid1->TextMatrix(r, col), esperado)) << r << ',' << col;
            }
        f.CmdAceptar->click();
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(f.Posiciones, QString::fromLatin1(c.posiciones));
        EXPECT_EQ(f.Lotes, QString::fromLatin1(c.lotes));
        for (const QString &entrada : Entradas(f.Posiciones))
            EXPECT_TRUE(Escrita(entrada.section(QLatin1Char('*'), 1), entrada.section(QLatin1Char('*'), 1)));
    }
}

TEST_F(CifrasEscritasTest, TheLotDialogWritesItsFiguresAsTheProgramDoes)
{
    struct Caso {
        const char *stock;
        double cantidad;
        const char *escrita; // the lot's stock, its quantity and its base figure
    };
    const Caso casos[] = {{"0.0001", 0.0001, "0,0001"}, {"98765.4321", 98765.4321, "98765,4321"},
                          {"12345.678", 12345.678, "12345,678"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.stock);
        ops->clear();
        Ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'FILTRO'"));
        Stock(QStringLiteral("FILTRO"), QStringLiteral("C"), QString(), c.stock);
        FrmCargaLotesySeries f;
        f.Cantidad = c.cantidad;
        f.Articulo = QStringLiteral("FILTRO");
        f.EsConsultaDeSerieLote = true;
        f.EsLote = true;
        f.Deposito = QStringLiteral("PA01");
        f.CargaDatos();
        const QString escrita = QString::fromLatin1(c.escrita);
        ASSERT_EQ(f.MSFlexGrid1->TextMatrix(1, 0), QStringLiteral("C"));
        EXPECT_TRUE(Escrita(f.MSFlexGrid1->TextMatrix(1, 2), escrita));
        EXPECT_TRUE(Escrita(f.MSFlexGrid1->TextMatrix(1, 3), escrita));
        f.MostrarForm = false;
        f.CmdAceptar_Click();
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(f.Cantidad, c.cantidad);
        const QStringList cantidades = Entradas(f.Series), base = Entradas(f.CantidadesUD);
        ASSERT_FALSE(cantidades.isEmpty());
        ASSERT_EQ(base.size(), cantidades.size()) << f.CantidadesUD.toStdString();
        EXPECT_TRUE(Escrita(cantidades[0], escrita));
        EXPECT_TRUE(Escrita(base[0], escrita));
        for (int i = 1; i < base.size(); ++i) {
            EXPECT_TRUE(Escrita(cantidades[i], QStringLiteral("0"))) << i;
            EXPECT_TRUE(Escrita(base[i], QStringLiteral("0"))) << i;
        }
    }
}

// A figure of whole ten-thousandths as the program writes it.
QString DiezMilesimos(qint64 n)
{
    return vb::FigureText(double(n) / 10000);
}

// Breakdowns of random figures (up to eleven digits, four decimals) into one
// to three sizes, typed key by key: every leftover the box proposes is the
// exact difference, the last one 0, and the lines make what was asked.
TEST_F(CifrasEscritasTest, RandomBreakdownsLeaveTheExactDifferenceAndNothingAtTheEnd)
{
    std::mt19937_64 azar(1082026);
    const QStringList talles{"S", "M", "L"};
    for (int vuelta = 0; vuelta < 25; ++vuelta) {
        const int partes = int(azar() % 3) + 1;
        const qint64 tope = std::uniform_int_distribution<int>(0, 2)(azar) == 0 ? 100 : 100000000000LL;
        const qint64 pedida = std::uniform_int_distribution<qint64>(partes, tope)(azar);
        std::vector<qint64> cortes{0, pedida};
        while (int(cortes.size()) < partes + 1) {
            const qint64 c = std::uniform_int_distribution<qint64>(1, pedida - 1)(azar);
            if (std::find(cortes.begin(), cortes.end(), c) == cortes.end())
                cortes.push_back(c);
        }
        std::sort(cortes.begin(), cortes.end());
        SCOPED_TRACE(testing::Message() << "round " << vuelta << ": " << DiezMilesimos(pedida).toStdString());
        ops->clear();
        FrmTalle f;
        f.CantidadPedida = double(pedida) / 10000;
        f.eIdArticulo = QStringLiteral("REMERA");
        f.ePermiteModificarCantidades = false;
        Activa(&f);
        QStringList tecleadas;
        for (int i = 0; i < partes; ++i) {
            tecleadas << DiezMilesimos(cortes[size_t(i) + 1] - cortes[size_t(i)]);
            f.dpdTalle->setCurrentText(talles[i]);
            TecleaEn(f.txtCantidad, tecleadas.last() + QLatin1Char('\r'));
            ASSERT_TRUE(Escrita(f.txtCantidad->text(), DiezMilesimos(pedida - cortes[size_t(i) + 1]))) << i;
        }
        TecleaEn(f.txtCantidad, QStringLiteral("\r"));
        ASSERT_EQ(f.MSFlexGrid1->Rows(), partes + 1);
        for (int i = 0; i < partes; ++i)
            EXPECT_TRUE(Escrita(f.MSFlexGrid1->TextMatrix(i + 1, 1), tecleadas[i])) << i;
        testsupport::PostaTecla(&f, Qt::Key_F2);
        testsupport::VaciaCola();
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        const QStringList lista = Entradas(f.Cantidades);
        ASSERT_EQ(lista.size(), partes);
        for (int i = 0; i < partes; ++i)
            EXPECT_TRUE(Escrita(lista[i], tecleadas[i])) << i;
    }
}

// Random balances (four decimals) on up to four positions and off them, and
// a random quantity they hold: the proposal takes them in order, each row
// the exact rest, and the lists say what it took.
TEST_F(CifrasEscritasTest, RandomPositionProposalsTakeExactRests)
{
    std::mt19937_64 azar(1082027);
    const QStringList orden{"P2", "P1", "P3", "P4"};  // entry order
    for (int vuelta = 0; vuelta < 20; ++vuelta) {
        Ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK"));
        const int n = int(azar() % 4) + 1;
        std::vector<qint64> saldos;
        QStringList posiciones;
        for (int i = 0; i < n; ++i) {
            const qint64 tope = azar() % 2 ? 100000 : 10000000000LL;
            saldos.push_back(std::uniform_int_distribution<qint64>(1, tope)(azar));
            posiciones << orden[i];
            Stock(QStringLiteral("GRANO"), QString(), orden[i], DiezMilesimos(saldos.back()).replace(',', '.').toLatin1());
        }
        const bool deposito = azar() % 2;
        if (deposito) {
            saldos.push_back(std::uniform_int_distribution<qint64>(1, 10000000000LL)(azar));
            posiciones << QString();
            Stock(QStringLiteral("GRANO"), QString(), QString(), DiezMilesimos(saldos.back()).replace(',', '.').toLatin1());
        }
        qint64 total = 0;
        for (qint64 s : saldos)
            total += s;
        const qint64 cantidad = std::uniform_int_distribution<qint64>(1, total)(azar);
        SCOPED_TRACE(testing::Message() << "round " << vuelta << ": " << DiezMilesimos(cantidad).toStdString()
                                        << " of " << DiezMilesimos(total).toStdString());
        ops->clear();
        FrmLoteyPosicion f;
        f.Cantidad1 = double(cantidad) / 10000;
        f.EsPosicion = true;
        f.IUNIDAD = QStringLiteral("UN");
        f.Articulo = QStringLiteral("GRANO");
        f.Deposito = QStringLiteral("PA01");
        f.CargaDatos();
        Activa(&f);
        ASSERT_EQ(f.MSFlexGrid1->Rows(), int(saldos.size()) + 1);
        QString lista = QStringLiteral("|");
        qint64 resto = cantidad;
        for (size_t i = 0; i < saldos.size(); ++i) {
            const int r = int(i) + 1;
            EXPECT_TRUE(Escrita(f.MSFlexGrid1->TextMatrix(r, 3), DiezMilesimos(saldos[i]))) << r;
            // The rows after the one that completes the quantity are not
            // visited: a position stays blank, the warehouse row at its 0.
            if (resto == 0) {
                EXPECT_EQ(f.MSFlexGrid1->TextMatrix(r, 4), posiciones[int(i)].isEmpty() ? QStringLiteral("0") : QString())
                    << r;
                continue;
            }
            // A single row takes the whole quantity.
            const qint64 toma = saldos.size() == 1 ? resto : std::min(resto, saldos[i]);
            resto -= toma;
            EXPECT_TRUE(Escrita(f.MSFlexGrid1->TextMatrix(r, 4), DiezMilesimos(toma))) << r;
            if (toma > 0)
                lista += posiciones[int(i)] + QLatin1Char('*') + DiezMilesimos(toma) + QLatin1Char('|');
        }
        f.CmdAceptar->click();
        EXPECT_TRUE(ops->boxes.empty()) << ops->prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(f.Posiciones, lista);
    }
}

} // namespace
