#pragma once
// The item lookup window's selection side on a real embedded database: the
// small item master of the list tests plus units, flags, sale conditions,
// price lists and stock in the default warehouse.
#include "ArticulosFixture.h"

#include "support/MainDb.h"

#include "lookup/Lib_FrmCons3.h"
#include "shell/ModGlobal_Run.h"

#include <QApplication>
#include <QKeyEvent>

namespace seleccion_test {

inline const char *kSeleccion = R"SQL(
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad'), ('CJ', 'Caja');
INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   1', 'Central'), ('   2', 'Planta');
UPDATE V_MA_ARTICULOS SET IdUnidad = 'UN';
UPDATE V_MA_ARTICULOS SET UD_STOCK = 'CJ', Impuestos = 21, Exento = 1, UsaSerie = 0, UsaLote = 1, Perecedero = NULL,
  UsaTalle = 1, InsumosPorPorcentaje = 0, PuntoMaximo = 40, PuntoPedido = 7.5 WHERE IdArticulo = 'A1';
INSERT INTO V_MA_PRECIOSCAB (IdLista, Nombre) VALUES ('   2', 'Mostrador');
INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION, porcrecargo, HABILITADOPARA) VALUES
  ('1', 'Contado', 0, 'V'), ('2', ' 30 dias ', 10, NULL);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, IdUnidad, Cantidad) VALUES ('IR', '9', 'A2', '   1', 'UN', 6);
)SQL";

class SeleccionTest : public testsupport::PanolTest {
protected:
    // Plain SQLite a test adds to the database (triggers that refuse rows).
    virtual QString Extra() const { return QString(); }
    void SetUp() override
    {
        PanolTest::SetUp();
        db_ = std::make_unique<testsupport::EmbeddedDb>(QString::fromUtf8(articulos_test::kMaestro) +
                                                        QString::fromUtf8(kSeleccion) + Extra());
        testsupport::ConectaBaseDatos(*db_);
        frm = std::make_unique<FrmConsArticulos>();
        frm->DesdeForm = true;
        frm->EsStock = true;
        frm->resize(1200, 700);
        frm->InicializaGrids();
    }
    void TearDown() override
    {
        frm.reset();
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    vb::MSFlexGrid &G() const { return *frm->MSFlexGrid2; }
    QStringList Columna(int col) const
    {
        QStringList r;
        for (int f = 1; f < G().Rows(); ++f)
            r << G().TextMatrix(f, col);
        return r;
    }
    QStringList Filas(const QString &sql) const { return testsupport::FilasDe(gBaseDatos().gCnn(), sql); }
    // The window on the screen, on its selection tab (the editor floats over cells).
    void Muestra()
    {
        frm->show();
        frm->SSTab2->SetTab(1);
        QApplication::processEvents();
    }
    static void Tecla(QWidget *w, int key, const QString &texto = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
    }
    static void Escribe(QWidget *w, const QString &texto)
    {
        for (QChar c : texto)
            Tecla(w, c.toUpper().unicode(), QString(c));  // printable keys are their ASCII codes
    }
    // Runs a statement on the main connection; it must leave no error.
    void Ejecuta(const QString &sql)
    {
        QString texto = sql;
        gBaseDatos().EjecutaConsultaSQL(texto);
        ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << sql.toStdString();
    }
    // The next lookup window chooses the row showing `texto` (or is cancelled
    // when it is empty).
    void Elige(const QString &texto)
    {
        ops->answerModal([texto](QDialog *d) {
            auto *w = qobject_cast<Lib_FrmCons3 *>(d);
            if (!w)
                return int(QDialog::Rejected);
            for (vb::ListItem *it : w->ListView1->Items())
                for (int i = 0; i < w->ListView1->columnCount(); ++i)
                    if ((i == 0 ? it->Text() : it->SubItems(i)).trimmed() == texto)
                        w->ListView1->SetSelectedItem(it);
            (texto.isEmpty() ? w->CmdCancelar : w->CmdAceptar)->click();
            return testsupport::ScriptedOperator::kKeepResult;
        });
    }
    // The editor opened over a code cell, holding a typed text.
    void Editor(int fila, const QString &texto)
    {
        G().SetRowCol(fila, FrmConsArticulos::colCodigo);
        frm->MSFlexGrid2_DblClick();
        frm->txtEdit2->setText(texto);
    }
    // A row of the selection written as the adding routine would leave it.
    void Fila(int fila, const QString &codigo, const QString &cantidad, const QString &unidad = QStringLiteral("UN"))
    {
        if (G().Rows() <= fila)
            G().SetRows(fila + 1);
        G().SetTextMatrix(fila, FrmConsArticulos::colCodigo, codigo);
        G().SetTextMatrix(fila, FrmConsArticulos::colCantidad, cantidad);
        G().SetTextMatrix(fila, FrmConsArticulos::colUnidad, unidad);
    }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
    std::unique_ptr<FrmConsArticulos> frm;
};

} // namespace seleccion_test
