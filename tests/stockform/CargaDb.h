/*
 * Gives the loader tests a shared set of rows and the helpers to put the window in a known state
 * and read its grids. The rows come as one SQL script from Datos(), which a derived fixture can
 * extend. A test then fills the origin boxes, the request header or the voucher type list, runs a
 * loader, and compares grid text. The helpers are static and change only the window passed to
 * them, so codes and numbers given to them must match rows of the script for a loader to find
 * anything.
 */
#pragma once
// The stock movement window on a real embedded database with a few
// articles, warehouses, vouchers and storeroom requests, for the loaders'
// tests.
#include "MvStockFixture.h"
#include "support/BaseDatosTest.h"

#include "vb/VbControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

class CargaDbTest : public testsupport::BaseDatosTest {
protected:
    // Every statement, the last included, ends in a semicolon, so an override can append its own
    // INSERTs to this text. Changing a row affects each test class that builds on it.
    QString Datos() const override
    {
        // Several rows are edge cases to keep. Flags and texts mix NULL, 0 and '', the TORN-M8
        // description has outer blanks, and NOEXISTE has no article row. Request lines go in as 2,
        // 1, 3, so insertion order differs from Secuencia order. Number 000100000005X exists both
        // as a request and as an SPNL voucher with different contents: LIJA is 1.5 in one and -2.5
        // in the other, which shows which table was read.
        return QStringLiteral(
            "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'Unidad'), ('CJ', 'Caja');"
            "INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('FIXA', 'Fixa');"
            "INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, Sistema, ES, Signo) VALUES"
            " ('AJP', 'Ajuste positivo', 'STOCK', 'E', 1), ('IR', 'Recepcion', 'STOCK', 'E', 1);"
            "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('0001', 'Central'), ('0002', 'Planta');"
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, UD_STOCK, IdTipo, Presentacion, Impuestos,"
            " Exento, UsaSerie, UsaLote, Perecedero, UsaTalle, InsumosPorPorcentaje, NO_CONTROLA_STOCK, suspendido,"
            " CodigoBarra) VALUES"
            " ('TORN-M8', '  Tornillo M8  ', 'UN', NULL, 'FIXA', 'CAJA X 100', 21, 1, 0, 0, NULL, 0, 1, NULL, 0, 'B779001'),"
            " ('TUERCA', 'Tuerca', 'UN', 'CJ', NULL, NULL, 0, 0, 0, 0, 1, 1, 0, 1, 0, NULL),"
            " ('LIJA', 'Lija', 'UN', NULL, NULL, '', 10.5, NULL, 0, 1, 0, 0, 0, 0, 0, NULL),"
            " ('MOTOR', 'Motor armado', 'UN', NULL, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL),"
            " ('BOBINA', 'Bobina', 'UN', NULL, NULL, NULL, 0, 0, 0, 1, 0, 0, 0, 0, 0, NULL),"
            " ('CARCASA', 'Carcasa', 'UN', NULL, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL);"
            "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('TUERCA', 'CJ', 'UN', 10);"
            "INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES"
            " ('MOTOR', 'BOBINA', 'UN', 2), ('MOTOR', 'CARCASA', 'UN', 0.5);"
            // Storeroom request 0001-00000005-X with lines of two origins.
            "INSERT INTO SOLICITUDPNL (NroSolicitud, UNegocio) VALUES ('000100000005X', '   1');"
            "INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Cantidad, Estado, TcOrigen, CpteOrigen)"
            " VALUES ('000100000005X', 2, 'LIJA', 1.5, 2, 'OP', '000100000077X'),"
            "        ('000100000005X', 1, 'MOTOR', 2, 0, 'OP', '000100000077X'),"
            "        ('000100000005X', 3, 'TUERCA', 4, 0, 'OT', '000100000078X');"
            // Delivery note RM 0001-00000010-R with lots and serials.
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('RM', '000100000010R'), ('RM', '000100000011R');"
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, Cantidad, Nro_Lote, Nro_Serie)"
            " VALUES ('RM', '000100000010R', 1, 'TORN-M8', -3, char(255) || 'L1' || char(255) || 'L2', NULL),"
            "        ('RM', '000100000010R', 2, 'LIJA', 2, '', ' S-77 '),"
            "        ('RM', '000100000010R', 3, 'TUERCA', 0.5, NULL, NULL),"
            "        ('RM', '000100000010R', 4, 'NOEXISTE', 1, 'AB', NULL),"
            "        ('RM', '000100000011R', 1, 'CARCASA', 7, NULL, NULL);"
            // A reception that took RM 0011, and production and work orders.
            "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, Cantidad, Fecha, Tc_Origen, IdComprobante_Origen,"
            " Anulado) VALUES ('IR', '000100000099X', 'CARCASA', 7, '2026-03-04', 'RM', '000100000011R', 0);"
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, TcOrigen) VALUES ('OP', '000100000077X', NULL),"
            " ('XX', '000100000078X', 'OT');"
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, Secuencia, IdArticulo, Cantidad) VALUES"
            " ('OP', '000100000077X', 1, 'MOTOR', 3), ('OT', '000100000078X', 1, 'TUERCA', 6);"
            // A storeroom request voucher: its stock rows are negative.
            "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, Cantidad, NroLote) VALUES"
            " ('SPNL', '000100000005X', 2, 'LIJA', -2.5, 'LT9'), ('SPNL', '000100000005X', 1, 'TORN-M8', -1, NULL);");
    }

    // The window with a header as an operator leaves it.
    static void Origen(FrmMvStockPrueba &f, const QString &tipo, const QString &id)
    {
        // The id is cut by position as 4 + 8 + 1 characters: 000100000077X gives 0001, 00000077
        // and X. A shorter id raises no error but leaves the later boxes empty.
        f.Campo(QStringLiteral("TC_Origen"))->setText(tipo);
        f.Campo(QStringLiteral("SUCURSAL_O"))->setText(id.left(4));
        f.Campo(QStringLiteral("NUMERO_O"))->setText(id.mid(4, 8));
        f.Campo(QStringLiteral("LETRA_O"))->setText(id.mid(12));
    }
    // The window in request mode on request 0001-00000005-X, as the request
    // confirmation window leaves it.
    static void Solicitud(FrmMvStockPrueba &f, const QString &tipo, const QString &id)
    {
        // The request is fixed here; tipo and id only choose the origin, for example OP with
        // 000100000077X for the LIJA and MOTOR lines.
        f.pLlamadaInterna = true;
        f.pNroSolicitud = 5;
        f.lModoSolicitud = true;
        // The number is held twice, as 5 in pNroSolicitud and as padded text in these boxes.
        // Joined, the three texts give the key 000100000005X of the script, so they must change
        // together.
        f.txtFields[FrmMvStock::fSucursal]->setText(QStringLiteral("0001"));
        f.txtFields[FrmMvStock::fNumero]->setText(QStringLiteral("00000005"));
        f.txtFields[FrmMvStock::fLetra]->setText(QStringLiteral("X"));
        Origen(f, tipo, id);
    }
    // The voucher type list holding one type, taken.
    static void Tipo(FrmMvStockPrueba &f, const QString &codigo)
    {
        // Clearing first makes the new item the only one, so index 0 is sure to be it.
        f.CmbLista->clear();
        // The code appears twice, padded at the front and bare at the end. For IR the text is 4 +
        // 3 + 80 characters and then IR at offset 87. A code longer than four characters is not
        // cut, so it would move that offset.
        f.CmbLista->addItem(codigo.rightJustified(4) + QStringLiteral(" - ") + QStringLiteral("Tipo").leftJustified(80) +
                            codigo);
        f.CmbLista->setCurrentIndex(0);
    }
    // Cells of a grid row joined by "|".
    static QString Celdas(const vb::MSFlexGrid &g, int fila, std::initializer_list<int> columnas)
    {
        // Columns come out in the order asked for, and an empty cell still keeps its place: A,
        // empty, C gives A||C.
        QStringList out;
        for (int c : columnas)
            out << g.TextMatrix(fila, c);
        return out.join(QLatin1Char('|'));
    }
    // The article codes of rows 1 to Rows - 1.
    static QStringList Codigos(const vb::MSFlexGrid &g)
    {
        QStringList out;
        // Starting at 1 leaves out row 0, and a grid with one row gives an empty list. Blank rows
        // are kept as empty strings, so they count in a comparison.
        for (int r = 1; r < g.Rows(); ++r)
            out << g.TextMatrix(r, 0);
        return out;
    }
};
