// Sub-reports of a form: printed after the main lines only when the print
// names them, in any letter case, over as many pages as they need.
#include "ImpresionFixture.h"

#include <QFile>
#include <QRegularExpression>

using namespace impresion_test;

namespace {

// A payment-like form: one main line per request, its lines in "OPGSR"
// (linked by the request's number) and its requester in "RP_CpteObs"
// (picked by the print's own selection).
const char *const kFormulario = R"json({
  "titulo": "PAGO DE PRUEBA",
  "consulta": "SELECT SOLICITUDPNL.NroSolicitud, SOLICITUDPNL.Comentario FROM SOLICITUDPNL",
  "tablas": {"SOLICITUDPNL": "SOLICITUDPNL"},
  "columnas": [{"titulo": "Solicitud", "campo": "NroSolicitud", "formato": "comprobante"},
               {"titulo": "Comentario", "campo": "Comentario", "ancho": 3}],
  "subreportes": [
    {"nombre": "OPGSR", "titulo": "DETALLE DEL PAGO",
     "consulta": "SELECT SOLICITUDPNLDET.IdArticulo, SOLICITUDPNLDET.Descripcion, SOLICITUDPNLDET.Cantidad FROM SOLICITUDPNLDET",
     "campoEnlace": "NroSolicitud", "columnaEnlace": "SOLICITUDPNLDET.NroSolicitud", "orden": "SOLICITUDPNLDET.Secuencia",
     "columnas": [{"titulo": "Artículo", "campo": "IdArticulo"}, {"titulo": "Descripción", "campo": "Descripcion", "ancho": 3},
                  {"titulo": "Cantidad", "campo": "Cantidad", "formato": "numero", "derecha": true}]},
    {"nombre": "RP_CpteObs", "titulo": "SOLICITANTE",
     "consulta": "SELECT SOLICITUDPNL.Usuario FROM SOLICITUDPNL",
     "columnas": [{"titulo": "Usuario", "campo": "Usuario"}]}
  ]
})json";

// Abre has to run before Imprime: it writes the form that Imprime then asks for by name. The tests
// read the printed file back as text, so a sub-report counts as printed when its title and its
// lines turn up there.
class SubReporteTest : public ImpresionTest {
protected:
    // Hides the base's Abre, and `sql` goes on to it unchanged, so a test can add rows of its own.
    // A failed ASSERT here leaves this method alone; the test that called it goes on.
    void Abre(const QString &sql = QString())
    {
        // The qualified name is needed: a plain Abre would call this method again without end.
        ImpresionTest::Abre(sql);
        QFile f(home() + QStringLiteral("/PagoPrueba.rpt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when `f` goes out of scope, so the whole form is on disk
        // before a print reads it.
        f.write(kFormulario);
    }

    // Prints the test form for request 1 to a file of the given type.
    QString Imprime(const std::array<QString, 3> &subReportes, const QString &tipo = QStringLiteral("31"),
                    const QString &extension = QStringLiteral("pdf"))
    {
        auto &r = BriscaNet2::Reportes();
        // The path depends on the extension alone, so two prints of one type share a file. Read
        // the first before asking for the second.
        const QString ruta = home() + QStringLiteral("/salida/pago.") + extension;
        r.AsignaPropiedad(QStringLiteral("PrintFileName"), ruta);
        r.AsignaPropiedad(QStringLiteral("PrintFileType"), tipo);
        r.DestinoLet(r.DestinoArchivo());
        // The form's main query has no WHERE of its own; this selection is what narrows it to
        // request 1.
        r.ImprimeReporte(QStringLiteral("PagoPrueba"), {QString()},
                         QStringLiteral("{SOLICITUDPNL.NroSolicitud} = '000100000001X'"), ModGlobal::gCadenaDSN, {},
                         subReportes);
        return ruta;
    }
};

TEST_F(SubReporteTest, ASubReportPrintsOnlyWhenItsNameIsPassed)
{
    Abre();
    struct Caso {
        std::array<QString, 3> nombres;
        bool detalle, solicitante;
    };
    // The second case leaves the first slot empty and passes "opgsr " with a trailing space, so
    // neither slot, letter case nor outer spaces may matter. The third passes names the form does
    // not hold, and the last three null strings: neither prints a sub-report.
    const Caso casos[] = {
        {{QStringLiteral("OPGSR"), QString(), QString()}, true, false},
        {{QString(), QStringLiteral("opgsr "), QStringLiteral("RP_CPTEOBS")}, true, true},
        {{QStringLiteral("opSub"), QStringLiteral("RP_CPTESER"), QString()}, false, false},
        {{}, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombres[0].toStdString() + "|" + c.nombres[1].toStdString() + "|" + c.nombres[2].toStdString());
        const QString t = Texto(Imprime(c.nombres));
        EXPECT_TRUE(t.contains(QStringLiteral("REPARACION BOMBA 3"))) << t.toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("DETALLE DEL PAGO")), c.detalle);
        EXPECT_EQ(t.contains(QRegularExpression(QStringLiteral("TORN-M8X20\\s+TORNILLO M8 X 20\\s+8"))), c.detalle);
        EXPECT_EQ(t.contains(QStringLiteral("GUANTE-NIT9")), c.detalle);
        EXPECT_FALSE(t.contains(QStringLiteral("ACEITE-HID10")));  // another request's line
        EXPECT_EQ(t.contains(QStringLiteral("SOLICITANTE")), c.solicitante);
        EXPECT_EQ(t.contains(QStringLiteral("JPEREZ")), c.solicitante);
        // Without the detail, indexOf would give -1 for the article and the order check would
        // fail.
        if (c.detalle) {
            EXPECT_LT(t.indexOf(QStringLiteral("REPARACION BOMBA 3")), t.indexOf(QStringLiteral("TORN-M8X20")));
        }
        EXPECT_TRUE(t.contains(QStringLiteral("Página 1 de 1")));
    }

    // The file outputs carry the same sub-report lines.
    const auto lee = [](const QString &ruta) {
        QFile f(ruta);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda must return
        // a string.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
        // Latin-1 turns each byte into one character, which is enough because the texts looked for
        // are plain ASCII.
        return QString::fromLatin1(f.readAll());
    };
    for (const auto &[tipo, extension] : {std::pair{"22", "html"}, std::pair{"15", "rtf"}}) {
        const QString con = lee(Imprime({QStringLiteral("OPGSR")}, QLatin1String(tipo), QLatin1String(extension)));
        EXPECT_TRUE(con.contains(QStringLiteral("DETALLE DEL PAGO"))) << extension;
        EXPECT_TRUE(con.contains(QStringLiteral("GUANTE-NIT9"))) << extension;
        const QString sin = lee(Imprime({}, QLatin1String(tipo), QLatin1String(extension)));
        // The main line must be there, so that an empty output cannot pass for one without the
        // sub-report.
        EXPECT_TRUE(sin.contains(QStringLiteral("REPARACION BOMBA 3"))) << extension;
        EXPECT_FALSE(sin.contains(QStringLiteral("GUANTE-NIT9"))) << extension;
    }
}

TEST_F(SubReporteTest, ALongSubReportGoesOnOverPagesWithItsColumnTitles)
{
    QStringList filas;
    for (int i = 3; i <= 150; ++i)
        filas << QStringLiteral("('000100000001X', %1, 'REP-%1', 'REPUESTO %1', 1, 'UN', 0, 'JPEREZ')").arg(i);
    Abre(QStringLiteral("INSERT INTO SOLICITUDPNLDET (NroSolicitud, Secuencia, IdArticulo, Descripcion, Cantidad, UniMed, "
                        "Estado, Usuario) VALUES ") + filas.join(QStringLiteral(", ")) + QLatin1Char(';'));

    // The added lines must not lengthen a print that does not name the sub-report.
    const QString sin = Texto(Imprime({}));
    EXPECT_TRUE(sin.contains(QStringLiteral("Página 1 de 1")));

    const QString pdf = Imprime({QStringLiteral("OPGSR")});
    const QString t = Texto(pdf);
    // Pages are split at form feeds, and the empty part after a closing one is dropped. The loop
    // below relies on one part per page footer.
    const QStringList paginas = t.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    const int n = int(t.count(QStringLiteral("Página ")));
    // Three pages give at least one that neither starts nor ends the sub-report.
    ASSERT_GE(n, 3) << t.toStdString();
    for (int i = 1; i <= n; ++i)
        EXPECT_TRUE(t.contains(QStringLiteral("Página %1 de %2").arg(i).arg(n))) << i;
    // Every page after the first goes on with the sub-report under its titles.
    for (int i = 1; i < n; ++i) {
        EXPECT_TRUE(paginas[i].contains(QRegularExpression(QStringLiteral("Artículo\\s+Descripción\\s+Cantidad"))));
        // "Comentario" is a column title of the main table, which must not be repeated on the
        // later pages.
        EXPECT_FALSE(paginas[i].contains(QStringLiteral("Comentario")));
    }
    // The trailing space keeps "REP-3 " from matching REP-30 or REP-31. A count of one shows that
    // no line is lost or repeated at a page break.
    for (const char *articulo : {"TORN-M8X20", "REP-3 ", "REP-75 ", "REP-150 "})
        EXPECT_EQ(t.count(QLatin1String(articulo)), 1) << articulo;
    EXPECT_LT(t.indexOf(QStringLiteral("REP-149 ")), t.indexOf(QStringLiteral("REP-150 ")));
    EXPECT_FALSE(Paginas(pdf, QStringLiteral("Reporte_SubReporte")).isEmpty());
}

} // namespace
