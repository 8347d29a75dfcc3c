// The list export writes a real .xlsx; the tests read the workbook back
// (unzip) and check cells, formats, header and widths.
#include "items/ModExportarExcel.h"
#include "shell/Dll_Display.h"
#include "shell/Lbf_CtrlDisplay.h"
#include "support/TestGlobals.h"
#include "vb/App.h"
#include "vb/VbControls.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace exportar_test {

QByteArray Parte(const QString &xlsx, const QString &parte)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, parte});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

struct Celda {
    QString valor;    // shared strings resolved
    QString formato;  // number format code, empty for General
    bool numero = false;
};

// The first sheet of a workbook: cell reference -> value and number format;
// header styles (bold, white on blue, bordered) by reference; column widths.
struct Hoja {
    QMap<QString, Celda> celdas;
    QMap<QString, bool> titulo;
    QMap<int, double> anchos;  // 1-based column -> width
    QMap<int, QString> formatoColumna;
    bool apaisada = false;

    explicit Hoja(const QString &xlsx)
    {
        QStringList compartidas;
        QXmlStreamReader ss(Parte(xlsx, QStringLiteral("xl/sharedStrings.xml")));
        while (!ss.atEnd())
            if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
                compartidas << ss.readElementText();

        QMap<int, QString> codigos{{0, QString()}};
        QList<QString> xfFormato;
        QList<bool> xfTitulo;
        QList<bool> fuenteBlancaNegrita;
        QXmlStreamReader st(Parte(xlsx, QStringLiteral("xl/styles.xml")));
        bool enXfs = false, enFuentes = false;
        while (!st.atEnd()) {
            const auto tok = st.readNext();
            const QString n = st.name().toString();
            if (tok == QXmlStreamReader::EndElement && n == QLatin1String("cellXfs")) enXfs = false;
            if (tok == QXmlStreamReader::EndElement && n == QLatin1String("fonts")) enFuentes = false;
            if (tok != QXmlStreamReader::StartElement) continue;
            const auto a = st.attributes();
            if (n == QLatin1String("numFmt"))
                codigos[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
            else if (n == QLatin1String("fonts")) enFuentes = true;
            else if (n == QLatin1String("font") && enFuentes) fuenteBlancaNegrita << false;
            else if (enFuentes && n == QLatin1String("b")) fuenteBlancaNegrita.last() = true;
            else if (n == QLatin1String("cellXfs")) enXfs = true;
            else if (n == QLatin1String("xf") && enXfs) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                xfFormato << codigos.value(id, id == 4 ? QStringLiteral("#,##0.00") : QString());
                xfTitulo << (a.value(QLatin1String("fillId")).toInt() > 1 && a.value(QLatin1String("borderId")).toInt() > 0 &&
                             fuenteBlancaNegrita.value(a.value(QLatin1String("fontId")).toInt()));
            }
        }

        const QByteArray xml = Parte(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
        apaisada = xml.contains("orientation=\"landscape\"");
        QXmlStreamReader sh(xml);
        QString ref;
        Celda c;
        QString tipo;
        while (!sh.atEnd()) {
            const auto tok = sh.readNext();
            const QString n = sh.name().toString();
            if (tok != QXmlStreamReader::StartElement) {
                if (tok == QXmlStreamReader::EndElement && n == QLatin1String("c")) celdas[ref] = c;
                continue;
            }
            const auto a = sh.attributes();
            if (n == QLatin1String("col")) {
                for (int k = a.value(QLatin1String("min")).toInt(); k <= a.value(QLatin1String("max")).toInt(); ++k) {
                    anchos[k] = a.value(QLatin1String("width")).toDouble();
                    formatoColumna[k] = xfFormato.value(a.value(QLatin1String("style")).toInt());
                }
            } else if (n == QLatin1String("c")) {
                ref = a.value(QLatin1String("r")).toString();
                tipo = a.value(QLatin1String("t")).toString();
                const int s = a.value(QLatin1String("s")).toInt();
                c = Celda{QString(), xfFormato.value(s), tipo.isEmpty()};
                titulo[ref] = xfTitulo.value(s);
            } else if (n == QLatin1String("v")) {
                const QString v = sh.readElementText();
                c.valor = tipo == QLatin1String("s") ? compartidas.value(v.toInt()) : v;
                celdas[ref] = c;
            }
        }
    }
};

}  // namespace exportar_test
using namespace exportar_test;
namespace {

class ExportarExcelTest : public testsupport::PanolTest {
protected:
    void SetUp() override
    {
        PanolTest::SetUp();
        ModExportarExcel::SetVisor([this](const QString &f, bool vista) {
            abiertos << f;
            vistaPrevia = vista;
        });
    }
    void TearDown() override
    {
        ModExportarExcel::SetVisor([](const QString &, bool) {});
        for (const QString &f : abiertos) QFile::remove(f);
        PanolTest::TearDown();
    }
    QStringList abiertos;
    bool vistaPrevia = false;
    vb::ListView lista;
};

TEST_F(ExportarExcelTest, HiddenColumnLeavesEmptyHeaderAndCellsFormatsByContent)
{
    lista.AddColumn(QStringLiteral("Código"), 1200);
    lista.AddColumn(QStringLiteral("Precio"), 900);
    lista.AddColumn(QStringLiteral("Oculta"), 0);
    lista.AddColumn(QStringLiteral("Fecha"), 1800);
    const QStringList filas[] = {
        // first column never converted; amount; hidden; date
        {QStringLiteral("100"), QStringLiteral(" 1.234,50 "), QStringLiteral("x"), QStringLiteral("25/12/2023")},
        {QStringLiteral("25/12/2023"), QStringLiteral("0"), QStringLiteral("y"), QStringLiteral("1/2/2023")},
        {QStringLiteral("A3"), QStringLiteral("-5"), QStringLiteral("z"), QStringLiteral("palabra")},
    };
    for (const QStringList &f : filas) {
        vb::ListItem *it = lista.Add(-1, QString(), f[0]);
        for (int j = 1; j < f.size(); ++j) it->SetSubItems(j, f[j]);
    }

    const QString archivo = ModExportarExcel::ExportarListView(lista, true, false, -1, -1, -1);
    ASSERT_FALSE(archivo.isEmpty());
    ASSERT_EQ(abiertos, QStringList{archivo});
    // Written in the user's private temporary folder, which no one else enters.
    EXPECT_EQ(QFileInfo(archivo).absolutePath(), QFileInfo(app::TempFolder()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(QFileInfo(archivo).absolutePath()).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                   QFile::ExeOther),
              QFile::Permissions());
    EXPECT_TRUE(vistaPrevia);
    Hoja h(archivo);
    EXPECT_TRUE(h.apaisada);

    // Header: n = 3 exported columns, titles at their positions 1..4, all
    // four cells blue/bordered/bold; position 3 (hidden) is empty.
    EXPECT_EQ(h.celdas[QStringLiteral("A1")].valor, QStringLiteral("Código"));
    EXPECT_EQ(h.celdas[QStringLiteral("B1")].valor, QStringLiteral("Precio"));
    EXPECT_EQ(h.celdas[QStringLiteral("C1")].valor, QString());
    EXPECT_EQ(h.celdas[QStringLiteral("D1")].valor, QStringLiteral("Fecha"));
    for (const char *r : {"A1", "B1", "C1", "D1"}) EXPECT_TRUE(h.titulo[QLatin1String(r)]) << r;
    EXPECT_FALSE(h.celdas.contains(QStringLiteral("A2")));
    // Widths for columns 1..n only: twips / 90 characters (the file stores
    // them with the cell padding, rounded to pixels); the hidden one gets 0.
    EXPECT_NEAR(h.anchos.value(1), 1200 / 90.0, 0.75);
    EXPECT_NEAR(h.anchos.value(2), 900 / 90.0, 0.75);
    EXPECT_NEAR(h.anchos.value(3), 0, 0.01);

    struct Caso { const char *ref; QString valor; bool numero; QString formato; };
    const Caso casos[] = {
        {"A3", QStringLiteral("100"), false, QString()},
        {"B3", QStringLiteral("1234.5"), true, QStringLiteral("#,##0.00")},
        {"D3", QString::number(45285), true, QStringLiteral("dd/mm/yyyy")},  // 25/12/2023
        {"A4", QStringLiteral("25/12/2023"), false, QString()},
        {"B4", QStringLiteral("0"), false, QString()},
        // "/" at character 2: no date, kept as text (the cell takes its
        // column's date format, as typed input would)
        {"D4", QStringLiteral("1/2/2023"), false, QStringLiteral("dd/mm/yyyy")},
        {"B5", QStringLiteral("-5"), false, QString()},
        {"D5", QStringLiteral("palabra"), false, QStringLiteral("dd/mm/yyyy")},
    };
    for (const Caso &c : casos) {
        const Celda got = h.celdas.value(QLatin1String(c.ref));
        EXPECT_EQ(got.valor, c.valor) << c.ref;
        EXPECT_EQ(got.numero, c.numero) << c.ref;
        EXPECT_EQ(got.formato, c.formato) << c.ref;
    }
    for (const char *r : {"C3", "C4", "C5"}) EXPECT_FALSE(h.celdas.contains(QLatin1String(r))) << r;
    // The date column takes the date format as a whole.
    EXPECT_EQ(h.formatoColumna.value(4), QStringLiteral("dd/mm/yyyy"));
    // The notice was opened and closed.
    EXPECT_TRUE(!gCartel().Ventana() || !gCartel().Ventana()->isVisible());
}

TEST_F(ExportarExcelTest, OnlyCheckedRowsTakeConsecutiveRowsAndEmptyListGivesHeaderOnly)
{
    lista.SetCheckboxes(true);
    lista.AddColumn(QStringLiteral("Código"), 1200);
    lista.AddColumn(QStringLiteral("Nombre"), 2000);
    for (const char *c : {"A1", "A2", "A3"}) lista.Add(-1, QString(), QLatin1String(c))->SetSubItems(1, QStringLiteral("n"));
    lista.Item(1)->SetChecked(true);
    lista.Item(3)->SetChecked(true);

    Hoja h(ModExportarExcel::ExportarListView(lista, false, true, -1, -1, -1));
    EXPECT_FALSE(vistaPrevia);
    EXPECT_FALSE(h.apaisada);
    EXPECT_EQ(h.celdas.value(QStringLiteral("A3")).valor, QStringLiteral("A1"));
    EXPECT_EQ(h.celdas.value(QStringLiteral("A4")).valor, QStringLiteral("A3"));
    EXPECT_FALSE(h.celdas.contains(QStringLiteral("A5")));
    // n + 1 header cells: the extra one is empty but styled.
    EXPECT_TRUE(h.titulo.value(QStringLiteral("C1")));
    EXPECT_EQ(h.celdas.value(QStringLiteral("C1")).valor, QString());

    lista.ClearItems();
    Hoja vacia(ModExportarExcel::ExportarListView(lista, false, false, 1, -1, -1));
    EXPECT_EQ(vacia.celdas.value(QStringLiteral("B1")).valor, QStringLiteral("Nombre"));
    for (auto it = vacia.celdas.cbegin(); it != vacia.celdas.cend(); ++it)
        EXPECT_TRUE(it.key().endsWith(QLatin1Char('1'))) << it.key().toStdString();
    // A preset date column is formatted even with no rows.
    EXPECT_EQ(vacia.formatoColumna.value(1), QStringLiteral("dd/mm/yyyy"));
}

// A cell the library refuses is told, never passed off as exported.
TEST_F(ExportarExcelTest, ACellThatCannotBeWrittenIsToldAndTheRestIsExported)
{
    lista.AddColumn(QStringLiteral("Código"), 1200);
    lista.AddColumn(QStringLiteral("Nota"), 2000);
    lista.Add(-1, QString(), QStringLiteral("A1"))->SetSubItems(1, QStringLiteral("corta"));
    lista.Add(-1, QString(), QStringLiteral("A2"))->SetSubItems(1, QString(40000, QLatin1Char('x')));
    ops->answerMsg(ui::vbOK);

    const QString archivo = ModExportarExcel::ExportarListView(lista, false, false, -1, -1, -1);

    ASSERT_EQ(ops->prompts().size(), 1);
    EXPECT_EQ(ops->prompts().first(), QStringLiteral("La planilla se exportó incompleta: 1 celda(s) no se pudieron "
                                                     "escribir y quedaron vacías.\r\nLa primera, B4: el texto pasa de "
                                                     "32.767 caracteres."));
    EXPECT_EQ(ops->boxes[0].style, ui::vbExclamation);
    ASSERT_EQ(abiertos, QStringList{archivo});
    Hoja h(archivo);
    EXPECT_EQ(h.celdas.value(QStringLiteral("B3")).valor, QStringLiteral("corta"));
    EXPECT_EQ(h.celdas.value(QStringLiteral("A4")).valor, QStringLiteral("A2"));
    EXPECT_FALSE(h.celdas.contains(QStringLiteral("B4")));

    // A list that fits shows no box.
    ops->clear();
    lista.Item(2)->SetSubItems(1, QStringLiteral("larga no"));
    ModExportarExcel::ExportarListView(lista, false, false, -1, -1, -1);
    EXPECT_TRUE(ops->boxes.empty());
}

}  // namespace

#include "ArticulosFixture.h"



namespace articulos_test {

// The window's button exports its item list with the print preview on.
TEST_F(ArticulosTest, ExportButtonWritesTheItemListWithItsHiddenColumnEmpty)
{
    QStringList abiertos;
    bool vista = false;
    ModExportarExcel::SetVisor([&](const QString &f, bool v) { abiertos << f; vista = v; });
    frm->Campo("LISTA")->clear();
    Lista("", "", "", "");
    frm->CmdExpExcel->click();
    ModExportarExcel::SetVisor([](const QString &, bool) {});
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_TRUE(vista);
    Hoja h(abiertos[0]);
    QFile::remove(abiertos[0]);
    auto *lv = frm->ListView1;
    ASSERT_LE(lv->Column(3)->Width(), 50);  // the window hides its third column
    EXPECT_EQ(h.celdas.value(QStringLiteral("A1")).valor, lv->Column(1)->Text());
    EXPECT_EQ(h.celdas.value(QStringLiteral("C1")).valor, QString());
    EXPECT_TRUE(h.titulo.value(QStringLiteral("C1")));
    EXPECT_NEAR(h.anchos.value(3), 0, 0.01);
    QStringList codigos;
    for (int r = 3; h.celdas.contains(QStringLiteral("A%1").arg(r)); ++r) {
        codigos << h.celdas.value(QStringLiteral("A%1").arg(r)).valor;
        EXPECT_FALSE(h.celdas.contains(QStringLiteral("C%1").arg(r)));
    }
    EXPECT_EQ(codigos, Codigos());
    // A1's price 1 (list column 4) is an amount.
    EXPECT_EQ(h.celdas.value(QStringLiteral("D3")).valor, QStringLiteral("100"));
    EXPECT_EQ(h.celdas.value(QStringLiteral("D3")).formato, QStringLiteral("#,##0.00"));
}

}  // namespace articulos_test

namespace articulos_test {
// Lets queued window events run until none is left (a reload queued by a
// focus move, its notice's activation and the activation given back).
void Asienta()
{
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// On a shown, active window the progress notice takes the activation: the
// field holding the focus must not take that as leaving it (a reload whose
// own notice closes the one being activated brought the program down).
TEST_F(ArticulosTest, ExportFromAShownWindowWithTheFocusInAPriceField)
{
    QStringList abiertos;
    ModExportarExcel::SetVisor([&](const QString &f, bool) { abiertos << f; });
    frm->Campo("LISTA")->clear();
    Lista("R1", "", "", "");
    frm->show();
    frm->activateWindow();
    Asienta();
    frm->Campo("CLASE")->setFocus();
    Asienta();
    ASSERT_EQ(QApplication::focusWidget(), frm->Campo("CLASE"));
    const QString sentencia = frm->SentenciaActual();

    frm->CmdExpExcel->click();
    Asienta();
    ModExportarExcel::SetVisor([](const QString &, bool) {});
    ASSERT_EQ(abiertos.size(), 1);
    Hoja h(abiertos[0]);
    QFile::remove(abiertos[0]);
    QStringList codigos;
    for (int r = 3; h.celdas.contains(QStringLiteral("A%1").arg(r)); ++r)
        codigos << h.celdas.value(QStringLiteral("A%1").arg(r)).valor;
    EXPECT_EQ(codigos, (QStringList{"A1", "A2"}));
    EXPECT_EQ(frm->SentenciaActual(), sentencia);
    EXPECT_EQ(Codigos(), (QStringList{"A1", "A2"}));
}

// Leaving the price class for another control reloads the list with the new
// class once the focus has moved; the window losing activation does not.
TEST_F(ArticulosTest, LeavingThePriceClassOnAShownWindowReloadsOnlyOnAMoveWithinIt)
{
    frm->Campo("LISTA")->clear();
    Lista("", "", "", "");
    frm->show();
    frm->activateWindow();
    Asienta();
    auto *clase = frm->Campo("CLASE");
    clase->setFocus();
    Asienta();
    clase->setText("8");

    QWidget otra;
    otra.show();
    otra.activateWindow();
    Asienta();
    EXPECT_EQ(Fila("A1")->SubItems(3).trimmed(), "100,00");

    frm->activateWindow();
    Asienta();
    ASSERT_EQ(QApplication::focusWidget(), clase);
    frm->TxtBarCode->setFocus(Qt::TabFocusReason);
    Asienta();
    EXPECT_EQ(frm->jPrecio, "Precio8");
    EXPECT_EQ(Fila("A1")->SubItems(3).trimmed(), "800,00");
    EXPECT_EQ(QApplication::focusWidget(), frm->TxtBarCode);
}

}  // namespace articulos_test
