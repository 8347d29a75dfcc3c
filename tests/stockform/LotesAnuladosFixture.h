#pragma once
// The stock window over a lot article (LOTE), a serial article (SERIE) and
// screws kept without lots: vouchers typed into it and saved, called up,
// annulled from the toolbar, and every lot, serial and article balance read
// back to be compared with a figure the test writes.
#include "GrabacionFixture.h"

#include "stock/Stock.h"
#include "vouchers/ClsCmnCptes.h"

#include <cstdlib>


inline const QString FF = QString(QChar(0xFF));  // the lot/serial pair separator
using Linea = QMap<int, QString>;

class AnulaYBajaTest : public GrabacionConDialogosTest {
protected:
    QString Datos() const override
    {
        return GrabacionConDialogosTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('LOTE', 'PINTURA', 'UN', 10, 0, 1, 0),
    ('SERIE', 'TALADRO', 'UN', 10, 1, 0, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD');
)");
    }
    void TearDown() override
    {
        // A set-up that failed before the window was made reports its own
        // failure; hiding nothing must not end the run.
        if (f)
            f->hide();
        // Whatever road the test took, each count row's balance kept at its
        // place is what the rows placed before it hold.
        EXPECT_EQ(SaldosDeConteoDesiguales(), QStringList());
        GrabacionConDialogosTest::TearDown();
    }

    // Each balance kept at a count row's place that differs from the sum of
    // the live rows placed before it (article, place, kept, summed).
    QStringList SaldosDeConteoDesiguales()
    {
        const QString suma = L("COALESCE((SELECT SUM(f.Cantidad) FROM STK_MV_STOCK_EN_ARTICULO f WHERE f.IdArticulo = "
                               "e.IdArticulo AND f.IdDeposito = e.IdDeposito AND f.Lugar < e.Lugar AND (e.NroLote = '' OR "
                               "f.NroLote = e.NroLote) AND (e.NroSerie = '' OR f.NroSerie = e.NroSerie) AND f.IdPosicion = "
                               "e.IdPosicion), 0)");
        return Filas(L("SELECT e.IdArticulo, e.NroLote, e.NroSerie, e.Lugar, e.Cantidad, ") + suma +
                     L(" FROM STK_SALDO_CONTEO e WHERE abs(e.Cantidad - ") + suma + L(") > 1e-6"));
    }

    QString Mensajes() { return ops->prompts().join(L(" | ")); }

    // The seed of a seeded run of counts: CONTEOS_SEMILLA, else `porDefecto`.
    static unsigned SemillaDeConteos(unsigned porDefecto)
    {
        const char *dada = std::getenv("CONTEOS_SEMILLA");
        return dada ? unsigned(std::strtoul(dada, nullptr, 10)) : porDefecto;
    }

    double Lote(const char *articulo, const char *lote)
    {
        return ClsCmnCptes().ObtieneStockLOTE(L(articulo), L("   1"), L(lote));
    }
    double Serie(const char *articulo, const char *serie)
    {
        return Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + L(articulo) +
                   L("' AND NroSerie = '") + L(serie) + L("'"))
            .toDouble();
    }
    double Total(const char *articulo) { return Stock::ControlStock(L("1"), L(articulo), L("UN")); }
    // Every lot of the article summed: the article's balance must be this.
    double SumaDeLotes(const char *articulo)
    {
        return Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + L(articulo) +
                   L("'"))
            .toDouble();
    }
    QStringList Filas(const QString &sql) { return GrabacionTest::Filas(sql); }
    QStringList Vigentes(const char *tc, const char *numero)
    {
        return Filas(L("SELECT IdArticulo, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), Cantidad FROM V_MV_STOCK WHERE "
                       "TC = '") +
                     L(tc) + L("' AND IdComprobante = '0001") + L(numero) +
                     L("X' AND Anulado = 0 ORDER BY Secuencia, NroLote, NroSerie"));
    }

    // A new voucher of the lines given on a grid cleared of the last one's
    // cells, as the window's new voucher leaves it.
    void EnBlanco(const char *tc, const QString &numero, const std::vector<Linea> &lineas)
    {
        for (int r = 1; r < f->MSFlexGrid2->Rows(); ++r)
            for (int c = 0; c < f->MSFlexGrid2->Cols(); ++c)
                f->MSFlexGrid2->SetTextMatrix(r, c, QString());
        f->MSFlexGrid2->SetRows(2);
        f->lHayError = false;
        Comprobante(L(tc), numero, lineas);
    }
    void EnBlanco(const char *tc, const char *numero, const std::vector<Linea> &lineas)
    {
        EnBlanco(tc, L(numero), lineas);
    }
    // A count of LOTE, the lot given (blank: none), its counted quantity
    // typed; the dispatch dialog a lot the stock does not hold asks for is
    // left with Esc, which keeps the line's lot.
    void ConteoTecleado(const QString &numero, const QString &lote, const char *contado)
    {
        ops->clear();
        EnBlanco("SI", numero,
                 {{{0, L("LOTE")}, {1, L("PINTURA")}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}, {21, L("0")},
                   {22, L("-1")}, {23, L("|") + lote + L("|")}, {24, L("||")}}});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(1, L(contado));
        EXPECT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
    }
    // A new voucher of the lines given, on the window shown, saved from the
    // toolbar.
    void Nuevo(const char *tc, const char *numero, const std::vector<Linea> &lineas)
    {
        ops->clear();
        EnBlanco(tc, numero, lineas);
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Graba();
    }
    void Llama(const char *tc, const char *numero)
    {
        ops->clear();
        LlamaPorNumero(L(tc), L(numero));
        MuestraVentana();
    }
    // Voucher `tc` / `numero` called up, `linea` typed after its stored
    // lines and saved: a part added to it after its first save.
    void OtraParte(const char *tc, const char *numero, const Linea &linea)
    {
        Llama(tc, numero);
        const int fila = LineaLibre();
        for (auto it = linea.begin(); it != linea.end(); ++it)
            f->MSFlexGrid2->SetTextMatrix(fila, it.key(), it.value());
        Graba();
    }
    // The called-up voucher's line of `articulo` (0: none).
    int LineaDe(const QString &articulo)
    {
        for (int fila = 1; fila < f->MSFlexGrid2->Rows(); ++fila)
            if (f->MSFlexGrid2->TextMatrix(fila, 0).trimmed() == articulo)
                return fila;
        return 0;
    }
    // The first empty line of the grid, made where there is none.
    int LineaLibre()
    {
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        int fila = 1;
        while (fila < g->Rows() && !g->TextMatrix(fila, 0).trimmed().isEmpty())
            ++fila;
        if (fila == g->Rows())
            g->SetRows(fila + 1);
        return fila;
    }
    // A blank line opened above the first line of the voucher on the window
    // by the Insert key, and `linea` typed into it.
    void LineaEncima(const Linea &linea)
    {
        vb::MSFlexGrid *g = f->MSFlexGrid2;
        g->SetRowCol(1, 8);
        g->setFocus();
        testsupport::VaciaCola();
        testsupport::PostaTecla(g, Qt::Key_Insert);
        testsupport::VaciaCola();
        ASSERT_TRUE(g->TextMatrix(1, 0).trimmed().isEmpty());
        ASSERT_FALSE(g->TextMatrix(2, 0).trimmed().isEmpty());
        for (auto it = linea.begin(); it != linea.end(); ++it)
            g->SetTextMatrix(1, it.key(), it.value());
    }
    // Called up and annulled from the toolbar: the last message shown.
    QString Anula(const char *tc, const char *numero)
    {
        Llama(tc, numero);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("BORRAR");
        f->Toolvex1_Event9(clave);
        return ops->prompts().isEmpty() ? QString() : ops->prompts().last();
    }
    // Saved from the toolbar, sound or not: whether it was saved, and what
    // was shown.
    bool Guarda(QString &mensajes)
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbOK);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        mensajes = Mensajes();
        return !f->lHayError;
    }
    // Saved from the toolbar and refused: the refusal shown.
    QString GrabaRechazado()
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        EXPECT_TRUE(f->lHayError);
        return ops->prompts().value(1);
    }
};

// A line of one drill, its serial number given: received, or taken.
inline Linea RecibeSerie(const char *serie)
{
    return {{0, QStringLiteral("SERIE")}, {1, QStringLiteral("TALADRO")}, {5, QStringLiteral("UN")},
            {6, QStringLiteral("1")}, {8, QStringLiteral("1")}, {21, QStringLiteral("-1")}, {22, QStringLiteral("0")},
            {23, QStringLiteral("||")}, {24, QStringLiteral("|") + QString::fromUtf8(serie) + QStringLiteral("|")}};
}
inline Linea SacaSerie(const char *serie)
{
    return {{0, QStringLiteral("SERIE")}, {1, QStringLiteral("TALADRO")}, {5, QStringLiteral("UN")},
            {6, QStringLiteral("1")}, {8, QStringLiteral("1")}, {21, QStringLiteral("-1")},
            {23, QStringLiteral("|") + FF + QString::fromUtf8(serie) + QStringLiteral("|")}, {24, QStringLiteral("|1|")}};
}
inline Linea Recibe(const char *articulo, const char *cantidad, const char *lote = "L9")
{
    const QString a = QString::fromUtf8(articulo);
    if (a == QStringLiteral("LOTE"))
        return {{0, a}, {1, QStringLiteral("PINTURA")}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")},
                {8, QString::fromUtf8(cantidad)}, {21, QStringLiteral("0")}, {22, QStringLiteral("-1")},
                {23, QStringLiteral("|") + QString::fromUtf8(lote) + QStringLiteral("|")}, {24, QStringLiteral("||")}};
    if (a == QStringLiteral("SERIE"))
        return RecibeSerie("S9");
    return {{0, a}, {1, a}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")}, {8, QString::fromUtf8(cantidad)}};
}
inline Linea Saca(const char *articulo, const char *cantidad, const char *lote = "L9")
{
    const QString a = QString::fromUtf8(articulo), q = QString::fromUtf8(cantidad);
    if (a == QStringLiteral("LOTE"))
        return {{0, a}, {1, QStringLiteral("PINTURA")}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")}, {8, q},
                {22, QStringLiteral("-1")}, {23, QStringLiteral("|") + QString::fromUtf8(lote) + FF + QStringLiteral("|")},
                {24, QStringLiteral("|") + q + QStringLiteral("|")}};
    if (a == QStringLiteral("SERIE"))
        return SacaSerie("S9");
    return {{0, a}, {1, a}, {5, QStringLiteral("UN")}, {6, QStringLiteral("1")}, {8, q}};
}
