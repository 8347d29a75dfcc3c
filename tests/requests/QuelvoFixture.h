#pragma once
// The start-up window on a real embedded database opened as the program's
// main database, loaded without the program's start-up.
#include "support/EmbeddedDb.h"
#include "support/ScriptedOperator.h"
#include "support/TecladoPostado.h"
#include "support/TestGlobals.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "vb/VbControls.h"
#include "requests/FrmQuelvo.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/FrmMvStock.h"
#include "vb/App.h"
#include "vb/ui.h"

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace quelvo_test {

// The stock window on the screen and active, as the operator types into it.
inline void AlFrente(FrmMvStock &v)
{
    if (!v.isVisible()) {
        v.resize(1000, 700);
        v.show();
    }
    QApplication::setActiveWindow(&v);
    testsupport::VaciaCola();
}
// Keys queued for the window while the grid holds the focus on a cell.
inline void TecleaCelda(FrmMvStock &v, int fila, int col, const QString &texto)
{
    AlFrente(v);
    vb::MSFlexGrid *g = v.MSFlexGrid2;
    if (g->Rows() <= fila + 1)
        g->SetRows(fila + 2);
    g->SetRowCol(fila, col);
    g->setFocus();
    testsupport::VaciaCola();
    testsupport::PostaTexto(g, texto);
}

class QuelvoTest : public testsupport::PanolTest {
protected:
    void Abre(const QString &sql, bool demo = false)
    {
        db_ = std::make_unique<testsupport::EmbeddedDb>(sql, demo);
        db_->Open(gBaseDatos().gCnn());
        gBaseDatos().gOpenFlag = true;
        gBaseDatos().gEsAdmin = true;
        ModGlobal::gUnidadNegocio = QStringLiteral("   1");
        ModGlobal::gCantidadDecimales = QStringLiteral("2");
    }
    // The window, loaded on the open database (no start-up, no log-in).
    FrmQuelvo &Ventana()
    {
        if (!w_) {
            w_ = std::make_unique<FrmQuelvo>();
            w_->Form_Load(false);
        }
        return *w_;
    }
    void TearDown() override
    {
        w_.reset();
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    void Ejecuta(const QString &sql)
    {
        QString texto = sql;
        gBaseDatos().EjecutaConsultaSQL(texto);
        ASSERT_EQ(gBaseDatos().gCnn().Errors().Count(), 0) << sql.toStdString();
    }

    // A collector file in the program data folder holding these bytes; its path.
    static QString ArchivoColector(const QByteArray &bytes)
    {
        const QString ruta = app::DataFolder() + QStringLiteral("/colector.txt");
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return ruta;
    }

    // The rows a query gives, each as its values joined by "|".
    static QStringList Consulta(const QString &sql)
    {
        QStringList r;
        auto rs = gBaseDatos().gCnn().Execute(sql);
        for (; rs && !rs->EOF_(); rs->MoveNext()) {
            QStringList v;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                v << rs->Fields().Item(i).Value.toString();
            r << v.join(QLatin1Char('|'));
        }
        return r;
    }

    // The cells of one column, row by row (column 0 is the row's text).
    static QStringList Columna(const vb::ListView *l, int col)
    {
        QStringList r;
        for (vb::ListItem *it : l->Items())
            r << (col == 0 ? it->Text() : it->SubItems(col));
        return r;
    }
    // The first row whose cells in the given columns hold the given texts.
    static vb::ListItem *Fila(const vb::ListView *l, int col, const QString &valor, int col2 = -1,
                              const QString &valor2 = QString())
    {
        for (vb::ListItem *it : l->Items())
            if (it->SubItems(col) == valor && (col2 < 0 || it->SubItems(col2) == valor2))
                return it;
        return nullptr;
    }
    static QStringList Titulos(const vb::ListView *l)
    {
        QStringList r;
        for (int i = 1; i <= l->ColumnCount(); ++i)
            r << l->Column(i)->Text();
        return r;
    }

    // Annuls a saved request voucher as the operator does from the stock
    // window: the type, the number typed, "Borrar" and both questions
    // answered Yes. `palabra`: the mode word the program holds then (the
    // last confirmed request's origin, kept after the command ends).
    // Request voucher `nro` (or one of type `tc`) called up by its number
    // in the stock window opened by the program already logged in, on no
    // request.
    void LlamaEnVentana(FrmMvStock &v, const QString &nro, const QString &palabra = QString(),
                        const QString &tc = QStringLiteral("SPNL"))
    {
        ModGlobal::gParametroAdicional = palabra;
        v.pLlamadaInterna = true;
        v.Form_Load();
        const int tipo = v.CmbLista->findText(tc.rightJustified(4, QLatin1Char(' ')) + " - ", Qt::MatchStartsWith);
        ASSERT_GE(tipo, 0);
        v.CmbLista->setCurrentIndex(tipo);
        v.CmbLista_Click();
        v.Campo("SUCURSAL")->setText(nro.mid(0, 4));
        v.Campo("NUMERO")->setText(nro.mid(4, 8));
        v.Campo("LETRA")->setText(nro.mid(12, 1));
        v.CampoValida(v.Campo("LETRA"));
        ASSERT_FALSE(v.MSFlexGrid2->TextMatrix(1, FrmMvStock::colArticulo).trimmed().isEmpty())
            << ops->prompts().join('|').toStdString();
    }
    void AnulaDesdeVentana(const QString &nro, const QString &palabra = QString())
    {
        FrmMvStock v;
        LlamaEnVentana(v, nro, palabra);
        if (::testing::Test::HasFatalFailure())
            return;
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbYes).answerMsg(ui::vbOK);
        QString clave = "BORRAR";
        v.Toolvex1_Event9(clave);
        EXPECT_EQ(ops->prompts().last(), "El Comprobante fue anulado con éxito");
        v.Form_Unload();
    }

    // Gives the stock reason and saves the voucher the window holds: "Yes"
    // to the save's question and "No" to the load report.
    void GrabaConMotivo(FrmMvStock &v)
    {
        QLineEdit *motivo = v.Campo("IdMotivoStock");
        motivo->setText("1");
        v.CampoValida(motivo);
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        QString clave = "GRABAR";
        v.Toolvex1_Event9(clave);
    }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
    std::unique_ptr<FrmQuelvo> w_;
};

} // namespace quelvo_test
