#pragma once
// ACEITE, kept in boxes of ten units and at storage position A02 of
// warehouse 1 (20 units on no position, 30 at A02), on the stock window
// with the lot dialogs installed; confirmed equivalents set on or off.
#include "LotesFixture.h"

class AceiteTest : public LotesTest {
protected:
    QString Datos() const override
    {
        return GrabacionTest::Datos() + L(R"(
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, Costo, UsaSerie, UsaLote, UsaTalle) VALUES
    ('ACEITE', 'ACEITE HIDRAULICO', 'UN', 10, 0, 0, 0);
INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'UNIDAD'), ('CJ', 'CAJA');
INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('ACEITE', 'CJ', 'UN', 10);
INSERT INTO MA_POSICIONES (IdPosicion, Descripcion, IdDeposito, IdArticulo, ordeningreso, TITULO) VALUES
    ('A02', 'ESTANTE A02', '   1', NULL, 1, 0);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Descripcion, IdUnidad, IdDeposito, Cantidad, CantidadUD,
                        IdUnidadBase, IdPosicion) VALUES
    ('AJP', '000100000001X', 'ACEITE', 'ACEITE HIDRAULICO', 'UN', '   1', 20, 20, 'UN', ''),
    ('AJP', '000100000001X', 'ACEITE', 'ACEITE HIDRAULICO', 'UN', '   1', 30, 30, 'UN', 'A02');
)");
    }

    void Confirma(bool si)
    {
        Ejecuta(L("DELETE FROM TA_CONFIGURACION WHERE Clave = 'ConfirmaUDEquiv'"));
        Ejecuta(L("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'ConfirmaUDEquiv', '") +
                L(si ? "SI" : "NO") + L("')"));
    }
    QString Mensajes() { return ops->prompts().join(L(" | ")); }
    // Saved from the toolbar; whether it was, the boxes shown kept (a
    // refusal shows one box fewer than a save asks).
    bool GrabaSiPuede()
    {
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo).answerMsg(ui::vbNo);
        QString clave = L("GRABAR");
        f->Toolvex1_Event9(clave);
        ops->msgAnswers.clear();
        return !f->lHayError;
    }
    // The balance on no position (blank) or at A02 as a plain sum of the
    // stored rows, each taken to units here: a box row by ten.
    double SumaDeFilas(const QString &posicion)
    {
        return Uno(L("SELECT IFNULL(SUM(CASE WHEN IdUnidadBase = 'CJ' THEN 10 ELSE 1 END * IFNULL(CantidadUD, "
                     "Cantidad)), 0) FROM V_MV_STOCK WHERE IdArticulo = 'ACEITE' AND Anulado = 0 AND "
                     "IFNULL(LTRIM(RTRIM(IdPosicion)), '') = '") +
                   posicion + L("'"))
            .toDouble();
    }
    // The same from the kept balances.
    double Saldo(const QString &posicion)
    {
        return Uno(L("SELECT IFNULL(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'ACEITE' AND "
                     "IFNULL(LTRIM(RTRIM(IdPosicion)), '') = '") +
                   posicion + L("'"))
            .toDouble();
    }
};
