// A quantity the collector writes in front of a code ("3*TORN") passes the
// same check as the file's quantity: one beyond what the posting can write
// (a 20-digit one among them) is reported as "Error cantidad" with its line,
// marked, and refused by the save until corrected; one within it is saved.
#include "GrabacionFixture.h"

#include "shell/ModGlobal_Files.h"
#include "stockform/FrmMvStock_CargaColector.h"
#include "vb/Win1252.h"

#include <QFile>

namespace {

class ColectorCantidadEnCodigoTest : public GrabacionTest {
protected:
    void SetUp() override
    {
        GrabacionTest::SetUp();
        ModGlobal::setAbreArchivoHook([this](const QString &ruta, bool) { informes << ruta; });
    }
    void TearDown() override
    {
        ModGlobal::setAbreArchivoHook(nullptr);
        GrabacionTest::TearDown();
    }
    QString Archivo(const QByteArray &bytes)
    {
        const QString ruta = home() + QStringLiteral("/lecturas.txt");
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return ruta;
    }
    QString Informe()
    {
        if (informes.isEmpty())
            return QString();
        QFile f(informes.last());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return win1252::Decode(f.readAll());
    }
    QStringList informes;
};

TEST_F(ColectorCantidadEnCodigoTest, AQuantityInFrontOfTheCodeIsCheckedAsTheFilesQuantity)
{
    struct Caso {
        const char *nombre;
        QByteArray bytes;
        const char *mensaje;     // refused: fragment of the report line and of the save's box
        QStringList cantidades;  // saved: Cantidad|CantidadUD of the rows
    };
    const Caso casos[] = {
        {"20 cifras", "99999999999999999999*TORN\tTornillo\t1\r\n", "supera la máxima que se puede registrar (2.147.483.647)", {}},
        {"uno mas que el limite", "2147483648*TORN\tTornillo\t1\r\n", "supera la máxima que se puede registrar (2.147.483.647)", {}},
        {"tras una buena", "TUERCA\tTuerca\t2\r\n100000000000000000000*TORN\tTornillo\t1\r\n", "supera la máxima", {}},
        {"el limite", "2147483647*TORN\tTornillo\t1\r\n", "", {"-2147483647|-2147483647"}},
        {"tres", "3*TORN\tTornillo\t1\r\n", "", {"-3|-3"}},
    };
    int numero = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ops->clear();
        informes.clear();
        const QString mensaje = QString::fromUtf8(c.mensaje);
        Comprobante(QStringLiteral("VS"), QStringLiteral("%1").arg(++numero, 8, 10, QLatin1Char('0')), {});
        f->InicializaGrids();
        f->pLlamadaInterna = true;  // no closing box
        QString archivo = Archivo(c.bytes);
        f->ImportarDatos(archivo);
        EXPECT_FALSE(f->lImportando);
        ASSERT_TRUE(ops->boxes.empty()) << ops->prompts().join(" / ").toStdString();
        int fila = 1;
        while (fila < f->MSFlexGrid2->Rows() && f->MSFlexGrid2->TextMatrix(fila, 0) != QStringLiteral("TORN"))
            ++fila;
        ASSERT_LT(fila, f->MSFlexGrid2->Rows());
        if (!mensaje.isEmpty()) {
            const QString informe = Informe();
            // the report names the line by its code as the collector wrote it
            const QByteArray linea = c.bytes.trimmed().split('\n').last();
            EXPECT_TRUE(informe.contains(QStringLiteral("Error cantidad: ") + QString::fromLatin1(linea.left(linea.lastIndexOf('\t'))).replace(u'\t', u' ') +
                                         QStringLiteral(" ")) &&
                        informe.contains(mensaje))
                << informe.toStdString();
            // the line as the collector wrote it, never in exponent form
            EXPECT_FALSE(f->MSFlexGrid2->TextMatrix(fila, 8).contains(QLatin1Char('E'))) << f->MSFlexGrid2->TextMatrix(fila, 8).toStdString();
            EXPECT_EQ(f->MSFlexGrid2->CellBackColor(fila, 8), QColor(0, 255, 255));
            // The save refuses the line by name, and goes on refusing it.
            for (int vez = 0; vez < 2; ++vez) {
                ops->clear();
                ops->answerMsg(ui::vbOK);
                EXPECT_FALSE(f->Datosvalidos());
                ASSERT_EQ(ops->boxes.size(), 1u);
                EXPECT_TRUE(ops->boxes[0].prompt.contains(mensaje)) << ops->boxes[0].prompt.toStdString();
                EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral(", Articulo:TORN TORNILLO")))
                    << ops->boxes[0].prompt.toStdString();
            }
            continue;
        }
        ASSERT_TRUE(f->Datosvalidos()) << ops->prompts().join(" / ").toStdString();
        const QString antes = Uno(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM V_MV_STOCK"));
        f->lEsAlta = true;
        f->ActualizarDatos();
        ASSERT_FALSE(f->lHayError);
        EXPECT_EQ(Filas(QStringLiteral("SELECT Cantidad, CantidadUD FROM V_MV_STOCK WHERE ID > %1 AND IdArticulo = 'TORN' ORDER BY ID").arg(antes)),
                  c.cantidades);
    }
}

} // namespace
