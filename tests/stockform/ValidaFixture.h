/*
 * Prepares a stock movement window over known rows, so that a test can put text into a header box
 * or a grid cell and read back what the validation did. Datos joins the common rows with those a
 * derived fixture returns from DatosDelCaso, and SetUp opens the window and gives it a type, a
 * warehouse and a date. A test then queues its answer with Acepta, runs ValidaCampo or
 * ValidaCelda, and reads the result through Celda or EsperaCaja. The answer has to be queued
 * before the step that shows the box. The helpers share the window f and the recorder ops.
 */
#pragma once
// The stock movement window on a real embedded database holding a few
// voucher types, warehouses, units, motives and articles, with its type
// list and detail grid laid out as the checks expect them.
#include "MvStockFixture.h"

#include "support/BaseDatosTest.h"

#include "briscanet2/BriscaNet2.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/Toolvex.h"
#include "vb/VbControls.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/LineasCpte.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

class ValidaTest : public testsupport::BaseDatosTest {
protected:
    QString Datos() const override
    {
        // The expected figures of the tests come from these rows. CAJA costs 24 per UN and is
        // stocked in CJ, and one CJ is 12 UN, so a box costs 24 x 12 = 288. The common text ends
        // with a semicolon, so what DatosDelCaso returns must start a new statement.
        return QStringLiteral(
                   "INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, ES, Letras, X_SUC_DEFAULT, X_NRO_DESDE, "
                   "X_NRO_HASTA, X_ULTIMO_NRO) VALUES "
                   "('AJP','AJUSTE POSITIVO','STOCK','E','X','0001',1,99999999,20), "
                   "('AJN','AJUSTE NEGATIVO','STOCK','S','X','0001',1,99999999,20), "
                   "('VS','VALE DE SALIDA','STOCK','S','X','0001',1,99999999,20), "
                   "('IR','INFORME DE RECEPCION','STOCK','E','X','0001',1,99999999,20), "
                   "('TR','TRANSFERENCIA','STOCK','S','X','0001',1,99999999,20), "
                   "('SPNL','SOLICITUD PAÑOL','STOCK','S','X','0001',1,99999999,20), "
                   "('DVPE','DEVOLUCION DE PARTE','STOCK','E','X','0001',1,99999999,20), "
                   "('SI','INVENTARIO','STOCK','E','X','0001',1,99999999,20);"
                   "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, Empresa) VALUES "
                   "('0001','CENTRAL',''), ('0002','ANEXO',''), ('0009','DEPOSITO DEL GRUPO','OTRAEMPRESA');"
                   "INSERT INTO V_TA_MOTIVOSTOCK (IdMotivoStock, Descripcion) VALUES ('M1','ROTURA');"
                   "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN','UNIDAD'), ('CJ','CAJA'), "
                   "('KG','KILO');"
                   "INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('FX','FIXA'), ('AC','ACME');"
                   "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UD_STOCK, IdTipo, Presentacion, "
                   "codigoArtProveedor, Costo, UsaLote, UsaSerie, suspendido, Perecedero, Largo, NO_CONTROLA_STOCK, "
                   "PuntoMaximo, PuntoPedido) VALUES "
                   "('TORN', 'TORNILLO', 'UN', NULL, 'FX', 'CAJA X 100', 'X-1', 10, 0, 0, 0, 0, 0, 0, 50, 5), "
                   "('CAJA', 'CAJA DE CLAVOS', 'UN', 'CJ', 'AC', '', 'C-7', 24, 0, 0, 0, 0, 0, 0, 0, 0), "
                   "('VIEJO', 'ARTICULO VIEJO', 'UN', NULL, 'AC', '', '', 1, 0, 0, 1, 0, 0, 0, 0, 0), "
                   "('LECHE', 'LECHE', 'UN', NULL, 'AC', '', '', 1, 0, 0, 0, 1, 0, 0, 0, 0), "
                   "('SERIE', 'TALADRO', 'UN', NULL, 'AC', '', '', 1, 0, 1, 0, 0, 0, 0, 0, 0), "
                   "('GRANEL', 'ARENA', 'UN', NULL, 'AC', '', '', 1, 0, 0, 0, 0, 0, 1, 0, 0);"
                   "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                   "('CAJA', 'CJ', 'UN', 12);") +
               DatosDelCaso();
    }
    // Rows a test adds to the common ones.
    virtual QString DatosDelCaso() const { return QString(); }

    void SetUp() override
    {
        // The base goes first and the window after it; EligeTipo and the grid calls below need f
        // to exist.
        BaseDatosTest::SetUp();
        f = std::make_unique<FrmMvStockPrueba>();
        EligeTipo(QStringLiteral("AJP"));
        f->oCmnCptes = std::make_unique<ClsCmnCptes>();
        f->MSFlexGrid2->SetCols(LineaArticulo::Columnas);
        // Row 0 is the heading, so two rows leave row 1 as the single line to fill.
        f->MSFlexGrid2->SetRows(2);
        f->MSFlexGrid2->SetRowCol(1, 0);
        f->Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("0001"));
        // The last day of a year: an expiry two days later falls in the next one, on 02/01/2025.
        f->Campo(QStringLiteral("FECHA"))->setText(QStringLiteral("31/12/2024"));
    }
    void TearDown() override
    {
        // The window is destroyed before the base takes down what it set up.
        f.reset();
        BaseDatosTest::TearDown();
    }

    // Puts one type in the list as its item reads ("  IR - description  IR").
    void EligeTipo(const QString &codigo)
    {
        auto &fn = BriscaNet2::Funciones();
        // Clearing first leaves one item, so index 0 is the chosen type however often a test
        // changes it.
        f->CmbLista->clear();
        f->CmbLista->addItem(fn.AlineaDerecha(codigo, 4) + QStringLiteral(" - ") +
                             fn.AlineaIzquierda(QStringLiteral("TIPO ") + codigo, 80) + fn.AlineaDerecha(codigo, 4));
        f->CmbLista->setCurrentIndex(0);
    }

    // Validates a header box with a text.
    void ValidaCampo(const QString &campo, const QString &texto)
    {
        QLineEdit *t = f->Campo(campo);
        t->setText(texto);
        f->CampoValida(t);
    }

    // Validates a text typed into the grid editor on column `col` of row `fila`.
    void ValidaCelda(int fila, int col, const QString &texto)
    {
        // CampoValida receives just the editor, so the row and column have to be current in the
        // grid beforehand. The helper doesn't write the cell itself: what Celda returns afterwards
        // was left by the validation or was there before.
        f->MSFlexGrid2->SetRowCol(fila, col);
        f->oCmnCptes->TextPropiedades(f->txtEdit2, col);
        f->txtEdit2->setText(texto);
        f->CampoValida(f->txtEdit2);
    }

    QString Celda(int fila, int col) const { return f->MSFlexGrid2->TextMatrix(fila, col); }
    // Writes straight into the grid with no validation, to set up a line's earlier state.
    void PonCelda(int fila, int col, const QString &t) { f->MSFlexGrid2->SetTextMatrix(fila, col, t); }

    // Answers the next message box with OK.
    void Acepta() { ops->answerMsg(ui::vbOK); }

    // The one box shown so far, checked for its text and title.
    void EsperaCaja(const QString &texto, const QString &titulo)
    {
        // A failed ASSERT leaves this helper but not the calling test, and the recorded boxes then
        // stay uncleared.
        ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(ops->boxes[0].prompt, texto);
        EXPECT_EQ(ops->boxes[0].title, titulo);
        // Forgets the box, so the next call again expects exactly one.
        ops->clear();
    }

    // Owned by the fixture: created in SetUp and released in TearDown.
    std::unique_ptr<FrmMvStockPrueba> f;
};
