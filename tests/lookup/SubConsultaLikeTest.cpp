// The free-text search: the statement it builds for articles, customers,
// suppliers and the other entities, its messages, and what it hands back.
#include "ConsultasFixture.h"

#include "lookup/Def_QConsulta_Tabla.h"
#include "shell/ModGlobal_Run.h"
#include "vb/ui.h"

using namespace consultas_test;

namespace {

class Libre : public ConsultasTest {
protected:
    void SetUp() override
    {
        ConsultasTest::SetUp();
        Abre(QStringLiteral(
            "INSERT INTO V_MA_ARTICULOS (IdArticulo, Descripcion, suspendido) VALUES"
            " ('TORN-M8', 'TORNILLO M8 X 20', 0), ('TUER-M8', 'TUERCA M8', 0), ('VIEJO', 'TORNILLO VIEJO', 1),"
            " ('OH', 'LLAVE O''HARA', 0);"
            "INSERT INTO VT_CLIENTES (CODIGO, RAZON_SOCIAL, NUMERO_DOCUMENTO, Dada_De_Baja) VALUES"
            " ('000001', 'ANDINA', '3071', 0), ('000002', 'DEL PLATA', '3069', 0), ('000003', 'ANDES', '3065', 1);"
            "INSERT INTO VT_PROVEEDORES (CODIGO, RAZON_SOCIAL, Dada_De_Baja) VALUES ('000101', 'BULONERA', 0);"
            "INSERT INTO ma_destinatarios (Nombre, Domicilio, Cliente, Codigo, Sucursal) VALUES"
            " ('OFICINA', 'SAN MARTIN 1', 'C001', 'COD-0000000000X1', 'SUC001');"));
        Definiciones();
    }
    struct Llamada {
        QString tabla, texto, resultado, condicion, dato1 = QStringLiteral("d1"), dato2 = QStringLiteral("d2"),
                                                    dato3 = QStringLiteral("d3");
        bool porCodigo = false;
    };
    // Runs the search choosing the row whose first column is `elegir` (none: cancel).
    QString Corre(Llamada &l, const QString &elegir = QString(), int *filas = nullptr)
    {
        ops->answerModal([elegir, filas](QDialog *d) {
            auto *w = qobject_cast<Lib_FrmCons3 *>(d);
            if (filas)
                *filas = w->ListView1->Count();
            if (elegir.isEmpty()) {
                w->CmdCancelar->click();
            } else {
                w->ListView1->SetSelectedItem(Fila(w->ListView1, elegir));
                w->CmdAceptar->click();
            }
            return testsupport::ScriptedOperator::kKeepResult;
        });
        ModGlobal::SubConsultaLike(l.tabla, l.texto, l.resultado, 0, l.porCodigo, l.condicion, l.dato1, l.dato2, l.dato3);
        return gConsultas().SentenciaArmada();
    }
};

TEST_F(Libre, ArticleSearchBuildsItsStatementForEachMode)
{
    struct Caso {
        const char *tabla, *texto;
        bool porCodigo, like;
        const char *condicion, *sentencia;
        int filas;
    };
    const Caso casos[] = {
        {"stk_ma_articulos", "torn m8", false, true, "",
         "SELECT top 1000 STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito FROM stk_ma_articulos "
         "with(nolock)   WHERE STK_MA_ARTICULOS.DESCRIPCION LIKE '%torn%m8%' ",
         1},
        {"STK_MA_ARTICULOS", "TORN", true, false, "DescMarca = 'X'",
         "SELECT top 1000 STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito FROM STK_MA_ARTICULOS  "
         "with(nolock)  WHERE IdArticulo LIKE 'TORN%'  AND SUSPENDIDO = 0",
         1},
        // The engine reads the article master through the lookups' own view.
        {"V_MA_Articulos", "", false, false, "",
         "SELECT top 1000 VT_MA_ARTICULOS.DESCRIPCION,VT_MA_ARTICULOS.IDARTICULO FROM VT_MA_ARTICULOS  with(nolock) ", 4},
        {"V_MA_ARTICULOS", "o'h", false, true, "",
         "SELECT top 1000 VT_MA_ARTICULOS.DESCRIPCION,VT_MA_ARTICULOS.IDARTICULO FROM VT_MA_ARTICULOS with(nolock)   "
         "WHERE VT_MA_ARTICULOS.DESCRIPCION LIKE '%o''h%' ",
         1},
        {"V_MA_ARTICULOS", "", false, false, "IdLista = '1'",
         "SELECT top 1000 VT_MA_ARTICULOS.DESCRIPCION,VT_MA_ARTICULOS.IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  "
         "LEFT OUTER JOIN V_MA_Precios ON VT_MA_ARTICULOS.IdArticulo = V_MA_Precios.IdArticulo  where IdLista = '1'",
         0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sentencia);
        Ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE Clave = 'UsaConsultaLIKE'"));
        Config(QStringLiteral("UsaConsultaLIKE"), c.like ? QStringLiteral("SI") : QStringLiteral("NO"));
        Llamada l;
        l.tabla = QString::fromUtf8(c.tabla);
        l.texto = QString::fromUtf8(c.texto);
        l.porCodigo = c.porCodigo;
        l.condicion = QString::fromUtf8(c.condicion);
        int filas = -1;
        EXPECT_EQ(Corre(l, QString(), &filas), QString::fromUtf8(c.sentencia));
        EXPECT_EQ(filas, c.filas);
        EXPECT_EQ(l.tabla, QString::fromUtf8(c.tabla));
        EXPECT_EQ(l.resultado, "");
    }
    EXPECT_TRUE(ops->boxes.size() == std::size(casos));
}

TEST_F(Libre, ChosenArticleComesBackAndBlanksOfTheTextBecomeWildcards)
{
    Config(QStringLiteral("UsaConsultaLIKE"), QStringLiteral("SI"));
    Config(QStringLiteral("ConsultaArticuloConImagen"), QStringLiteral("SI"));
    Llamada l;
    l.tabla = QStringLiteral("V_MA_ARTICULOS");
    l.texto = QStringLiteral("tuerca m8");
    const QString sql = Corre(l, QStringLiteral("TUERCA M8"));
    EXPECT_TRUE(sql.contains("VT_MA_ARTICULOS.IDARTICULO,RutaImagen  FROM")) << sql.toStdString();
    EXPECT_EQ(l.resultado, "TUER-M8");
    EXPECT_EQ(l.texto, "tuerca%m8");
}

TEST_F(Libre, ArticlesWithoutAKeyAreRefusedWhenTheSettingAsksForOne)
{
    ModGlobal::gExigeClaveConsultaLike = true;
    ops->answerMsg(ui::vbOK);
    Llamada l;
    l.tabla = QStringLiteral("V_MA_ARTICULOS");
    l.texto = QStringLiteral("   ");
    l.resultado = QStringLiteral("antes");
    ModGlobal::SubConsultaLike(l.tabla, l.texto, l.resultado, 0, false, l.condicion, l.dato1, l.dato2, l.dato3);
    ASSERT_EQ(ops->boxes.size(), 1u);
    EXPECT_EQ(ops->boxes[0].prompt, "Atención, por la gran cantidad de Artículos existentes al consultar se debe "
                                    "ingresar al menos parte de la clave...");
    EXPECT_EQ(ops->boxes[0].style, ui::vbQuestion);
    EXPECT_EQ(l.resultado, "antes");
}

TEST_F(Libre, CustomersAndSuppliersFilterRemovedRecordsTheirOwnWay)
{
    Llamada l;
    l.tabla = QStringLiteral("VT_CLIENTES");
    l.texto = QStringLiteral("AND");
    l.condicion = QStringLiteral("CODIGO <> '000009'");
    EXPECT_EQ(Corre(l, QStringLiteral("ANDINA")),
              "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)  WHERE (RAZON_SOCIAL LIKE "
              "'%AND%' OR NUMERO_DOCUMENTO LIKE '%AND%')  AND CODIGO <> '000009' and Dada_De_Baja = 0");
    EXPECT_EQ(l.resultado, "000001");
    // The configured caption searches as an empty text.
    ModGlobal::gTituloClientes = QStringLiteral("Clientes");
    Llamada t;
    t.tabla = QStringLiteral("VT_CLIENTES");
    t.texto = QStringLiteral("CLIENTES");
    int filas = 0;
    EXPECT_EQ(Corre(t, QString(), &filas),
              "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)   WHERE Dada_De_Baja = 0");
    EXPECT_EQ(filas, 2);
    // Suppliers with a condition are filtered by it alone.
    Llamada p;
    p.tabla = QStringLiteral("VT_PROVEEDORES");
    p.condicion = QStringLiteral("CODIGO = '000101'");
    EXPECT_EQ(Corre(p), "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE CODIGO = '000101'");
}

TEST_F(Libre, CustomersWithoutDefinitionsWarnAndStillListEveryColumn)
{
    QFile::remove(RutaDefiniciones());
    ops->answerMsg(ui::vbOK);
    Llamada l;
    l.tabla = QStringLiteral("VT_CLIENTES");
    l.texto = QStringLiteral("x");
    l.resultado = QStringLiteral("antes");
    EXPECT_EQ(Corre(l, QStringLiteral("000001")), "SELECT top 1000 * FROM VT_CLIENTES  with(nolock) ");
    EXPECT_EQ(ops->boxes[0].prompt, "No hay seleccionados campos personalizados para la consulta de Clientes");
    EXPECT_EQ(ops->boxes[0].style, ui::vbCritical);
    EXPECT_EQ(l.resultado, "antes");
    EXPECT_EQ(gConsultas().ValorDevuelto.toString(), "000001");
}

TEST_F(Libre, ARecipientsIdentifierIsCutIntoItsParts)
{
    Llamada l;
    l.tabla = QStringLiteral("MA_DESTINATARIOS");
    l.texto = QStringLiteral("ofi");
    Corre(l, QStringLiteral("OFICINA"));
    EXPECT_EQ(l.resultado, "COD-0000000000X1");
    EXPECT_EQ(l.dato1, "SUC001");
    EXPECT_EQ(l.dato2, "");
    EXPECT_EQ(l.dato3, "C001");
    // Values shorter than their char columns are stored blank-padded, so the
    // joined identifier cuts back at the same widths.
    Ejecuta(QStringLiteral("INSERT INTO ma_destinatarios (Nombre, Domicilio, Cliente, Codigo, Sucursal) VALUES"
                           " ('DEPOSITO SUR', 'RUTA 3', 'C1', 'D7', '1');"));
    Llamada corto;
    corto.tabla = QStringLiteral("MA_DESTINATARIOS");
    corto.texto = QStringLiteral("depo");
    Corre(corto, QStringLiteral("DEPOSITO SUR"));
    EXPECT_EQ(corto.resultado, "D7");
    EXPECT_EQ(corto.dato1, "1");
    EXPECT_EQ(corto.dato2, "");
    EXPECT_EQ(corto.dato3, "C1");
    // Cancelled: the parts stay as they were.
    Llamada c;
    c.tabla = QStringLiteral("MA_DESTINATARIOS");
    Corre(c);
    EXPECT_EQ(c.resultado, "");
    EXPECT_EQ(c.dato1, "d1");
    EXPECT_EQ(c.dato3, "d3");
}

// The mail rules are searched by their event, a column of the schema's own
// rule table: no error box, the chosen event comes back.
TEST_F(Libre, MailRulesAreSearchedByTheirEvent)
{
    Ejecuta(QStringLiteral("INSERT INTO v_ma_email (CodigoActivador, Baja, Evento) VALUES ('AJP', 0, 'Ajuste de pañol'),"
                        " ('SPNL', 0, 'Egreso de pañol'), ('FC', 0, 'Factura emitida');"));
    Llamada l;
    l.tabla = QStringLiteral("V_MA_EMAIL");
    l.texto = QStringLiteral("pañol");
    int filas = 0;
    Corre(l, QStringLiteral("Egreso de pañol"), &filas);
    EXPECT_EQ(filas, 2);
    EXPECT_EQ(l.resultado, "Egreso de pañol");
    // The list alone: no error box.
    for (const auto &b : ops->boxes)
        EXPECT_EQ(b.kind, testsupport::Box::Modal) << b.prompt.toStdString();
}

} // namespace
