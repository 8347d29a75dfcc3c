// The master item base lookup: the request goes to a real HTTP server on
// loopback started by the test, and the answer is read as the item window
// reads it.
#include "items/FrmArtAltaMaestra.h"
#include "vb/VbError.h"

#include <gtest/gtest.h>

#include "ServidorHttp.h"

using namespace FrmArtAlta;
using namespace testhttp;

namespace {

// Follows a lookup from barcode to item data: DireccionMaestra joins base address and barcode,
// ConsultaHttp fetches the body as text, and LeeRespuestaMaestra takes the description, rubro and
// brand from it. A failed request or an unreadable body raises vb::Error, while a readable answer
// without a usable description only leaves Encontrado false. ServidorUnico serves one prepared
// answer and must stay alive during the request.
TEST(Maestra, GetsTheBodyOfTheTrimmedEncodedBarcode)
{
    const std::string cuerpo = "[{\"descripcion\":\"CAF\xc3\x89 [X] 500G\",\"descRubro\":\"ALMACEN\"}]";
    ServidorUnico s(Http("200 OK", cuerpo));
    const QString leido = ConsultaHttp(DireccionMaestra(QStringLiteral("  ") + s.Base() + QStringLiteral(" "),
                                                         QStringLiteral(" 779 1&x=2 ")));
    EXPECT_EQ(leido, QString::fromUtf8(cuerpo));
    // The outer blanks are trimmed and the inner one becomes %20; & and = are encoded too, so the
    // barcode cannot add a parameter of its own.
    EXPECT_EQ(s.LineaPedido(), "GET /art?cb=779%201%26x%3D2 HTTP/1.1");

    const auto r = LeeRespuestaMaestra(leido);
    EXPECT_TRUE(r.Encontrado);
    // The square brackets are taken out of the description: [X] becomes X.
    EXPECT_EQ(r.Descripcion, QString::fromUtf8("CAF\xc3\x89 X 500G"));
    EXPECT_EQ(r.DescRubro, QStringLiteral("ALMACEN"));
    EXPECT_TRUE(r.DescMarca.isEmpty());
}

TEST(Maestra, FailedRequestsRaise)
{
    {
        // The body would be a valid answer, so only the status can make this fail.
        ServidorUnico s(Http("404 Not Found", "{\"descripcion\":\"X\"}"));
        try {
            ConsultaHttp(s.Base() + QStringLiteral("1"));
            ADD_FAILURE() << "an error status was taken as an answer";
        } catch (const vb::Error &e) {
            EXPECT_TRUE(e.Description.contains(QStringLiteral("404")));
        }
    }
    {
        ServidorUnico callado{std::string()};
        EXPECT_THROW(ConsultaHttp(callado.Base() + QStringLiteral("1"), 1), vb::Error);
    }
    int puertoLibre = 0;
    {
        ServidorUnico s(Http("200 OK", "{}"));
        puertoLibre = s.Puerto();
        ConsultaHttp(s.Base());
    }
    // The server that held this port ended with its block, so the connection finds no listener.
    EXPECT_THROW(ConsultaHttp(QStringLiteral("http://127.0.0.1:%1/").arg(puertoLibre)), vb::Error);
    EXPECT_THROW(ConsultaHttp(QStringLiteral("file:///etc/passwd")), vb::Error);
}

TEST(Maestra, AnswersWithoutADescriptionAreNotFound)
{
    struct Caso { const char *cuerpo; bool encontrado; };
    // Key names compare by case, so Descripcion does not count, and neither does a description of
    // blanks only.
    const Caso casos[] = {
        {"", false}, {"  ", false}, {"[]", false}, {"{}", false},
        {"{\"Descripcion\":\"X\"}", false}, {"{\"descripcion\":\"   \"}", false},
        {"[{\"descripcion\":\"A\"},{\"descripcion\":\"B\"}]", true},
        {"{\"descripcion\":\" TORNILLO \",\"descMarca\":\"ACME, S'A\"}", true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(LeeRespuestaMaestra(QString::fromUtf8(c.cuerpo)).Encontrado, c.encontrado) << c.cuerpo;
    // Of several items in the answer, the first one is taken.
    EXPECT_EQ(LeeRespuestaMaestra(QStringLiteral("[{\"descripcion\":\"A\"},{\"descripcion\":\"B\"}]")).Descripcion,
              QStringLiteral("A"));
    const auto r = LeeRespuestaMaestra(QStringLiteral("{\"descripcion\":\" TORNILLO \",\"descMarca\":\"ACME\"}"));
    EXPECT_EQ(r.Descripcion, QStringLiteral(" TORNILLO ")) << "the description comes untrimmed";
    EXPECT_EQ(r.DescMarca, QStringLiteral("ACME"));

    // Null descriptions and bodies that are no JSON fail, for the window's
    // error handling to report.
    EXPECT_THROW(LeeRespuestaMaestra(QStringLiteral("{\"descripcion\":null}")), vb::Error);
    EXPECT_THROW(LeeRespuestaMaestra(QStringLiteral("<html><body>Error</body></html>")), vb::Error);
}

} // namespace
