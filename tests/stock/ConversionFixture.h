#pragma once
// A destination voucher's three grids, laid out by InicializaGrids on a real
// embedded database, and a stored source voucher built row by row, ready to
// be converted with ClsCmnCptes::AsignarDatosComprobante.
#include "support/BaseDatosTest.h"

#include "shell/ModGlobal_Run.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/LineasCpte.h"
#include "vb/VbControls.h"

#include <QFont>
#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <optional>

class ConversionTest : public testsupport::BaseDatosTest {
protected:
    QString Datos() const override
    {
        return QStringLiteral(
            "INSERT INTO V_TA_CPTE (CODIGO,TALONARIO,DESCRIPCION,Sistema) VALUES "
            "('NP',1,'Pedido','Ventas'),('RM',1,'Remito','Ventas'),('PR',1,'Presupuesto','Ventas'),"
            "('FC',1,'Factura','Ventas'),('NC',1,'Nota de credito','Ventas'),('FP',1,'Factura proveedor','Compras'),"
            "('NCFP',1,'Credito proveedor','Compras'),('OC',1,'Orden de compra','Compras');"
            "INSERT INTO V_TA_TipoArticulo (IdTipo,Descripcion) VALUES ('T1','Tornillos');"
            "INSERT INTO V_MA_ARTICULOS (IdArticulo,Descripcion,IdUnidad,IdTipo,Presentacion,Costo,TasaIVA,"
            "CodigoBarra,CuentaContable,codigoArtProveedor,Impuestos,UsaLote,UsaSerie) VALUES "
            "('TORN','Tornillo','UN','T1','Caja x 100',12,0,'7790001','5101','PRV-1',0,0,0),"
            "('ARANDELA','Arandela','UN','T1','Bolsa',3,10.5,'7790002','5101','PRV-2',0,1,1);");
    }

    void SetUp() override
    {
        BaseDatosTest::SetUp();
        ModGlobal::gCantidadDecimales = QStringLiteral("2");
        ventana = std::make_unique<QWidget>();
        ventana->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        tareas = vb::Declare(new vb::MSFlexGrid(ventana.get()), QStringLiteral("MSFlexGrid1"));
        articulos = vb::Declare(new vb::MSFlexGrid(ventana.get()), QStringLiteral("MSFlexGrid2"));
        otros = vb::Declare(new vb::MSFlexGrid(ventana.get()), QStringLiteral("MSFlexGrid3"));
        txtEdit = vb::Declare(new QLineEdit(ventana.get()), QStringLiteral("txtEdit"));
        txtEdit2 = vb::Declare(new QLineEdit(ventana.get()), QStringLiteral("txtEdit2"));
        txtEdit3 = vb::Declare(new QLineEdit(ventana.get()), QStringLiteral("txtEdit3"));
    }
    void TearDown() override
    {
        cls.reset();
        ventana.reset();
        BaseDatosTest::TearDown();
    }

    void Configura(const QString &clave, const QString &valor)
    {
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo,Clave,Valor) VALUES ('DATOS','%1','%2')")
                    .arg(clave, valor));
    }

    // The source voucher: its header with the columns given, then its
    // lines, tasks and notes, each with the voucher's key added.
    QString tc = QStringLiteral("NP");
    QString id = QStringLiteral("000100000012A");
    void Cabecera(const QString &columnas = QString(), const QString &valores = QString())
    {
        Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC,IDCOMPROBANTE,IdComplemento,CUENTA%1) VALUES ('%2','%3',0,"
                               "'C001'%4)")
                    .arg(columnas.isEmpty() ? QString() : QStringLiteral(",") + columnas, tc, id,
                         valores.isEmpty() ? QString() : QStringLiteral(",") + valores));
    }
    void Agrega(const QString &tabla, const QString &columnas, const QString &valores)
    {
        Ejecuta(QStringLiteral("INSERT INTO %1 (TC,IDCOMPROBANTE,%2) VALUES ('%3','%4',%5)")
                    .arg(tabla, columnas, tc, id, valores));
    }
    void Linea(const QString &columnas, const QString &valores) { Agrega(QStringLiteral("V_MV_CPTEINSUMOS"), columnas, valores); }
    // A stock row of a later voucher that delivered (a negative quantity)
    // or returned the article against the source voucher.
    void Entrega(const QString &articulo, double cantidad)
    {
        Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC,IdComprobante,IdArticulo,Cantidad,Tc_Origen,"
                               "IdComprobante_Origen) VALUES ('RM','000100000099R','%1',%2,'%3','%4')")
                    .arg(articulo)
                    .arg(-cantidad)
                    .arg(tc, id));
    }

    // Lays the three grids out for the destination type and converts.
    QString letra;
    QString tcConvierte;  // the source type as the caller passes it ("" = tc)
    int16_t reparto = 0;
    bool moneda = false, modificacion = false;
    std::shared_ptr<ado::Recordset> cabecera = std::make_shared<ado::Recordset>();
    void Convierte(const QString &destino = QStringLiteral("FC"), const QString &complemento = QStringLiteral("0"))
    {
        if (!cls)
            cls = std::make_unique<ClsCmnCptes>();
        cls->InicializaGrids(tareas, articulos, otros, txtEdit, txtEdit2, txtEdit3, ventana.get(),
                             destino == QLatin1String("FP") || destino == QLatin1String("NCFP") ? destino
                                                                                                 : QStringLiteral("FC"));
        cls->AsignarDatosComprobante(tcConvierte.isEmpty() ? tc : tcConvierte, id, complemento, tareas, articulos, otros, false, &cabecera, false,
                                     QString(), &reparto, moneda, QString(), destino, &letra, modificacion);
    }

    QString Art(int fila, int col) const { return articulos->TextMatrix(fila, col); }
    // Cells of one row of a grid.
    static QStringList Celdas(const vb::MSFlexGrid *g, int fila, std::initializer_list<int> cols)
    {
        QStringList r;
        for (int c : cols)
            r << g->TextMatrix(fila, c);
        return r;
    }
    // A column of every data row of the article grid, empty rows included.
    QStringList Columna(int col) const
    {
        QStringList r;
        for (int f = 1; f < articulos->Rows(); ++f)
            r << articulos->TextMatrix(f, col);
        return r;
    }

    std::unique_ptr<QWidget> ventana;
    vb::MSFlexGrid *tareas = nullptr, *articulos = nullptr, *otros = nullptr;
    QLineEdit *txtEdit = nullptr, *txtEdit2 = nullptr, *txtEdit3 = nullptr;
    std::unique_ptr<ClsCmnCptes> cls;
};
