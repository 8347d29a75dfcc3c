#pragma once
// A test of the voucher query window and its dialogs on a real embedded
// database from schema/, with the main database object connected to it.
#include "support/BaseDatosTest.h"

#include "ado/ado.h"
#include "db/DB_Dll.h"

#include <gtest/gtest.h>
#include <memory>

class QueriesDbTest : public testsupport::BaseDatosTest {
protected:
    void Configura(const QString &clave, const QString &valor)
    {
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = '") + clave + QStringLiteral("'"));
        Ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', '") + clave +
                QStringLiteral("', '") + valor + QStringLiteral("')"));
    }
};
