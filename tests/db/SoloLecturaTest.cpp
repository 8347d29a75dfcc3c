// A database opened read-only on a full disk is named in the title of the
// program's window, and the title is whole again once the disk has room and
// a call finds the database writable.
#include "db/SoloLectura.h"

#include "ado/AdoEngine.h"
#include "ado/sqlite/FileChecks.h"
#include "support/EmbeddedDb.h"

#include <QFile>
#include <QScopeGuard>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace {

const char *kTabla = "CREATE TABLE T_DATO (ID integer PRIMARY KEY, TEXTO varchar(40));"
                     "INSERT INTO T_DATO VALUES (1, 'uno');";

TEST(SoloLectura, TheWindowsTitleSaysSoWhileTheDiskIsFull)
{
    testsupport::EmbeddedDb db{QString::fromUtf8(kTabla)};
    const QString file = db.FilePath();
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    // A disk of its own, filled to the last byte once the file is on it.
    const QByteArray carpeta = QFile::encodeName(db.DataFolder());
    const QByteArray lugar = "size=" + QByteArray::number(bytes.size() / 1024 + 256) + "k,mode=0700";
    if (::mount("tmpfs", carpeta.constData(), "tmpfs", 0, lugar.constData()) != 0)
        GTEST_SKIP() << "mounting a file system needs root: " << std::strerror(errno);
    const auto desmonta = qScopeGuard([&] { ::umount2(carpeta.constData(), MNT_DETACH); });
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const QString relleno = db.DataFolder() + QStringLiteral("/relleno");
    {
        QFile f(relleno);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bloque(4096, 'x');
        while (f.write(bloque) == bloque.size() && f.flush()) {
        }
    }
    ado::sqlite::ForgetCheckedVersions();

    QWidget ventana;
    const QString titulo = QStringLiteral("Confirmacion de Solicitudes al Pañol");
    ventana.setWindowTitle(titulo);
    ado::SetReadOnlyHandler(dbaviso::AvisaSoloLectura);
    const auto sinAviso = qScopeGuard([] { ado::SetReadOnlyHandler(nullptr); });

    ado::Connection cnn;
    cnn.Open(db.ConnectionString());
    const QString leyenda = dbaviso::LeyendaSoloLectura(db.Database());
    EXPECT_EQ(ventana.windowTitle(), titulo + leyenda);
    EXPECT_TRUE(leyenda.contains(QStringLiteral("SOLO LECTURA")));
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 1);
    EXPECT_EQ(ventana.windowTitle(), titulo + leyenda);  // still full: said once, not twice

    ASSERT_TRUE(QFile::remove(relleno));
    cnn.Execute(QStringLiteral("INSERT INTO T_DATO (TEXTO) VALUES ('dos')"));
    EXPECT_EQ(ventana.windowTitle(), titulo);
    EXPECT_EQ(cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM T_DATO"))->Value(0).toInt(), 2);
    cnn.Close();
}

} // namespace
