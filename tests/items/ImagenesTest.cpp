// The picture runs of the item lookup window against a loopback picture
// server and a real images folder, and the fitting of a picture into a box.
#include "ArticulosFixture.h"

#include "items/Rt_ImgThumbs.h"
#include "vb/App.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace articulos_test;

namespace {

// A one-thread HTTP server on 127.0.0.1 answering GETs from a table of
// paths; anything else is a 404. It records every path asked for.
class ServidorImagenes {
public:
    // Port 0, left by the zeroed address, lets the system pick a free port, and getsockname reads
    // back which one it was. The socket already listens before the thread starts, so a client may
    // connect as soon as the constructor returns.
    explicit ServidorImagenes(std::map<std::string, QByteArray> respuestas) : respuestas_(std::move(respuestas))
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        // getsockname reads n as the room available and overwrites it with the length used, so it
        // must hold the full size first.
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &n);
        puerto_ = ntohs(a.sin_port);
        ::listen(fd_, 8);
        // Started last: the thread uses the socket, the table and the mutex, which must all be
        // ready by then.
        hilo_ = std::thread([this] { Atiende(); });
    }
    // The shutdown wakes the thread out of its blocked accept, which then fails and ends the loop.
    // The join has to come before the members go, since the thread uses them and a std::thread
    // destroyed while joinable ends the program.
    ~ServidorImagenes()
    {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        hilo_.join();
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(puerto_); }
    // Hands out a copy taken under the lock, so a test can sort it while the server goes on
    // recording.
    std::vector<std::string> Pedidos()
    {
        std::lock_guard<std::mutex> l(m_);
        return pedidos_;
    }

private:
    // Serves one connection at a time, one request each, until accept fails because the destructor
    // has shut the socket down.
    void Atiende()
    {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                return;
            std::string pedido;
            char buf[2048];
            // A request may arrive in several pieces, so reading goes on to the blank line that
            // ends the headers. A GET has no body to wait for.
            while (pedido.find("\r\n\r\n") == std::string::npos) {
                const ssize_t r = ::recv(c, buf, sizeof buf, 0);
                if (r <= 0)
                    break;
                pedido.append(buf, size_t(r));
            }
            // The path lies between the first two spaces: in "GET /UPC/779001.png HTTP/1.1" they
            // are at 3 and 19, giving the 15 characters from position 4. A connection closed
            // without sending anything gives an empty path.
            const auto a = pedido.find(' '), b = pedido.find(' ', a + 1);
            const std::string ruta = pedido.substr(a + 1, b - a - 1);
            {
                std::lock_guard<std::mutex> l(m_);
                pedidos_.push_back(ruta);
            }
            // Read without the lock because the table does not change once the thread runs.
            const auto it = respuestas_.find(ruta);
            const QByteArray cuerpo = it == respuestas_.end() ? QByteArray("no") : it->second;
            // The length and the closed connection both tell the client where the body ends.
            // MSG_NOSIGNAL keeps a client that has hung up from killing the test process with
            // SIGPIPE.
            const QByteArray resp = (it == respuestas_.end() ? QByteArray("HTTP/1.1 404 Not Found\r\n")
                                                             : QByteArray("HTTP/1.1 200 OK\r\n")) +
                                    "Content-Length: " + QByteArray::number(cuerpo.size()) +
                                    "\r\nConnection: close\r\n\r\n" + cuerpo;
            ::send(c, resp.constData(), size_t(resp.size()), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    std::map<std::string, QByteArray> respuestas_;
    int fd_ = -1;
    int puerto_ = 0;
    std::thread hilo_;
    // Guards pedidos_, written by the server thread and read by the test's.
    std::mutex m_;
    std::vector<std::string> pedidos_;
};

QByteArray Png(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return datos;
}

// Gives the picture runs items in each state that matters: active or suspended, with or without an
// old Imagen value, so a test can tell a changed row from an untouched one.
class ImagenesTest : public ArticulosTest {
protected:
    void SetUp() override
    {
        ArticulosTest::SetUp();
        // Barcodes also on the items suspended for sales (A3) and in general (A5).
        db_->Open()->Execute(QStringLiteral(
            "UPDATE V_MA_ARTICULOS SET CodigoBarra = '779003', Imagen = 0x01, RutaImagen = 'viejo.jpg' WHERE IdArticulo = 'A3';"
            "UPDATE V_MA_ARTICULOS SET CodigoBarra = '779005' WHERE IdArticulo = 'A5';"
            "UPDATE V_MA_ARTICULOS SET CodigoBarra = '779004', Imagen = 0x01 WHERE IdArticulo = 'A4';"
            "UPDATE V_MA_ARTICULOS SET Imagen = 0x01 WHERE IdArticulo = 'A1';"));
        // Loaded after the updates, so the window works from the changed rows.
        frm->Carga();
        carpeta = Rt_ImgThumbs::RutaAbsoluta(frm->CarpetaImagenes());
        QDir().mkpath(carpeta);
    }
    // An invalid QVariant stands for no row at all.
    QVariant Valor(const QString &sql) const
    {
        auto rs = db_->Open()->Execute(sql);
        return rs->EOF_() ? QVariant() : rs->Value(0);
    }
    // Joins the three picture columns into one text, such as "viejo.jpg|0|0": path, desdetrigger,
    // and 1 when Imagen is null. The item must exist, as the row is read without an EOF check.
    QString Fila(const char *codigo) const
    {
        auto rs = db_->Open()->Execute(
            QStringLiteral("SELECT RutaImagen, desdetrigger, Imagen IS NULL FROM V_MA_ARTICULOS WHERE IdArticulo = '%1'")
                .arg(QLatin1String(codigo)));
        return rs->Value(0).toString() + QLatin1Char('|') + rs->Value(1).toString() + QLatin1Char('|') +
               rs->Value(2).toString();
    }
    void Config(const QString &clave, const QString &valor)
    {
        db_->Open()->Execute(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES ('DATOS', '%1', '%2', 0)")
                .arg(clave, valor));
    }
    // Paths relative to the folder, subfolders included. Sorted because the iterator promises no
    // order, so lists can be compared whole.
    QStringList Archivos() const
    {
        QStringList r;
        QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << it.next().mid(carpeta.size());
        r.sort();
        return r;
    }
    QString carpeta;
};

TEST_F(ImagenesTest, DownloadStoresEachActiveItemPictureWithItsThumbnails)
{
    ServidorImagenes srv({{"/UPC/779001.png", Png(480, 640)}, {"/UPC/779004.png", "not a picture"}});
    Config(FrmConsArticulos::kClaveServidorImagenes, srv.Base());
    // isVisible is false for any child of a hidden window, so the check on PicLogo at the end
    // means something only with the window shown.
    frm->show();
    frm->cmdDescargar_Click();

    // A2's picture is missing (404), A4's is no picture: both rows and the
    // folder stay as they were; suspended items are never asked for.
    auto pedidos = srv.Pedidos();
    // Sorted so that the order in which the items are asked for does not matter.
    std::sort(pedidos.begin(), pedidos.end());
    EXPECT_EQ(pedidos, (std::vector<std::string>{"/UPC/779001.png", "/UPC/779002.png", "/UPC/779004.png"}));
    // Success shows in all three columns: the new path, desdetrigger at 1 and the old Imagen value
    // cleared to null.
    EXPECT_EQ(Fila("A1"), "Imagenes\\ImagenesWeb\\A1.jpg|1|1");
    EXPECT_EQ(Fila("A2"), "|0|1");
    EXPECT_EQ(Fila("A3"), "viejo.jpg|0|0");
    EXPECT_EQ(Fila("A4"), "|0|0");
    EXPECT_EQ(Archivos(), (QStringList{"A1.jpg", "thumbs0/A1.bmp", "thumbs1/A1.bmp", "thumbs2/A1.bmp",
                                       "thumbs3/A1.bmp", "thumbs4/A1.bmp"}));
    // 480 x 640 reduced by 0.5625 gives 270 x 360, so the proportions hold.
    EXPECT_EQ(QImage(carpeta + "thumbs4/A1.bmp").size(), QSize(270, 360));
    EXPECT_EQ(QImage(carpeta + "A1.jpg").size(), QSize(480, 640));
    EXPECT_FALSE(frm->PicLogo->isVisible());
    EXPECT_TRUE(ops->boxes.empty());
}

TEST_F(ImagenesTest, ConversionNeedsTheConfiguredCodeAndTurnsBitmapsIntoStoredPictures)
{
    QImage bmp(100, 110, QImage::Format_RGB32);
    bmp.fill(Qt::red);
    ASSERT_TRUE(bmp.save(carpeta + "A1.bmp", "BMP"));
    QFile f(carpeta + "A2.bmp");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("roto");
    f.close();

    // No code configured: nobody gets in, whatever is typed.
    ops->answerInput("zenq@");
    frm->cmdAsignarImagenes_Click();
    Config(FrmConsArticulos::kClaveAccesoConversion, "zenq@");
    // A wrong code, then an empty answer, one for each of the next two runs.
    ops->answerInput("otra").answerInput("");
    frm->cmdAsignarImagenes_Click();
    frm->cmdAsignarImagenes_Click();
    EXPECT_TRUE(ops->boxesOf(testsupport::Box::Msg).empty());
    EXPECT_TRUE(QFile::exists(carpeta + "A1.bmp"));
    EXPECT_EQ(Fila("A1"), "|0|0");

    // Blanks around it and any case are accepted.
    ops->answerInput("  ZeNQ@ ").answerMsg(1);
    frm->cmdAsignarImagenes_Click();
    EXPECT_EQ(ops->prompts(), QStringList{"Finalizado"});
    // The last input box is the accepted try's; earlier tries leave theirs in the list.
    EXPECT_EQ(ops->boxesOf(testsupport::Box::Input).back().prompt, "Ingrese la clave");
    EXPECT_EQ(ops->boxesOf(testsupport::Box::Input).back().title, "Clave");
    EXPECT_EQ(Fila("A1"), "Imagenes\\ImagenesWeb\\A1.jpg|1|1");
    // A bitmap that does not read stays, its item untouched.
    EXPECT_EQ(Fila("A2"), "|0|1");
    // A1.bmp has given way to A1.jpg and its thumbnails.
    EXPECT_EQ(Archivos(), (QStringList{"A1.jpg", "A2.bmp", "thumbs0/A1.bmp", "thumbs1/A1.bmp", "thumbs2/A1.bmp",
                                       "thumbs3/A1.bmp", "thumbs4/A1.bmp"}));
    EXPECT_EQ(QImage(carpeta + "thumbs1/A1.bmp").size(), QSize(60, 66));
    EXPECT_FALSE(frm->PicLogo->isVisible());
}

TEST_F(ImagenesTest, RunsOverNoItemsEndAsTheirOwnWay)
{
    // With every item suspended neither run has work: the download ends silently, the conversion
    // still reports its end.
    db_->Open()->Execute(QStringLiteral("UPDATE V_MA_ARTICULOS SET suspendido = 1"));
    frm->cmdDescargar_Click();
    EXPECT_TRUE(ops->boxes.empty());
    Config(FrmConsArticulos::kClaveAccesoConversion, "zenq@");
    ops->answerInput("zenq@").answerMsg(1);
    frm->cmdAsignarImagenes_Click();
    EXPECT_EQ(ops->prompts(), QStringList{"Finalizado"});
}

TEST(EscalarImagen, FitsAndCentresWithoutEnlarging)
{
    struct Caso {
        QSizeF imagen;
        QRectF esperado;
    };
    const QSizeF caja(2655, 2535);
    // 3000 x 4000 at full box width would be 3540 high, so the height rules: 2535 high, 1901.25
    // wide, and half the spare width, 376.875, on the left. 6000 x 3000 is ruled by the width
    // instead, and 1000 x 800 keeps its size.
    const Caso casos[] = {{{3000, 4000}, {376.875, 0, 1901.25, 2535}},
                          {{6000, 3000}, {0, 603.75, 2655, 1327.5}},
                          {{4000, 4000}, {60, 0, 2535, 2535}},
                          {{1000, 800}, {827.5, 867.5, 1000, 800}}};
    for (const Caso &c : casos) {
        const QRectF r = FrmConsArticulos::RectanguloEscalado(c.imagen, caja);
        EXPECT_NEAR(r.x(), c.esperado.x(), 0.01) << c.imagen.width();
        EXPECT_NEAR(r.y(), c.esperado.y(), 0.01) << c.imagen.width();
        EXPECT_NEAR(r.width(), c.esperado.width(), 0.01) << c.imagen.width();
        EXPECT_NEAR(r.height(), c.esperado.height(), 0.01) << c.imagen.width();
    }

    // Painted: a wide picture fills the box's middle band only; a null
    // picture leaves the drawing as it was.
    QLabel caja2;
    caja2.resize(100, 100);
    // In a 100 x 100 box this becomes 100 x 25, from about y 37 to 62: the centre is red and y 5
    // is outside the band.
    QImage ancha(400, 100, QImage::Format_RGB32);
    ancha.fill(Qt::red);
    FrmConsArticulos::Escalar_Imagen(ancha, &caja2);
    const QImage pintada = caja2.pixmap().toImage();
    EXPECT_EQ(pintada.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_NE(pintada.pixelColor(50, 5), QColor(Qt::red));
    FrmConsArticulos::Escalar_Imagen(QImage(), &caja2);
    EXPECT_EQ(caja2.pixmap().toImage().pixelColor(50, 50), QColor(Qt::red));
}

} // namespace
