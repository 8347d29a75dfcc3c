#pragma once
// The item lookup window on a real embedded database with a small master:
// rubros, brands, families, suppliers, items (one suspended), prices and stock.
#include "support/EmbeddedDb.h"
#include "support/MainDb.h"
#include "support/TestGlobals.h"

#include "db/DB_Dll.h"
#include "items/FrmConsArticulos.h"

#include <gtest/gtest.h>
#include <memory>

namespace articulos_test {

inline const char *kMaestro = R"SQL(
INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R1', 'Ferreteria'), ('R2', 'Pintura');
INSERT INTO V_TA_TipoArticulo VALUES ('M1', 'Acme'), ('M2', 'Tigre');
INSERT INTO V_TA_FAMILIAS VALUES ('01', 'Bulones'), ('0101', 'Bulones cortos'), ('0102', 'Bulones largos'),
  ('02', 'Latas'), ('0301', 'Huerfana');
INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL) VALUES ('P1', 'Proveedor Uno');
INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, Presentacion, IdRubro, IdTipo, IdFamilia, CuentaProveedor,
  codigoArtProveedor, CodigoBarra, Costo, Precio1, Precio8, fhultimocosto, suspendido, SUSPENDIDOV, suspendidoc) VALUES
  ('A1', 'Bulon hexagonal 10mm', 'caja', 'R1', 'M1', '0101', 'P1', 'PX-1', '                   779001', 50, 100, 800, '2026-03-01', 0, 0, 0),
  ('A2', 'Bulon de carrocero', 'unidad', 'R1', 'M2', '0102', NULL, NULL, '                   779002', 5, 10, 80, NULL, 0, 0, 1),
  ('A3', 'Pintura latex blanca', 'lata', 'R2', 'M1', '02', 'P1', NULL, NULL, 7, NULL, 0, NULL, 0, 1, 0),
  ('A4', 'Tornillo sin rubro', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 2, 0, NULL, 0, 0, 0),
  ('A5', 'Bulon dado de baja', NULL, 'R1', 'M1', '0101', NULL, NULL, NULL, 1, 1, 0, NULL, 1, 0, 0);
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdArticulo, IdDeposito, Cantidad) VALUES
  ('IR', '1', 'A1', '1', 3), ('IR', '2', 'A1', '2', 4.5), ('IR', '3', 'A2', '1', -2);
INSERT INTO V_MA_PRECIOS (IdArticulo, IdLista, TipoLista, Precio1, ConIva) VALUES
  ('A1', '   2', 'V', 123, 1), ('A3', '   2', 'V', 45, 0);
)SQL";

class ArticulosTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        db_ = std::make_unique<testsupport::EmbeddedDb>(QString::fromUtf8(kMaestro));
        testsupport::ConectaBaseDatos(*db_);
        frm = std::make_unique<FrmConsArticulos>();
        // As the stock window opens it: its draft basket, in stock mode.
        frm->DesdeForm = true;
        frm->EsStock = true;
        frm->resize(1200, 700);
    }
    void TearDown() override
    {
        frm.reset();
        ResetDatabaseObjects();
        db_.reset();
        PanolTest::TearDown();
    }
    // The codes of the listed items, in list order.
    QStringList Codigos() const
    {
        QStringList r;
        for (auto *it : frm->ListView1->Items())
            r << it->Text();
        return r;
    }
    vb::ListItem *Fila(const QString &codigo) const
    {
        for (auto *it : frm->ListView1->Items())
            if (it->Text() == codigo)
                return it;
        return nullptr;
    }
    void Lista(const QString &rubro, const QString &tipo, const QString &familia, const QString &prov)
    {
        QString w;
        frm->cargarArticulos(rubro, tipo, familia, prov, w, false, false);
    }

    std::unique_ptr<testsupport::EmbeddedDb> db_;
    std::unique_ptr<FrmConsArticulos> frm;
};

} // namespace articulos_test
