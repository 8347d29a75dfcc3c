/*
 * Puts a known set of rows in the embedded database and loads the stock window over it, so a
 * derived test supplies just its extra rows, its settings and a mode word. Datos hands the base
 * the SQL, with Extra's rows after the common ones. Abre passes user and mode through ModGlobal,
 * which the whole process shares, so a second call also changes what an earlier window would find
 * there.
 */
#pragma once
// The stock movement window on a real embedded database from schema/: the
// stock voucher types of every mode, two users (one administrator) and the
// warehouses they propose.
#include "MvStockFixture.h"

#include "support/BaseDatosTest.h"

#include "shell/ModGlobal_Run.h"

#include <QComboBox>
#include <memory>

class MvStockDbTest : public testsupport::BaseDatosTest {
protected:
    QString Datos() const override
    {
        // The voucher types differ on purpose-relevant columns: VS alone carries a warehouse
        // ('0003') and branch 2, and the last numbers 2, 7 and 40 tell AJP, AJN and VS apart. OT
        // is the one row outside the STOCK system. S1 is the one article with UsaSerie set.
        QString sql = QStringLiteral(
            "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, ES, Signo, Letras, IdDeposito,"
            " X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES"
            " ('AJP', 0, 'AJUSTE POSITIVO', 'STOCK', 'E', 1, 'X', NULL, 1, 1, 99999999, 2),"
            " ('AJN', 0, 'AJUSTE NEGATIVO', 'STOCK', 'S', -1, 'X', NULL, 1, 1, 99999999, 7),"
            " ('VS', 0, 'VALE DE SALIDA', 'STOCK', 'S', -1, 'X', '0003', 2, 1, 99999999, 40),"
            " ('IR', 0, 'INFORME DE RECEPCION', 'STOCK', 'E', 1, 'X', NULL, 1, 1, 99999999, 1),"
            " ('TR', 0, 'TRANSFERENCIA', 'STOCK', 'S', -1, 'X', NULL, 1, 1, 99999999, 1),"
            " ('DVPE', 0, 'DEVOLUCION DE PARTE', 'STOCK', 'E', 1, 'X', NULL, 1, 1, 99999999, 1),"
            " ('PE', 0, 'PARTE DE EGRESO', 'STOCK', 'S', -1, 'X', NULL, 1, 1, 99999999, 1),"
            " ('TRP', 0, 'TRANSFERENCIA PROPIA', 'STOCK', 'S', -1, 'X', NULL, 1, 1, 99999999, 1),"
            " ('OT', 0, 'ORDEN DE TRABAJO', 'Ventas', 'S', 1, 'X', NULL, 1, 1, 99999999, 1);"
            "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('0001', 'CENTRAL'), ('0002', 'PLANTA'),"
            " ('0003', 'EXPEDICION'), ('0009', 'DEFECTO');"
            "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ADMINISTRADOR, IDDEPOSITO) VALUES"
            " ('JEFE', 'STOCK', 1, NULL), ('OPER', 'STOCK', 0, NULL);"
            "INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('UN', 'UNIDAD');"
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, IdUnidad, IdTipo, Costo, UsaLote, UsaSerie, suspendido,"
            " Perecedero, Largo, NO_CONTROLA_STOCK) VALUES ('A1', 'TORNILLO', 'UN', '', 1, 0, 0, 0, 0, 0, 0),"
            " ('A2', 'TUERCA', 'UN', '', 1, 0, 0, 0, 0, 0, 0), ('A3', 'ARANDELA', 'UN', '', 1, 0, 0, 0, 0, 0, 0),"
            " ('S1', 'TALADRO', 'UN', '', 1, 0, 1, 0, 0, 0, 0), ('ART9', 'MECHA', 'UN', '', 1, 0, 0, 0, 0, 0, 0);");
        // Extra goes last, so its statements can refer to or update the rows above; the text
        // before it ends in a semicolon, so it must begin a new statement.
        return sql + Extra();
    }
    // More rows for one test.
    virtual QString Extra() const { return QString(); }

    // Deleting first lets a test set the same key twice and keep the last value. The delete
    // matches the key under whatever Grupo, while the new row goes under DATOS.
    void Configura(const QString &clave, const QString &valor)
    {
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = '") + clave + QStringLiteral("'"));
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', '") + clave +
                QStringLiteral("', '") + valor + QStringLiteral("')"));
    }

    // The window loaded with a mode word by the given user, opened by
    // another window unless told otherwise.
    std::unique_ptr<FrmMvStockPrueba> Abre(const QString &modo, const QString &usuario = QStringLiteral("OPER"),
                                           qint32 solicitud = 0)
    {
        // Both globals are set before the window is built, so its constructor and Form_Load find
        // this user and mode.
        ModGlobal::gUsuarioSistema = usuario;
        ModGlobal::gParametroAdicional = modo;
        auto f = std::make_unique<FrmMvStockPrueba>();
        f->ComandoLinea = QStringLiteral("@Servidor=EMBEBIDO");
        f->pLlamadaInterna = true;
        f->pNroSolicitud = solicitud;
        // Called directly, after the fields above are filled, because the load is what should see
        // them; the window is not shown here and belongs to the caller.
        f->Form_Load();
        return f;
    }

    // The type codes of the list, in order.
    static QStringList Tipos(const FrmMvStock &f)
    {
        QStringList out;
        // The code is read from the item's last four characters: DVPE fills them, while a text
        // ending in " AJP" is trimmed to AJP.
        for (int i = 0; i < f.CmbLista->count(); ++i)
            out << f.CmbLista->itemText(i).right(4).trimmed();
        return out;
    }
};
