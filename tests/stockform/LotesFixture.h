#pragma once
// The stock window with the lot dialogs installed, lots put in stock by
// hand, and each lot's balance read back to be compared with a figure the
// test writes.
#include "GrabacionFixture.h"

#include "stock/Stock_Colecta.h"
#include "traceability/Colecta_Dialogos.h"

#include <tuple>
#include <utility>
#include <vector>

class LotesTest : public GrabacionTest {
protected:
    void SetUp() override
    {
        GrabacionTest::SetUp();
        traceability::InstalaDialogosColecta();
    }
    void TearDown() override
    {
        colecta::setAbreLotesySeries({});
        GrabacionTest::TearDown();
    }

    // Lots in stock in warehouse 1 on no position, in the article's unit,
    // every digit written.
    void Lotes(const char *articulo, const std::vector<std::pair<QString, double>> &lotes)
    {
        for (const auto &[lote, q] : lotes)
            Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, NroLote, IdUnidad, "
                                   "IdDeposito, Cantidad, CantidadUD, IdUnidadBase) VALUES ('AJP', '000100000001X', "
                                   "'%1', '%2', 'UN', '   1', %3, %3, 'UN')")
                        .arg(L(articulo), lote)
                        .arg(q, 0, 'g', 15));
    }

    // A new exit, number 2, on the window shown as the operator types into it.
    void NuevaSalida()
    {
        ops->clear();
        Ejecuta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE"));
        Comprobante(QStringLiteral("VS"), QStringLiteral("00000002"), {});
        f->lEsAlta = true;
        f->DetalleOn(true);
        MuestraVentana();
    }
    // Exit number 2 called up on the window shown.
    void LlamaSalida()
    {
        ops->clear();
        LlamaPorNumero(QStringLiteral("VS"), QStringLiteral("00000002"));
        MuestraVentana();
    }

    // The next lot dialog accepts what it proposes; its proposal ("lot|in
    // the line's unit" for each lot it takes) is noted.
    void AceptaPropuesta(QStringList *propuesta = nullptr)
    {
        ops->answerModal([this, propuesta](QDialog *d) {
            auto *w = DialogoDeLotes(d);
            if (!w)
                return int(QDialog::Rejected);
            vb::MSFlexGrid &g = *w->MSFlexGrid1;
            for (int r = 1; propuesta && r < g.Rows(); ++r)
                if (!g.TextMatrix(r, 3).trimmed().isEmpty() && g.TextMatrix(r, 3).trimmed() != L("0"))
                    *propuesta << g.TextMatrix(r, 0) + L("|") + g.TextMatrix(r, 3);
            // Where the lots hold less than the line asks, the operator takes
            // what they hold; any other box is the dialog refusing its own
            // proposal, a fault.
            ops->answerMsg(ui::vbYes);
            const size_t respuestas = ops->msgAnswers.size(), antes = ops->boxes.size();
            w->CmdAceptar->click();
            if (ops->msgAnswers.size() == respuestas)
                ops->msgAnswers.pop_back();
            for (size_t k = antes; k < ops->boxes.size(); ++k)
                EXPECT_TRUE(ops->boxes[k].prompt.startsWith(L("La suma de las cantidades Informadas, Es Menor")))
                    << ops->boxes[k].prompt.toStdString();
            return w->result();
        });
    }

    double SaldoLote(const char *articulo, const char *lote)
    {
        return Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = '") + L(articulo) +
                   L("' AND NroLote = '") + L(lote) + L("'"))
            .toDouble();
    }
    using Saldos = std::vector<std::tuple<const char *, const char *, double>>;
    void Comprueba(const Saldos &saldos, const char *momento)
    {
        for (const auto &[articulo, lote, q] : saldos)
            EXPECT_NEAR(SaldoLote(articulo, lote), q, 1e-9) << momento << ": " << articulo << " " << lote;
    }
};
