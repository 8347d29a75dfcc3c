// The HTML pieces of mails: colours, typed text as HTML, file names taken
// from addresses, the footer page and the style sheet.
#include "MailFixture.h"

#include "mail/eMailAux.h"
#include "shell/ModGlobal_Cfg.h"
#include "vb/VbError.h"

#include <QFile>

using namespace mail_test;

TEST(HtmlPiezas, ColoursAreStoredBlueGreenRed)
{
    const std::vector<std::pair<QString, QString>> casos = {
        {"255", "#FF0000"},      {"65280", "#00FF00"}, {"16711680", "#0000FF"}, {"0", "#000000"},
        {"16777215", "#FFFFFF"}, {"4259584", "#00FF40"}, {"33554687", "#FF0000"},   // only the lowest six digits count
    };
    for (const auto &[numero, html] : casos) {
        EXPECT_EQ(eMailAux::ColorHTML(numero), html) << numero.toStdString();
        EXPECT_EQ(FrmEnviar().ColorARGB(numero), html) << numero.toStdString();
    }
    EXPECT_THROW(eMailAux::ColorHTML(QStringLiteral("rojo")), vb::Error);
}

TEST(HtmlPiezas, TypedTextBecomesHtmlKeepingLineFeeds)
{
    QString texto = QStringLiteral("Hola\r\nChau");
    EXPECT_EQ(eMailAux::TextoAHtml(texto), QStringLiteral("<HTML><BODY>Hola<BR>\nChau</BODY></HTML>"));
    EXPECT_EQ(texto, QStringLiteral("Hola<BR>\nChau"));
}

TEST(HtmlPiezas, FileNamesOfAddresses)
{
    const std::vector<std::pair<QString, QVariant>> casos = {
        {"file:///C:/T/logo%20empresa+2.jpg", QStringLiteral("logo_empresa_2.jpg")},
        {"http://x/%2541", QStringLiteral("%41")},   // an encoded percent sign is decoded once
        {"http://x/a%00b", QStringLiteral("a%b")},
        {"http://x/carpeta/", QString()},
        {"sin-barra.jpg", QVariant()},
    };
    for (const auto &[direccion, nombre] : casos) {
        const QVariant r = FrmEnviar::NombreArchivoDeUrl(direccion);
        EXPECT_EQ(r.isValid(), nombre.isValid()) << direccion.toStdString();
        EXPECT_EQ(r.toString(), nombre.toString()) << direccion.toStdString();
    }
    // The caller's text keeps its blanks; "/" becomes "\".
    QString t = QStringLiteral("a b/c+d");
    EXPECT_EQ(FrmEnviar::GetStringFile(t, false), QStringLiteral("a_b\\c+d"));
    EXPECT_EQ(t, QStringLiteral("a b\\c+d"));
    QString malo = QStringLiteral("x%G1");
    EXPECT_THROW(FrmEnviar::GetStringFile(malo, true), vb::Error);
}

class HtmlPiezasDb : public MailTest {};

TEST_F(HtmlPiezasDb, FooterPageHoldsTheCompanyNameAsWritten)
{
    Abre(QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('NOMBRE', 'Pérez & Hijos <SA>');"));
    FrmEnviar w;
    QString ruta = QStringLiteral("antes");
    w.GeneraArchivoPie(ruta);
    EXPECT_EQ(ruta, base() + QStringLiteral("/PiePag.htm"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n<B>Pérez & Hijos <SA></B><BR>\r\n"
                             "<BR>\r\n<BR>\r\n</BODY>\r\n</HTML>\r\n"));
}

TEST_F(HtmlPiezasDb, FooterPageThatCannotBeWrittenIsReportedAndKeepsThePath)
{
    Abre();
    // A folder stands where the page goes.
    QDir().mkpath(base() + QStringLiteral("/PiePag.htm"));
    ops->answerMsg(vb::RespAbortar);
    FrmEnviar w;
    QString ruta = QStringLiteral("antes");
    w.GeneraArchivoPie(ruta);
    EXPECT_EQ(ruta, QStringLiteral("antes"));
    EXPECT_EQ(ops->boxes.size(), 1u);
}

TEST_F(HtmlPiezasDb, StyleSheetHasOneClassPerColouredClassification)
{
    Abre(QStringLiteral("INSERT INTO ta_clasificaciones (Codigo, Color) VALUES (' A1 ', '255'), ('B', NULL), ('C', '16711680');"));
    eMailAux::GeneraEstilosCss(tmp_);
    QFile f(tmp_ + QStringLiteral("/Style_CtrlDIFF.css"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    ASSERT_TRUE(texto.endsWith(QStringLiteral("\r\n")));
    const QStringList lineas = texto.chopped(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lineas.size(), 35);
    EXPECT_EQ(lineas[0], QStringLiteral("/* Control de Diferencias: style sheet */"));
    EXPECT_EQ(lineas[21], QStringLiteral(".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"));
    EXPECT_EQ(lineas[22], QStringLiteral(".TableRowClasificacionA1{ background: #FF0000; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"));
    EXPECT_EQ(lineas[23], QStringLiteral(".TableRowClasificacionC{ background: #0000FF; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"));
    EXPECT_EQ(lineas[24], QStringLiteral(".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"));
    EXPECT_EQ(lineas[34], QStringLiteral(".BotonDisabled {background-color:#CCCCFF; color:#000000;}"));
}
