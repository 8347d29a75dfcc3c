// The lookup by table name: the columns each rule derives from the name, and
// the two ways it runs the lookup (through the definitions file or on its
// plain statement).
#include "ConsultasFixture.h"

#include "lookup/Def_QConsulta_Tabla.h"

using namespace consultas_test;

namespace {

// Checks the lookup that is given only a table name. ConsultaTabla takes its arguments by
// reference and uses them both ways: it first writes the column names derived from the table name
// into them, and when a lookup runs it replaces codigo and extra with the values of the chosen
// row. The first test looks at the names alone; the other two answer the list window and compare
// the statement built with the definitions file and without it.
class PorTabla : public ConsultasTest {
protected:
    void SetUp() override
    {
        ConsultasTest::SetUp();
        Abre(QStringLiteral(
            "INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('R1', 'TORNILLERIA'), ('R2', 'PINTURERIA');"
            "INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, CONTACTO) VALUES ('000001', 'ANDINA', 'JUAN');"
            "INSERT INTO V_TA_VENDEDORES VALUES ('V1', 'GOMEZ'), ('V2', 'PEREZ');"));
    }
};

TEST_F(PorTabla, RulesDeriveDescriptionCodeAndExtraColumnsFromTheName)
{
    struct Caso {
        // The four expected values are what the arguments hold after the call; tablaDespues
        // matters because the table name itself can be changed.
        const char *tabla, *desc, *codigo, *extra, *tablaDespues;
    };
    // A plural is cut only for some tables: V_TA_Bancos gives IDBanco, but V_TA_Cajas keeps
    // IDCajas. The part taken from the name keeps the caller's case, so v_ta_origen gives
    // IDorigen. Both v_ta_cpte and TA_COMPROBANTES end up on VT_TA_Cpte.
    const Caso casos[] = {
        {"v_ta_origen", "DESCRIPCION", "IDorigen", "", "v_ta_origen"},
        {"V_TA_Bancos", "DESCRIPCION", "IDBanco", "", "V_TA_Bancos"},
        {"V_TA_Cajas", "DESCRIPCION", "IDCajas", "", "V_TA_Cajas"},
        {"V_TA_Rubros", "DESCRIPCION", "IDRubro", "", "V_TA_Rubros"},
        {"V_TA_Tecnicos", "NOMBRE", "IDTecnico", "", "V_TA_Tecnicos"},
        {"V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", "", "V_TA_CPRA_VTA"},
        {"P_TA_IDIOMAS", "Descripcion", "IDIDIOMA", "", "P_TA_IDIOMAS"},
        {"P_TA_TITULOs", "Descripcion", "IDTITULO", "", "P_TA_TITULOs"},
        {"P_TA_Areas", "Descripcion", "IDAreas", "", "P_TA_Areas"},
        {"P_MA_Empresas", "NombreEmpresa", "IDEmpresa", "", "P_MA_Empresas"},
        {"P_TA_Funciones", "DESCRIPCION", "IDFunciones", "", "P_TA_Funciones"},
        {"TA_TipoArticulo", "DESCRIPCION", "IDTIPO", "", "TA_TipoArticulo"},
        {"TA_Rubros", "DESCRIPCION", "IDRubro", "", "TA_Rubros"},
        {"TA_MONEDAS", "DESCRIPCION", "CODIGO", "DESCRIPCION", "TA_MONEDAS"},
        {"ta_codigospostales", "LOCALIDAD", "cp", "LOCALIDAD", "ta_codigospostales"},
        {"MA_CONTACTOS", "Razon_Social", "Codigo", "Razon_Social", "MA_CONTACTOS"},
        {"MA_CUENTAS", "Descripcion", "Codigo", "Descripcion", "MA_CUENTAS"},
        {"MA_CLIENTESX", "Razon_Social", "Codigo", "Codigo_sucursal", "MA_CLIENTESX"},
        {"MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION", "MA_ARTICULOS"},
        {"V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION", "V_MA_ARTICULOS"},
        {"MA_CHOFERES", "APELLIDO", "CODIGO", "NOMBRES", "MA_CHOFERES"},
        {"[MA_CAMIONES]", "nombre", "Codigo", "nombre", "[MA_CAMIONES]"},
        {"MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO", "MV_PROYECTOS"},
        {"v_ta_cpte", "Descripcion", "Codigo", "", "VT_TA_Cpte"},
        {"TA_COMPROBANTES", "Descripcion", "Codigo", "", "VT_TA_Cpte"},
        // No rule: the caller's names stay.
        {"V_MV_STOCK", "d", "c", "e", "V_MV_STOCK"},
        {"STK_MA_ARTICULOS", "d", "c", "e", "STK_MA_ARTICULOS"},
        {"MV_STOCK", "d", "c", "e", "MV_STOCK"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabla);
        // Fresh markers for every case: a "d", "c" or "e" that survives means no rule touched it,
        // while an empty extra means a rule cleared it.
        QString tabla = QString::fromUtf8(c.tabla), desc = QStringLiteral("d"), codigo = QStringLiteral("c"),
                extra = QStringLiteral("e"), condicion;
        // With this false and no definitions file written, codigo still holds a column name
        // afterwards, so no chosen value has replaced it.
        bool directa = false;
        Def_QConsulta::ConsultaTabla(tabla, desc, codigo, extra, directa, condicion);
        EXPECT_EQ(desc, QString::fromUtf8(c.desc));
        EXPECT_EQ(codigo, QString::fromUtf8(c.codigo));
        EXPECT_EQ(extra, QString::fromUtf8(c.extra));
        EXPECT_EQ(tabla, QString::fromUtf8(c.tablaDespues));
    }
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(PorTabla, ThroughTheDefinitionsFileReturnsCodeAndExtraValue)
{
    Definiciones();
    QString tabla = QStringLiteral("V_TA_VENDEDORES"), desc, codigo, extra, condicion;
    // The definitions file takes precedence over the direct lookup: the statement below is the one
    // built from the file, although this is true.
    bool directa = true;
    Pedido nada;
    ops->answerModal([](QDialog *d) {
        auto *w = qobject_cast<Lib_FrmCons3 *>(d);
        // The row is found by its first column, which is NOMBRE in this definition, not the code.
        w->ListView1->SetSelectedItem(Fila(w->ListView1, QStringLiteral("PEREZ")));
        w->CmdAceptar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    Def_QConsulta::ConsultaTabla(tabla, desc, codigo, extra, directa, condicion);
    EXPECT_EQ(gConsultas().SentenciaArmada(),
              "SELECT TOP 1000 NOMBRE,IDVENDEDOR FROM V_TA_VENDEDORES  with(nolock)  ORDER BY NOMBRE");
    // These held column names during the call and now hold the row's values.
    EXPECT_EQ(codigo, "V2");
    EXPECT_EQ(extra, "PEREZ");
    EXPECT_TRUE(gConsultas().CmpsDevueltos->isEmpty());
    // Customers return their CODIGO; a cancelled lookup empties both.
    QString clientes = QStringLiteral("vt_clientes");
    ops->answerModal([](QDialog *d) {
        qobject_cast<Lib_FrmCons3 *>(d)->CmdCancelar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    // codigo and extra go in still holding V2 and PEREZ, so the empty results show that cancelling
    // really overwrites them.
    Def_QConsulta::ConsultaTabla(clientes, desc, codigo, extra, directa, condicion);
    EXPECT_EQ(codigo, "");
    EXPECT_EQ(extra, "");
}

TEST_F(PorTabla, WithoutTheFileTheDirectLookupRunsThePlainStatement)
{
    // Definiciones is not called here, so there is no definitions file and directa decides that
    // the lookup runs.
    QString tabla = QStringLiteral("V_TA_Rubros"), desc, codigo, extra, condicion;
    bool directa = true;
    ops->answerModal([](QDialog *d) {
        auto *w = qobject_cast<Lib_FrmCons3 *>(d);
        w->ListView1->SetSelectedItem(Fila(w->ListView1, QStringLiteral("PINTURERIA")));
        w->CmdAceptar->click();
        return testsupport::ScriptedOperator::kKeepResult;
    });
    Def_QConsulta::ConsultaTabla(tabla, desc, codigo, extra, directa, condicion);
    // The plain statement has no row limit, no lock hint and no order, unlike the one built from
    // the file.
    EXPECT_EQ(gConsultas().SentenciaArmada(), "select DESCRIPCION,IDRubro from V_TA_Rubros ");
    EXPECT_EQ(codigo, "R2");
    // The rule for V_TA_Rubros names no extra column, so only the code comes back.
    EXPECT_EQ(extra, "");
}

} // namespace
