// Seeded random changes of lot lines, typed on the shown window as an
// operator types them: a unit retyped, a quantity retyped, each lot dialog
// accepted as it proposes, filled by hand on another lot, or left with
// Cancelar, on new vouchers and on
// called-up ones. A model keeps each line's last accepted unit and quantity;
// the window must show it after every change, the dialog must propose what
// the line asks (no adjust question where the lots hold it), and the stored
// rows must add up to the model. Every lot balance is its seed plus the
// plain sum of its rows, never below zero and never a crumb.
#include "LotesFixture.h"

#include "stock/Stock_Texto.h"
#include "traceability/FrmCargaLotesySeries.h"

#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>

namespace {

class CambiosCanceladosAlAzarTest : public LotesTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0),
    ('TERCIO', 'PINTURA EN TERCIOS', 'UN', 10, 0, 1, 0),
    ('HUEVO', 'HUEVOS', 'UN', 1, 0, 1, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA'), ('BL', 'BULTO');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('LOTE', 'CJ', 'UN', 4), ('TERCIO', 'CJ', 'UN', 3), ('HUEVO', 'BL', 'UN', 12);
)");
    }

    struct Articulo {
        const char *codigo, *otra;  // the article and its larger unit
        double factor;
    };
    // A line as the operator last left it accepted.
    struct Modelo {
        QString articulo, unidad;
        double cantidad = 0;
    };

    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    // The next lot dialog: accepted as it proposes, or with the whole line
    // typed onto the large lot (the other rows typed 0), or left with
    // Cancelar. Any box it shows is the dialog refusing what it holds: a
    // fault.
    void Responde(bool acepta, bool aMano = false)
    {
        ops->answerModal([acepta, aMano](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            vb::MSFlexGrid &g = *w->MSFlexGrid1;
            const auto teclea = [&](int fila, const QString &texto) {
                g.SetRowCol(fila, 3);
                Escribe(&g, texto.left(1));
                Escribe(w->TxtEdit, texto.mid(1));
                Tecla(w->TxtEdit, Qt::Key_Return, QStringLiteral("\r"));
            };
            if (acepta && aMano) {
                for (int r = 1; r < g.Rows(); ++r) {
                    const QString cantidad = g.TextMatrix(r, 3).trimmed();
                    if (g.TextMatrix(r, 0).trimmed().endsWith(QLatin1String("99")))
                        teclea(r, QString::number(w->Cantidad, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(',')));
                    else if (!cantidad.isEmpty() && cantidad != QLatin1String("0"))
                        teclea(r, QStringLiteral("0"));
                }
            }
            if (acepta)
                Tecla(w->MSFlexGrid1, Qt::Key_F2);
            if (w->result() != QDialog::Accepted)
                w->CmdCancelar->click();
            return w->result();
        });
    }

    double Factor(const std::vector<Articulo> &articulos, const Modelo &m)
    {
        for (const Articulo &a : articulos)
            if (L(a.codigo) == m.articulo)
                return m.unidad == L("UN") ? 1 : a.factor;
        return 1;
    }
};

TEST_F(CambiosCanceladosAlAzarTest, UnitsAndQuantitiesRetypedAndCancelledAtRandom)
{
    unsigned semilla = 20261216;
    if (const char *dada = std::getenv("CAMBIOS_SEMILLA"))
        semilla = unsigned(std::strtoul(dada, nullptr, 10));
    std::printf("seed %u (CAMBIOS_SEMILLA repeats it)\n", semilla);
    SCOPED_TRACE("seed " + std::to_string(semilla) + " (CAMBIOS_SEMILLA repeats it)");
    std::mt19937 azar(semilla);
    const auto entre = [&azar](int desde, int hasta) { return desde + int(azar() % unsigned(hasta - desde + 1)); };

    const std::vector<Articulo> articulos = {{"LOTE", "CJ", 4}, {"TERCIO", "CJ", 3}, {"HUEVO", "BL", 12}};
    // Quantities in the line's unit that the operator types.
    const std::vector<const char *> enUnidades = {"1", "2", "3", "5", "7", "1,5"};
    const std::vector<const char *> enCajas = {"1", "2", "0,5", "0,25", "1,5"};

    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        SCOPED_TRACE("round " + std::to_string(vuelta));
        Ejecuta(L("DELETE FROM V_MV_STOCK"));
        // Lots of a few units each, and one large lot last: every line the
        // model can ask fits in what they hold.
        std::map<QString, double> sembrado;  // "article|lot" -> units
        for (const Articulo &a : articulos) {
            std::vector<std::pair<QString, double>> lotes;
            const int cuantos = entre(2, 6);
            for (int i = 1; i <= cuantos; ++i)
                lotes.emplace_back(QStringLiteral("%1%2").arg(QLatin1Char(a.codigo[0])).arg(i, 2, 10, QLatin1Char('0')),
                                   entre(1, 5));
            lotes.emplace_back(QStringLiteral("%1%2").arg(QLatin1Char(a.codigo[0])).arg(99), 500);
            Lotes(a.codigo, lotes);
            for (const auto &[lote, q] : lotes)
                sembrado[L(a.codigo) + L("|") + lote] = q;
        }

        std::vector<Modelo> lineas;
        const auto cantidadAlAzar = [&](const QString &unidad) {
            const auto &lista = unidad == L("UN") ? enUnidades : enCajas;
            return L(lista[size_t(entre(0, int(lista.size()) - 1))]);
        };
        const auto compruebaVentana = [&](const char *momento) {
            for (size_t k = 0; k < lineas.size(); ++k) {
                const int fila = int(k) + 1;
                EXPECT_EQ(f->MSFlexGrid2->TextMatrix(fila, 5).trimmed(), lineas[k].unidad) << momento << " line " << fila;
                EXPECT_NEAR(stocktexto::CantidadOCero(f->MSFlexGrid2->TextMatrix(fila, 8)), lineas[k].cantidad, 1e-9)
                    << momento << " line " << fila;
            }
        };
        // One change of line `fila`: its unit or its quantity retyped, the
        // dialog accepted or left; the model follows what was accepted.
        const auto cambia = [&](int fila) {
            Modelo &m = lineas[size_t(fila - 1)];
            const bool acepta = entre(0, 2) != 0;
            Responde(acepta, entre(0, 2) == 0);
            if (entre(0, 1) == 0) {
                const Articulo &a = *std::find_if(articulos.begin(), articulos.end(),
                                                  [&](const Articulo &x) { return L(x.codigo) == m.articulo; });
                const QString unidad = m.unidad == L("UN") ? L(a.otra) : L("UN");
                TecleaEnGrilla(fila, 5, unidad + L("\r"));
                if (acepta)
                    m.unidad = unidad;
            } else {
                const QString texto = cantidadAlAzar(m.unidad);
                TecleaEnGrilla(fila, 8, texto + L("\r"));
                if (acepta)
                    m.cantidad = stocktexto::CantidadOCero(texto);
            }
            EXPECT_FALSE(f->lHayError) << Mensajes().toStdString();
            EXPECT_TRUE(ops->modalAnswers.empty()) << "line " << fila << ": no lot dialog opened";
            ops->modalAnswers.clear();
            EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().toStdString();
            ops->clear();
        };
        // The stored rows against the model: by article and unit, the
        // quantities in the line's unit, and by article the base figures.
        const auto compruebaFilas = [&](const char *momento) {
            std::map<QString, double> enLinea, enBase;
            std::map<QString, int> cuantas;
            for (const Modelo &m : lineas) {
                enLinea[m.articulo + L("|") + m.unidad] -= m.cantidad;
                enBase[m.articulo] -= m.cantidad * Factor(articulos, m);
            }
            std::map<QString, double> filasLinea, filasBase;
            for (const QString &fila : Filas(L("SELECT IdArticulo, IdUnidad, Cantidad, CantidadUD FROM V_MV_STOCK "
                                                "WHERE TC = 'VS' AND Anulado = 0"))) {
                const QStringList c = fila.split(QLatin1Char('|'));
                filasLinea[c[0] + L("|") + c[1]] += c[2].toDouble();
                filasBase[c[0]] += c[3].toDouble();
                ++cuantas[c[0]];
            }
            for (const auto &[clave, q] : enLinea)
                EXPECT_NEAR(filasLinea[clave], q, 0.0001 * cuantas[clave.section(QLatin1Char('|'), 0, 0)] + 1e-9)
                    << momento << " " << clave.toStdString();
            for (const auto &[clave, q] : filasLinea)
                EXPECT_TRUE(enLinea.count(clave)) << momento << " a row in " << clave.toStdString();
            for (const auto &[articulo, q] : enBase)
                EXPECT_NEAR(filasBase[articulo], q, 0.0012 * cuantas[articulo] + 1e-9)
                    << momento << " " << articulo.toStdString();
            // Each lot: its seed plus its rows, exactly; none below zero or
            // at a crumb.
            for (const auto &[clave, q] : sembrado) {
                const QString articulo = clave.section(QLatin1Char('|'), 0, 0), lote = clave.section(QLatin1Char('|'), 1);
                const double filas = Uno(L("SELECT IFNULL(SUM(CantidadUD), 0) FROM V_MV_STOCK WHERE TC = 'VS' AND "
                                           "Anulado = 0 AND IdArticulo = '") +
                                         articulo + L("' AND NroLote = '") + lote + L("'"))
                                         .toDouble();
                const double saldo = SaldoLote(articulo.toUtf8().constData(), lote.toUtf8().constData());
                EXPECT_NEAR(saldo, q + filas, 1e-9) << momento << " " << clave.toStdString();
                EXPECT_GE(saldo, -1e-9) << momento << " " << clave.toStdString();
                EXPECT_TRUE(std::abs(saldo) < 1e-9 || std::abs(saldo) >= 0.01) << momento << " " << clave.toStdString()
                                                                                << " at " << saldo;
            }
        };

        // A new voucher of one to three lines, each changed a few times.
        ops->clear();
        Ejecuta(L("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(L("VS"), L("00000002"), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        const int cuantas = entre(1, 3);
        for (int k = 1; k <= cuantas; ++k) {
            const Articulo &a = articulos[size_t(entre(0, int(articulos.size()) - 1))];
            Modelo m{L(a.codigo), L("UN"), 0};
            TecleaEnGrilla(k, 0, m.articulo + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            if (entre(0, 1) == 1) {
                TecleaEnGrilla(k, 5, L(a.otra) + L("\r"));
                ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
                m.unidad = L(a.otra);
            }
            const QString texto = cantidadAlAzar(m.unidad);
            Responde(true, entre(0, 3) == 0);
            TecleaEnGrilla(k, 8, texto + L("\r"));
            ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
            ASSERT_TRUE(Mensajes().isEmpty()) << Mensajes().toStdString();
            m.cantidad = stocktexto::CantidadOCero(texto);
            lineas.push_back(m);
        }
        for (int c = entre(1, 4); c > 0; --c)
            cambia(entre(1, cuantas));
        compruebaVentana("typed");
        Graba();
        compruebaFilas("saved");
        const QString todas = L("SELECT IdArticulo, NroLote, IdUnidad, Cantidad, CantidadUD, IdUnidadBase FROM "
                                "V_MV_STOCK WHERE TC = 'VS' AND Anulado = 0 ORDER BY Secuencia");
        const QStringList guardadas = Filas(todas);

        ops->clear();
        LlamaPorNumero(L("VS"), L("00000002"));
        Graba();
        EXPECT_EQ(Filas(todas), guardadas) << "saved again unchanged";

        // Called up: each stored row is a line; a few of them changed.
        ops->clear();
        LlamaPorNumero(L("VS"), L("00000002"));
        MuestraVentana();
        lineas.clear();
        for (int r = 1; r < f->MSFlexGrid2->Rows() && !f->MSFlexGrid2->TextMatrix(r, 0).trimmed().isEmpty(); ++r)
            lineas.push_back({f->MSFlexGrid2->TextMatrix(r, 0).trimmed(), f->MSFlexGrid2->TextMatrix(r, 5).trimmed(),
                              stocktexto::CantidadOCero(f->MSFlexGrid2->TextMatrix(r, 8))});
        ASSERT_FALSE(lineas.empty());
        for (int c = entre(1, 3); c > 0; --c)
            cambia(entre(1, int(lineas.size())));
        compruebaVentana("called up and changed");
        Graba();
        compruebaFilas("changed");
        const QStringList cambiadas = Filas(todas);
        ops->clear();
        LlamaPorNumero(L("VS"), L("00000002"));
        Graba();
        EXPECT_EQ(Filas(todas), cambiadas) << "changed, saved again unchanged";
        f->hide();
        if (HasFailure())
            break;
    }
}

} // namespace
