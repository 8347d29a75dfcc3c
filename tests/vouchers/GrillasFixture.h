#pragma once
// A voucher window's grids on the real schema: the four grids, their
// editors, a tab control and a status bar on one window, the main database
// object on a fresh embedded database with a few voucher types.
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"
#include "db/DB_Dll.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/LineasCpte.h"
#include "vb/VbControls.h"

#include <QFont>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace grillas_test {

// Widths of the visible columns, by column.
using Anchos = std::map<int, int>;

class GrillasTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        base_ = std::make_unique<testsupport::EmbeddedDb>(QStringLiteral(
            "INSERT INTO V_TA_CPTE (CODIGO,TALONARIO,DESCRIPCION,Sistema) VALUES "
            "('SPNL',1,'Solicitud pañol','STOCK'),('AJP',1,'Ajuste positivo',' stock '),"
            "('FC',1,'Factura','Ventas'),('DVPE',1,'Devolucion','Ventas'),('OP',1,'Orden de produccion','Ventas'),"
            "('OT',1,'Orden de trabajo','Ventas'),('PR',1,'Presupuesto','Ventas'),('FP',1,'Factura compra','Compras');"));
        testsupport::ConectaBaseDatos(*base_);

        ventana = std::make_unique<QWidget>();
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(8);
        ventana->setFont(f);
        ventana->resize(1400, 500);
        tareas = vb::Declare(new vb::MSFlexGrid(ventana.get()), QStringLiteral("MSFlexGrid1"));
        articulos = vb::Declare(new vb::MSFlexGrid(ventana.get()), QStringLiteral("MSFlexGrid2"));
        otros = vb::Declare(new vb::MSFlexGrid(ventana.get()), QStringLiteral("MSFlexGrid3"));
        totales = vb::Declare(new vb::MSFlexGrid(ventana.get()), QStringLiteral("MSFlexGrid4"));
        for (vb::MSFlexGrid *g : {tareas, articulos, otros, totales})
            g->resize(1300, 200);
        txtEdit = vb::Declare(new QLineEdit(ventana.get()), QStringLiteral("txtEdit"));
        txtEdit2 = vb::Declare(new QLineEdit(ventana.get()), QStringLiteral("txtEdit2"));
        txtEdit3 = vb::Declare(new QLineEdit(ventana.get()), QStringLiteral("txtEdit3"));
    }
    void TearDown() override
    {
        ventana.reset();
        ResetDatabaseObjects();
        base_.reset();
        PanolTest::TearDown();
    }

    // Runs plain statements on the main connection; any provider error fails.
    void Ejecuta(const QString &sql)
    {
        auto &cnn = gBaseDatos().gCnn();
        cnn.Errors().Clear();
        cnn.Execute(sql);
        ASSERT_EQ(cnn.Errors().Count(), 0) << sql.toStdString();
    }
    void Configura(const QString &clave, const QString &valor)
    {
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo,Clave,Valor) VALUES ('DATOS','%1','%2')")
                    .arg(clave, valor));
    }

    // W(n): the width of n letters "X" in the window's font.
    int W(int n) const { return n == 0 ? 0 : vb::TextWidth(ventana.get(), QString(n, QLatin1Char('X'))); }

    void LayoutArticulos(const QString &tc)
    {
        cls.InicializaGrids(nullptr, articulos, nullptr, nullptr, txtEdit2, nullptr, ventana.get(), tc);
    }
    void LayoutTodas(const QString &tc)
    {
        cls.InicializaGrids(tareas, articulos, otros, txtEdit, txtEdit2, txtEdit3, ventana.get(), tc, totales);
    }

    static Anchos Visibles(const vb::MSFlexGrid *g)
    {
        Anchos r;
        for (int c = 0; c < g->Cols(); ++c)
            if (g->ColWidth(c) > 0)
                r[c] = g->ColWidth(c);
        return r;
    }
    static QStringList Titulos(const vb::MSFlexGrid *g, std::initializer_list<int> cols)
    {
        QStringList r;
        for (int c : cols)
            r << g->TextMatrix(0, c);
        return r;
    }
    // Writes a line's cells (column, text) into a row, adding rows as needed.
    static void Linea(vb::MSFlexGrid *g, int fila, std::initializer_list<std::pair<int, const char *>> celdas)
    {
        if (g->Rows() <= fila)
            g->SetRows(fila + 1);
        for (auto &[c, t] : celdas)
            g->SetTextMatrix(fila, c, QString::fromUtf8(t));
    }

    std::unique_ptr<testsupport::EmbeddedDb> base_;
    std::unique_ptr<QWidget> ventana;
    vb::MSFlexGrid *tareas = nullptr, *articulos = nullptr, *otros = nullptr, *totales = nullptr;
    QLineEdit *txtEdit = nullptr, *txtEdit2 = nullptr, *txtEdit3 = nullptr;
    ClsCmnCptes cls;
};

} // namespace grillas_test
