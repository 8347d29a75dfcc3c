// Option lists shown on the list window without a query.
#include "ConsultasFixture.h"

#include "vb/ui.h"

using namespace consultas_test;

namespace {

class Opciones : public ConsultasTest {
protected:
    // Answers the next list window: checks nothing more, selects the row of
    // the given text (if any) and accepts; keeps what the window showed.
    QStringList Acepta(const QString &elegir, std::vector<bool> *marcas = nullptr, bool cancela = false)
    {
        auto textos = std::make_shared<QStringList>();
        ops->answerModal([=](QDialog *d) {
            auto *w = qobject_cast<Lib_FrmCons3 *>(d);
            for (vb::ListItem *it : w->ListView1->Items()) {
                *textos << it->Text();
                if (marcas)
                    marcas->push_back(it->Checked());
            }
            EXPECT_TRUE(w->CmdNueva->isHidden());
            if (cancela) {
                w->CmdCancelar->click();
            } else {
                if (!elegir.isNull())
                    w->ListView1->SetSelectedItem(Fila(w->ListView1, elegir));
                w->CmdAceptar->click();
            }
            return testsupport::ScriptedOperator::kKeepResult;
        });
        lista_ = textos;
        return {};
    }
    std::shared_ptr<QStringList> lista_;
};

TEST_F(Opciones, CheckOptionsTakeTheirStateFromTheFirstCharacter)
{
    std::vector<bool> marcas;
    Acepta(QString(), &marcas);
    QString titulo = QStringLiteral("Estados");
    EXPECT_EQ(gConsultas().CheckOpciones(titulo, nullptr, {"1abierto", "0cerrado", "xanulado", "1"}), "");
    EXPECT_EQ(*lista_, (QStringList{"abierto", "cerrado", "anulado", ""}));
    EXPECT_EQ(marcas, (std::vector<bool>{true, false, false, true}));
    ASSERT_TRUE(gConsultas().Valores);
    EXPECT_EQ(*gConsultas().Valores, (QStringList{"abierto", ""}));
    // Cancelled: no collection.
    Acepta(QString(), nullptr, true);
    gConsultas().CheckOpciones(titulo, nullptr, {"1uno"});
    EXPECT_EQ(gConsultas().Valores, nullptr);
}

TEST_F(Opciones, MenuReturnsTheChosenTextButNothingWithoutATitle)
{
    QString titulo = QStringLiteral("Elija");
    Acepta(QStringLiteral("dos"));
    EXPECT_EQ(gConsultas().MenuOpciones(titulo, {"uno", "dos", "tres"}), "dos");
    QString vacio;
    Acepta(QStringLiteral("dos"));
    EXPECT_EQ(gConsultas().MenuOpciones(vacio, {"uno", "dos"}), "");
    // An empty title still returns the checked texts.
    Acepta(QString());
    gConsultas().CheckOpciones(vacio, nullptr, {"1uno", "0dos"});
    EXPECT_EQ(*gConsultas().Valores, QStringList{"uno"});
}

TEST_F(Opciones, WindowIsAsWideAsTheLongestTextUpToTheScreen)
{
    std::vector<int> anchos, marcos;
    for (int i = 0; i < 2; ++i)
        ops->answerModal([&anchos, &marcos](QDialog *d) {
            anchos.push_back(vb::Width(d));
            marcos.push_back(vb::PixelsToTwipsX(d->frameGeometry().width()));
            return int(QDialog::Rejected);
        });
    QString titulo = QStringLiteral("Elija una opcion");
    gConsultas().MenuOpciones(titulo, {"uno", "dos"});
    gConsultas().MenuOpciones(titulo, {QString(400, QLatin1Char('x'))});
    ASSERT_EQ(anchos.size(), 2u);
    EXPECT_NEAR(anchos[0], 16 * 120, vb::TwipsPerPixelX());
    // Up to the screen with its frame: the frame's borders stay on it too.
    EXPECT_NEAR(marcos[1], vb::ScreenWidth(), vb::TwipsPerPixelX());
}

TEST_F(Opciones, FileLinesAreRowsAndAMissingFileIsReported)
{
    const QString archivo = home() + QStringLiteral("/lista.txt");
    ASSERT_TRUE(win1252::WriteLines(archivo, {QStringLiteral("primera;con;separador"), QString(), QStringLiteral("última")}));
    QString titulo = QStringLiteral("Lineas"), ruta = archivo;
    Acepta(QStringLiteral("última"));
    EXPECT_EQ(gConsultas().ConsultaDesdeArchivo(titulo, ruta, QStringLiteral(";")), "última");
    EXPECT_EQ(*lista_, (QStringList{"primera;con;separador", "", "última"}));
    QString falta = home() + QStringLiteral("/no.txt");
    ops->answerMsg(ui::vbOK);
    EXPECT_EQ(gConsultas().ConsultaDesdeArchivo(titulo, falta), "");
    EXPECT_EQ(ops->boxes.back().prompt, "No existe el archivo " + falta + " que desea consultar consulta ");
    EXPECT_EQ(ops->boxes.back().kind, testsupport::Box::Msg);
}

} // namespace
