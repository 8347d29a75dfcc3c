// Replication of master-data changes: table knowledge, and an item change made
// here reaching the points of sale and the group company.
#include "SyncFixture.h"
#include "shell/ModGlobal_Run.h"
#include "sync/ModGruposEmp.h"
#include "vb/ui.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace ModGruposEmp;

namespace {

class Claves : public testsync::SyncTest {};

TEST_F(Claves, KeysFollowTheFirstMatchingRuleAndKeepTheCallersCase)
{
    const struct {
        const char *tabla;
        QStringList claves;
    } casos[] = {
        {"V_MA_ARTICULOS", {"IDARTICULO"}},
        {"@admin_V_MA_ARTICULOS", {"IDARTICULO"}},
        {"v_ma_articulos", {"IDarticulo"}},
        {"V_MA_PRECIOS", {"IDLISTA", "TipoLista", "IDARTICULO"}},
        {"TA_CONFIGURACION", {"Clave"}},
        {"ta_estados", {"CODIGO"}},
        {"TA_USUARIOS", {"NOMBRE", "GRUPO"}},
        {"V_TA_Bancos", {"IDBanco"}},
        {"v_ta_deposito", {"IDdeposito"}},
        {"V_TA_DEPOSITO", {"IDDEPOSITO"}},
        {"V_TA_CPRA_VTA", {"IDCOND_CPRA_VTA"}},
        {"V_TA_Cajas", {"IDCajas"}},
        {"P_TA_Areas", {"IDAreas"}},
        {"P_MA_Empresas", {"IDEmpresa"}},
        {"P_TA_Funciones", {"IDFunciones"}},
        {"TA_Rubros", {"IDRubro"}},
        {"TA_TipoArticulo", {"IDTIPO"}},
        {"MA_ARTICULOS", {"IDARTICULO", "DESCRIPCION"}},
        {"MA_CUENTAS_SALDOS", {"CUENTA", "IDVENDEDOR"}},
        {"MA_CUENTASCCOSTO", {"CODIGO", "CCOSTO"}},
        {"MA_CONTACTOS", {"IDCONTACTO"}},
        {"MA_CONTROL", {"id"}},
        {"MA_CASH-GRUPO", {"CODIGO_CASH"}},
        {"MA_OTRA", {"Codigo"}},
        {"[MA_CAJAS]", {"Codigo", "nombre"}},
        {"MV_ASIENTOS", {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]", "MES_OPERATIVO"}},
        {"MV_PROYECTOS", {"ID", "ASUNTO"}},
        {"MV_OTRO", {}},
        {"V_MV_CPTEINSUMOS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA"}},
        {"V_MV_CPTEX", {}},
        {"VT_CLIENTES", {}},
    };
    for (const auto &c : casos) {
        const std::array<QString, 8> k = ClavesDeTabla(QString::fromLatin1(c.tabla));
        QStringList esperado = c.claves;
        while (esperado.size() < 8)
            esperado << QString();
        EXPECT_EQ(QStringList(k.begin(), k.end()), esperado) << c.tabla;
    }
}

TEST_F(Claves, GroupCompanyTakesATableOnlyWhenEnabledAndListed)
{
    const auto config = [&](const char *deshabilitado, const char *lista, const char *checks) {
        gBaseDatos().gCnn().Execute(QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        const auto fila = [&](const char *clave, const char *valor, const char *aux) {
            if (valor)
                gBaseDatos().gCnn().Execute(
                    QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux) VALUES ('DATOS', '%1', '%2', '%3')")
                        .arg(QString::fromLatin1(clave), QString::fromLatin1(valor), QString::fromLatin1(aux)));
        };
        fila("GRP_DESHABILITADO", deshabilitado, "");
        fila("GRP_TABLAS", lista ? "x" : nullptr, lista ? lista : "");
        fila("GRP_CHECKS", checks, "");
    };
    const struct {
        const char *deshabilitado, *lista, *checks, *modo, *tabla;
        bool esperado;
    } casos[] = {
        {nullptr, "|V_MA_ARTICULOS|", nullptr, "", "V_MA_ARTICULOS", false},
        {"1", "|V_MA_ARTICULOS|", nullptr, "", "V_MA_ARTICULOS", false},
        {" 0", "|V_MA_ARTICULOS|", nullptr, "", "V_MA_ARTICULOS", false},
        {"0", "|V_MA_ARTICULOS|", nullptr, "", "v_ma_articulos", true},
        {"0", "|V_MA_ARTICULOS|", nullptr, "", "@ADMIN_V_MA_ARTICULOS", true},
        {"0", "V_MA_ARTICULOS|V_MA_PRECIOS", nullptr, "", "V_MA_ARTICULOS", true},   // first bar supplied
        {"0", "V_MA_ARTICULOS|V_MA_PRECIOS", nullptr, "", "V_MA_PRECIOS", false},    // no last bar
        {"0", "|V_MA_PRECIOS|", nullptr, "", "V_MV_CPTEINSUMOS", true},
        {"0", "", nullptr, "", "V_MV_CPTEINSUMOS", false},
        {"0", "", nullptr, "", "ma_contactos_cuentas", true},
        {"0", "", nullptr, "", "MA_CUENTAS_SERVICIOS", true},
        {"0", "|MA_CUENTAS|", "0x1", "1", "MA_CUENTAS", false},
        {"0", "|MA_CUENTAS|", "0x1", "2", "MA_CUENTAS", true},
        {"0", "|MA_CUENTAS|", "1x0", "2", "MA_CUENTAS", false},
    };
    for (const auto &c : casos) {
        config(c.deshabilitado, c.lista, c.checks);
        ModGlobal::gParametroAdicional = QString::fromLatin1(c.modo);
        EXPECT_EQ(TablaHabilitadaGrupo(QString::fromLatin1(c.tabla)), c.esperado)
            << c.deshabilitado << " " << c.lista << " " << c.tabla;
    }
}

// This installation (main database) with item A1 just changed, five points of
// sale and a group company, each an embedded server of its own.
class Replicacion : public testsync::SyncTest {
protected:
    QString FilasPrincipal() const override
    {
        return QStringLiteral(
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, id, Descripcion, IdFamilia, Costo, UsaLote, Observaciones) VALUES"
            " ('A1', 1, 'Llave D''Angelo', 'F1', 10.5, 1, 'de aquí'),"
            " ('A2', 2, 'Pinza', 'F1', 3, 0, NULL);"
            "INSERT INTO V_TA_TPV (CODIGO, Descripcion, Server, Dbname, INTERNET, BAJA, OL_ExceptoArticulos) VALUES"
            " ('1', 'Local Uno', 'tcp/EMBEBIDO.POS1:1433', 'POS1', 0, 0, NULL),"
            " ('2', 'Local Dos', 'EMBEBIDO.POS2', 'POS2', 0, 0, 0),"
            " ('3', 'Local Tres', 'EMBEBIDO.POS3', 'POS3', 0, 0, 1),"
            " ('4', 'Local Cuatro', 'EMBEBIDO.POS4', 'POS4', 1, 0, 0),"
            " ('5', 'Local Cinco', 'EMBEBIDO.POS5', 'POS5', 0, 0, 0);"
            "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, ValorAux) VALUES"
            " ('DATOS', 'GRP_DESHABILITADO', '0', NULL), ('DATOS', 'GRP_TABLAS', '', '|V_MA_ARTICULOS|'),"
            " ('DATOS', 'GRP_TIPOS', '101', NULL), ('DATOS', 'GRP_SERVER', 'EMBEBIDO.GRUPO:1433', NULL),"
            " ('DATOS', 'GRP_BASE', 'GRUPO', NULL);");
    }
    void SetUp() override
    {
        SyncTest::SetUp();
        // POS1 has A1 with an older description, a picture and notes of its own.
        CreaBase(QStringLiteral("POS1"), QStringLiteral("POS1"), QStringLiteral(
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, id, Descripcion, IdFamilia, Costo, UsaLote, Observaciones, Imagen)"
            " VALUES ('A1', 77, 'Llave vieja', 'F1', 10.5, 1, 'de allá', x'00FF');"));
        CreaBase(QStringLiteral("POS3"), QStringLiteral("POS3"));
        CreaBase(QStringLiteral("POS4"), QStringLiteral("POS4"));
        CreaBase(QStringLiteral("POS5"), QStringLiteral("POS5"));
        CreaBase(QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), QStringLiteral(
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion) VALUES ('A2', 'Pinza del grupo');"));
    }
    QStringList Articulos(const QString &servidor)
    {
        return En(servidor, servidor, QStringLiteral("SELECT IdArticulo, Descripcion, Costo, UsaLote, Observaciones "
                                                     "FROM V_MA_ARTICULOS ORDER BY IdArticulo"));
    }
    QStringList Estado()
    {
        return Principal(QStringLiteral("SELECT CODIGO, CONECTADO, PEND_ARTICULOS, PEND_PRECIOS FROM V_TA_TPV ORDER BY CODIGO"));
    }
};

TEST_F(Replicacion, ItemChangeReachesEveryReachablePointOfSaleAndTheGroupCompany)
{
    ops->answerMsg(ui::vbOK);
    ReplicaArticulo(QStringLiteral("A1"));

    // Present and different: only the differing columns change; notes and picture stay.
    EXPECT_EQ(Articulos(QStringLiteral("POS1")), QStringList{"A1|Llave D'Angelo|10.5|true|de allá"});
    EXPECT_EQ(En(QStringLiteral("POS1"), QStringLiteral("POS1"),
                 QStringLiteral("SELECT id, hex(Imagen) FROM V_MA_ARTICULOS")),
              QStringList{"77|00FF"});
    // Missing: inserted whole, the apostrophe kept, notes left out.
    EXPECT_EQ(Articulos(QStringLiteral("POS5")), QStringList{"A1|Llave D'Angelo|10.5|true|<null>"});
    // Excluded from items, or not served directly: untouched.
    EXPECT_EQ(Articulos(QStringLiteral("POS3")), QStringList{});
    EXPECT_EQ(Articulos(QStringLiteral("POS4")), QStringList{});
    // The group company ("101": inserts and deletes) gets the new row.
    EXPECT_EQ(Articulos(QStringLiteral("GRUPO")),
              (QStringList{"A1|Llave D'Angelo|10.5|true|<null>", "A2|Pinza del grupo|0|false|<null>"}));

    // The offline point of sale is told, marked not connected and marked as
    // having missed item and price changes, so the change is not lost.
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "No se pudo conectar al Punto de ventas Local Dos");
    EXPECT_EQ(ops->boxes[0].title, "Aviso al operador");
    EXPECT_EQ(ops->boxes[0].style, ui::vbInformation);
    EXPECT_EQ(Estado(), (QStringList{"1|true|false|false", "2|false|true|true", "3|false|false|false",
                                     "4|false|false|false", "5|true|false|false"}));
}

TEST_F(Replicacion, ASettingReachesEveryPointOfSaleWhateverItLeavesOut)
{
    gBaseDatos().gCnn().Execute(QStringLiteral(
        "UPDATE V_TA_TPV SET OL_ExceptoPrecios = 1, OL_ExceptoCuentas = 1, OL_ExceptoTablas = 1 WHERE CODIGO = '3';"
        "INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor) VALUES ('DATOS', 'LEYENDA_PIE', 'Taller D''Angelo')"));
    ops->answerMsg(ui::vbOK);
    QString tabla = QStringLiteral("TA_CONFIGURACION");
    ActualizaGEmpresas(tabla, 1, QStringLiteral("'LEYENDA_PIE'"));

    const QString leyenda = QStringLiteral("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'LEYENDA_PIE'");
    for (const char *pos : {"POS1", "POS3", "POS5"})
        EXPECT_EQ(En(QString::fromLatin1(pos), QString::fromLatin1(pos), leyenda), QStringList{"Taller D'Angelo"}) << pos;
    // Not served directly, and a group company that does not list the table.
    EXPECT_EQ(En(QStringLiteral("POS4"), QStringLiteral("POS4"), leyenda), QStringList{});
    EXPECT_EQ(En(QStringLiteral("GRUPO"), QStringLiteral("GRUPO"), leyenda), QStringList{});
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "No se pudo conectar al Punto de ventas Local Dos");
}

TEST_F(Replicacion, PermissionsDecideWhatTheGroupCompanyReceives)
{
    // "101": a changed row present at the group company is not updated ...
    ops->answerMsg(ui::vbOK);
    QString tabla = QStringLiteral("@admin_V_MA_ARTICULOS");
    ActualizaGEmpresas(tabla, 2, QStringLiteral("'A2'"));
    EXPECT_EQ(tabla, "V_MA_ARTICULOS");
    EXPECT_EQ(Articulos(QStringLiteral("GRUPO")), QStringList{"A2|Pinza del grupo|0|false|<null>"});
    EXPECT_EQ(Articulos(QStringLiteral("POS5")), QStringList{"A2|Pinza|3|false|<null>"});

    // ... but a deletion is, at the points of sale and at the group company.
    ops->answerMsg(ui::vbOK);
    ActualizaGEmpresas(tabla, 3, QStringLiteral("'A2'"));
    EXPECT_EQ(Articulos(QStringLiteral("POS5")), QStringList{});
    EXPECT_EQ(Articulos(QStringLiteral("GRUPO")), QStringList{});
    EXPECT_EQ(Articulos(QStringLiteral("POS1")), QStringList{"A1|Llave vieja|10.5|true|de allá"});

    // Group replication switched off: the group company is never opened.
    gBaseDatos().gCnn().Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '1' WHERE Clave = 'GRP_DESHABILITADO'"));
    ops->answerMsg(ui::vbOK);
    ActualizaGEmpresas(tabla, 2, QStringLiteral("'A1'"));
    EXPECT_EQ(gBaseGrupo().gDBName, "POS5");
    EXPECT_EQ(Articulos(QStringLiteral("GRUPO")), QStringList{});
}

TEST_F(Replicacion, AGroupCompanyThatDoesNotOpenTakesNoStatement)
{
    gBaseDatos().gCnn().Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = 'NOEXISTE' WHERE Clave = 'GRP_BASE'"));
    ops->answerMsg(ui::vbOK).answerMsg(ui::vbNo);
    ReplicaArticulo(QStringLiteral("A1"));
    // The open itself asks whether to try again; nothing more is shown or written.
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_EQ(ops->boxes[1].title, " Error de Conexion a Base de Datos");
    EXPECT_FALSE(gBaseGrupo().gOpenFlag);
    EXPECT_EQ(Principal(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), QStringList{"0"});
    EXPECT_EQ(Articulos(QStringLiteral("POS5")), QStringList{"A1|Llave D'Angelo|10.5|true|<null>"});
}

TEST_F(Replicacion, NothingIsWrittenWithoutAnActionOrAnAddress)
{
    // Action 0 still tests and connects every point of sale.
    ops->answerMsg(ui::vbOK);
    QString tabla = QStringLiteral("V_MA_ARTICULOS");
    ActualizaGEmpresas(tabla, 0, QStringLiteral("'A1'"));
    EXPECT_EQ(Estado().first(), "1|true|false|false");
    // Neither key nor condition: it would address every row, so nothing is written.
    ops->answerMsg(ui::vbOK);
    ActualizaGEmpresas(tabla, 3);
    EXPECT_EQ(Articulos(QStringLiteral("POS1")), QStringList{"A1|Llave vieja|10.5|true|de allá"});
    EXPECT_EQ(Articulos(QStringLiteral("GRUPO")), QStringList{"A2|Pinza del grupo|0|false|<null>"});
}

TEST_F(Replicacion, ACallersConditionSelectingSeveralRowsInsertsEachOfThem)
{
    gBaseDatos().gCnn().Execute(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '1' WHERE Clave = 'GRP_DESHABILITADO'"));
    QString tabla = QStringLiteral("V_MA_ARTICULOS");
    // A condition holding WHERE starts the text; the key follows with AND.
    ops->answerMsg(ui::vbOK);
    ActualizaGEmpresas(tabla, 2, QStringLiteral("'A2'"), QString(), QString(), QString(), QString(), QString(),
                       QStringLiteral(" WHERE IdFamilia = 'F1'"));
    EXPECT_EQ(Articulos(QStringLiteral("POS5")), QStringList{"A2|Pinza|3|false|<null>"});
    ops->answerMsg(ui::vbOK);
    ActualizaGEmpresas(tabla, 3, QStringLiteral("'A2'"), QString(), QString(), QString(), QString(), QString(),
                       QStringLiteral("IdFamilia = 'F1'"));
    EXPECT_EQ(Articulos(QStringLiteral("POS5")), QStringList{});

    ops->answerMsg(ui::vbOK);
    ActualizaGEmpresas(tabla, 2, QString(), QString(), QString(), QString(), QString(), QString(),
                       QStringLiteral("IdFamilia = 'F1'"));
    EXPECT_EQ(Articulos(QStringLiteral("POS5")),
              (QStringList{"A1|Llave D'Angelo|10.5|true|<null>", "A2|Pinza|3|false|<null>"}));
}

// A point of sale that does not take the change, whatever the way it fails,
// is marked not connected and pending, as one that does not answer is; a
// later run sends the change once the point of sale takes it again.
TEST_F(Replicacion, EveryFailedTargetIsMarkedPendingAndALaterRunSendsTheChange)
{
    gBaseDatos().gCnn().Execute(QStringLiteral(
        "UPDATE V_TA_TPV SET BAJA = 1;"
        "UPDATE TA_CONFIGURACION SET Valor = '1' WHERE Clave = 'GRP_DESHABILITADO'"));
    // Statements refused while FALLA holds a row.
    const QString falla = QStringLiteral("CREATE TABLE FALLA (X int); INSERT INTO FALLA VALUES (1);");
    const auto rechaza = [](const char *momento) {
        return QStringLiteral("CREATE TRIGGER Rechaza BEFORE %1 ON V_MA_ARTICULOS WHEN EXISTS (SELECT 1 FROM FALLA)"
                              " BEGIN SELECT RAISE(ABORT, 'rechazado'); END;").arg(QLatin1String(momento));
    };
    const QString conA1 = QStringLiteral("INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion) VALUES ('A1', 'Vieja');");
    const QString a1 = QStringLiteral("SELECT Descripcion FROM V_MA_ARTICULOS WHERE IdArticulo = 'A1'");
    struct Caso {
        const char *nombre;
        QString base;          // the point of sale's database; empty: none yet
        long accion;
        QStringList esperado;  // A1 at the point of sale once the change is sent
    };
    const Caso casos[] = {
        {"unreachable", QString(), 2, {"Llave D'Angelo"}},
        {"refusing the INSERT", falla + rechaza("INSERT"), 2, {"Llave D'Angelo"}},
        {"refusing the UPDATE", falla + conA1 + rechaza("UPDATE"), 2, {"Llave D'Angelo"}},
        {"refusing the DELETE", falla + conA1 + rechaza("DELETE"), 3, {}},
        {"timing out", falla, 2, {"Llave D'Angelo"}},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString codigo = QString::number(10 + n);
        const QString pos = QStringLiteral("PF%1").arg(++n);
        gBaseDatos().gCnn().Execute(
            QStringLiteral("UPDATE V_TA_TPV SET BAJA = 1;"
                           "INSERT INTO V_TA_TPV (CODIGO, Descripcion, Server, Dbname, INTERNET, BAJA, CONECTADO) "
                           "VALUES ('%1', 'Local %2', 'EMBEBIDO.%2', '%2', 0, 0, 1)").arg(codigo, pos));
        if (!c.base.isEmpty())
            CreaBase(pos, pos, c.base);
        std::unique_ptr<testsync::EnvVar> espera;
        ado::Connection bloqueo;
        if (QLatin1String(c.nombre) == QLatin1String("timing out")) {
            // Another workstation holds the point of sale's database for writing.
            espera = std::make_unique<testsync::EnvVar>("PANOL_ESPERA_BLOQUEO_MS", QStringLiteral("200"));
            bloqueo.Open(testsupport::EmbeddedDb::ConnectionStringFor(QStringLiteral("EMBEBIDO.") + pos, pos));
            bloqueo.BeginTrans();
            bloqueo.Execute(QStringLiteral("INSERT INTO FALLA VALUES (2)"));
        }
        for (int i = 0; i < 4; ++i)
            ops->answerMsg(ui::vbOK);
        QString tabla = QStringLiteral("V_MA_ARTICULOS");
        ActualizaGEmpresas(tabla, c.accion, QStringLiteral("'A1'"));
        EXPECT_FALSE(ops->boxes.empty());  // the operator is told
        const QStringList estado = Principal(
            QStringLiteral("SELECT CONECTADO, PEND_ARTICULOS, PEND_PRECIOS, ULTIMA_DETECCION IS NOT NULL FROM V_TA_TPV "
                           "WHERE CODIGO = '%1'").arg(codigo));
        EXPECT_EQ(estado, QStringList{"false|true|true|1"});

        // Taken again: the next run sends the change.
        if (c.base.isEmpty())
            CreaBase(pos, pos, QStringLiteral("CREATE TABLE FALLA (X int);"));
        if (bloqueo.State() == ado::adStateOpen) {
            bloqueo.RollbackTrans();
            bloqueo.Close();
        }
        espera.reset();
        EjecutaEn(pos, pos, QStringLiteral("DELETE FROM FALLA"));
        ops->clear();
        ActualizaGEmpresas(tabla, c.accion, QStringLiteral("'A1'"));
        EXPECT_TRUE(ops->boxes.empty());
        EXPECT_EQ(En(pos, pos, a1), c.esperado);
        ops->clear();
    }
}

// The operator ends the operation at a failure, whether the write itself
// failed (an UPDATE) or the read of the row to insert did (the open's own
// box): one box only, and the point of sale being written and every one not
// yet visited that takes the table are marked pending.
TEST_F(Replicacion, EndedByTheOperatorEveryPointOfSaleNotWrittenIsMarkedPending)
{
    // POS1 has a column the main database lacks.
    EjecutaEn(QStringLiteral("POS1"), QStringLiteral("POS1"),
              QStringLiteral("ALTER TABLE V_MA_ARTICULOS ADD Extra varchar(5)"));
    const QStringList antes = Estado();
    const struct {
        const char *nombre;
        const char *pos1;  // POS1's rows before the change
    } casos[] = {
        {"the item there: the UPDATE fails", ""},
        {"the item missing: the read for the INSERT fails", "DELETE FROM V_MA_ARTICULOS"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        if (*c.pos1)
            EjecutaEn(QStringLiteral("POS1"), QStringLiteral("POS1"), QString::fromLatin1(c.pos1));
        gBaseDatos().gCnn().Execute(QStringLiteral("UPDATE V_TA_TPV SET PEND_ARTICULOS = 0, PEND_PRECIOS = 0"));
        ops->clear();
        ops->answerMsg(ui::vbAbort);
        ReplicaArticulo(QStringLiteral("A1"));

        ASSERT_EQ(ops->boxes.size(), 1u);
        EXPECT_TRUE(ops->boxes[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")))
            << ops->boxes[0].prompt.toStdString();
        EXPECT_EQ(ops->boxes[0].style & 0xF, ui::vbAbortRetryIgnore);
        // POS1 failed, POS2 and POS5 were not visited; POS3 leaves items out
        // and POS4 is not served directly.
        EXPECT_EQ(Estado(), (QStringList{"1|false|true|true", antes[1].section('|', 0, 1) + "|true|true", antes[2],
                                         antes[3], antes[4].section('|', 0, 1) + "|true|true"}));
        EXPECT_EQ(Articulos(QStringLiteral("POS5")), QStringList{});
        EXPECT_EQ(Articulos(QStringLiteral("GRUPO")), QStringList{"A2|Pinza del grupo|0|false|<null>"});
    }
}

TEST_F(Replicacion, AFailedUpdateIsRecordedAndTheOtherTargetsAreStillServed)
{
    // POS1's description column is narrower than the new description.
    EjecutaEn(QStringLiteral("POS1"), QStringLiteral("POS1"), QStringLiteral(
        "DROP TABLE V_MA_ARTICULOS "
        "CREATE TABLE V_MA_ARTICULOS (IdArticulo varchar(35) NOT NULL PRIMARY KEY, Descripcion varchar(5), Costo money) "
        "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, Costo) VALUES ('A1', 'Vieja', 10.5)"));
    ops->answerMsg(ui::vbOK).answerMsg(ui::vbOK);
    ReplicaArticulo(QStringLiteral("A1"));

    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QStringList errores = Principal(QStringLiteral("SELECT Proceso, Error, Sql FROM AUX_ERR"));
    ASSERT_EQ(errores.size(), 1);
    EXPECT_EQ(errores[0], programa + QStringLiteral("/EMBEBIDO.POS1|8152|UPDATE V_MA_ARTICULOS SET Descripcion='Llave D''Angelo'   WHERE IDARTICULO = 'A1'"));
    ASSERT_EQ(ops->boxes.size(), 2u);
    EXPECT_TRUE(ops->boxes[0].prompt.endsWith(QStringLiteral("\r\nNo se pudo actualizar la base de datos POS1 Server: EMBEBIDO.POS1")))
        << ops->boxes[0].prompt.toStdString();
    EXPECT_EQ(ops->boxes[0].title, "Atención");
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);
    EXPECT_EQ(ops->boxes[1].prompt, "No se pudo conectar al Punto de ventas Local Dos");
    EXPECT_EQ(Articulos(QStringLiteral("POS5")), QStringList{"A1|Llave D'Angelo|10.5|true|<null>"});
    EXPECT_EQ(Articulos(QStringLiteral("GRUPO")).size(), 2);
}

} // namespace
