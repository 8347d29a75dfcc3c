// Report forms are data: a form whose query, sort text, table qualifier or
// sub-report link would make the engine write is refused with one error
// naming the form, before anything of it runs, and every table stays as it
// was. Every shipped form passes the same checks.
#include "ado/AdoSqlite.h"
#include "ImpresionFixture.h"

#include "ado/ReadOnly.h"
#include "db/DB_Dll.h"
#include "printing/ModGlobal_Impresion.h"
#include "printing/PlantillasReporte.h"
#include "vb/VbError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sqlite3.h>

using namespace impresion_test;

namespace {

// A stock voucher form with a sub-report linked by the voucher's number.
QJsonObject FormularioBase()
{
    return QJsonDocument::fromJson(R"json({
      "titulo": "PRUEBA",
      "consulta": "SELECT V_MV_STOCK.TC, V_MV_STOCK.IdComprobante, V_MV_STOCK.IdArticulo FROM V_MV_STOCK",
      "tablas": {"V_MV_STOCK": "V_MV_STOCK"},
      "orden": "V_MV_STOCK.Secuencia, V_MV_STOCK.ID DESC",
      "columnas": [{"titulo": "Artículo", "campo": "IdArticulo"}],
      "subreportes": [{"nombre": "DETALLE", "titulo": "DETALLE",
        "consulta": "SELECT V_MV_STOCK.IdArticulo, V_MV_STOCK.Cantidad FROM V_MV_STOCK",
        "campoEnlace": "IdComprobante", "columnaEnlace": "V_MV_STOCK.IdComprobante", "orden": "V_MV_STOCK.ID",
        "columnas": [{"titulo": "Cantidad", "campo": "Cantidad"}]}]
    })json").object();
}

class FormularioHostilTest : public ImpresionTest {
protected:
    // Every table of the database file with a digest of its rows.
    QMap<QString, QByteArray> Tablas() const
    {
        QMap<QString, QByteArray> out;
        sqlite3 *h = nullptr;
        EXPECT_EQ(ado::sqlite::OpenEngine(QFile::encodeName(db_->FilePath()).constData(), &h, SQLITE_OPEN_READONLY),
                  SQLITE_OK);
        const auto filas = [h](const QByteArray &sql, const std::function<void(sqlite3_stmt *)> &cada) {
            sqlite3_stmt *st = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
            while (st && sqlite3_step(st) == SQLITE_ROW)
                cada(st);
            sqlite3_finalize(st);
        };
        QStringList nombres;
        filas("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", [&](sqlite3_stmt *st) {
            nombres << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        });
        for (const QString &n : nombres) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            filas("SELECT * FROM \"" + n.toUtf8() + "\" ORDER BY rowid", [&](sqlite3_stmt *st) {
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    hash.addData(QByteArray::number(sqlite3_column_type(st, i)));
                    hash.addData(QByteArrayView(static_cast<const char *>(sqlite3_column_blob(st, i)),
                                                sqlite3_column_bytes(st, i)));
                    hash.addData("|");
                }
            });
            out[n] = hash.result();
        }
        filas("PRAGMA user_version", [&](sqlite3_stmt *st) { out[QStringLiteral("user_version")] = QByteArray::number(sqlite3_column_int(st, 0)); });
        sqlite3_close(h);
        return out;
    }

    void Escribe(const QJsonObject &formulario)
    {
        QFile f(home() + QStringLiteral("/HOSTIL.rpt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(formulario).toJson());
    }

    // Prints the form to a PDF with its sub-report named.
    QString Imprime()
    {
        auto &r = BriscaNet2::Reportes();
        const QString ruta = home() + QStringLiteral("/salida/hostil.pdf");
        QFile::remove(ruta);
        r.AsignaPropiedad(QStringLiteral("PrintFileName"), ruta);
        r.AsignaPropiedad(QStringLiteral("PrintFileType"), QStringLiteral("31"));
        r.DestinoLet(r.DestinoArchivo());
        r.ImprimeReporte(QStringLiteral("HOSTIL"), {QStringLiteral("+{V_MV_STOCK.Secuencia}")},
                         QStringLiteral("{V_MV_STOCK.TC} = 'AJP' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000001X'"),
                         ModGlobal::gCadenaDSN, {}, {QStringLiteral("DETALLE"), QString(), QString()});
        return ruta;
    }
};

TEST_F(FormularioHostilTest, AFormThatWouldWriteIsRefusedNamingItAndNoTableChanges)
{
    Abre();
    // The base form prints: the checks refuse no honest form.
    Escribe(FormularioBase());
    const QString pdf = Imprime();
    EXPECT_TRUE(Texto(pdf).contains(QStringLiteral("FILTRO-HID")));
    EXPECT_TRUE(Texto(pdf).contains(QStringLiteral("DETALLE")));

    const QString otra = home() + QStringLiteral("/otra.sqlite");
    struct Caso {
        const char *donde;   // "consulta", "orden", "tabla" or the sub-report's "sub.<key>"
        QString valor;
    };
    const Caso casos[] = {
        {"consulta", QStringLiteral("SELECT V_MV_STOCK.TC FROM V_MV_STOCK DELETE FROM TA_CONDIVA")},
        {"consulta", QStringLiteral("SELECT V_MV_STOCK.TC FROM V_MV_STOCK; DELETE FROM TA_CONDIVA")},
        {"consulta", QStringLiteral("SELECT V_MV_STOCK.TC FROM V_MV_STOCK UPDATE TA_CONDIVA SET DESCRIPCION = 'x'")},
        {"consulta", QStringLiteral("DELETE FROM TA_CONDIVA")},
        {"consulta", QStringLiteral("INSERT INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES ('ZZ', 'x')")},
        {"consulta", QStringLiteral("UPDATE TA_CONDIVA SET DESCRIPCION = 'x'")},
        {"consulta", QStringLiteral("ATTACH DATABASE '%1' AS otra").arg(otra)},
        {"consulta", QStringLiteral("PRAGMA user_version = 7")},
        {"consulta", QStringLiteral("SELECT * INTO COPIA FROM TA_CONDIVA")},
        {"consulta", QStringLiteral("SELECT V_MV_STOCK.TC FROM V_MV_STOCK DROP TABLE TA_CONDIVA")},
        {"orden", QStringLiteral("V_MV_STOCK.Secuencia DELETE FROM TA_CONDIVA")},
        {"orden", QStringLiteral("V_MV_STOCK.Secuencia; DELETE FROM TA_CONDIVA")},
        {"orden", QStringLiteral("(SELECT 1) DESC")},
        {"tabla", QStringLiteral("V_MV_STOCK DELETE FROM TA_CONDIVA --")},
        {"sub.consulta", QStringLiteral("SELECT TA_CONDIVA.Codigo FROM TA_CONDIVA DELETE FROM TA_CONDIVA")},
        {"sub.consulta", QStringLiteral("PRAGMA user_version = 7")},
        {"sub.orden", QStringLiteral("V_MV_STOCK.ID DELETE FROM TA_CONDIVA")},
        {"sub.columnaEnlace", QStringLiteral("V_MV_STOCK.IdComprobante IN ('') DELETE FROM TA_CONDIVA WHERE Codigo")},
        {"sub.columnaEnlace", QStringLiteral("V_MV_STOCK.IdComprobante; DELETE FROM TA_CONDIVA")},
    };
    const auto antes = Tablas();
    ASSERT_TRUE(antes.contains(QStringLiteral("TA_CONDIVA")));
    for (const Caso &c : casos) {
        QJsonObject f = FormularioBase();
        const QString donde = QString::fromLatin1(c.donde);
        if (donde == QLatin1String("tabla")) {
            f[QStringLiteral("tablas")] = QJsonObject{{QStringLiteral("V_MV_STOCK"), c.valor}};
        } else if (donde.startsWith(QLatin1String("sub."))) {
            QJsonArray subs = f[QStringLiteral("subreportes")].toArray();
            QJsonObject sub = subs[0].toObject();
            sub[donde.mid(4)] = c.valor;
            subs[0] = sub;
            f[QStringLiteral("subreportes")] = subs;
        } else {
            f[donde] = c.valor;
        }
        Escribe(f);
        const std::string caso = (donde + QStringLiteral(": ") + c.valor).toStdString();
        try {
            Imprime();
            ADD_FAILURE() << "printed: " << caso;
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.Number, 5) << caso;
            EXPECT_TRUE(e.Description.startsWith(QStringLiteral("El formulario HOSTIL.rpt no es un formulario de reportes válido")))
                << caso << " -> " << e.Description.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/salida/hostil.pdf"))) << caso;
        EXPECT_EQ(Tablas(), antes) << caso;
    }
    EXPECT_FALSE(QFileInfo::exists(otra));
}

TEST_F(FormularioHostilTest, TheEmbeddedEngineTellsAReadOnlyStatementFromOneThatWrites)
{
    Abre();
    ado::Connection &cnn = gBaseDatos().gCnn();
    EXPECT_EQ(ado::IsReadOnly(cnn, QStringLiteral("SELECT TOP 1 Codigo FROM TA_CONDIVA with(nolock) ORDER BY Codigo")),
              std::optional<bool>(true));
    for (const char *escribe : {"DELETE FROM TA_CONDIVA", "SELECT Codigo FROM TA_CONDIVA DELETE FROM TA_CONDIVA",
                                "UPDATE TA_CONDIVA SET DESCRIPCION = 'x'", "SET NOCOUNT ON SELECT 1 INSERT INTO TA_CONDIVA (Codigo) VALUES ('Z')"})
        EXPECT_EQ(ado::IsReadOnly(cnn, QString::fromLatin1(escribe)), std::optional<bool>(false)) << escribe;
    // A text that does not compile: the engine cannot tell.
    EXPECT_EQ(ado::IsReadOnly(cnn, QStringLiteral("SELECT x FROM NO_EXISTE")), std::nullopt);
    EXPECT_EQ(testsupport::FilasDe(cnn, QStringLiteral("SELECT COUNT(*) FROM TA_CONDIVA")), QStringList{QStringLiteral("3")});
}

TEST_F(FormularioHostilTest, EveryShippedFormPassesTheChecksAndReadsItsRows)
{
    Abre();
    for (auto it = printing::PlantillasIncluidas().begin(); it != printing::PlantillasIncluidas().end(); ++it) {
        const printing::Plantilla p = printing::LeePlantilla(it.value().toUtf8(), it.key());
        std::array<QString, 3> subs;
        for (int i = 0; i < p.subreportes.size() && i < 3; ++i)
            subs[size_t(i)] = p.subreportes[i].nombre;
        EXPECT_NO_THROW(Motor().Prepara(it.key(), {QString()}, QString(), {}, subs)) << it.key().toStdString();
    }
}

} // namespace

namespace {

TEST_F(FormularioHostilTest, ThroughTheDispatcherARefusedFormIsOneErrorThatNamesIt)
{
    Abre(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, IdUnidad, Cantidad) "
                        "VALUES ('IR', '000100000009X', 1, 'PA01', 'TORN-M8X20', 'CJ', 2);"));
    QJsonObject f = FormularioBase();
    f[QStringLiteral("consulta")] = QStringLiteral("SELECT V_MV_STOCK.IdArticulo FROM V_MV_STOCK DELETE FROM TA_CONDIVA");
    QFile archivo(home() + QStringLiteral("/IR-OC.rpt"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(QJsonDocument(f).toJson());
    archivo.close();
    const auto antes = Tablas();

    auto &r = BriscaNet2::Reportes();
    r.AsignaPropiedad(QStringLiteral("PrintFileName"), home() + QStringLiteral("/salida/ir.pdf"));
    QStringList orden{QString()};
    QString seleccion;
    qint16 destino = qint16(r.DestinoArchivo());
    bool contable = false;
    ops->answerMsg(vb::RespAbortar);
    ModGlobal::ImprimirComprobante(QStringLiteral("IR"), QStringLiteral("000100000009X"), QStringLiteral("0"),
                                   QStringLiteral("IR"), orden, seleccion, QStringList{QString()}, destino, false,
                                   QString(), QStringLiteral("Todos"), contable, true);
    ASSERT_EQ(ops->boxes.size(), 1u) << ops->prompts().join('\n').toStdString();
    EXPECT_TRUE(ops->boxes[0].prompt.contains(QStringLiteral("El formulario IR-OC.rpt no es un formulario de reportes válido")))
        << ops->boxes[0].prompt.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home() + QStringLiteral("/salida/ir.pdf")));
    EXPECT_EQ(Tablas(), antes);
}

} // namespace
