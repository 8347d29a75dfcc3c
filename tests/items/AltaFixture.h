/*
 * Gives the item window tests a fixture that runs the window against seeded tables and checks what
 * reaches them. A test calls Abre first, since the window and database pointers are null until
 * then. It fills the window through Pon, triggers a save, and compares the screen through Caja
 * with the stored rows through Valor. Configura and Valor use the global database object that Abre
 * connects.
 */
#pragma once
// The item window on a real embedded database: two items with their
// classification, a price list, and triggers that refuse a description so a
// failed save can be seen.
#include "items/FrmArtAlta.h"

#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"
#include "vb/ui.h"

#include <gtest/gtest.h>
#include <memory>

namespace alta_test {

using FrmArtAlta::Ventana;

// Pads on the left to 25 characters, the form in which kBase stores numeric codes: "10" gets 23
// leading spaces. Longer text comes back uncut.
inline QString D(const QString &c) { return c.rightJustified(25, QLatin1Char(' ')); }

// The prices differ on purpose: item 10 has 90 in its own row and 121 in the list, so a test can
// tell which was read. Item 11 has no list row.
inline const char *kBase = R"SQL(
INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('PIVA', '21'), ('TAVO_LISTAPR', '   2'),
  ('CLASEPRECIOVENTA', '  ');
INSERT INTO V_MA_PRECIOSCAB (IdLista, Nombre) VALUES ('   2', 'Mostrador');
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R1', 'Ferreteria');
INSERT INTO V_TA_TipoArticulo VALUES ('M1', 'Acme');
INSERT INTO V_TA_UNIDAD (IdUnidad, Descripcion) VALUES ('KG', 'Kilogramo');
INSERT INTO V_MA_ARTICULOS (IdArticulo, id, Descripcion, IdRubro, IdTipo, IdUnidad, CodigoBarra, Costo, Precio1,
  TasaIVA, Exento, Pesable) VALUES
  ('                       10', 7, 'Martillo', 'R1', 'M1', 'KG', '779100', 80, 90, 0, 0, 1),
  ('                       11', 8, 'Pinza', 'R1', 'M1', 'KG', '779111', 50, 70, 10.5, 1, 0);
INSERT INTO V_MA_PRECIOS (IdArticulo, IdLista, TipoLista, Precio1, Costo) VALUES
  ('                       10', '   2', 'V', 121, 80);
-- A value the database refuses, to see a failed save.
CREATE TRIGGER RechazaArticulo BEFORE INSERT ON V_MA_ARTICULOS WHEN NEW.Descripcion = 'RECHAZADO'
BEGIN SELECT RAISE(ABORT, 'articulo rechazado'); END;
CREATE TRIGGER RechazaCambio BEFORE UPDATE ON V_MA_ARTICULOS WHEN NEW.Descripcion = 'RECHAZADO'
BEGIN SELECT RAISE(ABORT, 'articulo rechazado'); END;
)SQL";

class AltaArticulo : public testsupport::PanolTest {
protected:
    void Abre(const QString &extra = QString())
    {
        // The extra SQL follows the seed, so it can refer to the seeded rows, and a trigger in it
        // does not fire for them.
        db_ = std::make_unique<testsupport::EmbeddedDb>(QString::fromUtf8(kBase) + extra);
        testsupport::ConectaBaseDatos(*db_);
        frm = std::make_unique<Ventana>();
    }
    void TearDown() override
    {
        // Reverse of Abre: the window and the global database objects go while the database still
        // exists.
        frm.reset();
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    // Sets a configuration key (replacing its value).
    void Configura(const QString &clave, const QString &valor)
    {
        // Deleting first leaves one row for the key, whether or not it was there before.
        gBaseDatos().EjecutaConsultaSQL(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = '%1'").arg(clave));
        gBaseDatos().EjecutaConsultaSQL(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('%1', '%2')").arg(clave, valor));
    }
    QString Caja(const char *campo) const { return frm->Campo(QString::fromLatin1(campo))->text(); }
    void Pon(const char *campo, const QString &t) { frm->Campo(QString::fromLatin1(campo))->setText(t); }
    // The first column of the first row, as text ("" without a row, "<null>").
    QString Valor(const QString &sql)
    {
        ado::Recordset rs;
        gBaseDatos().AbrirRecordset(sql, rs);
        QString r;
        // A statement that leaves no open recordset also gives "", because EOF_ and Value are only
        // reached when it is open.
        if (rs.State() == ado::adStateOpen && !rs.EOF_())
            r = rs.Value(0).isNull() ? QStringLiteral("<null>") : rs.Value(0).toString();
        gBaseDatos().CierraRecordset(rs);
        return r;
    }
    // Declared before frm because members are destroyed in reverse order, which puts the window's
    // end before the database's.
    std::unique_ptr<testsupport::EmbeddedDb> db_;
    std::unique_ptr<Ventana> frm;
};

} // namespace alta_test
