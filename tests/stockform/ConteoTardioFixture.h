#pragma once
// The stock window over counts typed into and called up on later days:
// lines of screws, of paint in its lot and of bolts in boxes of ten, saved
// as an operator does, and every count row and balance read back.
#include "LotesAnuladosFixture.h"

namespace conteotardio {

namespace LA = LineaArticulo;

// A case of a table of counts: the article, how many units a line's figure
// stands for (1, or ten in a box) and, where the case types one, a figure
// in the line's unit.
struct Caso {
    const char *nombre;
    const char *articulo;
    double caja;
    double cifra = 0;
};

inline void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nombre;
}

class ConteoTardio : public AnulaYBajaTest {
protected:
    QString Datos() const override
    {
        return AnulaYBajaTest::Datos() +
               L("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('CJ', 'CAJA');"
                 "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('TORN', 'CJ', 'UN', 10);");
    }
    // A line of `articulo` of `q` (in boxes of ten where `caja` is ten): a
    // receipt's, an exit's (lot L1), or a count's without its figure.
    static Linea Renglon(const char *articulo, double caja, double q, bool entra)
    {
        const QByteArray cifra = QByteArray::number(q);
        Linea l = entra ? Recibe(articulo, cifra.constData(), "L1") : Saca(articulo, cifra.constData(), "L1");
        if (caja != 1) {
            l[LA::IdUnidad] = L("CJ");
            l[LA::AuxCoeficiente] = QString::number(caja);
            l[LA::AuxTipoCoeficiente] = L("*");
            l[LA::IdUnidadBase] = L("UN");
        }
        return l;
    }
    static Linea DeConteo(const char *articulo, double caja)
    {
        Linea l{{LA::IdArticulo, L(articulo)}, {LA::Descripcion, L(articulo)}, {5, L("UN")}, {6, L("1")}, {43, L("UN")}};
        if (QByteArray(articulo) == "LOTE") {
            l[1] = L("PINTURA");
            l[21] = L("0");
            l[22] = L("-1");
            l[23] = L("|L1|");
            l[24] = L("||");
        }
        if (caja != 1) {
            l[LA::IdUnidad] = L("CJ");
            l[LA::AuxCoeficiente] = QString::number(caja);
            l[LA::AuxTipoCoeficiente] = L("*");
        }
        return l;
    }
    void Nuevo(const char *tc, const char *numero, const std::vector<Linea> &lineas, const char *fecha)
    {
        ops->clear();
        EnBlanco(tc, numero, lineas);
        Texto("FECHA", L(fecha));
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        Graba();
    }
    // The counted figure typed over line `fila`; a lot line's dispatch
    // dialog is left with Esc, which keeps its lot.
    void Teclea(int fila, const QString &contado)
    {
        ops->answerModal(QDialog::Rejected);
        CantidadTecleada(fila, contado);
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        ops->modalAnswers.clear();
    }
    // The count's line of `articulo` typed after its last line, `contado`
    // typed into its quantity cell.
    void LineaTecleada(const char *articulo, double caja, const QString &contado)
    {
        const int nueva = LineaLibre();
        for (const auto &[col, texto] : DeConteo(articulo, caja).toStdMap())
            f->MSFlexGrid2->SetTextMatrix(nueva, col, texto);
        Teclea(nueva, contado);
    }
    // The count's row of `articulo` (its lot L1 where it keeps lots) as
    // DelConteo reads it: a difference of `d` boxes of `caja` or units.
    static QString DelArticulo(const char *articulo, double caja, double d)
    {
        return L("%1|%2||%3|%4|%5")
            .arg(L(articulo), QByteArray(articulo) == "LOTE" ? L("L1") : QString(), caja == 1 ? L("UN") : L("CJ"))
            .arg(d)
            .arg(d * caja);
    }
    // The article's balance, its lots summed and its lot L1 where it keeps
    // lots, are each `esperado`.
    void Tiene(const char *articulo, double esperado)
    {
        EXPECT_NEAR(Total(articulo), esperado, 1e-9);
        EXPECT_NEAR(SumaDeLotes(articulo), esperado, 1e-9);
        if (QByteArray(articulo) == "LOTE")
            EXPECT_NEAR(Lote(articulo, "L1"), esperado, 1e-9);
    }
    // The count's live rows: article, lot, serial, unit, figure and base figure.
    QStringList DelConteo()
    {
        return Filas(L("SELECT IdArticulo, IFNULL(NroLote, ''), IFNULL(NroSerie, ''), IdUnidad, Cantidad, CantidadUD "
                       "FROM V_MV_STOCK WHERE TC = 'SI' AND Anulado = 0 ORDER BY IdArticulo, NroSerie"));
    }
    // Every live row of the article summed, as a person adds them.
    double Suma(const char *articulo)
    {
        return Uno(L("SELECT IFNULL(SUM(IFNULL(CantidadUD, Cantidad)), 0) FROM V_MV_STOCK WHERE Anulado = 0 AND "
                     "IdArticulo = '") +
                   L(articulo) + L("'"))
            .toDouble();
    }
    // The called-up count's line of `articulo` (0: none).
    int LineaDe(const char *articulo)
    {
        for (int fila = 1; fila < f->MSFlexGrid2->Rows(); ++fila)
            if (f->MSFlexGrid2->TextMatrix(fila, 0).trimmed() == L(articulo))
                return fila;
        return 0;
    }
    // Received 20 TUERCA beside the article's receipt, counted 12 on day 1.
    void HastaElConteo(const std::vector<Linea> &recibido)
    {
        std::vector<Linea> lineas{Recibe("TUERCA", "20")};
        lineas.insert(lineas.end(), recibido.begin(), recibido.end());
        Nuevo("IR", "00000001", lineas, "10/12/2026");
        ops->clear();
        EnBlanco("SI", "00000002", {DeConteo("TUERCA", 1)});
        Texto("FECHA", L("11/12/2026"));
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
        CantidadTecleada(1, L("12"));
        ASSERT_FALSE(f->lHayError) << Mensajes().toStdString();
        Graba();
    }
    // The count of TUERCA is still its own: 12 shown, -8 stored, 12 held.
    void TuercaIntacta()
    {
        const int t = LineaDe("TUERCA");
        ASSERT_GT(t, 0);
        EXPECT_EQ(f->MSFlexGrid2->TextMatrix(t, LA::Cantidad), L("12"));
        EXPECT_NEAR(Total("TUERCA"), 12, 1e-9);
        EXPECT_NEAR(Suma("TUERCA"), 20 - 8, 1e-9);
    }
};

} // namespace conteotardio
