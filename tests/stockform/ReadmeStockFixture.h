#pragma once
// The stock movement window started as the README says, one of its
// "panol-stock" lines at a time, as the program's main window over a demo
// database of the test's own: what a test of those lines shares.
#include "MvStockFixture.h"

#include "support/EmbeddedDb.h"
#include "support/LineasReadme.h"
#include "support/ScriptedOperator.h"
#include "support/TecladoPostado.h"
#include "support/TestGlobals.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "shell/ModGlobal_Inicio.h"
#include "shell/ModGlobal_Run.h"
#include "stockform/Toolvex.h"
#include "vb/App.h"
#include "vb/VbControls.h"
#include "vb/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <memory>

class ReadmeStockTest : public testsupport::PanolTest {
protected:
    // What the test's site adds to the demo database.
    virtual QString Sitio() const = 0;

    void SetUp() override
    {
        PanolTest::SetUp();
        NuevaBase();
        lineas_ = testsupport::LineasPanolStock();
    }
    void TearDown() override
    {
        w_.reset();
        ModGlobal::setLineaComando(QString());
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    // The demo database with the site's rows, made again.
    void NuevaBase()
    {
        w_.reset();
        ResetDatabaseObjects();
        db_.reset();
        db_ = std::make_unique<testsupport::EmbeddedDb>(
            testsupport::EmbeddedDb::Options{.demo = true, .extraSql = Sitio()});
    }

    // The README's line of a mode word.
    QString Linea(const QString &modo) const
    {
        for (const QString &l : lineas_)
            if (l != QStringLiteral("/?") && testsupport::ModoDeLinea(l) == modo)
                return l;
        ADD_FAILURE() << "the README gives no line for the mode word '" << modo.toStdString() << "'";
        return QString();
    }

    // The program started with the line: nothing opened before, the window
    // loaded as the main window (no opener), shown and active.
    FrmMvStockPrueba &Arranca(const QString &linea)
    {
        w_.reset();
        ResetDatabaseObjects();
        ModGlobal::gParametroAdicional.clear();
        ModGlobal::gUsuarioSistema.clear();
        ModGlobal::setLineaComando(linea);
        w_ = std::make_unique<FrmMvStockPrueba>();
        w_->Form_Load();
        w_->resize(1000, 700);
        w_->show();
        QApplication::setActiveWindow(w_.get());
        testsupport::VaciaCola();
        return *w_;
    }

    // The toolbar's "Cerrar": the unload ends the program, with status 0.
    int Cierra()
    {
        QString clave = QStringLiteral("CERRAR");
        try {
            w_->Toolvex1_Event9(clave);
        } catch (const app::Ended &e) {
            return e.code;
        }
        return -1;
    }

    // The rows of a query on a connection of the test's own, values joined by "|".
    QStringList Filas(const QString &sql) const
    {
        auto cnn = db_->Open();
        QStringList out;
        auto rs = cnn->Execute(sql);
        for (; rs && rs->State() == ado::adStateOpen && !rs->EOF_(); rs->MoveNext()) {
            QStringList v;
            for (int i = 0; i < rs->Fields().Count(); ++i)
                v << rs->Fields().Item(i).Value.toString();
            out << v.join(QStringLiteral("|"));
        }
        return out;
    }
    QString Uno(const QString &sql) const
    {
        const QStringList f = Filas(sql);
        return f.isEmpty() ? QString() : f.front();
    }

    // The type codes the list offers, in its order.
    static QStringList Tipos(const FrmMvStock &f)
    {
        QStringList out;
        for (int i = 0; i < f.CmbLista->count(); ++i)
            out << f.CmbLista->itemText(i).right(4).trimmed();
        return out;
    }

    // A header box typed into on the shown window, confirmed with Enter.
    void Campo(const char *campo, const QString &texto)
    {
        QLineEdit *caja = w_->Campo(QString::fromLatin1(campo));
        ASSERT_NE(caja, nullptr) << campo;
        caja->setFocus();
        caja->selectAll();
        testsupport::VaciaCola();
        testsupport::PostaTexto(caja, texto + QStringLiteral("\r"));
        ASSERT_FALSE(w_->lHayError) << campo << ": " << ops->prompts().join(QStringLiteral(" | ")).toStdString();
    }
    // Keys queued for the window while the grid holds the focus on a cell.
    void EnGrilla(int fila, int col, const QString &texto)
    {
        vb::MSFlexGrid *g = w_->MSFlexGrid2;
        if (g->Rows() <= fila + 1)
            g->SetRows(fila + 2);
        g->SetRowCol(fila, col);
        g->setFocus();
        testsupport::VaciaCola();
        testsupport::PostaTexto(g, texto);
        ASSERT_FALSE(w_->lHayError) << ops->prompts().join(QStringLiteral(" | ")).toStdString();
    }

    // F2 on the window, the save confirmed and no load witness printed; the
    // number it was given when it was told (`otroNumero`: the number shown
    // was taken, the box that tells the one given is answered).
    QString Graba(bool otroNumero = false)
    {
        const qsizetype antes = ops->prompts().size();
        ops->answerMsg(ui::vbYes).answerMsg(ui::vbNo);
        if (otroNumero)
            ops->answerMsg(ui::vbOK);
        testsupport::PostaTecla(w_.get(), Qt::Key_F2);
        testsupport::VaciaCola();
        const QStringList vistas = ops->prompts().mid(antes);
        const std::string todas = vistas.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(vistas.size(), otroNumero ? 3 : 2) << todas;
        EXPECT_TRUE(vistas.value(0).startsWith(QStringLiteral("Total de Items:"))) << todas;
        EXPECT_EQ(vistas.value(1), QStringLiteral("Desea Imprimir un Testigo de Cargas??")) << todas;
        EXPECT_FALSE(w_->lHayError) << todas;
        for (const QString &p : vistas)
            if (p.startsWith(QStringLiteral("El numero asignado es: ")))
                return p.mid(23).trimmed();
        return QString();
    }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
    std::unique_ptr<FrmMvStockPrueba> w_;
    QStringList lineas_;
};
